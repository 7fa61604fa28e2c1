/*
 * Gives the main menu the builders of the products page and the price lists page.
 */
#include "app/main/area_setup.h"

#include "app/root/tallyra_sales_app.h"
#include "backoffice/pricelists/pricelists_page.h"
#include "data/repository/repository_holder.h"
#include "features/navigation/app_menu_items.h"
#include "features/products/products_page/products_page.h"

namespace tallyra {

void registerProductMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    TallyraSalesApp* r = &root;
    // The repositories are read inside the builder, so a page gets what the root holds when the
    // page is built, not at registration.
    targets.pages.insert(AppPageENUM::productsProducts,
                         [r](QWidget*) -> QWidget* { return new ProductsPage(r->repositories()); });
    targets.pages.insert(AppPageENUM::productsPricelists, [r](QWidget*) -> QWidget* {
        return new PricelistsPage({r->repositories().priceRepository(), r->repositories().productRepository()});
    });
}

} // namespace tallyra
