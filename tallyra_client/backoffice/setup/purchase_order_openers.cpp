/*
 * Connects the purchase order dialogs and pages to the openers and the main menu. One function
 * builds the nested repository bundle; the two dialog slots take the half they need from it, and
 * the two menu pages take it whole. Slots and page builders look up the holder when they run, and
 * give back an empty result or null without one. The filters kept for the pages are the state that
 * outlives a page.
 */
#include "backoffice/setup/purchase_order_openers.h"

#include "backoffice/purchase_orders/create/create_purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/page/purchase_orders_page.h"
#include "core/enums/product_enums.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/navigation/app_menu_items.h"
#include "features/notifications/search/notification_search_context.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "features/setup/counter_screens.h"
#include "l10n/app_localizations.h"

namespace tallyra {

// Builds the dialog half and the create half of the result from one holder. The customer
// reservations page's builder calls it too, so a change to the bundle reaches that page as well.
PurchaseOrdersPageRepositories purchaseOrdersPageRepositories(RepositoryHolder& r)
{
    // The inner braces are matched to the members by position. One repository may stand in several
    // groups, as the purchase repository does in three of these.
    PurchaseOrderDialogRepositories dialog{
        {r.supplierRepository(), r.storeRepository(), r.purchaseRepository(), r.receivementRepository()},
        {r.purchaseRepository(), r.receivementRepository(), r.warehouseRepository(), r.orderRepository()},
        {r.orderRepository(), r.notificationRepository(), r.templateRepository()},
        {r.purchaseRepository(), r.warehouseRepository(), r.orderRepository(), r.notificationRepository()},
        {r.configRepository(), r.printerRepository(), r.productRepository()},
        notificationSearchContext(r)};
    CreatePurchaseOrderDialogRepositories create{{r.storeRepository(), r.currencyRepository(), r.supplierRepository(),
                                                  r.purchaseRepository(), r.orderRepository()},
                                                 r.warehouseRepository()};
    return {std::move(dialog), std::move(create)};
}

void registerPurchaseOrderOpeners()
{
    // The empty optional stands for no order created, whether the dialog was left without one or
    // there were no repositories to open it with.
    openerSet<PurchaseOrderCreateOpeners>().openCreatePurchaseOrderDialog =
        [](QWidget* context) -> QCoro::Task<std::optional<PurchaseOrder>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        // The bundle is a temporary that ends with this statement; just its create part goes to
        // the dialog.
        auto opening = CreatePurchaseOrderDialog::open(context, purchaseOrdersPageRepositories(*held).create);
        std::optional<PurchaseOrder> created = co_await std::move(opening);
        co_return created;
    };
    openerSet<PurchaseOrderCreateOpeners>().openPurchaseOrderEditDialog =
        [](QWidget* context, QString purchaseOrderUid,
           QString storeUid) -> QCoro::Task<std::optional<PurchaseOrderDialogResult>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        auto opening = PurchaseOrderDialog::open(context, purchaseOrdersPageRepositories(*held).dialog,
                                                 std::move(purchaseOrderUid), std::move(storeUid));
        std::optional<PurchaseOrderDialogResult> result = co_await std::move(opening);
        co_return result;
    };
}

// The page builders share ownership of the filter holders, so a stored filter lives as long as the
// registered builder and not merely as long as one page. Both holders start empty.
void registerPurchaseOrderMenuTargets(AppMenuTargets& targets)
{
    // Each page comes back with the filter it was left with.
    auto purchasesFilter = std::make_shared<std::optional<PurchaseOrderSearchFilter>>();
    // A holder of its own keeps a filter left on the purchases page from coming back on the
    // receiving page.
    auto receivingFilter = std::make_shared<std::optional<PurchaseOrderSearchFilter>>();
    targets.pages.insert(AppPageENUM::purchaseAndReceivementPurchases, [purchasesFilter](QWidget*) -> QWidget* {
        PurchaseOrdersPageOptions options;
        options.keptFilter = purchasesFilter;
        options.filter = PurchaseOrderSearchFilter::purchase();
        options.statuses = PurchaseOrderStatusENUMX::validPurchaseValues();
        options.createNew = true;
        options.objectName = QStringLiteral("purchaseOrdersPurchasesPage");
        RepositoryHolder* held = rootRepositories();
        return held ? new PurchaseOrdersPage(purchaseOrdersPageRepositories(*held), std::move(options)) : nullptr;
    });
    targets.pages.insert(AppPageENUM::purchaseAndReceivementReceivement, [receivingFilter](QWidget*) -> QWidget* {
        PurchaseOrdersPageOptions options;
        options.keptFilter = receivingFilter;
        options.filter = PurchaseOrderSearchFilter::receivement();
        options.statuses = PurchaseOrderStatusENUMX::validReceivementValues();
        // The same create dialog as the purchases page's.
        options.createNew = true;
        // Read when the page is built and not at registration, so the label follows the language
        // of that moment.
        options.createNewLabel = AppLocalizations::current().directReceive();
        options.objectName = QStringLiteral("purchaseOrdersReceivingPage");
        RepositoryHolder* held = rootRepositories();
        return held ? new PurchaseOrdersPage(purchaseOrdersPageRepositories(*held), std::move(options)) : nullptr;
    });
}

} // namespace tallyra
