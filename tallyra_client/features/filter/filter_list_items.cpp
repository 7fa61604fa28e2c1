/*
 * Shows filter choices as expandable lists of check boxes, loads those lists through repositories,
 * and wraps a date range field for the period. Each loading frame starts a static coroutine from
 * its constructor; it fetches and, where needed, sorts the list, then swaps the spinner for an
 * entry or an error view. A tap on a box goes out through the callbacks in the options, and the
 * ticks follow only when the owner calls refresh, which reads isChecked again. The count and the
 * optional select-all state in m_settings decide how the whole body looks, so they are stored
 * before any box is redrawn.
 */
#include "features/filter/filter_list_items.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/input_decoration_border.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/store_repository.h"
#include "data/repository/supplier_repository.h"
#include "data/repository/tenant_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/user/user_manager.h"
#include "features/dropdowns/dropdown_loading.h"
#include "features/dropdowns/warehouse_stock_details_extensions.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/date_range_field.h"
#include "widgets/error_view.h"
#include "widgets/expansion_panel.h"
#include "widgets/working_indicator.h"

namespace tallyra {

// ---- The expandable entry ---------------------------------------------------------------------------

ExpansionListFilterItemBase::ExpansionListFilterItemBase(Settings settings, QWidget* parent)
    : QWidget(parent), m_settings(std::move(settings))
{
    setObjectName(QStringLiteral("expansionListFilterItem"));
}

ExpansionListFilterItemBase::~ExpansionListFilterItemBase() = default;

// Has to run from the derived constructor, not the base one: building the body calls choiceCount
// and other pure virtual methods, which need the derived object and its items to exist.
void ExpansionListFilterItemBase::setUp()
{
    m_body = new QWidget;
    m_bodyColumn = new QVBoxLayout(m_body);
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bodyColumn->setSpacing(0);
    // A lazy body stays an empty widget here; the first opening fills it, by a tap or through
    // setExpanded.
    if (!m_settings.lazyBody)
        rebuildBody();

    GlobalExpansionPanel panel;
    panel.body = m_body;
    panel.isExpanded = false;
    // The header made here is kept in m_header, so refresh can change its count without building
    // the panel again.
    panel.headerBuilder = [this](QWidget* arrow, std::function<void()> toggle, bool) -> QWidget* {
        GlobalFilterListItemOptions h;
        h.title = m_settings.title;
        h.count = m_settings.activeCount;
        h.autofocus = m_settings.autofocus;
        h.trailing = arrow;
        h.onTap = std::move(toggle);
        h.onNextOrDown = [] {
            if (QWidget* focus = QApplication::focusWidget())
                moveFocusInOrder(focus, true);
        };
        m_header = new GlobalFilterListItem(std::move(h));
        return m_header;
    };
    m_panels = new GlobalExpansionPanelList(
        {panel},
        [this](int index, bool wasExpanded) {
            // The callback gets the state before the tap, so the new state is its opposite. For a
            // closed panel 0, wasExpanded is false: 0 joins m_expandedPanels, the boxes are made
            // if they are missing, and the panel is told to open.
            if (wasExpanded)
                m_expandedPanels.removeAll(index);
            else
                m_expandedPanels.append(index);
            // Filled before the panel is told to open, so that a lazy entry never opens on an
            // empty body.
            if (!wasExpanded && !m_bodyBuilt)
                rebuildBody();
            m_panels->setExpanded(index, !wasExpanded);
        },
        200);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new DisableInputDecorationBorder(true, m_panels));
}

// Follows the same steps as the tap callback, for index 0, the only panel. The early return keeps
// 0 from being listed twice in m_expandedPanels and spares the panel a change to the state it
// already has.
void ExpansionListFilterItemBase::setExpanded(bool expanded)
{
    if (expanded == isExpanded())
        return;
    if (expanded)
        m_expandedPanels.append(0);
    else
        m_expandedPanels.removeAll(0);
    if (expanded && !m_bodyBuilt)
        rebuildBody();
    m_panels->setExpanded(0, expanded);
}

