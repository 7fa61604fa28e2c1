#include "features/orders/utils/order_item_grouping.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>

namespace tallyra {

namespace {

bool isGroupingChildLinkType(OrderLinkTypeResponseENUM type)
{
    return type == OrderLinkTypeResponseENUM::package || type == OrderLinkTypeResponseENUM::service
        || type == OrderLinkTypeResponseENUM::freightService || type == OrderLinkTypeResponseENUM::insurance;
}

bool isGroupingChild(const OrderItem& item)
{
    return std::any_of(item.orderLinks.begin(), item.orderLinks.end(),
                       [](const OrderLinkType& l) { return isGroupingChildLinkType(l.type); });
}

// The index of the line's top-level parent; none when the walk breaks off or runs in a circle.
std::optional<qsizetype> groupingTopParent(qsizetype start, const QList<OrderItem>& items,
                                           const QHash<QString, qsizetype>& byUid)
{
    QVarLengthArray<qsizetype, 8> visited{start};
    qsizetype at = start;
    for (;;) {
        std::optional<qsizetype> next;
        for (const OrderLinkType& link : items[at].orderLinks) {
            if (!isGroupingChildLinkType(link.type))
                continue;
            const auto it = byUid.constFind(link.orderItemUid);
            if (it != byUid.constEnd()) {
                next = *it;
                break;
            }
        }
        if (!next || visited.contains(*next))
            return std::nullopt;
        if (!isGroupingChild(items[*next]))
            return next;
        visited.append(*next);
        at = *next;
    }
}

bool isPackageProduct(const OrderItem& item)
{
    return item.productType == ProductTypeENUM::packageFixed || item.productType == ProductTypeENUM::packageDynamic;
}

OrderItemGroupKind groupKindOf(const OrderItem& item, const std::optional<QSet<QString>>& groupable,
                               OrderItemGroupingMode mode)
{
    if (item.isNeverDelivered())
        return OrderItemGroupKind::neverDelivered;
    const bool hasDelivery = !item.deliveryUid.isEmpty();
    if (mode == OrderItemGroupingMode::open) {
        if (item.isAllDeliveredToCustomer())
            return OrderItemGroupKind::deliveredFromStore;
        if (hasDelivery && (!groupable || groupable->contains(item.deliveryUid)))
            return OrderItemGroupKind::delivery;
        if (item.isReserved())
            return OrderItemGroupKind::pickUpLater;
        if (item.quantityOrdered < 0)
            return OrderItemGroupKind::receiveAtPayment;
        return OrderItemGroupKind::deliverAtPayment;
    }
    if (hasDelivery && groupable && groupable->contains(item.deliveryUid))
        return OrderItemGroupKind::delivery;
    if (item.quantityDelivered == item.quantityOrdered - item.quantityCredited
        || item.quantityDelivered == item.quantityOrdered)
        return OrderItemGroupKind::deliveredFromStore;
    if (item.productType == ProductTypeENUM::tallyragiftcard || item.productType == ProductTypeENUM::nonPhysical)
        return OrderItemGroupKind::deliveredFromStore;
    return OrderItemGroupKind::toBeCollected;
}

bool bySortOrder(const OrderItem& a, const OrderItem& b) { return a.sortOrder < b.sortOrder; }

} // namespace

QList<OrderItemGroup> groupOrderItems(const std::optional<QSet<QString>>& groupableDeliveryUids,
                                      const QList<OrderItem>& items, OrderItemGroupingMode mode)
{
    QHash<QString, qsizetype> byUid;
    byUid.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        byUid.insert(items[i].orderItemUid, i);

    // Top-level lines and, per top-level index, its children in the given order.
    QList<qsizetype> tops;
    QHash<qsizetype, QList<qsizetype>> childrenOf;
    QList<std::pair<qsizetype, qsizetype>> pending;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (!isGroupingChild(items[i])) {
            tops.append(i);
            continue;
        }
        const auto parent = groupingTopParent(i, items, byUid);
        if (parent)
            pending.append({i, *parent});
        else
            tops.append(i);
    }
    for (const auto& [child, parent] : pending)
        childrenOf[parent].append(child);
    std::stable_sort(tops.begin(), tops.end(),
                     [&](qsizetype a, qsizetype b) { return bySortOrder(items[a], items[b]); });

    QList<OrderItemLine> byKind[7];
    QList<QString> deliveryOrder;
    QHash<QString, QList<OrderItemLine>> byDelivery;
    for (qsizetype top : tops) {
        OrderItemLine line{items[top], {}};
        // Sorted as indices, so that no line is moved more than once.
        QList<qsizetype> childIndices = childrenOf.value(top);
        std::stable_sort(childIndices.begin(), childIndices.end(),
                         [&](qsizetype a, qsizetype b) { return bySortOrder(items[a], items[b]); });
        line.children.reserve(childIndices.size());
        for (qsizetype c : childIndices)
            line.children.append(items[c]);

        OrderItemGroupKind kind;
        const bool packageNeverDelivered = [&] {
            if (!isPackageProduct(line.item))
                return false;
            bool anyComponent = false;
            for (const OrderItem& child : line.children) {
                if (!child.isPackageComponent())
                    continue;
                anyComponent = true;
                if (!child.isNeverDelivered())
                    return false;
            }
            return anyComponent;
        }();
        kind = packageNeverDelivered ? OrderItemGroupKind::neverDelivered
                                     : groupKindOf(line.item, groupableDeliveryUids, mode);
        if (kind == OrderItemGroupKind::delivery) {
            if (!byDelivery.contains(line.item.deliveryUid))
                deliveryOrder.append(line.item.deliveryUid);
            byDelivery[line.item.deliveryUid].append(std::move(line));
        } else {
            byKind[int(kind)].append(std::move(line));
        }
    }

    QList<OrderItemGroup> out;
    const auto add = [&](OrderItemGroupKind kind) {
        if (!byKind[int(kind)].isEmpty())
            out.append(OrderItemGroup{kind, byKind[int(kind)], {}});
    };
    add(OrderItemGroupKind::deliverAtPayment);
    add(OrderItemGroupKind::receiveAtPayment);
    add(OrderItemGroupKind::deliveredFromStore);
    add(OrderItemGroupKind::pickUpLater);
    add(OrderItemGroupKind::toBeCollected);
    for (const QString& uid : deliveryOrder)
        out.append(OrderItemGroup{OrderItemGroupKind::delivery, byDelivery.value(uid), uid});
    add(OrderItemGroupKind::neverDelivered);
    return out;
}

} // namespace tallyra
