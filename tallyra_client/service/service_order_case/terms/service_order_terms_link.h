#pragma once

// The address of a case's terms: opened only when it is a web link (http or https with a host),
// otherwise shown as selectable text, and nothing for a blank address.

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

namespace tallyra {

std::optional<QUrl> serviceOrderTermsLinkUri(const QString& text);

using ServiceOrderTermsUrlLauncher = std::function<bool(const QUrl& url)>;
// Installs another launcher (tests); none restores the system browser.
void setServiceOrderTermsUrlLauncher(ServiceOrderTermsUrlLauncher launcher);

class ServiceOrderTermsLinkWidget : public QWidget {
    Q_OBJECT
public:
    explicit ServiceOrderTermsLinkWidget(const QString& termsUrl, QWidget* parent = nullptr);

    // Whether the view shows anything (a button or a text).
    bool isEmpty() const { return m_empty; }

private:
    bool m_empty = true;
};

} // namespace tallyra