// An explicit isAllChecked wins over the count. With none given, a count of 0 means ticked and 2
// means unticked; with false given, the box stays unticked even at a count of 0.
bool ExpansionListFilterItemBase::isSelectAllTicked() const
{
    return m_settings.isAllChecked.value_or(m_settings.activeCount == 0);
}

// Both settings are replaced on each call, so leaving out isAllChecked drops an earlier explicit
// value and the count decides again. They are stored first because the body reads them through
// isSelectAllTicked.
void ExpansionListFilterItemBase::refresh(int activeCount, std::optional<bool> isAllChecked)
{
    m_settings.activeCount = activeCount;
    m_settings.isAllChecked = isAllChecked;
    // A lazy entry not opened yet makes its boxes when it opens.
    if (m_bodyBuilt || !m_settings.lazyBody) {
        // An eager entry is rebuilt on each refresh. A lazy one, meant for long lists, first tries
        // to update its existing boxes and is rebuilt only when updateBody refuses.
        if (!m_settings.lazyBody || !updateBody())
            rebuildBody();
    }
    if (m_header)
        m_header->setCount(activeCount);
}

QStringList ExpansionListFilterItemBase::groupHeadings() const
{
    QStringList out;
    for (QLabel* h : m_headings)
        out.append(h->text());
    return out;
}

// Decides from the stored state, not from the value the box reports. With nothing restricted and a
// default key "S1", the filter becomes {"S1"}; with two choices active it becomes empty, which
// means no restriction. Without a default key the result is the empty list in both cases.
void ExpansionListFilterItemBase::onSelectAll()
{
    const std::optional<QString> fallback = defaultKey();
    if (isSelectAllTicked() && fallback)
        setValues({*fallback});
    else
        setValues({});
}

