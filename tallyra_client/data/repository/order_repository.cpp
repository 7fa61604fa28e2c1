/*
 * Turns calls about sales orders and their lines, discounts, settlements and deliveries into core
 * API requests, and the wire answers back into models. Reads go through `callApi`, `sendApi` when
 * they need a body, or `guarded` when the call is written out; writes go through `writeApi`,
 * `sendWrite` or `guardedWrite`, which also take a name for the write. Creating an order, line,
 * discount or delivery can go through `createUnderKeptUid`, which gets one closure to send under a
 * uid and one to find the result by it. The API takes the tenant first, so arguments are reordered
 * on the way.
 */
#include "data/repository/order_repository.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/files/base64_encoded_file.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/list_from_tallyra_core.h"
#include "data/models/order/external_order.h"
#include "data/models/order/order.h"
#include "data/models/order/order_additional_note.h"
#include "data/models/order/order_consent.h"
#include "data/models/order/order_discount.h"
#include "data/models/order/order_history.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/order/order_requests.h"
#include "data/models/order/order_search.h"
#include "data/models/order/order_status.h"
#include "data/models/order_delivery/delivery_option.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/payment/order_payment_method_list_response.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_payment.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_request.h"
#include "data/repository/repository_frame.h"
#include "data/repository/write_ways.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AvailableOrderPaymentMethodListResponse.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/DeliveryOptionRequestSchema.h"
#include "tallyra_api/gen/DeliveryOptionResponseSchema.h"
#include "tallyra_api/gen/DeliveryServiceListResponse.h"
#include "tallyra_api/gen/DeliveryServiceRequestSchema.h"
#include "tallyra_api/gen/ExternalOrderListResponse.h"
#include "tallyra_api/gen/ExternalOrderSearchSchema.h"
#include "tallyra_api/gen/InterStoreReservationCreateSchema.h"
#include "tallyra_api/gen/OrderAdditionalNoteListResponse.h"
#include "tallyra_api/gen/OrderConsentListResponse.h"
#include "tallyra_api/gen/OrderConsentRequestSchema.h"
#include "tallyra_api/gen/OrderCountRequestListSchema.h"
#include "tallyra_api/gen/OrderCountResponseListSchema.h"
#include "tallyra_api/gen/OrderCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryListResponse.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderDiscountCreateRequest.h"
#include "tallyra_api/gen/OrderDiscountResponseSchema.h"
#include "tallyra_api/gen/OrderDiscountUpdateRequest.h"
#include "tallyra_api/gen/OrderEmailSchema.h"
#include "tallyra_api/gen/OrderHistoryListResponse.h"
#include "tallyra_api/gen/OrderItemAddonListResponse.h"
#include "tallyra_api/gen/OrderItemCreateSchema.h"
#include "tallyra_api/gen/OrderItemDeliverRequestSchema.h"
#include "tallyra_api/gen/OrderItemUpdateSchema.h"
#include "tallyra_api/gen/OrderItemsReservationUpdateSchema.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/OrderPDFSchema.h"
#include "tallyra_api/gen/OrderPrintSchema.h"
#include "tallyra_api/gen/OrderProfraktDeliveryRequestSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/OrderSettlementCreateSchema.h"
#include "tallyra_api/gen/OrderSettlementUpdateSchema.h"
#include "tallyra_api/gen/OrderStatusChangeSchema.h"
#include "tallyra_api/gen/OrderStatusResponseSchema.h"
#include "tallyra_api/gen/PaymentCreateRequest.h"
#include "tallyra_api/gen/PaymentListResponse.h"
#include "tallyra_api/gen/PaymentResponseSchema.h"
#include "tallyra_api/gen/ProductLinkTypeENUM.h"
#include "tallyra_api/gen/SettlementCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementRefundCreateRequestSchema.h"
#include "tallyra_api/gen/SettlementResponseSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/TenantOrderSearchSchema.h"

