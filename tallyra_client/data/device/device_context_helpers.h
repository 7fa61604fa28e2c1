#pragma once

#include <QString>
#include <utility>

namespace tallyra {

// The store name without the first "<tenant name> " of the device's current tenant; unchanged
// before the device context is read.
QString formatStoreName(const QString& storeName);

// True while the current registration is in touch mode.
bool isTouchModeActive();

// `touch` in touch mode, else `regular`; read afresh at every call.
template <class T>
T touchModeAdaptiveValue(T regular, T touch)
{
    return isTouchModeActive() ? std::move(touch) : std::move(regular);
}

// Calls `touch` in touch mode, else `regular`, and returns what it returns.
template <class Regular, class Touch>
auto touchModeAdaptiveAction(Regular regular, Touch touch) -> decltype(regular())
{
    if (isTouchModeActive())
        return touch();
    return regular();
}

} // namespace tallyra
