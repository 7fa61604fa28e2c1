#pragma once

#include <QString>

namespace tallyra::api {
struct OrderItemMessageSchema;
}

namespace tallyra {

// A message about one line of an order.
struct OrderItemMessage {
    QString orderItemUid;
    QString message;

    static OrderItemMessage fromTallyraCore(const api::OrderItemMessageSchema& wire);
    bool operator==(const OrderItemMessage&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderItemMessage& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
