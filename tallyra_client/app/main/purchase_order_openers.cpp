/*
 * Registers the coroutine that opens the create dialog and hands the created purchase order back
 * to the feature that asked for it.
 */
#include "app/main/purchase_order_openers.h"

#include <QPointer>

#include "app/main/tallyra_sales_app.h"
#include "backoffice/purchase_orders/create/create_purchase_order_dialog.h"
#include "data/repository/repository_holder.h"
#include "features/purchase_orders/purchase_order_create_openers.h"

namespace tallyra {

void registerPurchaseOrderOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    PurchaseOrderCreateOpeners::instance().openCreatePurchaseOrderDialog =
        [guard](QWidget* context) -> QCoro::Task<std::optional<PurchaseOrder>> {
        // Nullopt is the answer once the root is gone. The dialog's own result has the same type,
        // so a caller cannot tell a missing root from a dialog that ended without an order.
        if (!guard)
            co_return std::nullopt;
        RepositoryHolder& r = guard->repositories();
        CreatePurchaseOrderDialogRepositories repositories{
            {r.storeRepository(), r.currencyRepository(), r.supplierRepository(), r.purchaseRepository(),
             r.orderRepository()},
            r.warehouseRepository()};
        auto opening = CreatePurchaseOrderDialog::open(context, std::move(repositories));
        std::optional<PurchaseOrder> created = co_await std::move(opening);
        co_return created;
    };
}

} // namespace tallyra
