#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/customer_enums.h"

namespace tallyra::api {
struct OrderStatusResponseSchema;
struct OrderItemStatusSchema;
struct OrderDeliveryStatusSchema;
} // namespace tallyra::api

namespace tallyra {

// A message of the backend's check of an order about one line.
struct OrderItemStatus {
    SeverityENUM severity = SeverityENUM::unknown;
    QString message;
    QString orderItemUid;

    static OrderItemStatus fromTallyraCore(const api::OrderItemStatusSchema& wire);

    bool operator==(const OrderItemStatus&) const = default;
    std::size_t hash() const;
};

// A message of the backend's check of an order about one delivery.
struct OrderDeliveryStatus {
    SeverityENUM severity = SeverityENUM::unknown;
    QString message;
    QString orderDeliveryUid;

    static OrderDeliveryStatus fromTallyraCore(const api::OrderDeliveryStatusSchema& wire);

    bool operator==(const OrderDeliveryStatus&) const = default;
    std::size_t hash() const;
};

// The backend's check of an order before payment.
struct OrderStatus {
    QList<OrderItemStatus> orderItems;
    QList<OrderDeliveryStatus> deliveries;

    static OrderStatus fromTallyraCore(const api::OrderStatusResponseSchema& wire);

    bool hasAnyStatuses() const { return !orderItems.isEmpty() || !deliveries.isEmpty(); }

    bool operator==(const OrderStatus&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
