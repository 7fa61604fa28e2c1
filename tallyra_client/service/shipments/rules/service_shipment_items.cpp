/*
 * Sorts the items of a box by two optional times, receivedAt and takenBackAt. A taken back time
 * outweighs a receipt: an item with both is neither remaining nor received. The items not taken
 * back are therefore exactly the remaining and the received ones together, and the filters keep
 * the order of the list they are given.
 */
#include "service/shipments/rules/service_shipment_items.h"

#include <algorithm>

namespace tallyra {

namespace {

bool isReceived(const ServiceShipmentItem& item)
{
    return item.receivedAt.has_value() && !item.takenBackAt.has_value();
}

} // namespace

bool serviceShipmentItemIsRemaining(const ServiceShipmentItem& item)
{
    return !item.receivedAt.has_value() && !item.takenBackAt.has_value();
}

QList<ServiceShipmentItem> serviceShipmentRemainingItems(const QList<ServiceShipmentItem>& items)
{
    QList<ServiceShipmentItem> out;
    for (const ServiceShipmentItem& item : items)
        if (serviceShipmentItemIsRemaining(item))
            out.append(item);
    return out;
}

QList<ServiceShipmentItem> serviceShipmentBoxedItems(const QList<ServiceShipmentItem>& items)
{
    QList<ServiceShipmentItem> out;
    for (const ServiceShipmentItem& item : items)
        if (!item.takenBackAt.has_value())
            out.append(item);
    return out;
}

QList<ServiceShipmentItem> serviceShipmentReceivedItems(const QList<ServiceShipmentItem>& items)
{
    QList<ServiceShipmentItem> out;
    for (const ServiceShipmentItem& item : items)
        if (isReceived(item))
            out.append(item);
    return out;
}

int serviceShipmentAwaitingSaleCount(const QList<ServiceShipmentItem>& items)
{
    return int(std::count_if(items.begin(), items.end(), [](const ServiceShipmentItem& i) { return i.awaitingSale; }));
}

QStringList serviceShipmentReceiverNames(const QList<ServiceShipmentItem>& items)
{
    QList<ServiceShipmentItem> received = serviceShipmentReceivedItems(items);
    // Both times can be read without a check because the filter above lets through only items with
    // a receivedAt. The stable sort leaves equal times in box order.
    std::stable_sort(received.begin(), received.end(), [](const ServiceShipmentItem& a, const ServiceShipmentItem& b) {
        return *a.receivedAt < *b.receivedAt;
    });
    QStringList names;
    // Checking for duplicates after the sort puts each name at its earliest receipt: Ann at 9, Bo
    // at 10 and Ann at 11 give Ann, Bo.
    for (const ServiceShipmentItem& item : received)
        if (!item.receivedBy.isEmpty() && !names.contains(item.receivedBy))
            names.append(item.receivedBy);
    return names;
}

} // namespace tallyra
