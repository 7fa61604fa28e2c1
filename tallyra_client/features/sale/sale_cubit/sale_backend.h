/*
 * Describes the outside world of the sale as a set of replaceable functions, so that the engine
 * depends on signatures and not on repositories. A caller fills the struct through its factory or
 * sets the members by hand, then awaits the task that a member returns. An unset member throws
 * std::bad_function_call when it is called, so a hand-made backend needs at least the members its
 * scenario reaches. Failures of a request come out of the await.
 */
#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

namespace tallyra {

// Declarations are enough here because std::function can be declared with incomplete types in its
// signature. A file that assigns or calls one of the members must include the full definition of
// the types involved.
struct Base64EncodedFile;
struct Customer;
struct CustomerContact;
struct CustomerLoyaltyPoints;
struct DeliveryProviderWithMethod;
struct DeviceInfo;
struct Handling;
struct Order;
struct OrderAdditionalNote;
struct OrderCreate;
struct OrderDeliveryUpdate;
struct OrderDiscountCreate;
struct OrderDiscountUpdate;
struct OrderItemAddon;
struct OrderItemCreate;
struct OrderItemUpdate;
struct OrderDelivery;
struct OrderHandlingCreate;
struct OrderPaymentMethod;
struct ReceiptResponse;
struct ReceiptTenantSearchRequest;
struct StoreProduct;
class CustomerContactRepository;
class CustomerRepository;
class DeliveryRepository;
class HandlingRepository;
class OrderHandlingRepository;
class OrderRepository;
class ReceiptRepository;
class ProductRepository;
// A scoped enum declared without a type uses int, so these declarations are complete enough to
// pass by value. They must match the definitions; giving a definition another underlying type
// would break the build.
enum class OrderChangeStatusENUM;
enum class OrderEmailTypeENUM;
enum class ProductLinkTypeENUM;

// What the sale engine calls: the device context and the eight repositories by default, fakes
// in tests. Lists come as their items, in the order the backend sent them.
struct SaleBackend {
    // Read anew for each call; fails while the device context is not read.
    std::function<DeviceInfo()> deviceInfo;

    // The uids go from the inside out throughout this struct: the object itself, then its order,
    // then the store, then the tenant. They are all QString, so two swapped arguments still
    // compile and fail only at run time.
    std::function<QCoro::Task<Order>(OrderCreate create, QString storeUid, QString tenantUid)> createOrder;
    std::function<QCoro::Task<Order>(QString orderUid, QString storeUid, QString tenantUid)> getOrder;
    // Needs no store, which suits the restore at start: the till remembers just the uid of its
    // last order, and the store is read from the answer.
    std::function<QCoro::Task<Order>(QString orderUid, QString tenantUid)> getOrderByOrderUid;
    // Takes the same type as the creation, used as a partial update: the engine sets the fields it
    // wants changed and leaves the others unset. The answer is the whole order after the change.
    std::function<QCoro::Task<Order>(OrderCreate update, QString orderUid, QString storeUid, QString tenantUid)>
        updateOrder;
    std::function<QCoro::Task<void>(QString orderUid, QString storeUid, QString tenantUid)> deleteOrder;
    // Serves reopening, parking and confirming alike; the status says which. The answer is the
    // order in its new state.
    std::function<QCoro::Task<Order>(QString orderUid, OrderChangeStatusENUM status, QString storeUid,
                                     QString tenantUid)>
        changeOrderStatus;
    std::function<QCoro::Task<QList<OrderAdditionalNote>>(QString orderUid, QString storeUid, QString tenantUid)>
        listOrderAdditionalNotes;
    std::function<QCoro::Task<QList<OrderPaymentMethod>>(QString orderUid, QString storeUid, QString tenantUid)>
        listAvailablePaymentMethodsForOrder;
    std::function<QCoro::Task<QList<OrderDelivery>>(QString orderUid, QString storeUid, QString tenantUid)>
        listDeliveriesForAnOrder;
    std::function<QCoro::Task<Base64EncodedFile>(QString orderUid, QString storeUid, QString tenantUid)>
        downloadOrderPdf;
    // Begins with the address, before the order uid, unlike the calls that begin with the object
    // they change.
    std::function<QCoro::Task<void>(QString email, QString orderUid, OrderEmailTypeENUM type, QString storeUid,
                                    QString tenantUid)>
        sendOrderReceipt;

