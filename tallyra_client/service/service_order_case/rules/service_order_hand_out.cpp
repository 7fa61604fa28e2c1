/*
 * Decides which cases can be handed out and which complete statuses can be set on them, either
 * from the case itself or from a sale linked to cases. For a sale, the links are narrowed to
 * billed cases of one store, then to open ones, and each becomes an offer carrying the status
 * list. Throughout, a missing status list means not known, while an empty one means there is
 * nothing to choose.
 */
#include "service/service_order_case/rules/service_order_hand_out.h"

#include <QSet>

#include "core/enums/order_enums.h"
#include "core/enums/service_enums.h"
#include "l10n/app_localizations.h"

namespace tallyra {

std::optional<QList<ServiceStatus>> ServiceOrderHandOutOffer::completeStatuses() const
{
    if (!statuses)
        return std::nullopt;
    return serviceOrderHandOutStatuses(*statuses);
}

QString ServiceOrderHandOutOffer::statusLabel() const
{
    return serviceOrderHandOutStatusLabel(completeStatuses().value_or(QList<ServiceStatus>{}));
}

// Choices and target exclude each other: two or more complete statuses give choices, exactly one
// gives a target. With none, or with the list unknown, both are empty.
std::optional<QList<ServiceStatus>> ServiceOrderHandOutOffer::choices() const
{
    const auto complete = completeStatuses();
    if (complete && complete->size() >= 2)
        return complete;
    return std::nullopt;
}

std::optional<ServiceStatus> ServiceOrderHandOutOffer::target() const
{
    const auto complete = completeStatuses();
    if (complete && complete->size() == 1)
        return complete->first();
    return std::nullopt;
}

// Deprecated statuses are dropped, and the rest keep their order.
QList<ServiceStatus> serviceOrderHandOutStatuses(const QList<ServiceStatus>& statuses)
{
    QList<ServiceStatus> complete;
    for (const ServiceStatus& status : statuses)
        if (status.serviceState == ServiceStateENUM::complete && !status.deprecated)
            complete.append(status);
    return complete;
}

QList<ServiceStatus> serviceOrderCaseHandOutStatuses(const ServiceOrder& order,
                                                     const std::optional<ServiceOrderCaseReach>& reach,
                                                     const std::optional<QList<ServiceStatus>>& statuses)
{
    // Both optionals are tested before they are read, so this order matters. The case must be seen
    // from its own store, paid and ready for pickup.
    if (!statuses || !reach || reach->caseStore != ServiceOrderCaseStoreENUM::store
        || order.paymentState != ServiceOrderPaymentStateENUM::paid
        || order.serviceState != ServiceStateENUM::readyForPickup)
        return {};
    return serviceOrderHandOutStatuses(*statuses);
}

QList<ServiceOrderLink> serviceOrderBilledCaseLinks(const QList<ServiceOrderLink>& links, const QString& storeUid)
{
    QList<ServiceOrderLink> billed;
    QSet<QString> seen;
    for (const ServiceOrderLink& link : links) {
        // A uid is marked as seen only after the other tests pass, so a link of another relation
        // or store does not hide a later billed link to the same case.
        if (link.relation != ServiceOrderLinkRelationENUM::billed || link.storeUid != storeUid
            || seen.contains(link.serviceOrderUid))
            continue;
        seen.insert(link.serviceOrderUid);
        billed.append(link);
    }
    return billed;
}

QList<ServiceOrderLink> serviceOrderHandOutLinks(const QList<ServiceOrderLink>& links)
{
    QList<ServiceOrderLink> open;
    for (const ServiceOrderLink& link : links)
        if (link.serviceState != ServiceStateENUM::complete && link.serviceState != ServiceStateENUM::cancelled)
            open.append(link);
    return open;
}

QList<ServiceOrderHandOutOffer> serviceOrderHandOutOffers(const QList<ServiceOrderLink>& links,
                                                          const std::optional<QList<ServiceStatus>>& statuses)
{
    // Only a known list without a usable complete status withdraws the offers. While the list is
    // unknown, each link still gets an offer, with its statuses unset.
    if (statuses && serviceOrderHandOutStatuses(*statuses).isEmpty())
        return {};
    QList<ServiceOrderHandOutOffer> offers;
    for (const ServiceOrderLink& link : links)
        offers.append({link, statuses});
    return offers;
}

bool serviceOrderSaleOffersHandOut(const Order& order, const QString& storeUid, bool tenantHasServiceExtension)
{
    // The test for an empty store keeps an order without one from matching an empty storeUid
    // argument.
    return tenantHasServiceExtension && order.settleState == OrderSettleStateENUM::complete && !order.storeUid.isEmpty()
        && order.storeUid == storeUid;
}

// Only a single status lends its own name; none or several give the general label in the current
// language.
QString serviceOrderHandOutStatusLabel(const QList<ServiceStatus>& statuses)
{
    if (statuses.size() == 1)
        return statuses.first().name;
    return AppLocalizations::current().serviceStateCompleteLabel();
}

} // namespace tallyra
