/*
 * Checks how two timeslot cubits deal with overlapping loads, and how weeks and past slots are
 * worked out. The fake client parks each GET in a list, so a test starts loads with spawn, pumps
 * events until the requests appear there, answers them by index in the order it wants, and pumps
 * again before reading the state. The order matters: an index is valid only once its request has
 * been pumped out, and an answer shows in the state only after another pump. The last test calls
 * plain date functions and needs no client.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/state/completer.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "features/delivery_changes/timeslots_cubits.h"
#include "support/order_receipt_context.h"
#include "support/pump.h"
#include "support/scoped_process_time_zone.h"

using namespace tallyra;
using namespace tallyra::test;

namespace {

// Holds every GET until the test answers it, so answers can arrive in any order.
class HeldTimeslotClient : public api::HttpClient {
public:
    // Ties a request's URL to the completer its coroutine waits on. Entries are never removed, so
    // an index stays the request's position in sending order for the whole test.
    struct Held {
        QUrl url;
        Completer<api::HttpResponse> answer;
    };
    QList<Held> held;

    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        Completer<api::HttpResponse> answer;
        // The entry must be stored before the wait, since the test can only complete an answer it
        // finds in the list. The stored copy and the awaited one stand for the same pending
        // answer.
        held.append({url, answer});
        api::HttpResponse r = co_await answer;
        r.requestMethod = QStringLiteral("GET");
        // The answer was built without knowledge of its request, so method and URL are filled in
        // here. The url parameter is taken by value and so is still alive after the wait.
        r.requestUrl = url;
        co_return r;
    }
    // Writes are not held: they get 501 at once, so an unexpected one ends in an error answer
    // instead of waiting for the test.
    QCoro::Task<api::HttpResponse> post(QUrl, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        co_return RecordingClient::respond(501, "{}");
    }
    QCoro::Task<api::HttpResponse> put(QUrl, api::HttpHeaders, api::HttpBody, api::HttpRequestAbortContext) override
    {
        co_return RecordingClient::respond(501, "{}");
    }
    QCoro::Task<api::HttpResponse> del(QUrl, api::HttpHeaders, api::HttpRequestAbortContext) override
    {
        co_return RecordingClient::respond(501, "{}");
    }

    // The day's available slots: one slot named after the day.
    void answerDay(int index, const QString& slotName)
    {
        // The date in the answer is taken from the request itself, so it matches the day asked for
        // whichever index is answered: 2026-03-15T00:00:00.000Z gives 2026-03-15.
        const QString from = QUrlQuery(held[index].url).queryItemValue("fromDateTime");
        const QString body = QString(R"({"items": [{"date": "%1", "timeslots": [
            {"deliveryProviderMethodTimeslotUid": "ts-%2", "name": "%2", "startTime": "08:00", "endTime": "12:00",
             "applicableDays": [], "excludedDates": [], "deliveryCount": 1}]}],
            "paging": {"pageNumber": 1, "pageSize": 1, "totalCount": 1}})")
                                 .arg(from.left(10), slotName);
        held[index].answer.complete(RecordingClient::respond(200, body.toUtf8()));
    }
    QStringList fromTimes() const
    {
        QStringList out;
        for (const Held& h : held)
            out << QUrlQuery(h.url).queryItemValue("fromDateTime", QUrl::FullyDecoded);
        return out;
    }
};

class TimeslotsCubitTest : public ::testing::Test {
protected:
    // Each call builds a new CoreApi, but over the same client, so the requests of every
    // repository end up in one held list.
    std::shared_ptr<api::CoreApi> api()
    {
        return std::make_shared<api::CoreApi>(api::ApiConfig(std::make_shared<FixedRegistration>()), client);
    }
    OrderReceiptContext ctx;
    std::shared_ptr<HeldTimeslotClient> client = std::make_shared<HeldTimeslotClient>();
};

} // namespace

TEST_F(TimeslotsCubitTest, OnlyTheNewestDayIsShownWhateverOrderTheAnswersCome)
{
    auto cubit = DeliveryTimeslotsCubit::create("", "prov", TimeslotRepository(api()));
    pumpEvents(0);
    EXPECT_TRUE(client->held.isEmpty()) << "no method uid: the method's timeslots are not read";
    EXPECT_TRUE(cubit->state().providerTimeslots.isIdle());

    // A load cannot finish before its answer is given, so it is spawned and left running. The
    // second one starts while the first still waits.
    spawn(cubit->loadAvailableTimeslots(QDate(2026, 3, 14), "meth", "prov"), "test");
    spawn(cubit->loadAvailableTimeslots(QDate(2026, 3, 15), "meth", "prov"), "test");
    pumpEvents(0);
    ASSERT_EQ(client->held.size(), 2);
    EXPECT_EQ(client->fromTimes(), (QStringList{"2026-03-14T00:00:00.000Z", "2026-03-15T00:00:00.000Z"}));
    EXPECT_TRUE(QUrlQuery(client->held[0].url)
                    .queryItemValue("toDateTime", QUrl::FullyDecoded)
                    .startsWith("2026-03-14T23:59:59"));
    // The newer day is answered first. If the last answer to arrive won, Saturday would replace
    // Sunday here.
    client->answerDay(1, "Sunday");
    pumpEvents(0);
    client->answerDay(0, "Saturday");
    pumpEvents(0);
    ASSERT_TRUE(cubit->state().availableTimeslots.isComplete());
    ASSERT_EQ(cubit->state().availableTimeslots.data->size(), 1);
    EXPECT_EQ(cubit->state().availableTimeslots.data->first().name, "Sunday") << "the late answer is dropped";

    // A clear drops a load still running.
    spawn(cubit->loadAvailableTimeslots(QDate(2026, 3, 16), "meth", "prov"), "test");
    pumpEvents(0);
    cubit->onAvailableTimeslotsCleared();
    client->answerDay(2, "Monday");
    pumpEvents(0);
    // Clearing leaves an empty list as data, not missing data, and Monday's answer does not fill
    // it afterwards.
    EXPECT_EQ(cubit->state().availableTimeslots.data, QList<DeliveryTimeslot>{});
    cubit->close();
}

TEST_F(TimeslotsCubitTest, AWeekReadsSevenCalendarDaysAcrossAClockChange)
{
    ScopedProcessTimeZone zone("Europe/Oslo");
    auto cubit = ListTimeslotsCubit::create(TimeslotRepository(api()));
    // Summer time begins on Sunday 29 March 2026.
    spawn(cubit->loadTimeslotsForWeek("meth", "prov", QDate(2026, 3, 23)), "test");
    pumpEvents(0);
    // All seven requests are out before any is answered, so the days are not read one after
    // another.
    ASSERT_EQ(client->held.size(), 7);
    QStringList days;
    for (const QString& from : client->fromTimes())
        days << from.left(10);
    EXPECT_EQ(days,
              (QStringList{"2026-03-23", "2026-03-24", "2026-03-25", "2026-03-26", "2026-03-27", "2026-03-28",
                           "2026-03-29"}));
    EXPECT_TRUE(cubit->state().timeslots.isInProgress());

    // The user moves on before the week answers: only the newer week lands.
    spawn(cubit->loadTimeslotsForWeek("meth", "prov", QDate(2026, 3, 30)), "test");
    pumpEvents(0);
    // Indexes 0 to 6 belong to the first week and 7 to 13 to the second. Answering from 13 down
    // shows that a day's place in the result does not depend on when its answer comes.
    for (int i = 13; i >= 7; --i)
        client->answerDay(i, QString("new-%1").arg(i));
    pumpEvents(0);
    for (int i = 0; i < 7; ++i)
        client->answerDay(i, QString("old-%1").arg(i));
    pumpEvents(0);
    ASSERT_TRUE(cubit->state().timeslots.isComplete());
    EXPECT_EQ(cubit->state().weekStart, QDate(2026, 3, 30));
    const auto week = *cubit->state().timeslots.data;
    ASSERT_EQ(week.size(), 7);
    EXPECT_EQ(week.firstKey(), QDate(2026, 3, 30));
    // Index 7 was the request for 30 March, so its slot must sit under the first key despite being
    // answered last of its week.
    EXPECT_EQ(week.first().first().name, "new-7");
    cubit->close();
}

TEST(TimeslotWeeks, WeeksStartOnMondayAndPastSlotsGoByTheMinute)
{
    // 1 January 2026 is a Thursday, so its week starts three days earlier, in the old year.
    EXPECT_EQ(timeslotWeekStart(QDate(2026, 1, 1)), QDate(2025, 12, 29));
    EXPECT_EQ(timeslotWeekStart(QDate(2026, 3, 29)), QDate(2026, 3, 23)) << "a Sunday";
    EXPECT_EQ(timeslotNextWeekStart(QDate(2026, 3, 23)), QDate(2026, 3, 30));
    EXPECT_EQ(timeslotPreviousWeekStart(QDate(2026, 3, 30)), QDate(2026, 3, 23));
    EXPECT_EQ(QDate(2025, 12, 29).weekNumber(), 1) << "ISO week 1 of 2026";
    EXPECT_EQ(timeslotPreviousWeekStart(QDate(2025, 12, 29)).weekNumber(), 52);
    // The week before 4 January 2021 starts on 28 December 2020, which is ISO week 53. Years can
    // have 52 or 53 weeks, so the number cannot be had by wrapping at 52.
    EXPECT_EQ(timeslotPreviousWeekStart(QDate(2021, 1, 4)).weekNumber(), 53);

    const QDate today(2026, 3, 14);
    // Each case is judged as of 10:00 on 14 March. A slot starting in the current minute is not
    // past. A start of "9:00", without the leading zero, or "24:00" also counts as not past,
    // though "09:59" does. On another day the date alone decides these cases.
    struct Case {
        QDate day;
        const char* start;
        bool past;
    } cases[] = {
        {QDate(2026, 3, 13), "23:00", true},
        {today, "09:59", true},
        {today, "10:00", false},
        {today, "10:01", false},
        {today, "9:00", false},
        {today, "24:00", false},
        {QDate(2026, 3, 15), "00:00", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isTimeslotInPast(c.day, c.start, today, 10, 0), c.past)
            << c.day.toString().toStdString() << " " << c.start;
}
