#include "http/global_device_auth_middleware.h"

#include "core/diagnostics/named_log.h"
#include "core/state/token_refresh_notifier.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "http/token_renewal.h"
#include "tallyra_api/api_exception.h"

namespace tallyra {

namespace {

const QString kDeviceTokenLog = QStringLiteral("_verifyDeviceTokenValid");

// The backend refused to renew the device token; each waiting request turns it into its own
// OnboardingRequiredException.
struct DeviceTokenRefused {
    std::exception_ptr cause;
};

QString bearer(const QString& token) { return QStringLiteral("Bearer ") + token; }

// An answer the backend did not give in its own words (a gateway's 5xx without its error record,
// one cut off or unreadable): the renewal may not have reached it, so its token stands as it was.
bool isRenewalOutcomeUnknown(const std::exception_ptr& failure)
{
    if (isAnswerLostError(failure))
        return true;
    try {
        std::rethrow_exception(failure);
    } catch (const api::ApiException& e) {
        return !e.apiError() && e.statusCode() >= 500;
    } catch (...) {
        return false;
    }
}

// The request is dropped when the middleware went while it waited for a renewal.
void throwIfDeviceAuthGone(const std::weak_ptr<const bool>& alive, const QUrl& url)
{
    if (alive.expired())
        throw RequestAbortedException(url);
}

} // namespace

GlobalDeviceAuthHTTPMiddleware::GlobalDeviceAuthHTTPMiddleware(std::shared_ptr<const api::CorePublicApi> publicApi,
                                                               RegistrationTokensAccess registration)
    : m_publicApi(std::move(publicApi)), m_registration(std::move(registration))
{}

QCoro::Task<void> GlobalDeviceAuthHTTPMiddleware::interceptRequest(RequestData& request)
{
    const std::weak_ptr<const bool> alive = m_alive;
    co_await verifyDeviceTokenValid(request);
    throwIfDeviceAuthGone(alive, request.url);
    request.headers().set(QStringLiteral("Authorization"), bearer(m_registration().getDeviceToken()));
}

QCoro::Task<void> GlobalDeviceAuthHTTPMiddleware::interceptResponse(RequestData&, ResponseData&) { co_return; }

QCoro::Task<bool> GlobalDeviceAuthHTTPMiddleware::interceptError(RequestData& request)
{
    // The answer asks for a new token even if the stored one looks valid. When another request
    // renewed it since this one was sent, the renewed token is used without renewing again.
    const QString sent = request.headers().valueOr(u"Authorization");
    const std::weak_ptr<const bool> alive = m_alive;
    if (sent == bearer(m_registration().getDeviceToken()))
        co_await tryRefreshDeviceToken(request);
    throwIfDeviceAuthGone(alive, request.url);
    request.headers().set(QStringLiteral("Authorization"), bearer(m_registration().getDeviceToken()));
    co_return true;
}

QCoro::Task<void> GlobalDeviceAuthHTTPMiddleware::verifyDeviceTokenValid(RequestData& request)
{
    if (m_registration().isDeviceTokenValid() && !m_renewal.isRunning())
        co_return;
    const std::weak_ptr<const bool> alive = m_alive;
    co_await tryRefreshDeviceToken(request);
    throwIfDeviceAuthGone(alive, request.url);
}

QCoro::Task<void> GlobalDeviceAuthHTTPMiddleware::tryRefreshDeviceToken(RequestData& request)
{
    const QString method = methodName(request.method);
    const QUrl url = request.url;
    const std::weak_ptr<const bool> alive = m_alive;
    bool refused = false;
    try {
        auto renewal = m_renewal.run([this] { return renewDeviceToken(); });
        co_await std::move(renewal);
    } catch (const DeviceTokenRefused&) {
        refused = true;
    }
    throwIfDeviceAuthGone(alive, url);
    if (refused)
        throw OnboardingRequiredException(QStringLiteral("Unable to refresh device token"), method, url);
}

QCoro::Task<void> GlobalDeviceAuthHTTPMiddleware::renewDeviceToken()
{
    namedLog(lcHttp(), kDeviceTokenLog, QStringLiteral("Refreshing device token..."));
    const std::weak_ptr<const bool> alive = m_alive;
    const QString renewedFor = m_registration().getDeviceRefreshToken();
    std::exception_ptr failure;
    try {
        api::DeviceTokenRequestSchema body;
        body.appId = api::ApiConfig::applicationId();
        body.refreshToken = renewedFor;
        const auto answer = co_await m_publicApi->requestDeviceToken(body);
        // The registration is looked up again: the one of before the answer may be gone. One that
        // took its place meanwhile (a new link, another program's) renews its own token.
        if (alive.expired() || m_registration().getDeviceRefreshToken() != renewedFor)
            co_return;
        namedLog(lcHttp(), kDeviceTokenLog, QStringLiteral("Device token was successfully refreshed"));
        co_await m_registration().saveDeviceToken(answer.token);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure || alive.expired() || m_registration().getDeviceRefreshToken() != renewedFor)
        co_return;
    // Not refused: the request fails as it is, and the next one renews again. Only a refusal makes
    // the PC link again.
    if (isNetworkFailureError(failure) || isRenewalOutcomeUnknown(failure))
        std::rethrow_exception(failure);
    TokenRefreshNotifier::instance().deviceTokenRefreshFailed().setValue(true);
    reportRenewalFailure(failure, kDeviceTokenLog);
    throw DeviceTokenRefused{failure};
}

} // namespace tallyra
