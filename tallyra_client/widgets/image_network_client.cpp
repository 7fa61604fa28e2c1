/*
 * Fetches pictures over HTTP or HTTPS and hands each caller a decoded image, or none on failure.
 * Requests for a URL that is already downloading join its waiting list, so one download serves
 * them all, whatever sizes they want. When the reply ends, the picture is scaled once for each
 * distinct size, kept in a memory cache and passed to the waiters. Later scaled requests are
 * answered from that cache without the network, while full-size pictures and failures are not
 * kept.
 */
#include "widgets/image_network_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "core/time/clock.h"
#include "http/http_client_with_middleware.h"

namespace tallyra {

ImageNetworkClient& ImageNetworkClient::instance()
{
    static ImageNetworkClient* client = new ImageNetworkClient(); // lives until the process ends
    return *client;
}

// The cache budget and the cost of each entry are both counted in KiB, so the two divisions by
// 1024 must change together.
ImageNetworkClient::ImageNetworkClient()
    : m_network(new QNetworkAccessManager(this)), m_timeoutMs(HttpClientWithMiddleware::kDefaultRequestTimeoutMs),
      m_cache(kCacheBytes / 1024)
{
    // No cookies and no HTTP cache: only decoded pictures are kept, in memory.
    m_network->setCookieJar(nullptr);
    m_network->setCache(nullptr);
}

bool ImageNetworkClient::isLoadableUrl(const QString& url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// The size is the box asked for, not the size of the fitted picture: a 64 by 32 request gives
// "64x32 " followed by the URL.
QString ImageNetworkClient::cacheKey(const QString& url, QSize pixels)
{
    return QString::number(pixels.width()) + QLatin1Char('x') + QString::number(pixels.height()) + QLatin1Char(' ')
        + url;
}

void ImageNetworkClient::load(const QString& url, QObject* context, Done done)
{
    fetch(url, {context, QSize(), std::move(done)});
}

void ImageNetworkClient::loadScaled(const QString& url, QSize pixels, QObject* context, Done done)
{
    if (!pixels.isEmpty()) {
        if (const QImage* kept = m_cache.object(cacheKey(url, pixels))) {
            // Queued, so done runs only after this call has returned, as it does after a download.
            // The image is captured by value because the cache may drop its entry before then.
            QMetaObject::invokeMethod(
                this,
                [guard = QPointer<QObject>(context), done = std::move(done), image = *kept] {
                    if (guard && done)
                        done(image);
                },
                Qt::QueuedConnection);
            return;
        }
    }
    fetch(url, {context, pixels, std::move(done)});
}

std::optional<QImage> ImageNetworkClient::cachedScaled(const QString& url, QSize pixels)
{
    if (const QImage* kept = m_cache.object(cacheKey(url, pixels)))
        return *kept;
    return std::nullopt;
}

// Downloads under way are not stopped, and their scaled pictures enter the cache when they finish.
void ImageNetworkClient::clearCache() { m_cache.clear(); }

void ImageNetworkClient::fetch(const QString& url, Waiter waiter)
{
    if (!isLoadableUrl(url)) {
        QMetaObject::invokeMethod(
            this,
            [waiter = std::move(waiter)] {
                if (waiter.context && waiter.done)
                    waiter.done(std::nullopt);
            },
            Qt::QueuedConnection);
        return;
    }
    auto waiting = m_waiting.find(url);
    if (waiting != m_waiting.end()) {
        waiting->append(std::move(waiter));
        return;
    }
    m_waiting.insert(url, {std::move(waiter)});
    QNetworkRequest request{QUrl(url)};
    // A redirect never leaves https for http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network->get(request);
    // Aborting makes the reply emit finished with an error, so a timeout reaches the waiters
    // through the same handler as other failures.
    auto timeout = std::make_shared<TimerHandle>(appClock().singleShot(m_timeoutMs, [reply = QPointer(reply)] {
        if (reply)
            reply->abort();
    }));
    connect(reply, &QNetworkReply::finished, this, [this, reply, url, timeout] {
        timeout->cancel();
        reply->deleteLater();
        // Without an HTTP response the attribute is empty and gives 0, which counts as a failure.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            finish(url, std::nullopt);
            return;
        }
        QImage image = QImage::fromData(reply->readAll());
        finish(url, image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image)));
    });
}

void ImageNetworkClient::finish(const QString& url, std::optional<QImage> image)
{
    // Taking the list out first lets a callback ask for the same URL again: that starts a new
    // download instead of joining a finished one.
    const QList<Waiter> waiters = m_waiting.take(url);
    // Each size is scaled once and kept, also for a waiter that has gone meanwhile.
    QHash<QString, QImage> scaled;
    for (const Waiter& w : waiters) {
        if (!image || w.pixels.isEmpty())
            continue;
        const QString key = cacheKey(url, w.pixels);
        if (scaled.contains(key))
            continue;
        QImage fit = image->scaled(w.pixels, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        scaled.insert(key, fit);
        // The cache owns its copy and may delete it at once if it exceeds the budget, so the
        // waiters are served from scaled. A 200 by 100 picture at 4 bytes a pixel costs 80000 /
        // 1024 = 78, and one under 1024 bytes still costs 1.
        m_cache.insert(key, new QImage(fit), std::max<qsizetype>(1, fit.sizeInBytes() / 1024));
    }
    for (const Waiter& w : waiters) {
        if (!w.context || !w.done)
            continue;
        if (!image)
            w.done(std::nullopt);
        else
            w.done(w.pixels.isEmpty() ? *image : scaled.value(cacheKey(url, w.pixels)));
    }
}

} // namespace tallyra
