#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "data/models/order/order.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"

namespace tallyra {

// How an intake takes its sale lines: none (no line), attach (take them over), pick (the user picks).
enum class ServiceIntakeStartUnitENUM { none, attach, pick };

// How an intake was started.
struct ServiceOrderIntakeStart {
    QString saleNumber;
    QList<ServiceIntakeSaleLine> saleLines;
    std::optional<QString> customerUid;
    // The user attached the lines together, so they all belong to this intake.
    bool attachesAll = false;

    ServiceIntakeStartUnitENUM unit() const;

    ServiceOrderIntakeStart withAttachedLines(const QList<ServiceIntakeSaleLine>& lines,
                                              const std::optional<QString>& customerUid) const;
    ServiceOrderIntakeStart withCustomer(const std::optional<QString>& customerUid) const;

    bool operator==(const ServiceOrderIntakeStart&) const = default;
};

ServiceOrderIntakeStart serviceOrderIntakeStartOfOrder(const Order& order);

// The line could be a unit taken in for service: a physical product sold, not a service, gift card
// or insurance, and not a credit line.
bool serviceSaleLineCanBeUnit(const OrderItem& line);

bool serviceFinishedSaleMayOfferServiceOrder(const Order& order, bool fullySettled, bool userMayRegister,
                                             bool tenantHasService);

// `linkedServiceOrderCount` is none while the linked service orders are not known.
bool serviceFinishedSaleOffersServiceOrder(const Order& order, bool alreadyRegistered, bool fullySettled,
                                           bool userMayRegister, std::optional<qsizetype> linkedServiceOrderCount,
                                           bool tenantHasService);

// The order details' offer of a service intake: the tenant has the service extension, the user may
// register, the order is fully settled and real, its linked service orders are known (none while
// they load) and there are none, and a line can become a unit.
bool serviceSaleOffersServiceOrder(const Order& order, bool mayRegister,
                                   std::optional<qsizetype> linkedServiceOrderCount, bool tenantHasService);

} // namespace tallyra
