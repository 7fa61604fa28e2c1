/*
 * Opens the product information dialog and supplies the page for its reservations. The dialog gets
 * the addresses of the run's repositories and is spawned, as the slot returns nothing; without a
 * run the call does nothing. The page comes through a slot of its own and is built from the
 * arguments it is given, with no lookup here.
 */
#include "features/setup/counter_screens.h"

#include "core/state/spawn.h"
#include "data/repository/order_repository.h"
#include "data/repository/product_package_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/stock_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/warehouse_repository.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/product_reservations/product_info_reservations_tab.h"
#include "features/products/product_info_dialog/product_info_dialog.h"

namespace tallyra {

void registerProductInfoOpeners()
{
    openerSet<FeatureDialogOpeners>().openProductInfoDialog = [](QWidget* context, const QString& productUid) {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return;
        ProductInfoDialogArgs args;
        // Filled by position, so the order must follow the struct's members. These are plain
        // pointers: the holder keeps ownership.
        args.repositories = {&held->productRepository(), &held->warehouseRepository(),      &held->stockRepository(),
                             &held->orderRepository(),   &held->productPackageRepository(), &held->supplierRepository(),
                             &held->purchaseRepository()};
        spawn(ProductInfoDialog::open(context, productUid, std::move(args)), QStringLiteral("ProductInfoDialog"));
    };
    openerSet<ProductInfoPageBuilders>().reservations = [](ProductInfoPageArgs args) -> ProductInfoEnteredPage* {
        return new ProductInfoReservationsTabView(std::move(args));
    };
}

} // namespace tallyra
