/*
 * Opens the credit dialog for an order and gives back what the dialog returns, or nullopt when
 * there is no run. The dialog is handed the order's uid and store instead of the Order itself, and
 * reaches the order details through the shared opener.
 */
#include "features/setup/counter_screens.h"

#include "core/state/spawn.h"
#include "data/models/order/order.h"
#include "data/repository/order_repository.h"
#include "data/repository/reasons_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/warehouse_repository.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_credit/order_credit_dialog.h"

namespace tallyra {

void registerOrderCreditOpeners(FeatureDialogOpeners& openers)
{
    openers.openOrderCreditDialog = [](QWidget* context, Order order) -> QCoro::Task<std::optional<Order>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        OrderCreditDialogArgs args{
            {held->orderRepository(), held->reasonsRepository(), held->warehouseRepository()},
            order.orderUid,
            order.storeUid,
            [](QWidget* at, const Order& shown) {
                // The details slot is looked up when the callback runs, so it may be registered
                // after this one. The task is spawned because the callback returns nothing.
                spawn(openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(at, shown, {.viewMode = true}),
                      QStringLiteral("OrderCreditDialog.details"));
            }};
        auto dialog = OrderCreditDialog::open(context, std::move(args));
        co_return co_await std::move(dialog);
    };
}

} // namespace tallyra
