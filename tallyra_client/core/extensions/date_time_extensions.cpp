/*
 * Formats instants as local wall-clock text and finds local midnights, returned as UTC instants.
 * Both jobs take their zone from localTimeZone(), and the overload for optional values returns
 * empty text for none before it formats with the date switched on.
 */
#include "core/extensions/date_time_extensions.h"

#include "core/time/date_utils.h"

namespace tallyra {

namespace {

QString twoDigits(int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); }

} // namespace

namespace DateTimeX {

QString toUserFacedTime(const QDateTime& t, const UserFacedTimeOptions& options)
{
    const QDateTime local = t.toTimeZone(localTimeZone());
    QString time;
    if (!options.excludeTime) {
        const QTime clock = local.time();
        time = twoDigits(clock.hour()) + QLatin1Char(':') + twoDigits(clock.minute());
        if (options.includeSeconds)
            time += QLatin1Char(':') + twoDigits(clock.second());
        // Independent of includeSeconds: 09:05 with 7 ms and no seconds gives "09:05:007".
        if (options.includeMilliseconds)
            time += QStringLiteral(":%1").arg(clock.msec(), 3, 10, QLatin1Char('0'));
    }
    QString date;
    if (options.includeDate) {
        const QDate day = local.date();
        date = twoDigits(day.day()) + QLatin1Char('.') + twoDigits(day.month()) + QLatin1Char('.')
            + QStringLiteral("%1").arg(day.year(), 4, 10, QLatin1Char('0'));
    }
    // excludeTime without includeDate gives an empty string.
    if (options.excludeTime)
        return date;
    if (options.includeDate)
        return date + QLatin1Char(' ') + time;
    return time;
}

QDateTime daysInFuture(const QDateTime& t, int days)
{
    // A UTC value keeps its UTC calendar day; any other is read on the local calendar. Counting in
    // dates, not blocks of 24 hours, keeps the result at midnight across a clock change.
    const QDate day = (t.timeSpec() == Qt::UTC ? t : t.toTimeZone(localTimeZone())).date().addDays(days);
    return QDateTime(day, QTime(0, 0), localTimeZone()).toUTC();
}

bool isToday(const QDateTime& t) { return isDateToday(t); }

} // namespace DateTimeX

namespace DateTimeNullableX {

QString toUserFacedTime(const std::optional<QDateTime>& t, bool excludeTime)
{
    if (!t)
        return {};
    return DateTimeX::toUserFacedTime(*t, {.excludeTime = excludeTime, .includeDate = true});
}

} // namespace DateTimeNullableX

} // namespace tallyra
