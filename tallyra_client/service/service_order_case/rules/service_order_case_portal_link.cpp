/*
 * Decides when a case offers its customer portal link, which channels start ticked, and how a
 * failed renewal is classed. A failure is first tested for an unknown outcome, and only a known
 * one is split into conflict or refusal. The functions keep no state and send nothing themselves.
 */
#include "service/service_order_case/rules/service_order_case_portal_link.h"

#include "core/diagnostics/exception_message.h"
#include "core/enums/customer_enums.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_settings.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_intake/rules/service_intake_idempotency_keys.h"

namespace tallyra {

ServiceOrderPortalLinkRefusal ServiceOrderPortalLinkRefusal::of(const std::exception_ptr& error)
{
    std::optional<int> status;
    try {
        // The exception is rethrown only to read its status, so other types are swallowed here and
        // leave the status unset. The pointer must not be null, as rethrowing requires an
        // exception.
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        status = e.statusCode();
    } catch (...) {}
    ServiceOrderPortalLinkRefusal r;
    if (serviceSendWithoutUidOutcomeIsUnknown(error)) {
        r.kind = ServiceOrderPortalLinkRefusalENUM::unknown;
        // Only an API exception brings its own message here; without a status the message stays
        // unset and unknownOutcomeMessage supplies the text.
        if (status)
            r.message = exceptionMessage(error);
        return r;
    }
    // An unset status does not equal 409, so errors of other types count as refused.
    r.kind = status == 409 ? ServiceOrderPortalLinkRefusalENUM::conflict : ServiceOrderPortalLinkRefusalENUM::refused;
    r.message = exceptionMessage(error);
    return r;
}

std::optional<QString> ServiceOrderPortalLinkRefusal::unknownOutcomeMessage() const
{
    if (kind != ServiceOrderPortalLinkRefusalENUM::unknown)
        return std::nullopt;
    return AppLocalizations::current().serviceOrderPortalUnknown();
}

bool serviceOrderCaseOffersPortalLink(const ServiceOrder& serviceOrder, const ServiceOrderCaseReach& reach)
{
    return reach.caseStore != ServiceOrderCaseStoreENUM::other && !serviceOrder.customerUid.isEmpty();
}

bool serviceOrderCaseOffersPortalLinkAfterCustomerChange(const AsyncData<ServiceSettings>& serviceSettings)
{
    // A failed read counts as no, even if the settings still hold data.
    return !serviceSettings.isError() && serviceSettings.data.has_value()
        && !serviceSettings.data->serviceMessagesPaused;
}

QList<MessageTypeENUM> serviceOrderPortalLinkStartTicks(ServiceOrderPortalLinkModeENUM mode,
                                                        const QList<MessageTypeENUM>& reachableChannels)
{
    return mode == ServiceOrderPortalLinkModeENUM::offer ? reachableChannels : QList<MessageTypeENUM>{};
}

} // namespace tallyra
