/*
 * Reduces a PIN lock and the current time to none, locked or a countdown, and formats that
 * countdown.
 */
#include "data/models/auth/pin_hold.h"

namespace tallyra {

QString toString(PinHoldENUM kind)
{
    switch (kind) {
    case PinHoldENUM::locked:
        return QStringLiteral("PinHoldENUM.locked");
    case PinHoldENUM::wait:
        return QStringLiteral("PinHoldENUM.wait");
    case PinHoldENUM::none:
        break;
    }
    return QStringLiteral("PinHoldENUM.none");
}

PinHold PinHold::of(const std::optional<TenantUserPinLock>& lock, const QDateTime& now)
{
    if (!lock)
        return {};
    // A full lock wins: pinLockedUntil is not read and seconds stays 0.
    if (lock->pinLocked)
        return {PinHoldENUM::locked, 0};
    if (!lock->pinLockedUntil)
        return {};
    const qint64 remaining = now.msecsTo(lock->pinLockedUntil->toQDateTime());
    if (remaining <= 0)
        return {};
    // Rounds up, so a running wait never reads 0: 1500 ms give (1500 + 999) / 1000 = 2, and 1 ms
    // gives 1.
    return {PinHoldENUM::wait, int((remaining + 999) / 1000)};
}

QString PinHold::waitLabel() const
{
    // Minutes run past an hour: 3600 seconds give "60:00".
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace tallyra
