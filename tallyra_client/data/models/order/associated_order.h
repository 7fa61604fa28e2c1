#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/order_enums.h"

namespace tallyra::api {
struct AssociatedOrderSchema;
}

namespace tallyra {

// The order a delivery search result belongs to.
struct AssociatedOrder {
    QString orderUid;
    QString orderNumber;
    OrderSettleStateENUM settleState = OrderSettleStateENUM::unknown;
    QString voucherNumber;
    QString storeUid;
    QString storeName;

    static AssociatedOrder fromTallyraCore(const api::AssociatedOrderSchema& wire);

    bool operator==(const AssociatedOrder&) const = default;
    std::size_t hash() const;
};

} // namespace tallyra
