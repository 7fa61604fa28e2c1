/*
 * Builds the API messages that create, change and search deliveries, and reads the search answers
 * back into models. Callers fill plain request models, and toTallyraCore() turns each into its
 * wire form, with larger requests calling the conversion of their parts. The date ranges of a
 * search go through deliverySearchRange(), which cuts moments down to calendar days and drops a
 * range with no usable end. Answers take the opposite way through fromTallyraCore(), and
 * copyWith() then swaps in new shipping or pickup data without changing the original.
 */
#include "data/models/order_delivery/order_delivery_requests.h"

#include <QDateTime>

#include "core/extensions/date_time_extensions.h"
#include "data/models/enum_list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "tallyra_api/gen/DateRangeSchema.h"
#include "tallyra_api/gen/DeliveryAddressRequestSchema.h"
#include "tallyra_api/gen/DeliveryProviderSearchSchema.h"
#include "tallyra_api/gen/DeliverySearchListResponse.h"
#include "tallyra_api/gen/DeliverySearchRequestSchema.h"
#include "tallyra_api/gen/DeliverySearchResponseSchema.h"
#include "tallyra_api/gen/DeliverySearchShippingRequestSchema.h"
#include "tallyra_api/gen/DeliverySearchStorePickupRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryPickupPointRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryShippingRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryStorePickupRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryTimeslotRequestSchema.h"
#include "tallyra_api/gen/OrderDeliveryUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderItemDeliverRequestSchema.h"
#include "tallyra_api/gen/PostRequestCombinedDeliveriesPackingList.h"

