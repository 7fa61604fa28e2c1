/*
 * Joins the menu and the shared slots to the order searches. The menu gets the search by handling
 * and the one for customer orders; the slots get the search by text and the test of whether an
 * order is open in the sale. The searches are spawned under one log name, as their callbacks
 * return nothing to wait on.
 */
#include "core/state/spawn.h"
#include "features/navigation/app_menu_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/customer_orders/customer_orders.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/setup/counter_screens.h"

namespace tallyra {

namespace {
const QString kOrderSearchTargetsLogName = QStringLiteral("OrderSearchTargets");
}

void registerOrderSearchMenuTargets(AppMenuTargets& targets)
{
    targets.openOrderSearchWithHandling = [](QWidget* context, const Handling& handling) {
        spawn(onOpenOrderSearchWithHandling(context, handling), kOrderSearchTargetsLogName);
    };
    targets.buttons.insert(AppMenuAction::customerOrders, [](QWidget* context) {
        spawn(onOpenCustomerOrderSearchDialog(context), kOrderSearchTargetsLogName);
    });
}

void registerOrderSearchOpeners(std::function<bool(const QString& orderUid)> isOpenInSale)
{
    openerSet<OrderSearchEnvironment>().isOpenInSale = std::move(isOpenInSale);
    openerSet<FeatureDialogOpeners>().openOrderSearchSettled = [](QWidget* context, const QString& text) {
        spawn(onOpenOrderSearchSettled(context, text), kOrderSearchTargetsLogName);
    };
}

} // namespace tallyra
