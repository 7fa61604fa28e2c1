#pragma once

#include <QList>
#include <QStringList>

#include "data/models/service/service_shipment.h"

namespace tallyra {

// Neither received nor taken back.
bool serviceShipmentItemIsRemaining(const ServiceShipmentItem& item);
// The remaining items, in box order.
QList<ServiceShipmentItem> serviceShipmentRemainingItems(const QList<ServiceShipmentItem>& items);
// The items not taken back: the cases that count as in the box.
QList<ServiceShipmentItem> serviceShipmentBoxedItems(const QList<ServiceShipmentItem>& items);
// The items received and not taken back.
QList<ServiceShipmentItem> serviceShipmentReceivedItems(const QList<ServiceShipmentItem>& items);
// How many items await a sale, taken back or not.
int serviceShipmentAwaitingSaleCount(const QList<ServiceShipmentItem>& items);
// Who received the received items, oldest receipt first, each name once, empty names left out.
QStringList serviceShipmentReceiverNames(const QList<ServiceShipmentItem>& items);

} // namespace tallyra
