#pragma once

#include <QWidget>
#include <memory>

#include <qcoro/qcorotask.h>

#include "app/devtools/http_log/http_log_entry.h"

namespace tallyra {

class DevtoolsCubit;
class GlobalButton;
class JsonSearchBar;
class JsonSearchOptionsController;
class JsonTreeView;
class JsonViewController;
class JsonViewToolbar;
enum class JsonPanel;

// The request as a small document: url, method, queryParams, headers and body, each when set.
HttpLogValue buildStructuredRequest(const HTTPLogEntry& entry);
// The answer: status, durationMs, headers and body; for a failed call error and durationMs.
HttpLogValue buildStructuredResponse(const HTTPLogEntry& entry);
// "cURL copied", or with the warnings after " — ".
QString httpLogCurlCopiedText(const QStringList& warnings);

// One logged call: its meta line with copy as cURL, one search bar and the request and answer
// side by side as searchable trees.
class HTTPLogItemOpenView : public QWidget {
    Q_OBJECT
public:
    HTTPLogItemOpenView(std::shared_ptr<DevtoolsCubit> cubit, HTTPLogEntry entry, QWidget* parent = nullptr);
    ~HTTPLogItemOpenView() override;

    // The header: "Details" and "Hide this endpoint".
    QWidget* takeHeader();
    JsonSearchBar* searchBar() const { return m_bar; }
    JsonTreeView* requestTree() const { return m_requestTree; }
    JsonTreeView* responseTree() const { return m_responseTree; }
    JsonViewToolbar* requestToolbar() const { return m_requestToolbar; }
    JsonViewToolbar* responseToolbar() const { return m_responseToolbar; }
    GlobalButton* copyCurlButton() const { return m_copyCurl; }
    GlobalButton* hideButton() const { return m_hide; }
    const HttpLogValue& requestDocument() const { return *m_request; }
    const HttpLogValue& responseDocument() const { return *m_response; }
    void copyCurl();
    // Indented by one space, or compact.
    static void copyDocument(const HttpLogValue& document, bool compact);

private:
    QWidget* panel(const QString& title, const std::shared_ptr<const HttpLogValue>& document,
                   JsonViewController* controller, JsonPanel panel);

    std::shared_ptr<DevtoolsCubit> m_cubit;
    HTTPLogEntry m_entry;
    std::shared_ptr<const HttpLogValue> m_request;
    std::shared_ptr<const HttpLogValue> m_response;
    JsonSearchOptionsController* m_options = nullptr;
    JsonViewController* m_requestController = nullptr;
    JsonViewController* m_responseController = nullptr;
    QWidget* m_header = nullptr;
    GlobalButton* m_hide = nullptr;
    GlobalButton* m_copyCurl = nullptr;
    JsonSearchBar* m_bar = nullptr;
    JsonTreeView* m_requestTree = nullptr;
    JsonTreeView* m_responseTree = nullptr;
    JsonViewToolbar* m_requestToolbar = nullptr;
    JsonViewToolbar* m_responseToolbar = nullptr;
};

class HTTPLogItemOpenDialog {
public:
    static QCoro::Task<void> open(const QWidget* context, std::shared_ptr<DevtoolsCubit> cubit, HTTPLogEntry entry);
};

} // namespace tallyra
