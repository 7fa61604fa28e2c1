/*
 * Checks the rules that take a sale lookup from typed text to the lines drawn on screen. Text,
 * chosen road and window become a question; orders and receipts become facts and then marked
 * lines; the answers of several pages become groups, sales and, where possible, one sure line. The
 * tests share no state: larger input comes from the sales fixture, and grouping uses bare lines
 * made by a helper.
 */
#include <gtest/gtest.h>

#include "core/time/date_utils.h"
#include "data/models/order/order.h"
#include "data/models/order/order_search.h"
#include "data/models/receipt/receipt_response.h"
#include "l10n/app_localizations.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_lookup_roads.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_lookup.h"
#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"
#include "service/service_order_intake/rules/sale_lookup/service_order_intake_sale_lookup_labels.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/ReceiptResponseSchema.h"

using namespace tallyra;

namespace {

using LookupRoad = ServiceIntakeLookupRoadENUM;
using LookupAsk = ServiceIntakeSaleLookupAskENUM;
using LookupMark = ServiceIntakeSaleLineMarkENUM;
using LookupMatch = ServiceIntakeSaleLookupMatchENUM;

// Takes the entry through the generated schema and then the app's own model, so the expectations
// below cover that mapping as well.
Order saleLookupOrder(const char* name)
{
    return Order::fromTallyraCore(
        api::OrderResponseSchema::fromJson(test::loadWireFixture("service_sale_lookup", "sales.json")[name]));
}

ReceiptResponse saleLookupReceipt()
{
    return ReceiptResponse::fromTallyraCore(
        api::ReceiptResponseSchema::fromJson(test::loadWireFixture("service_sale_lookup", "sales.json")["receipt"]));
}

// A line of a sale: only its identity and its sale matter to grouping.
ServiceIntakeSaleLine lookupLine(const char* itemUid, const char* orderUid)
{
    // The other fields keep their defaults, so two lines made from the same uids compare equal;
    // the check for the only line uses this.
    ServiceIntakeSaleLine l;
    l.orderItemUid = QString::fromUtf8(itemUid);
    l.orderUid = QString::fromUtf8(orderUid);
    return l;
}

// Keeps the order of the lines, so comparing the result checks the order and not just the content.
QStringList saleLookupItemUidsOf(const QList<ServiceIntakeSaleLine>& lines)
{
    QStringList out;
    for (const auto& l : lines)
        out << l.orderItemUid;
    return out;
}

// Days lie in 2026 and carry the machine's local time. The hour is there to show where the time of
// day is ignored.
QDateTime saleLookupWindowDay(int month, int day, int hour = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, 0));
}

} // namespace

