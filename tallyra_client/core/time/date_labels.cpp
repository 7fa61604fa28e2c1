/*
 * Turns interval types, statistics periods and moments into text for the user. The ready-time
 * functions first move the instant onto the given zone's calendar and pick the wording from that
 * reading; formatServiceReadyAt takes its day part from formatServiceReadyDay and adds a time or
 * an end-of-day phrase. The age text instead measures plain elapsed milliseconds against the app
 * clock, so no zone or calendar enters into it.
 */
#include "core/time/date_labels.h"

#include "core/time/clock.h"
#include "core/time/time_of_day.h"
#include "l10n/l10n.h"

namespace tallyra {

QString label(DateRangeIntervalTypeENUM type, const AppLocalizations& messages)
{
    using T = DateRangeIntervalTypeENUM;
    // There is no default branch: custom leaves the switch and shares the final return, which also
    // catches a value outside the enum.
    switch (type) {
    case T::today:
        return messages.dateRangeIntervalToday();
    case T::tomorrow:
        return messages.dateRangeIntervalTomorrow();
    case T::yesterday:
        return messages.dateRangeIntervalYesterday();
    case T::thisWeek:
        return messages.dateRangeIntervalThisWeek();
    case T::nextWeek:
        return messages.dateRangeIntervalNextWeek();
    case T::previousWeek:
        return messages.dateRangeIntervalPreviousWeek();
    case T::next10Days:
        return messages.dateRangeIntervalNextXDays(10);
    case T::next20Days:
        return messages.dateRangeIntervalNextXDays(20);
    case T::custom:
        break;
    }
    return messages.dateRangeIntervalCustom();
}

QString label(MyPagePeriodENUM period, const AppLocalizations& messages)
{
    switch (period) {
    case MyPagePeriodENUM::today:
        return messages.today();
    case MyPagePeriodENUM::thisWeek:
        return messages.thisWeek();
    case MyPagePeriodENUM::thisMonth:
        return messages.thisMonth();
    case MyPagePeriodENUM::thisYear:
        break;
    }
    return messages.thisYear();
}

QString formatServiceReadyDay(const QDateTime& readyAt, const QString& locale, const AppLocalizations& messages,
                              const QDateTime& now, const QTimeZone& zone)
{
    // Both instants are reduced to dates in the same zone before comparing, so 23:30 and 00:30 an
    // hour later count as today and tomorrow.
    const QDate day = zonedDay(readyAt, zone).date();
    const QDate today = zonedDay(now, zone).date();
    if (day == today)
        return messages.today();
    if (day == today.addDays(1))
        return messages.serviceReadyAtTomorrow();
    // The year is compared, not the distance: on 30 December a ready day of 2 January is shown
    // with its year.
    const QString pattern = day.year() == today.year() ? QStringLiteral("E d. MMM") : QStringLiteral("E d. MMM yyyy");
    return withoutAbbreviationDots(formatDatePattern(QDateTime(day, QTime(12, 0), Qt::UTC), pattern, locale));
}

QString formatServiceReadyAt(const QDateTime& readyAt, const QString& locale, const AppLocalizations& messages,
                             const QDateTime& now, const QTimeZone& zone)
{
    const QString dayText = formatServiceReadyDay(readyAt, locale, messages, now, zone);
    // A ready time of 23:59:59 in the zone stands for the whole day, so no clock time is printed
    // for it.
    if (isZonedEndOfDay(readyAt, zone))
        return messages.serviceReadyAtDayEndOfDay(dayText);
    return messages.serviceReadyAtDayTime(dayText, TimeOfDayX::toTimeString(zonedTimeOfDay(readyAt, zone)));
}

QString formatServiceReadyTime(const QDateTime& readyAt, const QString& locale, const AppLocalizations& messages,
                               const QTimeZone& zone)
{
    Q_UNUSED(locale);
    if (isZonedEndOfDay(readyAt, zone))
        return messages.serviceReadyAtEndOfDay();
    return TimeOfDayX::toTimeString(zonedTimeOfDay(readyAt, zone));
}

QString timeAgo(const QDateTime& moment)
{
    const AppLocalizations& l = AppLocalizations::current();
    const qint64 diffMs = moment.msecsTo(appClock().now());
    const qint64 minuteMs = 60 * 1000;
    const qint64 hourMs = 60 * minuteMs;
    const qint64 dayMs = 24 * hourMs;
    // Divisions drop the remainder, so 47 hours is 1 day. A moment in the future gives counts of
    // zero or less and ends at justNow().
    const qint64 days = diffMs / dayMs;
    QString elapsed;
    // Larger units are tested first: 65 days gives 2 months of 30 days, 29 days gives 4 weeks, 6
    // days stays in days.
    if (days >= 30) {
        const qint64 n = days / 30;
        // After "vor" German wants the dative plural ("Monaten"): a message of its own.
        elapsed = l.elapsedMonths(int(n));
    } else if (days >= 7) {
        const qint64 n = days / 7;
        elapsed = QString::number(n) + u' ' + nounInText(n > 1 ? l.weeks() : l.week());
    } else if (days < 1) {
        const qint64 hours = diffMs / hourMs;
        if (hours < 1) {
            const qint64 minutes = diffMs / minuteMs;
            if (minutes < 1)
                return l.justNow();
            elapsed = QString::number(minutes) + u' ' + phraseInText(l.minuteAbbr());
        } else {
            elapsed = QString::number(hours) + u' ' + nounInText(hours < 2 ? l.hour() : l.hours());
        }
    } else {
        elapsed = l.elapsedDays(int(days));
    }
    return l.timeAgo(elapsed);
}

} // namespace tallyra
