/*
 * Builds the requests for single service orders and what hangs below them: events, items,
 * checklist, quote, terms, secrets, sales orders, documents and shipments, plus the search across
 * stores. Most paths start from one service order through under(), and paged lists go through
 * casePage(). Requests are then handed to m_frame, which returns a task for a record, a file or
 * nothing. createServiceOrderEvent is the exception: it awaits the raw response, because the
 * status code decides the record type. Several actions on a part answer with the whole service
 * order, which the caller can take as its new state.
 */
#include "tallyra_api/core_api.h"

#include <QStringList>

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/core_api/service_event_answer.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/NotificationListResponse.h"
#include "tallyra_api/gen/NotificationResponseSchema.h"
#include "tallyra_api/gen/OrderListResponse.h"
#include "tallyra_api/gen/ServiceEventCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceEventListResponse.h"
#include "tallyra_api/gen/ServiceEventResponseSchema.h"
#include "tallyra_api/gen/ServiceEventUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderAssignRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistAnswerRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderChecklistSubmitRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderCountRequestListSchema.h"
#include "tallyra_api/gen/ServiceOrderCountResponseListSchema.h"
#include "tallyra_api/gen/ServiceOrderCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderDocumentEmailSchema.h"
#include "tallyra_api/gen/ServiceOrderDocumentTypeENUM.h"
#include "tallyra_api/gen/ServiceOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderLinkListResponse.h"
#include "tallyra_api/gen/ServiceOrderListResponse.h"
#include "tallyra_api/gen/ServiceOrderMoveRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderPortalTokenRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderPrintSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteDecisionRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderQuoteRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSalesOrderRequest.h"
#include "tallyra_api/gen/ServiceOrderSalesOrdersResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSearchRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretListResponse.h"
#include "tallyra_api/gen/ServiceOrderSecretResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderSecretRevealResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderSendMessageRequestSchema.h"
#include "tallyra_api/gen/ServiceOrderShipmentListResponse.h"
#include "tallyra_api/gen/ServiceOrderSigningSessionResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceListResponse.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceResponseSchema.h"
#include "tallyra_api/gen/ServiceTermsAcceptanceVoidRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra::api {

namespace {

// Shared by the lists that go through casePage. The search across stores does not use it, since
// its caller chooses the page size.
constexpr qint64 kCasePageSize = 100;

// "…/serviceorders/{serviceOrderUid}" followed by the rest.
QString under(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid, const char* rest)
{
    // rest is appended as it stands and must start with a slash: "/events" addresses the
    // collection, while "/events/" is followed by the uid of one event.
    return paths::serviceOrder(tenantUid, storeUid, serviceOrderUid) + QString::fromUtf8(rest);
}

// A service number as one path segment: everything but letters, digits and - _ . ! ~ * ' ( )
// is percent-encoded, so a slash or a blank in the number cannot change the path.
QString serviceNumberSegment(const QString& number)
{
    // The second argument lists characters to leave alone in addition to letters, digits and - . _
    // ~, which QUrl does not encode anyway. "SO 12/7" becomes "SO%2012%2F7". The encoded bytes are
    // plain ASCII, so fromLatin1 loses nothing, even for a number with umlauts.
    return QString::fromLatin1(QUrl::toPercentEncoding(number, "!*'()"));
}

// One page of a list under a case: the given page, pages of 100.
ApiRequest casePage(QString path, qint64 pageNumber)
{
    ApiRequest request = ApiRequest::get(std::move(path));
    // Both values are sent each time, so the page length is set here and not by a default of the
    // backend.
    request.query.add(QStringLiteral("pageNumber"), pageNumber).add(QStringLiteral("pageSize"), kCasePageSize);
    return request;
}

} // namespace