// Throws away all rows and makes them again from the virtual choice methods. The order matters:
// find the focused row, remove the old widgets, build the new ones, then give the focus back.
void ExpansionListFilterItemBase::rebuildBody()
{
    // The box that has the focus hands it to the box made in its place.
    std::optional<int> focusedBox;
    // Looked up before anything is hidden, because Qt moves the focus away from a widget that gets
    // hidden. The result is -1 for the select-all box, the index for a choice box, and none when
    // the focus is elsewhere.
    if (QWidget* focus = QApplication::focusWidget()) {
        if (m_selectAll && m_selectAll->isAncestorOf(focus))
            focusedBox = -1;
        for (int i = 0; i < m_boxes.size() && !focusedBox; ++i)
            if (m_boxes[i]->isAncestorOf(focus))
                focusedBox = i;
    }
    // Deleting a layout item does not delete its widget, so the two are disposed of separately.
    while (QLayoutItem* item = m_bodyColumn->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // The widget lives on until the event loop deletes it, so it is hidden now to keep it
            // from showing beside its replacement. Deletion is deferred because a refresh made
            // from within a box's own callback would otherwise destroy that box while its code is
            // still running.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    // These lists point to the widgets just discarded or describe them, so they are emptied before
    // new rows are added.
    m_boxes.clear();
    m_headings.clear();
    m_disabledShown.clear();
    m_bodyBuilt = true;
    const ColorTheme& c = ThemeManager::instance().palette();
    const bool all = isSelectAllTicked();
    GlobalCheckboxListTileOptions s;
    s.value = all;
    s.titleText = m_settings.allLabel.value_or(AppLocalizations::current().all());
    s.backgroundColor = QColor(Qt::transparent);
    s.onChanged = [this](bool) { onSelectAll(); };
    m_selectAll = new GlobalCheckboxListTileWidget(std::move(s));
    m_selectAll->setObjectName(QStringLiteral("filterSelectAll"));
    m_bodyColumn->addWidget(m_selectAll);
    std::optional<QString> previousGroup;
    for (int i = 0; i < choiceCount(); ++i) {
        const std::optional<QString> group = choiceGroup(i);
        // A heading is added whenever the group differs from that of the choice just before, so
        // choices of one group must stand next to each other. Groups A, A, B, A give headings
        // above the first, third and fourth choice. A choice without a group also ends the run.
        if (group && (i == 0 || previousGroup != group)) {
            auto* heading = new QLabel(*group);
            heading->setObjectName(QStringLiteral("filterGroupHeading"));
            // Group names are data, so any markup in them is shown as typed.
            heading->setTextFormat(Qt::PlainText);
            heading->setContentsMargins(16, 12, 16, 4);
            ControlStyles::textStyle(
                heading, ThemeManager::instance().theme().textTheme.labelLarge.withWeight(600).withColor(c.textMedium));
            m_headings.append(heading);
            m_bodyColumn->addWidget(heading);
        }
        previousGroup = group;
        GlobalCheckboxListTileOptions o;
        o.value = choiceChecked(i);
        // Without an itemLabelBuilder this is null; the plain label text is passed along in either
        // case.
        o.title = choiceLabelView(i);
        o.titleText = choiceLabel(i);
        o.disabled = choiceDisabled(i);
        o.backgroundColor = QColor(Qt::transparent);
        // Included through select-all while none is ticked on its own.
        if (all) {
            QColor half = c.primary;
            half.setAlphaF(0.5);
            o.activeFillColor = half;
        }
        // The index is captured by value and stays valid because the typed entry does not change
        // its items after construction.
        o.onChanged = [this, i](bool) { toggleChoice(i); };
        // Remembered so that updateBody can tell whether a choice has since become enabled or
        // disabled.
        m_disabledShown.append(o.disabled);
        auto* box = new GlobalCheckboxListTileWidget(std::move(o));
        m_boxes.append(box);
        m_bodyColumn->addWidget(box);
    }
    if (focusedBox) {
        // -1 picks the new select-all box and other values the choice box at the same index; an
        // index past the end gives null and the focus is not restored.
        GlobalCheckboxListTileWidget* again = *focusedBox < 0 ? m_selectAll
            : *focusedBox < m_boxes.size()                    ? m_boxes[*focusedBox]
                                                              : nullptr;
        // In a closed or hidden body no box should pull the focus to itself.
        if (again && m_body->isVisible()) {
            // A widget just added to a visible parent is not visible yet, and Qt gives the focus
            // only to a visible widget, so it is shown first.
            again->show();
            FocusNodeX::requestFocus(again->row());
        }
    }
}

// Makes its checks before touching any box, so a false result leaves the body unchanged for
// rebuildBody. Only ticks and fill colours are renewed; labels and headings stay as they were
// built.
bool ExpansionListFilterItemBase::updateBody()
{
    if (!m_selectAll || m_boxes.size() != choiceCount())
        return false;
    // Whether a box is disabled is fixed when it is made, so a single difference calls for new
    // boxes.
    for (int i = 0; i < choiceCount(); ++i)
        if (choiceDisabled(i) != m_disabledShown.value(i))
            return false;
    const bool all = isSelectAllTicked();
    // Stays empty when select-all is not ticked, which replaces the half-transparent fill left by
    // an earlier pass.
    std::optional<QColor> half;
    if (all) {
        QColor fill = ThemeManager::instance().palette().primary;
        fill.setAlphaF(0.5);
        half = fill;
    }
    m_selectAll->setValue(all);
    for (int i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i]->setActiveFillColor(half);
        m_boxes[i]->setValue(choiceChecked(i));
    }
    return true;
}

// ---- Loading frame ----------------------------------------------------------------------------------

ChoiceListFilterFrame::ChoiceListFilterFrame(QWidget* parent) : QWidget(parent)
{
    // The layout has to exist before setContent, which adds the content to it.
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* spinner = new QWidget;
    auto* centre = new QVBoxLayout(spinner);
    centre->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    setContent(spinner);
}

