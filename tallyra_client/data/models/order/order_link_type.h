#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"

namespace tallyra::api {
struct OrderLinkTypeSchema;
}

namespace tallyra {

// A link from an order line to another line, of this order or of another one.
struct OrderLinkType {
    QString orderUid;
    QString orderItemUid;
    QString orderNumber;
    QString storeUid;
    OrderLinkTypeResponseENUM type = OrderLinkTypeResponseENUM::unknown;

    static OrderLinkType fromTallyraCore(const api::OrderLinkTypeSchema& wire);

    bool operator==(const OrderLinkType&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const OrderLinkType& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
