/*
 * Builds the page that lists returns, its two ways of creating one, and the filter sheet beside
 * it. The page and the sheet share one cubit: header clicks and filter controls change its state,
 * and its change signal redraws the sheet. Creating from a purchase order runs as a chain of
 * dialogs, in which the order is picked first, then its products, then the return is made and
 * opened. The page can be closed while a dialog is waiting, so that chain checks that the page
 * still exists before using it again.
 */
#include "backoffice/rma_orders/rma_orders_page/rma_orders_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "backoffice/rma_orders/rma_order_open/widgets/rma_order_header_views.h"
#include "backoffice/rma_orders/rma_orders_page/rma_orders_cubit.h"
#include "core/enums/product_enums_x.h"
#include "core/extensions/focus_extensions.h"
#include "core/lists/list_column_config.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "data/device/device_manager.h"
#include "data/models/supplier/supplier.h"
#include "features/dropdowns/reason_dropdowns.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/filter/filter_list_items.h"
#include "features/list_search_page/back_office_list_view.h"
#include "features/products/select_products/select_products_dialog.h"
#include "features/purchase_orders/search/purchase_order_search_filter_dialog.h"
#include "features/purchase_orders/search/purchase_order_search_view.h"
#include "features/rma_orders/rma_order_openers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/filter_sheet.h"
#include "widgets/list/list_item.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

const QString kRmaOrdersPageLogName = QStringLiteral("RMAOrdersPage");

// makeHeader and makeRow use the same column constants, which keeps the titles above their cells.
// Change a width here and not in one of the two.
constexpr auto kRmaNumberColumn = columnFlex(1);
constexpr auto kRmaStatusColumn = columnWidth(200);
constexpr auto kRmaSupplierColumn = columnFlex(1);
constexpr auto kRmaCustomerColumn = columnFlex(1);
constexpr auto kRmaReasonColumn = columnFlex(2);
constexpr auto kRmaCreatedByColumn = columnFlex(1);
constexpr auto kRmaCreatedAtColumn = columnWidth(140);
constexpr auto kRmaTotalColumn = columnAmount(120).centeredRight();

using RMAOrdersList = InfinitePaginationListView<RMAOrder, RMAOrderListResponse, RMAOrderFilter, RMAOrdersCubit>;

QLabel* rmaOrdersCell(const QString& text, const char* name, Qt::Alignment align = Qt::AlignLeft)
{
    return listTextCell(text, QString::fromLatin1(name), align);
}

// A column title whose arrow follows the list's sort; a click sorts by its column.
QWidget* rmaOrdersSortableTitle(const std::shared_ptr<RMAOrdersCubit>& list, RMAOrderSortByENUM key,
                                const QString& title)
{
    // The callbacks hold the cubit weakly, so they do not keep it alive by themselves. Once it is
    // gone the title shows no sort and a click does nothing.
    std::weak_ptr<RMAOrdersCubit> weak = list;
    auto* cell = new SortableColumnTitle(
        list, title,
        [weak, key] {
            auto l = weak.lock();
            return l ? l->state().getSortStateForField(rmaOrderSortKey(key)) : HeaderSortStateENUM::none;
        },
        [weak, key] {
            if (auto l = weak.lock())
                l->onSortChanged(key);
        });
    cell->setObjectName(QStringLiteral("rmaOrdersSort_") + rmaOrderSortKey(key));
    return cell;
}

BackOfficeListPage::Options rmaOrdersPageOptions(const CreateRMAOrderDialogRepositories& repositories)
{
    BackOfficeListPage::Options o;
    o.objectName = QStringLiteral("rmaOrdersPage");
    o.createButtonName = QStringLiteral("rmaOrdersCreateNew");
    // Gives the new return's uid, the same value that o.open takes, or nothing when the dialog
    // ends without a return. The captures live in the lambda and not in the coroutine's frame, so
    // code after the co_await should not use repositories.
    o.create = [repositories](QWidget* page) -> QCoro::Task<std::optional<QString>> {
        auto creating = CreateRMAOrderDialog::open(page, repositories, CreateRMAOrderArgs{});
        const std::optional<RMAOrder> created = co_await std::move(creating);
        if (!created)
            co_return std::nullopt;
        co_return created->rmaOrderUid;
    };
    o.open = [](QWidget* page, QString uid) { return onOpenRMAOrderDialog(page, std::move(uid)); };
    return o;
}

} // namespace

