// Deliveries of an order: the hand-written delivery, the collected and delivered flags, the date
// text, addresses, timeslot labels, deviations, warehouse names and the last pickup day.

#include <gtest/gtest.h>

#include <functional>

#include "core/time/clock.h"
#include "data/models/order/order_deviation.h"
#include "data/models/order_delivery/order_delivery.h"
#include "l10n/localization_scope.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderDeliveryListResponse.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"

using namespace tallyra;
using api::DateTime;
using api::Json;

namespace {

// Loaded afresh on each call, so a test may change its copy without affecting the others.
Json orderDeliveryJson() { return test::loadWireFixture("delivery_models", "order_delivery.json"); }

// Takes JSON and not a file name, so that a test can remove or add keys before the delivery is
// decoded.
OrderDelivery orderDeliveryFrom(const Json& json)
{
    return OrderDelivery::fromTallyraCore(api::OrderDeliveryResponseSchema::fromJson(json));
}

// Fills the members that decide whether a line is delivered, plus the uid and the warehouse name
// that the deviation test needs. The quantities come in the order ordered, credited, delivered;
// they share one type, so the compiler does not notice a swap.
OrderItem deliveryLine(const char* uid, qint64 ordered, qint64 credited, qint64 delivered, const char* warehouse = "")
{
    OrderItem line;
    line.orderItemUid = uid;
    line.quantityOrdered = ordered;
    line.quantityCredited = credited;
    line.quantityDelivered = delivered;
    line.warehouseName = warehouse;
    return line;
}

} // namespace