// Shows one content widget at a time. Adding it to the layout makes the frame its parent and thus
// its owner, which is why callers create content without a parent.
void ChoiceListFilterFrame::setContent(QWidget* content)
{
    if (m_content) {
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = content;
    layout()->addWidget(content);
}

void ChoiceListFilterFrame::showFailure(std::exception_ptr failure)
{
    setContent(new GlobalErrorWidget(AppLocalizations::current().somethingWentWrong(), exceptionMessage(failure)));
}

// From here on entry() returns the entry and refresh reaches it.
void ChoiceListFilterFrame::showEntry(ExpansionListFilterItemBase* entry)
{
    m_entry = entry;
    setContent(entry);
}

// Does nothing while the list is loading or after a failed load, since there is no entry then.
void ChoiceListFilterFrame::refresh(int activeCount, std::optional<bool> isAllChecked)
{
    if (m_entry)
        m_entry->refresh(activeCount, isAllChecked);
}

// ---- Stores -------------------------------------------------------------------------------------------

QList<Store> StoreFilterListItem::sortedStores(QList<Store> stores, const QString& deviceStoreUid)
{
    // With device store "s2", the stores s1 "Alpha", s2 "Zeta" and s3 "Beta" come out as Zeta,
    // Alpha, Beta. Names compare by character code, so capitals sort before small letters, and
    // stores with equal names keep the order they came in.
    std::stable_sort(stores.begin(), stores.end(), [&](const Store& a, const Store& b) {
        const bool aOwn = a.storeUid == deviceStoreUid;
        const bool bOwn = b.storeUid == deviceStoreUid;
        if (aOwn != bOwn)
            return aOwn;
        return a.name < b.name;
    });
    return stores;
}

StoreFilterListItem::StoreFilterListItem(StoreFilterListItemOptions options, QWidget* parent)
    : ChoiceListFilterFrame(parent)
{
    setObjectName(QStringLiteral("storeFilterListItem"));
    // The coroutine is static and holds the widget through a QPointer, because the widget may be
    // deleted while the pages are still on their way. The options move into the coroutine, which
    // keeps them alive across the wait.
    spawn(load(QPointer<StoreFilterListItem>(this), std::move(options)), QStringLiteral("store filter"));
}

QCoro::Task<void> StoreFilterListItem::load(QPointer<StoreFilterListItem> self, StoreFilterListItemOptions o)
{
    // The pointer is read without a check, so the options must carry a repository. The page
    // requests use this copy and not the caller's object.
    const StoreRepository repository = *o.repository;
    const QString tenantUid = choiceListDeviceTenantUid();
    const DeviceManager& device = DeviceManager::instance();
    const QString organizationUid = device.hasDeviceInfo() ? device.deviceInfo().storeInfo.organizationUid : QString();
    QList<Store> stores;
    // The exception is kept and handled after the try block, so success and failure both pass the
    // same check that the widget still exists.
    std::exception_ptr failure;
    try {
        auto pages = collectAllPages<StoreListResponse>(
            [repository, tenantUid, organizationUid](qint64 page) {
                StoreListOptions options;
                options.pageNumber = page;
                options.pageSize = kChoiceListPageSize;
                options.sortBy = QStringLiteral("name");
                options.storeOrganizationUid = organizationUid;
                return repository.listStores(tenantUid, options);
            },
            kChoiceListPagesBound);
        stores = co_await std::move(pages);
    } catch (...) {
        failure = std::current_exception();
    }
    // The widget may have gone during the wait; nothing before this point may use self.
    if (!self)
        co_return;
    if (failure) {
        self->showFailure(failure);
        co_return;
    }
    stores = sortedStores(stores, choiceListDeviceStoreUid());
    ExpansionListFilterItemOptions<Store> e;
    e.autofocus = o.autofocus;
    e.title = o.title.value_or(AppLocalizations::current().stores());
    e.activeCount = o.activeCount;
    e.items = stores;
    e.isChecked = o.isChecked;
    e.onToggle = o.onToggle;
    e.onValuesChanged = o.onValuesChanged;
    e.itemLabel = [](const Store& s) { return s.name; };
    e.itemKey = [](const Store& s) { return s.storeUid; };
    // If no store has the default uid, defaultItem stays empty and unticking select-all leaves the
    // filter unrestricted.
    for (const Store& s : stores)
        if (s.storeUid == o.defaultStoreUid)
            e.defaultItem = s;
    self->showEntry(new ExpansionListFilterItem<Store>(std::move(e)));
}

// ---- Suppliers ----------------------------------------------------------------------------------------

SupplierFilterListItem::SupplierFilterListItem(SupplierFilterListItemOptions options, QWidget* parent)
    : ChoiceListFilterFrame(parent)
{
    setObjectName(QStringLiteral("supplierFilterListItem"));
    spawn(load(QPointer<SupplierFilterListItem>(this), std::move(options)), QStringLiteral("supplier filter"));
}

// Loads page by page like the stores, but sets no defaultItem, so a tap on select-all always
// reports an empty list.
QCoro::Task<void> SupplierFilterListItem::load(QPointer<SupplierFilterListItem> self, SupplierFilterListItemOptions o)
{
    const SupplierRepository repository = *o.repository;
    const QString tenantUid = choiceListDeviceTenantUid();
    QList<Supplier> suppliers;
    std::exception_ptr failure;
    try {
        auto pages = collectAllPages<SupplierListResponse>(
            [repository, tenantUid](qint64 page) {
                SupplierListOptions options;
                options.pageNumber = page;
                options.pageSize = kChoiceListPageSize;
                options.sortBy = QStringLiteral("name");
                return repository.listSuppliers(tenantUid, options);
            },
            kChoiceListPagesBound);
        suppliers = co_await std::move(pages);
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked after the wait and before either outcome touches the widget.
    if (!self)
        co_return;
    if (failure) {
        self->showFailure(failure);
        co_return;
    }
    ExpansionListFilterItemOptions<Supplier> e;
    e.title = AppLocalizations::current().suppliers();
    e.activeCount = o.activeCount;
    e.items = suppliers;
    e.isChecked = o.isChecked;
    e.onToggle = o.onToggle;
    e.onValuesChanged = o.onValuesChanged;
    e.itemLabel = [](const Supplier& s) { return s.name; };
    e.itemKey = [](const Supplier& s) { return s.supplierUid; };
    self->showEntry(new ExpansionListFilterItem<Supplier>(std::move(e)));
}

// ---- Sellers ------------------------------------------------------------------------------------------

QList<TenantUser> TenantUserFilterListItem::sortedUsers(QList<TenantUser> users, const QString& signedIn)
{
    // The signed-in user goes first and the rest follow by display name. An empty signedIn, passed
    // when there is no tenant user, leaves a plain sort by name as long as no user has an empty
    // uid.
    std::stable_sort(users.begin(), users.end(), [&](const TenantUser& a, const TenantUser& b) {
        const bool aMe = a.tenantUserUid == signedIn;
        const bool bMe = b.tenantUserUid == signedIn;
        if (aMe != bMe)
            return aMe;
        return a.displayName < b.displayName;
    });
    return users;
}

TenantUserFilterListItem::TenantUserFilterListItem(TenantUserFilterListItemOptions options, QWidget* parent)
    : ChoiceListFilterFrame(parent)
{
    setObjectName(QStringLiteral("tenantUserFilterListItem"));
    spawn(load(QPointer<TenantUserFilterListItem>(this), std::move(options)), QStringLiteral("seller filter"));
}

// Takes the users from a single answer, with no paging.
QCoro::Task<void> TenantUserFilterListItem::load(QPointer<TenantUserFilterListItem> self,
                                                 TenantUserFilterListItemOptions o)
{
    const TenantRepository repository = *o.repository;
    QList<TenantUser> users;
    std::exception_ptr failure;
    try {
        auto read = repository.listUsers(choiceListDeviceTenantUid());
        const TenantUserListResponse answer = co_await std::move(read);
        users = answer.items;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        self->showFailure(failure);
        co_return;
    }
    // Read after the wait, so it is the user signed in when the list arrives, not when the widget
    // was made.
    const std::optional<TenantUser> me = UserManager::instance().user().tenantUser;
    users = sortedUsers(users, me ? me->tenantUserUid : QString());
    ExpansionListFilterItemOptions<TenantUser> e;
    e.title = AppLocalizations::current().sellers();
    e.activeCount = o.activeCount;
    e.items = users;
    e.isChecked = o.isChecked;
    e.onToggle = o.onToggle;
    e.onValuesChanged = o.onValuesChanged;
    e.itemLabel = [](const TenantUser& u) { return u.displayName; };
    e.itemKey = [](const TenantUser& u) { return u.tenantUserUid; };
    // Taken from the user manager and not looked up in the list. Only its key is used for
    // select-all, so it serves as the default even if the loaded list does not hold that user.
    e.defaultItem = me;
    self->showEntry(new ExpansionListFilterItem<TenantUser>(std::move(e)));
}

// ---- Warehouses ---------------------------------------------------------------------------------------

QList<WarehouseAccess> WarehouseFilterListItem::sortedWarehouses(QList<WarehouseAccess> warehouses,
                                                                 const QString& deviceStoreUid,
                                                                 const QString& defaultWarehouseUid)
{
    // Compares by own store, then default warehouse, then name. For store S1 with default W3, the
    // input W1 (S2, "Alpha"), W2 (S1, "Beta"), W3 (S1, "Main") becomes W3, W2, W1.
    std::stable_sort(warehouses.begin(), warehouses.end(), [&](const WarehouseAccess& a, const WarehouseAccess& b) {
        const bool aLocal = a.storeUid == deviceStoreUid;
        const bool bLocal = b.storeUid == deviceStoreUid;
        if (aLocal != bLocal)
            return aLocal;
        // Both warehouses are on the same side here, so testing one is enough. A default warehouse
        // that belongs to another store gets no precedence and is sorted by name among the others.
        if (aLocal) {
            const bool aDefault = a.warehouseUid == defaultWarehouseUid;
            const bool bDefault = b.warehouseUid == defaultWarehouseUid;
            if (aDefault != bDefault)
                return aDefault;
        }
        return a.warehouseName < b.warehouseName;
    });
    return warehouses;
}

QString WarehouseFilterListItem::warehouseLabel(const WarehouseAccess& w, const QString& deviceStoreUid)
{
    return WarehouseStockDetailsX::selectWarehouseItemLabel(w, deviceStoreUid);
}

WarehouseFilterListItem::WarehouseFilterListItem(WarehouseFilterListItemOptions options, QWidget* parent)
    : ChoiceListFilterFrame(parent)
{
    setObjectName(QStringLiteral("warehouseFilterListItem"));
    // Without device info the uid is empty. It is read here, before the load starts, and handed
    // over by value.
    const DeviceManager& device = DeviceManager::instance();
    const QString defaultWarehouse =
        device.hasDeviceInfo() ? device.deviceInfo().storeInfo.defaultWarehouseUid : QString();
    spawn(load(QPointer<WarehouseFilterListItem>(this), std::move(options), defaultWarehouse),
          QStringLiteral("warehouse filter"));
}

QCoro::Task<void> WarehouseFilterListItem::load(QPointer<WarehouseFilterListItem> self,
                                                WarehouseFilterListItemOptions o, QString defaultWarehouseUid)
{
    const WarehouseRepository repository = *o.repository;
    const QString tenantUid = choiceListDeviceTenantUid();
    const QString storeUid = choiceListDeviceStoreUid();
    QList<WarehouseAccess> warehouses;
    std::exception_ptr failure;
    try {
        auto pages = collectAllPages<WarehouseAccessListResponse>(
            [repository, tenantUid, storeUid](qint64 page) {
                return repository.listWarehouseAccess(storeUid, tenantUid, WarehouseAccessRoleENUM::reserve, page,
                                                      kChoiceListPageSize);
            },
            kChoiceListPagesBound);
        warehouses = co_await std::move(pages);
    } catch (...) {
        failure = std::current_exception();
    }
    // As in the other loads, self may be null once the wait is over.
    if (!self)
        co_return;
    if (failure) {
        self->showFailure(failure);
        co_return;
    }
    warehouses = sortedWarehouses(warehouses, storeUid, defaultWarehouseUid);
    ExpansionListFilterItemOptions<WarehouseAccess> e;
    e.autofocus = o.autofocus;
    e.title = AppLocalizations::current().showOnlyWithStockFilterLabelText();
    e.activeCount = o.activeCount;
    e.items = warehouses;
    e.isChecked = o.isChecked;
    e.onToggle = o.onToggle;
    e.onValuesChanged = o.onValuesChanged;
    // Lets the owner override the rule based on the count: false keeps select-all unticked even
    // when activeCount is 0.
    e.isAllChecked = o.isAllChecked;
    // The uid is captured by value because the entry calls this long after the coroutine has
    // ended.
    e.itemLabel = [storeUid](const WarehouseAccess& w) { return warehouseLabel(w, storeUid); };
    e.itemKey = [](const WarehouseAccess& w) { return w.warehouseUid; };
    // Stops at the first match in the sorted order; without a match select-all has no default to
    // narrow to.
    for (const WarehouseAccess& w : warehouses)
        if (w.warehouseUid == defaultWarehouseUid) {
            e.defaultItem = w;
            break;
        }
    self->showEntry(new ExpansionListFilterItem<WarehouseAccess>(std::move(e)));
}

// ---- Period -------------------------------------------------------------------------------------------

DateRangeFilterListItem::DateRangeFilterListItem(DateRangeFilterListItemOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("dateRangeFilterListItem"));
    // The holder stays in the column for good, so buildField can replace the field inside it
    // without disturbing the title or the layout around it.
    m_holder = new QWidget;
    auto* holder = new QVBoxLayout(m_holder);
    holder->setContentsMargins(0, 0, 0, 0);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new GlobalFilterCheckboxColumnWidget(m_options.title, 4, {m_holder}));
    buildField();
}

