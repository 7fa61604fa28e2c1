/*
 * Checks how the week cubit reads one calendar week of service orders, Monday to Sunday in the
 * tenant's time zone, page by page. A test fixes the virtual clock through make(), scripts pages
 * on the recording client, spawns an event on the cubit and waits in settle() before reading the
 * state. The requests sent are compared as well as the state, because several rules are about not
 * reading at all. Dates are chosen around the turn of the year and the change to summer time,
 * where the UTC bounds of a week shift.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "service/service_orders/service_orders_week_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/wire_fixtures.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_week_cubit_tests {

const QString kWeekSearch = QStringLiteral("/tenants/tenant-1/serviceorders/search");

// A page of `count` cases numbered from `first`, with the backend's total.
QByteArray weekPage(int first, int count, qint64 total, qint64 pageNumber)
{
    api::Json page;
    page["items"] = api::Json::array();
    for (int i = 0; i < count; ++i) {
        // Each case is a copy of the wire fixture with only its uid and number replaced, so the
        // uids run from first to first + count - 1: weekPage(51, 20, ...) gives so-51 to so-70.
        api::Json c = test::loadWireFixture("service_models", "case.json");
        c["serviceOrderUid"] = "so-" + std::to_string(first + i);
        c["serviceNumber"] = "S-" + std::to_string(first + i);
        page["items"].push_back(c);
    }
    // The total is independent of the items, which lets a test announce more cases than it
    // delivers. The page size stays 50 even for a short or empty page.
    page["paging"] = {{"pageNumber", pageNumber}, {"pageSize", 50}, {"totalCount", total}};
    return QByteArray::fromStdString(page.dump());
}

// One recorded search, with paging and sorting in the query and the filter in the body.
struct WeekSearchSent {
    QUrlQuery query;
    api::Json body;
};

class ServiceOrdersWeekCubitTest : public ::testing::Test {
protected:
    // The cubit is null until make() has run. It is closed while the fixture is still whole,
    // because its callback writes to the fixture's list.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }
    // The clock must be set before the cubit is created, since the first week is worked out from
    // the current time at that point.
    void make(QDateTime now)
    {
        clock->setNow(now);
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        cubit = ServiceOrdersWeekCubit::create([this](const QString& m) { forbidden.append(m); },
                                               ServiceRepository(test::coreApiOver(client)), oslo, user);
    }
    // Requests to other paths are left out, and a request without a body is read as an empty
    // object so that parsing does not throw.
    QList<WeekSearchSent> sent() const
    {
        QList<WeekSearchSent> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kWeekSearch)
                out.append({QUrlQuery(s.url), api::Json::parse(s.bodyText().value_or("{}").toStdString())});
        return out;
    }
    // Waits only while a read is in progress, so a state that is still idle passes at once. Tests
    // that expect no read pump events themselves instead. The extra pumping lets an unwanted
    // further request show up in the counts.
    void settle()
    {
        test::pumpUntil([&] { return !cubit->state().serviceOrders.isInProgress(); });
        test::pumpEvents(10);
    }
    static QDateTime utc(int y, int m, int d, int h, int min, int s = 0, int ms = 0)
    {
        return QDateTime(QDate(y, m, d), QTime(h, min, s, ms), Qt::UTC);
    }

    // Members are destroyed in reverse order, so the fixture lets go of the cubit before the
    // client and the clock.
    ScopedVirtualClock clock;
    QTimeZone oslo{"Europe/Oslo"};
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceOrdersWeekCubit> cubit;
    QList<QString> forbidden;
    ServiceOrdersFilter filter = ServiceOrdersFilter::initial("store-1");
};

struct MondayCase {
    const char* name;
    QDateTime now;
    QDate monday;
};

class ServiceOrdersWeekMondayTest : public ServiceOrdersWeekCubitTest,
                                    public ::testing::WithParamInterface<MondayCase> {};

// Creating the cubit settles the week but reads nothing: the list stays idle until a search
// arrives.
TEST_P(ServiceOrdersWeekMondayTest, TheFirstWeekIsTheOneOfTodayInTheTenantsZone)
{
    make(GetParam().now);
    EXPECT_EQ(cubit->state().weekStart, GetParam().monday);
    EXPECT_TRUE(cubit->state().serviceOrders.isIdle());
    EXPECT_TRUE(sent().isEmpty());
}

// A Sunday belongs to the week begun six days earlier, so 11 January 2026 gives 5 January. 1
// January 2026 is a Thursday, and its Monday lies in the old year, on 29 December. The names
// become part of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Days, ServiceOrdersWeekMondayTest,
    ::testing::Values(
        MondayCase{"sunday", QDateTime(QDate(2026, 1, 11), QTime(12, 0), Qt::UTC), QDate(2026, 1, 5)},
        MondayCase{"monday", QDateTime(QDate(2026, 1, 5), QTime(12, 0), Qt::UTC), QDate(2026, 1, 5)},
        // 23:30 Sunday UTC is already Monday 00:30 in Oslo.
        MondayCase{"mondayInOsloOnly", QDateTime(QDate(2026, 1, 11), QTime(23, 30), Qt::UTC), QDate(2026, 1, 12)},
        MondayCase{"acrossTheYear", QDateTime(QDate(2026, 1, 1), QTime(9, 0), Qt::UTC), QDate(2025, 12, 29)}),
    [](const auto& info) { return std::string(info.param.name); });

// Start and end are UTC instants and both belong to the week, hence an end of .999 rather than the
// next midnight.
struct WindowCase {
    const char* name;
    QDate monday;
    QDateTime start;
    QDateTime end;
};

class ServiceOrdersWeekWindowTest : public ServiceOrdersWeekCubitTest,
                                    public ::testing::WithParamInterface<WindowCase> {};

TEST_P(ServiceOrdersWeekWindowTest, TheWeekIsReadFromMondayMidnightToTheLastMillisecondOfSunday)
{
    const WindowCase& c = GetParam();
    // Noon UTC falls on the same date in Oslo in winter and summer, so the cubit starts on the
    // wanted Monday.
    make(QDateTime(c.monday, QTime(12, 0), Qt::UTC));
    client->answer = RecordingClient::respond(200, weekPage(1, 0, 0, 1));
    spawn(cubit->onSearchChanged(filter, QString()));
    settle();
    ASSERT_EQ(sent().size(), 1);
    const api::Json body = sent().front().body;
    // Parsed to instants so that the comparison is about time and not about how the text is
    // written.
    const auto instant = [](const api::Json& v) {
        return QDateTime::fromString(QString::fromStdString(v.get<std::string>()), Qt::ISODateWithMs);
    };
    EXPECT_EQ(instant(body.at("fromReadyAtEstimate")), c.start);
    EXPECT_EQ(instant(body.at("toReadyAtEstimate")), c.end);
    EXPECT_EQ(cubit->state().days().size(), 7);
    EXPECT_EQ(cubit->state().weekEnd(), c.monday.addDays(6));
}

// In winter Oslo is an hour ahead of UTC, so Monday 29 December 00:00 is 23:00 UTC on the 28th. In
// the week of the clock change the start is an hour ahead and the end two, which makes that week
// 167 hours long; adding seven times 24 hours to the start would overshoot into Monday.
INSTANTIATE_TEST_SUITE_P(
    Weeks, ServiceOrdersWeekWindowTest,
    ::testing::Values(WindowCase{"yearEnd", QDate(2025, 12, 29), QDateTime(QDate(2025, 12, 28), QTime(23, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 1, 4), QTime(22, 59, 59, 999), Qt::UTC)},
                      // Summer time starts on Sunday 29 March: that Sunday ends at 23:59:59.999 CEST.
                      WindowCase{"clocksChangeOnSunday", QDate(2026, 3, 23),
                                 QDateTime(QDate(2026, 3, 22), QTime(23, 0), Qt::UTC),
                                 QDateTime(QDate(2026, 3, 29), QTime(21, 59, 59, 999), Qt::UTC)}),
    [](const auto& info) { return std::string(info.param.name); });

// Twenty pages of fifty give 1000 of the 1200 cases, and the state has to say that it is cut
// short.
TEST_F(ServiceOrdersWeekCubitTest, ReadsAtMostTwentyPagesOfFiftyByEstimate)
{
    make(utc(2026, 1, 7, 9, 0));
    // More pages are scripted than may be read, so a reader that went past the limit would get
    // real answers and fail on the count. Page 20 holds so-951 to so-1000.
    for (int p = 1; p <= 24; ++p)
        client->script("POST", kWeekSearch, 200, weekPage((p - 1) * 50 + 1, 50, 1200, p));
    spawn(cubit->onSearchChanged(filter, QStringLiteral("brake")));
    settle();
    const QList<WeekSearchSent> s = sent();
    // Page numbers start at 1, so index i is compared with i + 1.
    ASSERT_EQ(s.size(), 20);
    for (int i = 0; i < s.size(); ++i) {
        EXPECT_EQ(s[i].query.queryItemValue("pageNumber"), QString::number(i + 1));
        EXPECT_EQ(s[i].query.queryItemValue("pageSize"), "50");
        EXPECT_EQ(s[i].query.queryItemValue("sortBy"), "readyAtEstimate");
        EXPECT_EQ(s[i].query.queryItemValue("sortDirection"), "ASC");
    }
    EXPECT_EQ(s.front().body.value("query", std::string()), "brake");
    const ServiceOrdersWeekState& w = cubit->state();
    ASSERT_TRUE(w.serviceOrders.isComplete());
    EXPECT_EQ(w.shownCount(), 1000);
    EXPECT_EQ(w.totalCount, 1200);
    EXPECT_TRUE(w.isTruncated());
    EXPECT_EQ(w.serviceOrders.data->back().serviceOrderUid, "so-1000");
}

// Two ways to stop early. With a total of 70, the pages of 50 and 20 reach it and no third is
// asked for. With a total of 120, the empty second page ends the read at 50, which counts as
// truncated.
TEST_F(ServiceOrdersWeekCubitTest, StopsAtTheTotalOrAnEmptyPage)
{
    make(utc(2026, 1, 7, 9, 0));
    client->script("POST", kWeekSearch, 200, weekPage(1, 50, 70, 1));
    client->script("POST", kWeekSearch, 200, weekPage(51, 20, 70, 2));
    spawn(cubit->onSearchChanged(filter, QString()));
    settle();
    EXPECT_EQ(sent().size(), 2);
    EXPECT_EQ(cubit->state().shownCount(), 70);
    EXPECT_FALSE(cubit->state().isTruncated());

    // The total grew meanwhile, but a page came back empty.
    client->script("POST", kWeekSearch, 200, weekPage(1, 50, 120, 1));
    client->script("POST", kWeekSearch, 200, weekPage(51, 0, 120, 2));
    // A retry starts over from page 1 and replaces the list, so two more requests are sent and 50
    // cases are shown rather than 120.
    spawn(cubit->onRetried());
    settle();
    EXPECT_EQ(sent().size(), 4);
    EXPECT_EQ(cubit->state().shownCount(), 50);
    EXPECT_TRUE(cubit->state().isTruncated());
}

// 25 March 2026 is a Wednesday, so this week starts on the 23rd. The step to the 30th crosses the
// clock change, where a week counted in hours would be an hour off midnight.
TEST_F(ServiceOrdersWeekCubitTest, TodayOnThisWeekReadsNothingAndWeeksMoveByCalendarDays)
{
    make(utc(2026, 3, 25, 9, 0));
    client->answer = RecordingClient::respond(200, weekPage(1, 0, 0, 1));
    spawn(cubit->onTodayPressed());
    test::pumpEvents(10);
    EXPECT_TRUE(sent().isEmpty());
    EXPECT_TRUE(cubit->state().serviceOrders.isIdle());

    spawn(cubit->onSearchChanged(filter, QString()));
    settle();
    spawn(cubit->onNextWeekPressed());
    settle();
    EXPECT_EQ(cubit->state().weekStart, QDate(2026, 3, 30));
    spawn(cubit->onTodayPressed());
    settle();
    EXPECT_EQ(cubit->state().weekStart, QDate(2026, 3, 23));
    // Already back on this week, so this press reads nothing. The three requests are the search,
    // the next week and the first return to today.
    spawn(cubit->onTodayPressed());
    settle();
    EXPECT_EQ(sent().size(), 3);
    // The week survives a new filter; the reset brings it back without a read.
    spawn(cubit->onPreviousWeekPressed());
    settle();
    spawn(cubit->onSearchChanged(filter, QStringLiteral("x")));
    settle();
    EXPECT_EQ(cubit->state().weekStart, QDate(2026, 3, 16));
    const qsizetype before = sent().size();
    // Unlike the Today button, the reset moves the week without a request, so the count taken just
    // before must not change.
    cubit->onWeekReset();
    test::pumpEvents(10);
    EXPECT_EQ(cubit->state().weekStart, QDate(2026, 3, 23));
    EXPECT_EQ(sent().size(), before);
}

TEST_F(ServiceOrdersWeekCubitTest, ARangeEndingBeforeTheWeekSendsNothingAndGivesAnEmptyWeek)
{
    make(utc(2026, 1, 7, 9, 0));
    client->script("POST", kWeekSearch, 200, weekPage(1, 3, 3, 1));
    spawn(cubit->onSearchChanged(filter, QString()));
    settle();
    // A count above zero first, so that the zero further down shows the old total was replaced and
    // not merely never set.
    EXPECT_EQ(cubit->state().totalCount, 3);
    DateRange range;
    range.type = DateRangeIntervalTypeENUM::custom;
    range.start = QDateTime(QDate(2025, 12, 1), QTime(0, 0));
    // The day before the week's Monday. The week and the range share no day, so the answer is
    // known without asking: a complete, empty list rather than an idle one or an error.
    range.end = QDateTime(QDate(2026, 1, 4), QTime(0, 0));
    ServiceOrdersFilter ended = filter;
    ended.readyAtEstimate = range;
    spawn(cubit->onSearchChanged(ended, QString()));
    settle();
    EXPECT_EQ(sent().size(), 1);
    ASSERT_TRUE(cubit->state().serviceOrders.isComplete());
    EXPECT_EQ(cubit->state().shownCount(), 0);
    EXPECT_EQ(cubit->state().totalCount, 0);

    // A range ending midweek cuts the week there.
    range.end = QDateTime(QDate(2026, 1, 6), QTime(0, 0));
    ended.readyAtEstimate = range;
    client->script("POST", kWeekSearch, 200, weekPage(1, 0, 0, 1));
    spawn(cubit->onSearchChanged(ended, QString()));
    settle();
    ASSERT_EQ(sent().size(), 2);
    // The last day of the range counts in full, to 23:59:59.999 in Oslo. The start stays at the
    // week's Monday, because the range began earlier, on 1 December.
    EXPECT_EQ(sent().back().body.at("toReadyAtEstimate").get<std::string>(), "2026-01-06T22:59:59.999Z");
    EXPECT_EQ(sent().back().body.at("fromReadyAtEstimate").get<std::string>(), "2026-01-04T23:00:00.000Z");
}

// The first read is held back while a second one for the next week completes. When the old answer
// arrives at last, its five cases must not replace the two already shown.
TEST_F(ServiceOrdersWeekCubitTest, AnOvertakenAnswerIsDropped)
{
    make(utc(2026, 1, 7, 9, 0));
    client->holdNext("POST", kWeekSearch);
    client->script("POST", kWeekSearch, 200, weekPage(1, 5, 5, 1));
    client->script("POST", kWeekSearch, 200, weekPage(100, 2, 2, 1));
    spawn(cubit->onSearchChanged(filter, QString()));
    // Lets the first request go out, and so be the held one, before the week changes.
    test::pumpEvents(10);
    spawn(cubit->onNextWeekPressed());
    settle();
    EXPECT_EQ(cubit->state().weekStart, QDate(2026, 1, 12));
    EXPECT_EQ(cubit->state().shownCount(), 2);
    client->releaseOldest("POST", kWeekSearch);
    // Time for the late answer to be handled; without it the next checks would pass before it
    // arrived.
    test::pumpEvents(30);
    EXPECT_EQ(cubit->state().shownCount(), 2);
    EXPECT_EQ(cubit->state().serviceOrders.data->front().serviceOrderUid, "so-100");
}

// A 403 reaches the callback and a 500 does not, though both leave the list in error. The week
// moves on even when its read fails, and the total of 4 from the last good read stays.
TEST_F(ServiceOrdersWeekCubitTest, ARefusalTellsTheForbiddenCallbackOnceAndKeepsTheCount)
{
    make(utc(2026, 1, 7, 9, 0));
    client->script("POST", kWeekSearch, 200, weekPage(1, 4, 4, 1));
    spawn(cubit->onSearchChanged(filter, QString()));
    settle();
    client->script("POST", kWeekSearch, 403, R"({"message":"Service orders are not for you"})");
    spawn(cubit->onNextWeekPressed());
    settle();
    EXPECT_EQ(forbidden.size(), 1);
    ASSERT_TRUE(cubit->state().serviceOrders.isError());
    EXPECT_EQ(cubit->state().totalCount, 4);
    EXPECT_EQ(cubit->state().weekStart, QDate(2026, 1, 12));
    client->script("POST", kWeekSearch, 500, R"({"message":"Down"})");
    // Retries the week that failed; the callback count stays at one because this refusal has
    // another status.
    spawn(cubit->onRetried());
    settle();
    EXPECT_EQ(forbidden.size(), 1);
    EXPECT_TRUE(cubit->state().serviceOrders.isError());
}

} // namespace service_orders_week_cubit_tests