TEST(OrderDeliveryModel, HandWrittenDeliveryKeepsEveryPart)
{
    const OrderDelivery d = orderDeliveryFrom(orderDeliveryJson());
    EXPECT_EQ(d.deliveryUid, "delivery-1");
    EXPECT_EQ(d.createdAt, DateTime::utc(2024, 5, 8, 9, 0));
    // Checked apart from the value above, to make sure the time is still marked as UTC and was not
    // turned into a local time for the same instant.
    EXPECT_TRUE(d.createdAt.isUtc());
    EXPECT_EQ(d.deliveryState, DeliveryStateENUM::inTransit);
    EXPECT_EQ(d.externalDeliveryReference, "EXT-9");
    EXPECT_EQ(d.note, "Ring the bell");
    ASSERT_EQ(d.items.size(), 2);
    EXPECT_EQ(d.items[0], (OrderItemDeliver{"di-1", 100, "SN-1", "HLM-AERO-M", "wh-floor", "Shop floor"}));
    // Texts missing for an item show up as empty strings and not as absent values.
    EXPECT_EQ(d.items[1], (OrderItemDeliver{"di-2", 100, "", "", "wh-back", "Back room"}));
    ASSERT_EQ(d.orderItems.size(), 2);
    EXPECT_EQ(d.orderItems[1].orderItemUid, "line-freight");

    // The shipping part, not the old fields of the delivery itself.
    const OrderDeliveryShipping& s = d.shipping;
    EXPECT_EQ(s.deliveryCustomerAddressUid, "ca-1");
    EXPECT_EQ(s.deliveryAddress,
              (OrderDeliveryAddress{"Storgata 1", "Oslo", "Sykkel AS", "NO", "ola@example.no", "+4791234567", "Ola",
                                    "Nordmann", "0150", "Ola Nordmann"}));
    EXPECT_EQ(s.trackingNumber, "TRK-1");
    EXPECT_EQ(s.deliveryProviderUid, "provider-1");
    EXPECT_EQ(s.deliveryProviderMethodUid, "method-1");
    EXPECT_EQ(s.deliveryProviderMethodTimeslotUid, "ts-1");
    EXPECT_EQ(s.timeslot.name, "Morning");
    EXPECT_EQ(s.timeslot.fromTime, (TimeOfDay{8, 0}));
    EXPECT_EQ(s.timeslot.toTime, std::nullopt); // "8" has no minutes
    EXPECT_EQ(s.deliveryProviderProcessIndicator, "AUTO");
    EXPECT_EQ(s.freightOrderItemUid, "line-freight");
    // Without a pickup point the member equals a default one, so callers can read its texts
    // without testing for presence.
    EXPECT_EQ(s.pickupPoint, OrderDeliveryPickupPoint{});
    EXPECT_EQ(s.shippingId, 4711);
    EXPECT_EQ(s.earliestDeliveryDate, DateTime::local(2024, 5, 9, 8, 0));
    EXPECT_EQ(s.expectedDeliveryDate, DateTime::local(2024, 5, 10, 8, 0));
    EXPECT_EQ(s.agreedDeliveryDate, DateTime::local(2024, 5, 12, 8, 0));
    EXPECT_TRUE(d.isShipping());
    EXPECT_EQ(d.storePickup, std::nullopt);
    EXPECT_EQ(d.deliveredDate, std::nullopt);
    // A deviation type the client does not know is kept as unknown, so the list still tells that
    // there are two deviations.
    EXPECT_EQ(d.deviationTypes, (QList{OrderDeviationTypeENUM::deliveryDateLate, OrderDeviationTypeENUM::unknown}));

    // The freight line is found through the shipping's freightOrderItemUid, which names one of the
    // delivery's own order lines.
    EXPECT_EQ(d.freightOrderItem()->orderItemUid, "line-freight");
    // One SKU comes back although the delivery has two items; the second item has an empty SKU.
    EXPECT_EQ(d.productSkus(), QList<QString>{"HLM-AERO-M"});
    EXPECT_EQ(d.warehouseNames(), "Shop floor, Back room");
    // The expected day comes first and the agreed day second, parted by a slash.
    EXPECT_EQ(d.dateText(), "10.05.2024/12.05.2024");

    const OrderDeliveryListResponse page =
        OrderDeliveryListResponse::fromTallyraCore(api::OrderDeliveryListResponse::fromJson(
            Json{{"items", Json::array({orderDeliveryJson()})},
                 {"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 1}}}}));
    ASSERT_EQ(page.items.size(), 1);
    // Decoding through the list must give the same delivery as decoding it alone, so the whole
    // object is compared.
    EXPECT_EQ(page.items[0], d);
    EXPECT_EQ(page.itemCount(), 1);
}

TEST(OrderDeliveryModel, WithoutShippingPartTheDeliveryGetsTheEmptyShipping)
{
    Json json = orderDeliveryJson();
    // The key is removed, not set to null, so this covers a delivery whose JSON never mentions
    // shipping.
    json.erase("shipping");
    json["deliveredDate"] = "2024-05-14T15:00:00.000";
    const OrderDelivery d = orderDeliveryFrom(json);
    // In this model shipping is a plain member and always there. Whether it means anything is told
    // by hasValue(), which is false for the empty one, and isShipping() gives the same answer
    // here.
    EXPECT_EQ(d.shipping, OrderDeliveryShipping::empty());
    EXPECT_FALSE(OrderDeliveryShipping::empty().hasValue());
    EXPECT_FALSE(d.isShipping());
    EXPECT_EQ(d.dateText(), "14.05.2024");
    // The address part is empty, so it is left out together with its separator, and the text
    // starts with the date.
    EXPECT_EQ(d.getDisplayInfo(QStringLiteral("Posten - Home")), "14.05.2024 | Posten - Home");

    // Each value that makes a shipping count, and the dates that do not.
    struct ShippingValueCase {
        const char* name;
        // Changes a single empty shipping in place, so each row shows the effect of its own values
        // and nothing else.
        std::function<void(OrderDeliveryShipping&)> set;
        bool hasValue;
    };
    // Dates, the shipping id and an address's display name do not make a shipping count. A text in
    // the address, the pickup point, the timeslot name or the uids does, even when it is the only
    // one set.
    const ShippingValueCase cases[] = {
        {"an address display name only", [](auto& s) { s.deliveryAddress.displayName = "Ola"; }, false},
        {"dates and shipping id",
         [](auto& s) {
             s.agreedDeliveryDate = DateTime::local(2024, 5, 10);
             s.shippingId = 1;
         },
         false},
        {"a city", [](auto& s) { s.deliveryAddress.city = "Oslo"; }, true},
        {"a tracking number", [](auto& s) { s.trackingNumber = "T"; }, true},
        {"a pickup point country", [](auto& s) { s.pickupPoint.countryCode = "NO"; }, true},
        {"a process indicator", [](auto& s) { s.deliveryProviderProcessIndicator = "X"; }, true},
        {"a timeslot name", [](auto& s) { s.timeslot.name = "Evening"; }, true},
        {"a freight line", [](auto& s) { s.freightOrderItemUid = "line-1"; }, true},
    };
    for (const ShippingValueCase& c : cases) {
        // A fresh empty shipping for each row keeps a value set by one case from making the next
        // one pass.
        OrderDeliveryShipping s = OrderDeliveryShipping::empty();
        c.set(s);
        EXPECT_EQ(s.hasValue(), c.hasValue) << c.name;
    }
}

TEST(OrderDeliveryModel, CollectedAndItemsDelivered)
{
    struct CollectedCase {
        const char* name;
        DeliveryStateENUM state;
        QList<OrderItem> lines;
        bool itemsDelivered;
        bool collected;
    };
    // A line is delivered when the delivered quantity reaches ordered minus credited. With 300
    // ordered and 100 credited that is 200, so 200 is enough and 300 is too. All lines must get
    // there: line b with 200 of 300 holds back the whole delivery.
    const CollectedCase cases[] = {
        {"delivered state, lines not delivered",
         DeliveryStateENUM::delivered,
         {deliveryLine("a", 300, 0, 0)},
         false,
         true},
        {"another state, no lines", DeliveryStateENUM::inTransit, {}, true, false},
        {"300 ordered, 100 credited, 200 delivered",
         DeliveryStateENUM::started,
         {deliveryLine("a", 300, 100, 200)},
         true,
         true},
        {"300 ordered and delivered, 100 credited",
         DeliveryStateENUM::started,
         {deliveryLine("a", 300, 100, 300)},
         true,
         true},
        {"one of two lines short",
         DeliveryStateENUM::new_,
         {deliveryLine("a", 100, 0, 100), deliveryLine("b", 300, 0, 200)},
         false,
         false},
    };
    for (const CollectedCase& c : cases) {
        OrderDelivery d;
        d.deliveryState = c.state;
        d.orderItems = c.lines;
        // With no lines nothing is missing, so this is true for an empty delivery. isCollected()
        // must not rely on that alone: the row without lines is not collected, whereas the
        // delivered state makes a delivery collected whatever its lines say.
        EXPECT_EQ(d.isItemsDelivered(), c.itemsDelivered) << c.name;
        EXPECT_EQ(d.isCollected(), c.collected) << c.name;
    }
}

TEST(OrderDeliveryModel, DateTextOfShippingAndPickup)
{
    using OptDate = std::optional<DateTime>;
    struct DateTextCase {
        const char* name;
        OptDate expected;
        OptDate agreed;
        OptDate delivered;
        std::optional<QString> text;
    };
    // The two dates are compared by day. 08:00 and 16:00 on 10 May give one date and not
    // "10.05.2024/10.05.2024". The delivered date stands in when neither of the others is set, and
    // with no date the text is absent, not empty.
    const DateTextCase cases[] = {
        {"10 and 12 May", DateTime::local(2024, 5, 10, 9), DateTime::local(2024, 5, 12, 9), std::nullopt,
         "10.05.2024/12.05.2024"},
        {"both on 10 May at different times", DateTime::local(2024, 5, 10, 8), DateTime::local(2024, 5, 10, 16),
         std::nullopt, "10.05.2024"},
        {"only an agreed date", std::nullopt, DateTime::local(2024, 5, 12, 9), std::nullopt, "12.05.2024"},
        {"none but a delivered date", std::nullopt, std::nullopt, DateTime::local(2024, 5, 14, 15), "14.05.2024"},
        {"nothing at all", std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const DateTextCase& c : cases) {
        // The same row is run twice, as a shipping and as a store pickup, because both follow the
        // same rules for the text and differ in where the dates come from.
        OrderDelivery shipped;
        shipped.shipping.expectedDeliveryDate = c.expected;
        shipped.shipping.agreedDeliveryDate = c.agreed;
        shipped.deliveredDate = c.delivered;
        EXPECT_EQ(shipped.dateText(), c.text) << "shipping: " << c.name;

        // A store pickup reads its own dates and not the shipping's.
        OrderDelivery pickedUp;
        // A date far from all the cases: if the shipping were read by mistake, 01.01.2030 would
        // show up in the text.
        pickedUp.shipping.expectedDeliveryDate = DateTime::local(2030, 1, 1);
        pickedUp.storePickup = OrderDeliveryStorePickup{c.expected, c.agreed, std::nullopt};
        pickedUp.deliveredDate = c.delivered;
        EXPECT_EQ(pickedUp.dateText(), c.text) << "pickup: " << c.name;
    }
}

TEST(OrderDeliveryModel, AddressTextsAndDisplayInfo)
{
    struct AddressTextCase {
        const char* name;
        OrderDeliveryAddress address;
        const char* displayAddress;
        const char* displayInfo;
    };
    // The two texts use different names and orders. displayAddress() takes company, first and last
    // name, then postal code before city; displayInfo() takes the display name, then city before
    // postal code. Hence "Nordmann" appears in the first text alone when no display name is set,
    // and "Kari" in the second alone, with its padding trimmed. Empty parts leave no stray commas.
    const AddressTextCase cases[] = {
        {"company and person",
         {"Storgata 1", "Oslo", "Sykkel AS", "NO", "", "", "Ola", "Nordmann", "0150", "Ola Nordmann"},
         "Sykkel AS, Ola Nordmann, Storgata 1 0150 Oslo",
         "Ola Nordmann, Storgata 1, Oslo 0150"},
        {"last name and city only", {"", "Oslo", "", "", "", "", "", "Nordmann", "", ""}, "Nordmann, Oslo", "Oslo"},
        {"postal code only, padded display name",
         {"", "", "", "", "", "", "", "", "0150", "  Kari  "},
         "0150",
         "Kari, 0150"},
        {"nothing", {}, "", ""},
    };
    for (const AddressTextCase& c : cases) {
        EXPECT_EQ(c.address.displayAddress(), c.displayAddress) << c.name;
        EXPECT_EQ(c.address.displayInfo(), c.displayInfo) << c.name;
    }

    OrderDelivery d;
    // Reuses the first row's address, so the start of the text below must equal that row's
    // displayInfo.
    d.shipping.deliveryAddress = cases[0].address;
    d.shipping.agreedDeliveryDate = DateTime::local(2024, 5, 12, 9);
    EXPECT_EQ(d.getDisplayInfo(QStringLiteral("Posten - Home")),
              "Ola Nordmann, Storgata 1, Oslo 0150 | 12.05.2024 | Posten - Home");
    // An empty provider text is dropped with its separator, so the text does not end in a dangling
    // bar.
    EXPECT_EQ(d.getDisplayInfo(QString()), "Ola Nordmann, Storgata 1, Oslo 0150 | 12.05.2024");
    EXPECT_TRUE(OrderDeliveryAddress{}.isEmpty());
    // A display name by itself still counts as an empty address, in line with hasValue() on the
    // shipping.
    EXPECT_TRUE((OrderDeliveryAddress{"", "", "", "", "", "", "", "", "", "Name only"}.isEmpty()));
}

TEST(OrderDeliveryModel, TimeslotLabels)
{
    // The words "from" and "to" in the labels depend on the app language, so it is fixed before
    // any label is built.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    const TimeOfDay eight{8, 0};
    const TimeOfDay noon{12, 0};
    struct TimeslotLabelCase {
        OrderDeliveryTimeslot slot;
        std::optional<QString> label;
    };
    // The label is absent when the slot has neither name nor times. With an end time alone it is
    // present but empty, so a caller has to handle both results. A start time alone gives "from
    // 08:00", and a name is put in front with a colon when times follow it.
    const TimeslotLabelCase cases[] = {
        {{"", std::nullopt, std::nullopt}, std::nullopt},
        {{"Morning", std::nullopt, std::nullopt}, "Morning"},
        {{"Morning", eight, noon}, "Morning: from 08:00 to 12:00"},
        {{"", eight, std::nullopt}, "from 08:00"},
        {{"", std::nullopt, noon}, ""},
        {{"", TimeOfDay{9, 5}, TimeOfDay{17, 30}}, "from 09:05 to 17:30"},
    };
    for (const TimeslotLabelCase& c : cases)
        EXPECT_EQ(c.slot.label(), c.label) << c.slot.name.toStdString();
}

TEST(OrderDeliveryModel, DeviationsOfThisDeliveryAndWarehouseNames)
{
    OrderDelivery d;
    d.deviationTypes = {OrderDeviationTypeENUM::deliveryDateLate, OrderDeviationTypeENUM::stockIsMissing};
    // Lines a and c share warehouse A, which lets the same delivery serve the check of repeated
    // names at the end.
    d.orderItems = {deliveryLine("line-a", 100, 0, 0, "A"), deliveryLine("line-b", 100, 0, 0, "B"),
                    deliveryLine("line-c", 100, 0, 0, "A")};
    auto deviation = [](OrderDeviationTypeENUM type, QList<QString> lines, const char* what) {
        OrderDeviation v;
        v.type = type;
        v.orderItemUids = lines;
        v.description = what;
        return v;
    };
    // A deviation is kept when its type is among the delivery's own types and it either names no
    // lines or names at least one line of this delivery. line-x is not ours, but line-b beside it
    // is enough. The last row names our line and is still dropped, because its type is not one of
    // ours.
    const QList<OrderDeviation> order = {
        deviation(OrderDeviationTypeENUM::deliveryDateLate, {}, "late, no lines"),
        deviation(OrderDeviationTypeENUM::pickupDeadlinePassed, {}, "other type, no lines"),
        deviation(OrderDeviationTypeENUM::stockIsMissing, {"line-x", "line-b"}, "missing, one of ours"),
        deviation(OrderDeviationTypeENUM::stockIsMissing, {"line-x"}, "missing, not ours"),
        deviation(OrderDeviationTypeENUM::expectedDatePassed, {"line-a"}, "other type, our line"),
    };
    // The descriptions stand for the deviations here, so a failure prints which rows were kept or
    // lost.
    QList<QString> kept;
    for (const OrderDeviation& v : d.deviationsOf(order))
        kept.append(v.description);
    EXPECT_EQ(kept, (QList<QString>{"late, no lines", "missing, one of ours"}));

    // Warehouse A occurs on two lines and is named once, in the order of first appearance.
    EXPECT_EQ(d.warehouseNames(), "A, B");
}

TEST(OrderDeliveryModel, CopiesAndTheLastDayToAgreeAPickup)
{
    // Fixes the time at noon on 10 May 2024 for this scope. The last day is judged against today,
    // so without it the rows "today" and "next week" would depend on the day the test runs.
    ScopedVirtualClock clock(QDateTime(QDate(2024, 5, 10), QTime(12, 0)));
    struct LastDayCase {
        const char* name;
        std::optional<DateTime> latest;
        std::optional<DateTime> lastDay;
    };
    // The result is a day without a time: 17 May at 09:30 becomes 17 May at midnight. Today still
    // counts, but a day that has passed gives no date, the same as having no latest date.
    const LastDayCase cases[] = {
        {"yesterday", DateTime::local(2024, 5, 9, 18), std::nullopt},
        {"today", DateTime::local(2024, 5, 10, 18), DateTime::local(2024, 5, 10)},
        {"next week", DateTime::local(2024, 5, 17, 9, 30), DateTime::local(2024, 5, 17)},
        {"none", std::nullopt, std::nullopt},
    };
    for (const LastDayCase& c : cases) {
        const OrderDeliveryStorePickup pickup{std::nullopt, std::nullopt, c.latest};
        EXPECT_EQ(pickup.agreedPickupLastDate(), c.lastDay) << c.name;
    }

    const OrderDeliveryStorePickup pickup{DateTime::local(2024, 5, 1), DateTime::local(2024, 5, 2),
                                          DateTime::local(2024, 5, 3)};
    // Three wishes are told apart: no argument keeps the agreed date, an empty Wrapped clears it,
    // and a filled one replaces it. A plain optional could not tell "keep" from "clear".
    EXPECT_EQ(pickup.copyWithAgreedPickupDate(), pickup);
    EXPECT_EQ(pickup.copyWithAgreedPickupDate(Wrapped<DateTime>{}).agreedPickupDate, std::nullopt);
    EXPECT_EQ(pickup.copyWithAgreedPickupDate(Wrapped<DateTime>{DateTime::local(2024, 5, 4)}).agreedPickupDate,
              DateTime::local(2024, 5, 4));

    OrderDeliveryShipping shipping;
    shipping.trackingNumber = "TRK";
    shipping.deliveryProviderUid = "p-1";
    shipping.expectedDeliveryDate = DateTime::local(2024, 5, 10);
    shipping.agreedDeliveryDate = DateTime::local(2024, 5, 12);
    OrderDeliveryShipping::Changes changes;
    changes.deliveryProviderMethodUid = QStringLiteral("m-2");
    // The empty Wrapped asks for the date to be removed. Members of Changes that are left alone,
    // such as the tracking number and the expected date, keep their values in the copy.
    changes.agreedDeliveryDate = Wrapped<DateTime>{};
    const OrderDeliveryShipping changed = shipping.copyWith(changes);
    EXPECT_EQ(changed.trackingNumber, "TRK");
    EXPECT_EQ(changed.deliveryProviderUid, "p-1");
    EXPECT_EQ(changed.deliveryProviderMethodUid, "m-2");
    EXPECT_EQ(changed.expectedDeliveryDate, DateTime::local(2024, 5, 10));
    EXPECT_EQ(changed.agreedDeliveryDate, std::nullopt);
}
