#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/order_enums.h"
#include "core/state/wrapped.h"
#include "core/time/time_of_day.h"
#include "data/base_list_response.h"
#include "data/models/order/invoice_address.h"
#include "data/models/order/order_item.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct OrderDeliveryResponseSchema;
struct OrderItemDeliverResponseSchema;
struct OrderDeliveryShippingResponseSchema;
struct DeliveryAddressResponseSchema;
struct DeliveryAddressRequestSchema;
struct OrderDeliveryPickupPointResponseSchema;
struct OrderDeliveryStorePickupResponseSchema;
struct OrderDeliveryTimeslotResponseSchema;
struct OrderDeliveryListResponse;
} // namespace tallyra::api

namespace tallyra {

struct Customer;
struct CustomerAddress;
struct DeliveryOptionPickupPoint;
struct OrderAddress;
struct OrderDeviation;

// One delivered quantity (hundredths of a piece) of an order line.
struct OrderItemDeliver {
    QString deliveryItemUid;
    qint64 quantityDelivered = 0;
    QString serialnumber;
    QString sku;
    QString warehouseUid;
    QString warehouseName;

    static OrderItemDeliver fromTallyraCore(const api::OrderItemDeliverResponseSchema& wire);

    bool operator==(const OrderItemDeliver&) const = default;
    std::size_t hash() const;
};

// Where a delivery goes.
struct OrderDeliveryAddress {
    TALLYRA_ORDER_ADDRESS_FIELDS

    static OrderDeliveryAddress fromTallyraCore(const api::DeliveryAddressResponseSchema& wire);
    static OrderDeliveryAddress empty() { return {}; }
    static OrderDeliveryAddress fromCustomer(const Customer& customer);
    // The address's phone becomes the mobile.
    static OrderDeliveryAddress fromCustomerAddress(const CustomerAddress& address);
    // The order address's display name is not taken.
    static OrderDeliveryAddress fromOrderAddress(const OrderAddress& address);

    // The display name is not sent.
    api::DeliveryAddressRequestSchema toTallyraCore() const;

    // Every field but the display name is empty.
    bool isEmpty() const;
    // "Company, First Last, street postcode city", leaving out what is empty.
    QString displayAddress() const;
    // "Display name, street, city postcode", leaving out what is empty.
    QString displayInfo() const;

    bool operator==(const OrderDeliveryAddress&) const = default;
    std::size_t hash() const;
};

// The fields of a pickup point that a delivery names and that a request sends.
#define TALLYRA_PICKUP_POINT_FIELDS                                                                                    \
    QString pickupPointId;                                                                                             \
    QString pickupPointType;                                                                                           \
    QString name;                                                                                                      \
    QString address;                                                                                                   \
    QString postalCode;                                                                                                \
    QString city;                                                                                                      \
    QString countryCode;

// Their names, in the same order.
#define TALLYRA_PICKUP_POINT_FIELD_NAMES pickupPointId, pickupPointType, name, address, postalCode, city, countryCode

struct OrderDeliveryPickupPoint {
    TALLYRA_PICKUP_POINT_FIELDS

    static OrderDeliveryPickupPoint fromTallyraCore(const api::OrderDeliveryPickupPointResponseSchema& wire);
    // The option's coordinates, description, price and date are dropped.
    static OrderDeliveryPickupPoint fromDeliveryOptionPickupPoint(const DeliveryOptionPickupPoint& option);

    bool hasAnyText() const;

    bool operator==(const OrderDeliveryPickupPoint&) const = default;
    std::size_t hash() const;
};

// A named window of the day a delivery arrives in.
struct OrderDeliveryTimeslot {
    QString name;
    std::optional<TimeOfDay> fromTime;
    std::optional<TimeOfDay> toTime;

    static OrderDeliveryTimeslot fromTallyraCore(const api::OrderDeliveryTimeslotResponseSchema& wire);

    // "Name: from 08:00 to 12:00", the name or the range alone; none without name and times.
    std::optional<QString> label() const;

    bool operator==(const OrderDeliveryTimeslot&) const = default;
    std::size_t hash() const;
};

struct OrderDeliveryStorePickup {
    std::optional<api::DateTime> earliestPickupDate;
    std::optional<api::DateTime> agreedPickupDate;
    std::optional<api::DateTime> latestPickupDate;

    static OrderDeliveryStorePickup fromTallyraCore(const api::OrderDeliveryStorePickupResponseSchema& wire);

    // An absent wrapper keeps the agreed date; a given one sets it (none clears it).
    OrderDeliveryStorePickup
    copyWithAgreedPickupDate(const std::optional<Wrapped<api::DateTime>>& agreedPickupDate = std::nullopt) const;

