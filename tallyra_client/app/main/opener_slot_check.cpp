/*
 * Gathers the state of the opener slots of each area into one list, then leaves finding the empty
 * ones and checking them to overloads that take such a list.
 */
#include "app/main/opener_slot_check.h"

#include "app/root/tallyra_sales_app.h"
#include "backoffice/setup/backoffice_screens.h"
#include "data/repository/root_repositories.h"
#include "features/navigation/app_menu_items.h"
#include "features/setup/counter_screens.h"
#include "service/setup/workshop_setup.h"

namespace tallyra {

QList<OpenerSlotState> openerSlots(TallyraSalesApp& root)
{
    QList<OpenerSlotState> all = coreOpenerSlots();
    all += dataOpenerSlots();
    // The features' slots are judged together with the menu targets, so those must be available
    // from the root by now.
    all += featuresOpenerSlots(root.lookup<AppMenuTargets>());
    all += backofficeOpenerSlots();
    all += serviceOpenerSlots();
    return all;
}

QStringList emptyOpenerSlots(TallyraSalesApp& root) { return emptyOpenerSlots(openerSlots(root)); }

void checkOpenerSlots(TallyraSalesApp& root, bool strict) { checkOpenerSlots(openerSlots(root), strict); }

} // namespace tallyra
