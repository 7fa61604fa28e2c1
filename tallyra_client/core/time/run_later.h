#pragma once

#include <functional>

#include <qcoro/qcorotask.h>

class QObject;

namespace tallyra {

// Runs fn once after ms milliseconds on the app clock, unless context is gone by then. Nothing to
// keep: the timer is freed when it has fired or with context, whichever comes first. A null
// context runs nothing.
void runOnceLater(QObject* context, int ms, std::function<void()> fn);

// Completes after ms milliseconds on the app clock, or in the event loop's next turn after context
// goes if that comes first, so a flow waiting on it ends with what it waits for instead of staying
// suspended, and finds every pointer to context null when it goes on. True when the time has
// passed; false when context went (or was null).
QCoro::Task<bool> delayBoundTo(QObject* context, int ms);

} // namespace tallyra
