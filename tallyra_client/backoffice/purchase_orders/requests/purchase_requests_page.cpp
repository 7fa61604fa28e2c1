/*
 * Shows the purchase requests by order or by product and turns the ticked rows into purchase order
 * lines. Buttons and shortcuts end in one of four handlers, which copy the ticked rows, raise
 * m_busy and spawn a static coroutine that walks through the dialogs. The coroutines hold the page
 * as a QPointer and test it after each dialog, because the page can be destroyed while one is
 * open. m_busy spans the whole run, so a second one cannot start over the first. A run that yields
 * a purchase order ends by reading the lists again without ticks; a cancelled one leaves them as
 * they are.
 */
#include "backoffice/purchase_orders/requests/purchase_requests_page.h"

#include <QVBoxLayout>

#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "features/navigation/app_page_widget.h"
#include "features/purchase_orders/purchase_order_create_openers.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"

namespace tallyra {

namespace {

const QString kPurchaseRequestsPageLog = QStringLiteral("PurchaseReceivementCustomerReservationsPage");

// An existing purchase order of the device's store in status new that may take reservations;
// none when the search is closed.
QCoro::Task<std::optional<PurchaseOrder>> choosePurchaseOrderForRequests(QWidget* context, PurchaseRepository purchases)
{
    // Picking a row closes the dialog with that order, and this is what the awaited task returns.
    // The last callback gives the search each order's availability for reservations.
    auto search = openPurchaseOrderSearchDialog(
        context, std::move(purchases), AppLocalizations::current().purchaseOrdersSearchHintText(),
        PurchaseOrderSearchFilter::purchase(),
        [](QWidget* at, const PurchaseOrder& order) { closePurchaseOrderSearchDialog(at, order); },
        [](const PurchaseOrder& order) -> std::optional<bool> { return order.isAvailableForReservation(); });
    co_return co_await std::move(search);
}

} // namespace

// Two lines suggesting A, B and then B give A, B, B. The result goes to the create dialog as its
// supplier suggestions.
QList<PurchaseRequestSupplier> purchaseRequestSuppliersOf(const QList<PurchaseRequestOrderLine>& lines)
{
    QList<PurchaseRequestSupplier> out;
    for (const PurchaseRequestOrderLine& line : lines)
        out.append(line.item.suppliers);
    return out;
}

PurchaseReceivementCustomerReservationsPage::PurchaseReceivementCustomerReservationsPage(
    PurchaseRequestsPageRepositories repositories, QWidget* parent)
    : QWidget(parent), m_repositories(std::move(repositories))
{
    setObjectName(QStringLiteral("purchaseRequestsPage"));
    PurchaseRequestsSearchViewOptions o{m_repositories.purchaseOrders.dialog.open.purchases, m_repositories.filter};
    // The callbacks below are stored in the view's options and can be called after the page is
    // gone, so they capture this guarded pointer and not the bare this.
    QPointer<PurchaseReceivementCustomerReservationsPage> self(this);
    // Builds the key bindings for one list. byProduct is fixed when the bindings are made, so the
    // keys act on the list they were built for, whatever the other list has ticked.
    const auto submitKeys = [self](bool byProduct) {
        const auto run = [self, byProduct] {
            if (!self)
                return;
            if (byProduct)
                self->onCreateFromProducts();
            else
                self->onCreateFromOrderLines();
        };
        // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter, so
        // both have to be bound.
        return ShortcutBindings{ShortcutConfig(Qt::Key_Return, true).bind(run),
                                ShortcutConfig(Qt::Key_Enter, true).bind(run)};
    };
    o.productSelection.disableSelectAll = true;
    o.productSelection.selectionActionsBuilder = [self](QWidget*, const auto&) {
        return self ? self->actions(true) : QList<QWidget*>{};
    };
    o.productSelection.selectionShortcutsBuilder = [submitKeys](QWidget*, auto&, const auto&) {
        return submitKeys(true);
    };
    o.orderSelection.disableSelectAll = true;
    o.orderSelection.selectionActionsBuilder = [self](QWidget*, const auto&) {
        return self ? self->actions(false) : QList<QWidget*>{};
    };
    o.orderSelection.selectionShortcutsBuilder = [submitKeys](QWidget*, auto&, const auto&) {
        return submitKeys(false);
    };
    // The options are moved into the view here, so every callback has to be set before this line.
    m_view = new PurchaseRequestsSearchView(std::move(o));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(m_view));
}

PurchaseReceivementCustomerReservationsPage::~PurchaseReceivementCustomerReservationsPage() = default;

