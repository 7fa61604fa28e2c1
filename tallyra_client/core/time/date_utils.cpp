/*
 * Computes day, week, month and year boundaries, converts between instants and wall-clock
 * readings, and builds the date ranges used for filters and statistics. Local operations reduce a
 * value to its date through held() and mostly return floating values, while zoned ones go through
 * wallClockOf and its inverse instantOfWallClock. The stored local zone is shared state behind
 * both: it decides how values not flagged UTC are read, and it stands in when a zoned call gets an
 * invalid zone. Ranges are put together from the local boundary functions.
 */
#include "core/time/date_utils.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>

#include "core/time/clock.h"
#include "l10n/display_time_zone.h"

namespace tallyra {

namespace {

// Holds the zone set by the client; an invalid value means none is set. Code that needs a usable
// zone goes through localTimeZone(), while code that must tell "none set" apart reads this
// directly.
QTimeZone& storedLocalZone()
{
    static QTimeZone zone;
    return zone;
}

constexpr qint64 kDayMs = 86'400'000;

bool isUtcFlagged(const QDateTime& t) { return t.timeSpec() == Qt::UTC; }

// The value as held: a UTC-flagged value keeps its fields, any other is read on the local wall clock.
QDateTime held(const QDateTime& t) { return isUtcFlagged(t) ? t : t.toTimeZone(localTimeZone()); }

QDate heldDate(const QDateTime& t) { return held(t).date(); }

// The UTC flag here marks bare calendar fields, not a true instant. UTC has no clock changes, so
// addDays on such a value moves the date and leaves the time alone.
QDateTime floating(QDate date, QTime time) { return QDateTime(date, time, Qt::UTC); }

QDateTime localMidnight(QDate date) { return QDateTime(date, QTime(0, 0), localTimeZone()); }

qint64 offsetMillisecondsAt(qint64 msecs, const QTimeZone& zone)
{
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    // The choice yields a temporary copy, which the const reference keeps alive until the function
    // returns.
    const QTimeZone& z = zone.isValid() ? zone : localTimeZone();
    return qint64(z.offsetFromUtc(at)) * 1000;
}

// The zone's wall-clock reading of an instant, as UTC-flagged fields.
QDateTime wallClockOf(const QDateTime& instant, const QTimeZone& zone)
{
    const qint64 ms = instant.toMSecsSinceEpoch();
    // Shifting the instant by the offset makes the UTC fields show the zone's clock: 10:30 UTC at
    // +2 h becomes a value reading 12:30.
    return QDateTime::fromMSecsSinceEpoch(ms + offsetMillisecondsAt(ms, zone), Qt::UTC);
}

// The instant at which the zone's wall clock shows the reading (given as UTC-flagged fields).
// A reading skipped by a change to summer time is taken with the offset before the change;
// a reading that occurs twice is its first occurrence.
QDateTime instantOfWallClock(const QDateTime& reading, const QTimeZone& zone)
{
    // This number is the reading counted as if it were UTC, so it lies off the wanted instant by
    // the zone's still unknown offset.
    const qint64 a = reading.toMSecsSinceEpoch();
    std::array<qint64, 3> offsets{};
    int count = 0;
    // Offsets are well under a day, so probing a day to each side finds the offsets before and
    // after a nearby clock change. Equal ones are stored once.
    for (qint64 probe : {a - kDayMs, a, a + kDayMs}) {
        const qint64 o = offsetMillisecondsAt(probe, zone);
        if (std::find(offsets.begin(), offsets.begin() + count, o) == offsets.begin() + count)
            offsets[count++] = o;
    }
    std::optional<qint64> best;
    for (int i = 0; i < count; ++i) {
        const qint64 candidate = a - offsets[i];
        // A candidate counts if converting it back gives the same reading. When clocks fall back
        // from +2 h to +1 h, 02:30 fits both 00:30 and 01:30 UTC, and the smaller one wins.
        if (candidate + offsetMillisecondsAt(candidate, zone) == a && (!best || candidate < *best))
            best = candidate;
    }
    // No candidate fits a skipped reading. When clocks jump from 02:00 to 03:00, 02:30 is taken
    // with the earlier +1 h, giving 01:30 UTC, which the zone's clock shows as 03:30.
    const qint64 ms = best ? *best : a - offsetMillisecondsAt(a - kDayMs, zone);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

QDateTime zonedAt(const QDateTime& date, QTime time, const QTimeZone& zone)
{
    return instantOfWallClock(floating(date.date(), time), zone);
}

const QTime kEndOfDay(23, 59, 59);

// Digits with an optional leading sign, as a whole integer.
std::optional<int> parseSignedInt(const QString& text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]+")));
    if (!re.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int v = text.toInt(&ok);
    // Digits too large for an int pass the pattern but fail the conversion, and give no value.
    return ok ? std::optional<int>(v) : std::nullopt;
}

} // namespace

QTimeZone localTimeZone()
{
    const QTimeZone& z = storedLocalZone();
    return z.isValid() ? z : QTimeZone::systemTimeZone();
}

// The shown dates and times follow the same zone.
void setLocalTimeZone(const QTimeZone& zone)
{
    storedLocalZone() = zone;
    setDisplayTimeZone(zone);
}

// Saves the raw stored zone rather than localTimeZone(), so that "none set" is restored as such
// and not as a fixed copy of the system zone. Nested scopes must end in reverse order of their
// creation.
ScopedLocalTimeZone::ScopedLocalTimeZone(const QTimeZone& zone) : m_previous(storedLocalZone())
{
    setLocalTimeZone(zone);
}

ScopedLocalTimeZone::~ScopedLocalTimeZone() { setLocalTimeZone(m_previous); }

QTimeZone timeZoneByName(const QString& ianaName)
{
    const QByteArray id = ianaName.trimmed().toUtf8();
    // Asking the database for its whole list of names costs more than opening the one zone; a
    // name that climbs out of the database is no zone.
    if (id.isEmpty() || id.startsWith('/') || id.split('/').contains(".."))
        return {};
    QTimeZone zone(id);
    // The id must match exactly, so a name that opens a zone under another id is refused too.
    return zone.isValid() && zone.id() == id ? zone : QTimeZone();
}

QDateTime localNow() { return appClock().now().toTimeZone(localTimeZone()); }

// ---- Local operations -------------------------------------------------------------

// The day's fields are taken on the local wall clock of t itself, so a day on which the
// clocks change still starts at 00:00:00 and ends at 23:59:59.
QDateTime startOfDate(const QDateTime& t) { return floating(heldDate(t), QTime(0, 0)); }

std::optional<QDateTime> startOfDate(const std::optional<QDateTime>& t)
{
    return t ? std::optional(startOfDate(*t)) : std::nullopt;
}

QDateTime endOfDate(const QDateTime& t) { return floating(heldDate(t), kEndOfDay); }

std::optional<QDateTime> endOfDate(const std::optional<QDateTime>& t)
{
    return t ? std::optional(endOfDate(*t)) : std::nullopt;
}

// Unlike endOfDate this returns a real instant: in a zone at +2 h the day's 23:59:59 becomes
// 21:59:59 UTC, where endOfDate keeps 23:59:59 under a UTC flag.
QDateTime endOfDateUtc(const QDateTime& t)
{
    return instantOfWallClock(floating(heldDate(t), kEndOfDay), localTimeZone());
}

std::optional<QDateTime> endOfDateUtc(const std::optional<QDateTime>& t)
{
    return t ? std::optional(endOfDateUtc(*t)) : std::nullopt;
}

// The floating values are UTC-flagged, so whole days on them are calendar days.
QDateTime startOfYesterday(const QDateTime& t) { return startOfDate(t).addDays(-1); }
QDateTime startOfTomorrow(const QDateTime& t) { return startOfDate(t).addDays(1); }
QDateTime endOfYesterday(const QDateTime& t) { return endOfDate(t).addDays(-1); }
QDateTime endOfTomorrow(const QDateTime& t) { return endOfDate(t).addDays(1); }

QDateTime startOfWeek(const QDateTime& t)
{
    const QDateTime s = startOfDate(t);
    // dayOfWeek() runs from Monday 1 to Sunday 7, so Wednesday goes back 2 days, Monday none and
    // Sunday 6.
    return s.addDays(-(s.date().dayOfWeek() - 1));
}

QDateTime endOfWeek(const QDateTime& t)
{
    const QDateTime e = endOfDate(t);
    return e.addDays(7 - e.date().dayOfWeek());
}

// A week back or ahead is seven calendar days on t's own clock (addDays keeps the wall clock).
QDateTime startOfPreviousWeek(const QDateTime& t) { return startOfWeek(held(t).addDays(-7)); }
QDateTime endOfPreviousWeek(const QDateTime& t) { return endOfWeek(held(t).addDays(-7)); }
QDateTime startOfNextWeek(const QDateTime& t) { return startOfWeek(held(t).addDays(7)); }
QDateTime endOfNextWeek(const QDateTime& t) { return endOfWeek(held(t).addDays(7)); }

// The day of t is not counted: from the 5th, 10 days ahead ends on the 15th at 23:59:59.
QDateTime endOfXDaysAhead(const QDateTime& t, int days) { return endOfDate(t).addDays(days); }

QDateTime startOfMonth(const QDateTime& t)
{
    const QDate d = heldDate(t);
    return floating(QDate(d.year(), d.month(), 1), QTime(0, 0));
}

QDateTime startOfYear(const QDateTime& t) { return floating(QDate(heldDate(t).year(), 1, 1), QTime(0, 0)); }

QDateTime localStartOfWeek(const QDateTime& t)
{
    const QDate d = heldDate(t);
    // The Monday is found on the bare date and midnight is applied last, so a clock change within
    // the week cannot shift the result by an hour.
    return localMidnight(d.addDays(-(d.dayOfWeek() - 1)));
}

QDateTime localPreviousWeekStart(const QDateTime& t) { return localMidnight(localStartOfWeek(t).date().addDays(-7)); }

QDateTime localNextWeekStart(const QDateTime& t) { return localMidnight(localStartOfWeek(t).date().addDays(7)); }

// A UTC-flagged t is compared by its own fields with the local day. It should therefore be a
// floating value: a true instant of 23:30 UTC would be judged by its UTC date, even where the
// local day is already the next one.
bool isDateToday(const QDateTime& t) { return heldDate(t) == localNow().date(); }

bool dateIsBeforeToday(const QDateTime& t) { return heldDate(t) < localNow().date(); }

bool isTimeInPast(const QDateTime& date, const QString& text)
{
    const auto time = parseStringToTimeOfDay(text);
    // Text that is no time is never reported as past, not even for an earlier day, so this check
    // has to come before the day checks.
    if (!time)
        return false;
    if (dateIsBeforeToday(date))
        return true;
    if (!isDateToday(date))
        return false;
    const QTime now = localNow().time();
    return time->hour < now.hour() || (time->hour == now.hour() && time->minute < now.minute());
}

std::optional<TimeOfDay> parseStringToTimeOfDay(const QString& text)
{
    if (text.size() < 2)
        return std::nullopt;
    // The character at index 2 is skipped unread: "08:15" and "08-15" both give 8:15. "9:30" fails
    // because its first two characters are "9:".
    const QString hoursText = text.left(2);
    const QString minutesText = text.mid(3);
    if (minutesText.size() != 2)
        return std::nullopt;
    const auto hours = parseSignedInt(hoursText);
    const auto minutes = parseSignedInt(minutesText);
    // A sign is allowed as one of the two characters, but a negative part is no time.
    if (!hours || !minutes || *hours < 0 || *minutes < 0 || *hours > 23 || *minutes > 59)
        return std::nullopt;
    return TimeOfDay{*hours, *minutes};
}

std::optional<TimeOfDay> tryParseTimeOfDay(const QString& text)
{
    static const QRegularExpression re(
        QRegularExpression::anchoredPattern(QStringLiteral("([01][0-9]|2[0-3]):([0-5][0-9])")));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern has already limited both groups to two digits in range, so these conversions
    // cannot fail. Unlike parseStringToTimeOfDay it refuses "08-15" and "+8:30".
    return TimeOfDay{m.captured(1).toInt(), m.captured(2).toInt()};
}

std::optional<QDateTime> nullIfApiMinDate(const std::optional<QDateTime>& t)
{
    if (!t || !t->isValid())
        return std::nullopt;
    // The limit is a local midnight turned into an instant, so both sides compare as milliseconds.
    // Exactly 1 January 1000 is kept; an invalid value has already become none.
    const QDateTime minDate = instantOfWallClock(floating(QDate(1000, 1, 1), QTime(0, 0)), localTimeZone());
    if (t->toMSecsSinceEpoch() < minDate.toMSecsSinceEpoch())
        return std::nullopt;
    return t;
}

std::optional<api::DateTime> nullIfApiMinDateTime(const std::optional<api::DateTime>& t)
{
    if (!t || t->year() < 1000)
        return std::nullopt;
    return t;
}

namespace {

// The microseconds below the millisecond, which QDateTime does not hold.
std::int64_t subMillisecond(const api::DateTime& t) { return t.microsecond() % 1000; }

} // namespace

api::DateTime toLocalWallClock(const api::DateTime& t)
{
    if (t.isLocal())
        return t;
    // With no zone set the wire type converts by itself; the route through QDateTime is needed for
    // a zone chosen by the client.
    if (!storedLocalZone().isValid())
        return t.toLocal();
    const QDateTime wall = t.toQDateTime().toTimeZone(localTimeZone());
    const QDate date = wall.date();
    const QTime time = wall.time();
    // QDateTime carries whole milliseconds, so a fraction of .123456 s arrives as 123 ms and the
    // remaining 456 microseconds are added back afterwards.
    return api::DateTime::local(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                                time.msec() * 1000)
        .addMicros(subMillisecond(t));
}

api::DateTime localWallClockToUtc(const api::DateTime& t)
{
    if (t.isUtc())
        return t;
    if (!storedLocalZone().isValid())
        return t.toUtc();
    // The fields are read directly in the local zone, so a reading that a clock change skips or
    // repeats is resolved by QDateTime, not by instantOfWallClock.
    const QDateTime wall(QDate(t.year(), t.month(), t.day()), QTime(t.hour(), t.minute(), t.second(), t.millisecond()),
                         localTimeZone());
    return api::DateTime::fromQDateTime(wall.toUTC()).addMicros(subMillisecond(t));
}

// ---- Zoned operations -------------------------------------------------------------

QDateTime zonedDay(const QDateTime& instant, const QTimeZone& zone)
{
    // The date comes from the zone, but the midnight is the local zone's. Use the result for its
    // date, not as the instant the zone's day starts: 23:30 UTC on the 4th, in a zone at +2 h,
    // gives local midnight of the 5th.
    return localMidnight(wallClockOf(instant, zone).date());
}

TimeOfDay zonedTimeOfDay(const QDateTime& instant, const QTimeZone& zone)
{
    const QTime t = wallClockOf(instant, zone).time();
    // Seconds are cut, not rounded: 10:15:59 gives 10:15.
    return {t.hour(), t.minute()};
}

bool isZonedEndOfDay(const QDateTime& instant, const QTimeZone& zone)
{
    const QTime t = wallClockOf(instant, zone).time();
    return t.hour() == 23 && t.minute() == 59 && t.second() == 59;
}

QDateTime zonedStartOfDay(const QDateTime& date, const QTimeZone& zone) { return zonedAt(date, QTime(0, 0), zone); }

QDateTime zonedEndOfDay(const QDateTime& date, const QTimeZone& zone) { return zonedAt(date, kEndOfDay, zone); }

QDateTime zonedLastMillisecondOfDay(const QDateTime& date, const QTimeZone& zone)
{
    // Lies 999 ms after zonedEndOfDay for the same day; isZonedEndOfDay accepts both.
    return zonedAt(date, QTime(23, 59, 59, 999), zone);
}

QDateTime zonedInstant(const QDateTime& date, TimeOfDay time, const QTimeZone& zone)
{
    // Hour and minute must form a valid time, because QDateTime replaces an invalid QTime with
    // midnight.
    return zonedAt(date, QTime(time.hour, time.minute), zone);
}

int zonedCalendarDaysBetween(const QDateTime& from, const QDateTime& to, const QTimeZone& zone)
{
    // Counts date changes rather than spans of 24 hours: 23:50 to 00:10 the next day is 1. Each
    // end uses the zone's offset at its own instant.
    return int(wallClockOf(from, zone).date().daysTo(wallClockOf(to, zone).date()));
}

// ---- Intervals and periods --------------------------------------------------------

QString toString(DateRangeIntervalTypeENUM type)
{
    // Indexed by the enum's value, so the names must stay in the enum's order and a new member
    // needs its entry at the same position.
    static const char* const names[] = {"today",        "tomorrow",   "yesterday",  "thisWeek", "nextWeek",
                                        "previousWeek", "next10Days", "next20Days", "custom"};
    return QStringLiteral("DateRangeIntervalTypeENUM.") + QLatin1String(names[int(type)]);
}

DateRange DateRange::today() { return toDateRange(DateRangeIntervalTypeENUM::today); }

DateRange DateRange::next10Days() { return toDateRange(DateRangeIntervalTypeENUM::next10Days); }

DateRange toDateRange(DateRangeIntervalTypeENUM type, const std::optional<QDateTime>& customEnd,
                      const std::optional<QDateTime>& customStart)
{
    using T = DateRangeIntervalTypeENUM;
    // Read once, so both ends of a range belong to the same day even if midnight passes during the
    // call.
    const QDateTime now = localNow();
    switch (type) {
    case T::today:
        return {type, startOfDate(now), endOfDate(now)};
    case T::tomorrow:
        return {type, startOfTomorrow(now), endOfTomorrow(now)};
    case T::yesterday:
        return {type, startOfYesterday(now), endOfYesterday(now)};
    case T::thisWeek:
        return {type, startOfWeek(now), endOfWeek(now)};
    case T::nextWeek:
        return {type, startOfNextWeek(now), endOfNextWeek(now)};
    case T::previousWeek:
        return {type, startOfPreviousWeek(now), endOfPreviousWeek(now)};
    case T::next10Days:
        // Today is included on top of the days ahead, so this range covers 11 calendar days.
        return {type, startOfDate(now), endOfXDaysAhead(now, 10)};
    case T::next20Days:
        return {type, startOfDate(now), endOfXDaysAhead(now, 20)};
    case T::custom:
        break;
    }
    // The parameters take the end before the start, while DateRange holds the start first. A date
    // left out stays empty; the named intervals ignore both.
    return {T::custom, customStart, customEnd};
}

// The week in progress reaches to both sides of today, so it stands in this list and in
// currentAndFutureDates.
const QList<DateRangeIntervalTypeENUM> currentAndPastDates{
    DateRangeIntervalTypeENUM::today, DateRangeIntervalTypeENUM::yesterday, DateRangeIntervalTypeENUM::thisWeek,
    DateRangeIntervalTypeENUM::previousWeek, DateRangeIntervalTypeENUM::custom};

const QList<DateRangeIntervalTypeENUM> currentAndFutureDates{
    DateRangeIntervalTypeENUM::today,    DateRangeIntervalTypeENUM::tomorrow,   DateRangeIntervalTypeENUM::thisWeek,
    DateRangeIntervalTypeENUM::nextWeek, DateRangeIntervalTypeENUM::next10Days, DateRangeIntervalTypeENUM::next20Days,
    DateRangeIntervalTypeENUM::custom};

const QList<DateRangeIntervalTypeENUM> deliveryOptionsLookupDates{
    DateRangeIntervalTypeENUM::next10Days, DateRangeIntervalTypeENUM::next20Days, DateRangeIntervalTypeENUM::custom};

namespace {

// The same local point n months back: the day clamped to the month's length, seconds dropped.
QDateTime samePointMonthsBack(const QDateTime& t, int n)
{
    const QDateTime local = held(t);
    const QDate d = local.date();
    int month = d.month() - n;
    int year = d.year();
    // Borrows years until the month is valid: January less 1 is 0, then December of the year
    // before; March less 12 is -9, then March again.
    while (month < 1) {
        month += 12;
        --year;
    }
    // Without the clamp 31 March less one month would be an invalid date; it becomes 28 February,
    // or the 29th in a leap year.
    const int day = std::min(d.day(), QDate(year, month, 1).daysInMonth());
    const QTime time(local.time().hour(), local.time().minute());
    // The result keeps the kind of value it was given, so the functions applied to it next read
    // the same fields.
    if (isUtcFlagged(t))
        return QDateTime(QDate(year, month, day), time, Qt::UTC);
    return QDateTime(QDate(year, month, day), time, localTimeZone());
}

} // namespace

DateRange dateRange(MyPagePeriodENUM period, const QDateTime& now)
{
    switch (period) {
    case MyPagePeriodENUM::today:
        // The end is now exactly as passed, with its own flag and seconds, while the start is a
        // floating midnight.
        return {DateRangeIntervalTypeENUM::custom, startOfDate(now), now};
    case MyPagePeriodENUM::thisWeek:
        return {DateRangeIntervalTypeENUM::custom, startOfWeek(now), now};
    case MyPagePeriodENUM::thisMonth:
        return {DateRangeIntervalTypeENUM::custom, startOfMonth(now), now};
    case MyPagePeriodENUM::thisYear:
        break;
    }
    return {DateRangeIntervalTypeENUM::custom, startOfYear(now), now};
}

DateRange compareRange(MyPagePeriodENUM period, const QDateTime& now)
{
    switch (period) {
    case MyPagePeriodENUM::today:
        // The 30 calendar days before today.
        return {DateRangeIntervalTypeENUM::custom, startOfDate(held(now).addDays(-30)), endOfYesterday(now)};
    case MyPagePeriodENUM::thisWeek:
        // Compares equal stretches: on a Wednesday at 14:00 this runs from Monday of last week to
        // last Wednesday at 14:00.
        return {DateRangeIntervalTypeENUM::custom, startOfPreviousWeek(now), held(now).addDays(-7)};
    case MyPagePeriodENUM::thisMonth: {
        const QDateTime p = samePointMonthsBack(now, 1);
        // The month start is taken from the shifted point: 31 March 14:05:40 gives 1 February
        // 00:00 to 28 February 14:05 in a common year.
        return {DateRangeIntervalTypeENUM::custom, startOfMonth(p), p};
    }
    case MyPagePeriodENUM::thisYear:
        break;
    }
    const QDateTime p = samePointMonthsBack(now, 12);
    return {DateRangeIntervalTypeENUM::custom, startOfYear(p), p};
}

} // namespace tallyra
