// Allocating purchase order lines to demanded sales lines, and one purchase order's coverage.

#include <gtest/gtest.h>

#include "core/time/clock.h"
#include "features/purchase_orders/items_for_product/purchase_order_line_allocation.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

// One row of the allocation table. The expected list runs parallel to the demands as given, not in
// the order they are served, and holds nullopt where a demand gets no line.
struct AllocationCase {
    const char* name;
    QList<PurchaseOrderAllocatableLine> lines;
    QList<PurchaseOrderLineDemand> demands;
    QList<std::optional<QString>> expected;
};

// Returns an optional rather than a plain string so that a served entry can stand beside the empty
// one in a row's expected list.
std::optional<QString> uidOf(const char* uid) { return QString::fromLatin1(uid); }

TEST(PurchaseOrderLineAllocation, BestFitLargestDemandFirst)
{
    const std::optional<QString> none;
    // Rows read product, line uid, quantity. In the first, 300 is served first: 250 is too small,
    // so it takes "a" and leaves 200 there. The demand for 200 then fits both lines, and 200 left
    // on "a" is tighter than 250 on "b". In the second, the first 100 takes "b" as the exact fit,
    // which leaves only "a" for the other.
    const AllocationCase cases[] = {
        {"300 and 200 on 500 and 250: both on the 500-line",
         {{"p", "a", 500}, {"p", "b", 250}},
         {{"p", 300}, {"p", 200}},
         {uidOf("a"), uidOf("a")}},
        {"100 and 100 on 150 and 100: the smallest that fits first",
         {{"p", "a", 150}, {"p", "b", 100}},
         {{"p", 100}, {"p", 100}},
         {uidOf("b"), uidOf("a")}},
        {"the larger demand goes first though given last",
         {{"p", "a", 300}},
         {{"p", 100}, {"p", 300}},
         {none, uidOf("a")}},
        {"equal demands on a line for one: the first given is served",
         {{"p", "a", 100}},
         {{"p", 100}, {"p", 100}},
         {uidOf("a"), none}},
        {"equal remaining quantities: the line met first wins",
         {{"p", "a", 200}, {"p", "b", 200}},
         {{"p", 200}},
         {uidOf("a")}},
        {"another product's line never serves", {{"q", "a", 900}}, {{"p", 100}}, {none}},
        {"a demand of 0 takes a line with nothing negative left",
         {{"p", "a", -10}, {"p", "b", 0}},
         {{"p", 0}},
         {uidOf("b")}},
        {"a later line of the same uid replaces the earlier quantity",
         {{"p", "a", 50}, {"p", "a", 400}},
         {{"p", 300}},
         {uidOf("a")}},
        {"no lines", {}, {{"p", 100}}, {none}},
        {"no demands", {{"p", "a", 100}}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing whole lists checks the length too, so the row without demands must give an
        // empty list.
        EXPECT_EQ(allocatePurchaseOrderLines(c.lines, c.demands), c.expected);
    }
}

class PurchaseOrderCoverageTest : public ::testing::Test {
protected:
    // The records share one order uid and number, since coverage is worked out for a single
    // purchase order. No reserve-after date is set here; a test that needs one adds it afterwards.
    static PurchaseOrderLineRecord record(const char* lineUid, const char* product, qint64 free,
                                          const char* name = "Line name", const char* note = "")
    {
        PurchaseOrderLineRecord r;
        r.info.purchaseOrderUid = QStringLiteral("po-1");
        r.info.purchaseNumber = QStringLiteral("1001");
        r.info.purchaseOrderItemUid = QString::fromLatin1(lineUid);
        r.info.quantityAvailable = free;
        r.info.note = QString::fromLatin1(note);
        r.info.expectedDeliveryDate = api::DateTime::parse("2026-02-01T00:00:00.000Z");
        r.productUid = QString::fromLatin1(product);
        r.productName = QString::fromLatin1(name);
        return r;
    }

    // Holds "now" at 10:00 UTC on 5 January 2026, so that today, yesterday and later in the
    // reserve-after test are fixed dates.
    ScopedVirtualClock vc{QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC)};
};

TEST_F(PurchaseOrderCoverageTest, OneLineServesTwoDemandsWhileItsQuantityLasts)
{
    const auto c =
        purchaseOrderCoverage({record("a", "p", 500), record("b", "p", 250)}, {{"Bike", "p", 300}, {"Bike", "p", 200}});
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->coversAll());
    EXPECT_EQ(c->coveredCount(), 2);
    ASSERT_EQ(c->coveringLines.size(), 2);
    EXPECT_EQ(c->coveringLines[0]->purchaseOrderItemUid, "a");
    EXPECT_EQ(c->coveringLines[1]->purchaseOrderItemUid, "a");
    EXPECT_EQ(c->order.purchaseOrderItemUid, "a");
    // The second entry shows the line's full 500, not the 200 left once the first demand has taken
    // its 300.
    EXPECT_EQ(c->coverageLines[1].quantityAvailable, 500);
    EXPECT_TRUE(c->coverageLines[1].covered);
}

