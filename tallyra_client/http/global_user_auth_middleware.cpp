/*
 * Keeps a usable access token on user requests. Before sending, a request waits for a renewal if
 * the token is invalid or a renewal is already running; after the backend calls a token expired, a
 * second path renews it and decides whether to send again. Both paths go through the same
 * SingleFlight, and code that resumes after a wait checks a weak pointer to m_alive before it
 * touches members.
 */
#include "http/global_user_auth_middleware.h"

#include "core/diagnostics/named_log.h"
#include "core/state/token_refresh_notifier.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "http/token_renewal.h"

namespace tallyra {

namespace {
const QString kAccessTokenLog = QStringLiteral("_verifyAccessTokenValid");

QString accessBearer(const QString& token) { return QStringLiteral("Bearer ") + token; }

bool readsOnly(Method method) { return method == Method::GET || method == Method::HEAD; }
} // namespace

GlobalUserAuthHTTPMiddleware::GlobalUserAuthHTTPMiddleware(std::shared_ptr<const api::DeviceApi> deviceApi,
                                                           RegistrationTokensAccess registration,
                                                           SignedInUserAccess user, SendsAgainSafely sendsAgain)
    : m_deviceApi(std::move(deviceApi)), m_registration(std::move(registration)), m_user(std::move(user)),
      m_sendsAgain(std::move(sendsAgain))
{}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::interceptRequest(RequestData& request)
{
    const std::weak_ptr<const bool> alive = m_alive;
    co_await verifyAccessTokenValid();
    // Dropped when the middleware went while the request waited for a renewal.
    if (alive.expired())
        throw RequestAbortedException(request.url);
    request.headers().set(QStringLiteral("Authorization"), accessBearer(m_registration().accessToken()));
}

QCoro::Task<bool> GlobalUserAuthHTTPMiddleware::interceptAccessTokenExpired(RequestData& request)
{
    const std::weak_ptr<const bool> alive = m_alive;
    // Kept from before the wait, as the token in the store may change meanwhile. If the request
    // went with token A and the store now holds B, no sign-in starts and the header becomes B.
    const QString sent = request.headers().valueOr(u"Authorization");
    // A token another request renewed since this one went is used without signing in again.
    if (sent == accessBearer(m_registration().accessToken()) || m_renewal.isRunning()) {
        auto renewal = m_renewal.run([this] { return renewAccessToken(); });
        co_await std::move(renewal);
    }
    if (alive.expired())
        throw RequestAbortedException(request.url);
    const QString renewed = accessBearer(m_registration().accessToken());
    // A refused sign-in was told to the notifier; the refusal goes to the caller.
    if (renewed == sent)
        co_return false;
    request.headers().set(QStringLiteral("Authorization"), renewed);
    // Without a rule from the builder, a GET goes again but a POST does not, since it could be
    // booked twice.
    if (!m_sendsAgain)
        co_return readsOnly(request.method);
    auto asking = m_sendsAgain(request.method, request.url);
    const bool again = co_await std::move(asking);
    if (alive.expired())
        throw RequestAbortedException(request.url);
    co_return again;
}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::verifyAccessTokenValid()
{
    // A token that looks valid is not enough while a renewal runs: the backend may have just
    // called it expired.
    if (m_registration().isAccessTokenValid() && !m_renewal.isRunning())
        co_return;
    auto renewal = m_renewal.run([this] { return renewAccessToken(); });
    co_await std::move(renewal);
}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::renewAccessToken()
{
    namedLog(lcHttp(), kAccessTokenLog, QStringLiteral("Refreshing access token..."));
    const SignInCredentials user = m_user().signInCredentials();
    // The device refresh token stands for the registration: if it differs once the answer is here,
    // the new access token is not stored, as it belongs to the earlier registration.
    const QString renewedFor = m_registration().getDeviceRefreshToken();
    const std::weak_ptr<const bool> alive = m_alive;
    std::exception_ptr failure;
    try {
        const auto answer = co_await m_deviceApi->accountLogin(user.password, user.username);
        // A registration that took the place of the one signed in for (a new link, another
        // program's) signs in for itself.
        if (alive.expired() || m_registration().getDeviceRefreshToken() != renewedFor)
            co_return;
        co_await m_registration().saveAccessToken(answer.accessToken);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || alive.expired() || m_registration().getDeviceRefreshToken() != renewedFor)
        co_return;
    // A network failure says nothing about the credentials, so it is rethrown and the notifier is
    // left alone. Any other failure counts as a refusal and this method ends normally.
    if (isNetworkFailureError(failure))
        std::rethrow_exception(failure);
    TokenRefreshNotifier& notifier = TokenRefreshNotifier::instance();
    notifier.recordAccessTokenRefusal(user.tenantUserUid);
    notifier.accessTokenRefreshFailed().setValue(true);
    reportRenewalFailure(failure, kAccessTokenLog);
}

} // namespace tallyra
