/*
 * Checks which lines of an earlier sale can be ticked together and which are picked singly. Lines
 * are built by hand, grouped into sales and passed straight to the rule functions, together with
 * the unit limit and the uids already registered. Data goes from search groups to drawn lines to
 * whole sales, and the whole sale then decides how its lines behave. Ticks travel as lists of line
 * uids, so the order of a list is checked as well as its content.
 */
#include <gtest/gtest.h>

#include "service/service_order_intake/rules/sale_lookup/service_intake_sale_ticks.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using Control = ServiceIntakeSaleLineControlENUM;

namespace {

// Sets just the three uids and leaves the other fields at their defaults. Lines made without an
// order argument share "o-1" and so belong to one sale.
ServiceIntakeSaleLine saleTicksLine(const char* uid, const char* product, const char* order = "o-1")
{
    ServiceIntakeSaleLine line;
    line.orderUid = QString::fromLatin1(order);
    line.orderItemUid = QString::fromLatin1(uid);
    line.productUid = QString::fromLatin1(product);
    return line;
}

// The key comes from the first line, so the list must not be empty. The other lines are not
// compared with it; callers pass lines of one order.
ServiceIntakeSaleLookupSale saleTicksSale(QList<ServiceIntakeSaleLine> lines)
{
    return {lines.first().saleKey(), lines};
}

QList<QString> saleTicksUids(const QList<ServiceIntakeSaleLine>& lines)
{
    QList<QString> out;
    for (const auto& line : lines)
        out.append(line.orderItemUid);
    return out;
}

} // namespace

// The control depends on how many units of the product are open, while ticks also asks whether
// this very line is open. With a3 registered, a1 and a2 are still two open phones, so a3 gets the
// tick control but does not tick.
TEST(ServiceIntakeSaleTicks, LinesAreTickedOnlyWhereASaleHoldsTwoOpenUnitsOfTheirProduct)
{
    // Two open phones and a case; a third phone already registered in this run.
    const auto sale = saleTicksSale({saleTicksLine("a1", "p-phone"), saleTicksLine("a2", "p-phone"),
                                     saleTicksLine("b1", "p-case"), saleTicksLine("a3", "p-phone")});
    struct Case {
        const char* name;
        const char* uid;
        int maxUnits;
        QSet<QString> registered;
        Control control;
        bool ticks;
    } const cases[] = {
        {"one unit at most: every line is picked", "a1", 1, {}, Control::use, false},
        {"a phone among three open", "a1", 3, {}, Control::tick, true},
        {"the only case", "b1", 3, {}, Control::use, false},
        {"two registered leave one open phone", "a1", 3, {"a2", "a3"}, Control::use, false},
        {"a registered phone beside two open ones is not ticked", "a3", 3, {"a3"}, Control::tick, false},
    };
    for (const auto& c : cases) {
        // The result is dereferenced at once, so a uid in the table must belong to a line of the
        // sale.
        const ServiceIntakeSaleLine& line =
            *std::find_if(sale.lines.begin(), sale.lines.end(), [&](const auto& l) { return l.orderItemUid == c.uid; });
        EXPECT_EQ(serviceIntakeSaleLineControl(line, sale, c.maxUnits, c.registered), c.control) << c.name;
        EXPECT_EQ(serviceIntakeSaleLineTicks(line, sale, c.maxUnits, c.registered), c.ticks) << c.name;
    }
}

