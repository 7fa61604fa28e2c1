#include "features/customers/info/customer_recent_orders.h"

#include <QLabel>
#include <QLoggingCategory>
#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_list/list_item_body_order.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_entry_points.h"
#include "l10n/app_localizations.h"
#include "widgets/key_values.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcCustomerRecentOrders, "tallyra.customers.info.recent", QtInfoMsg)

const QString kRecentOrdersLogName = QStringLiteral("CustomerRecentOrders");
constexpr int kRecentOrdersShown = 5;
constexpr int kRecentOrdersRowGap = 2;

// Before its first page the search has nothing to show.
bool recentOrdersLoading(const OrderInfinitePaginationSearchCubit& search)
{
    const PaginatedSearchStatus s = search.state().status;
    return s == PaginatedSearchStatus::initial || s == PaginatedSearchStatus::firstPageSearching
        || (s == PaginatedSearchStatus::nextPageSearching && search.state().pageNumber == 1);
}

QCoro::Task<void> openRecentOrder(QWidget* context, std::weak_ptr<OrderInfinitePaginationSearchCubit> weak, Order order)
{
    auto details = openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(context, std::move(order), {});
    const std::optional<bool> changed = co_await std::move(details);
    if (changed != true)
        co_return;
    if (auto search = weak.lock())
        co_await search->onRefreshResults(false);
}

} // namespace

std::shared_ptr<OrderInfinitePaginationSearchCubit> customerRecentOrdersSearch(const QString& customerUid)
{
    RepositoryHolder* held = rootRepositories();
    if (!held) {
        qCInfo(lcCustomerRecentOrders) << "no repositories for the customer's recent orders";
        return nullptr;
    }
    auto search = OrderInfinitePaginationSearchCubit::create(OrderSearchFilter::individualCustomer(customerUid),
                                                             held->orderRepository(), held->productRepository(),
                                                             QStringLiteral("lastModifiedAt"));
    spawn(search->onFetchFirstPage(), kRecentOrdersLogName);
    return search;
}

// ---- Summary

CustomerRecentOrdersSummaryWidget::CustomerRecentOrdersSummaryWidget(
    std::shared_ptr<OrderInfinitePaginationSearchCubit> search, QWidget* parent)
    : QWidget(parent), m_search(std::move(search))
{
    setObjectName(QStringLiteral("customerRecentOrdersSummary"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    connect(m_search.get(), &CubitBase::changed, this, [this] { follow(); });
    follow();
}

CustomerRecentOrdersSummaryWidget::~CustomerRecentOrdersSummaryWidget() = default;

void CustomerRecentOrdersSummaryWidget::follow()
{
    const AppLocalizations& l = AppLocalizations::current();
    const QString text =
        recentOrdersLoading(*m_search) ? l.loadingText() : QString::number(m_search->state().totalCount);
    if (m_row && text == m_shown)
        return;
    m_shown = text;
    delete m_row;
    GlobalFlexKeyValueOptions o;
    o.label = l.customerTotalOrdersLabel();
    o.value = text;
    o.labelFlex = 2;
    o.valueFlex = 3;
    o.boldLabel = true;
    m_row = new GlobalFlexKeyValueWidget(o, this);
    m_row->setObjectName(QStringLiteral("customerTotalOrders"));
    m_column->addWidget(m_row);
}

// ---- Last five orders

CustomerRecentOrdersSectionWidget::CustomerRecentOrdersSectionWidget(
    std::shared_ptr<OrderInfinitePaginationSearchCubit> search, QWidget* parent)
    : QWidget(parent), m_search(std::move(search))
{
    setObjectName(QStringLiteral("customerRecentOrders"));
    // The rows take the page's width; their columns' widths must not widen the page.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* holder = new QWidget;
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    auto* section = new GlobalFormSectionWidget(AppLocalizations::current().customerLastFiveOrdersLabel(), {}, {holder},
                                                true, this);
    // Level with the sections above it, so that an order row has the room of the page.
    const QMargins m = section->layout()->contentsMargins();
    section->layout()->setContentsMargins(0, m.top(), 0, m.bottom());
    outer->addWidget(section);
    connect(m_search.get(), &CubitBase::changed, this, [this] { follow(); });
    follow();
}

CustomerRecentOrdersSectionWidget::~CustomerRecentOrdersSectionWidget()
{
    // The rows' taps reach this object's members; they go first.
    delete m_content;
}

QList<QString> CustomerRecentOrdersSectionWidget::shownOrderNumbers() const
{
    QList<QString> out;
    for (const Order& o : m_shownOrders)
        out.append(o.orderNumber);
    return out;
}

void CustomerRecentOrdersSectionWidget::follow()
{
    const QList<Order> all = m_search->state().result.allItems;
    const QList<Order> firstFive = all.mid(0, kRecentOrdersShown);
    enum Kind { working, rows, none };
    const Kind kind = recentOrdersLoading(*m_search) && all.isEmpty() ? working : (all.isEmpty() ? none : rows);
    if (m_content && kind == m_shownKind && firstFive == m_shownOrders)
        return;
    m_shownKind = kind;
    m_shownOrders = firstFive;
    delete m_content;
    m_content = new QWidget;
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kRecentOrdersRowGap);
    m_column->addWidget(m_content);
    if (kind == working) {
        column->addWidget(new GlobalWorkingIndicatorWidget(), 0, Qt::AlignCenter);
        return;
    }
    if (kind == none) {
        QLabel* text = plainLabel(AppLocalizations::current().orderSearchNoResultsFoundTip());
        text->setObjectName(QStringLiteral("customerRecentOrdersNone"));
        text->setAlignment(Qt::AlignCenter);
        column->addWidget(text);
        return;
    }
    std::weak_ptr<OrderInfinitePaginationSearchCubit> weak = m_search;
    for (const Order& order : firstFive) {
        auto* holder = new QWidget;
        auto* wrap = new QVBoxLayout(holder);
        wrap->setContentsMargins(0, 0, 0, 0);
        column->addWidget(holder);
        GlobalListItemOptions item;
        item.body = new GlobalListItemBodyOrderWidget(
            order,
            {.showOrderStateChip = true, .showOrderTypeChip = true, .showTotal = true, .showOrderDeliveryState = true});
        QPointer<QWidget> anchor = holder;
        item.onTap = [anchor, weak, order] {
            if (anchor)
                spawn(openRecentOrder(anchor, weak, order), kRecentOrdersLogName);
        };
        item.copyText = order.orderNumber;
        item.copyLabel = AppLocalizations::current().orderNumber();
        auto* row = new GlobalListItem(std::move(item), holder);
        row->setObjectName(QStringLiteral("customerRecentOrder-%1").arg(order.orderNumber));
        markFocusRecord(holder, order.orderUid);
        wrap->addWidget(row);
    }
}

} // namespace tallyra
