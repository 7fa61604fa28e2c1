/*
 * Opens the general quantity dialog for a line of the sale and connects its change and remove
 * callbacks to the SaleCubit. The first callback sets up two watches on the sale's state, and
 * whichever operation is reported shows its banner and pops the dialog. The watches are shared by
 * the callbacks and the coroutine, which drops them after the dialog has closed.
 */
#include "features/sale/widgets/order_item_change_quantity_touch_dialog.h"

#include <QPointer>

#include "core/state/spawn.h"
#include "features/orders/order_item_change_quantity/order_item_change_quantity_dialog.h"
#include "features/sale/sale_cubit/order_line.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_dialogs/sale_operation_watch.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

// Starts with the widget itself and climbs its parents; null when none of them is a GlobalDialog.
GlobalDialog* touchQuantityDialogOf(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* dialog = qobject_cast<GlobalDialog*>(w))
            return dialog;
    }
    return nullptr;
}

// The watches of the line's change and removal while the dialog is open.
struct TouchQuantityWatches {
    std::unique_ptr<SaleOperationWatch> update;
    std::unique_ptr<SaleOperationWatch> remove;

    // The dialog is made elsewhere, so it can only be found from the widget a callback passes in.
    // That is why the watches are made on first use.
    void watch(std::shared_ptr<SaleCubit> sale, QWidget* at)
    {
        // Both watches are made together, so one check covers them; a second attempt in the same
        // dialog reuses them and does not show the banner twice.
        if (update)
            return;
        QPointer<GlobalDialog> dialog(touchQuantityDialogOf(at));
        // Builds the handler for either watch. The guarded pointer is copied into it, so a dialog
        // that is already gone is not popped.
        const auto closeWith = [dialog](QString banner) {
            return [dialog, banner](const SaleOperationWatch::Outcome&) {
                openerSet<SaleActionDialogs>().showSuccessBanner(banner);
                if (dialog)
                    dialog->pop();
            };
        };
        const AppLocalizations& l = AppLocalizations::current();
        update = std::make_unique<SaleOperationWatch>(
            sale, at,
            [](const SaleState& s) {
                return SaleOperationWatch::Outcome{s.orderItemUpdateState.status, s.orderItemUpdateState.error,
                                                   std::nullopt};
            },
            closeWith(l.orderItemChangeQuantityDialogUpdatedBanner()));
        remove = std::make_unique<SaleOperationWatch>(
            sale, at,
            [](const SaleState& s) {
                return SaleOperationWatch::Outcome{s.orderItemRemoveState.status, s.orderItemRemoveState.error,
                                                   std::nullopt};
            },
            closeWith(l.orderItemChangeQuantityDialogRemovedBanner()));
    }
};

} // namespace

QCoro::Task<void> OrderItemChangeQuantityTouchDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                           OrderLine line)
{
    auto watches = std::make_shared<TouchQuantityWatches>();
    OrderItemChangeQuantityArgs args;
    args.item = line.orderItem;
    if (sale->state().orderLineQuantityLimitedToOne(line)) {
        args.minimum = -1;
        args.maximum = 1;
    }
    args.onQuantityChanged = [sale, watches](QWidget* at, const OrderItem& item, qint64 quantity) {
        // Watch first, then start the operation, so that its outcome cannot arrive unobserved.
        watches->watch(sale, at);
        spawn(sale->onOrderItemQuantityChanged(item, quantity), QStringLiteral("TouchQuantity.change"));
    };
    args.onRemove = [sale, watches](QWidget* at, const OrderItem& item) {
        watches->watch(sale, at);
        spawn(sale->onOrderItemDeleted(item), QStringLiteral("TouchQuantity.remove"));
    };
    auto showing = OrderItemChangeQuantityDialog::open(context, std::move(args));
    co_await std::move(showing);
    // Reset explicitly: the callbacks share ownership of the watches and could otherwise keep them
    // running after the dialog.
    watches->update.reset();
    watches->remove.reset();
}

} // namespace tallyra