// Creates a new pair of buttons on each call and keeps no pointer to them; the caller takes them
// over. Both lists use the same object names, and only the captured byProduct tells the pairs
// apart.
QList<QWidget*> PurchaseReceivementCustomerReservationsPage::actions(bool byProduct)
{
    const AppLocalizations& l = AppLocalizations::current();
    QPointer<PurchaseReceivementCustomerReservationsPage> self(this);
    auto* create =
        GlobalButtonSecondary::submit(l.customerReservationsPurchaseOrderCreateButtonLabel(), [self, byProduct] {
            if (!self)
                return;
            if (byProduct)
                self->onCreateFromProducts();
            else
                self->onCreateFromOrderLines();
        });
    create->setObjectName(QStringLiteral("purchaseRequestsCreatePurchaseOrder"));
    auto* add = new GlobalButton(GlobalButtonKind::secondary,
                                 l.customerReservationsAddToExistingPurchaseOrderButtonLabel(), [self, byProduct] {
                                     if (!self)
                                         return;
                                     if (byProduct)
                                         self->onAddProductsToExisting();
                                     else
                                         self->onAddOrderLinesToExisting();
                                 });
    add->setObjectName(QStringLiteral("purchaseRequestsAddToExisting"));
    return {create, add};
}

// Refreshes both lists whichever one the run started from, since they show the same requests. A
// list without a cubit is skipped. The reads are spawned and not awaited, so this returns before
// the new rows are there.
void PurchaseReceivementCustomerReservationsPage::refreshClearingTicks()
{
    if (const auto& c = m_view->orderCubit())
        spawn(c->onRefreshResults(true), kPurchaseRequestsPageLog);
    if (const auto& c = m_view->productCubit())
        spawn(c->onRefreshResults(true), kPurchaseRequestsPageLog);
}

// An absent cubit, a busy page and a list without ticks all give an empty list, so callers need
// one check to do nothing in all three cases. The extended rows are reduced to their plain
// products.
QList<PurchaseRequestProduct> PurchaseReceivementCustomerReservationsPage::tickedProducts() const
{
    QList<PurchaseRequestProduct> products;
    const auto& cubit = m_view->productCubit();
    if (!cubit || m_busy)
        return products;
    for (const PurchaseRequestProductExtended& row : cubit->selectedItemsInListOrder())
        products.append(row.product);
    return products;
}

void PurchaseReceivementCustomerReservationsPage::onCreateFromProducts()
{
    QList<PurchaseRequestProduct> products = tickedProducts();
    if (products.isEmpty())
        return;
    // Has to be raised before the spawn: a QCoro task runs at once up to its first suspension, and
    // the coroutine itself is what lowers the flag again.
    m_busy = true;
    spawn(createFromProducts(this, std::move(products)), kPurchaseRequestsPageLog);
}

void PurchaseReceivementCustomerReservationsPage::onAddProductsToExisting()
{
    QList<PurchaseRequestProduct> products = tickedProducts();
    if (products.isEmpty())
        return;
    m_busy = true;
    spawn(addToExisting(this, std::nullopt, std::move(products)), kPurchaseRequestsPageLog);
}

// Works on the cubit directly, as the order list already yields the lines in the type the
// coroutine takes. The rows are copied now, so later changes to the ticks do not affect the run.
void PurchaseReceivementCustomerReservationsPage::onCreateFromOrderLines()
{
    const auto& cubit = m_view->orderCubit();
    if (!cubit || m_busy)
        return;
    QList<PurchaseRequestOrderLine> lines = cubit->selectedItemsInListOrder();
    if (lines.isEmpty())
        return;
    m_busy = true;
    spawn(createFromOrderLines(this, std::move(lines)), kPurchaseRequestsPageLog);
}

void PurchaseReceivementCustomerReservationsPage::onAddOrderLinesToExisting()
{
    const auto& cubit = m_view->orderCubit();
    if (!cubit || m_busy)
        return;
    QList<PurchaseRequestOrderLine> lines = cubit->selectedItemsInListOrder();
    if (lines.isEmpty())
        return;
    m_busy = true;
    spawn(addToExisting(this, std::move(lines), std::nullopt), kPurchaseRequestsPageLog);
}

// The products go straight into the create dialog, so there is no separate adding step as there is
// for order lines. The page is used without a check before the first co_await, which holds because
// the handler starts the task while the page is alive.
QCoro::Task<void> PurchaseReceivementCustomerReservationsPage::createFromProducts(
    QPointer<PurchaseReceivementCustomerReservationsPage> self, QList<PurchaseRequestProduct> products)
{
    auto creating = onOpenPurchaseOrderCreateDialog(self, self->m_repositories.purchaseOrders, std::move(products));
    const std::optional<PurchaseOrderDialogResult> result = co_await std::move(creating);
    // With the page destroyed there is no flag to lower and no list to refresh, so the coroutine
    // just ends.
    if (!self)
        co_return;
    self->m_busy = false;
    // A dialog closed without a purchase order changes nothing in the lists, and the ticks stay
    // for another try.
    if (result && result->purchaseOrder)
        self->refreshClearingTicks();
}

