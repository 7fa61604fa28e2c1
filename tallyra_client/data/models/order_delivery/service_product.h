#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"

namespace tallyra {

struct OrderItem;

// A service or freight product chosen for one order line of a delivery.
struct ServiceProduct {
    // The line the service is sold with, its product and its ordered quantity (hundredths).
    QString orderItemUid;
    QString itemProductUid;
    qint64 quantity = 0;
    // The service product.
    QString productUid;
    QString name;
    ServiceTypeENUM serviceType = ServiceTypeENUM::value;

    // Whether the line is this service of this main line: the same product, linked to the main
    // line as its service (value) or its freight service (freight).
    bool isEqualToOrderItem(const OrderItem& item) const;

    bool operator==(const ServiceProduct&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ServiceProduct& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
