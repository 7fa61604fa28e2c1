#include "app/main/area_setup.h"
#include "backoffice/report/history_report_openers.h"
#include "backoffice/report/serial_history/serial_history_dialog.h"
#include "backoffice/setup/backoffice_screens.h"
#include "backoffice/setup/purchase_order_openers.h"
#include "backoffice/setup/report_menu_targets.h"
#include "backoffice/setup/rma_order_openers.h"
#include "service/service_order_case/service_order_case_stack.h"
#include "service/service_order_case/ui_functions/service_order_case_unit_actions.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"

namespace tallyra {

void setupBackoffice(TallyraSalesApp&, QList<MenuTargetsSetup>& menus)
{
    // The purchase order dialogs the counter features open.
    registerPurchaseOrderOpeners();
    registerPurchaseOrderAddProductsOpeners();
    // The stock and the serial history: their reads and the document dialogs they open.
    registerHistoryReportOpeners();
    // Where the histories and the workshop meet: a document of the history opens its service order,
    // and the case's "Where has this unit been?" opens the serial history.
    HistoryReportOpeners& history = openerSet<HistoryReportOpeners>();
    history.openServiceOrder = [](QWidget* context, QString serviceOrderUid) {
        return onOpenServiceOrder(context, std::move(serviceOrderUid));
    };
    history.openServiceOrderUids = [] { return ServiceOrderCaseStack::instance().openServiceOrderUids(); };
    openerSet<ServiceOrderCaseOpeners>().serialHistory = [](QWidget* context, QString serial,
                                                            std::optional<SerialTimelineProduct> product) {
        return SerialHistoryDialog::open(context, std::move(product), std::move(serial));
    };
    // The return-to-supplier order dialog.
    registerRMAOrderOpeners();
    menus << registerReportMenuTargets << registerCampaignMenuTargets << registerPurchaseOrderMenuTargets
          << registerRMAOrderMenuTargets << registerPurchasingMenuTargets << registerInternalPurchaseOrderMenuTargets;
}

} // namespace tallyra