    // Midnight of the latest pickup day; none without one or when that day is before today.
    std::optional<api::DateTime> agreedPickupLastDate(const QDate& today) const;
    // The same for today on the clock's local date.
    std::optional<api::DateTime> agreedPickupLastDate() const;

    bool operator==(const OrderDeliveryStorePickup&) const = default;
    std::size_t hash() const;
};

// Shipping by a delivery provider, to an address or a pickup point.
struct OrderDeliveryShipping {
    QString deliveryCustomerAddressUid;
    OrderDeliveryAddress deliveryAddress;
    QString trackingNumber;
    QString deliveryProviderUid;
    QString deliveryProviderMethodUid;
    QString deliveryProviderMethodTimeslotUid;
    OrderDeliveryTimeslot timeslot;
    QString deliveryProviderProcessIndicator;
    // The order line that carries the freight charge.
    QString freightOrderItemUid;
    OrderDeliveryPickupPoint pickupPoint;
    std::optional<qint64> shippingId;
    std::optional<api::DateTime> earliestDeliveryDate;
    std::optional<api::DateTime> expectedDeliveryDate;
    std::optional<api::DateTime> agreedDeliveryDate;

    static OrderDeliveryShipping fromTallyraCore(const api::OrderDeliveryShippingResponseSchema& wire);
    static OrderDeliveryShipping empty() { return {}; }

    struct Changes {
        std::optional<QString> deliveryProviderUid;
        std::optional<QString> deliveryProviderMethodUid;
        std::optional<QString> deliveryProviderMethodTimeslotUid;
        std::optional<OrderDeliveryTimeslot> timeslot;
        std::optional<Wrapped<api::DateTime>> expectedDeliveryDate;
        std::optional<Wrapped<api::DateTime>> agreedDeliveryDate;
    };
    OrderDeliveryShipping copyWith(const Changes& changes) const;

    // Any address, tracking, pickup point, provider, timeslot or freight value; dates do not count.
    bool hasValue() const;

    bool operator==(const OrderDeliveryShipping&) const = default;
    std::size_t hash() const;
};

// One delivery of an order: shipped or picked up in a store.
struct OrderDelivery {
    api::DateTime createdAt;
    QString createdBy;
    QString deliveryUid;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;
    QString signature;
    DeliveryStateENUM deliveryState = DeliveryStateENUM::unknown;
    QString externalDeliveryReference;
    QList<OrderItemDeliver> items;
    QList<OrderItem> orderItems;
    QString note;
    OrderDeliveryShipping shipping;
    std::optional<OrderDeliveryStorePickup> storePickup;
    std::optional<api::DateTime> deliveredDate;
    QList<OrderDeviationTypeENUM> deviationTypes;

    // Without a shipping part the delivery gets the empty shipping.
    static OrderDelivery fromTallyraCore(const api::OrderDeliveryResponseSchema& wire);

    bool isShipping() const { return shipping.hasValue(); }
    bool isItemsDelivered() const;
    bool isCollected() const;
    std::optional<api::DateTime> expectedDate() const;
    std::optional<api::DateTime> agreedDate() const;
    // "dd.MM.yyyy" or "dd.MM.yyyy/dd.MM.yyyy" of the expected and agreed dates, else the delivered date.
    std::optional<QString> dateText() const;
    // Address, date text and the extra text, those not empty, joined with " | ".
    QString getDisplayInfo(const std::optional<QString>& extra = std::nullopt) const;
    // The lines' warehouse names, each once, joined with ", ".
    QString warehouseNames() const;
    std::optional<OrderItem> freightOrderItem() const;
    QList<QString> productSkus() const;
    // The order's deviations of this delivery's types that concern its lines (or no line).
    QList<OrderDeviation> deviationsOf(const QList<OrderDeviation>& deviations) const;

    bool operator==(const OrderDelivery&) const = default;
    std::size_t hash() const;
};

struct OrderDeliveryListResponse : BaseListResponse<OrderDelivery> {
    static OrderDeliveryListResponse fromTallyraCore(const api::OrderDeliveryListResponse& wire);
};

// A line counts as delivered when all of it, or all but the credited part, is delivered.
bool isOrderLineDelivered(qint64 ordered, qint64 credited, qint64 delivered);
// "dd.MM.yyyy" of the value's own calendar day.
QString deliveryDateText(const api::DateTime& date);

inline std::size_t qHash(const OrderItemDeliver& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const OrderDeliveryAddress& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const OrderDeliveryPickupPoint& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const OrderDeliveryTimeslot& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const OrderDeliveryStorePickup& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const OrderDeliveryShipping& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const OrderDelivery& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