// ---- RMAOrdersPage

RMAOrdersPage::RMAOrdersPage(CreateRMAOrderDialogRepositories repositories, QWidget* parent)
    : BackOfficeListPage(rmaOrdersPageOptions(repositories), parent), m_repositories(std::move(repositories)),
      m_cubit(std::make_shared<RMAOrdersCubit>(m_repositories.orders.rmaOrders))
{
    // The base class is initialised first and so reads repositories before it is moved into the
    // member. m_cubit then takes its repository from m_repositories, which must therefore stay
    // declared before m_cubit.
    RMAOrdersList::Options o;
    o.searchData.hintText = AppLocalizations::current().rmaOrderSearchHintText();
    // Only the widget is passed on; RMAOrdersFilterDialog::open finds the page, and with it the
    // cubit, by walking up from there.
    o.searchData.onFilterPressed = [](QWidget* context) {
        spawn(RMAOrdersFilterDialog::open(context), kRmaOrdersPageLogName);
    };
    // Fetched here so the list's action builder can place the base class's button after the
    // purchase order one.
    auto createNew = createNewActions();
    auto* list = makeBackOfficeList<RMAOrdersList>(
        m_cubit,
        {.objectName = QStringLiteral("rmaOrdersList"),
         .actions =
             [this, createNew](QWidget* context) {
                 m_fromPurchaseOrder = GlobalButtonSecondary::withShortcutHint(
                     AppLocalizations::current().rmaOrderCreateFromPurchaseOrderButtonLabel(),
                     [this] { onCreateFromPurchaseOrder(); }, ShortcutConfig{});
                 m_fromPurchaseOrder->setObjectName(QStringLiteral("rmaOrdersCreateFromPurchaseOrder"));
                 QList<QWidget*> actions{m_fromPurchaseOrder.data()};
                 actions.append(createNew(context));
                 return actions;
             },
         .shortcuts = createNewShortcuts(),
         .header = [this] { return makeHeader(); },
         .row = [this](QWidget* context,
                       const InfinitePaginationItemBuilderData<RMAOrder>& d) { return makeRow(context, d.item); }},
        std::move(o));
    m_list = list;
    setListView(list, [list] { list->refreshResults(); });
}

// The list is closed in the destructor's body, while m_cubit still exists; members are destroyed
// only after it.
RMAOrdersPage::~RMAOrdersPage() { closeBackOfficeList(this, *m_cubit); }

RMAOrdersPage* RMAOrdersPage::of(QWidget* context)
{
    // The walk starts at context itself, so passing the page returns the page. A null context ends
    // the loop at once and gives null.
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* page = qobject_cast<RMAOrdersPage*>(w))
            return page;
    return nullptr;
}

QWidget* RMAOrdersPage::makeRow(QWidget*, const RMAOrder& order)
{
    auto* status = RMAOrderStatusChip(order.status);
    status->setObjectName(QStringLiteral("rmaOrderStatus"));
    auto* createdBy = GlobalChipWidget::colorByNameHash(plainLabel(order.createdBy), order.createdBy, true);
    createdBy->setObjectName(QStringLiteral("rmaOrderCreatedBy"));
    GlobalListItemOptions item;
    item.copyText = order.rmaNumber;
    item.copyLabel = AppLocalizations::current().rmaNumber();
    // Copied because the click comes long after this call, when the order reference may no longer
    // be valid.
    const QString uid = order.rmaOrderUid;
    // The creation time is converted to the client's zone before formatting: 23:30 UTC on 1 March
    // shows as 00:30 on 2 March at UTC+1.
    return listBodyRow(
        {{kRmaNumberColumn, rmaOrdersCell(order.rmaNumber, "rmaOrderNumber")},
         {kRmaStatusColumn, listChipCell(status)},
         {kRmaSupplierColumn, rmaOrdersCell(order.supplierName, "rmaOrderSupplier")},
         {kRmaCustomerColumn, rmaOrdersCell(order.customerNamesSummary(), "rmaOrderCustomer")},
         {kRmaReasonColumn, rmaOrdersCell(order.reason, "rmaOrderReason")},
         {kRmaCreatedByColumn, listChipCell(createdBy)},
         {kRmaCreatedAtColumn,
          rmaOrdersCell(formatDateTime(nullptr, order.createdAt.toQDateTime().toTimeZone(localTimeZone())),
                        "rmaOrderCreatedAt")},
         {kRmaTotalColumn, rmaOrdersCell(order.totalRequestedAmount().displayable(), "rmaOrderTotal", Qt::AlignRight)}},
        QStringLiteral("rmaOrderRow"), [this, uid] { onOpen(uid); }, std::move(item));
}

