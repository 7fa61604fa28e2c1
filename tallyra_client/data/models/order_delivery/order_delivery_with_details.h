#pragma once

#include <optional>

#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"

namespace tallyra {

// One delivery of an order with the provider and method it ships by; none when no known method
// matches the delivery's.
struct OrderDeliveryWithDetails {
    OrderDelivery delivery;
    std::optional<DeliveryProviderWithMethod> deliveryProviderWithMethod;

    bool operator==(const OrderDeliveryWithDetails&) const = default;
};

} // namespace tallyra
