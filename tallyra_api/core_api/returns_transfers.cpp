/*
 * Builds the requests for RMA orders, organizations, internal purchase orders and suppliers, and
 * passes them to m_frame, which yields a record, raw bytes or nothing. Small path helpers extend
 * the shared paths, and two more prepare asset lists and timestamps for the query. Nearly all
 * methods assemble the request during the call and return the frame's task directly.
 * listAllOrganizations is the exception: it is a coroutine that awaits listOrganizations page
 * after page and joins the results. No state is kept between calls apart from what m_frame holds.
 */
#include "tallyra_api/core_api.h"

#include <QStringList>

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemReceiveSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemResponseSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemSendSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderListResponse.h"
#include "tallyra_api/gen/InternalPurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderStatusENUM.h"
#include "tallyra_api/gen/InternalPurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/OrganizationListResponse.h"
#include "tallyra_api/gen/OrganizationResponseSchema.h"
#include "tallyra_api/gen/RMAOrderCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderListResponse.h"
#include "tallyra_api/gen/RMAOrderResponseSchema.h"
#include "tallyra_api/gen/RMAOrderStatusResponseENUM.h"
#include "tallyra_api/gen/RMAOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierListResponse.h"
#include "tallyra_api/gen/SupplierProductResponseSchema.h"
#include "tallyra_api/gen/SupplierProductUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierResponseSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"

namespace tallyra::api {

namespace {

// Used both as the page size sent by listOrganizations and as the measure of a full page in
// listAllOrganizations. The two must agree: if the request asked for fewer than the loop expects,
// the first page would look short and the gathering would stop there.
constexpr qint64 kOrganizationPageSize = 500;

// RMA orders hang directly below the tenant, so no store uid is needed to reach an item.
// createRMAOrderItem writes "/items" itself and has to match this segment.
QString rmaOrderItem(const QString& tenantUid, const QString& rmaOrderUid, const QString& itemUid)
{
    return paths::rmaOrder(tenantUid, rmaOrderUid) + QStringLiteral("/items/") + itemUid;
}

// Adds one uid to the collection path that the list and create calls use as it is. The separator
// is supplied here, so this relies on the collection path having no trailing slash.
QString internalPurchaseOrder(const QString& tenantUid, const QString& organizationUid,
                              const QString& internalPurchaseOrderUid)
{
    return paths::internalPurchaseOrders(tenantUid, organizationUid) + u'/' + internalPurchaseOrderUid;
}

// Builds on internalPurchaseOrder, so a change to the order's path carries over to its items. The
// send and receive calls append one more segment to this result.
QString internalPurchaseOrderItem(const QString& tenantUid, const QString& organizationUid,
                                  const QString& internalPurchaseOrderUid, const QString& itemUid)
{
    return internalPurchaseOrder(tenantUid, organizationUid, internalPurchaseOrderUid) + QStringLiteral("/items/")
        + itemUid;
}

// One "assetUids" joined by ","; nothing at all for no uids.
QueryParams assetQuery(const QList<QString>& assetUids)
{
    QueryParams query;
    // Leaving the parameter out differs from sending it blank, hence the test. Uids "a1" and "b2"
    // become the single value "a1,b2"; since the comma is the separator, a uid must not contain
    // one.
    if (!assetUids.isEmpty())
        query.add(QStringLiteral("assetUids"), QStringList(assetUids).join(u','));
    return query;
}

// The clock reading as held, marked "Z": a local value is not converted, a UTC one stays as it is.
QString clockMarkedUtc(const DateTime& value)
{
    // With a clock two hours ahead of UTC, a local 09:30 goes out as 09:30 marked "Z", not as
    // 07:30. Converting to UTC first would therefore shift the range a caller asked for.
    return value.isUtc() ? queryIsoDateTime(value) : queryLocalMarkedUtc(value);
}

} // namespace

// Lists RMA orders for the whole tenant path and narrows them by store through the query. Page
// number, sort field and store are plain arguments and so are put in the query in every call; the
// rest can be absent.
QCoro::Task<RMAOrderListResponse>
CoreApi::listRMAOrders(const QString& tenantUid, const QString& storeUid, qint64 pageNumber, const QString& sortBy,
                       std::optional<SortDirectionENUM> sortDirection, std::optional<DateTime> fromDate,
                       std::optional<DateTime> toDate, std::optional<QString> supplierUid,
                       std::optional<QString> reason, const QList<RMAOrderStatusResponseENUM>& statuses,
                       std::optional<QString> search) const
{
    QueryParams query;
    // The page size is fixed at 30 and cannot be changed by the caller, whereas listSuppliers lets
    // the caller pass one.
    query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), qint64(30))
        .add(QStringLiteral("sortBy"), sortBy)
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    // The two date bounds are independent: either may be given alone, and their order is not
    // compared here. They are written by queryPlainDate, unlike the bounds for internal purchase
    // orders, which go through clockMarkedUtc, so the formats must not be mixed up.
    if (fromDate)
        query.add(QStringLiteral("rmaOrderFromDate"), queryPlainDate(*fromDate));
    if (toDate)
        query.add(QStringLiteral("rmaOrderToDate"), queryPlainDate(*toDate));
    // The store filter is part of the query because the path stops at the tenant. The statuses are
    // handed over as a list to addEachEnum, not joined into one comma-separated text as
    // listInternalPurchaseOrders does.
    query.add(QStringLiteral("rmaOrderStoreUid"), storeUid)
        .addIfSet(QStringLiteral("rmaOrderSupplierUid"), supplierUid)
        .addIfSet(QStringLiteral("rmaOrderReason"), reason)
        .addEachEnum(QStringLiteral("rmaOrderStatus"), statuses)
        .addIfSet(QStringLiteral("rmaOrderSearch"), search);
    return m_frame.sendForRecord<RMAOrderListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/rma-orders"), query));
}

