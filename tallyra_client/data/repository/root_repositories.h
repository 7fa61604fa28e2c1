#pragma once

// The repositories of the run, as the root holds them for the screens that one area opens for
// another: each opening reads them, so one opened after the run's root context is gone finds
// none. The composition root fills it; a test gives its own (ScopedOpeners<RootRepositories>).

#include <functional>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"
#include "core/root/opener_slot_check.h"

namespace tallyra {

class RepositoryHolder;

struct RootRepositories {
    // Null once the run's repositories are gone.
    OpenerSlot<RepositoryHolder*()> held;
};

// The run's repositories; null when none were given or they are gone.
inline RepositoryHolder* rootRepositories()
{
    const RootRepositories& root = openerSet<RootRepositories>();
    return root.held ? root.held() : nullptr;
}

// The slots of the data layer's sets that the start-up check requires filled
// (data/repository/opener_slots.cpp).
QList<OpenerSlotState> dataOpenerSlots();

} // namespace tallyra
