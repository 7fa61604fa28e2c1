#include "features/orders/search/order_search_entry_points.h"

#include <QLoggingCategory>
#include <QPointer>

#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/repository/delivery_repository.h"
#include "data/repository/handling_repository.h"
#include "data/repository/notification_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/printer_repository.h"
#include "data/repository/product_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/stock_repository.h"
#include "data/repository/store_repository.h"
#include "data/repository/template_repository.h"
#include "data/repository/tenant_repository.h"
#include "data/repository/till_repository.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/order_handling_list/list_item_body_order_handling_list.h"
#include "features/orders/order_handling_list/order_handling_list_columns.h"
#include "features/orders/order_handling_open/order_handling_open_dialog.h"
#include "features/orders/order_open_already_open/order_open_already_open_dialog.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/orders/search/order_search_filter_dialog.h"
#include "features/orders/search/order_search_view.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcOrderLists, "tallyra.orders.lists", QtInfoMsg)

const QString kOrderListsLogName = QStringLiteral("OrderSearchEntryPoints");

QList<QString> ownStoreUids() { return {DeviceManager::instance().deviceInfo().storeUid()}; }

RepositoryHolder* orderListRepositories() { return rootRepositories(); }

// The filter button of a list: the filter dialog over the list's controller.
std::function<void(QWidget*)> filterDialogOf(std::optional<QList<OrderOrderStateENUM>> states = std::nullopt)
{
    return [states](QWidget* context) {
        OrderSearchView* view = OrderSearchView::of(context);
        RepositoryHolder* held = orderListRepositories();
        if (!view || !held)
            return;
        OrderSearchFilterDialogOptions o;
        o.cubit = view->cubit();
        o.storeRepository = &held->storeRepository();
        o.tenantRepository = &held->tenantRepository();
        o.visibleOrderStates = states;
        spawn(OrderSearchFilterDialog::open(context, std::move(o)), kOrderListsLogName);
    };
}

QCoro::Task<void> openFromOrderList(QWidget* context, Order order)
{
    QPointer<QWidget> at = context;
    if (orderNeedsTakeOverConfirmation(order)) {
        RepositoryHolder* held = orderListRepositories();
        if (!held)
            co_return;
        auto asking =
            OrderOpenAlreadyOpenDialog::open(context, order, OrderOpenAlreadyOpenCubit::readOf(held->tillRepository()));
        const std::optional<bool> takeOver = co_await std::move(asking);
        if (!at || takeOver != true)
            co_return;
    }
    auto opening = openerSet<FeatureDialogOpeners>().onOpenOrder(at, std::move(order), false);
    co_await std::move(opening);
}

QCoro::Task<void> onHandlingOrderChosen(QWidget* context, Handling handling, Order order)
{
    RepositoryHolder* held = orderListRepositories();
    if (!held)
        co_return;
    QPointer<QWidget> at = context;
    OrderHandlingOpenDialogArgs args{
        {held->orderRepository(), held->orderHandlingRepository(), held->stockRepository(), held->templateRepository(),
         held->notificationRepository(), held->deliveryRepository()},
        held->printerRepository(),
        std::move(handling),
        std::move(order),
        [](QWidget* c, const Order& o) {
            spawn(openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(c, o, {}), kOrderListsLogName);
        }};
    auto dialog = OrderHandlingOpenDialog::open(context, std::move(args));
    co_await std::move(dialog);
    if (at)
        OrderSearchView::refreshResultsOf(at);
}

} // namespace

QCoro::Task<std::optional<Order>> openOrderSearchDialog(QWidget* context, QString title, OrderSearchFilter filter,
                                                        std::function<void(QWidget* context)> onFilterPressed,
                                                        OrderSearchActionsBuilder itemActionsBuilder, QString sortBy,
                                                        OrderSearchDialogOptions options)
{
    RepositoryHolder* held = orderListRepositories();
    if (!held) {
        qCWarning(lcOrderLists) << "no repositories for the order list" << title;
        co_return std::nullopt;
    }
    OrderSearchViewOptions o;
    o.filter = std::move(filter);
    o.sortBy = std::move(sortBy);
    o.sortDirection = options.sortDirection;
    o.initialSearchText = options.initialSearchText;
    o.withProductStockInfo = options.withProductStockInfo;
    o.showReservationInfo = options.showReservationInfo;
    o.onFilterPressed = std::move(onFilterPressed);
    o.onItemPressed = std::move(options.onItemPressed);
    o.itemBodyBuilder = std::move(options.itemBodyBuilder);
    o.itemActionsBuilder = std::move(itemActionsBuilder);
    o.listHeaderColumns = std::move(options.listHeaderColumns);
    o.actionsBodySpacing = options.actionsBodySpacing;
    o.actionsHeaderSpacing = options.actionsHeaderSpacing;
    o.searchAutofocus = true;
    auto* view = new OrderSearchView(held->orderRepository(), held->productRepository(), std::move(o));
    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.fullWidth = true;
    // The list needs the room of the window, not the height of its first rows.
    frame.fullHeight = true;
    frame.largeInsetPadding = true;
    frame.type = GlobalDialogType::regular;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("orderSearchDialog"));
    DialogLayer* layer = dialog->makeLayer();
    if (QWidget* field = view->list()->searchFocusNode()->widget())
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(field));
    auto waiting = openLayer(context, layer);
    co_await std::move(waiting);
    co_return std::nullopt;
}