namespace tallyra {

namespace {

// The tenant of the device context; fails when the context has not been read.
QString deviceTenantUidForOrders() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

} // namespace

// The order is sent under the uid that `createUnderKeptUid` hands to the closure, which replaces
// one the caller may have put into `create`.
QCoro::Task<Order> OrderRepository::createOrder(OrderCreate create, QString storeUid, QString tenantUid) const
{
    // The store is not part of the body, so it is joined in front: store `s1` and body text `b`
    // give `s1|b`. Without it, equal orders for two stores would give the same input.
    const QString input = storeUid + u'|' + inputOf(create);
    // Both closures hold a copy of the repository and of the arguments, so they can run after this
    // method has returned and do not depend on this object staying alive.
    return createUnderKeptUid<Order>(
        "createOrder", input,
        [self = *this, create, storeUid, tenantUid](QString uid) {
            // The captured order is const inside the closure. Setting the uid on a copy also
            // leaves the original unchanged should the closure be run again.
            OrderCreate sent = create;
            sent.orderUid = std::move(uid);
            return self.sendWrite<Order>("createOrder", &api::CoreApi::createOrder, sent, tenantUid, storeUid);
        },
        [self = *this, storeUid, tenantUid](QString uid) {
            // The kept uid is the order's own, so the order can be read directly by it. Lines,
            // discounts and deliveries have to be looked for in a larger answer instead.
            return heldOrNone<Order>(
                [self, uid, storeUid, tenantUid] { return self.getOrder(uid, storeUid, tenantUid); });
        });
}

// Needs the store as well as the order; `getOrderByOrderUid` is the way in when the store is not
// known.
QCoro::Task<Order> OrderRepository::getOrder(QString orderUid, QString storeUid, QString tenantUid) const
{
    // The API arguments run from the widest scope to the narrowest: tenant, store, order. All
    // three are strings, so a wrong order compiles.
    return callApi<Order>(&api::CoreApi::getOrder, tenantUid, storeUid, orderUid);
}

// Reads an order by tenant and uid alone, for callers that do not know which store it belongs to.
QCoro::Task<Order> OrderRepository::getOrderByOrderUid(QString orderUid, QString tenantUid) const
{
    return callApi<Order>(&api::CoreApi::getOrderByOrderUid, tenantUid, orderUid);
}

// Takes the same body type as the create, but the order to change is named by `orderUid`. No uid
// is kept, as the order already has one, and the body's own uid is passed on as it came.
QCoro::Task<Order> OrderRepository::updateOrder(OrderCreate update, QString orderUid, QString storeUid,
                                                QString tenantUid) const
{
    return sendWrite<Order>("updateOrder", &api::CoreApi::updateOrder, update, tenantUid, storeUid, orderUid);
}

// Returns nothing, unlike `deleteOrderItem`, which answers with the order.
QCoro::Task<void> OrderRepository::deleteOrder(QString orderUid, QString storeUid, QString tenantUid) const
{
    return writeApi<void>("deleteOrder", &api::CoreApi::deleteOrder, tenantUid, storeUid, orderUid);
}

// Written out with `guardedWrite` because the caller passes a bare status, which must first be
// wrapped in a body.
QCoro::Task<Order> OrderRepository::changeOrderStatus(QString orderUid, OrderChangeStatusENUM status, QString storeUid,
                                                      QString tenantUid) const
{
    return guardedWrite<Order>("changeOrderStatus",
                               [coreApi = m_api, orderUid, status, storeUid, tenantUid]() -> QCoro::Task<Order> {
                                   // The body is a local of the coroutine, so it stays alive
                                   // across the await below even if the call keeps a reference to
                                   // it.
                                   const auto body = OrderStatusChange{status}.toTallyraCore();
                                   auto call = coreApi->changeOrderStatus(tenantUid, storeUid, orderUid, body);
                                   const auto wire = co_await std::move(call);
                                   co_return Order::fromTallyraCore(wire);
                               });
}

// Fetches the status without the rest of the order.
QCoro::Task<OrderStatus> OrderRepository::getOrderStatus(QString orderUid, QString storeUid, QString tenantUid) const
{
    return callApi<OrderStatus>(&api::CoreApi::getOrderStatus, tenantUid, storeUid, orderUid);
}

// The list model comes back whole, so a caller reads the entries from it and not from a bare list.
QCoro::Task<OrderHistoryListResponse> OrderRepository::getOrderHistory(QString orderUid, QString storeUid,
                                                                       QString tenantUid) const
{
    return callApi<OrderHistoryListResponse>(&api::CoreApi::getOrderHistory, tenantUid, storeUid, orderUid);
}

QCoro::Task<OrderAdditionalNotesListResponse>
OrderRepository::listOrderAdditionalNotes(QString orderUid, QString storeUid, QString tenantUid) const
{
    return callApi<OrderAdditionalNotesListResponse>(&api::CoreApi::listOrderAdditionalNotes, tenantUid, storeUid,
                                                     orderUid);
}

// Uses `guarded` and not `guardedWrite`: although the API call is named as a create, it is treated
// as a read here and carries no write name.
QCoro::Task<Base64EncodedFile> OrderRepository::downloadOrderPdf(QString orderUid, QString storeUid,
                                                                 QString tenantUid) const
{
    return guarded<Base64EncodedFile>(
        [coreApi = m_api, orderUid, storeUid, tenantUid]() -> QCoro::Task<Base64EncodedFile> {
            // The body keeps its default values, so a caller has no say in how the PDF is made.
            const auto body = OrderPdfCreate{}.toTallyraCore();
            auto call = coreApi->createOrderPdf(tenantUid, storeUid, orderUid, body);
            const auto wire = co_await std::move(call);
            co_return Base64EncodedFile::fromTallyraCore(wire);
        });
}

// Asks the backend to print; nothing is handed back for this client to print itself.
QCoro::Task<void> OrderRepository::printOrder(OrderPrintRequest print, QString orderUid, QString storeUid,
                                              QString tenantUid) const
{
    return sendWrite<void>("printOrder", &api::CoreApi::printOrder, print, tenantUid, storeUid, orderUid);
}

// The write is named after the API call, `sendOrderByEmail`, and not after this method, which
// matters when looking for it by name.
QCoro::Task<void> OrderRepository::sendOrderReceipt(QString email, QString orderUid, OrderEmailTypeENUM type,
                                                    QString storeUid, QString tenantUid) const
{
    return guardedWrite<void>("sendOrderByEmail",
                              [coreApi = m_api, email, orderUid, type, storeUid, tenantUid]() -> QCoro::Task<void> {
                                  // The fields are filled by position, type before address, which
                                  // is the reverse of the order of this method's parameters.
                                  const auto body = OrderEmail{type, email}.toTallyraCore();
                                  auto call = coreApi->sendOrderByEmail(tenantUid, storeUid, orderUid, body);
                                  co_await std::move(call);
                              });
}

// Sends a body yet changes nothing, so it goes through `sendApi`, which takes no write name. The
// tenant is the one uid passed; anything narrower has to be in the request.
QCoro::Task<OrderCounts> OrderRepository::getCountsOfOrders(OrderCountsRequest request, QString tenantUid) const
{
    return sendApi<OrderCounts>(&api::CoreApi::getCountOfOrders, request, tenantUid);
}

// Searches the whole tenant, with no store in the call. `getOrdersByServiceNumber` and
// `getOrderByOrderNumber` are both built on it, so a change in its paging or defaults reaches them
// too.
QCoro::Task<OrderListResponse> OrderRepository::orderSearchInAllStores(OrderTenantSearch search, qint64 pageNumber,
                                                                       QString tenantUid,
                                                                       OrderSearchOptions options) const
{
    return guarded<OrderListResponse>(
        [coreApi = m_api, search, pageNumber, tenantUid, options]() -> QCoro::Task<OrderListResponse> {
            const auto body = search.toTallyraCore();
            // The options go by position after the page number: size, sort field, direction,
            // abort. The direction is converted because the model and the wire have separate
            // enums.
            auto call = coreApi->searchOrdersInAllStores(tenantUid, body, pageNumber, options.pageSize, options.sortBy,
                                                         toTallyraCoreEnum(options.sortDirection), options.abort);
            const auto wire = co_await std::move(call);
            co_return OrderListResponse::fromTallyraCore(wire);
        });
}

// Returns what the first page holds under the default options; matches on later pages are not
// fetched.
QCoro::Task<QList<Order>> OrderRepository::getOrdersByServiceNumber(QString serviceNumber) const
{
    // The closure gets a pointer here, not a copy of the repository, so the repository has to stay
    // alive until the task has ended.
    const OrderRepository* self = this;
    return guarded<QList<Order>>([self, serviceNumber]() -> QCoro::Task<QList<Order>> {
        // Read inside the closure, so that an unread device context fails under `guarded`, in the
        // same way as a failed request would.
        const QString tenantUid = deviceTenantUidForOrders();
        OrderTenantSearch search;
        search.serviceNumber = serviceNumber;
        auto call = self->orderSearchInAllStores(search, 1, tenantUid);
        const OrderListResponse page = co_await std::move(call);
        co_return page.items;
    });
}

// Looks an order up by its number in all stores of the device's tenant. No match is an ordinary
// outcome and gives an empty optional, whereas a failed search is still a failure and must not be
// taken for "no such order".
QCoro::Task<std::optional<Order>> OrderRepository::getOrderByOrderNumber(QString orderNumber) const
{
    // As above, the repository is held by pointer and has to outlive the task.
    const OrderRepository* self = this;
    return guarded<std::optional<Order>>([self, orderNumber]() -> QCoro::Task<std::optional<Order>> {
        const QString tenantUid = deviceTenantUidForOrders();
        OrderTenantSearch search;
        search.orderNumber = orderNumber;
        OrderSearchOptions one;
        // One result is enough, because just the first is returned. Should several orders match,
        // the search's default sorting decides which one that is.
        one.pageSize = 1;
        auto call = self->orderSearchInAllStores(search, 1, tenantUid, one);
        // The page is a local in the coroutine, and the order is copied out of it, so the result
        // does not refer to the page.
        const OrderListResponse page = co_await std::move(call);
        if (page.items.isEmpty())
            co_return std::nullopt;
        // Reached with at least one item, as required by `first()`, which must not be called on an
        // empty list.
        co_return page.items.first();
    });
}

// Orders from outside have a search body and a list type of their own, so their results cannot be
// mixed up with those of `orderSearchInAllStores`.
QCoro::Task<ExternalOrderListResponse> OrderRepository::searchOrdersExternal(ExternalOrderSearch search,
                                                                             QString tenantUid) const
{
    return sendApi<ExternalOrderListResponse>(&api::CoreApi::searchOrdersExternal, search, tenantUid);
}

// Adds a line in one of two ways, depending on whether the caller has already chosen its uid.
// Either way the answer is the whole order, not the new line.
QCoro::Task<Order> OrderRepository::createOrderItem(OrderItemCreate item, QString orderUid, QString storeUid,
                                                    QString tenantUid) const
{
    // A caller that made the line's uid reads the order back itself (the sale re-reads it after a
    // failed write); else the uid kept for the add is sent, and the order holding its line read back.
    if (item.orderItemUid)
        return sendWrite<Order>("createOrderItem", &api::CoreApi::createOrderItem, item, tenantUid, storeUid, orderUid);
    // The order is joined to the line's text, so adding the same product to orders `o1` and `o2`
    // gives two different inputs.
    const QString input = orderUid + u'|' + inputOf(item);
    // Reached when the item has no uid. The sending closure fills one in, and the reading closure
    // looks for that same uid in the order.
    return createUnderKeptUid<Order>(
        "createOrderItem", input,
        [self = *this, item, tenantUid, storeUid, orderUid](QString uid) {
            // Copied because the captured item is const; the captured one stays without a uid.
            OrderItemCreate sent = item;
            sent.orderItemUid = std::move(uid);
            return self.sendWrite<Order>("createOrderItem", &api::CoreApi::createOrderItem, sent, tenantUid, storeUid,
                                         orderUid);
        },
        [self = *this, tenantUid, storeUid, orderUid](QString uid) {
            // The order is the create's answer once it holds the line.
            return pickFromRead<Order>(
                self.getOrder(orderUid, storeUid, tenantUid), [uid](const Order& order) -> std::optional<Order> {
                    // The order exists whether or not the line was written, so reading it
                    // successfully proves nothing by itself. The line's uid decides: an order with
                    // lines `a` and `b` is no answer for uid `c`, and gives an empty optional.
                    if (std::ranges::any_of(order.items, [&](const OrderItem& l) { return l.orderItemUid == uid; }))
                        return order;
                    return std::nullopt;
                });
        });
}

// Answers with the whole order, so a caller can replace its copy and does not have to patch the
// line and the totals by hand.
QCoro::Task<Order> OrderRepository::updateOrderItem(OrderItemUpdate update, QString orderItemUid, QString orderUid,
                                                    QString storeUid, QString tenantUid) const
{
    return sendWrite<Order>("updateOrderItem", &api::CoreApi::updateOrderItem, update, tenantUid, storeUid, orderUid,
                            orderItemUid);
}

// Takes the line's uid first, while the API wants it last. The answer is the order after the
// deletion.
QCoro::Task<Order> OrderRepository::deleteOrderItem(QString orderItemUid, QString orderUid, QString storeUid,
                                                    QString tenantUid) const
{
    return writeApi<Order>("deleteOrderItem", &api::CoreApi::deleteOrderItem, tenantUid, storeUid, orderUid,
                           orderItemUid);
}

// Delivering is a call of its own with its own body, separate from `updateOrderItem`, and also
// answers with the order.
QCoro::Task<Order> OrderRepository::deliverOrderItem(OrderItemDeliverRequest deliver, QString orderItemUid,
                                                     QString orderUid, QString storeUid, QString tenantUid) const
{
    return sendWrite<Order>("deliverOrderItem", &api::CoreApi::deliverOrderItem, deliver, tenantUid, storeUid, orderUid,
                            orderItemUid);
}

// Lists what can be added to one line, narrowed to a kind of product link if one is given.
QCoro::Task<QList<OrderItemAddon>>
OrderRepository::listOrderItemAddOns(QString orderItemUid, QString orderUid, QString storeUid, QString tenantUid,
                                     std::optional<ProductLinkTypeENUM> productLinkType) const
{
    return guarded<QList<OrderItemAddon>>([coreApi = m_api, orderItemUid, orderUid, storeUid, tenantUid,
                                           productLinkType]() -> QCoro::Task<QList<OrderItemAddon>> {
        // Starts empty and is filled just when the caller gave a type. The conversion needs a
        // value, and an absent filter has to reach the API as absent.
        std::optional<api::ProductLinkTypeENUM> linkType;
        if (productLinkType)
            linkType = toTallyraCoreEnum(*productLinkType);
        auto call = coreApi->listOrderItemAddOns(tenantUid, storeUid, orderUid, orderItemUid, linkType);
        const auto wire = co_await std::move(call);
        // Unpacks the list, so the caller gets the models alone; whatever else the wire answer
        // carries is dropped.
        co_return listFromTallyraCore<OrderItemAddon>(wire.items);
    });
}

// Answers with the discount and not the order, so a caller that shows totals has to read the order
// again.
QCoro::Task<OrderDiscount> OrderRepository::addDiscountToOrder(OrderDiscountCreate discount, QString orderUid,
                                                               QString storeUid, QString tenantUid) const
{
    // The order's uid is part of the input, as the same discount may be given on several orders.
    const QString input = orderUid + u'|' + inputOf(discount);
    return createUnderKeptUid<OrderDiscount>(
        "addDiscountToOrder", input,
        [self = *this, discount, orderUid, storeUid, tenantUid](QString uid) {
            // The uid is set on a copy, since the captured discount is const in the closure.
            OrderDiscountCreate sent = discount;
            sent.orderDiscountUid = std::move(uid);
            return self.sendWrite<OrderDiscount>("addDiscountToOrder", &api::CoreApi::addDiscountToOrder, sent,
                                                 tenantUid, storeUid, orderUid);
        },
        [self = *this, orderUid, storeUid, tenantUid](QString uid) {
            // The discount is looked up in the order that holds it: the order is read and its
            // discounts are searched for the kept uid.
            return pickFromRead<OrderDiscount>(self.getOrder(orderUid, storeUid, tenantUid), [uid](const Order& order) {
                return elementOfUid(order.discounts, uid, [](const OrderDiscount& d) { return d.orderDiscountUid; });
            });
        });
}

// The discount to change is named by `discountUid`. As with the create, the order itself is not
// returned.
QCoro::Task<OrderDiscount> OrderRepository::updateOrderDiscount(OrderDiscountUpdate update, QString discountUid,
                                                                QString orderUid, QString storeUid,
                                                                QString tenantUid) const
{
    return sendWrite<OrderDiscount>("updateOrderDiscount", &api::CoreApi::updateOrderDiscount, update, tenantUid,
                                    storeUid, orderUid, discountUid);
}

// Here, too, nothing comes back, so the caller has to refresh the order to see the effect.
QCoro::Task<void> OrderRepository::deleteOrderDiscount(QString discountUid, QString orderUid, QString storeUid,
                                                       QString tenantUid) const
{
    return writeApi<void>("deleteOrderDiscount", &api::CoreApi::deleteOrderDiscount, tenantUid, storeUid, orderUid,
                          discountUid);
}

// The optional list is passed on unchanged: an absent list stays absent and an empty one stays
// empty, so the two should not be swapped for one another.
QCoro::Task<OrderPaymentMethodListResponse>
OrderRepository::listAvailablePaymentMethodsForOrder(QString orderUid, QString storeUid, QString tenantUid,
                                                     std::optional<QList<QString>> orderItemUids) const
{
    return callApi<OrderPaymentMethodListResponse>(&api::CoreApi::listAvailablePaymentMethodsForOrder, tenantUid,
                                                   storeUid, orderUid, orderItemUids);
}

// Takes no store; the order's uid and the tenant are enough for the call.
QCoro::Task<qint64> OrderRepository::getLoyaltyProgramMemberBalanceForCustomerForOrder(QString orderUid,
                                                                                       QString tenantUid) const
{
    return guarded<qint64>([coreApi = m_api, orderUid, tenantUid]() -> QCoro::Task<qint64> {
        auto call = coreApi->getLoyaltyProgramMemberBalanceForCustomerForOrder(tenantUid, orderUid);
        // The answer is a bare number, so there is no model to convert it to and it is returned as
        // it came.
        const auto wire = co_await std::move(call);
        co_return wire;
    });
}

// Goes out as a plain write without a kept uid, unlike `createOrder`. After a failure there is no
// lookup here to tell whether the settlement was made.
QCoro::Task<Settlement> OrderRepository::createOrderSettlement(OrderSettlementCreate create, QString orderUid,
                                                               QString storeUid, QString tenantUid) const
{
    return sendWrite<Settlement>("createOrderSettlement", &api::CoreApi::createOrderSettlement, create, tenantUid,
                                 storeUid, orderUid);
}

// `checkStatus` comes first here but last in the API call. It is optional, and an absent value is
// passed on as absent, not as false.
QCoro::Task<Settlement> OrderRepository::getOrderSettlement(std::optional<bool> checkStatus, QString orderUid,
                                                            QString settlementUid, QString storeUid,
                                                            QString tenantUid) const
{
    return callApi<Settlement>(&api::CoreApi::getOrderSettlement, tenantUid, storeUid, orderUid, settlementUid,
                               checkStatus);
}

// Both the order and the settlement must be named, the order first, as the API reaches the
// settlement through its order.
QCoro::Task<Settlement> OrderRepository::updateOrderSettlement(SettlementUpdate update, QString orderUid,
                                                               QString settlementUid, QString storeUid,
                                                               QString tenantUid) const
{
    return sendWrite<Settlement>("updateOrderSettlement", &api::CoreApi::updateOrderSettlement, update, tenantUid,
                                 storeUid, orderUid, settlementUid);
}

// `forceDelete` is handed on as given. Leaving it out is not the same as passing false, since the
// API gets an empty optional.
QCoro::Task<void> OrderRepository::deleteOrderSettlement(QString orderUid, QString settlementUid, QString storeUid,
                                                         QString tenantUid, std::optional<bool> forceDelete) const
{
    return writeApi<void>("deleteOrderSettlement", &api::CoreApi::deleteOrderSettlement, tenantUid, storeUid, orderUid,
                          settlementUid, forceDelete);
}

// Takes the same body type as `createOrderSettlement`, but for a settlement that already exists,
// and answers with the order.
QCoro::Task<Order> OrderRepository::createPaymentForSettlement(OrderSettlementCreate create, QString orderUid,
                                                               QString settlementUid, QString storeUid,
                                                               QString tenantUid) const
{
    return sendWrite<Order>("createPaymentForSettlement", &api::CoreApi::createPaymentForSettlement, create, tenantUid,
                            storeUid, orderUid, settlementUid);
}

// Differs from `createPaymentForSettlement` in body and in answer: it takes a payment and gives
// back that payment, leaving order and settlement to be read again if needed.
QCoro::Task<SettlementPayment> OrderRepository::addPaymentForSettlement(SettlementPaymentCreate payment,
                                                                        QString orderUid, QString settlementUid,
                                                                        QString storeUid, QString tenantUid) const
{
    return sendWrite<SettlementPayment>("addPaymentForSettlement", &api::CoreApi::addPaymentForSettlement, payment,
                                        tenantUid, storeUid, orderUid, settlementUid);
}

// Returns the payments as a plain list, whereas many of the other lists here come back in their
// response model.
QCoro::Task<QList<SettlementPayment>> OrderRepository::listPaymentsForSettlement(QString orderUid,
                                                                                 QString settlementUid,
                                                                                 QString storeUid,
                                                                                 QString tenantUid) const
{
    // Written out because the items have to be taken from the wire answer before they are
    // converted.
    return guarded<QList<SettlementPayment>>(
        [coreApi = m_api, orderUid, settlementUid, storeUid, tenantUid]() -> QCoro::Task<QList<SettlementPayment>> {
            auto call = coreApi->listPaymentsForSettlement(tenantUid, storeUid, orderUid, settlementUid);
            const auto wire = co_await std::move(call);
            co_return listFromTallyraCore<SettlementPayment>(wire.items);
        });
}

// A settlement paid ahead has its own API call and uses the general `SettlementCreate` body, not
// the `OrderSettlementCreate` of `createOrderSettlement`.
QCoro::Task<Settlement> OrderRepository::createOrderPrePaymentSettlement(SettlementCreate create, QString orderUid,
                                                                         QString storeUid, QString tenantUid) const
{
    return sendWrite<Settlement>("createOrderPrePaymentSettlement", &api::CoreApi::createOrderPrePaymentSettlement,
                                 create, tenantUid, storeUid, orderUid);
}

// The refund is itself a settlement, so the answer has the same type as for the payment. The write
// carries the API's name, `refundOrderPrePaymentSettlement`, which differs from this method's.
QCoro::Task<Settlement> OrderRepository::createOrderPrePaymentRefundSettlement(SettlementRefundCreate refund,
                                                                               QString orderUid, QString storeUid,
                                                                               QString tenantUid) const
{
    return sendWrite<Settlement>("refundOrderPrePaymentSettlement", &api::CoreApi::refundOrderPrePaymentSettlement,
                                 refund, tenantUid, storeUid, orderUid);
}

// Also serves as the read-back for `createOrderDelivery`, so what it returns decides whether a new
// delivery is found.
QCoro::Task<OrderDeliveryListResponse> OrderRepository::listDeliveriesForAnOrder(QString orderUid, QString storeUid,
                                                                                 QString tenantUid) const
{
    return callApi<OrderDeliveryListResponse>(&api::CoreApi::listDeliveriesForAndOrder, tenantUid, storeUid, orderUid);
}

// Creates a delivery under a kept uid, in the same way as `createOrder` but with a lookup in the
// order's delivery list.
QCoro::Task<OrderDelivery> OrderRepository::createOrderDelivery(OrderDeliveryCreate create, QString orderUid,
                                                                QString storeUid, QString tenantUid) const
{
    // Two orders may well get the same delivery data, so the order's uid keeps their inputs apart.
    const QString input = orderUid + u'|' + inputOf(create);
    return createUnderKeptUid<OrderDelivery>(
        "createOrderDelivery", input,
        [self = *this, create, orderUid, storeUid, tenantUid](QString uid) {
            // The uid goes on a copy and replaces a `deliveryUid` the caller may have set.
            OrderDeliveryCreate sent = create;
            sent.deliveryUid = std::move(uid);
            return self.sendWrite<OrderDelivery>("createOrderDelivery", &api::CoreApi::createOrderDelivery, sent,
                                                 tenantUid, storeUid, orderUid);
        },
        [self = *this, orderUid, storeUid, tenantUid](QString uid) {
            // There is no read of a single delivery in this class, so the order's list is fetched
            // and searched by uid.
            return pickFromRead<OrderDelivery>(
                self.listDeliveriesForAnOrder(orderUid, storeUid, tenantUid),
                [uid](const OrderDeliveryListResponse& list) {
                    return elementOfUid(list.items, uid, [](const OrderDelivery& d) { return d.deliveryUid; });
                });
        });
}

// Written out because three further arguments follow the body, saying which dates are to be
// cleared.
QCoro::Task<OrderDelivery> OrderRepository::updateOrderDelivery(OrderDeliveryUpdate update, QString deliveryUid,
                                                                QString orderUid, QString storeUid, QString tenantUid,
                                                                OrderDeliveryDatesCleared cleared) const
{
    return guardedWrite<OrderDelivery>(
        "updateOrderDelivery",
        [coreApi = m_api, update, deliveryUid, orderUid, storeUid, tenantUid, cleared]() -> QCoro::Task<OrderDelivery> {
            const auto body = update.toTallyraCore();
            // The cleared dates go by position: expected delivery, agreed delivery, agreed pickup.
            // Keep this order, as a swap would clear a different date from the one the caller
            // chose.
            auto call = coreApi->updateOrderDelivery(tenantUid, storeUid, orderUid, deliveryUid, body,
                                                     cleared.expectedDeliveryDate, cleared.agreedDeliveryDate,
                                                     cleared.agreedPickupDate);
            const auto wire = co_await std::move(call);
            co_return OrderDelivery::fromTallyraCore(wire);
        });
}

// The delivery's uid comes first here and last in the API call, after its order.
QCoro::Task<void> OrderRepository::deleteOrderDelivery(QString deliveryUid, QString orderUid, QString storeUid,
                                                       QString tenantUid) const
{
    return writeApi<void>("deleteOrderDelivery", &api::CoreApi::deleteOrderDelivery, tenantUid, storeUid, orderUid,
                          deliveryUid);
}

// Asks which delivery options the order has. It is a read with a body, so it carries no write
// name.
QCoro::Task<OrderDeliveryOptions> OrderRepository::fetchDeliveryOptions(OrderDeliveryOptionsRequest request,
                                                                        QString orderUid, QString storeUid,
                                                                        QString tenantUid) const
{
    return sendApi<OrderDeliveryOptions>(&api::CoreApi::listOrderDeliveryOptions, request, tenantUid, storeUid,
                                         orderUid);
}

// Asks for services where `fetchDeliveryOptions` asks for options; the two have separate requests
// and answers but the same path of tenant, store and order.
QCoro::Task<OrderDeliveryServiceListResponse>
OrderRepository::fetchDeliveryServices(OrderDeliveryServiceRequest request, QString orderUid, QString storeUid,
                                       QString tenantUid) const
{
    return sendApi<OrderDeliveryServiceListResponse>(&api::CoreApi::listDeliveryServices, request, tenantUid, storeUid,
                                                     orderUid);
}

// Works on a delivery named by its uid and answers with it in its new state.
QCoro::Task<OrderDelivery> OrderRepository::createProfraktDeliveryForOrder(QString deliveryUid, QString orderUid,
                                                                           QString storeUid, QString tenantUid) const
{
    return guardedWrite<OrderDelivery>(
        "createProfraktDeliveryForOrder",
        [coreApi = m_api, deliveryUid, orderUid, storeUid, tenantUid]() -> QCoro::Task<OrderDelivery> {
            // The wire type is filled in directly, since the caller has nothing to set in it.
            api::OrderProfraktDeliveryRequestSchema body;
            // Each call through this method asks for automatic printing.
            // `printProfraktLabelForOrder` is the separate way to ask for a label.
            body.autoPrint = true;
            auto call = coreApi->createProfraktDeliveryForOrder(tenantUid, storeUid, orderUid, deliveryUid, body);
            const auto wire = co_await std::move(call);
            co_return OrderDelivery::fromTallyraCore(wire);
        });
}

// Sends no body and returns nothing; the delivery's uid says which label is meant.
QCoro::Task<void> OrderRepository::printProfraktLabelForOrder(QString deliveryUid, QString orderUid, QString storeUid,
                                                              QString tenantUid) const
{
    return writeApi<void>("printProfraktLabelForOrder", &api::CoreApi::printProfraktLabelForOrder, tenantUid, storeUid,
                          orderUid, deliveryUid);
}

// The kind of consent is fixed to subscription, so the result says nothing about other kinds. The
// API call has a different name, `getCustomerConsentStatusOnOrder`.
QCoro::Task<OrderConsentListResponse> OrderRepository::getOrderConsentForOrder(QString orderUid, QString storeUid,
                                                                               QString tenantUid) const
{
    return callApi<OrderConsentListResponse>(&api::CoreApi::getCustomerConsentStatusOnOrder, tenantUid, storeUid,
                                             orderUid, api::OrderConsentENUM::subscription);
}

// Sends the request for consent and returns no answer from the customer; the outcome is read
// through `getOrderConsentForOrder`.
QCoro::Task<void> OrderRepository::askForSubscriptionCustomerConsentOnOrder(QString orderUid, QString storeUid,
                                                                            QString tenantUid) const
{
    return guardedWrite<void>(
        "askCustomerForConsentOnOrder", [coreApi = m_api, orderUid, storeUid, tenantUid]() -> QCoro::Task<void> {
            // The default body is used, so the kind of consent asked for rests on the defaults of
            // `OrderConsentRequest`.
            const auto body = OrderConsentRequest{}.toTallyraCore();
            auto call = coreApi->askCustomerForConsentOnOrder(tenantUid, storeUid, orderUid, body);
            co_await std::move(call);
        });
}

// Takes just the tenant as path. What is reserved, and for which order lines, is all in the body,
// which `updateReservationsToPurchaseOrder` below builds for purchase orders.
QCoro::Task<void> OrderRepository::updateSalesOrderReservations(OrderItemsReservationUpdate update,
                                                                QString tenantUid) const
{
    return sendWrite<void>("updateSalesOrderReservations", &api::CoreApi::updateSalesOrderReservations, update,
                           tenantUid);
}

// Answers with the order whose line got the reservation. `create` says what to reserve, while the
// uids say for which line.
QCoro::Task<Order> OrderRepository::reserveOrderItemFromAnotherStoresPurchaseOrder(InterStoreReservationCreate create,
                                                                                   QString orderItemUid,
                                                                                   QString orderUid, QString storeUid,
                                                                                   QString tenantUid) const
{
    return guardedWrite<Order>(
        "reserveOrderItemFromAnotherStoresPurchaseOrder",
        [coreApi = m_api, create, orderItemUid, orderUid, storeUid, tenantUid]() -> QCoro::Task<Order> {
            // Converting inside the closure keeps a failed conversion under `guardedWrite`,
            // together with the request.
            const auto body = create.toTallyraCore();
            auto call = coreApi->reserveOrderItemFromAnotherStoresPurchaseOrder(tenantUid, storeUid, orderUid,
                                                                                orderItemUid, body);
            const auto wire = co_await std::move(call);
            co_return Order::fromTallyraCore(wire);
        });
}

namespace {

// The first requested product that the purchase order line was made for: the same product and,
// when the product has lines with a note, the first such line with the line's note and quantity;
// otherwise a line whose unreserved quantity covers all that the product's orders ask for.
const PurchaseRequestProduct* requestedProductOfLine(const PurchaseOrderItem& line,
                                                     const QList<PurchaseRequestProduct>& products)
{
    // The order of the list matters: the first product that fits wins, even if a later one would
    // fit as well. The pointer returned leads into `products`, so it is valid just as long as that
    // list lives unchanged.
    for (const PurchaseRequestProduct& product : products) {
        if (product.productUid != line.productUid)
            continue;
        if (product.hasOrderItemsWithNote()) {
            // Kept in a local so that both iterators below come from the same list; two separate
            // calls could give iterators of two different lists.
            const QList<PurchaseRequestOrderItem> noted = product.orderItemsWithNote();
            const auto same = std::find_if(noted.cbegin(), noted.cend(),
                                           [&line](const PurchaseRequestOrderItem& i) { return i.note == line.note; });
            // Just the first line with the same note is compared. With noted lines "A" of 2 and
            // "A" of 5, a purchase line "A" of 5 meets the 2, does not match, and the search goes
            // on with the next product.
            if (same != noted.cend() && same->quantityOrdered == line.quantityOrdered)
                return &product;
        } else if (line.quantityOrdered - line.quantityReserved() >= product.totalQuantityOrdered) {
            // The free quantity has to cover the whole demand: with 10 ordered and 4 reserved, 6
            // are free, so a product asking for 6 fits and one asking for 7 does not.
            return &product;
        }
    }
    // No product fits; the caller has to test for null before using the result.
    return nullptr;
}

} // namespace

// Reserves the lines of a purchase order for the sales orders that asked for the products. Both
// lists are taken by value and so live in the coroutine until it ends, which keeps the product
// pointers below valid across each await. A purchase order without lines makes no call.
QCoro::Task<void> OrderRepository::updateReservationsToPurchaseOrder(PurchaseOrder purchaseOrder,
                                                                     QList<PurchaseRequestProduct> products,
                                                                     QString tenantUid) const
{
    // One line after another; the first failure ends it, the lines sent before it stay reserved.
    for (const PurchaseOrderItem& line : purchaseOrder.items) {
        // The match is made anew for each line from the full list of products.
        const PurchaseRequestProduct* product = requestedProductOfLine(line, products);
        // A line that matches no request is passed over without an error, and its goods stay
        // unreserved.
        if (!product)
            continue;
        // Made afresh for each line, so that order lines collected for one purchase line do not
        // leak into the next.
        OrderItemsReservationUpdate update;
        // The uid names the purchase order's line, not the purchase order, and the type below
        // tells the backend what kind of uid it is.
        update.uid = line.purchaseOrderItemUid;
        update.reservationType = OrderItemsReservationUpdateReservationTypeENUM::purchaseorder;
        // Flattens orders and their lines into pairs of order and line uid: order `o1` with lines
        // `a` and `b` and order `o2` with line `c` give `o1/a`, `o1/b` and `o2/c`.
        for (const PurchaseRequestOrder& order : product->orders) {
            for (const PurchaseRequestOrderItem& item : order.items)
                update.orders.append({order.orderUid, item.orderItemUid});
        }
        // One request carries all the pairs of this purchase line. It is awaited before the next
        // line is started, so the requests do not overlap and arrive in the order of the lines.
        auto call = updateSalesOrderReservations(update, tenantUid);
        co_await std::move(call);
    }
}

} // namespace tallyra
