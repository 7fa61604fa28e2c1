#include "features/rma_orders/rma_order_openers.h"
#include "core/diagnostics/log_areas.h"

#include <QDebug>

namespace tallyra {

QCoro::Task<void> onOpenRMAOrderDialog(QWidget* context, QString rmaOrderUid)
{
    const auto& open = openerSet<RMAOrderOpeners>().openRMAOrderDialog;
    if (!open) {
        qCWarning(lcPurchasing) << "No return-to-supplier order dialog is registered";
        co_return;
    }
    auto opening = open(context, std::move(rmaOrderUid));
    co_await std::move(opening);
}

QCoro::Task<std::optional<RMAOrder>> openCreateRMAOrderDialog(QWidget* context, CreateRMAOrderArgs args)
{
    const auto& open = openerSet<RMAOrderOpeners>().openCreateRMAOrderDialog;
    if (!open) {
        qCWarning(lcPurchasing) << "No return-to-supplier create dialog is registered";
        co_return std::nullopt;
    }
    auto opening = open(context, std::move(args));
    std::optional<RMAOrder> created = co_await std::move(opening);
    co_return created;
}

} // namespace tallyra