QList<GlobalListItemAction> orderSearchOpenAndShowActions(QWidget* context, const Order& order, bool openInSale)
{
    const bool finished =
        order.orderState == OrderOrderStateENUM::complete || order.orderState == OrderOrderStateENUM::canceled;
    QPointer<QWidget> at = context;
    auto open = GlobalListItemAction::open(
        [at, order] {
            if (at)
                spawn(openFromOrderList(at, order), kOrderListsLogName);
        },
        openInSale || finished);
    open.key = QStringLiteral("orderOpenAction");
    auto show = GlobalListItemAction::show([at, order] {
        if (at)
            spawn(openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(at, order, {}), kOrderListsLogName);
    });
    show.key = QStringLiteral("orderShowAction");
    return {open, show};
}

std::function<void(QWidget* context)> orderSearchFilterDialogOf() { return filterDialogOf(); }

QCoro::Task<void> onOrderSearchDetailsChosen(QWidget* context, Order order)
{
    QPointer<QWidget> at = context;
    auto details = openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(context, std::move(order), {});
    const std::optional<bool> changed = co_await std::move(details);
    if (at && changed == true)
        OrderSearchView::refreshResultsOf(at);
}

QCoro::Task<std::optional<Order>> onOpenOrderSearchWithHandling(QWidget* context, Handling handling)
{
    OrderSearchDialogOptions o;
    o.sortDirection = SortDirectionENUM::asc;
    o.listHeaderColumns = [] { return OrderHandlingListColumnsWidget::buildColumns(); };
    o.itemBodyBuilder = [](QWidget*, const Order& order) -> QWidget* {
        return new ListItemBodyOrderHandlingListWidget(order);
    };
    o.actionsBodySpacing = 0;
    o.actionsHeaderSpacing = 8;
    o.onItemPressed = [handling](QWidget* c, const Order& order) {
        spawn(onHandlingOrderChosen(c, handling, order), kOrderListsLogName);
    };
    auto dialog =
        openOrderSearchDialog(context, handling.name, OrderSearchFilter::orderHandlings(ownStoreUids(), {handling}), {},
                              {}, QStringLiteral("createdAt"), std::move(o));
    co_return co_await std::move(dialog);
}

namespace {

QCoro::Task<std::optional<Order>> openOpenableOrderList(QWidget* context, QString title, OrderSearchFilter filter,
                                                        OrderOrderStateENUM state)
{
    const auto& env = openerSet<OrderSearchEnvironment>();
    std::function<bool(const QString&)> isOpenInSale = env.isOpenInSale.function();
    auto dialog = openOrderSearchDialog(
        context, std::move(title), std::move(filter),
        filterDialogOf(QList<OrderOrderStateENUM>{OrderOrderStateENUM::open, state}),
        [isOpenInSale](QWidget* c, const Order& order) {
            return orderSearchOpenAndShowActions(c, order, isOpenInSale && isOpenInSale(order.orderUid));
        },
        QStringLiteral("lastModifiedAt"));
    co_return co_await std::move(dialog);
}

OrderSearchDialogOptions detailsListOptions(bool withStock)
{
    OrderSearchDialogOptions o;
    o.showReservationInfo = withStock;
    o.withProductStockInfo = withStock;
    o.onItemPressed = [](QWidget* c, const Order& order) {
        spawn(onOrderSearchDetailsChosen(c, order), kOrderListsLogName);
    };
    return o;
}

} // namespace

QCoro::Task<std::optional<Order>> onOpenOrderSearchConfirmed(QWidget* context)
{
    auto dialog =
        openOpenableOrderList(context, AppLocalizations::current().touchModeConfirmedOrdersDialogTitle(),
                              OrderSearchFilter::confirmedOrders(ownStoreUids()), OrderOrderStateENUM::confirmed);
    co_return co_await std::move(dialog);
}

QCoro::Task<std::optional<Order>> onOpenOrderSearchParked(QWidget* context)
{
    auto dialog = openOpenableOrderList(context, AppLocalizations::current().touchModeParkedOrdersDialogTitle(),
                                        OrderSearchFilter::parkedOrders(ownStoreUids()), OrderOrderStateENUM::parked);
    co_return co_await std::move(dialog);
}

QCoro::Task<std::optional<Order>> onOpenOrderSearchSettled(QWidget* context, QString initialSearchText)
{
    OrderSearchDialogOptions o = detailsListOptions(false);
    o.initialSearchText = std::move(initialSearchText);
    auto dialog = openOrderSearchDialog(context, AppLocalizations::current().touchModeSettledOrdersDialogTitle(),
                                        OrderSearchFilter::settledOrders(ownStoreUids()), filterDialogOf(), {},
                                        QStringLiteral("settledAt"), std::move(o));
    co_return co_await std::move(dialog);
}

QCoro::Task<std::optional<Order>> onOpenOrderSearchDeviations(QWidget* context)
{
    OrderSearchDialogOptions o = detailsListOptions(true);
    o.sortDirection = SortDirectionENUM::asc;
    auto dialog = openOrderSearchDialog(context, AppLocalizations::current().orderDeviationLabel(),
                                        OrderSearchFilter::deviationsList(ownStoreUids()), filterDialogOf(), {},
                                        QStringLiteral("createdAt"), std::move(o));
    co_return co_await std::move(dialog);
}

QCoro::Task<std::optional<Order>> onOpenOrderSearchSoldNotDelivered(QWidget* context)
{
    auto dialog = openOrderSearchDialog(context, AppLocalizations::current().soldNotDelivered(),
                                        OrderSearchFilter::soldNotDelivered(ownStoreUids()), filterDialogOf(), {},
                                        QStringLiteral("settledAt"), detailsListOptions(true));
    co_return co_await std::move(dialog);
}

} // namespace tallyra
