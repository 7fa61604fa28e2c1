/*
 * Lists, for the start-up check, the opener slots of the back office's own sets together with
 * their state. Other setup functions fill the slots, so the list says something useful once those
 * have run.
 */
#include "backoffice/campaigns/campaign_openers.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "backoffice/purchase_orders/open/add_product/purchase_order_add_products.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/report/history_report_openers.h"
#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "backoffice/setup/backoffice_screens.h"
#include "core/root/opener_slot_check.h"

// The slots of the back office's sets that the start-up check requires filled: a slot added to a set
// of this layer is named here.
namespace tallyra {

// The slots are filled from several places: registerCampaignMenuTargets sets openCampaignDialog,
// registerHistoryReportOpeners sets both history contexts and openRmaOrder,
// registerInternalPurchaseOrderMenuTargets sets openInternalPurchaseOrder, and
// registerCreateRMAOrderOpeners sets createRma and addProductButton. Dropping one of these calls
// from the set-up takes its slots with it.
QList<OpenerSlotState> backofficeOpenerSlots()
{
    // The list is kept by hand, so a slot missing here is not reported by it. Sets that live with
    // the features, such as PurchaseOrderCreateOpeners and RMAOrderOpeners, are filled by the same
    // set-up code but are not named here.
    return {
        TALLYRA_OPENER_SLOT(CampaignDialogOpeners, openCampaignDialog),
        TALLYRA_OPENER_SLOT(CampaignOpenDialogParts, selectProductsButton),
        TALLYRA_OPENER_SLOT(CampaignOpenDialogParts, selectionList),
        TALLYRA_OPENER_SLOT(CampaignOpenDialogParts, openDiscountAndRules),
        TALLYRA_OPENER_SLOT(CampaignOpenDialogParts, openStoreSelection),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, internalInfoNotice),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, noVariantsNotice),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, askEditExisting),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, addProductForm),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, selectVariant),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, magicPaste),
        TALLYRA_OPENER_SLOT(PurchaseOrderAddProductsDialogs, scan),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, openReceivementList),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, openReceivement),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, openReservations),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, openCreatedOptions),
        TALLYRA_OPENER_SLOT(PurchaseOrderDialogParts, createRma),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, serialHistoryContext),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, warehouseHistoryContext),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, openServiceOrder),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, openServiceOrderUids),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, openRmaOrder),
        TALLYRA_OPENER_SLOT(HistoryReportOpeners, openInternalPurchaseOrder),
        TALLYRA_OPENER_SLOT(RMAOrderDialogParts, addProductButton),
    };
}

} // namespace tallyra