TEST(ServiceIntakeSaleLookupRoads, TextsAndTheirRoads)
{
    const QList<LookupRoad> all{LookupRoad::serial, LookupRoad::text, LookupRoad::voucher};
    // Letters and digits of other scripts, and the signs - / _ and . inside the text, leave all
    // three roads open. An inner space, a plus, an @ or a # leaves free text alone. Outer blanks
    // are ignored, so "  10071  " counts as a number, and a text of blanks has no road.
    const struct {
        const char* text;
        QList<LookupRoad> roads;
    } cases[] = {
        {"ÆØÅ-12/3", all},
        {"sn_44.b", all},
        {"  10071  ", all},
        {"Ингрид-7", all},
        {"٣٤٥", all},
        {"Ingrid Ås", {LookupRoad::text}},
        {"+47 400", {LookupRoad::text}},
        {"+4740012345", {LookupRoad::text}},
        {"ingrid@example.no", {LookupRoad::text}},
        {"A#1", {LookupRoad::text}},
        {"   ", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serviceIntakeLookupRoads(QString::fromUtf8(c.text)), c.roads) << c.text;
}

TEST(ServiceIntakeSaleLookupRoads, QuestionOfChosenRoadTextAndWindow)
{
    const ServiceIntakeSaleLookupWindow ready{saleLookupWindowDay(5, 1), saleLookupWindowDay(5, 10), {}};
    const ServiceIntakeSaleLookupWindow backwards{saleLookupWindowDay(5, 10), saleLookupWindowDay(5, 1), {}};
    // Starts at 18:00 and ends at 09:00 on the same day. It counts as ready and not as backwards,
    // because days are compared and not times.
    const ServiceIntakeSaleLookupWindow sameDay{saleLookupWindowDay(5, 1, 18), saleLookupWindowDay(5, 1, 9), {}};
    const ServiceIntakeSaleLookupWindow open{saleLookupWindowDay(5, 1), std::nullopt, {}};
    // Text goes first, and the window matters once the text is blank. Asking by model then takes a
    // product and a window with both ends in order. A chosen road that does not fit is not
    // replaced silently: "Ingrid Ås" by serial is unanswerable and names text as the road that
    // would work.
    const struct {
        const char* name;
        const char* product;
        std::optional<LookupRoad> road;
        const char* text;
        ServiceIntakeSaleLookupWindow window;
        ServiceIntakeSaleLookupQuestion question;
    } cases[] = {
        {"all roads",
         "",
         std::nullopt,
         "SN-1",
         {},
         {LookupAsk::roads, {LookupRoad::serial, LookupRoad::text, LookupRoad::voucher}}},
        {"chosen road fits", "", LookupRoad::voucher, "5001", {}, {LookupAsk::roads, {LookupRoad::voucher}}},
        {"serial with a space", "", LookupRoad::serial, "Ingrid Ås", {}, {LookupAsk::unanswerable, {LookupRoad::text}}},
        {"blank with ready window", "p-1", std::nullopt, "  ", ready, {LookupAsk::model, {}}},
        {"blank without product", "", std::nullopt, "", ready, {LookupAsk::nothing, {}}},
        {"backwards window", "p-1", std::nullopt, "", backwards, {LookupAsk::nothing, {}}},
        {"times of day ignored", "p-1", std::nullopt, "", sameDay, {LookupAsk::model, {}}},
        {"open-ended window", "p-1", std::nullopt, "", open, {LookupAsk::nothing, {}}},
        {"spaces, no window", "p-1", LookupRoad::serial, "   ", {}, {LookupAsk::nothing, {}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serviceIntakeSaleLookupQuestion(c.product, c.road, QString::fromUtf8(c.text), c.window), c.question)
            << c.name;
    EXPECT_TRUE(backwards.isBackwards());
    EXPECT_FALSE(sameDay.isBackwards());
    EXPECT_TRUE(sameDay.isReady());
    EXPECT_FALSE(open.isReady());
}

TEST(ServiceIntakeSaleLookupRoads, WindowEqualityAndCopy)
{
    const ServiceIntakeSaleLookupWindow w{saleLookupWindowDay(5, 1), saleLookupWindowDay(5, 2), {"st-b", "st-a"}};
    EXPECT_EQ(w,
              (ServiceIntakeSaleLookupWindow{saleLookupWindowDay(5, 1), saleLookupWindowDay(5, 2), {"st-a", "st-b"}}))
        << "store order does not matter";
    EXPECT_NE(w,
              (ServiceIntakeSaleLookupWindow{saleLookupWindowDay(5, 1), saleLookupWindowDay(5, 3), {"st-a", "st-b"}}));
    // An empty Wrapped clears the field, while a field left out of the call keeps its value. That
    // is why the end of the window survives here and the empty call below changes nothing.
    const auto cleared = w.copyWith({.purchasedFrom = Wrapped<QDateTime>{}});
    EXPECT_FALSE(cleared.purchasedFrom);
    EXPECT_EQ(cleared.purchasedTo, w.purchasedTo);
    EXPECT_EQ(w.copyWith({}), w);
}

TEST(ServiceIntakeSaleLookup, OrderLinesWithFactsAndMarks)
{
    const Order offer = saleLookupOrder("cancelledOffer");
    const ServiceIntakeSaleFacts facts = serviceIntakeSaleFactsOfOrder(offer, "Oslo City");
    // The two flags at the end are what put the marks quote and cancelled on the phone line below.
    // The std::nullopt before them is the receipt, which an order does not supply for the whole
    // sale.
    EXPECT_EQ(
        facts,
        (ServiceIntakeSaleFacts{"o-offer", "10071", "", "st-oslo", "Oslo City", api::DateTime::utc(2026, 5, 2, 10, 15),
                                "c-ingrid", "Ingrid Ås", std::nullopt, true, true}))
        << "store name looked up, purchase at the order date, name of the address";

    const auto lines = serviceIntakeSaleLines(offer.items, facts);
    ASSERT_EQ(saleLookupItemUidsOf(lines), (QStringList{"oi-phone", "oi-case"}));
    const ServiceIntakeSaleLine& phone = lines[0];
    EXPECT_EQ(phone.marks, (QList<LookupMark>{LookupMark::quote, LookupMark::cancelled})) << "a canceled offer";
    EXPECT_EQ(phone.productName, "Phone X");
    EXPECT_EQ(phone.imageUrl, "https://img/thumb.png");
    EXPECT_EQ(phone.source, ServiceIntakeSaleSourceENUM::internal);
    EXPECT_FALSE(phone.customerAddress);
    EXPECT_EQ(phone.saleKey(), "order:o-offer");

    // The serial matches trimmed and in any case; the product must be the same.
    EXPECT_EQ(saleLookupItemUidsOf(serviceIntakeSaleLines(offer.items, facts, {.serialNumber = " sn-æøå-1"})),
              QStringList{"oi-phone"});
    // Both filters have to hold for the same line. The serial belongs to the phone and the product
    // to the case, so nothing is left, although each filter alone finds a line.
    EXPECT_TRUE(
        serviceIntakeSaleLines(offer.items, facts, {.serialNumber = "sn-æøå-1", .productUid = "p-case"}).isEmpty());
    EXPECT_EQ(saleLookupItemUidsOf(serviceIntakeSaleLines(offer.items, facts, {.productUid = "p-case"})),
              QStringList{"oi-case"});

    const Order settled = saleLookupOrder("settledOrder");
    const ServiceIntakeSaleFacts settledFacts = serviceIntakeSaleFactsOfOrder(settled, "Oslo City");
    // The order brings a store name of its own, which wins over the "Oslo City" passed in. The
    // passed name is used when the order has none, as with the offer above.
    EXPECT_EQ(settledFacts.storeName, "Storgata");
    EXPECT_EQ(settledFacts.customerName, "Ola Contact");
    EXPECT_EQ(settledFacts.purchasedAt, api::DateTime::utc(2026, 5, 3, 12, 30)) << "settled beats the order date";
    const auto settledLines = serviceIntakeSaleLines(settled.items, settledFacts);
    ASSERT_EQ(settledLines.size(), 3);
    EXPECT_EQ(settledLines[0].marks, QList<LookupMark>{LookupMark::creditLine});
    // One line can carry several marks, and they come in a fixed order: credited before not
    // delivered.
    EXPECT_EQ(settledLines[1].marks, (QList<LookupMark>{LookupMark::credited, LookupMark::notDelivered}));
    EXPECT_TRUE(settledLines[2].marks.isEmpty()) << "payment-only, nothing delivered";
    EXPECT_TRUE(settledLines[2].isPaymentOnly);
    EXPECT_EQ(settledLines[2].orderReceiptUid, "r-own") << "an order gives the line's own receipt";
}

TEST(ServiceIntakeSaleLookup, ReceiptLines)
{
    const ReceiptResponse receipt = saleLookupReceipt();
    const ServiceIntakeSaleFacts facts = serviceIntakeSaleFactsOfReceipt(receipt, "Bergen");
    // A sale known from a receipt has a receipt number and no order number, and the receipt's uid
    // is part of the facts. Its lines take that uid from there, whereas lines of an order bring
    // their own.
    EXPECT_EQ(
        facts,
        (ServiceIntakeSaleFacts{"o-settled", "", "5001", "st-bergen", "Bergen", api::DateTime::utc(2026, 5, 3, 12, 30),
                                "c-ola", "Ola Receipt", QString("r-1"), false, false}));
    const auto lines = serviceIntakeSaleLines(receipt.items, facts);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].orderNumber, "") << "shown by receipt number only";
    EXPECT_EQ(lines[0].orderReceiptUid, "r-1");
    EXPECT_EQ(lines[0].saleKey(), "order:o-settled") << "the receipt names its order";

    // The key falls back step by step: the order if known, else the receipt, else the line itself.
    // With the order cleared it is "receipt:r-1", and with the receipt cleared too it is
    // "line:oi-half", so a line without a sale stands alone.
    ServiceIntakeSaleLine loose = lines[0];
    loose.orderUid.clear();
    EXPECT_EQ(loose.saleKey(), "receipt:r-1");
    loose.orderReceiptUid.clear();
    EXPECT_EQ(loose.saleKey(), "line:oi-half");
}

TEST(ServiceIntakeSaleLookup, QuantityMarks)
{
    // A negative order makes a credit line, which is not marked as undelivered. A credited
    // quantity other than zero marks the line as credited, even a negative one. With 100 of 200
    // delivered the rest is missing, so that mark is added; a payment-only line is spared it, and
    // so is a line with nothing ordered.
    const struct {
        qint64 credited, delivered, ordered;
        bool paymentOnly;
        QList<LookupMark> marks;
    } cases[] = {
        {0, 0, -100, false, {LookupMark::creditLine}},
        {0, -100, -100, false, {LookupMark::creditLine}},
        {100, 100, 200, false, {LookupMark::credited, LookupMark::notDelivered}},
        {0, 0, 100, true, {}},
        {0, 0, 100, false, {LookupMark::notDelivered}},
        {0, 100, 100, false, {}},
        {0, 0, 0, false, {}},
        {-100, 0, -100, false, {LookupMark::creditLine, LookupMark::credited}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serviceIntakeSaleLineQuantityMarks(c.credited, c.delivered, c.ordered, c.paymentOnly), c.marks)
            << c.credited << " " << c.delivered << " " << c.ordered << " " << c.paymentOnly;
}

TEST(ServiceIntakeSaleLookup, ModelSearchCoversWholeZonedDays)
{
    const QTimeZone oslo("Europe/Oslo");
    // The hours 15 and 9 must not show in the result: the search runs from the start of the first
    // day to the end of the last.
    const ServiceIntakeSaleLookupWindow window{saleLookupWindowDay(3, 1, 15), saleLookupWindowDay(3, 29, 9), {"st-a"}};
    const OrderTenantSearch search = serviceIntakeSaleLookupModelSearch("p-1", oslo, window);
    EXPECT_EQ(search.productUids, QList<QString>{"p-1"});
    EXPECT_EQ(search.storeUids, QList<QString>{"st-a"});
    // Midnight in Oslo is 23:00 UTC of the day before in winter, at UTC+1. The far end falls on
    // the day the clocks change, so 23:59:59.999 is 21:59:59.999 UTC at UTC+2. The offset has to
    // be found for each end separately; one offset for both would miss by an hour.
    EXPECT_EQ(search.settledAtFrom, api::DateTime::utc(2026, 2, 28, 23)) << "midnight of 1 March in Oslo (CET)";
    EXPECT_EQ(search.settledAtTo, api::DateTime::utc(2026, 3, 29, 21, 59, 59, 999000)) << "DST day: CEST";
    EXPECT_FALSE(search.query);
    EXPECT_FALSE(search.serialnumber);

    // A missing end stays unset, and an empty choice of stores is left out instead of being sent
    // as an empty list.
    const OrderTenantSearch open = serviceIntakeSaleLookupModelSearch("p-1", oslo, {saleLookupWindowDay(3, 1), {}, {}});
    EXPECT_FALSE(open.storeUids) << "no stores chosen: none";
    EXPECT_FALSE(open.settledAtTo);
}

TEST(ServiceIntakeSaleLookup, TruncationAndMatchesWithMore)
{
    // Lines seen so far are the full pages before this one plus the lines on it. Page 3 with 10
    // lines gives 2 * 25 + 10 = 60 of 60, so nothing is cut off; page 2 with 25 lines gives 50 of
    // 80. Page 0 is treated like the first page, giving 5 of 6 and not a negative start.
    const struct {
        qint64 count, page, size, total;
        std::optional<ServiceIntakeSaleLookupTruncation> truncation;
    } cases[] = {
        {10, 3, 25, 60, std::nullopt},
        {25, 1, 25, 26, ServiceIntakeSaleLookupTruncation{25, 26}},
        {25, 2, 25, 80, ServiceIntakeSaleLookupTruncation{50, 80}},
        {5, 0, 25, 6, ServiceIntakeSaleLookupTruncation{5, 6}},
        {0, 1, 25, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(serviceIntakeSaleLookupTruncation(c.count, c.page, c.size, c.total), c.truncation)
            << c.count << "/" << c.page << "/" << c.size << "/" << c.total;

    // The matches come back in the order of the page, and the serial answer drops out because it
    // has no truncation.
    const ServiceIntakeSaleLookupPage page{
        {LookupMatch::voucher, {}, ServiceIntakeSaleLookupTruncation{25, 30}},
        {LookupMatch::serial, {}, std::nullopt},
        {LookupMatch::text, {}, ServiceIntakeSaleLookupTruncation{25, 99}},
    };
    EXPECT_EQ(serviceIntakeSaleLookupMatchesWithMore(page),
              (QList<LookupMatch>{LookupMatch::voucher, LookupMatch::text}));
}

TEST(ServiceIntakeSaleLookup, GroupsOverPagesSalesAndDrawingOrder)
{
    // Page 1 comes with its answers out of match order; "a1" is found by text and serial.
    const ServiceIntakeSaleLookupPage page1{
        {LookupMatch::text, {lookupLine("a1", "o-a"), lookupLine("b1", "o-b")}, {}},
        {LookupMatch::serial, {lookupLine("a1", "o-a")}, {}},
    };
    // Repeats "a1", which the first page already found, and adds a voucher answer without lines.
    // Neither may show up as an extra line or group.
    const ServiceIntakeSaleLookupPage page2{
        {LookupMatch::serial, {lookupLine("a1", "o-a"), lookupLine("c1", "o-c")}, {}},
        {LookupMatch::text, {lookupLine("a2", "o-a"), lookupLine("b2", "o-b")}, {}},
        {LookupMatch::voucher, {}, {}},
    };
    // Serial stands before text although page 1 lists them the other way round. "a1" stays with
    // serial and is taken out of text, whose lines then follow in page order: "b1" from page 1,
    // "a2" and "b2" from page 2.
    const auto groups = serviceIntakeSaleLookupGroups({page1, page2});
    ASSERT_EQ(groups.size(), 2) << "empty matches are left out";
    EXPECT_EQ(groups[0].match, LookupMatch::serial);
    EXPECT_EQ(saleLookupItemUidsOf(groups[0].lines), (QStringList{"a1", "c1"})) << "shown once, in the serial group";
    EXPECT_EQ(groups[1].match, LookupMatch::text);
    EXPECT_EQ(saleLookupItemUidsOf(groups[1].lines), (QStringList{"b1", "a2", "b2"}));

    // Sales are ordered by their first line, and later lines join the sale they belong to. From
    // b1, a2, b2 the sale o-b comes first and pulls b2 forward, ahead of a2. The lines drawn below
    // follow this order within each group.
    const auto sales = serviceIntakeSaleLookupSales(groups[1].lines);
    ASSERT_EQ(sales.size(), 2);
    EXPECT_EQ(sales[0].key, "order:o-b");
    EXPECT_EQ(saleLookupItemUidsOf(sales[0].lines), (QStringList{"b1", "b2"}));
    EXPECT_EQ(sales[1].key, "order:o-a");

    // Two lines of sale o-a found by different roads are drawn as two sales.
    EXPECT_EQ(saleLookupItemUidsOf(serviceIntakeSaleLookupDrawnLines(groups)),
              (QStringList{"a1", "c1", "b1", "b2", "a2"}));
}

TEST(ServiceIntakeSaleLookup, OnlyLine)
{
    // One line can be chosen without asking if it is the sole line found and its uid is not among
    // those registered already. Two candidates in different groups, or none at all, give no
    // choice.
    const ServiceIntakeSaleLookupGroup one{LookupMatch::serial, {lookupLine("a1", "o-a")}};
    const ServiceIntakeSaleLookupGroup other{LookupMatch::text, {lookupLine("b1", "o-b")}};
    EXPECT_EQ(serviceIntakeSaleLookupOnlyLine({one}, {}), lookupLine("a1", "o-a"));
    EXPECT_FALSE(serviceIntakeSaleLookupOnlyLine({one}, {"a1"})) << "registered already";
    EXPECT_FALSE(serviceIntakeSaleLookupOnlyLine({one, other}, {}));
    EXPECT_FALSE(serviceIntakeSaleLookupOnlyLine({}, {}));
}

TEST(ServiceIntakeSaleLookup, MarkLabelsInEnglishAndGerman)
{
    // The German texts contain letters outside ASCII, so both columns are read as UTF-8. A new
    // mark needs a row here to have its two labels checked.
    const struct {
        LookupMark mark;
        const char* en;
        const char* de;
    } cases[] = {
        {LookupMark::quote, "Quote", "Angebot"},
        {LookupMark::cancelled, "Cancelled", "Storniert"},
        {LookupMark::creditLine, "Credit line", "Gutschriftzeile"},
        {LookupMark::credited, "Credited", "Gutgeschrieben"},
        {LookupMark::notDelivered, "Not handed over", "Nicht ausgehändigt"},
        {LookupMark::noProduct, "Not in the catalogue", "Nicht im Katalog"},
    };
    const AppLocalizations& en = lookupAppLocalizations({QStringLiteral("en"), {}});
    const AppLocalizations& de = lookupAppLocalizations({QStringLiteral("de"), {}});
    for (const auto& c : cases) {
        EXPECT_EQ(label(c.mark, en), QString::fromUtf8(c.en));
        EXPECT_EQ(label(c.mark, de), QString::fromUtf8(c.de));
    }
}
