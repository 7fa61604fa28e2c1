#pragma once

#include <functional>

class QObject;

namespace tallyra {

// Runs fn once after ms milliseconds on the app clock, unless context is gone by then. Nothing to
// keep: the timer is freed when it has fired or with context, whichever comes first. A null
// context runs nothing.
void runOnceLater(QObject* context, int ms, std::function<void()> fn);

} // namespace tallyra
