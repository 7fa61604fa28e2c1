#include <gtest/gtest.h>

#include <QTimeZone>

#include "app/my_page/my_page_cubit.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/tenant_user.h"
#include "l10n/localization_scope.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "tallyra_api/wire/date_time.h"

using namespace tallyra;

namespace {

TallyraUser myPageSeller()
{
    TallyraUser user;
    user.username = QStringLiteral("1001");
    user.tenantUid = QStringLiteral("tenant-demo");
    user.storeUid = QStringLiteral("store-demo-1");
    TenantUser tu;
    tu.tenantUserUid = QStringLiteral("user-demo-1");
    tu.firstname = QStringLiteral("Kari");
    tu.lastname = QStringLiteral("Nordmann");
    user.tenantUser = tu;
    return user;
}

StoreReportTurnoverDate myPageDay(const char* date, qint64 turnover, qint64 count = 1, qint64 profit = 0)
{
    StoreReportTurnoverDate d;
    d.date = QString::fromLatin1(date);
    d.turnoverAmount = turnover;
    d.count = count;
    d.revenueAmount = profit;
    return d;
}

// A backend answering by the range asked, recording each request.
struct MyPageFakeReports {
    struct Asked {
        QDateTime from, to;
        QString seller;
    };
    QList<Asked> stores;
    QList<Asked> sellers;
    std::function<StoreTurnoverResponse(const QDateTime& from, const QDateTime& to)> storeAnswer =
        [](const QDateTime&, const QDateTime&) { return StoreTurnoverResponse{}; };
    QList<TenantUserReportTurnover> board;
    // Answers wait for the virtual clock by this long.
    int delayMs = 0;

    MyPageBackend backend()
    {
        MyPageBackend b;
        b.storeReport = [this](api::DateTime from, QString, api::DateTime to, QList<QString>,
                               QString seller) -> QCoro::Task<StoreTurnoverResponse> {
            stores.append({from.toQDateTime(), to.toQDateTime(), seller});
            if (delayMs)
                co_await appClock().delay(delayMs);
            co_return storeAnswer(from.toQDateTime(), to.toQDateTime());
        };
        b.sellersReport = [this](api::DateTime from, QString, QString,
                                 api::DateTime to) -> QCoro::Task<QList<TenantUserReportTurnover>> {
            sellers.append({from.toQDateTime(), to.toQDateTime(), {}});
            if (delayMs)
                co_await appClock().delay(delayMs);
            QList<TenantUserReportTurnover> rows = board;
            co_return rows;
        };
        return b;
    }
};

TenantUserReportTurnover myPageRow(const char* uid, const char* display, qint64 turnover, qint64 profit = 0)
{
    TenantUserReportTurnover r;
    r.tenantUserUid = QString::fromLatin1(uid);
    r.displayName = QString::fromLatin1(display);
    r.turnoverAmount = turnover;
    r.revenueAmount = profit;
    return r;
}

} // namespace

