/*
 * Adds the customer reservations page and the suppliers page to the main menu. Both builders look
 * up the holder when they run and return null without one.
 */
#include "backoffice/purchase_orders/requests/purchase_requests_page.h"
#include "backoffice/setup/purchase_order_openers.h"
#include "backoffice/suppliers/suppliers_page.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_menu_items.h"

namespace tallyra {

void registerPurchasingMenuTargets(AppMenuTargets& targets)
{
    targets.pages.insert(AppPageENUM::purchaseAndReceivementCustomerReservations, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        RepositoryHolder& repositories = *held;
        // The page gets the full purchase order bundle as well, the one the purchases and
        // receiving pages use. The store and supplier repositories in the last group are pointers
        // into the holder, so they must not be used once it is gone.
        return new PurchaseReceivementCustomerReservationsPage(
            {purchaseOrdersPageRepositories(repositories),
             repositories.orderRepository(),
             {&repositories.storeRepository(), &repositories.supplierRepository()}});
    });
    targets.pages.insert(AppPageENUM::purchaseAndReceivementSuppliers, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        RepositoryHolder& repositories = *held;
        // The user is read here, when the page is built, and not at registration.
        return new SuppliersPage(
            UserManager::instance().user(),
            {repositories.supplierRepository(), &repositories.countryRepository(), &repositories.currencyRepository()});
    });
}

} // namespace tallyra
