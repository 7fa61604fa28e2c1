/*
 * Holds the client's own values for creating, changing, searching and handing over order
 * deliveries, and declares how they become the wire schemas of the API. Small requests nest in
 * larger ones: a create or an update carries optional shipping and store pickup parts, and
 * shipping carries an address, a pickup point and a timeslot. Outgoing values leave through
 * toTallyraCore, while search rows come in through fromTallyraCore. An optional member tells "not
 * given" apart from an empty or zero value, which a plain member cannot do.
 */
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/order_enums.h"
#include "core/time/date_utils.h"
#include "core/time/time_of_day.h"
#include "data/base_list_response.h"
#include "data/models/order/associated_order.h"
#include "data/models/order/order_item_basic.h"
#include "data/models/order_delivery/order_delivery.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
// Declared without their definitions, which is enough for the return types and references below.
// Code that calls one of the conversions must include the generated header of the schema it uses.
struct OrderDeliveryCreateRequestSchema;
struct OrderDeliveryUpdateRequestSchema;
struct OrderDeliveryShippingRequestSchema;
struct OrderDeliveryStorePickupRequestSchema;
struct OrderDeliveryPickupPointRequestSchema;
struct OrderDeliveryTimeslotRequestSchema;
struct OrderItemDeliverRequestSchema;
struct DeliverySearchRequestSchema;
struct DeliveryProviderSearchSchema;
struct DeliverySearchShippingRequestSchema;
struct DeliverySearchStorePickupRequestSchema;
struct DateRangeSchema;
struct PostRequestCombinedDeliveriesPackingList;
struct DeliverySearchResponseSchema;
struct DeliverySearchListResponse;
} // namespace tallyra::api

namespace tallyra {

struct OrderDeliveryPickupPointRequest {
    // The members come from this macro, so a field added there also joins the defaulted comparison
    // and the value that empty() returns.
    TALLYRA_PICKUP_POINT_FIELDS

    static OrderDeliveryPickupPointRequest empty() { return {}; }
    // Seven empty texts when none is given.
    static OrderDeliveryPickupPointRequest
    fromOrderDeliveryPickupPoint(const std::optional<OrderDeliveryPickupPoint>& point);

    api::OrderDeliveryPickupPointRequestSchema toTallyraCore() const;

    bool operator==(const OrderDeliveryPickupPointRequest&) const = default;
};

// "HH:mm" texts.
struct OrderDeliveryTimeslotRequest {
    QString fromTime;
    QString toTime;

    // None unless both times are given.
    static std::optional<OrderDeliveryTimeslotRequest> fromTimeOfDay(const std::optional<TimeOfDay>& from,
                                                                     const std::optional<TimeOfDay>& to);

    api::OrderDeliveryTimeslotRequestSchema toTallyraCore() const;

    bool operator==(const OrderDeliveryTimeslotRequest&) const = default;
};

// The texts here are plain, so an unset one is an empty text and not an absent one; only the
// optional members can say that nothing was given.
struct OrderDeliveryShippingRequest {
    QString deliveryCustomerAddressUid;
    OrderDeliveryAddress deliveryAddress;
    OrderDeliveryPickupPointRequest pickupPoint;
    QString trackingNumber;
    QString deliveryProviderUid;
    QString deliveryProviderMethodUid;
    QString deliveryProviderMethodTimeslotUid;
    // Whole or absent when built with fromTimeOfDay: a start of 08:00 without an end gives no
    // timeslot at all.
    std::optional<OrderDeliveryTimeslotRequest> timeslot;
    QString deliveryProviderProcessIndicator;
    QString freightProductUid;
    // Optional so that a price of 0 stays apart from no price; the two also compare unequal.
    std::optional<qint64> freightPrice;
    std::optional<api::DateTime> expectedDeliveryDate;
    std::optional<api::DateTime> agreedDeliveryDate;

    // Empty texts, the empty address and pickup point, and only the agreed date.
    static OrderDeliveryShippingRequest empty(const std::optional<api::DateTime>& agreedDeliveryDate);

