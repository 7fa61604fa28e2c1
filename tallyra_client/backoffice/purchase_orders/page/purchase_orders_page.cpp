/*
 * Shows the purchase order search inside a page and opens the dialogs for filtering, viewing and
 * creating orders. Selecting an order or pressing the create button starts a coroutine that waits
 * for its dialog and then reloads the list where needed. Both paths share m_busy, so one blocks
 * the other until its dialog has closed. The free function at the end chains creation into viewing
 * the new order.
 */
#include "backoffice/purchase_orders/page/purchase_orders_page.h"

#include <QVBoxLayout>

#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/navigation/app_page_widget.h"
#include "features/purchase_orders/search/purchase_order_search_cubit.h"
#include "features/purchase_orders/search/purchase_order_search_filter_dialog.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"

namespace tallyra {

namespace {

const QString kPurchaseOrdersPageLogName = QStringLiteral("PurchaseOrdersPage");

} // namespace

PurchaseOrdersPage::PurchaseOrdersPage(PurchaseOrdersPageRepositories repositories, PurchaseOrdersPageOptions options,
                                       QWidget* parent)
    : QWidget(parent), m_repositories(std::move(repositories)), m_options(std::move(options))
{
    setObjectName(m_options.objectName);
    PurchaseOrderSearchViewOptions search;
    search.filter = m_options.filter;
    search.onFilterPressed = [this](QWidget* context) {
        PurchaseOrderSearchFilterDialogOptions filter;
        filter.statuses = m_options.statuses;
        // These point into the page's own members, so they are valid only as long as the page
        // exists.
        filter.storeRepository = &m_repositories.dialog.open.stores;
        filter.supplierRepository = &m_repositories.dialog.open.suppliers;
        spawn(PurchaseOrderSearchFilterDialog::open(context, std::move(filter)), kPurchaseOrdersPageLogName);
    };
    search.onPurchaseOrderSelected = [this](QWidget*, const PurchaseOrder& order) { onOpen(order); };
    if (m_options.createNew) {
        search.actionsBuilder = [this](QWidget*, const auto&) -> QList<QWidget*> {
            // The builder may run repeatedly; while m_createNew is set the same button is handed
            // back instead of a second one.
            if (!m_createNew) {
                m_createNew = GlobalButtonPrimary::createNew(
                    m_options.createNewLabel.value_or(AppLocalizations::current().createNew()),
                    [this] { onCreateNew(); }, {.symbol = 0xE145});
                m_createNew->setObjectName(QStringLiteral("purchaseOrdersCreateNew"));
            }
            return {m_createNew.data()};
        };
        search.onCreateNew = [this](QWidget*) { onCreateNew(); };
    }
    m_view = new PurchaseOrderSearchView(m_repositories.dialog.open.purchases, std::move(search));
    // Three cases: a null pointer keeps nothing, a pointer to an empty value has nothing to
    // restore but records from now on, and a filled one replaces the starting filter if it
    // differs.
    if (auto kept = m_options.keptFilter) {
        if (*kept && !(**kept == m_options.filter))
            m_view->cubit()->onFilterChanged(**kept);
        // The connection belongs to the cubit itself, so a shared pointer captured here would keep
        // the cubit alive through its own connection; hence the weak one.
        connect(m_view->cubit().get(), &CubitBase::changed, this, [kept, cubit = std::weak_ptr(m_view->cubit())] {
            if (auto c = cubit.lock())
                *kept = c->state().filter;
        });
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(m_view));
}

PurchaseOrdersPage::~PurchaseOrdersPage() = default;

void PurchaseOrdersPage::refresh() { spawn(m_view->cubit()->onRefreshResults(false), kPurchaseOrdersPageLogName); }

void PurchaseOrdersPage::onOpen(const PurchaseOrder& order)
{
    if (m_busy)
        return;
    m_busy = true;
    // The page and the order are parameters, not captures: parameters are kept in the coroutine
    // frame, while the closure is gone once onOpen returns, with the dialog still open.
    auto opening = [](QPointer<PurchaseOrdersPage> self, PurchaseOrder order) -> QCoro::Task<void> {
        auto showing =
            PurchaseOrderDialog::open(self, self->m_repositories.dialog, order.purchaseOrderUid, order.storeUid);
        const std::optional<PurchaseOrderDialogResult> result = co_await std::move(showing);
        // The page may have been destroyed while the dialog was open; no member may be touched
        // before this check.
        if (!self)
            co_return;
        self->m_busy = false;
        // Closing without a result or without changes leaves the list as it is.
        if (result && result->changed)
            self->refresh();
    };
    spawn(opening(this, order), kPurchaseOrdersPageLogName);
}

void PurchaseOrdersPage::onCreateNew()
{
    if (m_busy)
        return;
    m_busy = true;
    auto creating = [](QPointer<PurchaseOrdersPage> self) -> QCoro::Task<void> {
        auto showing = onOpenPurchaseOrderCreateDialog(self, self->m_repositories);
        co_await std::move(showing);
        if (!self)
            co_return;
        self->m_busy = false;
        // The list is read again whatever the result.
        self->refresh();
    };
    spawn(creating(this), kPurchaseOrdersPageLogName);
}

// An empty result does not prove that no order was created: it is also returned when the context
// vanished after creation. The repositories are taken by value because they are needed again after
// the first wait.
QCoro::Task<std::optional<PurchaseOrderDialogResult>>
onOpenPurchaseOrderCreateDialog(QWidget* context, PurchaseOrdersPageRepositories repositories,
                                std::optional<QList<PurchaseRequestProduct>> purchaseRequestProducts)
{
    // Tracks the context across the wait, since the raw pointer would not show that the widget was
    // deleted.
    QPointer<QWidget> at(context);
    CreatePurchaseOrderInputs inputs;
    inputs.purchaseRequestProducts = std::move(purchaseRequestProducts);
    auto creating = CreatePurchaseOrderDialog::open(context, repositories.create, std::move(inputs));
    const std::optional<PurchaseOrder> created = co_await std::move(creating);
    if (!created || !at)
        co_return std::nullopt;
    auto opening = PurchaseOrderDialog::open(at, repositories.dialog, created->purchaseOrderUid, created->storeUid);
    std::optional<PurchaseOrderDialogResult> result = co_await std::move(opening);
    co_return result;
}

} // namespace tallyra
