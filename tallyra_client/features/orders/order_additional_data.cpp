/*
 * Loads and looks up what belongs to an order beyond the order itself: its deliveries with their
 * shipping methods, the stock for its lines, and the orders linked to it. The fetch coroutines
 * reach the repositories through a struct of callables, await the answers and join them in memory
 * by uid. The other functions work on lists the caller already holds and send no requests.
 * Pointers they return lead into those lists, so they hold only while the list lives and is not
 * changed.
 */
#include "features/orders/order_additional_data.h"

#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"
#include "data/models/order_delivery/order_delivery_with_details.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/stock_repository.h"

namespace tallyra {

namespace {

QString additionalDataTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

} // namespace

// The callables capture the repositories by reference, so all three must outlive the returned
// struct and its copies, including a copy held by a coroutine that is still waiting.
OrderAdditionalDataReads OrderAdditionalDataReads::of(const OrderRepository& orders,
                                                      const DeliveryRepository& deliveries,
                                                      const StockRepository& stock)
{
    OrderAdditionalDataReads r;
    r.listDeliveriesForAnOrder = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.listDeliveriesForAnOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    r.listDeliveryMethodsWithProvider = [&deliveries](QString tenantUid) {
        return deliveries.listDeliveryMethodsWithProvider(std::move(tenantUid));
    };
    r.getStockListForProductsAndLocations = [&stock](ProductSearchStockRequest request, QString tenantUid,
                                                     std::optional<qint64> pageSize) {
        return stock.getStockListForProductsAndLocations(std::move(request), std::move(tenantUid), pageSize);
    };
    return r;
}

// The parameters are taken by value so that they live in the coroutine frame; a reference could
// dangle once the first await suspends.
QCoro::Task<QList<OrderDeliveryWithDetails>> fetchOrderDeliveriesWithDetails(OrderAdditionalDataReads reads,
                                                                             Order order)
{
    // An order without deliveries costs no request.
    if (!order.hasDeliveries())
        co_return {};
    auto deliveriesTask = reads.listDeliveriesForAnOrder(order.orderUid, order.storeUid, additionalDataTenantUid());
    const OrderDeliveryListResponse deliveries = co_await std::move(deliveriesTask);
    // Asked for only after the deliveries have arrived. If either read throws, the exception
    // reaches the caller and no partial list is returned.
    auto methodsTask = reads.listDeliveryMethodsWithProvider(additionalDataTenantUid());
    const DeliveryProviderWithMethodListResponse methods = co_await std::move(methodsTask);
    QList<OrderDeliveryWithDetails> out;
    out.reserve(deliveries.items.size());
    for (const OrderDelivery& delivery : deliveries.items) {
        // Starts without a method and stays so when no uid matches, so the delivery is still
        // listed. The first match wins.
        OrderDeliveryWithDetails withDetails{delivery, std::nullopt};
        for (const DeliveryProviderWithMethod& pair : methods.items) {
            if (pair.deliveryProviderMethod.deliveryProviderMethodUid == delivery.shipping.deliveryProviderMethodUid) {
                withDetails.deliveryProviderWithMethod = pair;
                break;
            }
        }
        out.append(std::move(withDetails));
    }
    co_return out;
}

// Turns an exception from the fetch into a failed AsyncData carrying its message, so a caller can
// put the outcome straight into its state.
QCoro::Task<AsyncData<QList<OrderDeliveryWithDetails>>> loadOrderDeliveriesWithDetails(OrderAdditionalDataReads reads,
                                                                                       Order order)
{
    std::exception_ptr failure;
    try {
        auto task = fetchOrderDeliveriesWithDetails(std::move(reads), std::move(order));
        QList<OrderDeliveryWithDetails> list = co_await std::move(task);
        co_return AsyncData<QList<OrderDeliveryWithDetails>>::complete(std::move(list));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return AsyncData<QList<OrderDeliveryWithDetails>>::failed(exceptionMessage(failure));
}

// Asks once for all lines, then splits the answer into one entry per pair of product and
// warehouse. Lines A/W1, A/W2 and A/W1 ask for product A in warehouses W1 and W2 and give two
// entries.
QCoro::Task<QList<ItemStockInfo>> fetchItemStockInfo(OrderAdditionalDataReads reads, Order order)
{
    QList<OrderItem> lines;
    QList<QString> productUids;
    QList<QString> warehouseUids;
    for (const OrderItem& item : order.items) {
        if (!item.canHaveStockInfo())
            continue;
        lines.append(item);
        if (!productUids.contains(item.productUid))
            productUids.append(item.productUid);
        // A line without a warehouse is kept under an empty uid. findItemStockInfo() does the
        // same, and the two must stay in step or such lines would not be found again.
        const QString warehouse = item.warehouseUid.value_or(QString());
        if (!warehouseUids.contains(warehouse))
            warehouseUids.append(warehouse);
    }
    if (lines.isEmpty())
        co_return {};

    ProductSearchStockRequest request;
    request.productUids = productUids;
    request.warehouseUids = warehouseUids;
    // The page size is the number of distinct products, enough for one entry each. productUids can
    // still be read after the move because the request holds its own copy.
    auto task = reads.getStockListForProductsAndLocations(std::move(request), additionalDataTenantUid(),
                                                          qint64(productUids.size()));
    const ProductSearchStockListResponse answer = co_await std::move(task);

    QList<ItemStockInfo> out;
    for (const OrderItem& item : lines) {
        // The lookup doubles as the duplicate check on the entries built so far.
        if (findItemStockInfo(out, item))
            continue;
        const QString warehouse = item.warehouseUid.value_or(QString());
        // Stays 0 when the answer lacks the product or the warehouse.
        qint64 quantity = 0;
        if (const auto product = answer.getStockForProduct(item.productUid)) {
            for (const WarehouseStockDetails& w : product->warehouseStockDetails) {
                if (w.warehouseUid == warehouse) {
                    quantity = w.quantityStock;
                    break;
                }
            }
        }
        out.append(ItemStockInfo{warehouse, item.productUid, quantity});
    }
    co_return out;
}

const ItemStockInfo* findItemStockInfo(const QList<ItemStockInfo>& stock, const OrderItem& item)
{
    const QString warehouse = item.warehouseUid.value_or(QString());
    for (const ItemStockInfo& info : stock) {
        if (info.productUid == item.productUid && info.warehouseUid == warehouse)
            return &info;
    }
    return nullptr;
}

// Keeps one link per order, the first found. Credit links are gathered before add-on links, so an
// order linked both ways is represented by its credit link.
QList<OrderLinkType> linkedOrderRefs(const Order& order)
{
    QList<OrderLinkType> all;
    for (const OrderItem& item : order.items)
        all.append(item.creditLinks());
    all.append(order.addonLinksToOtherOrders());
    QList<OrderLinkType> out;
    QSet<QString> seen;
    for (const OrderLinkType& link : all) {
        if (seen.contains(link.orderUid))
            continue;
        seen.insert(link.orderUid);
        out.append(link);
    }
    return out;
}

const Order* findLinkedOrder(const QList<Order>& linkedOrders, const OrderLinkType& link)
{
    for (const Order& order : linkedOrders) {
        if (order.orderUid == link.orderUid)
            return &order;
    }
    return nullptr;
}

// Null when the linked order is not in the list, and also when it is there but lacks the line.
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

bool hasActiveInsurance(const OrderItem& item, const QList<Order>& linkedOrders, const Order& order)
{
    // The order itself is searched too, and first, because the insurance line may sit in the same
    // order as the insured one.
    QList<Order> orders{order};
    orders.append(linkedOrders);
    for (const OrderLinkType& link : item.orderLinks) {
        if (link.type != OrderLinkTypeResponseENUM::insured)
            continue;
        const OrderItem* insurance = findLinkedOrderItem(orders, link);
        // A linked line that cannot be found counts as active. Otherwise it is active until fully
        // credited: 2 ordered and 1 credited is active, 2 and 2 is not, and the next link is
        // tried.
        if (!insurance || insurance->quantityOrdered != insurance->quantityCredited)
            return true;
    }
    return false;
}

// Finds the orders with a line whose credit links point at this item, each order once and in the
// given order. An item with no credit links of its own gives an empty list without a search.
QList<Order> creditedOrdersForOrderItem(const QList<Order>& orders, const OrderItem& item)
{
    if (item.creditLinks().isEmpty())
        return {};
    QList<Order> out;
    QSet<QString> taken;
    for (const Order& order : orders) {
        if (taken.contains(order.orderUid))
            continue;
        const bool credits = std::any_of(order.items.begin(), order.items.end(), [&](const OrderItem& line) {
            const QList<OrderLinkType> links = line.creditLinks();
            return std::any_of(links.begin(), links.end(),
                               [&](const OrderLinkType& l) { return l.orderItemUid == item.orderItemUid; });
        });
        if (credits) {
            taken.insert(order.orderUid);
            out.append(order);
        }
    }
    return out;
}

// A negative line answers from itself, so -3 gives 3 and the order is not consulted. Otherwise the
// order tells how much it credited from this line.
qint64 linkedQuantityForOrderItem(const Order& order, const OrderItem& item)
{
    if (item.quantityOrdered < 0)
        return -item.quantityOrdered;
    return order.quantityCreditedFrom(item.orderItemUid);
}

QSet<QString> groupableDeliveryUids(const QList<OrderDeliveryWithDetails>& deliveries)
{
    QSet<QString> out;
    for (const OrderDeliveryWithDetails& d : deliveries) {
        // A delivery that is neither shipped nor picked up in a store is left out.
        if (d.delivery.isShipping() || d.delivery.storePickup)
            out.insert(d.delivery.deliveryUid);
    }
    return out;
}

} // namespace tallyra
