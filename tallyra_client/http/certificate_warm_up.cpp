#include "http/certificate_warm_up.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkRequest>
#include <QSet>
#include <QThreadPool>
#include <mutex>

namespace tallyra {

namespace {
// The backend is addressed by tokens in headers; cookies it sets are neither kept nor sent back.
class NoCookieJar : public QNetworkCookieJar {
public:
    using QNetworkCookieJar::QNetworkCookieJar;
    bool setCookiesFromUrl(const QList<QNetworkCookie>&, const QUrl&) override { return false; }
    QList<QNetworkCookie> cookiesForUrl(const QUrl&) const override { return {}; }
};

QSet<QString>& warmedUpOrigins()
{
    static QSet<QString> origins;
    return origins;
}

bool isHttps(const QUrl& url) { return url.scheme().compare(u"https", Qt::CaseInsensitive) == 0; }

void makeTransport(SharedTransport& transport, std::optional<QSslConfiguration> tls)
{
    // The old manager is not closed: requests in flight finish on it. It lives until exit.
    transport.manager = new QNetworkAccessManager(QCoreApplication::instance());
    transport.manager->setAutoDeleteReplies(false);
    transport.manager->setCookieJar(new NoCookieJar(transport.manager));
    transport.tls = std::move(tls);
    ++transport.generation;
}
} // namespace

SharedTransport& sharedTransport()
{
    static SharedTransport transport;
    if (!transport.manager)
        makeTransport(transport, std::nullopt);
    return transport;
}

void applyTransportTls(SharedTransport& transport, QNetworkRequest& request)
{
    if (!isHttps(request.url()))
        return;
    if (!transport.tls)
        transport.tls = QSslConfiguration::defaultConfiguration();
    request.setSslConfiguration(*transport.tls);
}

void warmUpTlsInBackground(const QUrl& backend)
{
    if (backend.scheme().compare(u"http", Qt::CaseInsensitive) == 0)
        return;
    static std::once_flag started;
    std::call_once(started, [] {
        // The back end's loading and set-up are guarded inside Qt; a request made meanwhile on the
        // UI thread waits for them instead of doing them again.
        QThreadPool::globalInstance()->start([] { (void)QSslConfiguration::defaultConfiguration(); });
    });
}

QString originOf(const QUrl& url)
{
    return QStringLiteral("%1://%2:%3")
        .arg(url.scheme().toLower(), url.host().toLower())
        .arg(url.port(isHttps(url) ? 443 : 80));
}

bool reloadTrustedRoots()
{
    const auto roots = QSslConfiguration::systemCaCertificates();
    if (roots.isEmpty())
        return false;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(roots);
    makeTransport(sharedTransport(), std::move(tls));
    return true;
}

bool warmUpCertificates(const QUrl& url)
{
    const QString origin = originOf(url);
    auto& origins = warmedUpOrigins();
    if (origins.contains(origin))
        return false;
    origins.insert(origin);
    const bool reloaded = reloadTrustedRoots();
    if (!reloaded)
        origins.remove(origin);
    return reloaded;
}

} // namespace tallyra
