#pragma once

#include <QList>
#include <QStringList>

#include "core/root/opener_slot_check.h"

namespace tallyra {

class TallyraSalesApp;

// Every layer's list of slots (each in its layer's opener_slots.cpp), read after the root's
// composition.
QList<OpenerSlotState> openerSlots(TallyraSalesApp& root);

// The names of the slots left empty.
QStringList emptyOpenerSlots(TallyraSalesApp& root);

// The start-up check over every layer's list (strict: see checkOpenerSlots in core/root).
void checkOpenerSlots(TallyraSalesApp& root, bool strict);

} // namespace tallyra
