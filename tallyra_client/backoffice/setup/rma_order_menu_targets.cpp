/*
 * Fills slots in three opener sets and adds one menu page, looking up the repositories at each
 * use. The longest path starts in a purchase order: its createRma slot runs a chain of three
 * dialogs, choosing products, creating the return and opening it, where each next one needs a
 * result from the one before and a widget that still exists.
 */
#include "backoffice/setup/backoffice_screens.h"

#include <QPointer>

#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/rma_orders/create_rma_order/create_rma_order_dialog.h"
#include "backoffice/rma_orders/rma_order_open/add_product/rma_order_add_product_button.h"
#include "backoffice/rma_orders/rma_order_open/rma_order_open_dialog.h"
#include "backoffice/rma_orders/rma_orders_page/rma_orders_page.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/navigation/app_menu_items.h"
#include "features/products/select_products/select_products_dialog.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

// Returns to suppliers: the create dialog, the products of an order, the purchase order's
// "Create RMA" and the list page of the main menu.
namespace tallyra {

// Shared by the create dialog's opener and the list page, so both work on the same repositories.
// The braces are matched to the members by position.
CreateRMAOrderDialogRepositories createRMAOrderDialogRepositories(RepositoryHolder& r)
{
    return {{r.purchaseRepository(), r.receivementRepository(), r.rmaOrderRepository(), r.serviceRepository(),
             r.supplierRepository()},
            r.reasonsRepository(),
            r.storeRepository(),
            r.warehouseRepository()};
}

namespace {

RMAOrderAddProductRepositories rmaOrderAddProductRepositories(RepositoryHolder& r)
{
    return {r.productRepository(), r.warehouseRepository(), r.stockRepository()};
}

// The received goods of the purchase order chosen, a return made of them and opened.
QCoro::Task<void> createRMAOrderFromPurchaseOrder(QPointer<QWidget> context, PurchaseOrder purchaseOrder)
{
    // With nothing returnable there is nothing to choose, so a warning that names the purchase
    // number takes the place of an empty selection dialog.
    if (purchaseOrder.getReturnableProductQuantityDetails().isEmpty()) {
        GlobalBanner::showWarningBanner(
            AppLocalizations::current().rmaOrderNothingReceivedToReturnText(purchaseOrder.purchaseNumber));
        co_return;
    }
    auto choosing = SelectProductsDialog::open(context, purchaseOrder.getReturnableProductQuantityDetails());
    const std::optional<QList<ProductQuantityDetails>> products = co_await std::move(choosing);
    // Three ways to stop: the choice was cancelled, it was confirmed with no products, or the
    // widget was destroyed during the wait, in which case the QPointer has become null.
    if (!products || products->isEmpty() || !context)
        co_return;
    CreateRMAOrderArgs args;
    // Moved only now, after the last read of the order above.
    args.purchaseOrder = std::move(purchaseOrder);
    args.products = products;
    auto creating = openCreateRMAOrderDialog(context, std::move(args));
    const std::optional<RMAOrder> created = co_await std::move(creating);
    // The widget may have gone during this second wait too, so it is tested again before its next
    // use.
    if (!created || !context)
        co_return;
    auto opening = onOpenRMAOrderDialog(context, created->rmaOrderUid);
    co_await std::move(opening);
}

} // namespace

// Called by registerRMAOrderOpeners, which then adds the slot for opening an existing return.
void registerCreateRMAOrderOpeners()
{
    openerSet<RMAOrderOpeners>().openCreateRMAOrderDialog =
        [](QWidget* context, CreateRMAOrderArgs args) -> QCoro::Task<std::optional<RMAOrder>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        auto opening = CreateRMAOrderDialog::open(context, createRMAOrderDialogRepositories(*held), std::move(args));
        std::optional<RMAOrder> created = co_await std::move(opening);
        co_return created;
    };
    // The result is null, and so no button, when there are no repositories.
    openerSet<RMAOrderDialogParts>().addProductButton = [](QWidget* context, std::shared_ptr<RMAOrderOpenCubit> cubit,
                                                           FocusNode* mainAction) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        return RMAOrderAddProductButton(context, std::move(cubit), mainAction, rmaOrderAddProductRepositories(*held));
    };
    openerSet<PurchaseOrderDialogParts>().createRma = [](QWidget* context,
                                                         PurchaseOrder purchaseOrder) -> QCoro::Task<void> {
        // The raw pointer turns into a QPointer parameter here, kept in the called coroutine's
        // frame, so it can be tested after the waits.
        auto creating = createRMAOrderFromPurchaseOrder(context, std::move(purchaseOrder));
        co_await std::move(creating);
    };
}

void registerRMAOrderMenuTargets(AppMenuTargets& targets)
{
    targets.pages.insert(AppPageENUM::purchaseAndReceivementRmaOrders, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        return held ? new RMAOrdersPage(createRMAOrderDialogRepositories(*held)) : nullptr;
    });
}

} // namespace tallyra