// Goes the opposite way to listSalesOrdersForServiceOrder: it starts from an order and asks for
// its service orders. The path hangs directly below the tenant, so no store is needed and under()
// does not fit.
QCoro::Task<ServiceOrderLinkListResponse>
CoreApi::listServiceOrdersForOrder(const QString& tenantUid, const QString& orderUid, qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceOrderLinkListResponse>(
        casePage(paths::tenant(tenantUid) + QStringLiteral("/orders/") + orderUid + QStringLiteral("/serviceorders"),
                 pageNumber));
}

QCoro::Task<ServiceOrderResponseSchema> CoreApi::getServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                                 const QString& serviceOrderUid) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::get(paths::serviceOrder(tenantUid, storeUid, serviceOrderUid)));
}

// The number is free text and not a uid, hence the separate "/numbers/" branch, which keeps a
// number from being read as a uid. The answer has the same record type as getServiceOrder.
QCoro::Task<ServiceOrderResponseSchema> CoreApi::getServiceOrderByNumber(const QString& tenantUid,
                                                                         const QString& storeUid,
                                                                         const QString& serviceOrderNumber) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::get(paths::serviceOrders(tenantUid, storeUid) + QStringLiteral("/numbers/")
                        + serviceNumberSegment(serviceOrderNumber)));
}

// Posts to the collection of one store, so the store is fixed by the path. The answer is the
// created order, including whatever the backend filled in.
QCoro::Task<ServiceOrderResponseSchema> CoreApi::createServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                                    const ServiceOrderCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::post(paths::serviceOrders(tenantUid, storeUid), body.toJson()));
}

// An estimate that is unset in body does not say whether it should stay or be erased, so the
// caller states the second case through clearReadyAtEstimate.
QCoro::Task<ServiceOrderResponseSchema> CoreApi::updateServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& serviceOrderUid,
                                                                    const ServiceOrderUpdateRequestSchema& body,
                                                                    bool clearReadyAtEstimate) const
{
    ApiRequest request = ApiRequest::put(paths::serviceOrder(tenantUid, storeUid, serviceOrderUid), body.toJson());
    // The key is the JSON name of the field and must match what toJson writes. It has to be
    // entered before the request is moved into sendForRecord, and only when the caller asks for
    // it, so that an ordinary update is not marked as clearing the estimate.
    if (clearReadyAtEstimate)
        request.keepNullKeys.insert(QStringLiteral("readyAtEstimate"));
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(std::move(request));
}

// A separate action and not a field of updateServiceOrder. The path names the store the order is
// addressed under now; the details of the move are in the body.
QCoro::Task<ServiceOrderResponseSchema> CoreApi::moveServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                                  const QString& serviceOrderUid,
                                                                  const ServiceOrderMoveRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/move"), body.toJson()));
}

// Like the move, assignment has its own address, so it does not need a full update body and cannot
// carry other changes along with it.
QCoro::Task<ServiceOrderResponseSchema> CoreApi::assignServiceOrder(const QString& tenantUid, const QString& storeUid,
                                                                    const QString& serviceOrderUid,
                                                                    const ServiceOrderAssignRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/assign"), body.toJson()));
}

// Search criteria travel in the body, hence a POST for what is a read; paging and sorting go into
// the query. The path is at tenant level, so a limit to certain stores would have to come from the
// criteria.
QCoro::Task<ServiceOrderListResponse> CoreApi::searchForServiceOrdersInAllStores(
    const QString& tenantUid, const ServiceOrderSearchRequestSchema& body, qint64 pageNumber, qint64 pageSize,
    std::optional<QString> sortBy, std::optional<SortDirectionENUM> sortDirection, HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenantServiceOrders(tenantUid) + QStringLiteral("/search"), body.toJson());
    // Sort field and direction are independent optionals: a direction may be given without a
    // field, and the method does not check the pair.
    request.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), pageSize)
        .addIfSet(QStringLiteral("sortBy"), sortBy)
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    // The abort context lets the caller tie this request to a cancellation of its own, for example
    // when newer search text replaces the old. It must be set before the send, because the request
    // is moved away there.
    request.abort = std::move(abort);
    return m_frame.sendForRecord<ServiceOrderListResponse>(std::move(request));
}

