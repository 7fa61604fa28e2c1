#pragma once

// The order search over all stores of the tenant, the search in another system's orders, and the
// counts of several searches at once. A filter that is not set is left out; a list that is set goes
// even when empty.

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/order_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ExternalOrderSearchSchema;
struct OrderCountRequestListSchema;
struct OrderCountRequestSchema;
struct OrderCountResponseListSchema;
struct OrderCountResponseSchema;
struct TenantOrderSearchSchema;
} // namespace tallyra::api

namespace tallyra {

struct OrderTenantSearch {
    std::optional<QString> customerUid;
    std::optional<QList<QString>> storeUids;
    std::optional<QList<QString>> organizationUids;
    std::optional<QString> orderNumber;
    std::optional<QString> serviceNumber;
    std::optional<QString> serialnumber;
    std::optional<api::DateTime> createdAtFrom;
    std::optional<api::DateTime> createdAtTo;
    std::optional<api::DateTime> settledAtFrom;
    std::optional<api::DateTime> settledAtTo;
    std::optional<QList<QString>> tenantUserUids;
    std::optional<QList<OrderOrderStateENUM>> orderStates;
    std::optional<QList<OrderSettleStateENUM>> settleStates;
    std::optional<QList<OrderDeliveryStateENUM>> deliveryStates;
    std::optional<QList<OrderStatusENUM>> orderStatuses;
    std::optional<QList<OrderTypeENUM>> orderTypes;
    std::optional<QList<HandlingStateENUM>> orderHandlingStates;
    std::optional<QList<QString>> orderHandlingUids;
    std::optional<QList<QString>> deliverFromStoreUids;
    // Free text.
    std::optional<QString> query;
    // paymentOnly and unknown go as no value.
    std::optional<QList<SalesReservationTypeENUM>> reservationTypes;
    std::optional<QList<QString>> productUids;
    std::optional<QList<QString>> productGroupUids;
    std::optional<bool> isCustomerOrder;
    std::optional<bool> hasReservedLines;
    std::optional<bool> hasDeviations;
    std::optional<QList<OrderDeviationTypeENUM>> deviationTypes;
    std::optional<QList<OrderStockStatusENUM>> stockStatuses;
    std::optional<bool> includeStockInfo;

    api::TenantOrderSearchSchema toTallyraCore() const;
};

struct ExternalOrderSearch {
    std::optional<QString> query;
    std::optional<QList<QString>> storeUids;
    std::optional<QList<QString>> customerUids;

    api::ExternalOrderSearchSchema toTallyraCore() const;
    bool operator==(const ExternalOrderSearch&) const = default;
};

// One named search to count; the answer carries the key back.
struct OrderCountRequest {
    QString queryKey;
    OrderTenantSearch query;

    api::OrderCountRequestSchema toTallyraCore() const;
    bool operator==(const OrderCountRequest& other) const;
};

struct OrderCountsRequest {
    QList<OrderCountRequest> queries;

    api::OrderCountRequestListSchema toTallyraCore() const;
    bool operator==(const OrderCountsRequest&) const = default;
};

struct OrderCount {
    QString queryKey;
    qint64 count = 0;

    static OrderCount fromTallyraCore(const api::OrderCountResponseSchema& wire);
    bool operator==(const OrderCount&) const = default;
};

struct OrderCounts {
    QList<OrderCount> results;

    static OrderCounts fromTallyraCore(const api::OrderCountResponseListSchema& wire);
    bool operator==(const OrderCounts&) const = default;
};

} // namespace tallyra
