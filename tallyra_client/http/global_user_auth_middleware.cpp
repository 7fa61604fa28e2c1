#include "http/global_user_auth_middleware.h"

#include "core/diagnostics/named_log.h"
#include "core/state/token_refresh_notifier.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "http/token_renewal.h"

namespace tallyra {

namespace {
const QString kAccessTokenLog = QStringLiteral("_verifyAccessTokenValid");
} // namespace

GlobalUserAuthHTTPMiddleware::GlobalUserAuthHTTPMiddleware(std::shared_ptr<const api::DeviceApi> deviceApi,
                                                           RegistrationTokensAccess registration,
                                                           SignedInUserAccess user)
    : m_deviceApi(std::move(deviceApi)), m_registration(std::move(registration)), m_user(std::move(user))
{}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::interceptRequest(RequestData& request)
{
    const std::weak_ptr<const bool> alive = m_alive;
    co_await verifyAccessTokenValid();
    // Dropped when the middleware went while the request waited for a renewal.
    if (alive.expired())
        throw RequestAbortedException(request.url);
    request.headers().set(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + m_registration().accessToken());
}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::verifyAccessTokenValid()
{
    if (m_registration().isAccessTokenValid() && !m_renewal.isRunning())
        co_return;
    auto renewal = m_renewal.run([this] { return renewAccessToken(); });
    co_await std::move(renewal);
}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::renewAccessToken()
{
    namedLog(lcHttp(), kAccessTokenLog, QStringLiteral("Refreshing access token..."));
    const SignInCredentials user = m_user().signInCredentials();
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
    if (isNetworkFailureError(failure))
        std::rethrow_exception(failure);
    TokenRefreshNotifier& notifier = TokenRefreshNotifier::instance();
    notifier.recordAccessTokenRefusal(user.tenantUserUid);
    notifier.accessTokenRefreshFailed().setValue(true);
    reportRenewalFailure(failure, kAccessTokenLog);
}

} // namespace tallyra
