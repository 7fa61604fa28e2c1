/*
 * Connects the main menu and the return shortcut to the order lists, and gives those lists,
 * through OrderSearchEnvironment, the way to ask whether an order is open in the sale.
 */
#include "app/main/area_setup.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "core/state/spawn.h"
#include "features/navigation/app_menu_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/customer_orders/customer_orders.h"
#include "features/orders/search/order_search_entry_points.h"

namespace tallyra {

namespace {
const QString kOrderSearchTargetsLogName = QStringLiteral("OrderSearchTargets");
}

void registerOrderSearchMenuTargets(AppMenuTargets& targets, TallyraSalesApp&)
{
    targets.openOrderSearchWithHandling = [](QWidget* context, const Handling& handling) {
        // A menu target is a plain callback that cannot await, so the coroutine goes to spawn with
        // the shared log name, and the callback returns without waiting for the list.
        spawn(onOpenOrderSearchWithHandling(context, handling), kOrderSearchTargetsLogName);
    };
    targets.buttons.insert(AppMenuAction::customerOrders, [](QWidget* context) {
        spawn(onOpenCustomerOrderSearchDialog(context), kOrderSearchTargetsLogName);
    });
}

void registerOrderSearchOpeners(TallyraSalesApp& root)
{
    openerSet<OrderSearchEnvironment>().isOpenInSale = isOpenInSaleOf(root);
    openerSet<FeatureDialogOpeners>().openOrderSearchSettled = [](QWidget* context, const QString& text) {
        spawn(onOpenOrderSearchSettled(context, text), kOrderSearchTargetsLogName);
    };
}

} // namespace tallyra
