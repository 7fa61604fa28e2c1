#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"

namespace tallyra::api {
struct OrderItemBasicResponseSchema;
}

namespace tallyra {

// The short form of an order line in a delivery search result. Quantities in hundredths.
struct OrderItemBasic {
    QString orderItemUid;
    QString productUid;
    QString sku;
    QString name;
    qint64 quantityOrdered = 0;
    qint64 quantityDelivered = 0;
    qint64 quantityReserved = 0;
    SalesReservationTypeENUM reservationType = SalesReservationTypeENUM::unknown;
    QString warehouseUid;
    QString warehouseName;
    QString serialnumber;
    QString note;
    qint64 sortOrder = 0;

    static OrderItemBasic fromTallyraCore(const api::OrderItemBasicResponseSchema& wire);

    bool operator==(const OrderItemBasic&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
