/*
 * Builds the HTTP requests for purchase orders, purchase requests, supply forecasts and
 * receivements, and hands them to m_frame, which sends them and yields a typed record or nothing.
 * A method extends a path from the paths helpers, turns its body into JSON, adds query parameters
 * where needed and returns the frame's task. None of the methods is itself a coroutine, so path,
 * body and query are built during the call, before the caller holds the task. m_frame is the one
 * member they share, and nothing here makes one call depend on an earlier one.
 */
#include "tallyra_api/core_api.h"

#include <QStringList>

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"
#include "tallyra_api/gen/InterStorePurchaseLineReservationSchema.h"
#include "tallyra_api/gen/InterStorePurchaseListResponse.h"
#include "tallyra_api/gen/InterStorePurchaseSearchSchema.h"
#include "tallyra_api/gen/PurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/PurchaseOrderListResponse.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderSendEmailRequestSchema.h"
#include "tallyra_api/gen/PurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/PurchaseRequestListResponse.h"
#include "tallyra_api/gen/PurchaseRequestOrdersListResponse.h"
#include "tallyra_api/gen/PurchaseRequestRequest.h"
#include "tallyra_api/gen/ReceivementCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemResponseSchema.h"
#include "tallyra_api/gen/ReceivementItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementListResponse.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"
#include "tallyra_api/gen/ReceivementStatusENUM.h"
#include "tallyra_api/gen/ReceivementUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/SupplyForecastListResponse.h"
#include "tallyra_api/gen/SupplyForecastSearchSchema.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"

namespace tallyra::api {

namespace {

// Extends the path of one order down to one of its lines: item "I2" adds
// "/purchase-order-items/I2". The update, remove and inter-store reservation calls share this
// helper, but addPurchaseOrderItem writes the same segment itself without a uid, so a change to
// the segment has to be made in both places.
QString purchaseOrderItem(const QString& tenantUid, const QString& storeUid, const QString& purchaseOrderUid,
                          const QString& purchaseOrderItemUid)
{
    return paths::purchaseOrder(tenantUid, storeUid, purchaseOrderUid) + QStringLiteral("/purchase-order-items/")
        + purchaseOrderItemUid;
}

// The segment is "/items/" here, not the longer one used for purchase order lines, so the two
// helpers cannot stand in for each other. createReceivementItem spells out "/items" on its own and
// must stay in step with this.
QString receivementItem(const QString& tenantUid, const QString& storeUid, const QString& receivementUid,
                        const QString& itemUid)
{
    return paths::receivement(tenantUid, storeUid, receivementUid) + QStringLiteral("/items/") + itemUid;
}

// A DELETE with the default headers: no "Content-type".
ApiRequest plainDelete(const ApiFrame& frame, QString path)
{
    // The path was taken by value so that it can be moved into the request; it must not be read
    // after this line.
    ApiRequest request = ApiRequest::del(std::move(path));
    // Assignment replaces the request's whole header set instead of adding to it, so any extra
    // header has to be set after this. A free function has no m_frame, which is why the frame is
    // passed in to supply the user agent.
    request.headers = defaultHeaders(frame.config().getUserAgent());
    return request;
}

} // namespace

// Searches at tenant level: no store uid is part of the path. The criteria travel as a JSON body,
// hence a POST, while paging and sorting go into the query string.
QCoro::Task<PurchaseOrderListResponse>
CoreApi::searchPurchaseOrders(const QString& tenantUid, const TenantPurchaseOrderSearchSchema& body,
                              std::optional<qint64> pageNumber, std::optional<qint64> pageSize,
                              std::optional<QString> sortBy, std::optional<SortDirectionENUM> sortDirection,
                              HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/purchase-orders/search"), body.toJson());
    // The optionals are passed on as they came, with no default and no range check applied here,
    // so a page number of 0 is handed over as 0.
    request.query.addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("sortBy"), sortBy)
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    // The request owns the abort context from here on. No other call in the purchasing group
    // accepts one.
    request.abort = std::move(abort);
    // A named local has to be moved explicitly to avoid a copy, so everything that changes the
    // request must come before this line.
    return m_frame.sendForRecord<PurchaseOrderListResponse>(std::move(request));
}

