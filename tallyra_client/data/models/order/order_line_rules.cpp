/*
 * Answers questions about a whole order by scanning its lines, their links and the order's
 * discounts. All methods are const and compute their answer on each call, so they follow the
 * current items. Selections share one filter helper and return copies in line order, leaving the
 * rules for a single line to OrderItem. The two collecting texts build on itemsToCollect, and the
 * discount lookups on firstDiscountOf.
 */
#include <algorithm>

#include "data/models/order/order.h"
#include "data/models/order_delivery/order_item_with_linked_order_items.h"
#include "data/models/order_delivery/service_product.h"

namespace tallyra {

namespace {

// Copies the lines that pass the test, in their original order; changing the result does not touch
// the order.
template <class Pred>
QList<OrderItem> orderLinesWhere(const QList<OrderItem>& items, Pred pred)
{
    QList<OrderItem> out;
    for (const OrderItem& item : items) {
        if (pred(item))
            out.append(item);
    }
    return out;
}

} // namespace

bool Order::hasReturns() const
{
    return std::any_of(items.begin(), items.end(), [](const OrderItem& i) { return i.quantityOrdered < 0; });
}

QList<OrderItem> Order::deliverableItems() const
{
    return orderLinesWhere(items, [](const OrderItem& i) { return i.isDeliverable(); });
}

QList<OrderItem> Order::deliverableOrderItems() const
{
    return orderLinesWhere(items, [](const OrderItem& i) {
        // The stock status is optional, and an absent one equals no value, so lines without a
        // status are left out. This differs from deliverableItems, which looks at product kind and
        // not at stock.
        return i.quantityReserved > 0 && i.stockStatus == OrderStockStatusENUM::inStock;
    });
}

bool Order::hasDeliveries() const
{
    return std::any_of(items.begin(), items.end(), [](const OrderItem& i) { return !i.deliveryUid.isEmpty(); });
}

bool Order::hasNoUndeliveredItems() const
{
    // True for an order without lines, as all_of is on an empty list.
    return std::all_of(items.begin(), items.end(), [](const OrderItem& i) { return i.isFullyDelivered(); });
}

QList<OrderItem> Order::deliverableItemsNotDelivered() const
{
    return orderLinesWhere(items, [](const OrderItem& i) { return i.isDeliverable() && !i.isFullyDelivered(); });
}

bool Order::hasItemsReadyToBeDeliveredOut() const
{
    return std::any_of(items.begin(), items.end(),
                       [](const OrderItem& i) { return i.isDeliverable() && i.hasReceipt(); });
}

QList<OrderItem> Order::pickupLabelItems() const
{
    // Unlike deliverableItemsNotDelivered, this takes every product kind, and lines with nothing
    // reserved or delivered.
    return orderLinesWhere(items, [](const OrderItem& i) { return !i.isFullyDelivered() && !i.isPaymentOnly(); });
}

qint64 Order::waitingItemsCount() const
{
    return std::count_if(items.begin(), items.end(), [](const OrderItem& i) {
        // Counts lines, not pieces: one line of 500 waiting adds 1.
        return i.stockStatus == OrderStockStatusENUM::notInStock
            || i.stockStatus == OrderStockStatusENUM::awaitingPurchase;
    });
}

bool Order::billsServiceOrderItems() const
{
    return std::any_of(items.begin(), items.end(),
                       [](const OrderItem& i) { return i.isPaymentOnly() && i.quantityOrdered > 0; });
}

bool Order::hasOrderItemsFromCentralWarehouse(const std::optional<QString>& centralWarehouseUid) const
{
    // Without a known central warehouse no line can match, and the dereference below needs a
    // value.
    if (!centralWarehouseUid)
        return false;
    // A line whose own warehouse uid is absent compares unequal, so it needs no check of its own.
    return std::any_of(items.begin(), items.end(),
                       [&](const OrderItem& i) { return i.warehouseUid == *centralWarehouseUid; });
}

QList<OrderItem> Order::itemsToCollect(bool arrivedOnly, const QSet<QString>& excludedItemUids) const
{
    return orderLinesWhere(items, [&](const OrderItem& i) {
        return i.isDeliverable() && !i.isFullyDelivered()
            && i.quantityOrdered - i.quantityDelivered - i.quantityCredited > 0 && !i.name.isEmpty()
            && !excludedItemUids.contains(i.orderItemUid) && !(arrivedOnly && isAnyPurchaseOrder(i.reservationType));
    });
}

QString Order::productNamesToCollect(bool arrivedOnly, const QSet<QString>& excludedItemUids) const
{
    QStringList names;
    // Two lines of the same product give the name twice, as nothing is merged. With no lines to
    // collect, the result is an empty string.
    for (const OrderItem& i : itemsToCollect(arrivedOnly, excludedItemUids))
        names.append(i.name);
    return names.join(QStringLiteral(", "));
}

QString Order::productLinesToCollect(bool arrivedOnly, const QSet<QString>& excludedItemUids) const
{
    QStringList lines;
    // A line with 300 ordered and 150 delivered reads "- 1.50 x " followed by its name.
    for (const OrderItem& i : itemsToCollect(arrivedOnly, excludedItemUids))
        lines.append(QStringLiteral("- ") + i.quantityToCollectDisplayable() + QStringLiteral(" x ") + i.name);
    return lines.join(u'\n');
}

qint64 Order::quantityCreditedFrom(const QString& orderItemUid) const
{
    qint64 sum = 0;
    for (const OrderItem& i : items) {
        // Asks whether any link credits the given line, so a line with two such links is still
        // added once.
        const bool credits = std::any_of(i.orderLinks.begin(), i.orderLinks.end(), [&](const OrderLinkType& l) {
            return l.type == OrderLinkTypeResponseENUM::credit && l.orderItemUid == orderItemUid;
        });
        if (credits)
            sum += i.quantityOrdered < 0 ? -i.quantityOrdered : i.quantityOrdered;
    }
    return sum;
}

QList<OrderItemWithLinkedOrderItems> Order::orderItemsWithLinkedOrderItems() const
{
    QList<OrderItemWithLinkedOrderItems> out;
    for (const OrderItem& item : items) {
        // Lines without links are skipped. A line whose links all lead to other orders stays, with
        // an empty linked list, because only this order's items are searched.
        if (item.orderLinks.isEmpty())
            continue;
        // The linked lines come in the order of items, not of the links, and two links to one line
        // yield it once.
        QList<OrderItem> linked = orderLinesWhere(items, [&](const OrderItem& other) {
            return std::any_of(item.orderLinks.begin(), item.orderLinks.end(),
                               [&](const OrderLinkType& l) { return l.orderItemUid == other.orderItemUid; });
        });
        out.append({item, std::move(linked)});
    }
    return out;
}

QList<OrderLinkType> Order::addonLinksToOtherOrders() const
{
    QList<OrderLinkType> out;
    for (const OrderItem& item : items) {
        for (const OrderLinkType& link : item.orderLinks) {
            // Links within this order are dropped by comparing the order uid. Each remaining link
            // is kept, so two lines that link to the same place give two entries.
            if (isAddonLink(link.type) && link.orderUid != orderUid)
                out.append(link);
        }
    }
    return out;
}

std::optional<OrderItem> Order::getOrderItemByServiceProduct(const ServiceProduct& serviceProduct) const
{
    for (const OrderItem& item : items) {
        // The first line that the service product accepts is returned as a copy; later matches are
        // ignored.
        if (serviceProduct.isEqualToOrderItem(item))
            return item;
    }
    return std::nullopt;
}

std::optional<OrderDiscount> Order::firstDiscountOf(const QString& orderItemUid,
                                                    std::optional<DiscountOriginENUM> origin) const
{
    for (const OrderDiscount& d : discounts) {
        // An absent origin accepts any discount. With several matches, the first in the order's
        // discount list wins.
        if (d.orderItemUids.contains(orderItemUid) && (!origin || d.origin == *origin))
            return d;
    }
    return std::nullopt;
}

std::optional<OrderDiscount> Order::getOrderItemDiscount(const QString& orderItemUid) const
{
    // Passing no origin means this may return a campaign or price reduction discount too.
    return firstDiscountOf(orderItemUid, std::nullopt);
}

std::optional<OrderDiscount> Order::getOrderItemCampaignDiscount(const QString& orderItemUid) const
{
    return firstDiscountOf(orderItemUid, DiscountOriginENUM::campaign);
}

std::optional<OrderDiscount> Order::getOrderItemPriceReductionDiscount(const QString& orderItemUid) const
{
    return firstDiscountOf(orderItemUid, DiscountOriginENUM::priceReduction);
}

bool Order::hasMissingCustomerConsentForRecurringPayment() const
{
    return std::any_of(items.begin(), items.end(),
                       [](const OrderItem& i) { return i.hasMissingCustomerConsentForRecurringPayment(); });
}

qint64 Order::numberCustomerConsentForRecurringPayment() const
{
    qint64 sum = 0;
    // Adds up consent properties, not lines: one line with two of them adds 2, whether or not
    // consent was given.
    for (const OrderItem& i : items)
        sum += i.numberCustomerConsentForRecurringPayment();
    return sum;
}

} // namespace tallyra
