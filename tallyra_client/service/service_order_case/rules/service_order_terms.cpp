/*
 * Answers, from the case and the service settings, whether terms exist, still need accepting or
 * hold the case, and splits the acceptances into standing and voided by their void reason.
 * Settings that are not known count as not requiring acceptance.
 */
#include "service/service_order_case/rules/service_order_terms.h"

#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "data/models/service/service_settings.h"

namespace tallyra {

bool serviceOrderHasTerms(const ServiceOrder& serviceOrder)
{
    // Either a text or a link is enough; blanks alone count as nothing.
    return !serviceOrder.termsText.trimmed().isEmpty() || !serviceOrder.termsUrl.trimmed().isEmpty();
}

bool serviceOrderTermsNeedAttention(const ServiceOrder& serviceOrder)
{
    return serviceOrderHasTerms(serviceOrder) && !serviceOrder.termsAccepted;
}

bool serviceOrderTermsHeld(const ServiceOrder& serviceOrder, const std::optional<ServiceSettings>& settings)
{
    return settings && settings->termsAcceptanceRequired && serviceOrderTermsNeedAttention(serviceOrder);
}

bool serviceOrderTermsChipShows(const ServiceOrder& serviceOrder, const std::optional<ServiceSettings>& settings)
{
    const bool closed = serviceOrder.serviceState == ServiceStateENUM::complete
        || serviceOrder.serviceState == ServiceStateENUM::cancelled;
    // On a closed case the chip shows only if the terms were accepted; on an open one it shows
    // either way.
    return settings && settings->termsAcceptanceRequired && serviceOrderHasTerms(serviceOrder)
        && (serviceOrder.termsAccepted || !closed);
}

std::optional<ServiceTermsAcceptance> serviceOrderStandingAcceptance(const QList<ServiceTermsAcceptance>& acceptances)
{
    // The first acceptance without a void reason wins, so the order of the list matters.
    for (const ServiceTermsAcceptance& acceptance : acceptances)
        if (acceptance.voidReason.isEmpty())
            return acceptance;
    return std::nullopt;
}

QList<ServiceTermsAcceptance> serviceOrderEarlierAcceptances(const QList<ServiceTermsAcceptance>& acceptances)
{
    QList<ServiceTermsAcceptance> earlier;
    for (const ServiceTermsAcceptance& acceptance : acceptances)
        if (!acceptance.voidReason.isEmpty())
            earlier.append(acceptance);
    return earlier;
}

} // namespace tallyra
