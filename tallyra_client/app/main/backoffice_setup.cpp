#include "app/main/area_setup.h"
#include "backoffice/setup/backoffice_screens.h"
#include "backoffice/setup/purchase_order_openers.h"
#include "backoffice/setup/report_menu_targets.h"
#include "backoffice/setup/rma_order_openers.h"

namespace tallyra {

void setupBackoffice(TallyraSalesApp& root, QList<MenuTargetsSetup>& menus)
{
    // The purchase order dialogs the counter features open.
    registerPurchaseOrderOpeners();
    registerPurchaseOrderAddProductsOpeners();
    // The stock and the serial history: their reads and the document dialogs they open.
    registerHistoryReportOpeners(root);
    // The return-to-supplier order dialog.
    registerRMAOrderOpeners();
    menus << registerReportMenuTargets << ownMenuTargets(registerCampaignMenuTargets)
          << ownMenuTargets(registerPurchaseOrderMenuTargets) << ownMenuTargets(registerRMAOrderMenuTargets)
          << ownMenuTargets(registerPurchasingMenuTargets) << ownMenuTargets(registerInternalPurchaseOrderMenuTargets);
}

} // namespace tallyra
