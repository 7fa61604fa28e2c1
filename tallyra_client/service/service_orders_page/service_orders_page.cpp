/*
 * Draws the service cases as a searchable, sortable table and keeps it in step with two shared
 * state objects: the options, which decide whether a loading, refused or working screen stands,
 * and the list, which holds the query, filter, sort and read rows. The page creates both, along
 * with the week and assignee cubits, and hands options, list and assignees to the view. Each
 * change signal makes the view swap its last state for the new one and act on the difference. A
 * refused search travels from the list or the week back to the options. An open request waits
 * until the options have loaded.
 */
#include "service/service_orders_page/service_orders_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/lists/sort_direction.h"
#include "core/state/spawn.h"
#include "core/theme/app_sizes.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_node.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "features/list_search_page/back_office_list_view.h"
#include "features/navigation/app_page_widget.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "service/service_inbox/service_inbox_dialog.h"
#include "service/service_order_intake/service_order_intake_dialog.h"
#include "service/service_orders/filter/service_orders_active_filters.h"
#include "service/service_orders/filter/service_orders_assignee_search_cubit.h"
#include "service/service_orders/service_built_in_lists.h"
#include "service/service_orders/service_order_cells.h"
#include "service/service_orders/service_order_rules.h"
#include "service/service_orders/service_staff_notice.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/service_orders/widgets/service_orders_page_toolbar.h"
#include "service/service_orders/widgets/service_orders_week_view.h"
#include "widgets/banner.h"
#include "widgets/list_tiles.h"
#include "widgets/scrolling.h"
#include "widgets/table/painted_table_row.h"
#include "widgets/table/table.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kServiceOrdersPageLog = QStringLiteral("ServiceOrdersPage");
constexpr char32_t kServiceOrdersInboxGlyph = 0xE156;
constexpr char32_t kServiceOrdersFilterOffGlyph = 0xEB32;
constexpr int kServiceOrdersFocusDelayMs = 20;

using ServiceOrdersTable =
    ListSearchPageLayoutWidget<ServiceOrder, ServiceOrderListResponse, ServiceOrdersFilter, ServiceOrdersCubit>;

// Without device info no tenant zone is passed on, and serviceCalendarZone decides what stands in.
// The row cells ask for the zone each time they are built, whereas the week cubit is given it
// once, in the page's constructor.
QTimeZone serviceOrdersPageZone()
{
    const DeviceManager& device = DeviceManager::instance();
    return serviceCalendarZone(device.hasDeviceInfo() ? device.tenantTimeZone() : std::nullopt);
}

// Empty while there is no device info, so rows can be built before it arrives.
QString serviceOrdersTenantName()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.name : QString();
}

QString serviceOrdersDeviceStoreName()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? formatStoreName(device.deviceInfo().storeName()) : QString();
}

QLabel* serviceOrdersHeaderTitle(const QString& text)
{
    auto* title = new QLabel(text);
    // A QLabel guesses the format by default and would render a text that looks like markup as
    // rich text; plain format shows the characters as they are.
    title->setTextFormat(Qt::PlainText);
    return title;
}

// A header whose arrow follows the list's sort; a click sorts by its key.
QWidget* serviceOrdersSortableTitle(const std::shared_ptr<ServiceOrdersCubit>& list, ServiceOrderSortByENUM key,
                                    const QString& title)
{
    // Both callbacks hold the list weakly, so they do not keep it alive. Once it is gone the arrow
    // reads as none and a click does nothing.
    std::weak_ptr<ServiceOrdersCubit> weak = list;
    auto* cell = new SortableColumnTitle(
        list, title,
        [weak, key] {
            auto l = weak.lock();
            if (!l || l->state().filter.sortBy != key)
                return HeaderSortStateENUM::none;
            return l->state().filter.sortDirection == SortDirectionENUM::asc ? HeaderSortStateENUM::ascending
                                                                             : HeaderSortStateENUM::descending;
        },
        [weak, key] {
            if (auto l = weak.lock())
                l->onSortChanged(key);
        });
    cell->setObjectName(QStringLiteral("serviceOrdersSort_") + memberName(key));
    return cell;
}

