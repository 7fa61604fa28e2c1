/*
 * Builds the backend that the sale engine runs on by wiring each callable of SaleBackend to a
 * repository method or, for the device context, to the device manager. The callables are plain
 * forwarders: they move their arguments on and hand back the repository's task without waiting for
 * it. Two small coroutines adapt the answers that do not fit the declared signatures, one taking
 * the items out of a list answer and one dropping a value that the sale does not use. Failures are
 * not caught here, so they reach whoever awaits the task.
 */
#include "features/sale/sale_cubit/sale_backend.h"

#include "core/files/base64_encoded_file.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_contact.h"
#include "data/models/customer/customer_loyalty_points.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/order/order_requests.h"
#include "data/models/order_delivery/delivery_provider.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/order_handling/order_handling.h"
#include "data/models/payment/order_payment_method.h"
#include "data/models/payment/order_payment_method_list_response.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/product/store_product.h"
#include "data/models/receipt/receipt_response.h"
#include "data/repository/customer_contact_repository.h"
#include "data/repository/customer_repository.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/receipt_repository.h"

namespace tallyra {

namespace {

// The items of a list answer.
template <class Item, class List>
QCoro::Task<QList<Item>> saleItemsOf(QCoro::Task<List> task)
{
    // The task is a by-value parameter, so it lives in this coroutine's frame until the answer is
    // there. A failure of the call is thrown again by the await and passes on to the caller.
    // Whatever else the list answer carries besides its items is lost here.
    List list = co_await std::move(task);
    co_return list.items;
}

// Turns a call that answers with a value into one that just ends, for the callables declared as
// Task<void>. The caller still waits for the call and still gets its exception; it has to read the
// order again if it needs the new contents.
template <class T>
QCoro::Task<void> saleDropResult(QCoro::Task<T> task)
{
    // The await must stay although its value is unused: it is what delays the end until the write
    // is done and what lets a failure through.
    co_await std::move(task);
}

} // namespace

// Makes a backend whose callables point at the given repositories. Nothing is called while it is
// built; the first request goes out when a callable is invoked.
SaleBackend SaleBackend::of(const OrderRepository& orders, const CustomerRepository& customers,
                            const CustomerContactRepository& contacts, const DeliveryRepository& deliveries,
                            const ReceiptRepository& receipts, const ProductRepository& products,
                            const HandlingRepository& handlings, const OrderHandlingRepository& orderHandlings)
{
    // The lambdas copy these pointers, so a copied or moved SaleBackend keeps working after this
    // function returns. The pointers own nothing: a repository destroyed earlier than the backend
    // would leave its callables dangling.
    const OrderRepository* o = &orders;
    const CustomerRepository* c = &customers;
    const CustomerContactRepository* cc = &contacts;
    const DeliveryRepository* d = &deliveries;
    const ReceiptRepository* r = &receipts;
    const ProductRepository* p = &products;
    const HandlingRepository* h = &handlings;
    const OrderHandlingRepository* oh = &orderHandlings;

    SaleBackend b;
    // The device manager is asked at the moment of the call and nothing is kept here, so a new
    // store, till or tenant is seen by the next request.
    b.deviceInfo = [] { return DeviceManager::instance().deviceInfo(); };
    // The lambda takes its arguments by value and moves them on, so the request does not depend on
    // strings of the caller that may be gone before the answer comes.
    b.createOrder = [o](OrderCreate create, QString store, QString tenant) {
        return o->createOrder(std::move(create), std::move(store), std::move(tenant));
    };
    b.getOrder = [o](QString order, QString store, QString tenant) {
        return o->getOrder(std::move(order), std::move(store), std::move(tenant));
    };
    b.getOrderByOrderUid = [o](QString order, QString tenant) {
        return o->getOrderByOrderUid(std::move(order), std::move(tenant));
    };
    b.updateOrder = [o](OrderCreate update, QString order, QString store, QString tenant) {
        return o->updateOrder(std::move(update), std::move(order), std::move(store), std::move(tenant));
    };
    b.deleteOrder = [o](QString order, QString store, QString tenant) {
        return o->deleteOrder(std::move(order), std::move(store), std::move(tenant));
    };
    b.changeOrderStatus = [o](QString order, OrderChangeStatusENUM status, QString store, QString tenant) {
        return o->changeOrderStatus(std::move(order), status, std::move(store), std::move(tenant));
    };
    // The item type has to be named, as it cannot be deduced; the type of the list answer is
    // deduced from the task. The same pattern serves the other list calls below.
    b.listOrderAdditionalNotes = [o](QString order, QString store, QString tenant) {
        return saleItemsOf<OrderAdditionalNote>(
            o->listOrderAdditionalNotes(std::move(order), std::move(store), std::move(tenant)));
    };
    b.listAvailablePaymentMethodsForOrder = [o](QString order, QString store, QString tenant) {
        return saleItemsOf<OrderPaymentMethod>(
            o->listAvailablePaymentMethodsForOrder(std::move(order), std::move(store), std::move(tenant)));
    };
    b.listDeliveriesForAnOrder = [o](QString order, QString store, QString tenant) {
        return saleItemsOf<OrderDelivery>(
            o->listDeliveriesForAnOrder(std::move(order), std::move(store), std::move(tenant)));
    };
    b.downloadOrderPdf = [o](QString order, QString store, QString tenant) {
        return o->downloadOrderPdf(std::move(order), std::move(store), std::move(tenant));
    };
    b.sendOrderReceipt = [o](QString email, QString order, OrderEmailTypeENUM type, QString store, QString tenant) {
        return o->sendOrderReceipt(std::move(email), std::move(order), type, std::move(store), std::move(tenant));
    };
    b.getCustomer = [c](QString customer, QString tenant) {
        return c->getCustomer(std::move(customer), std::move(tenant));
    };
    b.getCustomerLoyaltyPoints = [c](QString customer, QString tenant) {
        return c->getCustomerLoyaltyPoints(std::move(customer), std::move(tenant));
    };
    b.getCustomerContactOnCustomer = [cc](QString contact, QString customer, QString tenant) {
        return cc->getCustomerContactOnCustomer(std::move(contact), std::move(customer), std::move(tenant));
    };
    b.listDeliveryMethodsWithProvider = [d](QString tenant) {
        return saleItemsOf<DeliveryProviderWithMethod>(d->listDeliveryMethodsWithProvider(std::move(tenant)));
    };
    // The search object decides which stores are looked at; the tenant is the one uid passed
    // beside it.
    b.searchForReceiptsInAllStoresOnTenant = [r](ReceiptTenantSearchRequest search, QString tenant) {
        return saleItemsOf<ReceiptResponse>(
            r->searchForReceiptsInAllStoresOnTenant(std::move(search), std::move(tenant)));
    };
    b.deleteReceipt = [r](QString receipt, QString store, QString tenant) {
        return r->deleteReceipt(std::move(receipt), std::move(store), std::move(tenant));
    };
    b.getProductForStore = [p](QString product, QString store, QString tenant) {
        return p->getProductForStore(std::move(product), std::move(store), std::move(tenant));
    };
    b.listHandlings = [h](QString tenant) { return saleItemsOf<Handling>(h->listHandlings(std::move(tenant))); };
    // The created handling is dropped, so a caller that wants to show it reads the order again
    // afterwards.
    b.createOrderHandling = [oh](OrderHandlingCreate create, QString order, QString store, QString tenant) {
        return saleDropResult(
            oh->createOrderHandling(std::move(create), std::move(order), std::move(store), std::move(tenant)));
    };
    b.deleteOrderHandling = [oh](QString handling, QString order, QString store, QString tenant) {
        return oh->deleteOrderHandling(std::move(handling), std::move(order), std::move(store), std::move(tenant));
    };
    b.createOrderItem = [o](OrderItemCreate item, QString order, QString store, QString tenant) {
        return o->createOrderItem(std::move(item), std::move(order), std::move(store), std::move(tenant));
    };
    b.updateOrderItem = [o](OrderItemUpdate update, QString item, QString order, QString store, QString tenant) {
        return o->updateOrderItem(std::move(update), std::move(item), std::move(order), std::move(store),
                                  std::move(tenant));
    };
    b.deleteOrderItem = [o](QString item, QString order, QString store, QString tenant) {
        return o->deleteOrderItem(std::move(item), std::move(order), std::move(store), std::move(tenant));
    };
    // An absent link type is passed on as absent rather than replaced by a default, which keeps
    // the unfiltered list available.
    b.listOrderItemAddOns = [o](QString item, QString order, QString store, QString tenant,
                                std::optional<ProductLinkTypeENUM> linkType) {
        return o->listOrderItemAddOns(std::move(item), std::move(order), std::move(store), std::move(tenant), linkType);
    };
    // Unlike the line calls above, which hand back the whole order, the discount calls end without
    // one. Totals shown after a discount therefore need a fresh read of the order.
    b.addDiscountToOrder = [o](OrderDiscountCreate discount, QString order, QString store, QString tenant) {
        return saleDropResult(
            o->addDiscountToOrder(std::move(discount), std::move(order), std::move(store), std::move(tenant)));
    };
    b.updateOrderDiscount = [o](OrderDiscountUpdate update, QString discount, QString order, QString store,
                                QString tenant) {
        return saleDropResult(o->updateOrderDiscount(std::move(update), std::move(discount), std::move(order),
                                                     std::move(store), std::move(tenant)));
    };
    b.deleteOrderDiscount = [o](QString discount, QString order, QString store, QString tenant) {
        return o->deleteOrderDiscount(std::move(discount), std::move(order), std::move(store), std::move(tenant));
    };
    // The delivery answer is dropped in the same way, so deliveries have to be listed again to
    // show the change.
    b.updateOrderDelivery = [o](OrderDeliveryUpdate update, QString delivery, QString order, QString store,
                                QString tenant) {
        return saleDropResult(o->updateOrderDelivery(std::move(update), std::move(delivery), std::move(order),
                                                     std::move(store), std::move(tenant)));
    };
    b.deleteOrderDelivery = [o](QString delivery, QString order, QString store, QString tenant) {
        return o->deleteOrderDelivery(std::move(delivery), std::move(order), std::move(store), std::move(tenant));
    };
    // The repository takes the paging as an options object after the tenant, while the callable
    // takes two numbers before it. Both numbers are passed on unchanged, so the caller must count
    // pages the way the backend does.
    b.searchCustomers = [c](bool exactMatch, QString query, qint64 page, qint64 size, QString tenant) {
        CustomerSearchOptions options;
        options.pageNumber = page;
        options.pageSize = size;
        return saleItemsOf<Customer>(c->searchCustomers(exactMatch, std::move(query), std::move(tenant), options));
    };
    return b;
}

} // namespace tallyra
