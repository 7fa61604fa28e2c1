/*
 * Makes the transfers between stores reachable in two ways: as a page of the main menu and as a
 * dialog opened from the stock history. Both draw on the same set of repositories, put together by
 * one helper, and both look at the root at the time of the call.
 */
#include "app/main/area_setup.h"

#include <QPointer>

#include "app/root/tallyra_sales_app.h"
#include "backoffice/internal_purchase_orders/page/internal_purchase_orders_page.h"
#include "backoffice/report/history_report_openers.h"
#include "data/repository/repository_holder.h"
#include "features/navigation/app_menu_items.h"

namespace tallyra {

namespace {

// The nested braces fill the groups by position, so the order must match the struct. The product
// repository appears twice, once for the dialog itself and once in the last group.
InternalPurchaseOrderDialogRepositories internalPurchaseOrderDialogRepositories(RepositoryHolder& r)
{
    return {{r.internalPurchaseRepository(), r.warehouseRepository(), r.stockRepository()},
            r.productRepository(),
            {r.configRepository(), r.printerRepository(), r.productRepository()}};
}

} // namespace

void registerInternalPurchaseOrderMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    QPointer<TallyraSalesApp> guard(&root);
    targets.pages.insert(AppPageENUM::purchaseAndReceivementInternalPurchase, [guard](QWidget*) -> QWidget* {
        // Without a root the factory returns null instead of a page, so whoever calls it must
        // allow for that.
        if (!guard)
            return nullptr;
        RepositoryHolder& r = guard->repositories();
        return new InternalPurchaseOrdersPage({internalPurchaseOrderDialogRepositories(r), r.storeRepository()});
    });
    // A transfer named in the stock history opens in its dialog.
    openerSet<HistoryReportOpeners>().openInternalPurchaseOrder = [guard](QWidget* context, Store sendingStore,
                                                                          InternalPurchaseOrder order,
                                                                          Store receivingStore) -> QCoro::Task<void> {
        if (!guard)
            co_return;
        // Everything is moved or read into the dialog before the wait; the guard is not touched
        // afterwards.
        auto opening = InternalPurchaseOrderOpenDialog::open(
            context, internalPurchaseOrderDialogRepositories(guard->repositories()), std::move(sendingStore),
            std::move(order), std::move(receivingStore));
        co_await std::move(opening);
    };
}

} // namespace tallyra
