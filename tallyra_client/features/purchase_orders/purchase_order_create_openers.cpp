#include "features/purchase_orders/purchase_order_create_openers.h"

#include "core/diagnostics/named_log.h"

namespace tallyra {

QCoro::Task<std::optional<PurchaseOrderDialogResult>>
onOpenPurchaseOrderEditDialog(QWidget* context, QString purchaseOrderUid, QString storeUid)
{
    const auto& open = openerSet<PurchaseOrderCreateOpeners>().openPurchaseOrderEditDialog;
    if (!open) {
        namedLog(lcPurchasing(), QStringLiteral("onOpenPurchaseOrderEditDialog"),
                 QStringLiteral("No purchase order dialog"));
        co_return std::nullopt;
    }
    auto opening = open(context, std::move(purchaseOrderUid), std::move(storeUid));
    std::optional<PurchaseOrderDialogResult> result = co_await std::move(opening);
    co_return result;
}

} // namespace tallyra