// Takes the same criteria as the search, but neither page number nor page size, so the export is
// not bound to the page on screen. The sort field is required here, while the direction stays
// optional.
QCoro::Task<FileAnswer>
CoreApi::searchForServiceOrdersInAllStoresAsExcel(const QString& tenantUid, const ServiceOrderSearchRequestSchema& body,
                                                  const QString& sortBy,
                                                  std::optional<SortDirectionENUM> sortDirection) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenantServiceOrders(tenantUid) + QStringLiteral("/search/export"), body.toJson());
    request.query.add(QStringLiteral("sortBy"), sortBy).addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    // This assignment replaces the whole header set of the request, so a further header has to be
    // added after this line, not before.
    request.headers = xlsxPostHeaders(m_frame.config().getUserAgent());
    // The answer is a spreadsheet and not JSON, so it is returned as a file and never goes through
    // record decoding.
    return m_frame.sendForFile(std::move(request));
}

// Takes a list of count requests and returns a list of counts, so several totals can be fetched in
// one round trip instead of one search for each.
QCoro::Task<ServiceOrderCountResponseListSchema>
CoreApi::getCountOfServiceOrders(const QString& tenantUid, const ServiceOrderCountRequestListSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderCountResponseListSchema>(
        ApiRequest::post(paths::tenantServiceOrders(tenantUid) + QStringLiteral("/search/counts"), body.toJson()));
}

// One page of the order's history; the same "/events" path takes new events by POST in
// createServiceOrderEvent.
QCoro::Task<ServiceEventListResponse> CoreApi::listServiceOrderEvents(const QString& tenantUid, const QString& storeUid,
                                                                      const QString& serviceOrderUid,
                                                                      qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceEventListResponse>(
        casePage(under(tenantUid, storeUid, serviceOrderUid, "/events"), pageNumber));
}

// The only coroutine among these methods. Its parameters are references and may be gone once it is
// suspended, so they are all used up in building the request; after co_await only the response and
// local values are read. A later change that needs an argument after that point has to copy it
// first.
QCoro::Task<ServiceEventCreateAnswer>
CoreApi::createServiceOrderEvent(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                 const ServiceEventCreateRequestSchema& body) const
{
    const HttpResponse response =
        co_await m_frame.send(ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/events"), body.toJson()));
    ServiceEventCreateAnswer answer;
    // 201 means an event was created and the response holds that event. With any other status that
    // gets this far, such as 200, the body is read as the service order. Testing the code first
    // matters, since decoding with the wrong type would misread the body.
    if (response.statusCode == 201)
        answer.event = decodeRecord<ServiceEventResponseSchema>(response);
    else
        answer.serviceOrder = decodeRecord<ServiceOrderResponseSchema>(response);
    // One of the two branches has filled its member, so callers should test which one is set
    // before they use it.
    co_return answer;
}

// Answers with the event alone, in contrast to the item methods below, which return the whole
// order. A caller that shows the order has to put the changed event in place itself.
QCoro::Task<ServiceEventResponseSchema>
CoreApi::updateServiceOrderEvent(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                 const QString& serviceEventUid, const ServiceEventUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceEventResponseSchema>(
        ApiRequest::put(under(tenantUid, storeUid, serviceOrderUid, "/events/") + serviceEventUid, body.toJson()));
}

// The answer is the whole service order and not just the new item, so values that depend on the
// items arrive in the same step.
QCoro::Task<ServiceOrderResponseSchema>
CoreApi::addServiceOrderItem(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                             const ServiceOrderItemCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/items"), body.toJson()));
}

// Returns the whole order as well, so the caller replaces its copy instead of patching one item.
QCoro::Task<ServiceOrderResponseSchema>
CoreApi::updateServiceOrderItem(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                const QString& serviceOrderItemUid,
                                const ServiceOrderItemUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::put(under(tenantUid, storeUid, serviceOrderUid, "/items/") + serviceOrderItemUid, body.toJson()));
}

