/*
 * Turns an hour and a minute into zero-padded text: 7 and 3 give "07:03".
 */
#include "core/time/time_of_day.h"

namespace tallyra {

namespace TimeOfDayX {

QString toTimeString(TimeOfDay time)
{
    return QStringLiteral("%1:%2").arg(time.hour, 2, 10, QLatin1Char('0')).arg(time.minute, 2, 10, QLatin1Char('0'));
}

} // namespace TimeOfDayX

} // namespace tallyra