    // Dates go date-only.
    api::OrderDeliveryShippingRequestSchema toTallyraCore() const;

    bool operator==(const OrderDeliveryShippingRequest&) const = default;
};

// A change of only some members of a delivery's shipping; the absent ones are not sent.
struct OrderDeliveryShippingChange {
    std::optional<OrderDeliveryAddress> deliveryAddress;
    // Present but empty is still a change: an optional that holds an empty text differs from
    // std::nullopt, which leaves the tracking number out. The same goes for the other texts here.
    std::optional<QString> trackingNumber;
    std::optional<QString> deliveryProviderUid;
    std::optional<QString> deliveryProviderMethodUid;
    std::optional<QString> deliveryProviderMethodTimeslotUid;
    std::optional<api::DateTime> expectedDeliveryDate;
    std::optional<api::DateTime> agreedDeliveryDate;

    // Gives the same wire type as OrderDeliveryShippingRequest, so either can serve as the
    // shipping of an update. The pickup point, the timeslot, the freight members, the customer
    // address uid and the process indicator have no member here, so changing those takes the full
    // request.
    api::OrderDeliveryShippingRequestSchema toTallyraCore() const;
    bool operator==(const OrderDeliveryShippingChange&) const = default;
};

// As a part of a create or an update, this request present without a date is not the same as no
// request.
struct OrderDeliveryStorePickupRequest {
    // None goes as null when the repository is told to clear it.
    std::optional<api::DateTime> agreedPickupDate;

    api::OrderDeliveryStorePickupRequestSchema toTallyraCore() const;

    bool operator==(const OrderDeliveryStorePickupRequest&) const = default;
};

// Nothing in the type ties shipping to storePickup: one, both or neither can be set, so the choice
// lies with the caller.
struct OrderDeliveryCreate {
    std::optional<QString> externalDeliveryReference;
    std::optional<OrderDeliveryShippingRequest> shipping;
    std::optional<OrderDeliveryStorePickupRequest> storePickup;
    // The client-made uid of the new delivery, kept across every try of the same input.
    std::optional<QString> deliveryUid{};

    api::OrderDeliveryCreateRequestSchema toTallyraCore() const;

    // The uid takes part too, so two creates with the same input but different uids are unequal.
    bool operator==(const OrderDeliveryCreate&) const = default;
};

// All members are optional, so a default-made update names no change.
struct OrderDeliveryUpdate {
    // Absent is separate from DeliveryStateENUM::unknown, which is a value like the others to the
    // optional.
    std::optional<DeliveryStateENUM> deliveryState;
    std::optional<QString> externalDeliveryReference;
    // Its texts have no absent state, so a caller that wants to touch a single member, such as the
    // tracking number, uses shippingChange instead.
    std::optional<OrderDeliveryShippingRequest> shipping;
    std::optional<OrderDeliveryStorePickupRequest> storePickup;
    // Sent in place of shipping when given.
    std::optional<OrderDeliveryShippingChange> shippingChange;

    api::OrderDeliveryUpdateRequestSchema toTallyraCore() const;

    bool operator==(const OrderDeliveryUpdate&) const = default;
};

// A quantity (hundredths) of an order line handed over in a delivery.
struct OrderItemDeliverRequest {
    QString deliveryUid;
    // In hundredths, so 250 stands for 2.50 of the line's unit; it must be scaled before it is
    // shown or taken from typed input.
    qint64 quantityDelivered = 0;
    std::optional<QString> serialnumber;
    std::optional<QString> sku;
    std::optional<QString> warehouseUid;

    api::OrderItemDeliverRequestSchema toTallyraCore() const;

    bool operator==(const OrderItemDeliverRequest&) const = default;
};

struct DeliveryProviderSearchRequest {
    QString uid;
    // Lists compare element by element, so the same uids in another order make an unequal request.
    QList<QString> deliveryProviderMethodUids;

    api::DeliveryProviderSearchSchema toTallyraCore() const;

