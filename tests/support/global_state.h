#pragma once

#include <QString>
#include <functional>

namespace tallyra::test {

// What one piece of process-wide state holds at a moment: value is compared, shown is what a
// failure prints, restore puts this value back.
struct GlobalStateSnapshot {
    QString value;
    QString shown;
    std::function<void()> restore;
};

// A piece of process-wide state that every test must leave as it found it (the theme, the locale,
// the clock, the installed contexts). After each test, and after each suite's own set-up and tear
// down, the test program compares it with what it was before: a change fails the test, naming
// the state and the helper that would have kept it, and is put back for the tests after it.
struct GlobalState {
    const char* name;
    const char* keepWith;
    std::function<GlobalStateSnapshot()> take;
};

// Pieces are checked, and put back, in the order they were added.
void addGlobalState(GlobalState state);

} // namespace tallyra::test