QCoro::Task<PurchaseOrderResponseSchema> CoreApi::getPurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                                                   const QString& purchaseOrderUid) const
{
    return m_frame.sendForRecord<PurchaseOrderResponseSchema>(
        ApiRequest::get(paths::purchaseOrder(tenantUid, storeUid, purchaseOrderUid)));
}

// The new order has no uid to address yet, so the POST goes to the store's collection instead of a
// single order's path.
QCoro::Task<PurchaseOrderResponseSchema> CoreApi::createPurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                                                      const PurchaseOrderCreateSchema& body) const
{
    return m_frame.sendForRecord<PurchaseOrderResponseSchema>(
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/purchase-orders"), body.toJson()));
}

// The reply is read as the same record type that getPurchaseOrder yields, so a caller can refresh
// its held order from it without a second request.
QCoro::Task<PurchaseOrderResponseSchema> CoreApi::updatePurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                                                      const QString& purchaseOrderUid,
                                                                      const PurchaseOrderUpdateSchema& body) const
{
    return m_frame.sendForRecord<PurchaseOrderResponseSchema>(
        ApiRequest::put(paths::purchaseOrder(tenantUid, storeUid, purchaseOrderUid), body.toJson()));
}

// Yields no record, in contrast to removePurchaseOrderItem. Both go through plainDelete, so they
// carry the same default headers.
QCoro::Task<void> CoreApi::deletePurchaseOrder(const QString& tenantUid, const QString& storeUid,
                                               const QString& purchaseOrderUid) const
{
    return m_frame.sendForNone(plainDelete(m_frame, paths::purchaseOrder(tenantUid, storeUid, purchaseOrderUid)));
}

// The result is the whole purchase order, not the added line; a caller that wants the line has to
// look for it in that order. The update, remove and reservation calls for order lines answer in
// the same way.
QCoro::Task<PurchaseOrderResponseSchema> CoreApi::addPurchaseOrderItem(const QString& tenantUid,
                                                                       const QString& storeUid,
                                                                       const QString& purchaseOrderUid,
                                                                       const PurchaseOrderItemCreateSchema& body) const
{
    return m_frame.sendForRecord<PurchaseOrderResponseSchema>(ApiRequest::post(
        paths::purchaseOrder(tenantUid, storeUid, purchaseOrderUid) + QStringLiteral("/purchase-order-items"),
        body.toJson()));
}

// The order uid and the line uid are both strings and sit next to each other, so swapping them
// compiles and merely yields a different path.
QCoro::Task<PurchaseOrderResponseSchema>
CoreApi::updatePurchaseOrderItem(const QString& tenantUid, const QString& storeUid, const QString& purchaseOrderUid,
                                 const QString& purchaseOrderItemUid, const PurchaseOrderItemUpdateSchema& body) const
{
    return m_frame.sendForRecord<PurchaseOrderResponseSchema>(
        ApiRequest::put(purchaseOrderItem(tenantUid, storeUid, purchaseOrderUid, purchaseOrderItemUid), body.toJson()));
}

// A DELETE that still reads a record: the order is returned as it stands in the reply. Switching
// this to sendForNone would take that record away from callers.
QCoro::Task<PurchaseOrderResponseSchema> CoreApi::removePurchaseOrderItem(const QString& tenantUid,
                                                                          const QString& storeUid,
                                                                          const QString& purchaseOrderUid,
                                                                          const QString& purchaseOrderItemUid) const
{
    return m_frame.sendForRecord<PurchaseOrderResponseSchema>(
        plainDelete(m_frame, purchaseOrderItem(tenantUid, storeUid, purchaseOrderUid, purchaseOrderItemUid)));
}

// The path names the order line to be supplied. Nothing in it refers to the other store's purchase
// order, so details of the source have to come in the body. The POST goes to a collection beneath
// the line, which is why the suffix is added after the item helper has run.
QCoro::Task<PurchaseOrderResponseSchema> CoreApi::sourcePurchaseOrderItemFromAnotherStoresPurchaseOrder(
    const QString& tenantUid, const QString& storeUid, const QString& purchaseOrderUid,
    const QString& purchaseOrderItemUid, const InterStorePurchaseLineReservationSchema& body) const
{
    return m_frame.sendForRecord<PurchaseOrderResponseSchema>(
        ApiRequest::post(purchaseOrderItem(tenantUid, storeUid, purchaseOrderUid, purchaseOrderItemUid)
                             + QStringLiteral("/inter-store-reservations"),
                         body.toJson()));
}

