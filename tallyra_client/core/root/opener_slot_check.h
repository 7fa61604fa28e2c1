#pragma once

// The start-up check over the opener slots: each layer that declares opener sets lists their slots
// in its own opener_slots.cpp (next to its setup), and the composition runs every list once the
// areas' setups have filled the sets. scripts/check-opener-slots fails on a slot left out of its
// layer's list, and on a list the composition does not run.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/root/app_root.h"

namespace tallyra {

// One slot of a set through which an area reaches another area's screens, and whether the
// composition filled it.
struct OpenerSlotState {
    QString name;
    bool filled = false;
};

// The set that holds a slot: the root's, or one still reached through its own instance().
template <class Set>
Set& openerSlotSet()
{
    if constexpr (requires { Set::instance(); })
        return Set::instance();
    else
        return openerSet<Set>();
}

// A slot of a set, by name, as a list names it.
#define TALLYRA_OPENER_SLOT(Set, member)                                                                               \
    ::tallyra::OpenerSlotState                                                                                         \
    {                                                                                                                  \
        QStringLiteral(#Set "::" #member), static_cast<bool>(::tallyra::openerSlotSet<Set>().member)                   \
    }

// The names of the slots left empty.
QStringList emptyOpenerSlots(const QList<OpenerSlotState>& slots);

// The start-up check: with strict (debug builds, tests) an empty slot throws a std::logic_error
// naming every empty one; otherwise each is logged.
void checkOpenerSlots(const QList<OpenerSlotState>& slots, bool strict);

// Strict in debug builds.
bool openerSlotCheckIsStrict();

// The slots of the core layer's sets (core/root/opener_slots.cpp).
QList<OpenerSlotState> coreOpenerSlots();

} // namespace tallyra
