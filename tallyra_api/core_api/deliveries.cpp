/*
 * Turns calls about deliveries, handlings, gift cards, consents and reasons into HTTP requests for
 * the tenant API. A method joins a base path from the paths helpers with its own suffix,
 * serialises any body with toJson and hands the finished ApiRequest to m_frame. sendForRecord
 * names the type the answer is decoded into, while sendForNone serves the methods whose task
 * carries no value. The methods here are plain functions that return the frame's task instead of
 * awaiting it, so the request is fully built before the caller gets the task back. Arguments are
 * passed on without being checked.
 */
#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/ConsentListResponse.h"
#include "tallyra_api/gen/DeliveryOptionRequestSchema.h"
#include "tallyra_api/gen/DeliveryOptionResponseSchema.h"
#include "tallyra_api/gen/DeliveryProviderListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotAvailableListResponse.h"
#include "tallyra_api/gen/DeliveryProviderMethodTimeslotListResponse.h"
#include "tallyra_api/gen/DeliverySearchListResponse.h"
#include "tallyra_api/gen/DeliverySearchRequestSchema.h"
#include "tallyra_api/gen/DeliveryServiceListResponse.h"
#include "tallyra_api/gen/DeliveryServiceRequestSchema.h"
#include "tallyra_api/gen/ExtendedGiftcardExtensionCodeENUM.h"
#include "tallyra_api/gen/GiftcardDetailsResponseSchema.h"
#include "tallyra_api/gen/GiftcardUpdateRequest.h"
#include "tallyra_api/gen/HandlingListResponse.h"
#include "tallyra_api/gen/OrderConsentENUM.h"
#include "tallyra_api/gen/OrderConsentListResponse.h"
#include "tallyra_api/gen/OrderConsentRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryListResponse.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingCreateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingResponseSchema.h"
#include "tallyra_api/gen/OrderHandlingUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderProfraktDeliveryRequestSchema.h"
#include "tallyra_api/gen/PostRequestCombinedDeliveriesPackingList.h"
#include "tallyra_api/gen/ReasonListResponse.h"
#include "tallyra_api/gen/ReasonTypeENUM.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra::api {

namespace {

// Path of one delivery under its order: a deliveryUid of d1 gives the order path followed by
// /deliveries/d1. Endpoints below a delivery, such as /download, append to this result, so it must
// not end in a slash. The uid is appended unchanged; an empty one would leave a path ending in
// /deliveries/ that names no single delivery.
QString delivery(const QString& tenantUid, const QString& storeUid, const QString& orderUid, const QString& deliveryUid)
{
    return paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/deliveries/") + deliveryUid;
}

// Stops at the method itself so that both timeslot calls can append their own suffix. Provider p1
// and method m1 give the tenant path followed by /delivery-providers/p1/methods/m1. The two uids
// are neighbouring parameters of the same type, so a swapped pair still compiles and shows up only
// as a wrong URL.
QString deliveryProviderMethod(const QString& tenantUid, const QString& deliveryProviderUid, const QString& methodUid)
{
    return paths::tenant(tenantUid) + QStringLiteral("/delivery-providers/") + deliveryProviderUid
        + QStringLiteral("/methods/") + methodUid;
}

// The card number as typed cannot split the path or start a query.
QString giftcard(const QString& tenantUid, const QString& storeUid, const QString& cardNumber)
{
    // Just the card number goes through pathSegment. Wrapping the joined path instead would also
    // treat the slashes between its segments as data.
    return paths::store(tenantUid, storeUid) + QStringLiteral("/giftcards/") + pathSegment(cardNumber);
}

} // namespace

