#pragma once

#include <QString>

#include "standin/store.h"

// What the receivements keep in order, shared with the reservation moves of order handling.
namespace tallyra::standin::receiving {

// The receivement line with the uid, and the uid of its receivement; none when no receivement has it.
Json* receivementLine(StandinStore& store, const QString& receivementItemUid, QString* receivementUid = nullptr);
// Takes the sales line off every receivement line it was reserved on.
void releaseFromReceivementLines(StandinStore& store, const QString& orderItemUid);
// The purchase order's lines as the receivements make them: received quantity (received ones
// only), their receipt lines, the customer lines reserved on them and on those receipt lines, and
// the order's status once goods have come.
void syncPurchaseOrder(StandinStore& store, const QString& purchaseOrderUid);

} // namespace tallyra::standin::receiving
