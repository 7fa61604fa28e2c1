/*
 * Pins down how a chosen day and optional time become a ready estimate in UTC and read back again,
 * and the rules around that choice: quick picks, closed days, holiday years and order counts. The
 * tests call free functions with fixed dates and the Oslo zone, so the expected values are exact.
 * A day without a time stands for the end of that day, and a choice shows this as an empty time
 * text. The count tests look at the JSON of the requests and then feed answers back under the same
 * query keys.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "data/models/service/service_settings.h"
#include "service/shared/service_intake_ready_date.h"
#include "tallyra_api/gen/ServiceHolidayResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderCountRequestListSchema.h"

using namespace tallyra;
using Pick = ServiceIntakeReadyQuickPickENUM;

namespace {

// The UTC values in the tables hold for this zone's offsets and clock changes; another zone here
// would need new expected values.
const QTimeZone kOslo("Europe/Oslo");

// Expected instants are spelled out in UTC, so the tables state the offset themselves instead of
// getting it from the conversion under test.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Built from wire JSON through the response schema, so a holiday here is parsed as an API answer
// would be. Just the date, the country and the active flag vary between the tests' holidays.
ServiceHoliday holiday(const char* date, const char* country, bool active)
{
    const api::Json wire{{"serviceHolidayUid", "h"},
                         {"tenantUid", "tenant-demo"},
                         {"date", date},
                         {"name", "Fridag"},
                         {"countryCode", country},
                         {"active", active},
                         {"createdAt", "2026-01-01T00:00:00Z"},
                         {"createdBy", "u"},
                         {"lastModifiedAt", "2026-01-01T00:00:00Z"},
                         {"lastModifiedBy", "u"}};
    return ServiceHoliday::fromTallyraCore(api::ServiceHolidayResponseSchema::fromJson(wire));
}

// The API client drops the keys whose value is none.
bool sentWithout(const api::Json& object, const char* key) { return !object.contains(key) || object[key].is_null(); }

} // namespace

namespace tallyra {
// googletest finds PrintTo by argument-dependent lookup, so it has to sit in the namespace of
// ServiceIntakeReadyChoice and not in the unnamed one above. The quotes keep an empty time visible
// in a failure message.
void PrintTo(const ServiceIntakeReadyChoice& c, std::ostream* os)
{
    *os << c.day.toString(Qt::ISODate).toStdString() << " '" << c.time.toStdString() << "'";
}
} // namespace tallyra

TEST(ServiceIntakeReadyDate, ChoicesBecomeInstantsAndReadBack)
{
    // Oslo is UTC+1 in winter, UTC+2 in summer.
    struct Case {
        const char* name;
        QDate day;
        const char* time;
        // The estimate before the choice. It comes back untouched when it already reads as the
        // chosen day and time: with 13:05:42.250 UTC set, choosing 14:05 keeps the 42.250 seconds,
        // while 14:10 gives 13:10:00.
        std::optional<QDateTime> current;
        QDateTime expected;
    } cases[] = {
        {"end of day", QDate(2026, 3, 10), "", std::nullopt, utc(2026, 3, 10, 22, 59, 59)},
        {"a time", QDate(2026, 3, 10), "14:05", std::nullopt, utc(2026, 3, 10, 13, 5)},
        {"unchanged keeps seconds", QDate(2026, 3, 10), "14:05", utc(2026, 3, 10, 13, 5, 42, 250),
         utc(2026, 3, 10, 13, 5, 42, 250)},
        {"unchanged end of day kept", QDate(2026, 3, 10), "", utc(2026, 3, 10, 22, 59, 59, 900),
         utc(2026, 3, 10, 22, 59, 59, 900)},
        {"only the time changed", QDate(2026, 3, 10), "14:10", utc(2026, 3, 10, 13, 5, 42), utc(2026, 3, 10, 13, 10)},
        {"another day", QDate(2026, 3, 11), "14:05", utc(2026, 3, 10, 13, 5, 42), utc(2026, 3, 11, 13, 5)},
        {"summer time", QDate(2026, 7, 1), "09:00", std::nullopt, utc(2026, 7, 1, 7, 0)},
        // 29 March 2026: the clocks go from 02:00 to 03:00; the day still ends at 23:59:59 local.
        {"daylight-saving day", QDate(2026, 3, 29), "", std::nullopt, utc(2026, 3, 29, 21, 59, 59)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty text parses to no time, which the estimate takes as 23:59:59 local: 10 March at
        // UTC+1 gives 22:59:59 UTC, 29 March at UTC+2 gives 21:59:59.
        const auto got = serviceIntakeReadyAtEstimate(c.day, c.current, serviceIntakeReadyTime(c.time), kOslo);
        ASSERT_TRUE(got);
        EXPECT_EQ(*got, c.expected) << got->toString(Qt::ISODateWithMs).toStdString();
        // Reading back must give the day and text that went in, also where seconds were kept:
        // 13:05:42.250 UTC shows as 14:05.
        EXPECT_EQ(serviceIntakeReadyChoiceOf(*got, kOslo),
                  (ServiceIntakeReadyChoice{c.day, QString::fromLatin1(c.time)}));
    }
    // Without a day there is no estimate, even when one was set before.
    EXPECT_FALSE(serviceIntakeReadyAtEstimate(std::nullopt, utc(2026, 3, 10, 13, 5), std::nullopt, kOslo));
    EXPECT_EQ(serviceIntakeReadyChoiceOf(utc(2026, 3, 10, 22, 59, 59, 999), kOslo).time, QString())
        << "milliseconds are not looked at";
}

TEST(ServiceIntakeReadyDate, OnlyHoursAndMinutesInRangeAreTimes)
{
    for (const char* good : {"00:00", "09:30", "23:59", "19:05"})
        EXPECT_TRUE(serviceIntakeReadyTime(QString::fromLatin1(good))) << good;
    // The last entry is written in Arabic-Indic digits, which a general test for digit characters
    // would let through. It needs fromUtf8, since fromLatin1 would split its bytes into other
    // characters.
    for (const char* bad : {"", "24:00", "9:30", "12:60", "12.30", " 12:30", "12:30:00", "١٢:٣٠"})
        EXPECT_FALSE(serviceIntakeReadyTime(QString::fromUtf8(bad))) << bad;
}

TEST(ServiceIntakeReadyDate, QuickPicks)
{
    // The hour picks add to now and round up to a step of five minutes: 09:02:30 UTC plus one hour
    // is 11:02:30 in Oslo and becomes 11:05. A time on the step stays, but one millisecond past
    // 11:05 goes to 11:10. The result may fall on the next day: 21:58 UTC plus two hours is 00:58
    // on the 11th, shown as 01:00.
    struct Case {
        const char* name;
        Pick pick;
        // The day picks count from the local date of this instant: 23:30 UTC on the 10th is 00:30
        // on the 11th in Oslo, so today means the 11th.
        QDateTime now;
        ServiceIntakeReadyChoice expected;
    } cases[] = {
        {"one hour, rounded up", Pick::inOneHour, utc(2026, 3, 10, 9, 2, 30), {QDate(2026, 3, 10), "11:05"}},
        {"one hour, on the step", Pick::inOneHour, utc(2026, 3, 10, 9, 5), {QDate(2026, 3, 10), "11:05"}},
        {"one millisecond past", Pick::inOneHour, utc(2026, 3, 10, 9, 5, 0, 1), {QDate(2026, 3, 10), "11:10"}},
        {"two hours over midnight", Pick::inTwoHours, utc(2026, 3, 10, 21, 58), {QDate(2026, 3, 11), "01:00"}},
        {"today", Pick::todayEndOfDay, utc(2026, 3, 10, 9, 2), {QDate(2026, 3, 10), ""}},
        {"today, already tomorrow in Oslo", Pick::todayEndOfDay, utc(2026, 3, 10, 23, 30), {QDate(2026, 3, 11), ""}},
        {"tomorrow on 31 December", Pick::tomorrowEndOfDay, utc(2026, 12, 31, 12, 0), {QDate(2027, 1, 1), ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(serviceIntakeReadyQuickPick(c.pick, c.now, kOslo), c.expected);
    }
}

TEST(ServiceIntakeClosedDaysRules, OpenDaysAndHolidaysByCountry)
{
    using W = WeekDayENUM;
    // A holiday counts when it is active and its country is empty or exactly the code asked for,
    // so two of these five remain for NO.
    const QList<ServiceHoliday> holidays{
        holiday("2026-05-17", "NO", true),  // this country
        holiday("2026-12-25", "", true),    // every country
        holiday("2026-06-24", "SE", true),  // another country
        holiday("2026-05-01", "NO", false), // inactive
        holiday("2026-06-23", "no", true),  // not exactly the code
    };
    const ServiceIntakeClosedDays weekdays =
        serviceIntakeClosedDays(holidays, {W::monday, W::tuesday, W::wednesday, W::thursday, W::friday}, "NO");
    // The numbers follow QDate::dayOfWeek, where Monday is 1, so the two days missing from the
    // open list are 6 and 7.
    EXPECT_EQ(weekdays.closedWeekdays, (QSet<int>{6, 7}));
    EXPECT_EQ(weekdays.closedDates, (QSet<QDate>{QDate(2026, 5, 17), QDate(2026, 12, 25)}));
    EXPECT_TRUE(weekdays.isClosed(QDate(2026, 3, 14))) << "a Saturday";
    // This is a Friday, so the holiday alone closes it. 24 June and 1 May also fall on open
    // weekdays, so a holiday kept by mistake would show below.
    EXPECT_TRUE(weekdays.isClosed(QDate(2026, 12, 25)));
    EXPECT_FALSE(weekdays.isClosed(QDate(2026, 6, 24)));
    EXPECT_FALSE(weekdays.isClosed(QDate(2026, 5, 1)));

    const ServiceIntakeClosedDays everyDay = serviceIntakeClosedDays({}, {}, "NO");
    EXPECT_FALSE(everyDay.hasAny()) << "no open days listed: open every day";
    // A holiday without a country applies to SE as well, and is enough for hasAny with no weekday
    // closed.
    EXPECT_TRUE(serviceIntakeClosedDays({holiday("2026-12-25", "", true)}, {}, "SE").hasAny());
}

TEST(ServiceIntakeClosedDaysRules, HolidayYears)
{
    // The range runs from the year before the given day to two years after it. An earlier second
    // date pulls the start back to its own year without gaps, here 2023; one already inside the
    // range, such as 2027, changes nothing.
    EXPECT_EQ(serviceIntakeHolidayYears(QDate(2026, 3, 15), std::nullopt), (QList<int>{2025, 2026, 2027, 2028}));
    EXPECT_EQ(serviceIntakeHolidayYears(QDate(2026, 3, 15), QDate(2023, 6, 1)),
              (QList<int>{2023, 2024, 2025, 2026, 2027, 2028}));
    EXPECT_EQ(serviceIntakeHolidayYears(QDate(2026, 3, 15), QDate(2027, 6, 1)), (QList<int>{2025, 2026, 2027, 2028}));
}

TEST(ServiceIntakeCountRules, RequestsAndAnswers)
{
    const api::Json sent =
        serviceIntakeBusyDayCountsRequest(QDate(2026, 3, 29), "type-1", "store-demo-1", kOslo).toTallyraCore().toJson();
    const api::Json openStates = {"AWAITING_PRODUCT", "NOT_STARTED",      "IN_TRANSIT",          "IN_PROGRESS",
                                  "WAITING_CUSTOMER", "WAITING_SUPPLIER", "AT_EXTERNAL_WORKSHOP"};
    // Fatal, because indexing a const Json array past its end is undefined.
    ASSERT_EQ(sent["queries"].size(), 2u);
    const api::Json& ofType = sent["queries"][0];
    EXPECT_EQ(ofType["queryKey"], "estimate-day-of-type");
    EXPECT_EQ(ofType["query"]["workshopStoreUids"], api::Json({"store-demo-1"}));
    EXPECT_EQ(ofType["query"]["serviceTypeUids"], api::Json({"type-1"}));
    EXPECT_EQ(ofType["query"]["serviceStates"], openStates);
    // The day of the clock change: from 23:00 UTC the day before (UTC+1) to 21:59:59.999 (UTC+2).
    EXPECT_EQ(ofType["query"]["fromReadyAtEstimate"], "2026-03-28T23:00:00.000Z");
    EXPECT_EQ(ofType["query"]["toReadyAtEstimate"], "2026-03-29T21:59:59.999Z");
    // The second query covers the whole store, so the type key has to be left out while the day
    // range stays the same.
    const api::Json& atStore = sent["queries"][1];
    EXPECT_EQ(atStore["queryKey"], "estimate-day-at-store");
    EXPECT_TRUE(sentWithout(atStore["query"], "serviceTypeUids"));
    EXPECT_EQ(atStore["query"]["fromReadyAtEstimate"], ofType["query"]["fromReadyAtEstimate"]);
    for (const api::Json& q : sent["queries"]) {
        EXPECT_TRUE(sentWithout(q["query"], "open"));
        EXPECT_TRUE(sentWithout(q["query"], "overdue"));
    }

    const api::Json queue = serviceIntakeQueueCountsRequest("type-1", "store-demo-1").toTallyraCore().toJson();
    EXPECT_EQ(queue["queries"][0]["queryKey"], "intake-queue-of-type");
    EXPECT_EQ(queue["queries"][1]["queryKey"], "intake-queue-at-store");
    EXPECT_TRUE(sentWithout(queue["queries"][0]["query"], "fromReadyAtEstimate"));
    EXPECT_EQ(queue["queries"][1]["query"]["serviceStates"], openStates);

    // Answers are matched by key and not by position: the store's count stands first here, yet the
    // result is 3 for the type and 7 for the store.
    const ServiceOrderCounts answer{{{"estimate-day-at-store", 7},
                                     {"estimate-day-of-type", 3},
                                     {"estimate-day-of-type", 99},
                                     {"intake-queue-of-type", 12}}};
    EXPECT_EQ(serviceIntakeBusyDayCounts(answer), (ServiceIntakeCounts{3, 7})) << "the first answer of a key wins";
    // A key without an answer gives no count rather than zero, so an unknown number is not shown
    // as an empty queue.
    EXPECT_EQ(serviceIntakeQueueCounts(answer), (ServiceIntakeCounts{12, std::nullopt}));
}
