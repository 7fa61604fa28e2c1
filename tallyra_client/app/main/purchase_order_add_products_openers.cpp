/*
 * Installs the builder of an extra action on the active purchase order: a button over the
 * repositories that adding products needs.
 */
#include "app/main/area_setup.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "backoffice/purchase_orders/open/add_product/purchase_order_add_products.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "data/repository/repository_holder.h"
#include "widgets/buttons.h"

namespace tallyra {

void registerPurchaseOrderAddProductsOpeners(TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    PurchaseOrderDialogBodyWidget::activeActionsBuilder() = [guard](FocusNode* mainAction) -> QList<QWidget*> {
        // Once the root is gone the list is empty, so the dialog gets no button from here.
        if (!guard)
            return {};
        RepositoryHolder& r = guard->repositories();
        // The values are matched by position, so the inner group must keep this order.
        PurchaseOrderAddProductsRepositories repositories{
            r.productRepository(),
            {r.supplierRepository(), r.stockRepository(), r.warehouseRepository(), r.purchaseRepository()}};
        return {purchaseOrderAddProductButton(std::move(repositories), mainAction)};
    };
}

} // namespace tallyra
