#include <gtest/gtest.h>

#include "features/report/turnover/shared/turnover_drilldown_state.h"
#include "features/report/turnover/shared/turnover_report.h"
#include "report_test_support.h"
#include "support/qstring_printer.h"

using namespace tallyra;
using Field = TurnoverReportSortField;
using Direction = TurnoverReportSortDirection;

namespace {

TurnoverReport sortRow(const QString& name, qint64 turnover, qint64 cost = 0)
{
    TurnoverReport r{test::reportItem(name, name, turnover), name};
    r.turnover = turnover;
    r.cost = cost;
    return r;
}

QStringList sortedNames(const QList<TurnoverReport>& rows, Field field, Direction direction)
{
    QStringList out;
    for (const auto& r : sortTurnoverReports(rows, field, direction))
        out << r.name;
    return out;
}

} // namespace

TEST(TurnoverSorting, EqualValuesKeepTheBackendsOrderInBothDirections)
{
    const QList<TurnoverReport> byTurnover{sortRow("p0", 300), sortRow("p1", 100), sortRow("p2", 300)};
    const QList<TurnoverReport> byName{sortRow("beta", 1), sortRow("Alpha", 2), sortRow("alpha", 3)};
    const struct {
        QList<TurnoverReport> rows;
        Field field;
        Direction direction;
        QStringList expected;
    } sortCases[] = {
        {byTurnover, Field::turnover, Direction::descending, {"p0", "p2", "p1"}},
        {byTurnover, Field::turnover, Direction::ascending, {"p1", "p0", "p2"}},
        {byName, Field::name, Direction::ascending, {"Alpha", "alpha", "beta"}},
        {byName, Field::name, Direction::descending, {"beta", "Alpha", "alpha"}},
        {byName, Field::turnover, Direction::none, {"beta", "Alpha", "alpha"}},
        {byTurnover, Field::name, Direction::none, {"p0", "p1", "p2"}},
    };
    for (const auto& c : sortCases)
        EXPECT_EQ(sortedNames(c.rows, c.field, c.direction), c.expected);
}

TEST(TurnoverSorting, TapsCycleThroughTheDirectionsAndHeadingsFollow)
{
    // Three taps on cost, then one on name.
    const struct {
        Field tapped;
        Direction direction;
    } taps[] = {{Field::cost, Direction::descending}, {Field::cost, Direction::ascending},
                {Field::cost, Direction::none},       {Field::name, Direction::ascending},
                {Field::name, Direction::descending}, {Field::revenue, Direction::descending}};
    Direction direction = Direction::none;
    Field field = Field::turnover;
    for (const auto& t : taps) {
        std::tie(direction, field) = nextSortAfterTap(direction, field, t.tapped);
        EXPECT_EQ(field, t.tapped);
        EXPECT_EQ(direction, t.direction) << int(t.tapped);
        for (Field column : {Field::name, Field::cost, Field::revenue}) {
            const HeaderSortStateENUM shown = headerSortStateFor(column, direction, field);
            const HeaderSortStateENUM expected = column != field || direction == Direction::none
                ? HeaderSortStateENUM::none
                : (direction == Direction::ascending ? HeaderSortStateENUM::ascending
                                                     : HeaderSortStateENUM::descending);
            EXPECT_EQ(shown, expected);
        }
    }
}

TEST(TurnoverRows, OnlyTheSellerBuilderDividesTheCount)
{
    StoreTurnoverResponse stores;
    stores.stores = {test::reportStore("s1", "Storgata", 1000, 250)};
    const auto storeRows = reportsFromTurnoverResponseStores(stores);
    ASSERT_EQ(storeRows.size(), 1);
    EXPECT_EQ(storeRows[0].quantity, 250);
    EXPECT_EQ(storeRows[0].name, "Storgata");
    EXPECT_EQ(storeRows[0].revenuePercent, 2500);
    EXPECT_TRUE(std::holds_alternative<StoreReportTurnover>(storeRows[0].item));

    TenantUserReportTurnoverResponse users;
    users.items = {test::reportSeller("u1", "Kari Nordmann", 1000, 200, 300, 250),
                   test::reportSeller("u2", "Ola", 1000, 200, 300, 99)};
    const auto sellerRows = reportsFromTurnoverResponseUsers(users);
    EXPECT_EQ(sellerRows[0].quantity, 2);
    EXPECT_EQ(sellerRows[1].quantity, 0) << "the remainder is dropped";
    EXPECT_EQ(sellerRows[0].name, "Kari Nordmann");
}