// A given width wins and flex is then ignored, which is why the fixed column passes 0 for it.
GlobalTableCell serviceOrdersSized(std::optional<int> width, int flex, QWidget* child)
{
    return width ? GlobalTableCell::ofWidth(*width, child) : GlobalTableCell::ofFlex(flex, child);
}

// The columns here must match serviceOrdersRowCells in order and size: 90 pixels for the number,
// then flex 3, 2, 2, 2, 3, 2, 2, 3. A column added, moved or resized in one place alone leaves
// titles standing over the wrong cells.
GlobalTableHeaderWidget* serviceOrdersTableHeader(const std::shared_ptr<ServiceOrdersCubit>& list)
{
    const AppLocalizations& l = AppLocalizations::current();
    const auto plain = [](const QString& text) {
        return new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false, serviceOrdersHeaderTitle(text));
    };
    // Takes list by reference because it is called before this function returns; the title made
    // from it keeps its own pointers.
    const auto sortable = [&list](ServiceOrderSortByENUM key, const QString& text) {
        return new GlobalTableHeaderCellWidget(Qt::AlignLeft | Qt::AlignVCenter, false,
                                               serviceOrdersSortableTitle(list, key, text));
    };
    auto* header = new GlobalTableHeaderWidget({
        serviceOrdersSized(90, 0, sortable(ServiceOrderSortByENUM::serviceNumber, l.serviceOrdersTableNumber())),
        serviceOrdersSized(std::nullopt, 3, sortable(ServiceOrderSortByENUM::title, l.title())),
        serviceOrdersSized(std::nullopt, 2, plain(l.customer())),
        serviceOrdersSized(std::nullopt, 2, plain(l.serviceOrdersTableServiceType())),
        serviceOrdersSized(std::nullopt, 2, plain(l.status())),
        serviceOrdersSized(std::nullopt, 3, plain(l.serviceOrdersTableStoreWorkshop())),
        serviceOrdersSized(std::nullopt, 2, plain(l.serviceOrdersTableAssignee())),
        serviceOrdersSized(std::nullopt, 2,
                           sortable(ServiceOrderSortByENUM::createdAt, l.serviceOrdersTableRegistered())),
        serviceOrdersSized(std::nullopt, 3,
                           sortable(ServiceOrderSortByENUM::readyAtEstimate, l.serviceOrdersTableEstimated())),
    });
    header->setObjectName(QStringLiteral("serviceOrdersTableHeader"));
    return header;
}

// The row's cells, drawn by the row itself; texts in the row's style, at its weight while focused.
std::vector<GlobalPaintedTableCell> serviceOrdersRowCells(const ServiceOrder& c,
                                                          const ServiceOrdersOptionsState& options, bool focused)
{
    namespace P = ServiceOrderPaintedCells;
    const QTimeZone zone = serviceOrdersPageZone();
    // Stays unset when the options do not know the type. The type's name still shows, as it comes
    // from the case itself; the status colour below works the same way.
    std::optional<QString> iconName;
    if (const auto type = options.serviceTypeFor(c.serviceTypeUid))
        iconName = type->iconKey;
    std::optional<QColor> statusColor;
    if (const auto status = options.serviceStatusFor(c.serviceStatusUid))
        statusColor = status->displayColor();
    const std::optional<ServiceOrderPaymentStateENUM> payment = serviceOrderRowPaymentChipState(c);
    // Marks a part payment on an open bill: unpaid with 50 prepaid gives true, unpaid with 0 gives
    // false. Any other payment state gives false whatever the amount, and so does a row without a
    // payment chip, since an empty optional never equals unpaid.
    const bool prepaid = payment == ServiceOrderPaymentStateENUM::unpaid && c.prepaidAmount > 0;
    // Refers to the caller's options, so the lookup is good for the length of this call and must
    // not be stored.
    const ServiceStoreLookup storeFor = [&options](const QString& uid) { return options.storeFor(uid); };
    const ThemeManager& theme = ThemeManager::instance();
    const TextStyle row = theme.theme().textTheme.tableCell(theme.palette(), std::nullopt, false, focused);
    const auto at = [](std::optional<int> width, int flex) {
        return P::Place{width ? columnWidth(*width) : columnFlex(flex), QMargins(8, 4, 8, 4)};
    };
    std::vector<GlobalPaintedTableCell> cells;
    // One place for each of the nine cells pushed below, in the order of the header's columns.
    cells.reserve(9);
    cells.push_back(P::number(at(90, 0), c.serviceNumber, c.priority));
    cells.push_back(P::text(at(std::nullopt, 3), QStringLiteral("title"), c.title, row));
    cells.push_back(P::text(at(std::nullopt, 2), QStringLiteral("customer"), c.customerName, row));
    cells.push_back(P::serviceType(at(std::nullopt, 2), iconName, c.serviceTypeName, row));
    // Two lines of the status where no payment chip stands under it.
    cells.push_back(
        P::status(at(std::nullopt, 2), c.serviceStatusName, statusColor, false, payment ? 1 : 2, payment, prepaid));
    cells.push_back(P::stores(at(std::nullopt, 3), c, storeFor, serviceOrdersTenantName()));
    cells.push_back(P::text(at(std::nullopt, 2), QStringLiteral("assignee"), c.assignedUserDisplayName, row));
    // The registration time becomes a day in the page's zone before it is formatted: 23:30 UTC on
    // the 4th reads as the 5th where the clock is two hours ahead.
    cells.push_back(P::text(at(std::nullopt, 2), QStringLiteral("registered"),
                            formatDate(zonedDay(c.createdAt.toQDateTime(), zone)), row, 1));
    cells.push_back(P::readyDate(at(std::nullopt, 3), c, appClock().now(), zone));
    return cells;
}