// Shared by both lists: the handlers pass either lines or products and leave the other one empty.
// Every return with the page still alive must lower m_busy, directly or through afterAdding, or
// the four handlers would stay blocked.
QCoro::Task<void>
PurchaseReceivementCustomerReservationsPage::addToExisting(QPointer<PurchaseReceivementCustomerReservationsPage> self,
                                                           std::optional<QList<PurchaseRequestOrderLine>> lines,
                                                           std::optional<QList<PurchaseRequestProduct>> products)
{
    auto choosing = choosePurchaseOrderForRequests(self, self->m_repositories.purchaseOrders.dialog.open.purchases);
    const std::optional<PurchaseOrder> chosen = co_await std::move(choosing);
    if (!self)
        co_return;
    if (!chosen) {
        self->m_busy = false;
        co_return;
    }
    AddToExistingPurchaseOrderRepositories repositories{self->m_repositories.purchaseOrders.dialog.open.purchases,
                                                        self->m_repositories.orders,
                                                        self->m_repositories.purchaseOrders.create.orders.suppliers,
                                                        self->m_repositories.purchaseOrders.dialog.labels.products};
    auto adding = AddToExistingPurchaseOrderDialog::open(self, std::move(repositories), *chosen, std::move(lines),
                                                         std::move(products));
    const std::optional<AddToExistingPurchaseOrderResult> result = co_await std::move(adding);
    if (!self)
        co_return;
    // Without a result there is no purchase order to open, so the banner, the edit dialog and the
    // refresh are all skipped.
    if (!result) {
        self->m_busy = false;
        co_return;
    }
    co_await afterAdding(self, *result);
}

// Runs in two steps: the create dialog makes the purchase order, offering the lines' suppliers,
// and the adding dialog then puts the lines on it. Closing the first dialog ends the run before
// anything is added.
QCoro::Task<void> PurchaseReceivementCustomerReservationsPage::createFromOrderLines(
    QPointer<PurchaseReceivementCustomerReservationsPage> self, QList<PurchaseRequestOrderLine> lines)
{
    CreatePurchaseOrderInputs inputs;
    // Must come before lines is moved into the adding dialog further down.
    inputs.purchaseRequestSuppliers = purchaseRequestSuppliersOf(lines);
    auto creating =
        CreatePurchaseOrderDialog::open(self, self->m_repositories.purchaseOrders.create, std::move(inputs));
    const std::optional<PurchaseOrder> created = co_await std::move(creating);
    if (!self)
        co_return;
    if (!created) {
        self->m_busy = false;
        co_return;
    }
    AddToExistingPurchaseOrderRepositories repositories{self->m_repositories.purchaseOrders.dialog.open.purchases,
                                                        self->m_repositories.orders,
                                                        self->m_repositories.purchaseOrders.create.orders.suppliers,
                                                        self->m_repositories.purchaseOrders.dialog.labels.products};
    auto adding =
        AddToExistingPurchaseOrderDialog::open(self, std::move(repositories), *created, std::move(lines), std::nullopt);
    const std::optional<AddToExistingPurchaseOrderResult> result = co_await std::move(adding);
    if (!self)
        co_return;
    if (!result) {
        self->m_busy = false;
        co_return;
    }
    co_await afterAdding(self, *result);
}

// Last step of both adding paths, which have just checked that the page is alive. m_busy stays
// raised while the edit dialog is open, so no other run can start behind it.
QCoro::Task<void>
PurchaseReceivementCustomerReservationsPage::afterAdding(QPointer<PurchaseReceivementCustomerReservationsPage> self,
                                                         AddToExistingPurchaseOrderResult result)
{
    // Lines that failed do not stop the run: with 2 of 5 failed, the banner reports 2 and the
    // purchase order still opens.
    if (result.failedCount > 0)
        GlobalBanner::showErrorBanner(
            AppLocalizations::current().purchaseOrderAddItemsFailedMessage(result.failedCount));
    auto opening =
        onOpenPurchaseOrderEditDialog(self, result.purchaseOrder.purchaseOrderUid, result.purchaseOrder.storeUid);
    co_await std::move(opening);
    if (!self)
        co_return;
    self->m_busy = false;
    self->refreshClearingTicks();
}

} // namespace tallyra