QWidget* RMAOrdersPage::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto title = [](const QString& text) { return infinitePaginationHeaderTitle(text); };
    auto* total = title(l.totalCost());
    // The total's title is set to the right to stand over the right-aligned amounts. The helper's
    // result is used as a plain widget, hence the cast and its check.
    if (auto* label = qobject_cast<QLabel*>(total))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Number, supplier and creation date get sortable titles; the other columns have plain ones
    // and do not react to sorting.
    return listHeaderRow(
        {{kRmaNumberColumn, rmaOrdersSortableTitle(m_cubit, RMAOrderSortByENUM::rmaNumber, l.rmaNumber())},
         {kRmaStatusColumn, title(l.status())},
         {kRmaSupplierColumn, rmaOrdersSortableTitle(m_cubit, RMAOrderSortByENUM::supplierName, l.supplier())},
         {kRmaCustomerColumn, title(l.customer())},
         {kRmaReasonColumn, title(l.reason())},
         {kRmaCreatedByColumn, title(l.createdBy())},
         {kRmaCreatedAtColumn, rmaOrdersSortableTitle(m_cubit, RMAOrderSortByENUM::createdAt, l.dateCreated())},
         {kRmaTotalColumn, total}},
        QStringLiteral("rmaOrdersListHeader"));
}

void RMAOrdersPage::onCreateFromPurchaseOrder()
{
    // A second press is ignored while an order or its products are still being chosen, so two
    // chains cannot run side by side in that phase.
    if (m_choosing)
        return;
    spawn(createFromPurchaseOrderSequence(this), kRmaOrdersPageLogName);
}

// Static, with the page passed as a QPointer, because a member coroutine would go on using this
// after the page was deleted. The pointer turns null then, and has to be tested after each
// co_await before the page is used.
QCoro::Task<void> RMAOrdersPage::createFromPurchaseOrderSequence(QPointer<RMAOrdersPage> self)
{
    self->m_choosing = true;
    // Copied into the coroutine's frame, since the create dialog at the end needs the repositories
    // after several waits.
    const CreateRMAOrderDialogRepositories repositories = self->m_repositories;
    auto filterPressed = [repositories](QWidget* context) {
        PurchaseOrderSearchFilterDialogOptions filter;
        filter.statuses = PurchaseOrderStatusENUMX::validPurchaseValues();
        // Both pointers lead into the lambda's own copy of repositories, so that copy has to
        // outlive the filter dialog that uses them.
        filter.storeRepository = &repositories.stores;
        filter.supplierRepository = &repositories.orders.suppliers;
        spawn(PurchaseOrderSearchFilterDialog::open(context, std::move(filter)), kRmaOrdersPageLogName);
    };
    // A return belongs to the store of its purchase order, and this page lists only the device
    // store's returns: the search starts at the device's store (its filter widens it).
    const DeviceManager& device = DeviceManager::instance();
    const QString storeUid = device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
    PurchaseOrderSearchFilter preset = PurchaseOrderSearchFilter::rma();
    // Without a known store the preset stays as rma() gives it, instead of being narrowed to an
    // empty uid.
    if (!storeUid.isEmpty())
        preset = preset.copyWith({.storeUids = QList<QString>{storeUid}});
    // Picking an order closes the search dialog with that order as its result, which is what the
    // co_await below receives. Closing it without a pick gives no order.
    auto searching = openPurchaseOrderSearchDialog(
        self, repositories.orders.purchases, AppLocalizations::current().purchaseOrdersSearchHintText(),
        std::move(preset), [](QWidget* at, const PurchaseOrder& order) { closePurchaseOrderSearchDialog(at, order); },
        {}, filterPressed);
    const std::optional<PurchaseOrder> purchaseOrder = co_await std::move(searching);
    if (!self)
        co_return;
    // Stays unset when no order was picked, when the order has nothing to return, or when the
    // product choice is cancelled. All three cases end at the common check further down.
    std::optional<QList<ProductQuantityDetails>> products;
    if (purchaseOrder && purchaseOrder->getReturnableProductQuantityDetails().isEmpty()) {
        GlobalBanner::showWarningBanner(
            AppLocalizations::current().rmaOrderNothingReceivedToReturnText(purchaseOrder->purchaseNumber));
    } else if (purchaseOrder) {
        auto choosing = SelectProductsDialog::open(self, purchaseOrder->getReturnableProductQuantityDetails());
        products = co_await std::move(choosing);
        if (!self)
            co_return;
    }
    // Cleared before that check, so that a cancelled choice or the warning also makes the button
    // work again. The earlier exits need no reset, as the flag went away with the page.
    self->m_choosing = false;
    if (!purchaseOrder || !products || products->isEmpty())
        co_return;
    CreateRMAOrderArgs args;
    args.purchaseOrder = purchaseOrder;
    args.products = products;
    auto creating = CreateRMAOrderDialog::open(self, repositories, std::move(args));
    const std::optional<RMAOrder> created = co_await std::move(creating);
    // If the page was closed meanwhile, the return has been created but is not opened.
    if (self && created)
        self->onOpen(created->rmaOrderUid);
}

