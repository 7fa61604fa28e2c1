#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "data/models/auth/tenant_user_pin_lock.h"

namespace tallyra {

enum class PinHoldENUM { none, locked, wait };
QString toString(PinHoldENUM kind);

// The lock state of PIN sign-in with the whole seconds left to wait.
struct PinHold {
    PinHoldENUM kind = PinHoldENUM::none;
    int seconds = 0;

    bool operator==(const PinHold&) const = default;

    static PinHold of(const std::optional<TenantUserPinLock>& lock, const QDateTime& now);
    bool isHeld() const { return kind != PinHoldENUM::none; }
    // Minutes, a colon and two-digit seconds: 75 seconds give "1:15".
    QString waitLabel() const;
};

} // namespace tallyra