TEST(MyPageFormats, AmountsDecimalsAndChanges)
{
    const QChar nb(0x00A0);
    EXPECT_EQ(myPageAmount(123456789), QStringLiteral("1") + nb + QStringLiteral("234") + nb + QStringLiteral("568"));
    EXPECT_EQ(myPageAmount(-150), u"-2");
    EXPECT_EQ(myPageAmount(149), u"1");
    EXPECT_EQ(myPageAmount(0), u"0");
    EXPECT_EQ(myPageAmount(-12345600), QStringLiteral("-123") + nb + QStringLiteral("456"));
    EXPECT_EQ(myPageDecimal(2.04), u"2,0");
    EXPECT_EQ(myPageDecimal(3), u"3,0");
    EXPECT_EQ(myPageDecimal(0.96), u"1,0");
    EXPECT_EQ(myPagePercent(-0.01), u"0,0 %");
    EXPECT_EQ(myPagePercent(-8.44), u"8,4 %");
    const QString language = LocalizationScope::instance().appLanguageCode();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(myPagePoints(-1.25), u"1,3 p.p.");
    LocalizationScope::instance().setAppLanguageCode(language);

    const struct {
        std::optional<qint64> current, comparison;
        std::optional<double> change;
    } cases[] = {
        // measured against the comparison: tripled is +200 %, a fall to nothing -100 %, never more
        {150, 50, 200.0},
        {0, 50, -100.0},
        {25, 50, -50.0},
        {50, 0, std::nullopt},
        {50, std::nullopt, std::nullopt},
        {-10, 50, std::nullopt},
        {50, 50, 0.0},
        {0, 1, -100.0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(myPageRelativeChange(c.current, c.comparison), c.change);
    EXPECT_EQ(myPageAverageOf(1000, 3), std::optional<qint64>(333));
    EXPECT_EQ(myPageAverageOf(1000, 0), std::nullopt);
    EXPECT_EQ(myPageAverageOf(std::nullopt, 3), std::nullopt);
}

TEST(MyPageFigures, DerivedFiguresAndDays)
{
    MyPageStats zero;
    EXPECT_EQ(zero.itemsPerSale(), 0);
    EXPECT_EQ(zero.averageSaleAmount(), 0);
    MyPageStats s;
    s.total.count = 5;
    s.total.orderCount = 2;
    s.total.turnoverAmount = 1001;
    s.total.revenueAmount = 301;
    s.total.discountAmount = 100;
    EXPECT_DOUBLE_EQ(s.itemsPerSale(), 2.5);
    EXPECT_EQ(s.averageSaleAmount(), 501);
    EXPECT_EQ(s.averageProfitAmount(), 151);

    const QList<StoreReportTurnoverDate> days = {myPageDay("2026-03-02", 500), myPageDay("2026-03-04", 900),
                                                 myPageDay("2026-03-03", 900), myPageDay("2026-03-06", 0, 0)};
    // The earliest of equal turnovers in report order; the last day with sales by date.
    EXPECT_EQ(myPageBestDay(days)->date, u"2026-03-04");
    EXPECT_EQ(myPagePreviousActiveDay(days)->date, u"2026-03-04");
    EXPECT_EQ(myPageBestDay({myPageDay("2026-03-02", 0)}), std::nullopt);
    EXPECT_EQ(myPagePreviousActiveDay({}), std::nullopt);
}

TEST(MyPageRanking, PlacesNamesAndTheSeller)
{
    TenantUserReportTurnover noDisplay = myPageRow("u4", "", 300, 900);
    noDisplay.firstName = QStringLiteral(" Ola");
    noDisplay.lastName = QStringLiteral("Hansen ");
    const QList<TenantUserReportTurnover> rows = {myPageRow("u1", "Anna", 500, 10), myPageRow("u2", "Bo", 700, 20),
                                                  myPageRow("user-demo-1", "Kari", 500, 30), noDisplay};
    const QList<MyPageSeller> turnover =
        MyPageSeller::rank(rows, MyPageBasisENUM::turnover, QStringLiteral("user-demo-1"));
    ASSERT_EQ(turnover.size(), 4);
    EXPECT_EQ(turnover.at(0), (MyPageSeller{1, QStringLiteral("u2"), QStringLiteral("Bo"), 700, false}));
    // Equal turnovers: consecutive places, in the backend's order.
    EXPECT_EQ(turnover.at(1).tenantUserUid, u"u1");
    EXPECT_EQ(turnover.at(1).place, 2);
    EXPECT_EQ(turnover.at(2), (MyPageSeller{3, QStringLiteral("user-demo-1"), QStringLiteral("Kari"), 500, true}));
    EXPECT_EQ(turnover.at(3).name, u"Ola Hansen");
    const QList<MyPageSeller> profit = MyPageSeller::rank(rows, MyPageBasisENUM::profit, QString());
    EXPECT_EQ(profit.first().tenantUserUid, u"u4");
    for (const MyPageSeller& s : profit)
        EXPECT_FALSE(s.isMe);
}

class MyPageCubitTest : public ::testing::Test {
protected:
    test::ScopedProcessTimeZone utc{"UTC0"};
};

TEST_F(MyPageCubitTest, TodayOnAMondayComparesWithTheLastWorkingDay)
{
    // Monday 9 March 2026; the last sale before it was on Friday.
    ScopedVirtualClock vc(QDateTime(QDate(2026, 3, 9), QTime(14, 30), Qt::UTC));
    MyPageFakeReports reports;
    reports.storeAnswer = [](const QDateTime& from, const QDateTime& to) {
        StoreTurnoverResponse r;
        if (from.date() == QDate(2026, 3, 9)) {
            r.total.turnoverAmount = 15000;
            r.total.orderCount = 3;
        } else if (from.date() == QDate(2026, 2, 7)) {
            r.dates = {myPageDay("2026-03-05", 800), myPageDay("2026-03-06", 5000), myPageDay("2026-03-07", 0, 0)};
        } else if (from.date() == QDate(2026, 3, 6) && to.date() == QDate(2026, 3, 6)) {
            r.total.turnoverAmount = 5000;
            r.total.orderCount = 2;
        }
        return r;
    };
    auto cubit = MyPageCubit::create(reports.backend(), myPageSeller());
    test::pumpEvents(10);
    ASSERT_EQ(reports.stores.size(), 3);
    EXPECT_EQ(reports.stores.at(0).from, QDateTime(QDate(2026, 3, 9), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(reports.stores.at(0).seller, u"user-demo-1");
    EXPECT_EQ(reports.stores.at(2).from, QDateTime(QDate(2026, 3, 6), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(reports.stores.at(2).to.time(), QTime(23, 59, 59));
    const MyPageState& s = cubit->state();
    ASSERT_TRUE(s.stats.isComplete());
    EXPECT_EQ(s.stats.data->compareDate->date(), QDate(2026, 3, 6));
    EXPECT_EQ(s.stats.data->compareTotal->turnoverAmount, 5000);
    // 15 000 against Friday's 5 000: three times as much, +200 %.
    EXPECT_EQ(myPageRelativeChange(s.stats.data->total.turnoverAmount, s.stats.data->compareTotal->turnoverAmount),
              std::optional<double>(200.0));
    EXPECT_FALSE(s.isLoading);
    ASSERT_TRUE(s.board.isComplete());
}

TEST_F(MyPageCubitTest, TodayRunsOnTheStoresClockWhenTheProcessZoneDiffers)
{
    // 15:38 UTC is 16:38 in Oslo: a sale ten minutes ago lies inside today up to now.
    ScopedLocalTimeZone oslo{QTimeZone("Europe/Oslo")};
    ScopedVirtualClock vc(QDateTime(QDate(2026, 12, 19), QTime(15, 38), Qt::UTC));
    MyPageFakeReports reports;
    auto cubit = MyPageCubit::create(reports.backend(), myPageSeller());
    test::pumpEvents(10);
    ASSERT_GE(reports.stores.size(), 1);
    ASSERT_EQ(reports.sellers.size(), 1);
    for (const MyPageFakeReports::Asked& asked : {reports.stores.first(), reports.sellers.first()}) {
        // Wall-clock readings of the store's zone, as every report filter sends them.
        EXPECT_EQ(asked.from, QDateTime(QDate(2026, 12, 19), QTime(0, 0), Qt::UTC));
        EXPECT_EQ(asked.to, QDateTime(QDate(2026, 12, 19), QTime(16, 38), Qt::UTC));
    }
}

TEST_F(MyPageCubitTest, ThisMonthOnTheLastOfMarchComparesWithFebruary)
{
    ScopedVirtualClock vc(QDateTime(QDate(2026, 3, 31), QTime(16, 45, 30), Qt::UTC));
    MyPageFakeReports reports;
    auto cubit = MyPageCubit::create(reports.backend(), myPageSeller());
    test::pumpEvents(10);
    reports.stores.clear();
    cubit->onPeriodChanged(MyPagePeriodENUM::thisMonth);
    test::pumpEvents(10);
    ASSERT_EQ(reports.stores.size(), 2);
    EXPECT_EQ(reports.stores.at(0).from, QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(reports.stores.at(1).from, QDateTime(QDate(2026, 2, 1), QTime(0, 0), Qt::LocalTime));
    EXPECT_EQ(reports.stores.at(1).to, QDateTime(QDate(2026, 2, 28), QTime(16, 45), Qt::LocalTime));
    EXPECT_EQ(cubit->state().figuresPeriod, MyPagePeriodENUM::thisMonth);
}

TEST_F(MyPageCubitTest, QuickPeriodChangesPublishOnlyTheLastOnce)
{
    ScopedVirtualClock vc(QDateTime(QDate(2026, 3, 11), QTime(12, 0), Qt::UTC));
    MyPageFakeReports reports;
    reports.delayMs = 100;
    auto cubit = MyPageCubit::create(reports.backend(), myPageSeller());
    QList<MyPageState> seen;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { seen.append(cubit->state()); });
    cubit->onPeriodChanged(MyPagePeriodENUM::thisWeek);
    cubit->onPeriodChanged(MyPagePeriodENUM::thisMonth);
    for (int i = 0; i < 10; ++i) {
        vc->advance(100);
        test::pumpEvents(5);
    }
    int loaded = 0;
    for (const MyPageState& s : seen)
        if (!s.isLoading) {
            ++loaded;
            EXPECT_EQ(s.figuresPeriod, MyPagePeriodENUM::thisMonth);
        }
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(cubit->state().stats.isComplete());
}

TEST_F(MyPageCubitTest, BasisChangeLoadsNothingAndFailuresStayApart)
{
    ScopedVirtualClock vc(QDateTime(QDate(2026, 3, 11), QTime(12, 0), Qt::UTC));
    MyPageFakeReports reports;
    reports.storeAnswer = [](const QDateTime&, const QDateTime&) -> StoreTurnoverResponse {
        throw std::runtime_error("report failed");
    };
    auto cubit = MyPageCubit::create(reports.backend(), myPageSeller());
    test::pumpEvents(10);
    EXPECT_TRUE(cubit->state().stats.isError());
    EXPECT_TRUE(cubit->state().board.isComplete());
    const int asked = int(reports.stores.size() + reports.sellers.size());
    cubit->onBasisChanged(MyPageBasisENUM::profit);
    EXPECT_EQ(cubit->state().basis, MyPageBasisENUM::profit);
    EXPECT_EQ(int(reports.stores.size() + reports.sellers.size()), asked);

    TallyraUser nobody = myPageSeller();
    nobody.tenantUser.reset();
    auto lost = MyPageCubit::create(reports.backend(), nobody);
    test::pumpEvents(10);
    EXPECT_TRUE(lost->state().stats.isError());
}
