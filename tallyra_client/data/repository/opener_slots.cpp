#include "core/root/opener_slot_check.h"
#include "data/repository/root_repositories.h"

// The slots of the data layer's sets that the start-up check requires filled.
namespace tallyra {

QList<OpenerSlotState> dataOpenerSlots()
{
    return {
        TALLYRA_OPENER_SLOT(RootRepositories, held),
    };
}

} // namespace tallyra