// Posts to the collection path because there is no deliveryUid yet. The answer has the same type
// as the one from getOrderDelivery, so a caller can use it without a second request.
QCoro::Task<OrderDeliveryResponseSchema>
CoreApi::createOrderDelivery(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                             const OrderDeliveryCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<OrderDeliveryResponseSchema>(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/deliveries"), body.toJson()));
}

QCoro::Task<OrderDeliveryResponseSchema> CoreApi::getOrderDelivery(const QString& tenantUid, const QString& storeUid,
                                                                   const QString& orderUid,
                                                                   const QString& deliveryUid) const
{
    return m_frame.sendForRecord<OrderDeliveryResponseSchema>(
        ApiRequest::get(delivery(tenantUid, storeUid, orderUid, deliveryUid)));
}

// The body alone cannot tell "leave this date as it is" from "erase it", as both are a date
// without a value. The three flags settle that by naming the keys whose null has to stay in the
// JSON. They do not change the body, so a caller who wants a date erased must also leave it
// without a value there.
QCoro::Task<OrderDeliveryResponseSchema>
CoreApi::updateOrderDelivery(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                             const QString& deliveryUid, const OrderDeliveryUpdateRequestSchema& body,
                             bool clearExpectedDeliveryDate, bool clearAgreedDeliveryDate,
                             bool clearAgreedPickupDate) const
{
    ApiRequest request = ApiRequest::put(delivery(tenantUid, storeUid, orderUid, deliveryUid), body.toJson());
    // Each flag is tested on its own, so they combine freely: with the first and third set, the
    // keys are expectedDeliveryDate and agreedPickupDate. The strings have to match the JSON keys
    // written by toJson exactly, or the null they are meant to keep is not found.
    if (clearExpectedDeliveryDate)
        request.keepNullKeys.insert(QStringLiteral("expectedDeliveryDate"));
    if (clearAgreedDeliveryDate)
        request.keepNullKeys.insert(QStringLiteral("agreedDeliveryDate"));
    if (clearAgreedPickupDate)
        request.keepNullKeys.insert(QStringLiteral("agreedPickupDate"));
    // The keys must be in place before this line, since the request is moved away here and must
    // not be used afterwards.
    return m_frame.sendForRecord<OrderDeliveryResponseSchema>(std::move(request));
}

// The task carries no value, so the caller learns the outcome only from how it finishes.
QCoro::Task<void> CoreApi::deleteOrderDelivery(const QString& tenantUid, const QString& storeUid,
                                               const QString& orderUid, const QString& deliveryUid) const
{
    return m_frame.sendForNone(ApiRequest::del(delivery(tenantUid, storeUid, orderUid, deliveryUid)));
}

// Shares its URL with createOrderDelivery; the GET verb alone makes it a listing. No paging
// parameters are sent, unlike in searchForDeliveries.
QCoro::Task<OrderDeliveryListResponse>
CoreApi::listDeliveriesForAndOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid) const
{
    return m_frame.sendForRecord<OrderDeliveryListResponse>(
        ApiRequest::get(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/deliveries")));
}

// Searches across the tenant, so no store or order appears in the path; any such restriction has
// to come from the body. It is a POST because the criteria travel as JSON, while paging and
// sorting go in the query string.
QCoro::Task<DeliverySearchListResponse> CoreApi::searchForDeliveries(const QString& tenantUid,
                                                                     const DeliverySearchRequestSchema& body,
                                                                     qint64 pageNumber, std::optional<QString> sortBy,
                                                                     std::optional<SortDirectionENUM> sortDirection,
                                                                     HttpRequestAbortContext abort) const
{
    ApiRequest request =
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/deliveries/search"), body.toJson());
    // The page size is fixed at 30, so a caller moves through the results with pageNumber alone: a
    // result of 70 deliveries takes three pages of 30, 30 and 10. Writing qint64(30) gives the
    // literal the same type as pageNumber, so both use the same add overload. The sort values are
    // optional and therefore go through the IfSet variants.
    request.query.add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), qint64(30))
        .addIfSet(QStringLiteral("sortBy"), sortBy)
        .addEnumIfSet(QStringLiteral("sortDirection"), sortDirection);
    // Attached to the request before sending, so that the caller can give up a search that is no
    // longer wanted. The context was taken by value, which allows moving it on.
    request.abort = std::move(abort);
    return m_frame.sendForRecord<DeliverySearchListResponse>(std::move(request));
}

// The file arrives as Base64 text inside a JSON record, not as raw bytes, so the caller has to
// decode the content before saving or showing it.
QCoro::Task<Base64EncodedFileContentSchema> CoreApi::downloadPackingListForDelivery(const QString& tenantUid,
                                                                                    const QString& storeUid,
                                                                                    const QString& orderUid,
                                                                                    const QString& deliveryUid) const
{
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(
        ApiRequest::get(delivery(tenantUid, storeUid, orderUid, deliveryUid) + QStringLiteral("/download")));
}

// No order or delivery uid is in the path, so the body has to say which deliveries to combine.
// That is also why this is a POST while the single download is a GET. Both return the same type,
// so callers can handle the file alike.
QCoro::Task<Base64EncodedFileContentSchema>
CoreApi::downloadPackingListForSeveralDeliveries(const QString& tenantUid,
                                                 const PostRequestCombinedDeliveriesPackingList& body) const
{
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(
        ApiRequest::post(paths::tenant(tenantUid) + QStringLiteral("/deliveries/download"), body.toJson()));
}

