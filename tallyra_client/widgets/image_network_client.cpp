#include "widgets/image_network_client.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "core/time/clock.h"
#include "http/http_client_with_middleware.h"

namespace tallyra {

ImageNetworkClient& ImageNetworkClient::instance()
{
    static ImageNetworkClient* client = new ImageNetworkClient(); // lives until the process ends
    return *client;
}

ImageNetworkClient::ImageNetworkClient()
    : m_network(new QNetworkAccessManager(this)), m_timeoutMs(HttpClientWithMiddleware::kDefaultRequestTimeoutMs)
{
    // Nothing is kept between requests: no cookies, no cache.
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

void ImageNetworkClient::load(const QString& url, QObject* context, Done done)
{
    QPointer<QObject> guard(context);
    if (!isLoadableUrl(url)) {
        QMetaObject::invokeMethod(
            this,
            [guard, done] {
                if (guard && done)
                    done(std::nullopt);
            },
            Qt::QueuedConnection);
        return;
    }
    QNetworkRequest request{QUrl(url)};
    // A redirect never leaves https for http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    QNetworkReply* reply = m_network->get(request);
    auto timeout = std::make_shared<TimerHandle>(appClock().singleShot(m_timeoutMs, [reply = QPointer(reply)] {
        if (reply)
            reply->abort();
    }));
    connect(reply, &QNetworkReply::finished, this, [reply, guard, done, timeout] {
        timeout->cancel();
        reply->deleteLater();
        if (!guard || !done)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            done(std::nullopt);
            return;
        }
        QImage image = QImage::fromData(reply->readAll());
        done(image.isNull() ? std::nullopt : std::optional<QImage>(std::move(image)));
    });
}

} // namespace tallyra
