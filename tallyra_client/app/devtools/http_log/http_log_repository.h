#pragma once

#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "app/devtools/http_log/change_notifier.h"
#include "app/devtools/http_log/http_log_entry.h"
#include "app/devtools/http_log/http_log_exclude_rule.h"

namespace tallyra {

class HTTPLogExcludeRepository;

// Finds the operation of the API description that a request addresses.
class ApiOperationLookup {
public:
    virtual ~ApiOperationLookup() = default;
    virtual std::optional<api::ApiSpecOperationDetails> find(const QString& method, const QUrl& url) const = 0;
};

// Reads and parses the API description for a base URL (off the UI thread where it can).
using ApiSpecLoader = std::function<QCoro::Task<std::shared_ptr<const ApiOperationLookup>>(QString baseUrl)>;

// The loader of the application's own API description; the process-wide log has it installed.
QCoro::Task<std::shared_ptr<const ApiOperationLookup>> loadApiOperationLookup(QString baseUrl);

// Signals of the one load of the API description.
class ApiSpecLoadSignal : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void finished();
};

// The in-memory HTTP log of the whole run: the newest entries within 500 entries and 16 M
// characters of kept body text, the answers that dontRecord rules skipped, nothing on disk.
class HTTPLogRepository {
public:
    static constexpr qsizetype kMaxEntries = 500;
    static constexpr qsizetype kMaxRetainedBodyChars = 16777216;

    explicit HTTPLogRepository(HTTPLogExcludeRepository& excludeRepository);

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<HTTPLogRepository>, nullptr gives the process's own back.
    static HTTPLogRepository& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static HTTPLogRepository& rootDefault();

public:
    bool isEnabled() const { return m_isEnabled; }
    // Pauses or resumes recording; publishes nothing.
    void setEnabled(bool enabled) { m_isEnabled = enabled; }

    const QString& baseUrl() const { return m_baseUrl; }
    void setBaseUrl(const QString& url) { m_baseUrl = url; }
    int generation() const { return m_generation; }

    void add(HTTPLogEntry entry, std::optional<int> startedInGeneration = std::nullopt);
    void recordSkipped(const HTTPLogExcludeRule& rule, std::optional<int> startedInGeneration = std::nullopt);

    qsizetype count() const { return qsizetype(m_entries.size()); }
    // The characters of body text the kept entries hold.
    qsizetype retainedBodyLength() const;
    qsizetype notRecordedCount() const;
    // Per rule identity, in the order first counted.
    QList<std::pair<QString, int>> skippedCounts() const { return m_skipped; }
    QList<HTTPLogEntry> list() const;
    // The entries of the given methods (all when empty) whose operation summary or URL holds the text.
    QList<HTTPLogEntry> search(const QString& text, const QList<Method>& methods = {}) const;

    void clear();
    // Raises the generation, so that answers of requests started before are dropped, then clears.
    void clearForLogOut();

    // The reader of the API description; without one every load fails (logged) and is retried.
    void setApiSpecLoader(ApiSpecLoader loader) { m_loader = std::move(loader); }
    // Starts the one load unless it is pending or done; completes when it has finished.
    QCoro::Task<void> ensureApiSpecLoaded();
    bool isApiSpecLoaded() const { return m_lookup != nullptr; }

    ChangeNotifier& changes() { return m_changes; }

private:
    void onExcludeRulesChanged();
    std::optional<api::ApiSpecOperationDetails> lookupOperation(const HTTPLogEntry& entry) const;
    void addMissingOperations();
    QCoro::Task<void> loadApiSpec();

    HTTPLogExcludeRepository& m_exclude;
    bool m_isEnabled = true;
    std::deque<HTTPLogEntry> m_entries;
    QList<std::pair<QString, int>> m_skipped;
    QString m_baseUrl;
    int m_generation = 0;
    ApiSpecLoader m_loader;
    std::shared_ptr<const ApiOperationLookup> m_lookup;
    bool m_loading = false;
    ApiSpecLoadSignal m_loadSignal;
    ChangeNotifier m_changes;
    QMetaObject::Connection m_excludeConnection;
};

} // namespace tallyra
