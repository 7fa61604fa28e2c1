#include "app/main/area_setup.h"
#include "app/main/sale_menu_targets.h"

namespace tallyra {

void setupSale(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    // ---- Sale: actions, listeners and the shared sale dialogs
    registerSaleOpeners(root);
    // ----
    // ---- Keyboard-mode sale
    registerKeyboardSaleOpeners(root);
    menus << registerSaleMenuTargets;
    // ----
}

} // namespace tallyra
