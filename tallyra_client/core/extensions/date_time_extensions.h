#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "core/time/time_of_day.h"

namespace tallyra {

struct UserFacedTimeOptions {
    bool excludeTime = false;
    bool includeDate = false;
    bool includeMilliseconds = false;
    bool includeSeconds = false;
};

namespace DateTimeX {

// "HH:mm[:ss[:SSS]]", optionally after "dd.MM.yyyy ", on the local wall clock.
QString toUserFacedTime(const QDateTime& t, const UserFacedTimeOptions& options = {});
// Local midnight of the calendar day `days` after t's day, as a UTC instant.
QDateTime daysInFuture(const QDateTime& t, int days);
bool isToday(const QDateTime& t);

} // namespace DateTimeX

namespace DateTimeNullableX {

// "" for none; else the date and "HH:mm" (or the date alone with excludeTime).
QString toUserFacedTime(const std::optional<QDateTime>& t, bool excludeTime = false);

} // namespace DateTimeNullableX

} // namespace tallyra