// ---- RMAOrdersFilterDialog

RMAOrdersFilterDialog::RMAOrdersFilterDialog(std::shared_ptr<RMAOrdersCubit> cubit,
                                             CreateRMAOrderDialogRepositories repositories, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_repositories(std::move(repositories))
{
    // The controls are built before the signal is connected, so render finds them complete. With
    // this as the connection's context, Qt drops it when the dialog is destroyed.
    setObjectName(QStringLiteral("rmaOrdersFilterDialog"));
    build();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

RMAOrdersFilterDialog::~RMAOrdersFilterDialog() = default;

void RMAOrdersFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    // The frame arrives after construction. Until then render leaves out the result count, so it
    // runs once more here to fill it in.
    m_frame = frame;
    render();
}

QWidget* RMAOrdersFilterDialog::firstStatusBox() const
{
    return m_statusBoxes.isEmpty() ? nullptr : m_statusBoxes.first();
}

void RMAOrdersFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    // The controls' callbacks capture this plain pointer; m_cubit is what keeps the cubit alive
    // for them.
    RMAOrdersCubit* c = m_cubit.get();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    QList<QWidget*> boxes;
    for (const RMAOrderStatusResponseENUM status : rmaOrderFilterStatuses()) {
        GlobalCheckboxListTileOptions o;
        o.titleText = label(status);
        o.value = c->state().filter.isStatusActive(status);
        // The box's new value is ignored: the cubit toggles by its own list, and the refresher
        // below writes the outcome back to the box.
        o.onChanged = [c, status](bool) { c->onStatusToggled(status); };
        auto* box = new GlobalCheckboxListTileWidget(std::move(o));
        box->setObjectName(QStringLiteral("rmaOrdersFilterStatus-") + memberName(status));
        boxes.append(box);
        m_statusBoxes.append(box);
        m_refreshers.append([box, c, status] { box->setValue(c->state().filter.isStatusActive(status)); });
    }
    auto* statuses = new GlobalFilterCheckboxColumnWidget(l.status(), 5, boxes);
    statuses->setObjectName(QStringLiteral("rmaOrdersFilterStatus"));
    column->addWidget(statuses);

    // Rebuilt empty by a reset.
    auto* holder = new QWidget;
    auto* holderColumn = new QVBoxLayout(holder);
    holderColumn->setContentsMargins(0, 0, 0, 0);
    column->addWidget(holder);
    // Supplier, reason and period have no refresher as the boxes do. A reset replaces them with
    // new controls that read their start values from the filter, so this runs once now and again
    // at each reset.
    const auto buildDropdowns = [this, c, holderColumn, &l] {
        if (m_dropdowns) {
            // deleteLater removes the old block only when control is back in the event loop;
            // hiding it first keeps it from showing beside the new one.
            m_dropdowns->hide();
            m_dropdowns->deleteLater();
        }
        m_dropdowns = new QWidget;
        m_dropdowns->setObjectName(QStringLiteral("rmaOrdersFilterDropdowns-%1").arg(m_resetCount));
        auto* inner = new QVBoxLayout(m_dropdowns);
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(20);
        FutureSupplierDropdownOptions supplier;
        supplier.repository = &m_repositories.orders.suppliers;
        supplier.selectedSupplierUid = c->state().filter.supplierUid.value.value;
        supplier.onChanged = [c](const std::optional<Supplier>& s) {
            c->onSupplierChanged(s ? std::optional<QString>(s->supplierUid) : std::nullopt);
        };
        auto* suppliers = new FutureSupplierDropdownWidget(supplier);
        // The reset count tells the new control from the old one still waiting for deletion:
        // "supplier-0" at first, "supplier-1" after one reset.
        suppliers->setObjectName(QStringLiteral("supplier-%1").arg(m_resetCount));
        inner->addWidget(suppliers);
        FutureReasonDropdownOptions reason;
        reason.repository = &m_repositories.reasons;
        reason.reasonType = ReasonTypeENUM::rma;
        // Reasons are matched by their description and not by an id, so the text is both the start
        // value here and what onChanged hands to the cubit.
        reason.selectedDescription = c->state().filter.reason.value.value;
        reason.onChanged = [c](const std::optional<Reason>& r) {
            c->onReasonChanged(r ? std::optional<QString>(r->description) : std::nullopt);
        };
        auto* reasons = new FutureReasonDropdownWidget(reason);
        reasons->setObjectName(QStringLiteral("reason-%1").arg(m_resetCount));
        inner->addWidget(reasons);
        DateRangeFilterListItemOptions period;
        period.title = l.dateCreated();
        period.intervalTypes = currentAndPastDates;
        period.value = c->state().filter.dateRange.value.value;
        period.onChanged = [c](const std::optional<DateRange>& range) { c->onDateRangeChanged(range); };
        auto* item = new DateRangeFilterListItem(std::move(period));
        item->setObjectName(QStringLiteral("rmaOrdersFilterDateCreated"));
        inner->addWidget(item);
        holderColumn->addWidget(m_dropdowns);
    };
    buildDropdowns();
    m_refreshers.append([] {});
    // Kept for onResetFilter. The captured layout belongs to a child of this dialog, so the
    // function must not be called from outside its lifetime.
    m_rebuildDropdowns = buildDropdowns;
    column->addStretch(1);
}

