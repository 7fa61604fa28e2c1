/*
 * Turns the API's delivery messages into value models and derives from them the texts, dates and
 * yes/no answers shown about a delivery. Data comes in through the fromTallyraCore functions: a
 * delivery converts its shipping part, which in turn converts its address, timeslot and pickup
 * point. The derived methods are const and read the fields afresh on each call. OrderDelivery
 * takes its expected and agreed dates from the store pickup when there is one and otherwise from
 * shipping, and its date text and display line build on that choice. The copy methods return a
 * changed copy and leave the original as it was.
 */
#include "data/models/order_delivery/order_delivery.h"

#include <QDateTime>

#include "core/extensions/date_time_extensions.h"
#include "core/extensions/string_extensions.h"
#include "core/state/take_given.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/customer/customer.h"
#include "data/models/customer/customer_address.h"
#include "data/models/enum_list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "data/models/order/order_address.h"
#include "data/models/order/order_deviation.h"
#include "data/models/order_delivery/delivery_option.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "tallyra_api/gen/DeliveryAddressRequestSchema.h"
#include "tallyra_api/gen/DeliveryAddressResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryListResponse.h"
#include "tallyra_api/gen/OrderDeliveryPickupPointResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryShippingResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryStorePickupResponseSchema.h"
#include "tallyra_api/gen/OrderDeliveryTimeslotResponseSchema.h"
#include "tallyra_api/gen/OrderItemDeliverResponseSchema.h"