QCoro::Task<RMAOrderResponseSchema> CoreApi::getRMAOrder(const QString& tenantUid, const QString& rmaOrderUid) const
{
    return m_frame.sendForRecord<RMAOrderResponseSchema>(ApiRequest::get(paths::rmaOrder(tenantUid, rmaOrderUid)));
}

// The path carries only the tenant, so the store an RMA order belongs to cannot be told from it;
// such details have to be in the body.
QCoro::Task<RMAOrderResponseSchema> CoreApi::createRMAOrder(const QString& tenantUid,
                                                            const RMAOrderCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<RMAOrderResponseSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/rma-orders"), body.toJson()));
}

QCoro::Task<RMAOrderResponseSchema> CoreApi::updateRMAOrder(const QString& tenantUid, const QString& rmaOrderUid,
                                                            const RMAOrderUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<RMAOrderResponseSchema>(
        ApiRequest::put(paths::rmaOrder(tenantUid, rmaOrderUid), body.toJson()));
}

// Keeps the headers that ApiRequest::del supplies. The purchasing deletes replace theirs through
// plainDelete, so the two groups are not built alike.
QCoro::Task<void> CoreApi::deleteRMAOrder(const QString& tenantUid, const QString& rmaOrderUid) const
{
    return m_frame.sendForNone(ApiRequest::del(paths::rmaOrder(tenantUid, rmaOrderUid)));
}

// Yields the whole RMA order, not just the new item, and updateRMAOrderItem does the same.
// Internal purchase order items, by contrast, come back as item records.
QCoro::Task<RMAOrderResponseSchema> CoreApi::createRMAOrderItem(const QString& tenantUid, const QString& rmaOrderUid,
                                                                const RMAOrderItemCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<RMAOrderResponseSchema>(
        ApiRequest::post(paths::rmaOrder(tenantUid, rmaOrderUid) + QStringLiteral("/items"), body.toJson()));
}

QCoro::Task<RMAOrderResponseSchema> CoreApi::updateRMAOrderItem(const QString& tenantUid, const QString& rmaOrderUid,
                                                                const QString& itemUid,
                                                                const RMAOrderItemUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<RMAOrderResponseSchema>(
        ApiRequest::put(rmaOrderItem(tenantUid, rmaOrderUid, itemUid), body.toJson()));
}

// Yields no record although adding and updating an item return the order, so a caller that needs
// the order after a removal has to call getRMAOrder.
QCoro::Task<void> CoreApi::deleteRMAOrderItem(const QString& tenantUid, const QString& rmaOrderUid,
                                              const QString& itemUid) const
{
    return m_frame.sendForNone(ApiRequest::del(rmaOrderItem(tenantUid, rmaOrderUid, itemUid)));
}

