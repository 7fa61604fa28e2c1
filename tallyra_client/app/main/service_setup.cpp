#include "app/main/area_setup.h"

namespace tallyra {

void setupService(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    registerShipmentActOpeners(root);
    registerServiceIntakeSaleLookupOpeners(root);
    registerServiceSaleCasesOpeners(root);
    // The service workspace and the case dialog.
    menus << registerServiceMenuTargets << registerServiceIntakeMenuTargets << registerServiceShipmentsMenuTargets;
}

} // namespace tallyra