    bool operator==(const DeliveryProviderSearchRequest&) const = default;
};

struct DeliverySearchShippingRequest {
    std::optional<DateRange> earliest;
    std::optional<DateRange> expected;
    std::optional<DateRange> agreed;

    api::DeliverySearchShippingRequestSchema toTallyraCore() const;

    bool operator==(const DeliverySearchShippingRequest&) const = default;
};

// Like DeliverySearchShippingRequest, but with a latest range in place of the expected one.
struct DeliverySearchStorePickupRequest {
    std::optional<DateRange> earliest;
    std::optional<DateRange> agreed;
    std::optional<DateRange> latest;

    api::DeliverySearchStorePickupRequestSchema toTallyraCore() const;

    bool operator==(const DeliverySearchStorePickupRequest&) const = default;
};

struct OrderDeliverySearchRequest {
    QList<DeliveryStateENUM> deliveryStates;
    QList<QString> storeUids;
    // Unlike the plain lists above, this one can be absent as well as empty, and equality keeps
    // the two apart. The same holds for orderSettleStates.
    std::optional<QList<DeliveryProviderSearchRequest>> deliveryProviders;
    std::optional<QString> query;
    QList<OrderOrderStateENUM> orderOrderStates;
    std::optional<QList<OrderSettleStateENUM>> orderSettleStates;
    std::optional<DeliverySearchShippingRequest> shipping;
    std::optional<DeliverySearchStorePickupRequest> storePickup;

    api::DeliverySearchRequestSchema toTallyraCore() const;

    bool operator==(const OrderDeliverySearchRequest&) const = default;
};

struct DeliveryDownloadCombinedPackingListRequest {
    QList<QString> deliveryUids;

    api::PostRequestCombinedDeliveriesPackingList toTallyraCore() const;

    bool operator==(const DeliveryDownloadCombinedPackingListRequest&) const = default;
};

// A range of the delivery search: none when absent or open at both ends; each end date-only
// from the value's own calendar day.
std::optional<api::DateRangeSchema> deliverySearchRange(const std::optional<DateRange>& range);

// One row of the tenant-wide delivery search.
struct OrderDeliverySearchResponse {
    api::DateTime createdAt;
    QString createdBy;
    QString deliveryUid;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString signature;
    // Starts as unknown, so a default-made row claims no real state; deliveryType does the same.
    DeliveryStateENUM deliveryState = DeliveryStateENUM::unknown;
    QString externalDeliveryReference;
    QList<OrderItemDeliver> items;
    AssociatedOrder order;
    QString note;
    OrderDeliveryTypeENUM deliveryType = OrderDeliveryTypeENUM::unknown;
    QList<OrderDeviationTypeENUM> deviationTypes;
    QList<OrderItemBasic> orderItems;
    // Absent when the row has none.
    std::optional<OrderDeliveryShipping> shipping;
    std::optional<OrderDeliveryStorePickup> storePickup;
    std::optional<api::DateTime> deliveredDate;

    static OrderDeliverySearchResponse fromTallyraCore(const api::DeliverySearchResponseSchema& wire);

    // Returns a new row and leaves the one it is called on as it was.
    OrderDeliverySearchResponse copyWith(const std::optional<OrderDeliveryShipping>& shipping,
                                         const std::optional<OrderDeliveryStorePickup>& storePickup) const;

    // Goes by the delivery type and not by whether storePickup is present, so a true answer does
    // not promise a value there; test the optional before reading it.
    bool isStorePickup() const { return deliveryType == OrderDeliveryTypeENUM::storePickup; }
    bool hasDeviations() const { return !deviationTypes.isEmpty(); }
    // The lines' warehouse names, empty ones dropped, each once, joined with ", ".
    QString warehouseNames() const;

    bool operator==(const OrderDeliverySearchResponse&) const = default;
};

// Adds only the wire conversion to the shared list base, with search rows as its items.
struct OrderDeliverySearchListResponse : BaseListResponse<OrderDeliverySearchResponse> {
    static OrderDeliverySearchListResponse fromTallyraCore(const api::DeliverySearchListResponse& wire);
};

} // namespace tallyra