    std::function<QCoro::Task<Customer>(QString customerUid, QString tenantUid)> getCustomer;
    std::function<QCoro::Task<CustomerLoyaltyPoints>(QString customerUid, QString tenantUid)> getCustomerLoyaltyPoints;
    std::function<QCoro::Task<CustomerContact>(QString customerContactUid, QString customerUid, QString tenantUid)>
        getCustomerContactOnCustomer;
    std::function<QCoro::Task<QList<DeliveryProviderWithMethod>>(QString tenantUid)> listDeliveryMethodsWithProvider;
    std::function<QCoro::Task<QList<ReceiptResponse>>(ReceiptTenantSearchRequest search, QString tenantUid)>
        searchForReceiptsInAllStoresOnTenant;
    // Ends without an order, so the engine reads the order again after it has deleted a receipt.
    std::function<QCoro::Task<void>(QString orderReceiptUid, QString storeUid, QString tenantUid)> deleteReceipt;
    std::function<QCoro::Task<StoreProduct>(QString productUid, QString storeUid, QString tenantUid)>
        getProductForStore;
    std::function<QCoro::Task<QList<Handling>>(QString tenantUid)> listHandlings;
    // Neither handling call returns the order. The engine makes the deletions and the creation
    // first and then reads the order once.
    std::function<QCoro::Task<void>(OrderHandlingCreate create, QString orderUid, QString storeUid, QString tenantUid)>
        createOrderHandling;
    std::function<QCoro::Task<void>(QString orderHandlingUid, QString orderUid, QString storeUid, QString tenantUid)>
        deleteOrderHandling;

    // ---- Lines, discounts and deliveries of the open order
    std::function<QCoro::Task<Order>(OrderItemCreate item, QString orderUid, QString storeUid, QString tenantUid)>
        createOrderItem;
    // The answer is the order and not just the line, since changing one line also changes the
    // order around it.
    std::function<QCoro::Task<Order>(OrderItemUpdate update, QString orderItemUid, QString orderUid, QString storeUid,
                                     QString tenantUid)>
        updateOrderItem;
    std::function<QCoro::Task<Order>(QString orderItemUid, QString orderUid, QString storeUid, QString tenantUid)>
        deleteOrderItem;
    // Without a link type, every add-on of the line.
    std::function<QCoro::Task<QList<OrderItemAddon>>(QString orderItemUid, QString orderUid, QString storeUid,
                                                     QString tenantUid, std::optional<ProductLinkTypeENUM> linkType)>
        listOrderItemAddOns;
    // The three discount calls give back no order; a caller that changes a discount and a line
    // together gets the order from the line call or from a read of its own.
    std::function<QCoro::Task<void>(OrderDiscountCreate discount, QString orderUid, QString storeUid,
                                    QString tenantUid)>
        addDiscountToOrder;
    std::function<QCoro::Task<void>(OrderDiscountUpdate update, QString orderDiscountUid, QString orderUid,
                                    QString storeUid, QString tenantUid)>
        updateOrderDiscount;
    std::function<QCoro::Task<void>(QString orderDiscountUid, QString orderUid, QString storeUid, QString tenantUid)>
        deleteOrderDiscount;
    // The delivery calls end without a value too, so the list of deliveries shown has to be
    // fetched anew after them.
    std::function<QCoro::Task<void>(OrderDeliveryUpdate update, QString deliveryUid, QString orderUid, QString storeUid,
                                    QString tenantUid)>
        updateOrderDelivery;
    std::function<QCoro::Task<void>(QString deliveryUid, QString orderUid, QString storeUid, QString tenantUid)>
        deleteOrderDelivery;
    // One page of customers.
    std::function<QCoro::Task<QList<Customer>>(bool exactMatch, QString query, qint64 pageNumber, qint64 pageSize,
                                               QString tenantUid)>
        searchCustomers;

    // The repositories outlive the backend (the root context holds them all).
    static SaleBackend of(const OrderRepository& orders, const CustomerRepository& customers,
                          const CustomerContactRepository& contacts, const DeliveryRepository& deliveries,
                          const ReceiptRepository& receipts, const ProductRepository& products,
                          const HandlingRepository& handlings, const OrderHandlingRepository& orderHandlings);
};

} // namespace tallyra
