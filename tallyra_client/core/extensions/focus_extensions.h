#pragma once

#include <functional>

class QWidget;

namespace tallyra {

namespace FocusNodeX {

// Gives the widget focus after msDelay milliseconds and returns at once. A widget that is
// gone by then is left alone.
void requestFocusDelayed(QWidget* widget, int msDelay = 20);
// The same, as a callback.
std::function<void()> requestFocusDelayedCallback(QWidget* widget, int msDelay = 20);

} // namespace FocusNodeX

} // namespace tallyra