// Unlike adding and updating, deleting returns no order. A caller that needs the order as it
// stands afterwards has to call getServiceOrder.
QCoro::Task<void> CoreApi::deleteServiceOrderItem(const QString& tenantUid, const QString& storeUid,
                                                  const QString& serviceOrderUid,
                                                  const QString& serviceOrderItemUid) const
{
    return m_frame.sendForNone(
        ApiRequest::del(under(tenantUid, storeUid, serviceOrderUid, "/items/") + serviceOrderItemUid));
}

// Submitting yields an event and not an order, so the caller gets the entry for the history but no
// fresh state of the order.
QCoro::Task<ServiceEventResponseSchema>
CoreApi::submitServiceOrderChecklist(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                     const ServiceOrderChecklistSubmitRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceEventResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/checklist"), body.toJson()));
}

// Changes an answer without submitting the checklist, and returns the whole order, unlike
// submitServiceOrderChecklist.
QCoro::Task<ServiceOrderResponseSchema>
CoreApi::updateServiceOrderChecklistAnswer(const QString& tenantUid, const QString& storeUid,
                                           const QString& serviceOrderUid,
                                           const ServiceOrderChecklistAnswerRequestSchema& body) const
{
    ApiRequest request =
        ApiRequest::put(under(tenantUid, storeUid, serviceOrderUid, "/checklist/answers"), body.toJson());
    // Entered on each call, without a flag as in updateServiceOrder: "checked" can be true, false
    // or null, and null is a value of its own here. Without this line a null could not be told
    // from a field that was left out.
    request.keepNullKeys.insert(QStringLiteral("checked"));
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(std::move(request));
}

// The first of three quote actions, all of which post below "/quote" and answer with the whole
// order, so the state of the quote is read from there.
QCoro::Task<ServiceOrderResponseSchema> CoreApi::sendServiceOrderQuote(const QString& tenantUid,
                                                                       const QString& storeUid,
                                                                       const QString& serviceOrderUid,
                                                                       const ServiceOrderQuoteRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/quote"), body.toJson()));
}

// Records the decision given in the body; the method does not check that a quote was sent before.
QCoro::Task<ServiceOrderResponseSchema>
CoreApi::recordServiceOrderQuoteDecision(const QString& tenantUid, const QString& storeUid,
                                         const QString& serviceOrderUid,
                                         const ServiceOrderQuoteDecisionRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/quote/decision"), body.toJson()));
}

// Posts without a body, since the path alone says which quote is meant: the service order has one
// "/quote" branch, and no quote uid is passed.
QCoro::Task<ServiceOrderResponseSchema> CoreApi::withdrawServiceOrderQuote(const QString& tenantUid,
                                                                           const QString& storeUid,
                                                                           const QString& serviceOrderUid) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/quote/withdraw")));
}

// An order can have several acceptances, so they form a paged list, and each has a uid that
// voidServiceOrderTermsAcceptance needs.
QCoro::Task<ServiceTermsAcceptanceListResponse>
CoreApi::listServiceOrderTermsAcceptances(const QString& tenantUid, const QString& storeUid,
                                          const QString& serviceOrderUid, qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceTermsAcceptanceListResponse>(
        casePage(under(tenantUid, storeUid, serviceOrderUid, "/termsacceptances"), pageNumber));
}

// Answers with the new acceptance and not with the order; its uid is what a later void refers to.
QCoro::Task<ServiceTermsAcceptanceResponseSchema>
CoreApi::createServiceOrderTermsAcceptance(const QString& tenantUid, const QString& storeUid,
                                           const QString& serviceOrderUid,
                                           const ServiceTermsAcceptanceCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceTermsAcceptanceResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/termsacceptances"), body.toJson()));
}