void RMAOrdersFilterDialog::render()
{
    // Runs on each change of the cubit, also those that did not come from this sheet, so boxes and
    // count follow the state and hold none of their own.
    for (const auto& refresh : m_refreshers)
        refresh();
    if (m_frame)
        m_frame->setResultCount(m_cubit->state().totalCount);
}

void RMAOrdersFilterDialog::onResetFilter()
{
    // The order matters. The count goes up first so the new controls get fresh names, and the
    // filter is cleared before the rebuild, which would otherwise show the old supplier, reason
    // and period again.
    ++m_resetCount;
    m_cubit->onFilterReset();
    if (m_rebuildDropdowns)
        m_rebuildDropdowns();
    // The focus may have been in a control that was just replaced, so it is moved to the first
    // status box.
    if (auto* first = qobject_cast<GlobalCheckboxListTileWidget*>(firstStatusBox()))
        FocusNodeX::requestFocus(first->row());
}

QCoro::Task<void> RMAOrdersFilterDialog::open(QWidget* context)
{
    RMAOrdersPage* page = RMAOrdersPage::of(context);
    if (!page)
        co_return;
    // A shared pointer of its own, held until the sheet closes, so the cubit stays valid even if
    // the page goes first.
    auto cubit = page->cubit();
    auto* content = new RMAOrdersFilterDialog(cubit, page->repositories());
    QWidget* first = content->firstStatusBox();
    // The focus belongs on the tile's inner row and not on the tile itself, as in onResetFilter.
    // The boxes already exist because the constructor builds them.
    if (auto* box = qobject_cast<GlobalCheckboxListTileWidget*>(first))
        first = box->row();
    co_await openFilterSheet(context, content, &RMAOrdersFilterDialog::onResetFilter, cubit->state().totalCount,
                             QStringLiteral("rmaOrdersFilterFrame"), first);
}

} // namespace tallyra