TEST_F(PurchaseOrderCoverageTest, SmallestFittingLineFirst)
{
    // Both demands are equal, so the first given is served first. It takes "b", where 100 fits
    // exactly, and the second gets "a" with its 150.
    const auto c =
        purchaseOrderCoverage({record("a", "p", 150), record("b", "p", 100)}, {{"Bike", "p", 100}, {"Bike", "p", 100}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->chosenLines()[0].purchaseOrderItemUid, "b");
    EXPECT_EQ(c->chosenLines()[1].purchaseOrderItemUid, "a");
}

TEST_F(PurchaseOrderCoverageTest, ReserveAfterTodayOrLaterAllocatesNothingButShowsTheBestLine)
{
    // The first date is midnight of the clock's own day. It already lies ten hours back, yet the
    // line is still held, so the limit works by day and not by time.
    for (const QDateTime& after :
         {QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC), QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::UTC)}) {
        SCOPED_TRACE(after.toString(Qt::ISODate).toStdString());
        // The line of 100 would fit the demand exactly, but with nothing allocated the line of 400
        // is the one shown. It stands second so that taking the first record would fail.
        QList<PurchaseOrderLineRecord> records = {record("a", "p", 100, "A", "first"),
                                                  record("b", "p", 400, "B", "best")};
        for (auto& r : records)
            r.info.reserveAfter = api::DateTime::fromQDateTime(after);
        const auto c = purchaseOrderCoverage(records, {{"Bike", "p", 100}});
        ASSERT_TRUE(c);
        EXPECT_FALSE(c->coversAll());
        // The list keeps an empty entry for the unserved demand, so positions still match the
        // demands.
        EXPECT_EQ(c->coveringLines, (QList<std::optional<PurchaseOrderItemWithOrderInfo>>{std::nullopt}));
        EXPECT_EQ(c->coverageLines[0].quantityAvailable, 400);
        EXPECT_EQ(c->coverageLines[0].note, "best");
        EXPECT_EQ(c->coverageLines[0].productName, "B");
        // Covered follows the allocation, not the quantity shown: 400 would be enough for 100, but
        // the line is not reservable yet.
        EXPECT_FALSE(c->coverageLines[0].covered);
    }
    // Reservable from yesterday: allocated.
    QList<PurchaseOrderLineRecord> records = {record("a", "p", 100)};
    records[0].info.reserveAfter = api::DateTime::fromQDateTime(QDateTime(QDate(2026, 1, 4), QTime(12, 0), Qt::UTC));
    EXPECT_TRUE(purchaseOrderCoverage(records, {{"Bike", "p", 100}})->coversAll());
}

TEST_F(PurchaseOrderCoverageTest, ProductWithoutALineAndEmptyNames)
{
    // The helmet entry has neither a line for its product nor a quantity, while the bike's line
    // has an empty name.
    const auto c =
        purchaseOrderCoverage({record("a", "p", 500, "")}, {{"Bike", "p", 100}, {"Helmet", "h", std::nullopt}});
    ASSERT_TRUE(c);
    EXPECT_EQ(c->coveredCount(), 1);
    EXPECT_FALSE(c->coversAll());
    EXPECT_EQ(c->coverageLines[0].productName, "Bike") << "an empty line name shows the entry's name";
    // An entry without a line keeps its row and takes its name from the demand. Quantity and date
    // are absent, but the note is an empty string.
    const PurchaseOrderCoverageLine& missing = c->coverageLines[1];
    EXPECT_EQ(missing.productName, "Helmet");
    EXPECT_FALSE(missing.quantityAvailable);
    EXPECT_FALSE(missing.expectedDeliveryDate);
    EXPECT_EQ(missing.note, "");
    EXPECT_FALSE(missing.covered);
    EXPECT_FALSE(c->coveringLines[1]);
}

TEST_F(PurchaseOrderCoverageTest, NoRecordsNoCoverage)
{
    // An order without records gives no coverage at all, unlike one whose lines are merely held
    // back, which gives a coverage with nothing covered.
    EXPECT_FALSE(purchaseOrderCoverage({}, {{"Bike", "p", 100}}));
}

} // namespace
