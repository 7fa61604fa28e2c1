/*
 * Shows the orders of one customer in an order search view that is built once, when both the
 * customer and the repositories are there. The cubit's changed signal triggers further attempts
 * until that succeeds. Pressing an order starts a separate task for its details. Focus entering
 * the content area goes on to the search field, and Arrow Left outside that field returns to the
 * tab bar.
 */
#include "features/customers/info/customer_info_orders_tab.h"

#include <QLoggingCategory>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_scope.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/customers/info/customer_info_cubit.h"
#include "features/customers/info/customer_info_tab_header.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "features/orders/search/order_search_entry_points.h"
#include "features/orders/search/order_search_view.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// Messages from info level upwards are logged by default, so the warning in buildOnce gets through
// while debug output does not.
Q_LOGGING_CATEGORY(lcCustomerOrdersTab, "tallyra.customers.info.orders", QtInfoMsg)

constexpr int kCustomerOrdersTabPadding = 20;
const QString kCustomerOrdersTabLogName = QStringLiteral("CustomerInfoOrdersTab");

} // namespace

CustomerInfoOrdersTabWidget::CustomerInfoOrdersTabWidget(std::shared_ptr<CustomerInfoCubit> cubit, Options options,
                                                         QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_options(std::move(options)), m_searchFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("customerInfoOrdersTab"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    if (m_options.contentScope) {
        // Takes over the scope's state before listening, so that focus already inside is not
        // mistaken for a new entry.
        m_contentHadFocus = m_options.contentScope->hasFocusInside();
        connect(m_options.contentScope, &GlobalFocusScope::focusChanged, this,
                [this](bool hasFocus) { onContentFocusChanged(hasFocus); });
    }
    GlobalCallbackShortcuts::attach(this, {ShortcutConfig(Qt::Key_Left, false).bind([this] { onArrowLeft(); })});
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { buildOnce(); });
    buildOnce();
}

CustomerInfoOrdersTabWidget::~CustomerInfoOrdersTabWidget() = default;

// Returns early until the customer is loaded and after the view has been built, so it can hang on
// each cubit change. Later changes to the customer do not rebuild the list.
void CustomerInfoOrdersTabWidget::buildOnce()
{
    if (m_view || !m_cubit->state().customer.data)
        return;
    RepositoryHolder* held = rootRepositories();
    // m_view stays null here, so the next change of the cubit tries again and warns again if there
    // are still no repositories.
    if (!held) {
        qCWarning(lcCustomerOrdersTab) << "no repositories for the customer's orders";
        return;
    }
    OrderSearchViewOptions o;
    // Filters by the customer's uid alone, so later edits to the customer's other data leave the
    // filter valid.
    o.filter = OrderSearchFilter::individualCustomer(m_cubit->state().customer.data->customerUid);
    o.sortBy = QStringLiteral("lastModifiedAt");
    o.searchHint = AppLocalizations::current().orderSearchHintTextCustomerView();
    o.searchAutofocus = false;
    o.padding = kCustomerOrdersTabPadding;
    o.searchFocusNode = m_searchFocusNode;
    // The search field gets the leave callback directly, because onArrowLeft stays out while that
    // field has the focus.
    o.onSearchArrowLeft = m_options.onBackToTabBar;
    o.itemBodyBuilder = [](QWidget*, const Order& order) -> QWidget* {
        return new GlobalListItemBodyOrderWidget(
            order,
            {.showOrderStateChip = true, .showOrderTypeChip = true, .showTotal = true, .showOrderDeliveryState = true});
    };
    // Captures nothing of the tab; the widget to open from comes in as an argument, and the task
    // runs on its own through spawn.
    o.onItemPressed = [](QWidget* context, const Order& order) {
        spawn(onOrderSearchDetailsChosen(context, order), kCustomerOrdersTabLogName);
    };
    m_view = new OrderSearchView(held->orderRepository(), held->productRepository(), std::move(o), this);
    m_column->addWidget(m_view);
}

void CustomerInfoOrdersTabWidget::onContentFocusChanged(bool hasFocus)
{
    // An entry is a change from no focus to focus. Moving between the field and a row keeps the
    // flag true and does not throw the focus back into the field.
    const bool entered = hasFocus && !m_contentHadFocus;
    m_contentHadFocus = hasFocus;
    if (entered && isVisibleTo(window()))
        focusCustomerTabNodeLater(this, m_searchFocusNode);
}

// In the search field the field itself claims the arrow and leaves only from the start of its text.
void CustomerInfoOrdersTabWidget::onArrowLeft()
{
    // Without this check an arrow meant for the cursor inside the text could leave the tab.
    if (m_searchFocusNode->hasFocus())
        return;
    if (m_options.onBackToTabBar)
        m_options.onBackToTabBar();
}

} // namespace tallyra
