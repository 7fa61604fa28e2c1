#include "features/orders/search/order_search_filter_dialog.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/user/user_manager.h"
#include "features/filter/filter_list_items.h"
#include "features/filter/single_filter_list_items.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/search/order_search_cubit.h"
#include "features/products/search/store_product_search_filter_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/expansion_panel.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr int kOrderFilterSectionGap = 16;
// The "Types" subtitle lines up with the check boxes' titles.
constexpr int kOrderFilterTypesIndent = 16;

QString orderSettleStateFilterLabel(OrderSettleStateENUM state)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (state) {
    case OrderSettleStateENUM::notStarted:
        return l.orderSettleStateNotStarted();
    case OrderSettleStateENUM::inProgress:
        return l.settleStateInProgress();
    case OrderSettleStateENUM::complete:
        return l.settleStateComplete();
    default:
        return QString();
    }
}

GlobalCheckboxListTileWidget* orderFilterBox(const QString& title, const QString& name, bool value,
                                             std::function<void()> onPressed, bool disabled = false)
{
    GlobalCheckboxListTileOptions o;
    o.titleText = title;
    o.value = value;
    o.disabled = disabled;
    o.onChanged = [onPressed](bool) {
        if (onPressed)
            onPressed();
    };
    auto* box = new GlobalCheckboxListTileWidget(std::move(o));
    box->setObjectName(name);
    return box;
}

QString currentTenantUserUid()
{
    const TallyraUser& user = UserManager::instance().user();
    return user.tenantUser ? user.tenantUser->tenantUserUid : QString();
}

} // namespace

// ---- OrderDeviationsFilterListItem

const QList<OrderDeviationTypeENUM>& OrderDeviationsFilterListItem::offeredTypes()
{
    using T = OrderDeviationTypeENUM;
    static const QList<T> types = {
        T::deliveryDateLate,        T::pickupDeadlinePassed, T::purchaseRequestTimeLimitPassed,
        T::purchaseRequestDeclined, T::stockIsMissing,       T::stockOverReserved,
        T::earliestTooLate,         T::expectedDatePassed};
    return types;
}