// Makes the field from m_options, so the wanted value must be stored there before the call. The
// old field is hidden at once because its deletion waits for the event loop.
void DateRangeFilterListItem::buildField()
{
    if (m_field) {
        m_field->hide();
        m_field->deleteLater();
    }
    GlobalDateRangeFieldOptions o;
    o.value = m_options.value;
    o.choices = m_options.intervalTypes;
    // Stored before it is reported, so m_options already holds the new period when the owner's
    // callback runs.
    o.onChanged = [this](const std::optional<DateRange>& range) {
        m_options.value = range;
        if (m_options.onChanged)
            m_options.onChanged(range);
    };
    o.autofocus = m_options.autofocus;
    o.dropdownFocusNode = m_options.focusNode;
    m_field = new GlobalDateRangeFieldWidget(std::move(o));
    m_holder->layout()->addWidget(m_field);
}

// Replaces the field only when the period type differs from the one the field holds. Going from a
// set period to none changes the type and rebuilds; new dates of the same type are only stored in
// m_options, and so is none after none.
void DateRangeFilterListItem::setValue(std::optional<DateRange> value)
{
    auto typeOf = [](const std::optional<DateRange>& r) {
        return r ? std::optional<DateRangeIntervalTypeENUM>(r->type) : std::nullopt;
    };
    // Worked out before the new value is stored, and against the field's own value, which is the
    // one on screen.
    const bool rebuild = typeOf(value) != typeOf(m_field ? m_field->value() : m_options.value);
    m_options.value = std::move(value);
    // Keyed by the period type: a new type drops what was half typed.
    if (rebuild)
        buildField();
}

} // namespace tallyra
