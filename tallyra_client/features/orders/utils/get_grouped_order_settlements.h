#pragma once

#include <QList>
#include <optional>

#include "data/models/payment/settlement.h"

namespace tallyra {

// One row of an order's payments: a settlement, with the pre-payment use it is paired with.
struct GroupedOrderSettlement {
    Settlement settlement;
    std::optional<Settlement> prePayment;

    bool operator==(const GroupedOrderSettlement&) const = default;
};

// Rows by receipt, each use of a pre-payment paired with the completed payment it covered; by
// ascending creation time, equal times in bucket order.
QList<GroupedOrderSettlement> getGroupedOrderSettlements(const QList<Settlement>& settlements);

} // namespace tallyra
