/*
 * Measures the age of a purchase and words it for display. The age is counted in whole UTC
 * calendar months first, and the unit follows from that count; the text line then picks its
 * wording by unit. Only the printed date is converted to the caller's zone, so the age does not
 * depend on that zone.
 */
#include "service/service_order_intake/rules/service_intake_purchase_age.h"

#include "l10n/app_localizations.h"
#include "l10n/l10n.h"

namespace tallyra {

namespace {

// The same time of day n months on; a day the month has not is its last day.
QDateTime addMonths(const QDateTime& date, int months)
{
    const QDateTime utc = date.toUTC();
    return QDateTime(utc.date().addMonths(months), utc.time(), QTimeZone::utc());
}

// The calendar difference is one too high while the last month is not full. From 31 January 10:00
// to 28 February 09:00 it is 1, but one month on is 28 February 10:00, so the result is 0.
int wholeMonths(const QDateTime& from, const QDateTime& to)
{
    const QDate f = from.toUTC().date();
    const QDate t = to.toUTC().date();
    int months = (t.year() - f.year()) * 12 + t.month() - f.month();
    if (addMonths(from, months) > to.toUTC())
        --months;
    return months;
}

} // namespace

ServiceIntakePurchaseAge serviceIntakePurchaseAge(const QDateTime& now, const QDateTime& purchased)
{
    const QDateTime n = now.toUTC();
    const QDateTime p = purchased.toUTC();
    if (n <= p)
        return {ServiceIntakePurchaseAgeUnitENUM::day, 0};
    const int months = wholeMonths(p, n);
    // Elapsed 24-hour spans, rounded down: 47 hours are 1 day.
    if (months < 1)
        return {ServiceIntakePurchaseAgeUnitENUM::day, int(p.msecsTo(n) / (24LL * 3600 * 1000))};
    // Rounded down too: 23 months are 1 year.
    if (months > 11)
        return {ServiceIntakePurchaseAgeUnitENUM::year, months / 12};
    return {ServiceIntakePurchaseAgeUnitENUM::month, months};
}

QString serviceIntakePurchaseLine(const QDateTime& purchased, const QDateTime& now, const QTimeZone& zone)
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString date = formatDate(purchased.toTimeZone(zone));
    const ServiceIntakePurchaseAge age = serviceIntakePurchaseAge(now, purchased);
    // Covers a purchase less than 24 hours old as well as one in the future.
    if (age.count == 0)
        return l.serviceIntakePurchasedOn(date);
    QString ago;
    switch (age.unit) {
    case ServiceIntakePurchaseAgeUnitENUM::day:
        ago = l.serviceIntakePurchaseAgeDays(age.count);
        break;
    case ServiceIntakePurchaseAgeUnitENUM::month:
        ago = l.serviceIntakePurchaseAgeMonths(age.count);
        break;
    case ServiceIntakePurchaseAgeUnitENUM::year:
        ago = l.serviceIntakePurchaseAgeYears(age.count);
        break;
    }
    return l.serviceIntakePurchasedOnAgo(date, ago);
}

} // namespace tallyra