OrderDeviationsFilterListItem::OrderDeviationsFilterListItem(OrderDeviationsFilterListItemOptions options,
                                                             QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_isExpanded(m_options.switchValue)
{
    setObjectName(QStringLiteral("orderDeviationsFilter"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 8, 0, 8);
    column->setSpacing(0);
    if (m_options.offerSwitch) {
        m_switch = orderFilterBox(l.orderSearchFilterOnlyShowWithDeviationsToggleLabelText(),
                                  QStringLiteral("orderFilterOnlyWithDeviations"), m_options.switchValue, [this] {
                                      if (m_options.onSwitchPressed)
                                          m_options.onSwitchPressed();
                                  });
        column->addWidget(m_switch);
    }
    if (m_options.offerTypes) {
        auto* subtitle = new QLabel(l.orderSearchFilterDialogSubtitleDeviationTypes());
        subtitle->setObjectName(QStringLiteral("orderFilterDeviationTypesTitle"));
        subtitle->setTextFormat(Qt::PlainText);
        subtitle->setContentsMargins(kOrderFilterTypesIndent, 12, 0, 4);
        const AppTheme& theme = ThemeManager::instance().theme();
        ControlStyles::textStyle(subtitle,
                                 theme.textTheme.labelLarge.withWeight(600).withColor(theme.palette.textMedium));
        column->addWidget(subtitle);
        m_typesColumn = new QVBoxLayout;
        m_typesColumn->setContentsMargins(0, 0, 0, 0);
        m_typesColumn->setSpacing(0);
        column->addLayout(m_typesColumn);
        buildTypeBoxes();
    }
    GlobalExpansionPanel panel;
    panel.isExpanded = m_isExpanded;
    panel.body = body;
    panel.headerBuilder = [this](QWidget* arrow, std::function<void()> toggle, bool) -> QWidget* {
        GlobalFilterListItemOptions h;
        h.title = AppLocalizations::current().orderSearchFilterDialogTitleDeviations();
        h.count = m_options.activeCount;
        h.trailing = arrow;
        h.onTap = toggle;
        h.onNextOrDown = [this] { focusNextChild(); };
        m_header = new GlobalFilterListItem(std::move(h));
        m_header->setObjectName(QStringLiteral("orderFilterDeviationsHeader"));
        return m_header;
    };
    m_panels = new GlobalExpansionPanelList({panel}, [this](int index, bool wasExpanded) {
        m_isExpanded = !wasExpanded;
        m_panels->setExpanded(index, m_isExpanded);
    });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_panels);
}

// The boxes know their disabled look only when made: a change of the switch makes them again.
void OrderDeviationsFilterListItem::buildTypeBoxes()
{
    const bool focused = std::any_of(m_types.begin(), m_types.end(),
                                     [](QWidget* b) { return b->isAncestorOf(QApplication::focusWidget()); });
    for (auto* old : m_types) {
        old->hide();
        old->deleteLater();
    }
    m_types.clear();
    for (OrderDeviationTypeENUM type : offeredTypes()) {
        auto* box = orderFilterBox(
            label(type), QStringLiteral("orderFilterDeviation-%1").arg(memberName(type)),
            m_options.chosenTypes.contains(type),
            [this, type] {
                if (m_options.onTypePressed)
                    m_options.onTypePressed(type);
            },
            !m_options.switchValue);
        m_types.append(box);
        m_typesColumn->addWidget(box);
    }
    if (focused && m_switch)
        FocusNodeX::requestFocus(m_switch->row());
}

void OrderDeviationsFilterListItem::setValues(int activeCount, bool switchValue,
                                              const QList<OrderDeviationTypeENUM>& chosenTypes)
{
    const bool switched = switchValue != m_options.switchValue;
    m_options.activeCount = activeCount;
    m_options.switchValue = switchValue;
    m_options.chosenTypes = chosenTypes;
    if (m_header)
        m_header->setCount(activeCount);
    if (m_switch)
        m_switch->setValue(switchValue);
    if (switched && m_typesColumn) {
        buildTypeBoxes();
        return;
    }
    for (int i = 0; i < m_types.size(); ++i)
        m_types[i]->setValue(chosenTypes.contains(offeredTypes().at(i)));
}

// ---- OrderSearchFilterDialog

OrderSearchFilterDialog::OrderSearchFilterDialog(OrderSearchFilterDialogOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_createdAtFocusNode(new FocusNode(this)),
      m_settledAtFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("orderSearchFilterDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    if (!m_options.cubit)
        return;
    build();
    connect(m_options.cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

OrderSearchFilterDialog::~OrderSearchFilterDialog() = default;

void OrderSearchFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    render();
}

void OrderSearchFilterDialog::addSection(QWidget* section, std::function<void()> refresh)
{
    m_column->addWidget(section);
    m_column->addSpacing(kOrderFilterSectionGap);
    if (refresh)
        m_refreshers.append(std::move(refresh));
}

QWidget* OrderSearchFilterDialog::checkboxColumn(const QString& title, const QString& name,
                                                 QList<GlobalCheckboxListTileWidget*> boxes)
{
    QList<QWidget*> children;
    for (auto* b : boxes)
        children.append(b);
    auto* column = new GlobalFilterCheckboxColumnWidget(title, 4, children);
    column->setObjectName(name);
    return column;
}

template <class E>
QWidget* OrderSearchFilterDialog::enumColumn(const QString& title, const QString& name, const QList<E>& values,
                                             std::function<const QList<E>&()> chosen, std::function<void(E)> onPressed,
                                             std::function<QString(E)> labelOf)
{
    QList<GlobalCheckboxListTileWidget*> boxes;
    for (E value : values)
        boxes.append(orderFilterBox(labelOf(value), name + u'-' + memberName(value), chosen().contains(value),
                                    [onPressed, value] { onPressed(value); }));
    m_refreshers.append([boxes, values, chosen] {
        for (int i = 0; i < boxes.size(); ++i)
            boxes[i]->setValue(chosen().contains(values.at(i)));
    });
    return checkboxColumn(title, name, boxes);
}

void OrderSearchFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto cubit = m_options.cubit;
    OrderInfinitePaginationSearchCubit* c = cubit.get();
    const OrderSearchFilter& f = c->state().filter;
    auto filter = [c]() -> const OrderSearchFilter& { return c->state().filter; };
    const QString ownStore =
        DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().storeUid() : QString();

    // A period of past days that fills one date field of the filter.
    const auto dateSection = [&](NullableFilterValue<DateRange> OrderSearchFilter::*field, const QString& title,
                                 const QString& name, FocusNode* focusNode, auto changed) {
        DateRangeFilterListItemOptions o;
        o.title = title;
        o.intervalTypes = currentAndPastDates;
        o.value = (f.*field).value.value;
        o.focusNode = focusNode;
        o.onChanged = [c, changed](const std::optional<DateRange>& range) { (c->*changed)(range); };
        auto* item = new DateRangeFilterListItem(std::move(o));
        item->setObjectName(name);
        addSection(item, [item, filter, field] { item->setValue((filter().*field).value.value); });
    };
    if (f.createdAt.show)
        dateSection(&OrderSearchFilter::createdAt, l.dateCreated(), QStringLiteral("orderFilterCreatedAt"),
                    m_createdAtFocusNode, &OrderInfinitePaginationSearchCubit::onCreatedAtFilterChanged);
    if (f.settledAt.show)
        dateSection(&OrderSearchFilter::settledAt, l.datePaid(), QStringLiteral("orderFilterSettledAt"),
                    m_settledAtFocusNode, &OrderInfinitePaginationSearchCubit::onSettledAtFilterChanged);
    // A list of stores that fills one store field of the filter.
    const auto storeSection = [&](ListFilterValue<QString> OrderSearchFilter::*field, const QString& title,
                                  const QString& name, auto toggle, auto changed) {
        StoreFilterListItemOptions o;
        o.repository = m_options.storeRepository;
        o.activeCount = (f.*field).activeCount();
        o.defaultStoreUid = ownStore;
        o.title = title;
        o.isChecked = [filter, field](const Store& s) { return (filter().*field).value.contains(s.storeUid); };
        o.onToggle = [c, toggle](const Store& s) { (c->*toggle)(s.storeUid); };
        o.onValuesChanged = [c, changed](const QStringList& uids) { (c->*changed)(uids); };
        auto* item = new StoreFilterListItem(std::move(o));
        item->setObjectName(name);
        addSection(item, [item, filter, field] { item->refresh((filter().*field).activeCount()); });
    };
    if (f.deliverFromStoreUids.show)
        storeSection(&OrderSearchFilter::deliverFromStoreUids, l.orderFilterDeliverFromStoreLabelText(),
                     QStringLiteral("orderFilterDeliverFromStores"),
                     &OrderInfinitePaginationSearchCubit::onToggleDeliverFromStoreFilter,
                     &OrderInfinitePaginationSearchCubit::onDeliverFromStoreFilterChanged);
    if (f.storeUids.show)
        storeSection(&OrderSearchFilter::storeUids, l.orderFilterCreatedInStoreLabelText(),
                     QStringLiteral("orderFilterStores"), &OrderInfinitePaginationSearchCubit::onToggleStoreFilter,
                     &OrderInfinitePaginationSearchCubit::onStoreFilterChanged);
    if (f.onlyShowUnconfirmedPurchaseOrders.show) {
        auto* box = orderFilterBox(l.orderSearchFilterOnlyShowUnconfirmedPurchaseOrdersToggleLabelText(),
                                   QStringLiteral("orderFilterUnconfirmedPurchaseOrders"),
                                   f.onlyShowUnconfirmedPurchaseOrders.value,
                                   [c] { c->onToggleOnlyShowUnconfirmedPurchaseOrders(); });
        addSection(checkboxColumn(l.reservations(), QStringLiteral("orderFilterReservations"), {box}),
                   [box, filter] { box->setValue(filter().onlyShowUnconfirmedPurchaseOrders.value); });
    }
    if (f.tenantUserUids.show) {
        auto* sellers = new QWidget;
        auto* column = new QVBoxLayout(sellers);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        TenantUserFilterListItemOptions o;
        o.repository = m_options.tenantRepository;
        o.activeCount = f.tenantUserUids.activeCount();
        o.isChecked = [filter](const TenantUser& u) { return filter().tenantUserUids.value.contains(u.tenantUserUid); };
        o.onToggle = [c](const TenantUser& u) { c->onToggleTenantUserFilter(u.tenantUserUid); };
        o.onValuesChanged = [c](const QStringList& uids) { c->onTenantUserFilterChanged(uids); };
        auto* item = new TenantUserFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("orderFilterSellers"));
        column->addWidget(item);
        const QString me = currentTenantUserUid();
        auto* mine = orderFilterBox(l.filterToggleOnlyShowMineLabelText(), QStringLiteral("orderFilterOnlyMine"),
                                    f.isSingleTenantUserUidActive(me), [c, me] { c->onToggleTenantUserFilter(me); });
        // A column without a title: the box without an input border.
        auto* mineColumn = new GlobalFilterCheckboxColumnWidget(QString(), std::nullopt, {mine});
        mineColumn->titleLabel()->hide();
        column->addWidget(mineColumn);
        addSection(sellers, [item, mine, me, filter] {
            item->refresh(filter().tenantUserUids.activeCount());
            mine->setValue(filter().isSingleTenantUserUidActive(me));
        });
    }
    if (f.handlingStates.show)
        addSection(enumColumn<HandlingStateENUM>(
            l.orderSearchFilterDialogTitleHandling(), QStringLiteral("orderFilterHandlingStates"),
            {HandlingStateENUM::notStarted, HandlingStateENUM::inProgress, HandlingStateENUM::onHold,
             HandlingStateENUM::complete},
            [filter]() -> const QList<HandlingStateENUM>& { return filter().handlingStates.value; },
            [c](HandlingStateENUM v) { c->onOrderHandlingStateFilterPressed(v); },
            [](HandlingStateENUM v) { return label(v); }));
    if (f.orderTypes.show)
        addSection(enumColumn<OrderTypeENUM>(
            l.type(), QStringLiteral("orderFilterTypes"), {OrderTypeENUM::offer, OrderTypeENUM::order},
            [filter]() -> const QList<OrderTypeENUM>& { return filter().orderTypes.value; },
            [c](OrderTypeENUM v) { c->onOrderTypeFilterPressed(v); }, [](OrderTypeENUM v) { return label(v); }));
    if (f.orderStates.show)
        addSection(enumColumn<OrderOrderStateENUM>(
            l.orderSearchFilterStatusTitle(), QStringLiteral("orderFilterOrderStates"),
            m_options.visibleOrderStates.value_or(OrderOrderStateENUMX::validValues()),
            [filter]() -> const QList<OrderOrderStateENUM>& { return filter().orderStates.value; },
            [c](OrderOrderStateENUM v) { c->onOrderStateFilterPressed(v); },
            [](OrderOrderStateENUM v) { return label(v); }));
    if (f.settleStates.show)
        addSection(enumColumn<OrderSettleStateENUM>(
            l.orderSearchFilterDialogTitlePayment(), QStringLiteral("orderFilterSettleStates"),
            {OrderSettleStateENUM::notStarted, OrderSettleStateENUM::inProgress, OrderSettleStateENUM::complete},
            [filter]() -> const QList<OrderSettleStateENUM>& { return filter().settleStates.value; },
            [c](OrderSettleStateENUM v) { c->onOrderSettleStateFilterPressed(v); }, orderSettleStateFilterLabel));
    if (f.deliveryStates.show)
        addSection(enumColumn<OrderDeliveryStateENUM>(
            l.orderSearchFilterDialogTitleDelivery(), QStringLiteral("orderFilterDeliveryStates"),
            {OrderDeliveryStateENUM::notStarted, OrderDeliveryStateENUM::inProgress, OrderDeliveryStateENUM::complete},
            [filter]() -> const QList<OrderDeliveryStateENUM>& { return filter().deliveryStates.value; },
            [c](OrderDeliveryStateENUM v) { c->onOrderDeliveryStateFilterPressed(v); },
            [](OrderDeliveryStateENUM v) { return label(v); }));
    if (f.stockStatuses.show)
        addSection(enumColumn<OrderStockStatusENUM>(
            l.stockStatus(), QStringLiteral("orderFilterStockStatuses"),
            {OrderStockStatusENUM::inStock, OrderStockStatusENUM::partlyInStock, OrderStockStatusENUM::awaitingPurchase,
             OrderStockStatusENUM::notInStock},
            [filter]() -> const QList<OrderStockStatusENUM>& { return filter().stockStatuses.value; },
            [c](OrderStockStatusENUM v) { c->onStockStatusFilterPressed(v); },
            [](OrderStockStatusENUM v) { return label(v); }));
    if (f.onlyShowUnpaidOrders.show) {
        auto* box =
            orderFilterBox(l.orderSearchFilterOnlyShowUnpaidToggleLabelText(), QStringLiteral("orderFilterUnpaid"),
                           f.onlyShowUnpaidOrders.value, [c] { c->onToggleOnlyShowUnpaidOrders(); });
        addSection(checkboxColumn(l.payment(), QStringLiteral("orderFilterPayment"), {box}),
                   [box, filter] { box->setValue(filter().onlyShowUnpaidOrders.value); });
    }
    if (f.onlyShowCanceledOrders.show) {
        auto* box =
            orderFilterBox(l.orderSearchFilterOnlyShowCanceledToggleLabelText(), QStringLiteral("orderFilterCanceled"),
                           f.onlyShowCanceledOrders.value, [c] { c->onToggleOnlyShowCanceledOrders(); });
        addSection(checkboxColumn(l.orderSearchFilterStatusTitle(), QStringLiteral("orderFilterCanceledColumn"), {box}),
                   [box, filter] { box->setValue(filter().onlyShowCanceledOrders.value); });
    }
    if (f.products.show) {
        SingleProductFilterListItemOptions o;
        o.title = l.product();
        o.activeCount = f.products.activeCount();
        if (!f.products.value.isEmpty())
            o.selected = f.products.value.first();
        o.onChanged = [c](const std::optional<Product>& p) { c->onProductChanged(p); };
        o.onSelect = [](QWidget* context) { return openerSet<FeatureDialogOpeners>().onSelectProductFilter(context); };
        auto* item = new SingleProductFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("orderFilterProduct"));
        addSection(item, [item, filter] {
            const auto& products = filter().products;
            item->setSelected(products.value.isEmpty() ? std::nullopt : std::optional<Product>(products.value.first()),
                              products.activeCount());
        });
    }
    if (f.productGroups.show)
        addSection(productGroupSection());

    const bool switchShown = f.onlyShowWithDeviations.show;
    const bool typesOffered = f.deviationTypes.show && (switchShown || f.onlyShowWithDeviations.value);
    if (switchShown || typesOffered) {
        OrderDeviationsFilterListItemOptions o;
        o.activeCount = f.onlyShowWithDeviations.activeCount() + f.deviationTypes.activeCount();
        o.offerSwitch = switchShown;
        o.switchValue = f.onlyShowWithDeviations.value;
        o.onSwitchPressed = [c] { c->onToggleOnlyShowWithDeviations(); };
        o.offerTypes = typesOffered;
        o.chosenTypes = f.deviationTypes.value;
        o.onTypePressed = [c](OrderDeviationTypeENUM t) { c->onDeviationTypeFilterPressed(t); };
        auto* item = new OrderDeviationsFilterListItem(std::move(o));
        addSection(item, [item, filter] {
            const OrderSearchFilter& now = filter();
            item->setValues(now.onlyShowWithDeviations.activeCount() + now.deviationTypes.activeCount(),
                            now.onlyShowWithDeviations.value, now.deviationTypes.value);
        });
    }
}

