#include "http/global_user_auth_middleware.h"

#include "app/device/device_manager.h"
#include "core/named_log.h"
#include "core/token_refresh_notifier.h"
#include "core/user_manager.h"
#include "http/http_failures.h"
#include "http/token_renewal.h"

namespace tallyra {

namespace {
const QString kAccessTokenLog = QStringLiteral("_verifyAccessTokenValid");
} // namespace

GlobalUserAuthHTTPMiddleware::GlobalUserAuthHTTPMiddleware(std::shared_ptr<const api::DeviceApi> deviceApi)
    : m_deviceApi(std::move(deviceApi))
{
}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::interceptRequest(RequestData& request)
{
    co_await verifyAccessTokenValid();
    request.headers().set(QStringLiteral("Authorization"),
                          QStringLiteral("Bearer ") + DeviceManager::instance().accessToken());
}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::verifyAccessTokenValid()
{
    if (DeviceManager::instance().isAccessTokenValid() && !m_renewal.isRunning())
        co_return;
    co_await m_renewal.run([this] { return renewAccessToken(); });
}

QCoro::Task<void> GlobalUserAuthHTTPMiddleware::renewAccessToken()
{
    namedLog(kAccessTokenLog, QStringLiteral("Refreshing access token..."));
    const TallyraUser user = UserManager::instance().user();
    std::exception_ptr failure;
    try {
        const auto answer = co_await m_deviceApi->accountLogin(user.password, user.username);
        co_await DeviceManager::instance().saveAccessToken(answer.accessToken);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (isNetworkFailureError(failure))
        std::rethrow_exception(failure);
    TokenRefreshNotifier& notifier = TokenRefreshNotifier::instance();
    notifier.recordAccessTokenRefusal(user.tenantUser ? user.tenantUser->tenantUserUid : QString());
    notifier.accessTokenRefreshFailed().setValue(true);
    reportRenewalFailure(failure, kAccessTokenLog);
}

} // namespace tallyra
