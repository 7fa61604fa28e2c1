/*
 * Covers the order endpoints: the orders themselves, their items, discounts, documents and
 * searches. Most methods build an ApiRequest from a path and an optional JSON body and return the
 * task of m_frame directly, with the answer type given as template argument. The loyalty balance
 * is the exception, as it awaits the raw response and decodes a single number itself. Paths come
 * in two scopes: below a store for work on a known order, and below the tenant for searches and
 * lookups where no store is given. No order data is kept here between calls, so callers hold on to
 * the returned records.
 */
#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/ExternalOrderListResponse.h"
#include "tallyra_api/gen/ExternalOrderSearchSchema.h"
#include "tallyra_api/gen/InterStoreReservationCreateSchema.h"
#include "tallyra_api/gen/OrderAdditionalNoteListResponse.h"
#include "tallyra_api/gen/OrderCountRequestListSchema.h"
#include "tallyra_api/gen/OrderCountResponseListSchema.h"
#include "tallyra_api/gen/OrderCreateRequestSchema.h"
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
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/OrderStatusChangeSchema.h"
#include "tallyra_api/gen/OrderStatusResponseSchema.h"
#include "tallyra_api/gen/ProductLinkTypeENUM.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/TenantOrderSearchSchema.h"

namespace tallyra::api {

namespace {

// Path of one order line: orderItemUid i1 gives the order path followed by /items/i1. Add-ons,
// deliveries and reservations of the item append to it, so it has no trailing slash. The uid is
// added unchanged and must not be empty, or the path would end in /items/ and name no single item.
QString orderItem(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                  const QString& orderItemUid)
{
    return paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/items/") + orderItemUid;
}

} // namespace

// Posts below the store because the order has no uid yet; the caller takes it from the returned
// record for later calls.
QCoro::Task<OrderResponseSchema> CoreApi::createOrder(const QString& tenantUid, const QString& storeUid,
                                                      const OrderCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/orders"), body.toJson()));
}

QCoro::Task<OrderResponseSchema> CoreApi::getOrder(const QString& tenantUid, const QString& storeUid,
                                                   const QString& orderUid) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(ApiRequest::get(paths::order(tenantUid, storeUid, orderUid)));
}

// For callers that know the order but not its store. The path hangs off the tenant, and the answer
// has the same type as the one from getOrder, so both can feed the same code.
QCoro::Task<OrderResponseSchema> CoreApi::getOrderByOrderUid(const QString& tenantUid, const QString& orderUid) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/orders/") + orderUid));
}

// Takes the same schema as createOrder, but with PUT on an existing order. No keys are added to
// keepNullKeys here, unlike in updateOrderDelivery, so this method offers no way to mark single
// fields for clearing.
QCoro::Task<OrderResponseSchema> CoreApi::updateOrder(const QString& tenantUid, const QString& storeUid,
                                                      const QString& orderUid,
                                                      const OrderCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(
        ApiRequest::put(paths::order(tenantUid, storeUid, orderUid), body.toJson()));
}

