#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tallyra {

class TallyraSalesApp;

// One slot of a set through which an area reaches another area's screens, and whether the
// composition filled it.
struct OpenerSlotState {
    QString name;
    bool filled = false;
};

// Every slot of every opener set, dialog parts holder, free opener hook and menu target, read
// after the root's composition. A set or hook added later is listed here too
// (scripts/check-opener-slots fails on one that is not).
QList<OpenerSlotState> openerSlots(TallyraSalesApp& root);

// The names of the slots left empty.
QStringList emptyOpenerSlots(TallyraSalesApp& root);

// The start-up check: with strict (debug builds, tests) an empty slot throws a
// std::logic_error naming every empty one; otherwise each is logged.
void checkOpenerSlots(TallyraSalesApp& root, bool strict);

// Strict in debug builds.
bool openerSlotCheckIsStrict();

} // namespace tallyra