QWidget* OrderSearchFilterDialog::productGroupSection()
{
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("orderFilterProductGroups"));
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    auto* waiting = new GlobalWorkingIndicatorWidget(50);
    column->addWidget(waiting, 0, Qt::AlignHCenter);
    auto cubit = m_options.cubit;
    std::weak_ptr<OrderInfinitePaginationSearchCubit> weak = cubit;
    auto show = [](QPointer<QWidget> holder, QPointer<OrderSearchFilterDialog> dialog,
                   std::weak_ptr<OrderInfinitePaginationSearchCubit> weak) -> QCoro::Task<void> {
        auto cubit = weak.lock();
        if (!cubit)
            co_return;
        const Completer<OrderSearchProductGroups> groups = cubit->productGroups();
        cubit.reset();
        const OrderSearchProductGroups result = co_await groups;
        auto c = weak.lock();
        if (!holder || !dialog || !c)
            co_return;
        auto* groupColumn = static_cast<QVBoxLayout*>(holder->layout());
        while (QLayoutItem* item = groupColumn->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        const AppLocalizations& l = AppLocalizations::current();
        if (!result.isComplete() || !result.data) {
            auto* error = new GlobalErrorWidget(l.storeProductSearchFilterErrorCouldNotGetProductGroups(),
                                                failureText(result.error));
            error->setObjectName(QStringLiteral("orderFilterProductGroupsError"));
            groupColumn->addWidget(error);
            co_return;
        }
        const QList<ProductGroup> all = *result.data;
        OrderInfinitePaginationSearchCubit* raw = c.get();
        const auto& chosen = raw->state().filter.productGroups;
        auto* tree = new ProductGroupFilterWidget(
            l.storeProductSearchFilterLabelTextProductGroups(), chosen.activeCount(), all, chosen.value,
            [raw, all](const ProductGroup& g) { raw->onTapProductGroupFilterCheckbox(g, all); });
        tree->setObjectName(QStringLiteral("orderFilterProductGroupTree"));
        groupColumn->addWidget(tree);
        QPointer<ProductGroupFilterWidget> guardedTree = tree;
        dialog->m_refreshers.append([guardedTree, raw] {
            if (!guardedTree)
                return;
            const auto& now = raw->state().filter.productGroups;
            guardedTree->setSelected(now.value, now.activeCount());
        });
    };
    spawn(show(holder, this, weak), QStringLiteral("OrderSearchFilterDialog"));
    return holder;
}

