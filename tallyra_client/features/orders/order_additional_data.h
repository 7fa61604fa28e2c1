#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"

namespace tallyra {

struct DeliveryProviderWithMethodListResponse;
struct Order;
struct OrderDeliveryListResponse;
struct OrderDeliveryWithDetails;
struct OrderItem;
struct OrderLinkType;
struct ProductSearchStockListResponse;
struct ProductSearchStockRequest;
class DeliveryRepository;
class OrderRepository;
class StockRepository;

// The stock of one product in one warehouse, in hundredths; 0 when the backend listed none.
struct ItemStockInfo {
    QString warehouseUid;
    QString productUid;
    qint64 stockQuantity = 0;

    bool operator==(const ItemStockInfo&) const = default;
};

// The reads the order's additional data needs; the repositories' by default, fakes in tests.
struct OrderAdditionalDataReads {
    std::function<QCoro::Task<OrderDeliveryListResponse>(QString orderUid, QString storeUid, QString tenantUid)>
        listDeliveriesForAnOrder;
    std::function<QCoro::Task<DeliveryProviderWithMethodListResponse>(QString tenantUid)>
        listDeliveryMethodsWithProvider;
    std::function<QCoro::Task<ProductSearchStockListResponse>(ProductSearchStockRequest request, QString tenantUid,
                                                              std::optional<qint64> pageSize)>
        getStockListForProductsAndLocations;

    // The repositories outlive the reads (the root context holds them).
    static OrderAdditionalDataReads of(const OrderRepository& orders, const DeliveryRepository& deliveries,
                                       const StockRepository& stock);
};

// The order's deliveries with their provider and method: nothing read when no line has a delivery;
// the methods are read after the deliveries. Failures propagate.
QCoro::Task<QList<OrderDeliveryWithDetails>> fetchOrderDeliveriesWithDetails(OrderAdditionalDataReads reads,
                                                                             Order order);
// The same, never failing: complete with the list, or error with the user's text.
QCoro::Task<AsyncData<QList<OrderDeliveryWithDetails>>> loadOrderDeliveriesWithDetails(OrderAdditionalDataReads reads,
                                                                                       Order order);
// The stock of the lines that can show it, in one request; nothing read when no line can.
QCoro::Task<QList<ItemStockInfo>> fetchItemStockInfo(OrderAdditionalDataReads reads, Order order);

// The entry of the line's product and warehouse; null when there is none.
const ItemStockInfo* findItemStockInfo(const QList<ItemStockInfo>& stock, const OrderItem& item);
// One link per other order the lines are linked to: credits first, then add-on links.
QList<OrderLinkType> linkedOrderRefs(const Order& order);
// The first of the orders that the link points to; null when none is.
const Order* findLinkedOrder(const QList<Order>& linkedOrders, const OrderLinkType& link);
// In that order, the first line the link points to; null when the order or the line is missing.
const OrderItem* findLinkedOrderItem(const QList<Order>& linkedOrders, const OrderLinkType& link);
// An insurance of the line that is missing or not credited in full.
bool hasActiveInsurance(const OrderItem& item, const QList<Order>& linkedOrders, const Order& order);
// The orders holding a credit of the line, each once, in their given order.
QList<Order> creditedOrdersForOrderItem(const QList<Order>& orders, const OrderItem& item);
// A return line's own quantity, else what the order's credits took from the line (hundredths).
qint64 linkedQuantityForOrderItem(const Order& order, const OrderItem& item);
// The deliveries that lines group under: shipping and store pickup ones.
QSet<QString> groupableDeliveryUids(const QList<OrderDeliveryWithDetails>& deliveries);

} // namespace tallyra