// Registered lines are skipped before the limit is counted: with a1 registered and a limit of
// three, a2, a3 and a4 are all taken. A product with one open unit is picked by itself and does
// not count as a second product to tick, which is why the case in the mixed sale leaves the two
// phones selectable.
TEST(ServiceIntakeSaleTicks, TickAllTakesTheFirstUnitsOfOneProductOnly)
{
    const auto four = saleTicksSale({saleTicksLine("a1", "p-phone"), saleTicksLine("a2", "p-phone"),
                                     saleTicksLine("a3", "p-phone"), saleTicksLine("a4", "p-phone")});
    const auto mixed =
        saleTicksSale({saleTicksLine("a1", "p-phone"), saleTicksLine("a2", "p-phone"), saleTicksLine("b1", "p-case")});
    const auto twoProducts = saleTicksSale({saleTicksLine("a1", "p-phone"), saleTicksLine("a2", "p-phone"),
                                            saleTicksLine("b1", "p-case"), saleTicksLine("b2", "p-case")});
    struct Case {
        const char* name;
        ServiceIntakeSaleLookupSale sale;
        int maxUnits;
        QSet<QString> registered;
        QList<QString> lines;
    } const cases[] = {
        {"four phones, three at most", four, 3, {}, {"a1", "a2", "a3"}},
        {"the registered one left out", four, 3, {"a1"}, {"a2", "a3", "a4"}},
        {"two phones beside a case picked by itself", mixed, 3, {}, {"a1", "a2"}},
        {"two products to tick: none", twoProducts, 3, {}, {}},
        {"one unit at most: none", four, 1, {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(saleTicksUids(serviceIntakeSaleTickAllLines(c.sale, c.maxUnits, c.registered)), c.lines) << c.name;
}

TEST(ServiceIntakeSaleTicks, TicksStayWithinOneSaleAndProductUpToTheLimit)
{
    // c1 is the same product as the a-lines but from order o-2, so it can show that the sale
    // matters and not only the product.
    const QList<ServiceIntakeSaleLine> drawn = {saleTicksLine("a1", "p-phone"), saleTicksLine("a2", "p-phone"),
                                                saleTicksLine("a3", "p-phone"), saleTicksLine("a4", "p-phone"),
                                                saleTicksLine("b1", "p-case"),  saleTicksLine("c1", "p-phone", "o-2")};
    auto lineOf = [&](const char* uid) {
        return *std::find_if(drawn.begin(), drawn.end(), [&](const auto& l) { return l.orderItemUid == uid; });
    };
    struct Case {
        const char* name;
        QList<QString> live;
        const char* toggled;
        QList<QString> next;
    } const cases[] = {
        {"a first tick", {}, "a2", {"a2"}},
        {"a like line joins, in drawn order", {"a3", "a1"}, "a2", {"a1", "a3", "a2"}},
        {"a ticked line is unticked", {"a1", "a2"}, "a1", {"a2"}},
        {"beyond the limit the line stays unticked", {"a1", "a2", "a3"}, "a4", {"a1", "a2", "a3"}},
        {"another product starts afresh", {"a1", "a2"}, "b1", {"b1"}},
        {"another sale starts afresh", {"a1", "a2"}, "c1", {"c1"}},
    };
    // With a limit of three, toggling a2 onto a3 and a1 first puts the old ticks in drawn order,
    // a1 then a3, and then adds a2 at the end. A line of another sale or product replaces the
    // whole list instead of joining it.
    for (const auto& c : cases)
        EXPECT_EQ(serviceIntakeNextTicks(c.live, lineOf(c.toggled), drawn, 3), c.next) << c.name;

    // Live ticks keep the order they came in, a4 before a1. The next check differs: ticked lines
    // come back in drawn order, whatever the order of the uids.
    EXPECT_EQ(serviceIntakeLiveTicks({"a4", "gone", "a1", "a2"}, drawn, {"a2"}), (QList<QString>{"a4", "a1"}))
        << "ticks of lines no longer drawn or registered meanwhile drop out";
    EXPECT_EQ(saleTicksUids(serviceIntakeTickedLines(drawn, {"c1", "a3", "a1"})), (QList<QString>{"a1", "a3", "c1"}));
}

TEST(ServiceIntakeSaleTicks, ASaleFoundByTwoSearchesIsJudgedWhole)
{
    // One phone of the sale came by serial number, the other by its order number.
    const QList<ServiceIntakeSaleLookupGroup> groups = {
        {ServiceIntakeSaleLookupMatchENUM::serial, {saleTicksLine("a1", "p-phone")}},
        {ServiceIntakeSaleLookupMatchENUM::text,
         {saleTicksLine("a2", "p-phone"), saleTicksLine("c1", "p-phone", "o-2")}},
    };
    const QList<ServiceIntakeSaleLine> drawn = serviceIntakeSaleLookupDrawnLines(groups);
    EXPECT_EQ(saleTicksUids(drawn), (QList<QString>{"a1", "a2", "c1"}));
    // Regroups the drawn lines by sale key, so a1 and a2 meet again although they came from
    // different search groups, and c1 gets a sale of its own.
    const auto whole = serviceIntakeSaleLookupWholeSales(drawn);
    ASSERT_EQ(whole.size(), 2);
    const ServiceIntakeSaleLookupSale& sale = whole.value(QStringLiteral("order:o-1"));
    EXPECT_EQ(saleTicksUids(sale.lines), (QList<QString>{"a1", "a2"}));
    EXPECT_TRUE(serviceIntakeSaleLineTicks(drawn[0], sale, 3, {}))
        << "under its own heading the phone is alone; the whole sale has two";
    // The same line judged against a sale of itself alone has one open phone, too few to tick.
    EXPECT_FALSE(serviceIntakeSaleLineTicks(drawn[0], saleTicksSale({drawn[0]}), 3, {}));
}

TEST(ServiceIntakeSaleTicks, ShowingSumsTheCutShortAnswersOfAPage)
{
    using Match = ServiceIntakeSaleLookupMatchENUM;
    const ServiceIntakeSaleLookupPage cut = {{Match::serial, {}, ServiceIntakeSaleLookupTruncation{25, 40}},
                                             {Match::text, {}, std::nullopt},
                                             {Match::voucher, {}, ServiceIntakeSaleLookupTruncation{25, 30}}};
    // The answer that was not cut short adds nothing, so the sums are 25 + 25 = 50 and 40 + 30 =
    // 70. With no cut answer at all the result is nullopt, not a pair of zeros.
    EXPECT_EQ(serviceIntakeSaleLookupShowing(cut), (ServiceIntakeSaleLookupTruncation{50, 70}));
    EXPECT_EQ(serviceIntakeSaleLookupShowing({{Match::text, {}, std::nullopt}}), std::nullopt);
    EXPECT_EQ(serviceIntakeSaleLookupShowing({}), std::nullopt);
}