void OrderSearchFilterDialog::render()
{
    if (!m_options.cubit)
        return;
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_options.cubit->state().totalCount);
}

QWidget* OrderSearchFilterDialog::initialFocus() const
{
    if (!m_options.cubit)
        return nullptr;
    const OrderSearchFilter& f = m_options.cubit->state().filter;
    auto open = [](const NullableFilterValue<DateRange>& part) {
        return part.show && (!part.value.value || !part.value.value->isCustom());
    };
    if (open(f.createdAt))
        return m_createdAtFocusNode->widget();
    if (open(f.settledAt))
        return m_settledAtFocusNode->widget();
    return nullptr;
}

void OrderSearchFilterDialog::onResetFilter()
{
    if (!m_options.cubit)
        return;
    m_options.cubit->onFilterReset();
    const OrderSearchFilter& f = m_options.cubit->state().filter;
    FocusNode* node = f.createdAt.show ? m_createdAtFocusNode : f.settledAt.show ? m_settledAtFocusNode : nullptr;
    if (node)
        node->requestFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> OrderSearchFilterDialog::open(QWidget* context, OrderSearchFilterDialogOptions options)
{
    if (!options.cubit)
        co_return;
    auto* content = new OrderSearchFilterDialog(options);
    co_await openFilterSheet(context, content, &OrderSearchFilterDialog::onResetFilter,
                             options.cubit->state().totalCount, QString(), content->initialFocus());
}

} // namespace tallyra