// Sits at tenant level because the lookup spans stores. It is a POST carrying search criteria, and
// it takes no paging arguments.
QCoro::Task<InterStorePurchaseListResponse>
CoreApi::listInterStorePurchaseAvailability(const QString& tenantUid, const InterStorePurchaseSearchSchema& body) const
{
    return m_frame.sendForRecord<InterStorePurchaseListResponse>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/inter-store-purchases"), body.toJson()));
}

// The message details are in the body and the order is in the path; the caller gets completion of
// the task but no record.
QCoro::Task<void> CoreApi::sendPurchaseOrderEmail(const QString& tenantUid, const QString& storeUid,
                                                  const QString& purchaseOrderUid,
                                                  const PurchaseOrderSendEmailRequestSchema& body) const
{
    return m_frame.sendForNone(ApiRequest::post(
        paths::purchaseOrder(tenantUid, storeUid, purchaseOrderUid) + QStringLiteral("/email"), body.toJson()));
}

// The file arrives wrapped in a record as Base64 text, not as raw bytes, so the caller has to
// decode the content before saving or showing it.
QCoro::Task<Base64EncodedFileContentSchema>
CoreApi::getPurchaseOrderAsPdf(const QString& tenantUid, const QString& storeUid, const QString& purchaseOrderUid) const
{
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(
        ApiRequest::get(paths::purchaseOrder(tenantUid, storeUid, purchaseOrderUid) + QStringLiteral("/download")));
}

// Works at tenant level, with the filter in the body and the page in the query. The caller chooses
// the page number but not the page size.
QCoro::Task<PurchaseRequestListResponse>
CoreApi::listPurchaseRequests(const QString& tenantUid, const PurchaseRequestRequest& body, qint64 pageNumber) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/purchase-orders/requests"), body.toJson());
    // The size is fixed at 30, so a caller working out page counts has to use the same figure: 65
    // entries need three pages, the last holding 5.
    request.query.add(QStringLiteral("pageNumber"), pageNumber).add(QStringLiteral("pageSize"), qint64(30));
    return m_frame.sendForRecord<PurchaseRequestListResponse>(std::move(request));
}

// Takes the same filter type as listPurchaseRequests but has its own path and response type, so
// the two results are not interchangeable.
QCoro::Task<PurchaseRequestOrdersListResponse> CoreApi::listPurchaseRequestsByOrders(const QString& tenantUid,
                                                                                     const PurchaseRequestRequest& body,
                                                                                     qint64 pageNumber) const
{
    ApiRequest request = ApiRequest::post(
        paths::tenant(tenantUid) + QStringLiteral("/purchase-orders/requests-by-orders"), body.toJson());
    // Uses the same fixed size of 30 as listPurchaseRequests; the number is written out in both,
    // so changing one leaves the other as it was.
    request.query.add(QStringLiteral("pageNumber"), pageNumber).add(QStringLiteral("pageSize"), qint64(30));
    return m_frame.sendForRecord<PurchaseRequestOrdersListResponse>(std::move(request));
}

// Belongs to one store, unlike the purchase request lists. It has no paging arguments, so what to
// forecast is described by the body alone.
QCoro::Task<SupplyForecastListResponse>
CoreApi::GetSupplyForecastForProducts(const QString& tenantUid, const QString& storeUid,
                                      const SupplyForecastSearchSchema& body) const
{
    return m_frame.sendForRecord<SupplyForecastListResponse>(
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/supply-forecast"), body.toJson()));
}

// Lists the receivements of a store for one purchase order. The order uid is a plain string and is
// put in the query even when empty, while product, paging and sorting are optional.
QCoro::Task<ReceivementListResponse>
CoreApi::listReceivements(const QString& tenantUid, const QString& storeUid, const QString& purchaseOrderUid,
                          std::optional<QString> productUid, const QList<ReceivementStatusENUM>& statuses,
                          std::optional<qint64> pageNumber, std::optional<qint64> pageSize,
                          std::optional<QString> sortBy, std::optional<SortDirectionENUM> sortDirection) const
{
    // Statuses are turned into text first because they are sent as one joined value. A status for
    // which value() gives no text is dropped without an error.
    QStringList statusTexts;
    for (const ReceivementStatusENUM status : statuses) {
        if (const auto text = value(status))
            statusTexts.append(*text);
    }
    QueryParams query;
    query.addIfSet(QStringLiteral("receivementProductUid"), productUid)
        .add(QStringLiteral("receivementPurchaseOrderUid"), purchaseOrderUid);
    // Tested on the texts, not on the incoming list: if the list is empty, or none of its statuses
    // has a text, the parameter is left out instead of being sent blank. Two texts A and B become
    // "A,B".
    if (!statusTexts.isEmpty())
        query.add(QStringLiteral("status"), statusTexts.join(u','));
    query.addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("sortBy"), sortBy)
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    return m_frame.sendForRecord<ReceivementListResponse>(
        ApiRequest::get(paths::store(tenantUid, storeUid) + QStringLiteral("/receivements"), query));
}

