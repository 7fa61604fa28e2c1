/*
 * Connects the order details' backend calls to the repositories. Each member is filled with a
 * lambda that passes its arguments on and returns the repository's task, so errors and results
 * reach the caller unaltered. The delivery and stock repositories are used only through the
 * grouped reads.
 */
#include "features/orders/order_details_open/order_details_open_backend.h"

#include "data/models/customer/customer.h"
#include "data/models/order/order.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/receipt/receipt_response.h"
#include "data/repository/customer_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"

namespace tallyra {

// The lambdas hold references, not copies, so a backend and its copies can be used only while the
// repositories live.
OrderDetailsOpenBackend OrderDetailsOpenBackend::of(const CustomerRepository& customers,
                                                    const DeliveryRepository& deliveries, const OrderRepository& orders,
                                                    const ReceiptRepository& receipts, const StockRepository& stock)
{
    OrderDetailsOpenBackend b;
    // This and the lambdas below return the task without awaiting it, so they are not coroutines
    // themselves. A coroutine lambda would reach its captures through the closure after
    // suspending, when the closure might be gone.
    b.getOrder = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.getOrder(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.getCustomer = [&customers](QString customerUid, QString tenantUid) {
        return customers.getCustomer(std::move(customerUid), std::move(tenantUid));
    };
    b.listOrderAdditionalNotes = [&orders](QString orderUid, QString storeUid, QString tenantUid) {
        return orders.listOrderAdditionalNotes(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.listOrderReceiptsOnOrder = [&receipts](QString orderUid, QString tenantUid) {
        return receipts.listOrderReceiptsOnOrder(std::move(orderUid), std::move(tenantUid));
    };
    // The update and the uids arrive by value and are moved on, so the caller's own variables need
    // not outlive the call.
    b.updateOrder = [&orders](OrderCreate update, QString orderUid, QString storeUid, QString tenantUid) {
        return orders.updateOrder(std::move(update), std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.updateOrderItem = [&orders](OrderItemUpdate update, QString orderItemUid, QString orderUid, QString storeUid,
                                  QString tenantUid) {
        return orders.updateOrderItem(std::move(update), std::move(orderItemUid), std::move(orderUid),
                                      std::move(storeUid), std::move(tenantUid));
    };
    b.updateOrderDelivery = [&orders](OrderDeliveryUpdate update, QString deliveryUid, QString orderUid,
                                      QString storeUid, QString tenantUid) {
        return orders.updateOrderDelivery(std::move(update), std::move(deliveryUid), std::move(orderUid),
                                          std::move(storeUid), std::move(tenantUid));
    };
    // These reads are built by their own factory, which the deliveries and stock information of an
    // order go through.
    b.reads = OrderAdditionalDataReads::of(orders, deliveries, stock);
    return b;
}

} // namespace tallyra