// Completes the order and hands back the reply as raw bytes, requested as a PDF. This differs from
// downloadRMAOrder, whose reply is a record holding Base64 text.
QCoro::Task<QByteArray> CoreApi::finalizeRMAOrder(const QString& tenantUid, const QString& rmaOrderUid) const
{
    ApiRequest request = ApiRequest::post(paths::rmaOrder(tenantUid, rmaOrderUid) + QStringLiteral("/complete"));
    // Replaces the entire header set, so the user agent has to be listed again or it would be
    // missing. "Accept" asks for a PDF in place of a record; "Content-type" still says JSON
    // although no body is given.
    request.headers = HttpHeaders{{QStringLiteral("Content-type"), QStringLiteral("application/json")},
                                  {QStringLiteral("Accept"), QStringLiteral("application/pdf")},
                                  {QStringLiteral("User-Agent"), m_frame.config().getUserAgent()}};
    // sendForBytes is needed because a PDF cannot be read as a JSON record.
    return m_frame.sendForBytes(std::move(request));
}

// The message goes in the body while the chosen assets go in the query, so an empty asset list
// still leaves a complete email request.
QCoro::Task<void> CoreApi::sendRMAOrderToSupplierByEmail(const QString& tenantUid, const QString& rmaOrderUid,
                                                         const EmailNotificationRequestSchema& body,
                                                         const QList<QString>& assetUids) const
{
    ApiRequest request =
        ApiRequest::post(paths::rmaOrder(tenantUid, rmaOrderUid) + QStringLiteral("/email"), body.toJson());
    // Assignment replaces the query as a whole, so any further parameter would have to be added
    // after this line.
    request.query = assetQuery(assetUids);
    return m_frame.sendForNone(std::move(request));
}

// A POST without a body, although it fetches a file; the asset choice is in the query, prepared by
// the same helper as for the email call.
QCoro::Task<Base64EncodedFileContentSchema>
CoreApi::downloadRMAOrder(const QString& tenantUid, const QString& rmaOrderUid, const QList<QString>& assetUids) const
{
    ApiRequest request = ApiRequest::post(paths::rmaOrder(tenantUid, rmaOrderUid) + QStringLiteral("/download"));
    request.query = assetQuery(assetUids);
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(std::move(request));
}

// Fetches a single page. Callers that need the full list should use listAllOrganizations, which
// goes through this method.
QCoro::Task<OrganizationListResponse> CoreApi::listOrganizations(const QString& tenantUid, qint64 pageNumber) const
{
    QueryParams query;
    query.add(QStringLiteral("pageNumber"), pageNumber).add(QStringLiteral("pageSize"), kOrganizationPageSize);
    return m_frame.sendForRecord<OrganizationListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/organizations"), query));
}

// Gathers the pages one after another, because whether another is needed is known only once the
// last has arrived. As a coroutine it keeps tenantUid as a reference across its waits, so the
// caller's string has to stay alive until the task is done.
QCoro::Task<QList<OrganizationResponseSchema>> CoreApi::listAllOrganizations(const QString& tenantUid) const
{
    // The paging block is not read: a page short of 500 (an empty one too) is the last.
    QList<OrganizationResponseSchema> all;
    // Pages are counted from 1. The upper bound ends the loop even if full pages keep coming; in
    // that case the list gathered so far is returned with no sign that it was cut off.
    for (qint64 pageNumber = 1; pageNumber <= kMaxGatheredPages; ++pageNumber) {
        // If the awaited call throws, the exception leaves this coroutine and the pages already
        // gathered are lost with it, so a caller gets no partial list that way.
        const OrganizationListResponse page = co_await listOrganizations(tenantUid, pageNumber);
        all.append(page.items);
        // Checked after appending, so the entries of the last page are kept. With 1200
        // organizations the pages hold 500, 500 and 200, and the third ends the loop. With exactly
        // 1000 a third request is still made, and its empty page ends it.
        if (page.items.size() < kOrganizationPageSize)
            break;
    }
    co_return all;
}

// Lists internal purchase orders of one organization. Sending and receiving stores are separate
// optional filters, so either may be given without the other.
QCoro::Task<InternalPurchaseOrderListResponse>
CoreApi::listInternalPurchaseOrders(const QString& tenantUid, const QString& organizationUid, qint64 pageNumber,
                                    const QList<InternalPurchaseOrderStatusENUM>& statuses,
                                    std::optional<DateTime> fromDate, std::optional<DateTime> toDate,
                                    std::optional<QString> receivingStoreUid, std::optional<QString> sendingStoreUid,
                                    std::optional<SortDirectionENUM> sortDirection) const
{
    // Collects the status texts before joining, as listReceivements does; a status without a text
    // is skipped.
    QStringList statusTexts;
    for (const InternalPurchaseOrderStatusENUM status : statuses) {
        if (const auto text = value(status))
            statusTexts.append(*text);
    }
    QueryParams query;
    // An empty result omits the filter altogether, so a list holding nothing but statuses without
    // a text asks for the same thing as no statuses at all.
    if (!statusTexts.isEmpty())
        query.add(QStringLiteral("internalPurchasingOrderStatuses"), statusTexts.join(u','));
    // These query names say "Purchasing" where the C++ names say "Purchase". They are part of the
    // request, so a rename in the code must leave them untouched.
    if (fromDate)
        query.add(QStringLiteral("internalPurchasingOrderFromDate"), clockMarkedUtc(*fromDate));
    if (toDate)
        query.add(QStringLiteral("internalPurchasingOrderToDate"), clockMarkedUtc(*toDate));
    // The page size is again fixed at 30, while the page number is passed on as given.
    query.addIfSet(QStringLiteral("receivingStoreUid"), receivingStoreUid)
        .addIfSet(QStringLiteral("sendingStoreUid"), sendingStoreUid)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), qint64(30))
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    return m_frame.sendForRecord<InternalPurchaseOrderListResponse>(
        ApiRequest::get(paths::internalPurchaseOrders(tenantUid, organizationUid), query));
}

