#pragma once

#include <QString>
#include <cstddef>

#include "data/models/order/order_property_keys.h"

namespace tallyra::api {
struct OrderProductLinePropertyResponseSchema;
}

namespace tallyra {

struct OrderProductLineProperty;

// A key-value property of an order line, as the backend returns it.
struct OrderProductLinePropertyResponse {
    QString uid;
    QString key;
    QString value;

    static OrderProductLinePropertyResponse fromTallyraCore(const api::OrderProductLinePropertyResponseSchema& wire);

    bool isCustomerConsentForRecurringPayment() const
    {
        return OrderPropertyKeys::isCustomerConsentForRecurringPayment(key);
    }
    bool isInterStoreReservationOwner() const { return OrderPropertyKeys::isInterStoreReservationOwner(key); }
    bool isDigitalActivationCode() const { return OrderPropertyKeys::isDigitalActivationCode(key); }
    bool isOrderItemReference() const { return OrderPropertyKeys::isOrderItemReference(key); }
    bool isGiftCardNumber() const { return OrderPropertyKeys::isTallyraGiftcardNumber(key); }

    // The same key and value, to send back with a changed line.
    OrderProductLineProperty toTallyraCoreCreate() const;

    bool operator==(const OrderProductLinePropertyResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderProductLinePropertyResponse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