// Voiding is a POST with a body and not a DELETE, so details can go along with it. It returns the
// whole order, whereas creating an acceptance returns the acceptance.
QCoro::Task<ServiceOrderResponseSchema>
CoreApi::voidServiceOrderTermsAcceptance(const QString& tenantUid, const QString& storeUid,
                                         const QString& serviceOrderUid, const QString& acceptanceUid,
                                         const ServiceTermsAcceptanceVoidRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(ApiRequest::post(
        under(tenantUid, storeUid, serviceOrderUid, "/termsacceptances/") + acceptanceUid + QStringLiteral("/void"),
        body.toJson()));
}

// Sends no body; the path is the only input. The answer describes the session and not the order,
// so the caller has to keep it for the signing that follows.
QCoro::Task<ServiceOrderSigningSessionResponseSchema>
CoreApi::createServiceOrderSigningSession(const QString& tenantUid, const QString& storeUid,
                                          const QString& serviceOrderUid) const
{
    return m_frame.sendForRecord<ServiceOrderSigningSessionResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/signingsession")));
}

// The answer is the whole order, so a caller should replace its copy; a portal token kept from
// before the call may no longer be the current one.
QCoro::Task<ServiceOrderResponseSchema>
CoreApi::regenerateServiceOrderPortalToken(const QString& tenantUid, const QString& storeUid,
                                           const QString& serviceOrderUid,
                                           const ServiceOrderPortalTokenRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/portaltoken"), body.toJson()));
}

// Returns the notification that the message led to, the same record type emailServiceOrderReport
// gives, so both results can be handled alike.
QCoro::Task<NotificationResponseSchema>
CoreApi::sendServiceOrderMessage(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                 const ServiceOrderSendMessageRequestSchema& body) const
{
    return m_frame.sendForRecord<NotificationResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/send"), body.toJson()));
}

// Notifications that belong to this service order, read through its store. They have another
// record type than the tenant-wide user notifications and share no read state with them here.
QCoro::Task<NotificationListResponse> CoreApi::listServiceOrderNotifications(const QString& tenantUid,
                                                                             const QString& storeUid,
                                                                             const QString& serviceOrderUid,
                                                                             qint64 pageNumber) const
{
    return m_frame.sendForRecord<NotificationListResponse>(
        casePage(under(tenantUid, storeUid, serviceOrderUid, "/notifications"), pageNumber));
}

// Listing and revealing are separate requests with different record types: a caller takes the uid
// from here and passes it to revealServiceOrderSecret.
QCoro::Task<ServiceOrderSecretListResponse> CoreApi::listServiceOrderSecrets(const QString& tenantUid,
                                                                             const QString& storeUid,
                                                                             const QString& serviceOrderUid,
                                                                             qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceOrderSecretListResponse>(
        casePage(under(tenantUid, storeUid, serviceOrderUid, "/secrets"), pageNumber));
}

QCoro::Task<ServiceOrderSecretResponseSchema>
CoreApi::createServiceOrderSecret(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                  const ServiceOrderSecretCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderSecretResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/secrets"), body.toJson()));
}

// A POST and not a GET, although it reads: the request has a body, which keeps its content out of
// the address. The record returned differs from the one that creating or listing gives.
QCoro::Task<ServiceOrderSecretRevealResponseSchema>
CoreApi::revealServiceOrderSecret(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                  const QString& secretUid, const ServiceOrderSecretRevealRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceOrderSecretRevealResponseSchema>(ApiRequest::post(
        under(tenantUid, storeUid, serviceOrderUid, "/secrets/") + secretUid + QStringLiteral("/reveal"),
        body.toJson()));
}

// Returns nothing, so a list on screen has to be updated by the caller.
QCoro::Task<void> CoreApi::deleteServiceOrderSecret(const QString& tenantUid, const QString& storeUid,
                                                    const QString& serviceOrderUid, const QString& secretUid) const
{
    return m_frame.sendForNone(ApiRequest::del(under(tenantUid, storeUid, serviceOrderUid, "/secrets/") + secretUid));
}

