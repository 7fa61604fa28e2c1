/*
 * Gathers the asynchronous calls of the order details as replaceable functions, so the cubit
 * depends on signatures rather than on repositories. The cubit awaits the single calls directly
 * and hands the grouped reads to the helpers for deliveries and stock.
 */
#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "features/orders/order_additional_data.h"

namespace tallyra {

// Forward declarations are enough here, since the function types only name these; code that
// creates or awaits the tasks includes the full models.
struct Customer;
struct Order;
struct OrderAdditionalNotesListResponse;
struct OrderCreate;
struct OrderDelivery;
struct OrderDeliveryUpdate;
struct OrderItemUpdate;
struct ReceiptListResponse;
class CustomerRepository;
class DeliveryRepository;
class OrderRepository;
class ReceiptRepository;
class StockRepository;

// The backend calls of the order details; the repositories' by default, fakes in tests.
struct OrderDetailsOpenBackend {
    using GetOrder = std::function<QCoro::Task<Order>(QString orderUid, QString storeUid, QString tenantUid)>;
    // The type has a name because the cubit passes a copy of this function into each read of a
    // linked order. A member left empty throws when called, so a fake must fill those its test
    // reaches.
    GetOrder getOrder;
    std::function<QCoro::Task<Customer>(QString customerUid, QString tenantUid)> getCustomer;
    std::function<QCoro::Task<OrderAdditionalNotesListResponse>(QString orderUid, QString storeUid, QString tenantUid)>
        listOrderAdditionalNotes;
    // Receipts are asked for by order and tenant, without a store.
    std::function<QCoro::Task<ReceiptListResponse>(QString orderUid, QString tenantUid)> listOrderReceiptsOnOrder;
    std::function<QCoro::Task<Order>(OrderCreate update, QString orderUid, QString storeUid, QString tenantUid)>
        updateOrder;
    std::function<QCoro::Task<Order>(OrderItemUpdate update, QString orderItemUid, QString orderUid, QString storeUid,
                                     QString tenantUid)>
        updateOrderItem;
    std::function<QCoro::Task<OrderDelivery>(OrderDeliveryUpdate update, QString deliveryUid, QString orderUid,
                                             QString storeUid, QString tenantUid)>
        updateOrderDelivery;
    OrderAdditionalDataReads reads;

    // The repositories outlive the backend (the root context holds them).
    static OrderDetailsOpenBackend of(const CustomerRepository& customers, const DeliveryRepository& deliveries,
                                      const OrderRepository& orders, const ReceiptRepository& receipts,
                                      const StockRepository& stock);
};

} // namespace tallyra
