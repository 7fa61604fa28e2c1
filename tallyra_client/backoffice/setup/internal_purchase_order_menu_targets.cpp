/*
 * Adds the internal purchase page to the main menu and fills the stock history's slot that opens
 * one such order in its dialog. Both build their repositories through one helper, so page and
 * dialog get the same set, and both look up the holder at the moment of use.
 */
#include "backoffice/setup/backoffice_screens.h"

#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_page.h"
#include "backoffice/report/history_report_openers.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/navigation/app_menu_items.h"

namespace tallyra {

namespace {

// The nested braces are matched to the members of the result by position, so the order here has to
// follow their declaration. The product repository goes in twice, once on its own and once beside
// the config and printer repositories.
InternalPurchaseOrderDialogRepositories internalPurchaseOrderDialogRepositories(RepositoryHolder& r)
{
    return {{r.internalPurchaseRepository(), r.warehouseRepository(), r.stockRepository()},
            r.productRepository(),
            {r.configRepository(), r.printerRepository(), r.productRepository()}};
}

} // namespace

void registerInternalPurchaseOrderMenuTargets(AppMenuTargets& targets)
{
    targets.pages.insert(AppPageENUM::purchaseAndReceivementInternalPurchase, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        RepositoryHolder& r = *held;
        return new InternalPurchaseOrdersPage({internalPurchaseOrderDialogRepositories(r), r.storeRepository()});
    });
    // A transfer named in the stock history opens in its dialog.
    openerSet<HistoryReportOpeners>().openInternalPurchaseOrder = [](QWidget* context, Store sendingStore,
                                                                     InternalPurchaseOrder order,
                                                                     Store receivingStore) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        // A null holder turns the opening into a task that completes at once.
        if (!held)
            co_return;
        auto opening =
            InternalPurchaseOrderOpenDialog::open(context, internalPurchaseOrderDialogRepositories(*held),
                                                  std::move(sendingStore), std::move(order), std::move(receivingStore));
        co_await std::move(opening);
    };
}

} // namespace tallyra
