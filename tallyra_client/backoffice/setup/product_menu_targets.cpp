/*
 * Puts the products and the price lists pages into the main menu's page table. The holder is
 * looked up when a page is built, and without one the builder returns null in place of a page.
 */
#include "backoffice/pricelists/pricelists_page.h"
#include "backoffice/setup/backoffice_screens.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/navigation/app_menu_items.h"
#include "features/products/products_page/products_page.h"

namespace tallyra {

void registerProductMenuTargets(AppMenuTargets& targets)
{
    targets.pages.insert(AppPageENUM::productsProducts, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        return held ? new ProductsPage(*held) : nullptr;
    });
    targets.pages.insert(AppPageENUM::productsPricelists, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        // This page gets just two repositories, while the products page above takes the whole
        // holder.
        return held ? new PricelistsPage({held->priceRepository(), held->productRepository()}) : nullptr;
    });
}

} // namespace tallyra
