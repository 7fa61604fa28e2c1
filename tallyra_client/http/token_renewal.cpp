#include "http/token_renewal.h"

#include "core/diagnostics/breadcrumbs.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "tallyra_api/api_exception.h"

namespace tallyra {

std::optional<QString> renewalErrorMessage(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const api::ApiException& e) {
        if (const auto record = e.apiError())
            return record->message;
        return e.message();
    } catch (...) {
        return std::nullopt;
    }
}

void reportRenewalFailure(const std::exception_ptr& error, const QString& where)
{
    QJsonObject data{{QStringLiteral("where"), where}};
    if (const auto message = renewalErrorMessage(error))
        data.insert(QStringLiteral("errorMessage"), *message);
    else
        data.insert(QStringLiteral("errorMessage"), QJsonValue::Null);
    Breadcrumbs::instance().add(Breadcrumb{QStringLiteral("Token renewal failed"), QStringLiteral("auth"),
                                           BreadcrumbLevel::error, data, appClock().nowUtc()});
    reportUnexpectedError(error, where);
}

} // namespace tallyra