// A lookup sent as a POST because its input is a JSON body.
QCoro::Task<DeliveryOptionResponseSchema>
CoreApi::listOrderDeliveryOptions(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                  const DeliveryOptionRequestSchema& body) const
{
    return m_frame.sendForRecord<DeliveryOptionResponseSchema>(ApiRequest::post(
        paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/delivery-options"), body.toJson()));
}

QCoro::Task<DeliveryProviderListResponse> CoreApi::listDeliveryProviders(const QString& tenantUid) const
{
    return m_frame.sendForRecord<DeliveryProviderListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/delivery-providers")));
}

// Builds its path by hand because deliveryProviderMethod needs a methodUid, and the uids to choose
// from are what this call fetches.
QCoro::Task<DeliveryProviderMethodListResponse>
CoreApi::listDeliveryProviderMethods(const QString& tenantUid, const QString& deliveryProviderUid) const
{
    return m_frame.sendForRecord<DeliveryProviderMethodListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/delivery-providers/") + deliveryProviderUid
                        + QStringLiteral("/methods")));
}

QCoro::Task<DeliveryProviderMethodTimeslotListResponse>
CoreApi::listDeliveryProviderMethodTimeslots(const QString& tenantUid, const QString& deliveryProviderUid,
                                             const QString& methodUid) const
{
    return m_frame.sendForRecord<DeliveryProviderMethodTimeslotListResponse>(ApiRequest::get(
        deliveryProviderMethod(tenantUid, deliveryProviderUid, methodUid) + QStringLiteral("/timeslots")));
}

// Differs from listDeliveryProviderMethodTimeslots by the /available suffix and the time window.
// The order of the two bounds is not checked, so a start later than the end is sent as given.
QCoro::Task<DeliveryProviderMethodTimeslotAvailableListResponse>
CoreApi::listAvailableDeliveryProviderMethodTimeslots(const QString& tenantUid, const QString& deliveryProviderUid,
                                                      const QString& methodUid, const DateTime& fromDateTime,
                                                      const DateTime& toDateTime) const
{
    QueryParams query;
    // Both bounds pass through queryIsoDateTime so that they reach the server in one common
    // format.
    query.add(QStringLiteral("fromDateTime"), queryIsoDateTime(fromDateTime))
        .add(QStringLiteral("toDateTime"), queryIsoDateTime(toDateTime));
    return m_frame.sendForRecord<DeliveryProviderMethodTimeslotAvailableListResponse>(ApiRequest::get(
        deliveryProviderMethod(tenantUid, deliveryProviderUid, methodUid) + QStringLiteral("/timeslots/available"),
        query));
}

// Works on a delivery that already exists, so createOrderDelivery or a listing has to supply the
// deliveryUid first. The answer is again a full delivery record, which can replace the one the
// caller holds.
QCoro::Task<OrderDeliveryResponseSchema>
CoreApi::createProfraktDeliveryForOrder(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                                        const QString& deliveryUid,
                                        const OrderProfraktDeliveryRequestSchema& body) const
{
    return m_frame.sendForRecord<OrderDeliveryResponseSchema>(ApiRequest::post(
        delivery(tenantUid, storeUid, orderUid, deliveryUid) + QStringLiteral("/profrakt"), body.toJson()));
}

// A POST without a body: the path says everything the server needs. The label itself is not handed
// back, as the task is void.
QCoro::Task<void> CoreApi::printProfraktLabelForOrder(const QString& tenantUid, const QString& storeUid,
                                                      const QString& orderUid, const QString& deliveryUid) const
{
    return m_frame.sendForNone(ApiRequest::post(delivery(tenantUid, storeUid, orderUid, deliveryUid)
                                                + QStringLiteral("/profrakt/print-label")));
}

// Tenant-wide list, whereas the three methods after it work on the handlings of a single order.
QCoro::Task<HandlingListResponse> CoreApi::listHandlings(const QString& tenantUid) const
{
    return m_frame.sendForRecord<HandlingListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/handlings")));
}

