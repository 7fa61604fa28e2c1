#pragma once

#include <QCache>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace tallyra {

// Fetches pictures from image hosts: a plain client of its own that sends no credentials, takes
// http and https addresses only, and gives up after the HTTP client's time-out. One address asked
// for again while it loads is fetched once. Scaled pictures are kept in memory, the least recently
// used going first beyond kCacheBytes; failures are not kept, so the next ask tries again.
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
    // As load, with the picture scaled to fit pixels (aspect ratio kept) and kept for the next ask
    // of the same address and size.
    void loadScaled(const QString& url, QSize pixels, QObject* context, Done done);
    // The kept picture of the address at that size, if any.
    std::optional<QImage> cachedScaled(const QString& url, QSize pixels);
    void clearCache();

    static constexpr int kCacheBytes = 64 * 1024 * 1024;

    int timeoutMs() const { return m_timeoutMs; }
    void setTimeoutMs(int ms) { m_timeoutMs = ms; }

private:
    struct Waiter {
        QPointer<QObject> context;
        QSize pixels; // invalid: the picture as sent
        Done done;
    };
    ImageNetworkClient();
    void fetch(const QString& url, Waiter waiter);
    void finish(const QString& url, std::optional<QImage> image);
    static QString cacheKey(const QString& url, QSize pixels);

    QNetworkAccessManager* m_network;
    int m_timeoutMs;
    // Cost in KiB.
    QCache<QString, QImage> m_cache;
    QHash<QString, QList<Waiter>> m_waiting;
};

} // namespace tallyra
