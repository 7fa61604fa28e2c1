/*
 * Shows a searchable list of the orders in the device's own store that reserve one product. The
 * constructor builds the filter and the list once, from the product the cubit holds at that
 * moment. Pressing an item runs openOrder, which waits for the details dialog and, if a change is
 * reported, refreshes the list and then the cubit's reservation data. The search field's focus
 * node links the page to the dialog's tab bar for keyboard moves.
 */
#include "features/orders/product_reservations/product_info_reservations_tab.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/models/product/product.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "features/orders/search/order_search_view.h"
#include "features/products/product_info_dialog/product_info_cubit/product_info_cubit.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcProductInfoReservations, "tallyra.products.info.reservations", QtInfoMsg)

const QString kReservationsLogName = QStringLiteral("ProductInfoReservations");

} // namespace

ProductInfoReservationsTabView::ProductInfoReservationsTabView(ProductInfoPageArgs args, QWidget* parent)
    : ProductInfoEnteredPage(parent), m_args(std::move(args)), m_searchFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("productInfoReservations"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Left, false).bind([this] { onArrowLeft(); })});

    const ProductInfoRepositories& repos = m_args.cubit->repositories();
    const auto& product = m_args.cubit->state().product.data;
    // Returning here leaves m_view null and the page empty. The focus node and the arrow shortcut
    // are set up before this point, so the focus methods still have a valid node.
    if (!product || !repos.orders || !repos.products) {
        qCWarning(lcProductInfoReservations) << "no product or no repositories for the reservations";
        return;
    }
    OrderSearchViewOptions o;
    o.filter = OrderSearchFilter::productReservations({DeviceManager::instance().deviceInfo().storeUid()},
                                                      {Product::fromStoreProduct(*product)});
    o.sortBy = QStringLiteral("lastModifiedAt");
    o.searchFocusNode = m_searchFocusNode;
    o.onSearchArrowLeft = m_args.returnToTabBar;
    o.padding = 20;
    o.itemBodyBuilder = [](QWidget*, const Order& order) -> QWidget* {
        return new GlobalListItemBodyOrderWidget(order, {.showOrderStateChip = true, .showCustomer = true});
    };
    o.onItemPressed = [this](QWidget* context, const Order& order) {
        spawn(openOrder(context, order), kReservationsLogName);
    };
    m_view = new OrderSearchView(*repos.orders, *repos.products, std::move(o), this);
    column->addWidget(m_view);
}

ProductInfoReservationsTabView::~ProductInfoReservationsTabView() = default;

void ProductInfoReservationsTabView::setHasFocus(bool hasFocus)
{
    // Focus is requested on the step from false to true. A repeated true changes nothing, so it
    // does not pull the focus back from the list into the search field.
    const bool entered = hasFocus && !m_args.hasFocus;
    m_args.hasFocus = hasFocus;
    if (entered)
        m_searchFocusNode->requestFocus(Qt::OtherFocusReason);
}

bool ProductInfoReservationsTabView::fieldHasFocus() const { return m_searchFocusNode->hasFocus(); }

// In the search field the field itself claims the arrow and leaves only from the start of its text.
void ProductInfoReservationsTabView::onArrowLeft()
{
    if (m_searchFocusNode->hasFocus())
        return;
    if (m_args.returnToTabBar)
        m_args.returnToTabBar();
}

QCoro::Task<void> ProductInfoReservationsTabView::openOrder(QWidget* context, Order order)
{
    // The tab can be destroyed while the details dialog is open, so it is tested through this
    // pointer after the wait. The cubit is held by its own shared pointer, because the last wait
    // must not depend on the tab.
    QPointer<ProductInfoReservationsTabView> self = this;
    const std::shared_ptr<ProductInfoCubit> cubit = m_args.cubit;
    auto details = openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(context, std::move(order), {});
    const std::optional<bool> changed = co_await std::move(details);
    // An empty answer and false both count as no change, so neither starts a new search.
    if (!self || changed != true)
        co_return;
    if (self->m_view)
        OrderSearchView::refreshResultsOf(self->m_view);
    co_await cubit->updateReservationData();
}

} // namespace tallyra
