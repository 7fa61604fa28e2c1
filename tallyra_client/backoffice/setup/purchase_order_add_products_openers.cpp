/*
 * Sets the builder that gives the purchase order dialog its action widgets: a single add-product
 * button, built anew at each call from the repositories of that moment.
 */
#include "backoffice/setup/backoffice_screens.h"

#include "backoffice/purchase_orders/open/add_product/purchase_order_add_products.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "widgets/buttons.h"

namespace tallyra {

void registerPurchaseOrderAddProductsOpeners()
{
    // The builder is assigned, not added to a list, so another assignment would replace this one.
    PurchaseOrderDialogBodyWidget::activeActionsBuilder() = [](FocusNode* mainAction) -> QList<QWidget*> {
        RepositoryHolder* held = rootRepositories();
        // An empty list leaves the dialog without the button instead of failing.
        if (!held)
            return {};
        RepositoryHolder& r = *held;
        PurchaseOrderAddProductsRepositories repositories{
            r.productRepository(),
            {r.supplierRepository(), r.stockRepository(), r.warehouseRepository(), r.purchaseRepository()}};
        return {purchaseOrderAddProductButton(std::move(repositories), mainAction)};
    };
}

} // namespace tallyra