QCoro::Task<OrderHandlingResponseSchema>
CoreApi::createOrderHandling(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                             const OrderHandlingCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<OrderHandlingResponseSchema>(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/handlings"), body.toJson()));
}

// The handlingUid names an entry under this order's /handlings path, the same path
// deleteOrderHandling uses. The two must stay in step if the path changes.
QCoro::Task<OrderHandlingResponseSchema>
CoreApi::updateOrderHandling(const QString& tenantUid, const QString& storeUid, const QString& orderUid,
                             const QString& handlingUid, const OrderHandlingUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<OrderHandlingResponseSchema>(ApiRequest::put(
        paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/handlings/") + handlingUid, body.toJson()));
}

QCoro::Task<void> CoreApi::deleteOrderHandling(const QString& tenantUid, const QString& storeUid,
                                               const QString& orderUid, const QString& handlingUid) const
{
    return m_frame.sendForNone(
        ApiRequest::del(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/handlings/") + handlingUid));
}

// The card number is part of the path, while the extension code and cvc are optional query
// parameters. Leaving both out asks for the card by number alone.
QCoro::Task<GiftcardDetailsResponseSchema>
CoreApi::getGiftcardDetails(const QString& tenantUid, const QString& storeUid, const QString& cardNumber,
                            std::optional<ExtendedGiftcardExtensionCodeENUM> extensionCode,
                            std::optional<QString> cvc) const
{
    QueryParams query;
    query.addEnumIfSet(QStringLiteral("extensionCode"), extensionCode).addIfSet(QStringLiteral("cvc"), cvc);
    return m_frame.sendForRecord<GiftcardDetailsResponseSchema>(
        ApiRequest::get(giftcard(tenantUid, storeUid, cardNumber), query));
}

// Uses the same giftcard helper as the read, so a number that was found there leads to the same
// URL here. The answer is the details type too, so no new read is needed to refresh a view.
QCoro::Task<GiftcardDetailsResponseSchema> CoreApi::updateGiftcardDetails(const QString& tenantUid,
                                                                          const QString& storeUid,
                                                                          const QString& cardNumber,
                                                                          const GiftcardUpdateRequest& body) const
{
    return m_frame.sendForRecord<GiftcardDetailsResponseSchema>(
        ApiRequest::put(giftcard(tenantUid, storeUid, cardNumber), body.toJson()));
}

QCoro::Task<OrderConsentListResponse> CoreApi::getCustomerConsentStatusOnOrder(const QString& tenantUid,
                                                                               const QString& storeUid,
                                                                               const QString& orderUid,
                                                                               OrderConsentENUM orderConsentType) const
{
    QueryParams query;
    // The enum has to become text first, and value returns an optional. Falling back to an empty
    // QString keeps the parameter in the query even when there is no text for the enum value.
    query.add(QStringLiteral("orderConsentType"), value(orderConsentType).value_or(QString()));
    return m_frame.sendForRecord<OrderConsentListResponse>(
        ApiRequest::get(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/consents"), query));
}

// Posts to the path that getCustomerConsentStatusOnOrder reads. The task carries no consent, so
// the caller has to query the status separately to learn the customer's answer.
QCoro::Task<void> CoreApi::askCustomerForConsentOnOrder(const QString& tenantUid, const QString& storeUid,
                                                        const QString& orderUid,
                                                        const OrderConsentRequestSchema& body) const
{
    return m_frame.sendForNone(
        ApiRequest::post(paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/consents"), body.toJson()));
}

QCoro::Task<ReasonListResponse> CoreApi::listReasons(const QString& tenantUid, std::optional<QString> sortBy,
                                                     std::optional<ReasonTypeENUM> reasonType) const
{
    QueryParams query;
    if (sortBy)
        query.add(QStringLiteral("sortBy"), QStringLiteral("code"));
    // An absent reasonType is handed on as an empty optional, so the caller need not choose a type
    // to get a list.
    query.addEnumIfSet(QStringLiteral("reasonType"), reasonType);
    return m_frame.sendForRecord<ReasonListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/reasons"), query));
}

} // namespace tallyra::api

namespace tallyra::api {

// Like listOrderDeliveryOptions, a lookup on one order that is sent as a POST to carry its
// criteria in the body.
QCoro::Task<DeliveryServiceListResponse> CoreApi::listDeliveryServices(const QString& tenantUid,
                                                                       const QString& storeUid, const QString& orderUid,
                                                                       const DeliveryServiceRequestSchema& body) const
{
    return m_frame.sendForRecord<DeliveryServiceListResponse>(ApiRequest::post(
        paths::order(tenantUid, storeUid, orderUid) + QStringLiteral("/delivery-services"), body.toJson()));
}

// Lists consents for the tenant as a whole; the consents of one order come from
// getCustomerConsentStatusOnOrder.
QCoro::Task<ConsentListResponse> CoreApi::listConsents(const QString& tenantUid) const
{
    return m_frame.sendForRecord<ConsentListResponse>(
        ApiRequest::get(paths::tenant(tenantUid) + QStringLiteral("/consents")));
}

} // namespace tallyra::api
