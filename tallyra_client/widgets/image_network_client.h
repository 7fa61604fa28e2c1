#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tallyra {

// Fetches pictures from image hosts: a plain client of its own that sends no credentials, takes
// http and https addresses only, and gives up after the HTTP client's time-out.
class ImageNetworkClient : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(std::optional<QImage>)>;

    static ImageNetworkClient& instance();
    static bool isLoadableUrl(const QString& url);

    // Calls done once with the picture, or none when the address is not loadable, the host does
    // not answer in time, answers with a failure, or sends no picture. Nothing is called after
    // context is gone.
    void load(const QString& url, QObject* context, Done done);

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    ImageNetworkClient();
    QNetworkAccessManager* m_network;
    int m_timeoutMs;
};

} // namespace tallyra
