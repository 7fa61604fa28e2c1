#pragma once

// Handing a repaired unit back: the statuses a case is handed out in, which linked cases a sale
// offers to hand out, and the label a hand-out is shown with.

#include <QList>
#include <QString>
#include <optional>

#include "data/models/order/order.h"
#include "data/models/service/service_configuration.h"
#include "data/models/service/service_order.h"
#include "data/models/service/service_order_records.h"
#include "service/service_order_case/rules/service_order_case_reach.h"

namespace tallyra {

// One linked case offered for hand-out, with the tenant's statuses (none when their read failed).
struct ServiceOrderHandOutOffer {
    ServiceOrderLink link;
    std::optional<QList<ServiceStatus>> statuses;

    std::optional<QList<ServiceStatus>> completeStatuses() const;
    QString statusLabel() const;
    // Two or more hand-out statuses: the dialog asks.
    std::optional<QList<ServiceStatus>> choices() const;
    // Exactly one: written at once.
    std::optional<ServiceStatus> target() const;

    bool operator==(const ServiceOrderHandOutOffer&) const = default;
};

QList<ServiceStatus> serviceOrderHandOutStatuses(const QList<ServiceStatus>& statuses);
QList<ServiceStatus> serviceOrderCaseHandOutStatuses(const ServiceOrder& order,
                                                     const std::optional<ServiceOrderCaseReach>& reach,
                                                     const std::optional<QList<ServiceStatus>>& statuses);
QList<ServiceOrderLink> serviceOrderBilledCaseLinks(const QList<ServiceOrderLink>& links, const QString& storeUid);
QList<ServiceOrderLink> serviceOrderHandOutLinks(const QList<ServiceOrderLink>& links);
QList<ServiceOrderHandOutOffer> serviceOrderHandOutOffers(const QList<ServiceOrderLink>& links,
                                                          const std::optional<QList<ServiceStatus>>& statuses);
bool serviceOrderSaleOffersHandOut(const Order& order, const QString& storeUid, bool tenantHasServiceExtension);
QString serviceOrderHandOutStatusLabel(const QList<ServiceStatus>& statuses);

} // namespace tallyra
