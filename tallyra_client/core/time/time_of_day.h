#pragma once

#include <QString>
#include <compare>

namespace tallyra {

// An hour (0-23) and a minute (0-59) of a day.
struct TimeOfDay {
    int hour = 0;
    int minute = 0;

    auto operator<=>(const TimeOfDay&) const = default;
};

namespace TimeOfDayX {

// "09:05".
QString toTimeString(TimeOfDay time);

} // namespace TimeOfDayX

} // namespace tallyra
