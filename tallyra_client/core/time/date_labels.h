#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "core/time/date_utils.h"
#include "l10n/app_localizations.h"

namespace tallyra {

// The localised label of a named interval ("Next 10 days").
QString label(DateRangeIntervalTypeENUM type, const AppLocalizations& messages = AppLocalizations::current());
// The localised label of a statistics period.
QString label(MyPagePeriodENUM period, const AppLocalizations& messages = AppLocalizations::current());

// When a repair is ready, on the zone's calendar: the word for today, "Tomorrow", or the
// date in the locale ("E d. MMM", with the year when it is not this year's).
QString formatServiceReadyDay(const QDateTime& readyAt, const QString& locale, const AppLocalizations& messages,
                              const QDateTime& now, const QTimeZone& zone);
// The ready day with the wall-clock time, or with "end of day" for a 23:59:59 ready time.
QString formatServiceReadyAt(const QDateTime& readyAt, const QString& locale, const AppLocalizations& messages,
                             const QDateTime& now, const QTimeZone& zone);
// "HH:mm" of the ready time in the zone, or "End of day".
QString formatServiceReadyTime(const QDateTime& readyAt, const QString& locale, const AppLocalizations& messages,
                               const QTimeZone& zone);

// How long ago the moment was ("5 hours ago"), by the app clock, in the current language.
QString timeAgo(const QDateTime& moment);

} // namespace tallyra
