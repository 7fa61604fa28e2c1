#pragma once

#include <QList>

#include "data/models/order/order_item_message.h"
#include "data/models/payment/order_payment_method.h"

namespace tallyra::api {
struct AvailableOrderPaymentMethodListResponse;
}

namespace tallyra {

// The payment methods that may pay an order, in the order the backend sent them, with messages
// about single lines of the order.
struct OrderPaymentMethodListResponse {
    QList<OrderPaymentMethod> items;
    QList<OrderItemMessage> messages;

    // Each method carries the minimums of the methods with another payment code.
    static OrderPaymentMethodListResponse fromTallyraCore(const api::AvailableOrderPaymentMethodListResponse& wire);
    bool operator==(const OrderPaymentMethodListResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderPaymentMethodListResponse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