// Equal stretches on all four sides hold the child in the middle at a fixed width. The child
// becomes part of the returned box, which has no parent until the caller adds it to a layout.
QWidget* serviceOrdersCentred(QWidget* child, int width)
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    child->setFixedWidth(width);
    row->addWidget(child);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    return box;
}

} // namespace

// The table gets this value twice, as the general row height and as the answer for each single
// row, so both must keep coming from here.
double serviceOrdersRowHeight() { return AppSizes::tableItemHeight() + 12; }

// ---- View

ServiceOrdersView::ServiceOrdersView(std::shared_ptr<ServiceOrdersOptionsCubit> options,
                                     std::shared_ptr<ServiceOrdersCubit> list,
                                     std::shared_ptr<ServiceOrdersAssigneeSearchCubit> assignees, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_list(std::move(list)), m_optionsShown(m_options->state()),
      m_listShown(m_list->state())
{
    setObjectName(QStringLiteral("ServiceOrdersView"));
    m_searchNode = new FocusNode(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The snapshots m_optionsShown and m_listShown were taken in the initialiser list, so the
    // first signal of either cubit already has a state to be compared with.
    connect(m_options.get(), &CubitBase::changed, this, &ServiceOrdersView::renderOptions);
    connect(m_list.get(), &CubitBase::changed, this, &ServiceOrdersView::onListChanged);
    m_filterScope.list = m_list;
    m_filterScope.options = m_options;
    m_filterScope.assignees = std::move(assignees);
    QPointer<ServiceOrdersView> self = this;
    // The shortcut does nothing before the table exists or while an overview list is shown, in
    // line with buildTable, which gives an overview list no filter button.
    GlobalCallbackShortcuts::attach(this, {ShortcutsHelper::defined().filter.bind([self] {
                                        if (self && self->m_table && !self->m_overviewList)
                                            self->openFilterDialog(self->m_table);
                                    })});
    // The options may have loaded before this view was made, and then no signal would come to draw
    // them; the first drawing is therefore called directly.
    renderOptions();
}

// Reached from the shortcut and from the filter button. It opens nothing unless the working screen
// stands and there is an assignee search, which the dialog's scope carries.
void ServiceOrdersView::openFilterDialog(QWidget* context)
{
    if (m_shape != Shape::shown || !m_filterScope.assignees)
        return;
    spawn(ServiceOrdersFilterDialog::open(context, m_filterScope), kServiceOrdersPageLog);
}

ServiceOrdersView::~ServiceOrdersView() = default;

// Null until buildTable has run, so callers must check it. onListChanged and focusListLater both
// allow for a table without a search field.
GlobalTextFieldWidget* ServiceOrdersView::searchField() const { return m_table ? m_table->searchField() : nullptr; }

// Takes down whatever screen stands. The toolbar and the week view must be moved to this view
// first: they are children of the box, and deleting the box would delete them too. buildShown puts
// them back.
void ServiceOrdersView::clearContent()
{
    if (m_toolbar) {
        m_toolbar->hide();
        m_toolbar->setParent(this);
    }
    if (m_weekView) {
        m_weekView->hide();
        m_weekView->setParent(this);
    }
    delete m_stateView;
    delete m_shownBox;
    // Both layouts went with the box. A null toolbar slot also tells setToolbarWidget to park a
    // new toolbar instead of placing it.
    m_toolbarSlot = nullptr;
    m_noticeSlot = nullptr;
}

void ServiceOrdersView::renderOptions()
{
    const ServiceOrdersOptionsState previous = std::exchange(m_optionsShown, m_options->state());
    const ServiceOrdersOptionsState& s = m_optionsShown;
    // Loading wins over a refusal, and a refusal over the working screen, so a message left in the
    // state does not show while the options are being read.
    const Shape shape = s.isLoading() ? Shape::loading : s.forbiddenMessage ? Shape::noAccess : Shape::shown;
    const bool noticeChanged =
        s.tenantStaffNotice() != previous.tenantStaffNotice() || s.storeStaffNotice() != previous.storeStaffNotice();
    // Most option changes need no redraw here. With the shape unchanged, work goes on only if the
    // working screen stands and one of the two notices differs.
    if (shape == m_shape && !(shape == Shape::shown && noticeChanged))
        return;
    // Read before m_shape is overwritten below. The first drawing counts as loading, so the search
    // field gets the focus then too; coming back from a refusal does not move the focus.
    const bool wasLoading = m_shape == Shape::loading || m_shape == Shape::none;
    if (shape == Shape::shown && m_shape == Shape::shown) {
        // Only the notice changed: the table stays.
        delete m_notice;
        if (s.hasStaffNotice()) {
            m_notice = new ServiceStaffNoticeWidget(s.tenantStaffNotice(), s.storeStaffNotice(),
                                                    serviceOrdersDeviceStoreName(), true);
            m_notice->setObjectName(QStringLiteral("serviceOrdersStaffNotice"));
            // The slot exists whenever the shape was already shown, because buildShown creates it
            // even without a notice.
            m_noticeSlot->addWidget(m_notice);
        }
        return;
    }
    // From here on the screen is rebuilt from nothing; only the toolbar and the week view are
    // carried over.
    m_shape = shape;
    clearContent();
    if (shape == Shape::loading) {
        auto* indicator = new GlobalWorkingIndicatorWidget(50);
        indicator->setObjectName(QStringLiteral("serviceOrdersLoading"));
        auto* box = new QWidget;
        auto* column = new QVBoxLayout(box);
        column->addStretch(1);
        column->addWidget(indicator, 0, Qt::AlignCenter);
        column->addStretch(1);
        m_stateView = box;
        m_column->addWidget(box);
        return;
    }
    if (shape == Shape::noAccess) {
        // The refusal's text is the backend's: GlobalDataEmptyWidget shows its texts plainly.
        auto* empty =
            new GlobalDataEmptyWidget(AppLocalizations::current().noAccess(), ViewGlyph::lock, *s.forbiddenMessage);
        empty->setObjectName(QStringLiteral("serviceOrdersNoAccess"));
        m_stateView = serviceOrdersCentred(empty, 500);
        m_column->addWidget(m_stateView);
        return;
    }
    buildShown();
    if (wasLoading)
        focusSearchLater();
}

// Stacks, from top to bottom, the notice, the toolbar, the active filters, the table and the week
// view. It reads m_overviewList as it stands, so a flag set while the options were loading takes
// effect here.
void ServiceOrdersView::buildShown()
{
    const ServiceOrdersOptionsState& s = m_optionsShown;
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("serviceOrdersShown"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_noticeSlot = new QVBoxLayout;
    m_noticeSlot->setContentsMargins(20, 12, 20, 0);
    column->addLayout(m_noticeSlot);
    // Compact: with both notices a window 720 pixels high still shows five rows a page.
    if (s.hasStaffNotice()) {
        m_notice = new ServiceStaffNoticeWidget(s.tenantStaffNotice(), s.storeStaffNotice(),
                                                serviceOrdersDeviceStoreName(), true);
        m_notice->setObjectName(QStringLiteral("serviceOrdersStaffNotice"));
        m_noticeSlot->addWidget(m_notice);
    }
    m_toolbarSlot = new QVBoxLayout;
    m_toolbarSlot->setContentsMargins(20, 12, 20, 0);
    column->addLayout(m_toolbarSlot);
    // A toolbar set before this screen existed was parked hidden under the view, and one rescued
    // by clearContent is hidden as well, so it has to be shown again.
    if (m_toolbar) {
        m_toolbarSlot->addWidget(m_toolbar);
        m_toolbar->show();
    }
    if (m_filterScope.assignees) {
        auto* line = new ServiceOrdersActiveFiltersWidget(m_list, m_options, m_filterScope.assignees);
        line->setContentsMargins(20, 0, 20, 0);
        // setOverviewList finds the holder as this widget's parent, so the line must stay a direct
        // child of the holder.
        m_activeFilters = line;
        // The line shows and hides itself with its criteria; its holder hides it in an overview list.
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("serviceOrdersActiveFiltersHolder"));
        auto* holderColumn = new QVBoxLayout(holder);
        holderColumn->setContentsMargins(0, 0, 0, 0);
        holderColumn->addWidget(line);
        column->addWidget(holder);
        if (m_overviewList)
            holder->hide();
    }
    column->addWidget(buildTable(), 1);
    if (m_weekView)
        column->addWidget(m_weekView, 1);
    m_shownBox = box;
    m_column->addWidget(box, 1);
    // Both are applied to each new table, here and in setOverviewList, because a fresh table
    // carries nothing over from the one before.
    applyNotOffered();
    applyBrokenNotice();
}

// Makes a new table and points m_table at it; the caller places it and removes the old one. The
// search row, filter button and create action depend on m_overviewList at this moment, so a change
// of that flag needs another table.
QWidget* ServiceOrdersView::buildTable()
{
    const AppLocalizations& l = AppLocalizations::current();
    ServiceOrdersTable::Options o;
    o.frame.tableHeader = serviceOrdersTableHeader(m_list);
    o.frame.searchOptions.showSearch = !m_overviewList;
    o.frame.searchOptions.hintText = l.serviceOrdersSearchHintText();
    // The node belongs to the view and not to the table, so it outlives a table swap and the focus
    // calls can keep using it.
    o.frame.searchOptions.focusNode = m_searchNode;
    QPointer<ServiceOrdersView> self = this;
    if (m_filterScope.assignees && !m_overviewList)
        o.frame.filterButton = new ServiceOrdersFilterButtonWidget(m_list, [self](QWidget* context) {
            if (self)
                self->openFilterDialog(context);
        });
    o.frame.searchOptions.onSubmitted = [self](const QString& text) {
        if (!self)
            return;
        if (self->onSearchSubmitted) {
            // The handler is copied before the call, so it stays alive to its end even if it
            // replaces or clears onSearchSubmitted while running.
            auto submitted = self->onSearchSubmitted;
            submitted(self->m_table, text);
            return;
        }
        spawn(self->m_list->onQuerySubmitted(text), kServiceOrdersPageLog);
    };
    o.frame.padding = QMargins(20, 16, 20, 16);
    // The view shows a failure's banner itself, unless a notice stands in place of the table.
    o.frame.showErrorBanner = false;
    o.actions.onOpen = [](QWidget* context, const ServiceOrder& serviceOrder) {
        return onOpenServiceOrderFromList(context, serviceOrder);
    };
    // "New case" and Ctrl+N open the intake; a list opened from the overview has neither.
    if (!m_overviewList)
        o.actions.onCreate = [](QWidget* context) { return onOpenServiceOrderIntake(context); };
    // The table's row builder must not extend the life of the options. If they are gone, rows are
    // drawn against an empty state, without type icons or status colours from it.
    std::weak_ptr<ServiceOrdersOptionsCubit> options = m_options;
    o.rowOptions.paintedCellsBuilder = [options](const ServiceOrder& serviceOrder, bool focused) {
        // The options' state as it stands, not a copy a row.
        static const ServiceOrdersOptionsState none;
        // Holding the lock in a local keeps the options alive while the cells are built from their
        // state.
        auto held = options.lock();
        return serviceOrdersRowCells(serviceOrder, held ? held->state() : none, focused);
    };
    o.rowOptions.rowHeight = serviceOrdersRowHeight();
    o.rowOptions.rowHeightFor = [](const ServiceOrder&) { return std::optional<double>(serviceOrdersRowHeight()); };
    // Copied by value, so the empty view matches the kind of list this table was built for, even
    // if the flag changes before the table is replaced.
    const bool overviewList = m_overviewList;
    o.emptyStateBuilder =
        [self, overviewList](const ServiceOrdersState& state) -> std::optional<ListSearchPageLayoutEmptyState> {
        if (overviewList) {
            ListSearchPageLayoutEmptyState e;
            e.title = AppLocalizations::current().serviceOrdersBuiltInListEmpty();
            e.icon = kServiceOrdersInboxGlyph;
            return e;
        }
        // Nothing set: the layout's own empty view.
        if (!state.filter.hasFilters() && state.query.isEmpty())
            return std::nullopt;
        const AppLocalizations& l = AppLocalizations::current();
        ListSearchPageLayoutEmptyState e;
        e.title = l.serviceOrdersEmptyFiltered();
        e.text = l.serviceOrdersEmptyFilteredBody();
        e.icon = kServiceOrdersFilterOffGlyph;
        // The clear button needs a filter to clear. A search for "hinge" with no filters and no
        // hits shows the filtered text without a button; with a status filter added, the button
        // appears.
        if (state.filter.hasFilters()) {
            e.actionLabel = l.serviceOrdersClearFilters();
            e.onAction = [self] {
                if (self)
                    self->onClearFilters();
            };
        }
        return e;
    };
    // The case uid is the row's identity.
    auto* table = new ServiceOrdersTable(
        m_list, [](const ServiceOrder& serviceOrder) { return serviceOrder.serviceOrderUid; }, std::move(o));
    table->setObjectName(QStringLiteral("serviceOrdersTable"));
    m_table = table;
    return table;
}

// The focus moves first: the pressed button sits in the empty view, which the reset can take off
// the screen, and the focus would go with it.
void ServiceOrdersView::onClearFilters()
{
    m_searchNode->requestFocus();
    m_list->onFilterReset();
}

// Waits a moment after the screen has been built, then checks again that the view still exists and
// is visible, as the user may have moved elsewhere. focusListLater keeps its timer in the same
// member, so the later call replaces the earlier handle.
void ServiceOrdersView::focusSearchLater()
{
    QPointer<ServiceOrdersView> self = this;
    m_focusTimer = appClock().singleShot(kServiceOrdersFocusDelayMs, [self] {
        if (self && self->isVisible())
            self->m_searchNode->requestFocus();
    });
}

// Runs once control is back in the event loop. It tries the search field, then the first control
// reachable by Tab, then the table itself.
void ServiceOrdersView::focusListLater()
{
    QPointer<ServiceOrdersView> self = this;
    m_focusTimer = appClock().singleShot(0, [self] {
        if (!self || !self->isVisible())
            return;
        if (self->searchField() && self->searchField()->isVisible()) {
            self->m_searchNode->requestFocus();
            return;
        }
        // An overview list has no search field: the first control of its table.
        if (!self->m_table)
            return;
        // The search follows the order of the widget tree, not the Tab chain. The policy is tested
        // as a bit: StrongFocus (11) contains TabFocus (1) and passes, while ClickFocus (2) does
        // not.
        for (QWidget* w : self->m_table->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                FocusNodeX::requestFocus(w);
                return;
            }
        FocusNodeX::requestFocus(self->m_table);
    });
}

// Compares the new state with the one last seen, so each reaction below answers a change and not a
// condition that merely persists. m_listShown must be replaced on every call for that to hold.
void ServiceOrdersView::onListChanged()
{
    const ServiceOrdersState previous = std::exchange(m_listShown, m_list->state());
    const ServiceOrdersState& now = m_listShown;
    // A query set by choosing a list is copied into the field; typed text is left alone.
    if (now.query != previous.query && m_table && m_table->searchField() && m_table->searchField()->text() != now.query
        && (!(now.filter.savedList == previous.filter.savedList)
            || !(now.filter.builtInList == previous.filter.builtInList)))
        m_table->searchField()->setText(now.query);
    // Acts on the step into the error state, so further changes while the error lasts raise no
    // second banner. An overview saved list gets no banner from here.
    if (now.itemList.isError() && !previous.itemList.isError() && !m_overviewSavedList) {
        // After the other listeners of this change: a broken saved list's notice, set by the
        // toolbar, says it already.
        QPointer<ServiceOrdersView> self(this);
        // The text is taken now, from the state that failed. The delayed call looks at the live
        // state again and stays silent if a new read has started or a notice has been set
        // meanwhile.
        const QString text = failureText(now.itemList.error);
        QTimer::singleShot(0, this, [self, text] {
            if (self && !self->m_broken && self->m_list->state().itemList.isError())
                GlobalBanner::showErrorBanner(text);
        });
    }
    // True once per read, at its end, and just for page one: paging on to page 2 refreshes
    // nothing. A changed notice comes back through renderOptions, which swaps the notice and keeps
    // the table.
    if (previous.itemList.isInProgress() && !now.itemList.isInProgress() && now.page()
        && now.page()->paging.pageNumber == 1) {
        spawn(m_options->onStaffNoticeRefreshed(), kServiceOrdersPageLog);
        spawn(m_options->onProductNamesNeeded(now.filter.productUids), kServiceOrdersPageLog);
        Q_EMIT firstPageRead();
    } else if (now.filter.productUids != previous.filter.productUids) {
        // The product filter changed without a first page ending in the same step, so the names
        // are asked for at once instead of after the read.
        spawn(m_options->onProductNamesNeeded(now.filter.productUids), kServiceOrdersPageLog);
    }
}

// Both flags are stored even when no table stands yet, because buildShown and buildTable read them
// later. Repeating the same pair does nothing and so spares the table a rebuild.
void ServiceOrdersView::setOverviewList(bool shown, bool savedList)
{
    if (m_overviewList == shown && m_overviewSavedList == savedList)
        return;
    m_overviewList = shown;
    m_overviewSavedList = savedList;
    if (m_activeFilters && m_activeFilters->parentWidget())
        m_activeFilters->parentWidget()->setVisible(!shown);
    if (m_shape != Shape::shown || !m_table || !m_table->parentWidget())
        return;
    auto* column = qobject_cast<QVBoxLayout*>(m_table->parentWidget()->layout());
    if (!column)
        return;
    // A new layout for the list with or without its search row; it measures its rows again.
    QWidget* old = m_table;
    // The place must be read before the removal: afterwards indexOf gives -1, and insertWidget
    // would append the new table below the week view.
    const int at = column->indexOf(old);
    column->removeWidget(old);
    // Deletion is put off to the event loop, since this call may come from a handler inside the
    // old table. Hiding it keeps the two tables from showing together until then.
    old->hide();
    old->deleteLater();
    column->insertWidget(at, buildTable(), 1);
    applyNotOffered();
    applyBrokenNotice();
}

// Takes ownership: the previous toolbar is deleted at once, and null just removes it. Passing the
// current toolbar again must return early, or it would be deleted and then used.
void ServiceOrdersView::setToolbarWidget(QWidget* toolbar)
{
    if (m_toolbar == toolbar)
        return;
    delete m_toolbar;
    m_toolbar = toolbar;
    if (!toolbar)
        return;
    if (m_toolbarSlot) {
        m_toolbarSlot->addWidget(toolbar);
        toolbar->show();
    } else {
        toolbar->setParent(this);
        toolbar->hide();
    }
}

void ServiceOrdersView::onSavedListsChanged(const QList<ServiceSavedList>& savedLists)
{
    m_list->onSavedListsChanged(savedLists);
}

// ---- Page

ServiceOrdersPage::ServiceOrdersPage(ServiceOrderCaseRepositories repositories, TallyraUser user,
                                     ServiceOrdersOpenRequestPtr request, QWidget* parent)
    : QWidget(parent), m_request(std::move(request)), m_repositories(std::move(repositories))
{
    setObjectName(QStringLiteral("ServiceOrdersPage"));
    // Created first, because the list and the week report a refused search to it. They hold it
    // weakly, so a late answer after the options are gone is dropped.
    m_options = ServiceOrdersOptionsCubit::create(m_repositories.products, m_repositories.service, user);
    std::weak_ptr<ServiceOrdersOptionsCubit> options = m_options;
    m_list = ServiceOrdersCubit::create(
        [options](const QString& message) {
            if (auto held = options.lock())
                held->onSearchForbidden(message);
        },
        m_repositories.service, std::move(user));
    // The user was moved into the list just above, so from here on it must be read from the list;
    // the parameter no longer holds it.
    m_assignees = ServiceOrdersAssigneeSearchCubit::create(m_repositories.service, m_list->user());
    m_week = ServiceOrdersWeekCubit::create(
        [options](const QString& message) {
            if (auto held = options.lock())
                held->onSearchForbidden(message);
        },
        m_repositories.service, serviceOrdersPageZone(), m_list->user());
    connect(m_list.get(), &CubitBase::changed, this, &ServiceOrdersPage::onListChangedForWeek);
    m_listHadSavedList = m_list->state().filter.savedList.has_value();
    // Dropping the saved list of an overview saved list leaves the overview list.
    connect(m_list.get(), &CubitBase::changed, this, [this] {
        const bool hasSavedList = m_list->state().filter.savedList.has_value();
        // The exchange stands first so that the new value is stored on every change. Had true and
        // has false gives dropped; false to false, or a change from one saved list to another,
        // does not.
        const bool dropped = std::exchange(m_listHadSavedList, hasSavedList) && !hasSavedList;
        if (dropped && m_requestInForce && m_requestInForce->savedList)
            onOverviewListLeft();
    });
    connect(this, &ServiceOrdersPage::overviewListChanged, this, &ServiceOrdersPage::onOverviewListChanged);
    m_view = new ServiceOrdersView(m_options, m_list, m_assignees);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new AppPageWidget(m_view));
    placeWeekView();
    // The toolbar with the saved lists, the download, the number lookup and the inbox.
    installServiceOrdersToolbar(this);
    QPointer<ServiceOrdersPage> self(this);
    GlobalCallbackShortcuts::attach(this, {ShortcutsHelper::defined().inbox.bind([self] {
                                        if (self)
                                            self->openInbox();
                                    })});
    // A request waits for the options; the list is chosen with them.
    connect(m_options.get(), &CubitBase::changed, this, [this] {
        // Options change many times after loading; the comparison with m_lastHandled keeps a
        // request already dealt with from being opened again.
        if (!m_options->state().isLoading() && m_request != m_lastHandled)
            onOpenRequested();
    });
    // If the options were loaded before the connection was made, no signal may follow, so the
    // request is taken up here.
    if (!m_options->state().isLoading())
        onOpenRequested();
}

// The view is a child widget, destroyed after this body, and still shares the list, options and
// assignees. Dropping the page's pointers would therefore not end them, so each cubit is closed
// explicitly.
ServiceOrdersPage::~ServiceOrdersPage()
{
    m_list->close();
    m_week->close();
    m_options->close();
    m_assignees->close();
}

void ServiceOrdersPage::setToolbarWidget(QWidget* toolbar) { m_view->setToolbarWidget(toolbar); }

// A request in force means an overview list is shown; the second flag tells whether that request
// brought a saved list. The week view is placed again because the request also bears on it.
void ServiceOrdersPage::onOverviewListChanged()
{
    m_view->setOverviewList(m_requestInForce != nullptr, m_requestInForce && m_requestInForce->savedList);
    if (m_weekView)
        placeWeekView();
}

// Reads the current page again, so the user keeps their place in the list. The week is read again
// only if it has been read before; while idle it has nothing out of date.
void ServiceOrdersPage::onInboxCaseChanged()
{
    spawn(m_list->onRefreshCurrentPage(), kServiceOrdersPageLog);
    if (!m_week->state().serviceOrders.isIdle())
        spawn(m_week->onRefreshed(), kServiceOrdersPageLog);
}

void ServiceOrdersPage::openInbox()
{
    QPointer<ServiceOrdersPage> self(this);
    // The dialog's callback can arrive after the page is gone, hence the guarded pointer.
    spawn(ServiceInboxDialog::open(m_view,
                                   [self] {
                                       if (self)
                                           self->onInboxCaseChanged();
                                   }),
          kServiceOrdersPageLog);
}

void ServiceOrdersPage::onSavedListsChanged(const QList<ServiceSavedList>& savedLists)
{
    m_view->onSavedListsChanged(savedLists);
}

} // namespace tallyra