QCoro::Task<InternalPurchaseOrderResponseSchema>
CoreApi::getInternalPurchaseOrderDetails(const QString& tenantUid, const QString& organizationUid,
                                         const QString& internalPurchaseOrderUid) const
{
    return m_frame.sendForRecord<InternalPurchaseOrderResponseSchema>(
        ApiRequest::get(internalPurchaseOrder(tenantUid, organizationUid, internalPurchaseOrderUid)));
}

// Posts to the same collection path that the list call reads, since the order has no uid of its
// own yet.
QCoro::Task<InternalPurchaseOrderResponseSchema>
CoreApi::createInternalPurchaseOrder(const QString& tenantUid, const QString& organizationUid,
                                     const InternalPurchaseOrderCreateSchema& body) const
{
    return m_frame.sendForRecord<InternalPurchaseOrderResponseSchema>(
        ApiRequest::post(paths::internalPurchaseOrders(tenantUid, organizationUid), body.toJson()));
}

QCoro::Task<InternalPurchaseOrderResponseSchema>
CoreApi::updateInternalPurchaseOrderDetails(const QString& tenantUid, const QString& organizationUid,
                                            const QString& internalPurchaseOrderUid,
                                            const InternalPurchaseOrderUpdateSchema& body) const
{
    return m_frame.sendForRecord<InternalPurchaseOrderResponseSchema>(
        ApiRequest::put(internalPurchaseOrder(tenantUid, organizationUid, internalPurchaseOrderUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deleteInternalPurchaseOrder(const QString& tenantUid, const QString& organizationUid,
                                                       const QString& internalPurchaseOrderUid) const
{
    return m_frame.sendForNone(
        ApiRequest::del(internalPurchaseOrder(tenantUid, organizationUid, internalPurchaseOrderUid)));
}

// Yields the created item, not the order around it, so a caller holding the order must update its
// own copy.
QCoro::Task<InternalPurchaseOrderItemResponseSchema>
CoreApi::createInternalPurchaseOrderItem(const QString& tenantUid, const QString& organizationUid,
                                         const QString& internalPurchaseOrderUid,
                                         const InternalPurchaseOrderItemCreateSchema& body) const
{
    return m_frame.sendForRecord<InternalPurchaseOrderItemResponseSchema>(ApiRequest::post(
        internalPurchaseOrder(tenantUid, organizationUid, internalPurchaseOrderUid) + QStringLiteral("/items"),
        body.toJson()));
}

// Changes the item itself with a PUT on its path. Sent and received quantities have their own
// calls with their own body types.
QCoro::Task<InternalPurchaseOrderItemResponseSchema>
CoreApi::updateInternalPurchaseOrderItemDetails(const QString& tenantUid, const QString& organizationUid,
                                                const QString& internalPurchaseOrderUid, const QString& itemUid,
                                                const InternalPurchaseOrderItemUpdateSchema& body) const
{
    return m_frame.sendForRecord<InternalPurchaseOrderItemResponseSchema>(ApiRequest::put(
        internalPurchaseOrderItem(tenantUid, organizationUid, internalPurchaseOrderUid, itemUid), body.toJson()));
}

// Uses the item's path plus "/send". The suffix and the body type belong together, so they have to
// be changed as a pair.
QCoro::Task<InternalPurchaseOrderItemResponseSchema> CoreApi::updateInternalPurchaseOrderItemDetailsWithSendQuantity(
    const QString& tenantUid, const QString& organizationUid, const QString& internalPurchaseOrderUid,
    const QString& itemUid, const InternalPurchaseOrderItemSendSchema& body) const
{
    return m_frame.sendForRecord<InternalPurchaseOrderItemResponseSchema>(
        ApiRequest::put(internalPurchaseOrderItem(tenantUid, organizationUid, internalPurchaseOrderUid, itemUid)
                            + QStringLiteral("/send"),
                        body.toJson()));
}

// Counterpart of the send call, with "/receive" and its own body type. Both yield the same item
// record, so a caller can treat the two replies alike.
QCoro::Task<InternalPurchaseOrderItemResponseSchema> CoreApi::updateInternalPurchaseOrderItemDetailsWithReceiveQuantity(
    const QString& tenantUid, const QString& organizationUid, const QString& internalPurchaseOrderUid,
    const QString& itemUid, const InternalPurchaseOrderItemReceiveSchema& body) const
{
    return m_frame.sendForRecord<InternalPurchaseOrderItemResponseSchema>(
        ApiRequest::put(internalPurchaseOrderItem(tenantUid, organizationUid, internalPurchaseOrderUid, itemUid)
                            + QStringLiteral("/receive"),
                        body.toJson()));
}

// Yields nothing, although the create and update calls for items return the item.
QCoro::Task<void> CoreApi::deleteInternalPurchaseOrderItem(const QString& tenantUid, const QString& organizationUid,
                                                           const QString& internalPurchaseOrderUid,
                                                           const QString& itemUid) const
{
    return m_frame.sendForNone(
        ApiRequest::del(internalPurchaseOrderItem(tenantUid, organizationUid, internalPurchaseOrderUid, itemUid)));
}

QCoro::Task<Base64EncodedFileContentSchema>
CoreApi::downloadInternalPurchaseOrderReceipt(const QString& tenantUid, const QString& organizationUid,
                                              const QString& internalPurchaseOrderUid) const
{
    ApiRequest request = ApiRequest::get(internalPurchaseOrder(tenantUid, organizationUid, internalPurchaseOrderUid)
                                         + QStringLiteral("/download"));
    // This is a GET, yet it is given the header set meant for POST requests in place of the one
    // from ApiRequest::get. Removing the line would change which headers are sent.
    request.headers = defaultPostHeaders(m_frame.config().getUserAgent());
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(std::move(request));
}

// Every argument apart from the tenant is optional, and neither a page size nor a sort order is
// filled in here, so what a bare call returns is left to the service.
QCoro::Task<SupplierListResponse> CoreApi::listSuppliers(const QString& tenantUid, std::optional<QString> supplierName,
                                                         std::optional<qint64> pageNumber,
                                                         std::optional<qint64> pageSize,
                                                         std::optional<QString> sortBy) const
{
    QueryParams query;
    query.addIfSet(QStringLiteral("supplierName"), supplierName)
        .addIfSet(QStringLiteral("pageNumber"), pageNumber)
        .addIfSet(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("sortBy"), sortBy);
    return m_frame.sendForRecord<SupplierListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/suppliers"), query));
}

QCoro::Task<SupplierResponseSchema> CoreApi::getSupplier(const QString& tenantUid, const QString& supplierUid) const
{
    return m_frame.sendForRecord<SupplierResponseSchema>(ApiRequest::get(paths::supplier(tenantUid, supplierUid)));
}

QCoro::Task<SupplierResponseSchema> CoreApi::createSupplier(const QString& tenantUid,
                                                            const SupplierCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<SupplierResponseSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/suppliers"), body.toJson()));
}

// Updates the supplier itself; data about a product from that supplier goes through
// updateSupplierProduct.
QCoro::Task<SupplierResponseSchema> CoreApi::updateSupplier(const QString& tenantUid, const QString& supplierUid,
                                                            const SupplierUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<SupplierResponseSchema>(
        ApiRequest::put(paths::supplier(tenantUid, supplierUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deleteSupplier(const QString& tenantUid, const QString& supplierUid) const
{
    return m_frame.sendForNone(ApiRequest::del(paths::supplier(tenantUid, supplierUid)));
}

// Addresses a product beneath its supplier, so both uids are needed to pick out the entry. The
// reply is a record for that pairing, not the supplier record the other calls yield.
QCoro::Task<SupplierProductResponseSchema>
CoreApi::updateSupplierProduct(const QString& tenantUid, const QString& supplierUid, const QString& productUid,
                               const SupplierProductUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<SupplierProductResponseSchema>(ApiRequest::put(
        paths::supplier(tenantUid, supplierUid) + QStringLiteral("/products/") + productUid, body.toJson()));
}

} // namespace tallyra::api