// Status has its own endpoint and its own schema, apart from updateOrder. The answer is the whole
// order and not just the status, so the caller can replace its copy in one step.
QCoro::Task<OrderResponseSchema> CoreApi::changeOrderStatus(const QString& tenantUid, const QString& storeUid,
                                                            const QString& orderUid,
                                                            const OrderStatusChangeSchema& body) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(
        ApiRequest::put(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/status"), body.toJson()));
}

// Reads the path that changeOrderStatus writes, but gets the smaller status record, which suits a
// caller that does not need the full order.
QCoro::Task<OrderStatusResponseSchema> CoreApi::getOrderStatus(const QString& tenantUid, const QString& storeUid,
                                                               const QString& orderUid) const
{
    return m_frame.sendForRecord<OrderStatusResponseSchema>(
        ApiRequest::get(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/status")));
}

// Returns nothing to the caller, in contrast to deleteOrderItem, which hands back the remaining
// order.
QCoro::Task<void> CoreApi::deleteOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid) const
{
    return m_frame.sendForNone(ApiRequest::del(paths::order(tenantUid, storeUid, orderUid)));
}

QCoro::Task<OrderHistoryListResponse> CoreApi::getOrderHistory(const QString& tenantUid, const QString& storeUid,
                                                               const QString& orderUid) const
{
    return m_frame.sendForRecord<OrderHistoryListResponse>(
        ApiRequest::get(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/history")));
}

QCoro::Task<OrderAdditionalNoteListResponse>
CoreApi::listOrderAdditionalNotes(const QString& tenantUid, const QString& storeUid, const QString& orderUid) const
{
    return m_frame.sendForRecord<OrderAdditionalNoteListResponse>(
        ApiRequest::get(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/additional-notes")));
}

// A POST because the options for the document travel in the body. The result is Base64 text in a
// JSON record and has to be decoded before it is written to a file.
QCoro::Task<Base64EncodedFileContentSchema> CoreApi::createOrderPdf(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& orderUid,
                                                                    const OrderPDFSchema& body) const
{
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/pdf"), body.toJson()));
}

// Nothing is returned about the message itself; the caller only sees the task finish. The same
// holds for printOrder.
QCoro::Task<void> CoreApi::sendOrderByEmail(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                            const OrderEmailSchema& body) const
{
    return m_frame.sendForNone(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/email"), body.toJson()));
}

QCoro::Task<void> CoreApi::printOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                      const OrderPrintSchema& body) const
{
    return m_frame.sendForNone(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/print"), body.toJson()));
}

// A coroutine, unlike its neighbours, because the answer is one number inside a JSON object and
// the result is a bare qint64, not a record. Decoding therefore happens here, after the response
// has arrived, and a DecodeError reaches the caller when it awaits the task.
QCoro::Task<qint64> CoreApi::getLoyaltyProgramMemberBalanceForCustomerForOrder(const QString& tenantUid,
                                                                               const QString& orderUid) const
{
    // The path is built from the reference parameters before the coroutine can suspend at this
    // co_await. The code below uses only locals, so keep it free of tenantUid and orderUid: the
    // caller's strings may be gone by the time it resumes.
    const HttpResponse response = co_await m_frame.send(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/orders/") + orderUid + QStringLiteral("/loyalty")));
    const Json answer = decodeJsonObject(response);
    const auto balance = answer.find("balance");
    // The test for end has to come first, since the iterator may not be dereferenced when the key
    // is missing. A balance of 120 or 0 passes, while null, the text "120" and the fraction 12.5
    // all throw. Even 120.0 is refused, because the JSON library stores it as a floating-point
    // number. A missing balance is thus never mistaken for a balance of zero.
    if (balance == answer.end() || !balance->is_number_integer())
        throw DecodeError(DecodeError::Kind::Type, "balance", "the balance is not an integer");
    co_return balance->get<qint64>();
}

// Tenant-wide search, with the criteria in the body and paging in the query. Here the caller picks
// the page size, whereas searchForDeliveries fixes it.
QCoro::Task<OrderListResponse> CoreApi::searchOrdersInAllStores(const QString& tenantUid,
                                                                const TenantOrderSearchSchema& body, qint64 pageNumber,
                                                                qint64 pageSize, const QString& sortBy,
                                                                std::optional<SortDirectionENUM> sortDirection,
                                                                HttpRequestAbortContext abort) const
{
    ApiRequest request = ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/orders/search"), body.toJson());
    // Page number, page size and sortBy are added on every call, so the caller has to supply a
    // usable sort field. Only the direction is optional.
    request.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), pageSize)
        .add(QStringLiteral("sortBy"), sortBy)
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    // Must happen before the request is moved into the send call below; a context attached later
    // would not belong to the running request.
    request.abort = std::move(abort);
    return m_frame.sendForRecord<OrderListResponse>(std::move(request));
}

// The signature has no paging or abort arguments. A caller that gets too many matches has to
// narrow the criteria in the body.
QCoro::Task<ExternalOrderListResponse> CoreApi::searchOrdersExternal(const QString& tenantUid,
                                                                     const ExternalOrderSearchSchema& body) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/orders/search/external"), body.toJson());
    // Asks for page 1 with 25 entries on every call, so with 40 matches the request covers the
    // first 25. The qint64 casts match the type used for paging values elsewhere.
    request.query.add(QStringLiteral("pageNumber"), qint64(1)).add(QStringLiteral("pageSize"), qint64(25));
    return m_frame.sendForRecord<ExternalOrderListResponse>(std::move(request));
}

// Sends a list of count requests in one body and gets a list back, which spares the caller a
// separate search for each number.
QCoro::Task<OrderCountResponseListSchema> CoreApi::getCountOfOrders(const QString& tenantUid,
                                                                    const OrderCountRequestListSchema& body) const
{
    return m_frame.sendForRecord<OrderCountResponseListSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/orders/search/counts"), body.toJson()));
}

// Neither store nor order is in the path, so the body has to identify the items concerned. No
// updated order comes back; a caller that shows one has to fetch it again.
QCoro::Task<void> CoreApi::updateSalesOrderReservations(const QString& tenantUid,
                                                        const OrderItemsReservationUpdateSchema& body) const
{
    return m_frame.sendForNone(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/orders/reservations"), body.toJson()));
}

// Answers with the whole order, not the new item, as do the other calls that change an item.
// Callers should replace their copy of the order instead of patching one line.
QCoro::Task<OrderResponseSchema> CoreApi::createOrderItem(const QString& tenantUid, const QString& storeUid,
                                                          const QString& orderUid,
                                                          const OrderItemCreateSchema& body) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/items"), body.toJson()));
}

QCoro::Task<OrderResponseSchema> CoreApi::updateOrderItem(const QString& tenantUid, const QString& storeUid,
                                                          const QString& orderUid, const QString& orderItemUid,
                                                          const OrderItemUpdateSchema& body) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(
        ApiRequest::put(orderItem(tenantUid, storeUid, orderUid, orderItemUid), body.toJson()));
}

// Uses sendForRecord although it is a delete: the response is expected to hold the order without
// the item. Switching to sendForNone would take that updated order away from callers.
QCoro::Task<OrderResponseSchema> CoreApi::deleteOrderItem(const QString& tenantUid, const QString& storeUid,
                                                          const QString& orderUid, const QString& orderItemUid) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(
        ApiRequest::del(orderItem(tenantUid, storeUid, orderUid, orderItemUid)));
}

// The link type is an optional filter, and without it the request is not limited to one kind of
// add-on.
QCoro::Task<OrderItemAddonListResponse>
CoreApi::listOrderItemAddOns(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                             const QString& orderItemUid, std::optional<ProductLinkTypeENUM> productLinkType) const
{
    QueryParams query;
    query.addEnumIfSet(QStringLiteral("productLinkType"), productLinkType);
    return m_frame.sendForRecord<OrderItemAddonListResponse>(
        ApiRequest::get(orderItem(tenantUid, storeUid, orderUid, orderItemUid) + QStringLiteral("/addons"), query));
}

// Posts to /deliveries below the item, which is a different endpoint from the /deliveries below
// the order used by createOrderDelivery. It also returns the order, not a delivery record.
QCoro::Task<OrderResponseSchema> CoreApi::deliverOrderItem(const QString& tenantUid, const QString& storeUid,
                                                           const QString& orderUid, const QString& orderItemUid,
                                                           const OrderItemDeliverRequestSchema& body) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(ApiRequest::post(
        orderItem(tenantUid, storeUid, orderUid, orderItemUid) + QStringLiteral("/deliveries"), body.toJson()));
}

// The storeUid in the path belongs to the order being served. The other store is not a parameter,
// so whatever identifies the source has to be in the body.
QCoro::Task<OrderResponseSchema>
CoreApi::reserveOrderItemFromAnotherStoresPurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                                        const QString& orderUid, const QString& orderItemUid,
                                                        const InterStoreReservationCreateSchema& body) const
{
    return m_frame.sendForRecord<OrderResponseSchema>(ApiRequest::post(
        orderItem(tenantUid, storeUid, orderUid, orderItemUid) + QStringLiteral("/inter-store-reservations"),
        body.toJson()));
}

// Returns the discount record and not the order, so a caller that also shows the order has to read
// it again with getOrder.
QCoro::Task<OrderDiscountResponseSchema> CoreApi::addDiscountToOrder(const QString& tenantUid, const QString& storeUid,
                                                                     const QString& orderUid,
                                                                     const OrderDiscountCreateRequest& body) const
{
    return m_frame.sendForRecord<OrderDiscountResponseSchema>(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/discounts"), body.toJson()));
}

QCoro::Task<OrderDiscountResponseSchema> CoreApi::updateOrderDiscount(const QString& tenantUid, const QString& storeUid,
                                                                      const QString& orderUid,
                                                                      const QString& discountUid,
                                                                      const OrderDiscountUpdateRequest& body) const
{
    return m_frame.sendForRecord<OrderDiscountResponseSchema>(ApiRequest::put(
        paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/discounts/") + discountUid, body.toJson()));
}

// Takes the same path as updateOrderDiscount, so a change to one has to be made in the other.
// Neither the discount nor the order is returned.
QCoro::Task<void> CoreApi::deleteOrderDiscount(const QString& tenantUid, const QString& storeUid,
                                               const QString& orderUid, const QString& discountUid) const
{
    return m_frame.sendForNone(
        ApiRequest::del(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/discounts/") + discountUid));
}

} // namespace tallyra::api
