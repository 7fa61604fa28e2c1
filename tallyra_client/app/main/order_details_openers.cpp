/*
 * Fills the order details slot of the feature openers with a coroutine that collects a new dialog
 * context from the root at each opening.
 */
#include "app/main/order_details_openers.h"

#include <QPointer>

#include "app/main/tallyra_sales_app.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_details_open/order_details_open_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"

namespace tallyra {

namespace {

OrderDetailsOpenDialogContext orderDetailsContext(TallyraSalesApp& root)
{
    OrderDetailsOpenDialogContext c = OrderDetailsOpenDialogContext::of(root.repositories());
    QPointer<TallyraSalesApp> guard(&root);
    c.isOrderOpenInSale = [guard](const QString& orderUid) {
        // The order of the tests matters: lookup is reached only while the root lives and a
        // SaleCubit has been made. In every other case the order counts as not open.
        return guard && guard->isMade<SaleCubit>() && guard->lookup<SaleCubit>().state().getIsThisOrderOpen(orderUid);
    };
    return c;
}

} // namespace

void registerOrderDetailsOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    FeatureDialogOpeners::instance().onOpenOrderDetailsDialog =
        [guard](QWidget* context, Order order, OrderDetailsDialogOptions options) -> QCoro::Task<std::optional<bool>> {
        // An opening after the root is gone ends here with nullopt, before the guard is
        // dereferenced.
        if (!guard)
            co_return std::nullopt;
        auto opening = OrderDetailsOpenDialog::open(context, {std::move(order), std::move(options)},
                                                    orderDetailsContext(*guard));
        const std::optional<bool> changed = co_await std::move(opening);
        co_return changed;
    };
}

} // namespace tallyra