// The counterpart of listServiceOrdersForOrder: it starts from the service order and pages through
// its sales orders.
QCoro::Task<OrderListResponse> CoreApi::listSalesOrdersForServiceOrder(const QString& tenantUid,
                                                                       const QString& storeUid,
                                                                       const QString& serviceOrderUid,
                                                                       qint64 pageNumber) const
{
    return m_frame.sendForRecord<OrderListResponse>(
        casePage(under(tenantUid, storeUid, serviceOrderUid, "/orders"), pageNumber));
}

// Takes no body from the caller. Posting to the "/orders" path that the list reads creates the
// sales order.
QCoro::Task<ServiceOrderSalesOrdersResponseSchema>
CoreApi::createSalesOrderForServiceOrder(const QString& tenantUid, const QString& storeUid,
                                         const QString& serviceOrderUid) const
{
    // A default-constructed request is serialised, so the POST has a JSON body although nothing is
    // chosen. That sets it apart from withdrawServiceOrderQuote, which passes no body at all.
    return m_frame.sendForRecord<ServiceOrderSalesOrdersResponseSchema>(ApiRequest::post(
        under(tenantUid, storeUid, serviceOrderUid, "/orders"), ServiceOrderSalesOrderRequest{}.toJson()));
}

// Printing happens on the other side: nothing comes back to print locally, and a finished task
// says only that the request was answered. For the document itself use getServiceOrderReportAsPdf.
QCoro::Task<void> CoreApi::printServiceOrder(const QString& tenantUid, const QString& storeUid,
                                             const QString& serviceOrderUid, const ServiceOrderPrintSchema& body) const
{
    return m_frame.sendForNone(ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/print"), body.toJson()));
}

// The document comes as a JSON record with Base64 text, not as a raw file like the Excel export,
// so the caller has to decode it before saving or showing it.
QCoro::Task<Base64EncodedFileContentSchema>
CoreApi::getServiceOrderReportAsPdf(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                    ServiceOrderDocumentTypeENUM type, std::optional<QList<QString>> assetUids) const
{
    QueryParams query;
    query.addEnum(QStringLiteral("type"), type);
    // An empty list is treated like no list and the parameter is left out; otherwise the query
    // would carry assetUids with an empty value. The uids a1 and b2 become the single value
    // "a1,b2".
    if (assetUids && !assetUids->isEmpty())
        query.add(QStringLiteral("assetUids"), QStringList(*assetUids).join(u','));
    // The query is complete at this point and is moved into the request, so it must not be used
    // afterwards.
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(
        ApiRequest::get(under(tenantUid, storeUid, serviceOrderUid, "/reports"), std::move(query)));
}

// Choices for the mail travel in the body, while getServiceOrderReportAsPdf puts its own in the
// query. The result is the notification for the mail and not the document.
QCoro::Task<NotificationResponseSchema>
CoreApi::emailServiceOrderReport(const QString& tenantUid, const QString& storeUid, const QString& serviceOrderUid,
                                 const ServiceOrderDocumentEmailSchema& body) const
{
    return m_frame.sendForRecord<NotificationResponseSchema>(
        ApiRequest::post(under(tenantUid, storeUid, serviceOrderUid, "/reports/email"), body.toJson()));
}

// Shipments are paged like the other lists below a service order, so an order with more than 100
// of them takes more than one call.
QCoro::Task<ServiceOrderShipmentListResponse> CoreApi::listServiceOrderShipments(const QString& tenantUid,
                                                                                 const QString& storeUid,
                                                                                 const QString& serviceOrderUid,
                                                                                 qint64 pageNumber) const
{
    return m_frame.sendForRecord<ServiceOrderShipmentListResponse>(
        casePage(under(tenantUid, storeUid, serviceOrderUid, "/shipments"), pageNumber));
}

} // namespace tallyra::api
