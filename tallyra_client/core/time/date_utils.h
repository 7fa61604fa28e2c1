#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>
#include <optional>

#include "core/time/time_of_day.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// Two families of date operations live here and must not be mixed.
//
// Local operations work on the client's local calendar (the zone below). Most of them
// return UTC-flagged values whose fields carry the local wall-clock reading: the
// backend's filters expect exactly these "floating" values. A value is UTC-flagged when
// its timeSpec() is Qt::UTC; every other value is read on the local zone's wall clock.
//
// Zoned operations take a zone (the tenant's, by IANA name). An invalid QTimeZone
// stands for "no zone": the local zone's offset at the instant is used instead.

// The zone of the client's local calendar: the system zone unless one is set.
QTimeZone localTimeZone();
// Sets the local zone; an invalid zone goes back to the system zone.
void setLocalTimeZone(const QTimeZone& zone);

// Sets the local zone for the lifetime of the object (tests, the store's own zone).
class ScopedLocalTimeZone {
public:
    explicit ScopedLocalTimeZone(const QTimeZone& zone);
    ~ScopedLocalTimeZone();
    ScopedLocalTimeZone(const ScopedLocalTimeZone&) = delete;
    ScopedLocalTimeZone& operator=(const ScopedLocalTimeZone&) = delete;

private:
    QTimeZone m_previous;
};

// The zone of an IANA name from the time-zone database; invalid when there is none.
QTimeZone timeZoneByName(const QString& ianaName);

// Now, on the local zone's wall clock (from appClock()).
QDateTime localNow();

// ---- Local operations -------------------------------------------------------------

QDateTime startOfDate(const QDateTime& t);
std::optional<QDateTime> startOfDate(const std::optional<QDateTime>& t);
QDateTime endOfDate(const QDateTime& t);
std::optional<QDateTime> endOfDate(const std::optional<QDateTime>& t);
// The true instant (UTC) at which the last second of t's local day begins.
QDateTime endOfDateUtc(const QDateTime& t);
std::optional<QDateTime> endOfDateUtc(const std::optional<QDateTime>& t);

QDateTime startOfYesterday(const QDateTime& t);
QDateTime startOfTomorrow(const QDateTime& t);
QDateTime endOfYesterday(const QDateTime& t);
QDateTime endOfTomorrow(const QDateTime& t);
QDateTime startOfWeek(const QDateTime& t);
QDateTime endOfWeek(const QDateTime& t);
QDateTime startOfPreviousWeek(const QDateTime& t);
QDateTime endOfPreviousWeek(const QDateTime& t);
QDateTime startOfNextWeek(const QDateTime& t);
QDateTime endOfNextWeek(const QDateTime& t);
QDateTime endOfXDaysAhead(const QDateTime& t, int days);
QDateTime startOfMonth(const QDateTime& t);
QDateTime startOfYear(const QDateTime& t);

// Local-flagged midnights of Monday of t's week, of the week before and of the week after.
QDateTime localStartOfWeek(const QDateTime& t);
QDateTime localPreviousWeekStart(const QDateTime& t);
QDateTime localNextWeekStart(const QDateTime& t);

bool isDateToday(const QDateTime& t);
bool dateIsBeforeToday(const QDateTime& t);
// Whether the typed time of the given day has passed (an equal minute has not).
bool isTimeInPast(const QDateTime& date, const QString& text);

// "HH?MM" with two characters each side (the separator is not checked).
std::optional<TimeOfDay> parseStringToTimeOfDay(const QString& text);
// Exactly "HH:MM", 00:00 to 23:59.
std::optional<TimeOfDay> tryParseTimeOfDay(const QString& text);

// None for values before local 1 January 1000: the backend's way of saying "not set".
std::optional<QDateTime> nullIfApiMinDate(const std::optional<QDateTime>& t);
// The same for a value as the wire decoded it: none before the year 1000 of its own calendar.
std::optional<api::DateTime> nullIfApiMinDateTime(const std::optional<api::DateTime>& t);

// A backend value on the local zone's wall clock, local-flagged; a local value is kept as it is.
api::DateTime toLocalWallClock(const api::DateTime& t);
// A local-flagged value read on the local zone's wall clock, as its instant in UTC; a UTC value is kept.
api::DateTime localWallClockToUtc(const api::DateTime& t);

// ---- Zoned operations -------------------------------------------------------------

// The calendar day of an instant in the zone, as a local-flagged midnight.
QDateTime zonedDay(const QDateTime& instant, const QTimeZone& zone);
TimeOfDay zonedTimeOfDay(const QDateTime& instant, const QTimeZone& zone);
// The zone's wall clock reads 23:59:59 (any fraction): "some time during that day".
bool isZonedEndOfDay(const QDateTime& instant, const QTimeZone& zone);
// Instants (UTC) of a wall-clock reading on date's day; date's fields are taken as they are.
QDateTime zonedStartOfDay(const QDateTime& date, const QTimeZone& zone);
QDateTime zonedEndOfDay(const QDateTime& date, const QTimeZone& zone);
QDateTime zonedLastMillisecondOfDay(const QDateTime& date, const QTimeZone& zone);
QDateTime zonedInstant(const QDateTime& date, TimeOfDay time, const QTimeZone& zone);
// Calendar days from the zone date of `from` to that of `to` (negative when earlier).
int zonedCalendarDaysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone);

// ---- Intervals and periods --------------------------------------------------------

enum class DateRangeIntervalTypeENUM {
    today,
    tomorrow,
    yesterday,
    thisWeek,
    nextWeek,
    previousWeek,
    next10Days,
    next20Days,
    custom,
};

// "DateRangeIntervalTypeENUM." and the member name.
QString toString(DateRangeIntervalTypeENUM type);

struct DateRange {
    DateRangeIntervalTypeENUM type = DateRangeIntervalTypeENUM::today;
    std::optional<QDateTime> start;
    std::optional<QDateTime> end;

    bool isCustom() const { return type == DateRangeIntervalTypeENUM::custom; }
    bool operator==(const DateRange&) const = default;

    static DateRange today();
    static DateRange next10Days();
};

// The range of a member at the local now; `custom` keeps the given dates.
DateRange toDateRange(DateRangeIntervalTypeENUM type, const std::optional<QDateTime>& customEnd = std::nullopt,
                      const std::optional<QDateTime>& customStart = std::nullopt);

extern const QList<DateRangeIntervalTypeENUM> currentAndPastDates;
extern const QList<DateRangeIntervalTypeENUM> currentAndFutureDates;
extern const QList<DateRangeIntervalTypeENUM> deliveryOptionsLookupDates;

enum class MyPagePeriodENUM { today, thisWeek, thisMonth, thisYear };

// From the start of the period to now.
DateRange dateRange(MyPagePeriodENUM period, const QDateTime& now);
// The range the seller's statistics compare the period against.
DateRange compareRange(MyPagePeriodENUM period, const QDateTime& now);

} // namespace tallyra