QCoro::Task<ReceivementResponseSchema> CoreApi::getReceivement(const QString& tenantUid, const QString& storeUid,
                                                               const QString& receivementUid) const
{
    return m_frame.sendForRecord<ReceivementResponseSchema>(
        ApiRequest::get(paths::receivement(tenantUid, storeUid, receivementUid)));
}

// Posts to the same store-level path that listReceivements reads. The purchase order is not part
// of that path, so any link to it has to be in the body.
QCoro::Task<ReceivementResponseSchema> CoreApi::createReceivement(const QString& tenantUid, const QString& storeUid,
                                                                  const ReceivementCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ReceivementResponseSchema>(
        ApiRequest::post(paths::store(tenantUid, storeUid) + QStringLiteral("/receivements"), body.toJson()));
}

QCoro::Task<ReceivementResponseSchema> CoreApi::updateReceivement(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& receivementUid,
                                                                  const ReceivementUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<ReceivementResponseSchema>(
        ApiRequest::put(paths::receivement(tenantUid, storeUid, receivementUid), body.toJson()));
}

// Like deletePurchaseOrder, sends the default headers through plainDelete and yields no record.
QCoro::Task<void> CoreApi::deleteReceivement(const QString& tenantUid, const QString& storeUid,
                                             const QString& receivementUid) const
{
    return m_frame.sendForNone(plainDelete(m_frame, paths::receivement(tenantUid, storeUid, receivementUid)));
}

// Yields the item alone, whereas adding a purchase order line yields the entire order. A caller
// showing the receivement must merge the item itself or call getReceivement.
QCoro::Task<ReceivementItemResponseSchema>
CoreApi::createReceivementItem(const QString& tenantUid, const QString& storeUid, const QString& receivementUid,
                               const ReceivementItemCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ReceivementItemResponseSchema>(ApiRequest::post(
        paths::receivement(tenantUid, storeUid, receivementUid) + QStringLiteral("/items"), body.toJson()));
}

QCoro::Task<ReceivementItemResponseSchema>
CoreApi::updateReceivementItem(const QString& tenantUid, const QString& storeUid, const QString& receivementUid,
                               const QString& itemUid, const ReceivementItemUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<ReceivementItemResponseSchema>(
        ApiRequest::put(receivementItem(tenantUid, storeUid, receivementUid, itemUid), body.toJson()));
}

// Yields nothing, so unlike removePurchaseOrderItem it gives the caller no updated parent to work
// from.
QCoro::Task<void> CoreApi::deleteReceivementItem(const QString& tenantUid, const QString& storeUid,
                                                 const QString& receivementUid, const QString& itemUid) const
{
    return m_frame.sendForNone(plainDelete(m_frame, receivementItem(tenantUid, storeUid, receivementUid, itemUid)));
}

// Takes the general email notification body, not the type made for purchase order emails, although
// both calls end in "/email".
QCoro::Task<void> CoreApi::sendEmailOfReceivement(const QString& tenantUid, const QString& storeUid,
                                                  const QString& receivementUid,
                                                  const EmailNotificationRequestSchema& body) const
{
    return m_frame.sendForNone(ApiRequest::post(
        paths::receivement(tenantUid, storeUid, receivementUid) + QStringLiteral("/email"), body.toJson()));
}

} // namespace tallyra::api