namespace tallyra {

namespace {

// Gives the hash a plain number for a time: 08:30 becomes 8 * 60 + 30 = 510. A missing time stays
// none, so it is not mixed up with midnight, which is 0.
std::optional<qint64> deliveryMinuteOfDay(const std::optional<TimeOfDay>& t)
{
    return t ? std::optional<qint64>(t->hour * 60 + t->minute) : std::nullopt;
}

// Compares the calendar fields as the values hold them, without any zone conversion. The time of
// day is ignored, so 08:00 and 17:00 on one day match.
bool sameHeldDay(const api::DateTime& a, const api::DateTime& b)
{
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

} // namespace

// Both tests are for equality, not "at least". With 300 ordered and 100 credited, 200 and 300
// count as delivered but 250 does not. A fully credited line counts with nothing delivered, as 300
// - 300 = 0.
bool isOrderLineDelivered(qint64 ordered, qint64 credited, qint64 delivered)
{
    return delivered == ordered - credited || delivered == ordered;
}

QString deliveryDateText(const api::DateTime& date)
{
    const api::DateTime local = toLocalWallClock(date);
    // Zero padding keeps the width fixed: day 5, month 3, year 2024 gives 05.03.2024.
    return QStringLiteral("%1.%2.%3")
        .arg(local.day(), 2, 10, QLatin1Char('0'))
        .arg(local.month(), 2, 10, QLatin1Char('0'))
        .arg(local.year(), 4, 10, QLatin1Char('0'));
}

// --- OrderItemDeliver

OrderItemDeliver OrderItemDeliver::fromTallyraCore(const api::OrderItemDeliverResponseSchema& wire)
{
    // The values are matched to the fields by position, so this order must follow the struct. Most
    // of them are strings, and two swapped ones would still compile. A missing serial number or
    // SKU becomes an empty string.
    return {wire.deliveryItemUid,         wire.quantityDelivered, wire.serialnumber.value_or(QString()),
            wire.sku.value_or(QString()), wire.warehouseUid,      wire.warehouseName};
}

std::size_t OrderItemDeliver::hash() const
{
    // Lists the same fields that the defaulted equality compares. A new field left out here would
    // make values that differ only in it share a hash.
    return model_hash::fields("OrderItemDeliver", deliveryItemUid, quantityDelivered, serialnumber, sku, warehouseUid,
                              warehouseName);
}

// --- OrderDeliveryAddress

TALLYRA_MODEL_FROM_WIRE(OrderDeliveryAddress, api::DeliveryAddressResponseSchema, address, city, companyName,
                        countryCode, email, mobile, firstname, lastname, postalCode, displayName)

OrderDeliveryAddress OrderDeliveryAddress::fromCustomer(const Customer& c)
{
    // Filled by position, so the order has to follow the address field macro.
    return {c.address, c.city,      c.companyName, c.countryCode, c.email,
            c.mobile,  c.firstname, c.lastname,    c.postalCode,  c.displayName};
}

OrderDeliveryAddress OrderDeliveryAddress::fromCustomerAddress(const CustomerAddress& a)
{
    return {a.address, a.city,      a.companyName, a.countryCode, a.email,
            a.phone,   a.firstname, a.lastname,    a.postalCode,  a.displayName};
}

OrderDeliveryAddress OrderDeliveryAddress::fromOrderAddress(const OrderAddress& a)
{
    // An order address may have no email, which becomes empty here. The empty last value is the
    // display name, so displayInfo() starts with the street when there is one.
    return {a.address, a.city,      a.companyName, a.countryCode, a.email.value_or(QString()),
            a.mobile,  a.firstname, a.lastname,    a.postalCode,  QString()};
}

TALLYRA_MODEL_TO_WIRE(OrderDeliveryAddress, api::DeliveryAddressRequestSchema, address, city, companyName, countryCode,
                      email, mobile, firstname, lastname, postalCode)

bool OrderDeliveryAddress::isEmpty() const
{
    // An address with nothing but a display name counts as empty and does not by itself make
    // OrderDeliveryShipping::hasValue() true. A country code alone is enough to make it non-empty.
    // The text is not trimmed, so a single space counts as a value too.
    for (const QString* text :
         {&address, &city, &companyName, &countryCode, &email, &mobile, &firstname, &lastname, &postalCode})
        if (!text->isEmpty())
            return false;
    return true;
}

QString OrderDeliveryAddress::displayAddress() const
{
    QString out;
    if (!companyName.isEmpty())
        out += companyName;
    if (!firstname.isEmpty()) {
        // A company name and a person's name stay apart.
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += firstname;
    }
    if (!lastname.isEmpty()) {
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += lastname;
    }
    // The postal part comes last and gets a comma only when a name stands before it, so an address
    // without names has no leading separator.
    const QString postal = formatAddress(address, city, postalCode);
    if (!postal.isEmpty()) {
        if (!out.isEmpty())
            out += QStringLiteral(", ");
        out += postal;
    }
    return out;
}

QString OrderDeliveryAddress::displayInfo() const
{
    QStringList parts;
    // Each part is trimmed before the test for emptiness. With no city and no postcode the third
    // part is a single space, which trims to nothing and is dropped; with a city alone no trailing
    // space is left.
    for (const QString& part :
         {displayName.trimmed(), address.trimmed(), (city + QLatin1Char(' ') + postalCode).trimmed()})
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(", "));
}

// --- OrderDeliveryPickupPoint

OrderDeliveryPickupPoint
OrderDeliveryPickupPoint::fromTallyraCore(const api::OrderDeliveryPickupPointResponseSchema& wire)
{
    // The field macro works on locals called model and wire, so these names have to stay.
    OrderDeliveryPickupPoint model;
    TALLYRA_FIELDS_FROM_WIRE(TALLYRA_PICKUP_POINT_FIELD_NAMES);
    return model;
}

// The parameter is called wire for the sake of the field macro, although it is another model and
// not an API message.
OrderDeliveryPickupPoint OrderDeliveryPickupPoint::fromDeliveryOptionPickupPoint(const DeliveryOptionPickupPoint& wire)
{
    OrderDeliveryPickupPoint model;
    TALLYRA_FIELDS_FROM_WIRE(TALLYRA_PICKUP_POINT_FIELD_NAMES);
    return model;
}

// One filled field is enough, even the country code or type alone, and it then makes the whole
// shipping count as having a value.
bool OrderDeliveryPickupPoint::hasAnyText() const
{
    for (const QString* text : {&pickupPointId, &pickupPointType, &name, &address, &postalCode, &city, &countryCode})
        if (!text->isEmpty())
            return true;
    return false;
}

std::size_t OrderDeliveryPickupPoint::hash() const
{
    return model_hash::fields("OrderDeliveryPickupPoint", TALLYRA_PICKUP_POINT_FIELD_NAMES);
}

// --- OrderDeliveryTimeslot

OrderDeliveryTimeslot OrderDeliveryTimeslot::fromTallyraCore(const api::OrderDeliveryTimeslotResponseSchema& wire)
{
    return {wire.name, StringX::tryToTimeOfDay(wire.fromTime), StringX::tryToTimeOfDay(wire.toTime)};
}

std::optional<QString> OrderDeliveryTimeslot::label() const
{
    if (name.isEmpty() && !fromTime && !toTime)
        return std::nullopt;
    // An end time without a start is not shown: a named slot with just an end gives the name
    // alone.
    if (!fromTime)
        return name;
    const AppLocalizations& l10n = AppLocalizations::current();
    const QString from = TimeOfDayX::toTimeString(*fromTime);
    // The wording comes from the current localization, so the same slot can give another label
    // after a language change.
    const QString range = toTime ? l10n.deliveryTimeslotFromToTime(from, TimeOfDayX::toTimeString(*toTime))
                                 : l10n.deliveryTimeslotFromTime(from);
    return name.isEmpty() ? range : name + QStringLiteral(": ") + range;
}

std::size_t OrderDeliveryTimeslot::hash() const
{
    return model_hash::fields("OrderDeliveryTimeslot", name, deliveryMinuteOfDay(fromTime),
                              deliveryMinuteOfDay(toTime));
}

// --- OrderDeliveryStorePickup

OrderDeliveryStorePickup OrderDeliveryStorePickup::fromTallyraCore(const api::OrderDeliveryStorePickupResponseSchema& w)
{
    // Three dates of one type filled by position; a swapped pair would compile and go unnoticed.
    return {w.earliestPickupDate, w.agreedPickupDate, w.latestPickupDate};
}

OrderDeliveryStorePickup
OrderDeliveryStorePickup::copyWithAgreedPickupDate(const std::optional<Wrapped<api::DateTime>>& agreed) const
{
    OrderDeliveryStorePickup copy = *this;
    // The second argument is the current date, the value that remains when no wrapper is passed.
    copy.agreedPickupDate = Wrapped<api::DateTime>::apply(agreed, agreedPickupDate);
    return copy;
}

std::optional<api::DateTime> OrderDeliveryStorePickup::agreedPickupLastDate(const QDate& today) const
{
    if (!latestPickupDate)
        return std::nullopt;
    const api::DateTime& latest = *latestPickupDate;
    // Whole days are compared, so the latest day itself still qualifies. With a latest pickup on
    // 10 May at 17:00, today as 10 May gives 10 May 00:00, and today as 11 May gives none.
    if (QDate(latest.year(), latest.month(), latest.day()) < today)
        return std::nullopt;
    // The UTC flag is carried over so that the midnight stays on the same footing as the date it
    // comes from.
    return api::DateTime::fromFields(latest.year(), latest.month(), latest.day(), 0, 0, 0, 0, latest.isUtc());
}

std::optional<api::DateTime> OrderDeliveryStorePickup::agreedPickupLastDate() const
{
    // The moment is moved to the local zone before its date is taken, because the two dates can
    // differ: 23:30 UTC is already the next day at UTC+2.
    return agreedPickupLastDate(Clock::instance().now().toTimeZone(localTimeZone()).date());
}

std::size_t OrderDeliveryStorePickup::hash() const
{
    return model_hash::fields("OrderDeliveryStorePickup", earliestPickupDate, agreedPickupDate, latestPickupDate);
}

// --- OrderDeliveryShipping

OrderDeliveryShipping OrderDeliveryShipping::fromTallyraCore(const api::OrderDeliveryShippingResponseSchema& w)
{
    // Filled by position in the order of the struct. The provider ids are neighbours of one type,
    // as are the three dates at the end, so a reordering in the struct must be repeated here.
    return {w.deliveryCustomerAddressUid,
            OrderDeliveryAddress::fromTallyraCore(w.deliveryAddress),
            w.trackingNumber,
            w.deliveryProviderUid,
            w.deliveryProviderMethodUid,
            w.deliveryProviderMethodTimeslotUid,
            OrderDeliveryTimeslot::fromTallyraCore(w.timeslot),
            w.deliveryProviderProcessIndicator,
            w.freightOrderItemUid,
            OrderDeliveryPickupPoint::fromTallyraCore(w.pickupPoint),
            w.shippingId,
            w.earliestDeliveryDate,
            w.expectedDeliveryDate,
            w.agreedDeliveryDate};
}

OrderDeliveryShipping OrderDeliveryShipping::copyWith(const Changes& c) const
{
    OrderDeliveryShipping out = *this;
    // Lists the members of Changes; one added there has no effect until it is named here too. The
    // ids and the timeslot are plain optionals, while the dates come wrapped so that a change can
    // also clear them. Address, tracking number and pickup point are carried over unchanged.
    TALLYRA_TAKE_GIVEN(deliveryProviderUid, deliveryProviderMethodUid, deliveryProviderMethodTimeslotUid, timeslot,
                       expectedDeliveryDate, agreedDeliveryDate);
    return out;
}

// Decides OrderDelivery::isShipping(). The shipping id is not looked at either, so a shipping with
// just an id and dates has no value. The timeslot counts through its label, which exists as soon
// as there is a name or either time.
bool OrderDeliveryShipping::hasValue() const
{
    return !deliveryAddress.isEmpty() || !trackingNumber.isEmpty() || pickupPoint.hasAnyText()
        || !deliveryProviderUid.isEmpty() || !deliveryProviderMethodUid.isEmpty()
        || !deliveryProviderMethodTimeslotUid.isEmpty() || !deliveryCustomerAddressUid.isEmpty()
        || !deliveryProviderProcessIndicator.isEmpty() || timeslot.label().has_value()
        || !freightOrderItemUid.isEmpty();
}

std::size_t OrderDeliveryShipping::hash() const
{
    return model_hash::fields("OrderDeliveryShipping", deliveryCustomerAddressUid, deliveryAddress, trackingNumber,
                              deliveryProviderUid, deliveryProviderMethodUid, deliveryProviderMethodTimeslotUid,
                              timeslot, deliveryProviderProcessIndicator, freightOrderItemUid, pickupPoint, shippingId,
                              earliestDeliveryDate, expectedDeliveryDate, agreedDeliveryDate);
}

// --- OrderDelivery

OrderDelivery OrderDelivery::fromTallyraCore(const api::OrderDeliveryResponseSchema& wire)
{
    OrderDelivery model;
    TALLYRA_FIELDS_FROM_WIRE(createdAt, createdBy, deliveryUid, lastModifiedAt, lastModifiedBy, signature,
                             deliveryState, externalDeliveryReference, items, orderItems, note, storePickup,
                             deliveredDate, deviationTypes);
    // Shipping stands apart from the field list because it is optional on the wire but not in the
    // model. The empty shipping makes isShipping() false, while storePickup stays optional and its
    // presence steers the date methods.
    model.shipping =
        wire.shipping ? OrderDeliveryShipping::fromTallyraCore(*wire.shipping) : OrderDeliveryShipping::empty();
    return model;
}

// Gives true for a delivery without lines, so a caller that needs real goods has to check for
// lines itself, as isCollected() does.
bool OrderDelivery::isItemsDelivered() const
{
    for (const OrderItem& line : orderItems)
        if (!isOrderLineDelivered(line.quantityOrdered, line.quantityCredited, line.quantityDelivered))
            return false;
    return true;
}

// The delivered state settles it whatever the quantities say. In other states there must be at
// least one line and each must be delivered.
bool OrderDelivery::isCollected() const
{
    if (deliveryState == DeliveryStateENUM::delivered)
        return true;
    return !orderItems.isEmpty() && isItemsDelivered();
}

// The presence of a store pickup decides, not the presence of its date: a pickup without an
// earliest date gives none and does not fall back to shipping.
std::optional<api::DateTime> OrderDelivery::expectedDate() const
{
    return storePickup ? storePickup->earliestPickupDate : shipping.expectedDeliveryDate;
}

std::optional<api::DateTime> OrderDelivery::agreedDate() const
{
    return storePickup ? storePickup->agreedPickupDate : shipping.agreedDeliveryDate;
}

std::optional<QString> OrderDelivery::dateText() const
{
    const std::optional<api::DateTime> first = expectedDate();
    const std::optional<api::DateTime> second = agreedDate();
    // The delivered date is a last resort, used when both other dates are missing.
    if (!first && !second)
        return deliveredDate ? std::optional<QString>(deliveryDateText(*deliveredDate)) : std::nullopt;
    if (!first || !second)
        return deliveryDateText(first ? *first : *second);
    // Two dates on one day are shown once. 5 and 7 March 2024 give 05.03.2024/07.03.2024.
    if (sameHeldDay(*first, *second))
        return deliveryDateText(*first);
    return deliveryDateText(*first) + QLatin1Char('/') + deliveryDateText(*second);
}

QString OrderDelivery::getDisplayInfo(const std::optional<QString>& extra) const
{
    QStringList parts;
    // Uses displayInfo(), so the line carries the display name and not the company or person name
    // that displayAddress() would give.
    const QString address = shipping.deliveryAddress.displayInfo();
    if (!address.isEmpty())
        parts.append(address);
    if (const std::optional<QString> date = dateText())
        parts.append(*date);
    if (extra && !extra->isEmpty())
        parts.append(*extra);
    return parts.join(QStringLiteral(" | "));
}

// Names keep the order of their first line: lines from A, B and A give "A, B".
QString OrderDelivery::warehouseNames() const
{
    QStringList names;
    for (const OrderItem& line : orderItems)
        if (!names.contains(line.warehouseName))
            names.append(line.warehouseName);
    return names.join(QStringLiteral(", "));
}

// Returns a copy of the first matching line, so changing it does not touch the delivery. The
// result is none when no line has the freight uid.
std::optional<OrderItem> OrderDelivery::freightOrderItem() const
{
    for (const OrderItem& line : orderItems)
        if (line.orderItemUid == shipping.freightOrderItemUid)
            return line;
    return std::nullopt;
}

// Leaves out the line that freightOrderItem() finds. There is one entry per remaining line, so two
// lines with the same SKU give it twice.
QList<QString> OrderDelivery::productSkus() const
{
    QList<QString> skus;
    for (const OrderItem& line : orderItems)
        if (line.orderItemUid != shipping.freightOrderItemUid)
            skus.append(line.sku);
    return skus;
}

// A deviation must pass two tests, on its type and on its lines. A delivery without deviation
// types therefore gets none. The order of the input is kept.
QList<OrderDeviation> OrderDelivery::deviationsOf(const QList<OrderDeviation>& deviations) const
{
    QList<OrderDeviation> out;
    for (const OrderDeviation& deviation : deviations) {
        if (!deviationTypes.contains(deviation.type))
            continue;
        // A deviation that names no lines concerns the delivery as a whole and starts as true.
        // Otherwise one shared line is enough: uids {a, b} match a delivery that holds just b.
        bool concerns = deviation.orderItemUids.isEmpty();
        for (const OrderItem& line : orderItems)
            concerns = concerns || deviation.orderItemUids.contains(line.orderItemUid);
        if (concerns)
            out.append(deviation);
    }
    return out;
}

std::size_t OrderDelivery::hash() const
{
    return model_hash::fields("OrderDelivery", createdAt, createdBy, deliveryUid, lastModifiedAt, lastModifiedBy,
                              signature, deliveryState, externalDeliveryReference, items, orderItems, note, shipping,
                              storePickup, deliveredDate, deviationTypes);
}

OrderDeliveryListResponse OrderDeliveryListResponse::fromTallyraCore(const api::OrderDeliveryListResponse& wire)
{
    // The braces initialise the base class, as the struct adds no fields of its own. The base
    // helper is handed the converter for a single delivery.
    return {BaseListResponse::fromTallyraCore(wire, &OrderDelivery::fromTallyraCore)};
}

} // namespace tallyra
