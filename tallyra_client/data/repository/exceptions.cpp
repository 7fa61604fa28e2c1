/*
 * Sorts the failures of API calls into what callers act on. handleException turns a raw
 * ApiException into either InvalidDeviceTokenException or a logged TallyraCoreApiException, whose
 * accessors read the code and message from the wrapped answer. The two predicates then take such
 * an exception_ptr and tell by its type and error record whether a uid was already taken or a
 * write may have landed.
 */
#include "data/repository/exceptions.h"

#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "http/http_client_with_middleware.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {
QString textOrNull(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }
} // namespace

// The base class is initialised before m_wrapped, so what() is read before wrapped is moved from.
TallyraCoreApiException::TallyraCoreApiException(api::ApiException wrapped)
    : std::runtime_error(wrapped.what()), m_wrapped(std::move(wrapped))
{}

std::optional<QString> TallyraCoreApiException::errorCode() const
{
    const auto error = m_wrapped.apiError();
    return error ? std::optional<QString>(error->code) : std::nullopt;
}

std::optional<QString> TallyraCoreApiException::errorMessage() const
{
    const auto error = m_wrapped.apiError();
    return error ? std::optional<QString>(error->message) : std::nullopt;
}

std::optional<QString> TallyraCoreApiException::userMessage() const
{
    // The token was renewed when the refusal came; the request was not sent again (a write whose
    // repeat the backend would not know as one). The backend's words are for developers.
    if (statusCode() == 401 && errorCode() == QLatin1String(HttpClientWithMiddleware::kAccessTokenExpiredCode))
        return AppLocalizations::current().accessTokenRenewedTryAgain();
    // A present message wins even when it is empty, since only its presence is tested.
    if (auto message = errorMessage())
        return message;
    if (auto code = errorCode())
        return code;
    return AppLocalizations::current().serverErrorExceptionMessage(statusCode());
}

QString TallyraCoreApiException::toString() const
{
    return QStringLiteral("TallyraCoreApiException:\n  errorCode: %1\n  errorMessage: %2\n")
        .arg(textOrNull(errorCode()), textOrNull(errorMessage()));
}

void handleException(std::exception_ptr error)
{
    try {
        // Only ApiException is caught below; a failure of another type leaves this function
        // straight from the rethrow.
        std::rethrow_exception(error);
    } catch (const api::ApiException& e) {
        const auto record = e.apiError();
        if (record && record->code == QLatin1String("ErrInvalidToken")) {
            reportUnexpectedError(error, QStringLiteral("handleException"));
            throw api::InvalidDeviceTokenException();
        }
        TallyraCoreApiException wrapped(e);
        namedLog(lcData(), QStringLiteral("handleException"), wrapped.toString(), error);
        throw wrapped;
    }
}

bool isDuplicateUidError(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined, so null is answered before the try.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        // Without an error record errorCode() is nullopt, which compares unequal to the code and
        // gives false.
        return e.errorCode() == QStringLiteral("ErrDuplicatePrimaryKey");
    } catch (...) {
        return false;
    }
}

bool isWriteOutcomeUnknown(const std::exception_ptr& error)
{
    if (!error)
        return false;
    if (isAnswerLostError(error))
        return true;
    // A 502 without a record gives true; a 500 with a record, or a 404 without one, gives false.
    const auto unrecordedServerError = [](const api::ApiException& e) {
        return !e.apiError() && e.statusCode() >= 500;
    };
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        // Covers failures that handleException has already converted; the next branch covers the
        // raw ApiException.
        return unrecordedServerError(e.apiException()) || isDuplicateUidError(error);
    } catch (const api::ApiException& e) {
        return unrecordedServerError(e);
    } catch (const NoInternetConnectionException&) {
        return false;
    } catch (const CertificateVerificationException&) {
        return false;
    } catch (const RequestAbortedException&) {
        return false;
    } catch (const OnboardingRequiredException&) {
        return false;
    } catch (const api::InvalidDeviceTokenException&) {
        return false;
    } catch (...) {
        // Any type not named above counts as unknown, so a new failure type for a request that
        // never went out needs its own catch before this one.
        return true;
    }
}

} // namespace tallyra