namespace tallyra {

namespace {

// The calendar day the value holds, as the wire writes it date-only.
std::optional<api::DateTime> searchRangeDay(const std::optional<QDateTime>& moment)
{
    // A missing moment and an invalid one are treated alike: that end of the range is left open.
    if (!moment || !moment->isValid())
        return std::nullopt;
    // The date is read in the moment's own time zone, with no conversion, so 5 March at 23:30
    // stays 5 March.
    const QDate day = moment->date();
    return api::DateTime::local(day.year(), day.month(), day.day());
}

} // namespace

OrderDeliveryPickupPointRequest
OrderDeliveryPickupPointRequest::fromOrderDeliveryPickupPoint(const std::optional<OrderDeliveryPickupPoint>& p)
{
    // Without a pickup point the request is still returned, with its fields at their defaults, so
    // callers get no separate sign that there was none.
    OrderDeliveryPickupPointRequest model;
    if (p) {
        // The alias exists for the field macro, which reads from the name wire.
        const OrderDeliveryPickupPoint& wire = *p;
        TALLYRA_FIELDS_FROM_WIRE(TALLYRA_PICKUP_POINT_FIELD_NAMES);
    }
    return model;
}

TALLYRA_MODEL_TO_WIRE(OrderDeliveryPickupPointRequest, api::OrderDeliveryPickupPointRequestSchema,
                      TALLYRA_PICKUP_POINT_FIELD_NAMES)

std::optional<OrderDeliveryTimeslotRequest>
OrderDeliveryTimeslotRequest::fromTimeOfDay(const std::optional<TimeOfDay>& from, const std::optional<TimeOfDay>& to)
{
    // A slot needs both ends. With 08:00 and no end the result is none, not a half-open slot.
    if (!from || !to)
        return std::nullopt;
    return OrderDeliveryTimeslotRequest{TimeOfDayX::toTimeString(*from), TimeOfDayX::toTimeString(*to)};
}

TALLYRA_MODEL_TO_WIRE(OrderDeliveryTimeslotRequest, api::OrderDeliveryTimeslotRequestSchema, fromTime, toTime)

OrderDeliveryShippingRequest OrderDeliveryShippingRequest::empty(const std::optional<api::DateTime>& agreed)
{
    // Just the agreed date is set and the rest keeps its defaults. Passing none leaves the agreed
    // date unset as well.
    OrderDeliveryShippingRequest r;
    r.agreedDeliveryDate = agreed;
    return r;
}

TALLYRA_MODEL_TO_WIRE(OrderDeliveryShippingRequest, api::OrderDeliveryShippingRequestSchema, deliveryCustomerAddressUid,
                      deliveryAddress, pickupPoint, trackingNumber, deliveryProviderUid, deliveryProviderMethodUid,
                      deliveryProviderMethodTimeslotUid, timeslot, deliveryProviderProcessIndicator, freightProductUid,
                      freightPrice, expectedDeliveryDate, agreedDeliveryDate)

api::OrderDeliveryStorePickupRequestSchema OrderDeliveryStorePickupRequest::toTallyraCore() const
{
    api::OrderDeliveryStorePickupRequestSchema wire;
    wire.agreedPickupDate = agreedPickupDate;
    return wire;
}

TALLYRA_MODEL_TO_WIRE(OrderDeliveryCreate, api::OrderDeliveryCreateRequestSchema, externalDeliveryReference, shipping,
                      storePickup, deliveryUid)

TALLYRA_MODEL_TO_WIRE(OrderDeliveryShippingChange, api::OrderDeliveryShippingRequestSchema, deliveryAddress,
                      trackingNumber, deliveryProviderUid, deliveryProviderMethodUid, deliveryProviderMethodTimeslotUid,
                      expectedDeliveryDate, agreedDeliveryDate)

api::OrderDeliveryUpdateRequestSchema OrderDeliveryUpdate::toTallyraCore() const
{
    // Starts from a default message and fills in the state, shipping and pickup only when they are
    // given. The external reference is copied in either case.
    api::OrderDeliveryUpdateRequestSchema wire;
    if (deliveryState)
        wire.deliveryState = toTallyraCoreEnum(*deliveryState);
    wire.externalDeliveryReference = externalDeliveryReference;
    if (shipping)
        wire.shipping = shipping->toTallyraCore();
    // Must stay after the block for shipping, since both write the same wire field and the later
    // one wins. The change replaces the whole part and is not merged: if both are given, a pickup
    // point or timeslot set through shipping is lost.
    if (shippingChange)
        wire.shipping = shippingChange->toTallyraCore();
    if (storePickup)
        wire.storePickup = storePickup->toTallyraCore();
    return wire;
}

TALLYRA_MODEL_TO_WIRE(OrderItemDeliverRequest, api::OrderItemDeliverRequestSchema, deliveryUid, quantityDelivered,
                      serialnumber, sku, warehouseUid)

TALLYRA_MODEL_TO_WIRE(DeliveryProviderSearchRequest, api::DeliveryProviderSearchSchema, uid, deliveryProviderMethodUids)

std::optional<api::DateRangeSchema> deliverySearchRange(const std::optional<DateRange>& range)
{
    if (!range)
        return std::nullopt;
    api::DateRangeSchema wire;
    wire.from = searchRangeDay(range->start);
    wire.to = searchRangeDay(range->end);
    // A range object whose two ends are both missing or invalid is treated like no range, so no
    // empty range is sent as a filter.
    if (!wire.from && !wire.to)
        return std::nullopt;
    return wire;
}

api::DeliverySearchShippingRequestSchema DeliverySearchShippingRequest::toTallyraCore() const
{
    // Each range is converted by itself, so an unusable one is left out without affecting the
    // others.
    api::DeliverySearchShippingRequestSchema wire;
    wire.earliest = deliverySearchRange(earliest);
    wire.expected = deliverySearchRange(expected);
    wire.agreed = deliverySearchRange(agreed);
    return wire;
}

api::DeliverySearchStorePickupRequestSchema DeliverySearchStorePickupRequest::toTallyraCore() const
{
    // Store pickups are searched by their latest day where shipping has an expected one; the
    // ranges are otherwise handled in the same way.
    api::DeliverySearchStorePickupRequestSchema wire;
    wire.earliest = deliverySearchRange(earliest);
    wire.agreed = deliverySearchRange(agreed);
    wire.latest = deliverySearchRange(latest);
    return wire;
}

api::DeliverySearchRequestSchema OrderDeliverySearchRequest::toTallyraCore() const
{
    // The alias gives the field macro the name model to read from.
    const OrderDeliverySearchRequest& model = *this;
    api::DeliverySearchRequestSchema wire;
    TALLYRA_FIELDS_TO_WIRE(deliveryStates, storeUids, query, orderOrderStates, orderSettleStates, shipping,
                           storePickup);
    // Providers are structs of their own and are converted one by one, outside the field list. An
    // empty list that is present is still sent as an empty list, which differs from leaving the
    // field unset.
    if (deliveryProviders) {
        QList<api::DeliveryProviderSearchSchema> providers;
        for (const DeliveryProviderSearchRequest& p : *deliveryProviders)
            providers.append(p.toTallyraCore());
        wire.deliveryProviders = providers;
    }
    return wire;
}

api::PostRequestCombinedDeliveriesPackingList DeliveryDownloadCombinedPackingListRequest::toTallyraCore() const
{
    api::PostRequestCombinedDeliveriesPackingList wire;
    wire.deliveryUids = deliveryUids;
    return wire;
}

OrderDeliverySearchResponse OrderDeliverySearchResponse::fromTallyraCore(const api::DeliverySearchResponseSchema& wire)
{
    OrderDeliverySearchResponse model;
    // Shipping goes through the field list here and stays optional, whereas OrderDelivery puts an
    // empty shipping in its place. Code that handles both types has to check for a missing
    // shipping on this one.
    TALLYRA_FIELDS_FROM_WIRE(createdAt, createdBy, deliveryUid, lastModifiedAt, lastModifiedBy, signature,
                             deliveryState, externalDeliveryReference, items, order, note, deliveryType, deviationTypes,
                             orderItems, shipping, storePickup, deliveredDate);
    return model;
}

OrderDeliverySearchResponse
OrderDeliverySearchResponse::copyWith(const std::optional<OrderDeliveryShipping>& newShipping,
                                      const std::optional<OrderDeliveryStorePickup>& newStorePickup) const
{
    // None means keep, so this method can replace the shipping or the pickup but cannot remove
    // either. A given value replaces the whole part, and its fields are not merged with the old
    // ones.
    OrderDeliverySearchResponse copy = *this;
    if (newShipping)
        copy.shipping = newShipping;
    if (newStorePickup)
        copy.storePickup = newStorePickup;
    return copy;
}

QString OrderDeliverySearchResponse::warehouseNames() const
{
    QStringList names;
    // Lines without a warehouse name are skipped, so no stray separators appear: A, an empty name,
    // B and A give "A, B". The names keep the order of their first line.
    for (const OrderItemBasic& line : orderItems)
        if (!line.warehouseName.isEmpty() && !names.contains(line.warehouseName))
            names.append(line.warehouseName);
    return names.join(QStringLiteral(", "));
}

OrderDeliverySearchListResponse
OrderDeliverySearchListResponse::fromTallyraCore(const api::DeliverySearchListResponse& wire)
{
    // The base helper gets the converter for one search hit, and the braces initialise the base
    // class with the result.
    return {BaseListResponse::fromTallyraCore(wire, &OrderDeliverySearchResponse::fromTallyraCore)};
}

} // namespace tallyra
