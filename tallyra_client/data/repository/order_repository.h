#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/enums/order_enums.h"
#include "core/enums/product_enums.h"
#include "core/lists/sort_direction.h"
#include "data/repository/core_api_repository.h"
#include "http/http_request_abort_context.h"

namespace tallyra {

struct Base64EncodedFile;
struct InterStoreReservationCreate;
struct ExternalOrderListResponse;
struct ExternalOrderSearch;
struct Order;
struct OrderAdditionalNotesListResponse;
struct OrderConsentListResponse;
struct OrderCounts;
struct OrderCountsRequest;
struct OrderCreate;
struct OrderDelivery;
struct OrderDeliveryCreate;
struct OrderDeliveryListResponse;
struct OrderDeliveryOptions;
struct OrderDeliveryOptionsRequest;
struct OrderDeliveryServiceListResponse;
struct OrderDeliveryServiceRequest;
struct OrderDeliveryUpdate;
struct OrderDiscount;
struct OrderDiscountCreate;
struct OrderDiscountUpdate;
struct OrderHistoryListResponse;
struct OrderItemAddon;
struct OrderItemCreate;
struct OrderItemDeliverRequest;
struct OrderItemsReservationUpdate;
struct OrderItemUpdate;
struct OrderListResponse;
struct OrderPaymentMethodListResponse;
struct OrderPrintRequest;
struct OrderSettlementCreate;
struct OrderStatus;
struct OrderTenantSearch;
struct PurchaseOrder;
struct PurchaseRequestProduct;
struct Settlement;
struct SettlementCreate;
struct SettlementPayment;
struct SettlementPaymentCreate;
struct SettlementRefundCreate;
struct SettlementUpdate;

struct OrderSearchOptions {
    qint64 pageSize = 30;
    QString sortBy = QStringLiteral("lastModifiedAt");
    SortDirectionENUM sortDirection = SortDirectionENUM::desc;
    // Fired by a newer search of the same list.
    HttpRequestAbortContext abort;
};

// Which dates an order delivery change clears.
struct OrderDeliveryDatesCleared {
    bool agreedDeliveryDate = false;
    bool agreedPickupDate = false;
    bool expectedDeliveryDate = false;
};

// Sales orders, offers and payment orders: the orders, their lines, discounts, settlements,
// payments, deliveries, consents and reservations. Most writes of an order or a line answer with
// the whole order.
class OrderRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    // ---- Orders
    QCoro::Task<Order> createOrder(OrderCreate create, QString storeUid, QString tenantUid) const;
    QCoro::Task<Order> getOrder(QString orderUid, QString storeUid, QString tenantUid) const;
    // The tenant-level read, in whatever store the order is.
    QCoro::Task<Order> getOrderByOrderUid(QString orderUid, QString tenantUid) const;
    QCoro::Task<Order> updateOrder(OrderCreate update, QString orderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<void> deleteOrder(QString orderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<Order> changeOrderStatus(QString orderUid, OrderChangeStatusENUM status, QString storeUid,
                                         QString tenantUid) const;
    QCoro::Task<OrderStatus> getOrderStatus(QString orderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<OrderHistoryListResponse> getOrderHistory(QString orderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<OrderAdditionalNotesListResponse> listOrderAdditionalNotes(QString orderUid, QString storeUid,
                                                                           QString tenantUid) const;
    // The order as a receipt PDF.
    QCoro::Task<Base64EncodedFile> downloadOrderPdf(QString orderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<void> printOrder(OrderPrintRequest print, QString orderUid, QString storeUid, QString tenantUid) const;
    QCoro::Task<void> sendOrderReceipt(QString email, QString orderUid, OrderEmailTypeENUM type, QString storeUid,
                                       QString tenantUid) const;

    // ---- Searches and counts
    QCoro::Task<OrderCounts> getCountsOfOrders(OrderCountsRequest request, QString tenantUid) const;
    QCoro::Task<OrderListResponse> orderSearchInAllStores(OrderTenantSearch search, qint64 pageNumber,
                                                          QString tenantUid, OrderSearchOptions options = {}) const;
    // The first 30 orders of the service number, newest change first; the tenant of the device.
    QCoro::Task<QList<Order>> getOrdersByServiceNumber(QString serviceNumber) const;
    // The order of the number, none when there is none; the tenant of the device.
    QCoro::Task<std::optional<Order>> getOrderByOrderNumber(QString orderNumber) const;
    // Page 1 with 25 orders.
    QCoro::Task<ExternalOrderListResponse> searchOrdersExternal(ExternalOrderSearch search, QString tenantUid) const;

    // ---- Lines and discounts
    QCoro::Task<Order> createOrderItem(OrderItemCreate item, QString orderUid, QString storeUid,
                                       QString tenantUid) const;
    QCoro::Task<Order> updateOrderItem(OrderItemUpdate update, QString orderItemUid, QString orderUid, QString storeUid,
                                       QString tenantUid) const;
    QCoro::Task<Order> deleteOrderItem(QString orderItemUid, QString orderUid, QString storeUid,
                                       QString tenantUid) const;
    QCoro::Task<Order> deliverOrderItem(OrderItemDeliverRequest deliver, QString orderItemUid, QString orderUid,
                                        QString storeUid, QString tenantUid) const;
    // Without a link type (or one the backend does not know), every add-on.
    QCoro::Task<QList<OrderItemAddon>>
    listOrderItemAddOns(QString orderItemUid, QString orderUid, QString storeUid, QString tenantUid,
                        std::optional<ProductLinkTypeENUM> productLinkType = {}) const;
    QCoro::Task<OrderDiscount> addDiscountToOrder(OrderDiscountCreate discount, QString orderUid, QString storeUid,
                                                  QString tenantUid) const;
    QCoro::Task<OrderDiscount> updateOrderDiscount(OrderDiscountUpdate update, QString discountUid, QString orderUid,
                                                   QString storeUid, QString tenantUid) const;
    QCoro::Task<void> deleteOrderDiscount(QString discountUid, QString orderUid, QString storeUid,
                                          QString tenantUid) const;

    // ---- Payments and settlements
    // Without line uids the body has no list; an empty list goes as one.
    QCoro::Task<OrderPaymentMethodListResponse>
    listAvailablePaymentMethodsForOrder(QString orderUid, QString storeUid, QString tenantUid,
                                        std::optional<QList<QString>> orderItemUids = std::nullopt) const;
    QCoro::Task<qint64> getLoyaltyProgramMemberBalanceForCustomerForOrder(QString orderUid, QString tenantUid) const;
    QCoro::Task<Settlement> createOrderSettlement(OrderSettlementCreate create, QString orderUid, QString storeUid,
                                                  QString tenantUid) const;
    // Asks for the display messages; the status check only when given.
    QCoro::Task<Settlement> getOrderSettlement(std::optional<bool> checkStatus, QString orderUid, QString settlementUid,
                                               QString storeUid, QString tenantUid) const;
    QCoro::Task<Settlement> updateOrderSettlement(SettlementUpdate update, QString orderUid, QString settlementUid,
                                                  QString storeUid, QString tenantUid) const;
    QCoro::Task<void> deleteOrderSettlement(QString orderUid, QString settlementUid, QString storeUid,
                                            QString tenantUid, std::optional<bool> forceDelete = std::nullopt) const;
    // Pays the settlement of the order; answers with the order.
    QCoro::Task<Order> createPaymentForSettlement(OrderSettlementCreate create, QString orderUid, QString settlementUid,
                                                  QString storeUid, QString tenantUid) const;
    // A manual payment on an invoice settlement.
    QCoro::Task<SettlementPayment> addPaymentForSettlement(SettlementPaymentCreate payment, QString orderUid,
                                                           QString settlementUid, QString storeUid,
                                                           QString tenantUid) const;
    QCoro::Task<QList<SettlementPayment>> listPaymentsForSettlement(QString orderUid, QString settlementUid,
                                                                    QString storeUid, QString tenantUid) const;
    QCoro::Task<Settlement> createOrderPrePaymentSettlement(SettlementCreate create, QString orderUid, QString storeUid,
                                                            QString tenantUid) const;
    QCoro::Task<Settlement> createOrderPrePaymentRefundSettlement(SettlementRefundCreate refund, QString orderUid,
                                                                  QString storeUid, QString tenantUid) const;

    // ---- Deliveries
    QCoro::Task<OrderDeliveryListResponse> listDeliveriesForAnOrder(QString orderUid, QString storeUid,
                                                                    QString tenantUid) const;
    QCoro::Task<OrderDelivery> createOrderDelivery(OrderDeliveryCreate create, QString orderUid, QString storeUid,
                                                   QString tenantUid) const;
    // A cleared date goes as null, which clears it on the backend.
    QCoro::Task<OrderDelivery> updateOrderDelivery(OrderDeliveryUpdate update, QString deliveryUid, QString orderUid,
                                                   QString storeUid, QString tenantUid,
                                                   OrderDeliveryDatesCleared cleared = {}) const;
    QCoro::Task<void> deleteOrderDelivery(QString deliveryUid, QString orderUid, QString storeUid,
                                          QString tenantUid) const;
    QCoro::Task<OrderDeliveryOptions> fetchDeliveryOptions(OrderDeliveryOptionsRequest request, QString orderUid,
                                                           QString storeUid, QString tenantUid) const;
    QCoro::Task<OrderDeliveryServiceListResponse> fetchDeliveryServices(OrderDeliveryServiceRequest request,
                                                                        QString orderUid, QString storeUid,
                                                                        QString tenantUid) const;
    // Books the shipment and prints its label.
    QCoro::Task<OrderDelivery> createProfraktDeliveryForOrder(QString deliveryUid, QString orderUid, QString storeUid,
                                                              QString tenantUid) const;
    QCoro::Task<void> printProfraktLabelForOrder(QString deliveryUid, QString orderUid, QString storeUid,
                                                 QString tenantUid) const;

    // ---- Consents and reservations
    QCoro::Task<OrderConsentListResponse> getOrderConsentForOrder(QString orderUid, QString storeUid,
                                                                  QString tenantUid) const;
    QCoro::Task<void> askForSubscriptionCustomerConsentOnOrder(QString orderUid, QString storeUid,
                                                               QString tenantUid) const;
    // Reserves the line on a purchase order line of another store.
    QCoro::Task<Order> reserveOrderItemFromAnotherStoresPurchaseOrder(InterStoreReservationCreate create,
                                                                      QString orderItemUid, QString orderUid,
                                                                      QString storeUid, QString tenantUid) const;
    QCoro::Task<void> updateSalesOrderReservations(OrderItemsReservationUpdate update, QString tenantUid) const;
    // Reserves the sales order lines behind the requested products on the purchase order lines made
    // for them: one update per matching purchase order line, in line order, each awaited before the
    // next. The first failure ends it; the updates sent before it stay.
    QCoro::Task<void> updateReservationsToPurchaseOrder(PurchaseOrder purchaseOrder,
                                                        QList<PurchaseRequestProduct> products,
                                                        QString tenantUid) const;
};

} // namespace tallyra
