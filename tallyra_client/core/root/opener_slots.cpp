#include "core/root/opener_slot.h"
#include "core/root/opener_slot_check.h"

// The slots of the core layer's sets that the start-up check requires filled.
namespace tallyra {

QList<OpenerSlotState> coreOpenerSlots()
{
    return {
        TALLYRA_OPENER_SLOT(EmptySlotNotice, show),
    };
}

} // namespace tallyra
