#include <gtest/gtest.h>

#include <functional>

#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "l10n/l10n.h"
#include "support/qstring_printer.h"

using namespace tallyra;

namespace {

const QTimeZone& oslo()
{
    static const QTimeZone zone("Europe/Oslo");
    return zone;
}

QDateTime osloAt(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), oslo());
}

QDateTime utcAt(int y, int m, int d, int h = 0, int mi = 0, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, mi, s, ms), Qt::UTC);
}

// UTC-flagged values show their own fields and "Z"; others their local wall clock.
std::string show(const QDateTime& t)
{
    const QString pattern = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
    if (t.timeSpec() == Qt::UTC)
        return (t.toString(pattern) + QLatin1Char('Z')).toStdString();
    return (t.toTimeZone(localTimeZone()).toString(pattern) + QStringLiteral(" local")).toStdString();
}

std::string show(const std::optional<QDateTime>& t) { return t ? show(*t) : std::string("none"); }

class DateUtilsTest : public ::testing::Test {
protected:
    ScopedLocalTimeZone zone{oslo()};
};

struct LocalCase {
    const char* name;
    std::function<QDateTime()> run;
    const char* expected;
};

} // namespace

TEST_F(DateUtilsTest, LocalBoundaries)
{
    ASSERT_TRUE(oslo().isValid());
    const LocalCase cases[] = {
        {"startOfDate of 15:00", [] { return startOfDate(osloAt(2026, 3, 10, 15)); }, "2026-03-10T00:00:00.000Z"},
        {"endOfDate of 15:00", [] { return endOfDate(osloAt(2026, 3, 10, 15)); }, "2026-03-10T23:59:59.000Z"},
        {"endOfDateUtc one hour ahead", [] { return endOfDateUtc(osloAt(2026, 3, 10, 15)); },
         "2026-03-10T22:59:59.000Z"},
        {"endOfDateUtc in summer", [] { return endOfDateUtc(osloAt(2026, 6, 10, 1)); }, "2026-06-10T21:59:59.000Z"},
        // After the clocks went forward the day still begins at 00:00, not 01:00.
        {"startOfDate after spring change", [] { return startOfDate(osloAt(2026, 3, 29, 15)); },
         "2026-03-29T00:00:00.000Z"},
        {"endOfDate after autumn change", [] { return endOfDate(osloAt(2026, 10, 25, 2, 30).addSecs(3600)); },
         "2026-10-25T23:59:59.000Z"},
        {"endOfDateUtc on the spring day", [] { return endOfDateUtc(osloAt(2026, 3, 29, 1)); },
         "2026-03-29T21:59:59.000Z"},
        {"startOfDate of a floating value keeps its day", [] { return startOfDate(utcAt(2026, 3, 10, 23, 30)); },
         "2026-03-10T00:00:00.000Z"},
        {"startOfYesterday", [] { return startOfYesterday(osloAt(2026, 3, 1, 8)); }, "2026-02-28T00:00:00.000Z"},
        {"endOfTomorrow over the spring change", [] { return endOfTomorrow(osloAt(2026, 3, 28, 23, 30)); },
         "2026-03-29T23:59:59.000Z"},
        {"startOfWeek of a Sunday", [] { return startOfWeek(osloAt(2026, 3, 15, 18)); }, "2026-03-09T00:00:00.000Z"},
        {"endOfWeek of a Monday", [] { return endOfWeek(osloAt(2026, 3, 9, 0, 5)); }, "2026-03-15T23:59:59.000Z"},
        // 00:30 on the Monday after the change: seven 24-hour steps back would land on the Sunday before.
        {"startOfPreviousWeek across the change", [] { return startOfPreviousWeek(osloAt(2026, 3, 30, 0, 30)); },
         "2026-03-23T00:00:00.000Z"},
        {"endOfPreviousWeek", [] { return endOfPreviousWeek(osloAt(2026, 3, 30, 0, 30)); }, "2026-03-29T23:59:59.000Z"},
        {"startOfNextWeek across the autumn change", [] { return startOfNextWeek(osloAt(2026, 10, 19, 23, 30)); },
         "2026-10-26T00:00:00.000Z"},
        {"endOfNextWeek", [] { return endOfNextWeek(osloAt(2026, 12, 31, 12)); }, "2027-01-10T23:59:59.000Z"},
        {"endOfXDaysAhead 10", [] { return endOfXDaysAhead(osloAt(2026, 3, 25, 9), 10); }, "2026-04-04T23:59:59.000Z"},
        {"startOfMonth", [] { return startOfMonth(osloAt(2026, 3, 31, 23, 59)); }, "2026-03-01T00:00:00.000Z"},
        {"startOfYear", [] { return startOfYear(osloAt(2026, 12, 31, 23, 59)); }, "2026-01-01T00:00:00.000Z"},
        {"localStartOfWeek", [] { return localStartOfWeek(osloAt(2026, 4, 5, 23, 59)); },
         "2026-03-30T00:00:00.000 local"},
        {"localPreviousWeekStart across the change", [] { return localPreviousWeekStart(osloAt(2026, 3, 30, 0, 30)); },
         "2026-03-23T00:00:00.000 local"},
        {"localNextWeekStart across the change", [] { return localNextWeekStart(osloAt(2026, 3, 23, 10)); },
         "2026-03-30T00:00:00.000 local"},
        {"localNextWeekStart across the autumn change", [] { return localNextWeekStart(osloAt(2026, 10, 21)); },
         "2026-10-26T00:00:00.000 local"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(c.run()), c.expected) << c.name;
}

TEST_F(DateUtilsTest, NoneInNoneOut)
{
    EXPECT_EQ(startOfDate(std::optional<QDateTime>()), std::nullopt);
    EXPECT_EQ(endOfDate(std::optional<QDateTime>()), std::nullopt);
    EXPECT_EQ(endOfDateUtc(std::optional<QDateTime>()), std::nullopt);
    EXPECT_EQ(show(endOfDate(std::optional(osloAt(2026, 3, 10, 15)))), "2026-03-10T23:59:59.000Z");
}

TEST_F(DateUtilsTest, ApiMinDate)
{
    EXPECT_EQ(nullIfApiMinDate(std::nullopt), std::nullopt);
    EXPECT_EQ(nullIfApiMinDate(utcAt(1, 1, 1)), std::nullopt);
    EXPECT_EQ(nullIfApiMinDate(osloAt(999, 12, 31, 23, 59)), std::nullopt);
    const QDateTime first = osloAt(1000, 1, 1);
    EXPECT_EQ(nullIfApiMinDate(first), first);
    const QDateTime order = utcAt(2026, 3, 10, 12);
    EXPECT_EQ(nullIfApiMinDate(order), order);
}

TEST_F(DateUtilsTest, TodayAndPastFollowTheInjectedClock)
{
    // 23:30 UTC on 9 March is already 10 March in Oslo.
    ScopedVirtualClock vc(utcAt(2026, 3, 9, 23, 30));
    EXPECT_TRUE(isDateToday(osloAt(2026, 3, 10, 8)));
    EXPECT_FALSE(isDateToday(osloAt(2026, 3, 9, 23)));
    EXPECT_TRUE(isDateToday(utcAt(2026, 3, 10))); // a floating value is read by its fields
    EXPECT_TRUE(dateIsBeforeToday(osloAt(2026, 3, 9, 23, 59)));
    EXPECT_FALSE(dateIsBeforeToday(osloAt(2026, 3, 10)));

    // Now is 00:30 local.
    struct Case {
        QDateTime date;
        const char* text;
        bool past;
    } cases[] = {
        {osloAt(2026, 3, 10), "00:29", true},  {osloAt(2026, 3, 10), "00:30", false},
        {osloAt(2026, 3, 10), "00:31", false}, {osloAt(2026, 3, 10), "23:00", false},
        {osloAt(2026, 3, 9), "23:59", true},   {osloAt(2026, 3, 11), "00:00", false},
        {osloAt(2026, 3, 9), "99:00", false},  {osloAt(2026, 3, 9), "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isTimeInPast(c.date, QString::fromUtf8(c.text)), c.past) << c.text;

    vc->advance(60 * 60 * 1000);
    EXPECT_TRUE(isTimeInPast(osloAt(2026, 3, 10), QStringLiteral("01:29")));
}

TEST(TimeParsing, Tables)
{
    struct Case {
        const char* text;
        std::optional<TimeOfDay> loose;  // parseStringToTimeOfDay
        std::optional<TimeOfDay> strict; // tryParseTimeOfDay
    };
    const Case cases[] = {
        {"07:30", TimeOfDay{7, 30}, TimeOfDay{7, 30}},
        {"23:59", TimeOfDay{23, 59}, TimeOfDay{23, 59}},
        {"00:00", TimeOfDay{0, 0}, TimeOfDay{0, 0}},
        {"24:00", std::nullopt, std::nullopt},
        {"07:60", std::nullopt, std::nullopt},
        {"7:30", std::nullopt, std::nullopt},
        {"07.30", TimeOfDay{7, 30}, std::nullopt}, // the separator is not checked by the loose parse
        {"-1:30", std::nullopt, std::nullopt},     // a negative hour is no time
        {"07:-5", std::nullopt, std::nullopt},
        {"+7:05", TimeOfDay{7, 5}, std::nullopt},
        {"07:3", std::nullopt, std::nullopt},
        {"07:300", std::nullopt, std::nullopt},
        {"07", std::nullopt, std::nullopt},
        {"7", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"ab:cd", std::nullopt, std::nullopt},
        {"23:59\n", std::nullopt, std::nullopt},
        {"\xd9\xa1\xd9\xa2:30", std::nullopt, std::nullopt}, // Arabic-Indic digits are not digits here
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(parseStringToTimeOfDay(text), c.loose) << c.text;
        EXPECT_EQ(tryParseTimeOfDay(text), c.strict) << c.text;
    }
}

TEST_F(DateUtilsTest, ZonedOperations)
{
    const LocalCase cases[] = {
        {"start of the spring day is local midnight", [] { return zonedStartOfDay(utcAt(2026, 3, 29), oslo()); },
         "2026-03-28T23:00:00.000Z"},
        {"fields are taken as they are", [] { return zonedStartOfDay(osloAt(2026, 3, 29, 0, 30), oslo()); },
         "2026-03-28T23:00:00.000Z"},
        {"end of the spring day", [] { return zonedEndOfDay(utcAt(2026, 3, 29), oslo()); }, "2026-03-29T21:59:59.000Z"},
        {"last millisecond", [] { return zonedLastMillisecondOfDay(utcAt(2026, 1, 5), oslo()); },
         "2026-01-05T22:59:59.999Z"},
        {"02:30 does not exist on the spring day: winter offset",
         [] {
             return zonedInstant(utcAt(2026, 3, 29), {2, 30}, oslo());
         },
         "2026-03-29T01:30:00.000Z"},
        {"03:30 on the spring day",
         [] {
             return zonedInstant(utcAt(2026, 3, 29), {3, 30}, oslo());
         },
         "2026-03-29T01:30:00.000Z"},
        {"02:30 twice on the autumn day: the first",
         [] {
             return zonedInstant(utcAt(2026, 10, 25), {2, 30}, oslo());
         },
         "2026-10-25T00:30:00.000Z"},
        {"16:00 on the autumn day",
         [] {
             return zonedInstant(utcAt(2026, 10, 25), {16, 0}, oslo());
         },
         "2026-10-25T15:00:00.000Z"},
        {"zonedDay late in UTC is the next day", [] { return zonedDay(utcAt(2026, 3, 9, 23, 30), oslo()); },
         "2026-03-10T00:00:00.000 local"},
        {"no zone: the local offset", [] { return zonedStartOfDay(utcAt(2026, 7, 1), QTimeZone()); },
         "2026-06-30T22:00:00.000Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(show(c.run()), c.expected) << c.name;

    EXPECT_EQ(zonedTimeOfDay(utcAt(2026, 3, 29, 1, 15), oslo()), (TimeOfDay{3, 15}));
    EXPECT_EQ(zonedTimeOfDay(utcAt(2026, 3, 29, 0, 59), oslo()), (TimeOfDay{1, 59}));
    EXPECT_TRUE(isZonedEndOfDay(utcAt(2026, 3, 29, 21, 59, 59, 500), oslo()));
    EXPECT_TRUE(isZonedEndOfDay(zonedEndOfDay(utcAt(2026, 10, 25), oslo()), oslo()));
    EXPECT_FALSE(isZonedEndOfDay(utcAt(2026, 3, 29, 22, 59, 59), oslo()));
    EXPECT_FALSE(isZonedEndOfDay(utcAt(2026, 3, 29, 21, 59, 58, 999), oslo()));

    const QTimeZone tokyo("Asia/Tokyo");
    EXPECT_EQ(show(zonedStartOfDay(utcAt(2026, 3, 29), tokyo)), "2026-03-28T15:00:00.000Z");
}

TEST_F(DateUtilsTest, CalendarDaysBetween)
{
    struct Case {
        QDateTime from, to;
        int days;
    } cases[] = {
        {osloAt(2026, 3, 9, 23, 30), osloAt(2026, 3, 10, 0, 30), 1}, // one hour, one day
        {osloAt(2026, 3, 10, 0, 30), osloAt(2026, 3, 10, 23, 30), 0},
        {osloAt(2026, 3, 10, 12), osloAt(2026, 3, 9, 12), -1},
        {osloAt(2026, 3, 28, 12), osloAt(2026, 3, 30, 0, 10), 2},      // over the spring change (47 hours)
        {osloAt(2026, 10, 24, 23, 50), osloAt(2026, 10, 26, 0, 5), 2}, // over the autumn change (49 hours)
        {utcAt(2026, 3, 9, 23, 30), utcAt(2026, 3, 10, 22, 30), 0},    // both 10 March in Oslo
        {osloAt(2026, 1, 1), osloAt(2027, 1, 1), 365},
    };
    for (const auto& c : cases)
        EXPECT_EQ(zonedCalendarDaysBetween(c.from, c.to, oslo()), c.days) << show(c.from) << " -> " << show(c.to);
    // With no zone the local zone's clock decides.
    ScopedLocalTimeZone utc(QTimeZone::utc());
    EXPECT_EQ(zonedCalendarDaysBetween(utcAt(2026, 3, 9, 23, 30), utcAt(2026, 3, 10, 0, 30), QTimeZone()), 1);
}

TEST_F(DateUtilsTest, IntervalsAtTheInjectedNow)
{
    using T = DateRangeIntervalTypeENUM;
    // Monday 9 March 2026, 10:00 in Oslo.
    ScopedVirtualClock vc(utcAt(2026, 3, 9, 9));
    struct Case {
        T type;
        const char* start;
        const char* end;
    } cases[] = {
        {T::today, "2026-03-09T00:00:00.000Z", "2026-03-09T23:59:59.000Z"},
        {T::tomorrow, "2026-03-10T00:00:00.000Z", "2026-03-10T23:59:59.000Z"},
        {T::yesterday, "2026-03-08T00:00:00.000Z", "2026-03-08T23:59:59.000Z"},
        {T::thisWeek, "2026-03-09T00:00:00.000Z", "2026-03-15T23:59:59.000Z"},
        {T::nextWeek, "2026-03-16T00:00:00.000Z", "2026-03-22T23:59:59.000Z"},
        {T::previousWeek, "2026-03-02T00:00:00.000Z", "2026-03-08T23:59:59.000Z"},
        {T::next10Days, "2026-03-09T00:00:00.000Z", "2026-03-19T23:59:59.000Z"},
        {T::next20Days, "2026-03-09T00:00:00.000Z", "2026-03-29T23:59:59.000Z"},
    };
    for (const auto& c : cases) {
        const DateRange r = toDateRange(c.type);
        EXPECT_EQ(r.type, c.type);
        EXPECT_FALSE(r.isCustom());
        EXPECT_EQ(show(r.start), c.start) << toString(c.type).toStdString();
        EXPECT_EQ(show(r.end), c.end) << toString(c.type).toStdString();
    }
    EXPECT_EQ(DateRange::today(), toDateRange(T::today));
    EXPECT_EQ(DateRange::next10Days(), toDateRange(T::next10Days));

    const DateRange custom = toDateRange(T::custom, osloAt(2026, 4, 1), osloAt(2026, 3, 1));
    EXPECT_TRUE(custom.isCustom());
    EXPECT_EQ(custom.start, osloAt(2026, 3, 1));
    EXPECT_EQ(custom.end, osloAt(2026, 4, 1));
    EXPECT_EQ(toDateRange(T::custom), (DateRange{T::custom, std::nullopt, std::nullopt}));
    EXPECT_EQ(toString(T::next10Days), QStringLiteral("DateRangeIntervalTypeENUM.next10Days"));
}

TEST_F(DateUtilsTest, MyPagePeriods)
{
    using P = MyPagePeriodENUM;
    struct Case {
        const char* name;
        P period;
        QDateTime now;
        bool compare;
        const char* start;
        const char* end;
    } cases[] = {
        {"month so far", P::thisMonth, osloAt(2026, 5, 31, 10), false, "2026-05-01T00:00:00.000Z",
         "2026-05-31T10:00:00.000 local"},
        {"week so far", P::thisWeek, osloAt(2026, 4, 1, 10), false, "2026-03-30T00:00:00.000Z",
         "2026-04-01T10:00:00.000 local"},
        {"today against the 30 days before", P::today, osloAt(2026, 5, 31, 10), true, "2026-05-01T00:00:00.000Z",
         "2026-05-30T23:59:59.000Z"},
        // 30 calendar days back over the spring change.
        {"30 days back over the change", P::today, osloAt(2026, 4, 1, 0, 30), true, "2026-03-02T00:00:00.000Z",
         "2026-03-31T23:59:59.000Z"},
        {"same point of last week", P::thisWeek, osloAt(2026, 4, 1, 0, 30), true, "2026-03-23T00:00:00.000Z",
         "2026-03-25T00:30:00.000 local"},
        {"same point of last month", P::thisMonth, osloAt(2026, 5, 31, 10), true, "2026-04-01T00:00:00.000Z",
         "2026-04-30T10:00:00.000 local"},
        {"into a leap February", P::thisMonth, osloAt(2028, 3, 31, 14, 5, 42), true, "2028-02-01T00:00:00.000Z",
         "2028-02-29T14:05:00.000 local"},
        {"January back to December", P::thisMonth, osloAt(2027, 1, 15, 8), true, "2026-12-01T00:00:00.000Z",
         "2026-12-15T08:00:00.000 local"},
        {"same point of last year", P::thisYear, osloAt(2028, 2, 29, 14, 5), true, "2027-01-01T00:00:00.000Z",
         "2027-02-28T14:05:00.000 local"},
    };
    for (const auto& c : cases) {
        const DateRange r = c.compare ? compareRange(c.period, c.now) : dateRange(c.period, c.now);
        EXPECT_EQ(show(r.start), c.start) << c.name;
        EXPECT_EQ(show(r.end), c.end) << c.name;
    }
}

TEST(TimeZoneLookup, ByIanaName)
{
    EXPECT_EQ(timeZoneByName(QStringLiteral("Europe/Oslo")).id(), QByteArray("Europe/Oslo"));
    EXPECT_EQ(timeZoneByName(QStringLiteral(" Europe/Stockholm ")).id(), QByteArray("Europe/Stockholm"));
    for (const char* unknown : {"", "Mars/Olympus", "Europe/../etc", "../../etc/passwd", "/etc/localtime"})
        EXPECT_FALSE(timeZoneByName(QString::fromLatin1(unknown)).isValid()) << unknown;
}

// The store's zone, once set, is also the clock the shown dates read an instant on; leaving it
// goes back to the zone before.
TEST_F(DateUtilsTest, TheStoresZoneIsTheClockOfTheShownDates)
{
    const QDateTime lateEvening = utcAt(2025, 12, 31, 23, 30);
    {
        ScopedLocalTimeZone bogota(QTimeZone("America/Bogota"));
        EXPECT_EQ(formatDateTime(nullptr, lateEvening), QStringLiteral("31.12.2025, 18:30"));
        EXPECT_EQ(formatDate(lateEvening), QStringLiteral("31.12.2025"));
    }
    EXPECT_EQ(formatDateTime(nullptr, lateEvening), QStringLiteral("01.01.2026, 00:30")) << "Oslo again";
}