TEST(TurnoverSellerTotals, FilteredRowsAddUpAndThePercentIsComputedFromTheSums)
{
    const auto row = [](const TenantUserReportTurnover& u) {
        TenantUserReportTurnoverResponse r;
        r.items = {u};
        return reportsFromTurnoverResponseUsers(r).front();
    };
    const struct {
        QList<TenantUserReportTurnover> sellers;
        qint64 percent;
        qint64 orders;
    } totalCases[] = {
        // 300 of 800 net: 37.5 %.
        {{test::reportSeller("a", "A", 600, 100, 200, 250), test::reportSeller("b", "B", 400, 100, 100, 100)}, 3750, 3},
        // Turnover equal to the VAT: no net, 0.
        {{test::reportSeller("a", "A", 500, 500, 0, 100)}, 0, 1},
        // 1 of 8: 1250 exactly; 1 of 3: 3333.33 -> 3333; 2 of 3: 6666.67 -> 6667.
        {{test::reportSeller("a", "A", 10, 2, 1, 0)}, 1250, 0},
        {{test::reportSeller("a", "A", 4, 1, 1, 0)}, 3333, 0},
        {{test::reportSeller("a", "A", 4, 1, 2, 0)}, 6667, 0},
        // A half goes away from zero: 1 of 16 is 625; -1 of 16000 is -0.625 -> -1.
        {{test::reportSeller("a", "A", 16000, 0, -1, 0)}, -1, 0},
        {{test::reportSeller("a", "A", 32000, 0, 1, 0)}, 0, 0},
        {{test::reportSeller("a", "A", 20000, 0, 1, 0)}, 1, 0},
    };
    for (const auto& c : totalCases) {
        TurnoverReportSellersState s;
        for (const auto& u : c.sellers)
            s.reports.append(row(u));
        EXPECT_EQ(s.sellerLevelTotalRevenuePercent(), c.percent) << c.sellers.front().turnoverAmount;
        EXPECT_EQ(s.sellerLevelTotalOrderCount(), c.orders);
    }
}

TEST(TurnoverStates, CopyWithLeavesTheOrderDetailsUnlessToldToStay)
{
    TurnoverReportStoresState s;
    s.basis = TurnoverReportBasisENUM::ordered;
    s.total = test::reportTotal(500, 2);
    const auto open = s.copyWith({.showOrderDetails = true});
    EXPECT_TRUE(open.showOrderDetails);
    const auto sorted = open.copyWith({.sortField = Field::cost});
    EXPECT_FALSE(sorted.showOrderDetails);
    EXPECT_EQ(sorted.basis, TurnoverReportBasisENUM::ordered);
    EXPECT_EQ(sorted.totalTurnoverAmount(), 500) << "a field not given keeps its value";
    EXPECT_EQ(sorted.copyWith({.total = Wrapped<ReportTurnoverTotal>{}}).totalOrderCount(), 0);

    TurnoverReportSellersState seller;
    seller.query = "kar";
    const auto kept = seller.copyWith({.showOrderDetails = true, .selectedStoreUid = QString("store-b")});
    EXPECT_EQ(kept.query, "kar");
    EXPECT_EQ(kept.selectedStoreUid, "store-b");
    EXPECT_FALSE(kept.isAtSellerLevel());
    EXPECT_TRUE(kept.copyWith({.breadcrumbs = QList{TurnoverReportBreadcrumb::root("Sellers")}}).isAtSellerLevel());
}
