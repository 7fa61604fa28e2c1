#include "features/orders/order_additional_data.h"

#include "data/models/order/order.h"

namespace tallyra {

const Order* findLinkedOrder(const QList<Order>& linkedOrders, const OrderLinkType& link)
{
    for (const Order& order : linkedOrders) {
        if (order.orderUid == link.orderUid)
            return &order;
    }
    return nullptr;
}

const OrderItem* findLinkedOrderItem(const QList<Order>& linkedOrders, const OrderLinkType& link)
{
    const Order* order = findLinkedOrder(linkedOrders, link);
    if (!order)
        return nullptr;
    for (const OrderItem& item : order->items) {
        if (item.orderItemUid == link.orderItemUid)
            return &item;
    }
    return nullptr;
}

} // namespace tallyra
