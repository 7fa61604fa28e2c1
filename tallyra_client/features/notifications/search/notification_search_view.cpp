/*
 * Shows a searchable message list and the side sheet that filters it. The view creates one cubit
 * from its preset and hands it to the generic list, which calls back for the header and for each
 * row. The filter sheet finds the view by walking up from the pressed widget and shares its cubit.
 * A control in the sheet calls the cubit, and the cubit's changed signal then runs the refreshers
 * that write the new state back into the controls. The sheet therefore keeps no filter values of
 * its own.
 */
#include "features/notifications/search/notification_search_view.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/lists/list_column_config.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "data/models/store.h"
#include "features/dropdowns/record_dropdowns.h"
#include "features/filter/filter_list_items.h"
#include "features/filter/single_filter_list_items.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/notifications/open/notification_open_dialog.h"
#include "features/openers/feature_dialog_openers.h"
#include "l10n/app_localizations.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/filter_sheet.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/notifications/notification_list_item_body.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

using NotificationList = InfinitePaginationListView<Notification, NotificationListResponse, NotificationSearchFilter,
                                                    NotificationInfinitePaginationSearchCubit>;

const QString kNotificationSearchLogName = QStringLiteral("NotificationSearchView");
constexpr int kNotificationFilterSectionGap = 16;
constexpr int kNotificationRowGap = 2;

GlobalListItemBodyColumnWidget* notificationHeaderCell(ListColumnConfig column, const QString& title)
{
    auto* label = plainLabel(title);
    label->setObjectName(QStringLiteral("notificationHeaderTitle"));
    return new GlobalListItemBodyColumnWidget(column, label);
}

} // namespace

// ---- NotificationSearchView

NotificationSearchView::NotificationSearchView(NotificationSearchContext context, Options options, QWidget* parent)
    : QWidget(parent), m_context(std::move(context)), m_options(std::move(options))
{
    setObjectName(QStringLiteral("notificationSearchView"));
    // Created before the list options, because the list is given this cubit and the header and
    // rows read its filter.
    m_cubit = NotificationInfinitePaginationSearchCubit::create(m_options.filter, m_searchText, m_context.search);
    const AppLocalizations& l = AppLocalizations::current();
    InfinitePaginationSearchData search;
    search.hintText = l.messageReportDialogSearchHintText();
    // The list gets the address of the member, not a copy, so the list must be gone before
    // m_searchText is.
    search.controller = &m_searchText;
    search.focusNode = m_options.searchFocusNode;
    search.onArrowLeft = m_options.onSearchArrowLeft;
    search.onFilterPressed = m_options.onFilterPressed;

    NotificationList::Options o;
    // The local copy gives the lambda its own share of the cubit. Each call returns this same
    // cubit, so the list and the filter sheet work on one state.
    auto cubit = m_cubit;
    o.createCubit = [cubit](QWidget*) { return cubit; };
    o.searchOnInit = true;
    o.searchData = search;
    o.autofocus = m_options.searchAutofocus;
    o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<Notification>& d) {
        return makeRow(context, d.item);
    };
    m_list = new NotificationList(std::move(o));
    auto* outer = new QVBoxLayout(this);
    const int pad = m_options.padding.value_or(0);
    outer->setContentsMargins(pad, pad, pad, pad);
    outer->addWidget(m_list);
}

NotificationSearchView::~NotificationSearchView()
{
    // The list reads the controller while it goes.
    delete m_list;
    // A filter sheet may still hold a share of the cubit, so dropping the view's pointer alone
    // would not end it. This comes after the list is deleted, since the list was given the cubit
    // too.
    m_cubit->close();
}

// Header and rows both ask here, so their cells stay lined up. The flag comes from the preset, and
// of the presets only general() sets it.
bool NotificationSearchView::showsTypeColumn() const { return m_cubit->state().filter.messageType.show; }

NotificationSearchView* NotificationSearchView::of(QWidget* context)
{
    // The search starts with context itself, so the view may be passed as its own context.
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* view = qobject_cast<NotificationSearchView*>(w))
            return view;
    return nullptr;
}

void NotificationSearchView::defaultFilterPressed(QWidget* context)
{
    // The press handler returns at once; the sheet's coroutine runs on by itself until the sheet
    // closes.
    spawn(NotificationSearchFilterDialog::open(context), kNotificationSearchLogName);
}

QWidget* NotificationSearchView::makeHeader()
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<GlobalListItemBodyColumnWidget*> cells;
    // The type cell has to come first when it is present, and it depends on the same check as the
    // rows.
    if (showsTypeColumn())
        cells.append(notificationHeaderCell(NotificationColumns::type, l.type()));
    cells.append(notificationHeaderCell(NotificationColumns::recipient, l.recipient()));
    cells.append(notificationHeaderCell(NotificationColumns::message, l.message()));
    cells.append(notificationHeaderCell(NotificationColumns::status, l.messageStatusColumnTitle()));
    cells.append(notificationHeaderCell(NotificationColumns::createdAt, l.sent()));
    GlobalListHeaderOptions header;
    header.columns = new GlobalTouchListItemBodyColumnsWidget(cells);
    auto* widget = new GlobalListHeaderWidget(header);
    widget->setObjectName(QStringLiteral("notificationListHeader"));
    return widget;
}

// Wraps the row in a holder whose bottom margin makes the gap between rows. The holder exists
// before the row because the tap handler needs it as the place to open the dialog from.
QWidget* NotificationSearchView::makeRow(QWidget*, const Notification& notification)
{
    GlobalListItemOptions item;
    item.body = new GlobalListItemBodyNotificationWidget(notification, showsTypeColumn());
    auto* holder = new QWidget;
    // Becomes null when the holder is destroyed, for example when the list rebuilds its rows, and
    // a late tap then does nothing.
    QPointer<QWidget> anchor = holder;
    // The message is captured by value, so opening it does not depend on the list still holding
    // the item that was passed in.
    item.onTap = [anchor, notification] {
        if (anchor)
            spawn(NotificationOpenDialog::open(anchor, notification), kNotificationSearchLogName);
    };
    // A message without a recipient gets no copy text, so there is no empty value to copy.
    if (!notification.recipient.isEmpty()) {
        item.copyText = notification.recipient;
        item.copyLabel = AppLocalizations::current().recipient();
    }
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("notificationRow"));
    auto* wrap = new QVBoxLayout(holder);
    wrap->setContentsMargins(0, 0, 0, kNotificationRowGap);
    wrap->addWidget(row);
    return holder;
}

// ---- NotificationSearchFilterDialog

NotificationSearchFilterDialog::NotificationSearchFilterDialog(
    std::shared_ptr<NotificationInfinitePaginationSearchCubit> cubit, const StoreRepository* stores, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_stores(stores), m_createdAtFocusNode(new FocusNode(this))
{
    setObjectName(QStringLiteral("notificationSearchFilterDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The sections are built once, from the filter as it is now. Later changes update the controls
    // and do not rebuild them.
    build();
    // Must follow build(), which appends to the same layout; the stretch takes the spare height
    // and keeps the sections at the top.
    m_column->addStretch(1);
    // With this dialog as the context object, the connection ends when the dialog is destroyed,
    // although the cubit may live on.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

NotificationSearchFilterDialog::~NotificationSearchFilterDialog() = default;

// The frame arrives after construction, so the render here gives it the result count without
// waiting for the next change.
void NotificationSearchFilterDialog::setFrame(GlobalFilterDialog* frame)
{
    m_frame = frame;
    render();
}

QStringList NotificationSearchFilterDialog::sectionNames() const
{
    QStringList names;
    for (QWidget* s : m_sections)
        names.append(s->objectName());
    return names;
}

// Adds a section with the function that brings its control up to date; an empty function is
// allowed for a section that has nothing to refresh. The gap is added before each section but the
// first, so three sections get two gaps, 2 x 16 = 32 pixels. The test on m_sections must therefore
// come before the append.
void NotificationSearchFilterDialog::addSection(QWidget* section, std::function<void()> refresh)
{
    if (!m_sections.isEmpty())
        m_column->addSpacing(kNotificationFilterSectionGap);
    m_column->addWidget(section);
    m_sections.append(section);
    if (refresh)
        m_refreshers.append(std::move(refresh));
}

// Decides which sections exist from the show flags. Reading them once is enough, because copyWith
// keeps the flags when a value changes.
void NotificationSearchFilterDialog::build()
{
    const AppLocalizations& l = AppLocalizations::current();
    // The callbacks below capture this plain pointer; m_cubit is the share that keeps the cubit
    // alive for them.
    NotificationInfinitePaginationSearchCubit* c = m_cubit.get();
    const NotificationSearchFilter& f = c->state().filter;
    // Reads the state anew on each call. The reference f above serves the first values only, as a
    // refresher must see the filter of its own moment.
    auto filter = [c]() -> const NotificationSearchFilter& { return c->state().filter; };

    if (f.createdAt.show) {
        DateRangeFilterListItemOptions o;
        o.title = l.dateCreated();
        o.intervalTypes = currentAndPastDates;
        o.value = f.createdAt.value.value;
        o.focusNode = m_createdAtFocusNode;
        o.onChanged = [c](const std::optional<DateRange>& range) { c->onCreatedAtFilterChanged(range); };
        auto* item = new DateRangeFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("notificationFilterCreatedAt"));
        addSection(item, [item, filter] { item->setValue(filter().createdAt.value.value); });
    }
    if (f.messageType.show) {
        // Both lists hold the same tiles: this one as plain widgets for the column, the next one
        // with their type so that the refresher can set the group value.
        QList<QWidget*> tiles;
        QList<GlobalRadioListTileWidget<MessageTypeENUM>*> radios;
        for (MessageTypeENUM type : MessageTypeENUMX::validValues()) {
            GlobalRadioListTileOptions<MessageTypeENUM> o;
            o.value = type;
            o.groupValue = f.messageType.value.value;
            o.titleText = label(type);
            // The chosen type is passed on even when it is already the current one, since the
            // cubit uses that to clear it. An empty value is ignored.
            o.onChanged = [c](const std::optional<MessageTypeENUM>& chosen) {
                if (chosen)
                    c->onMessageTypeFilterChanged(*chosen);
            };
            auto* tile = new GlobalRadioListTileWidget<MessageTypeENUM>(std::move(o));
            tile->setObjectName(QStringLiteral("notificationFilterType-%1").arg(memberName(type)));
            radios.append(tile);
            tiles.append(tile);
        }
        auto* column = new GlobalFilterCheckboxColumnWidget(l.type(), 4, tiles);
        column->setObjectName(QStringLiteral("notificationFilterType"));
        // Each tile gets the new group value, because choosing one type must also unmark the one
        // chosen before.
        addSection(column, [radios, filter] {
            for (auto* r : radios)
                r->setGroupValue(filter().messageType.value.value);
        });
    }
    if (f.customer.show) {
        SingleCustomerFilterListItemOptions o;
        o.title = l.customer();
        o.activeCount = f.customer.activeCount();
        o.selected = f.customer.value.value;
        o.onChanged = [c](const std::optional<Customer>& customer) { c->onCustomerFilterChanged(customer); };
        // This lambda is a coroutine and captures nothing. Captures would live in the lambda
        // object and not in the coroutine, so they could be gone after a suspension.
        o.onSelect = [](QWidget* context) -> QCoro::Task<std::optional<Customer>> {
            const auto& open = openerSet<FeatureDialogOpeners>().onOpenSelectCustomerDialog;
            // With no opener registered the button gives no customer instead of calling an empty
            // function.
            if (!open)
                co_return std::nullopt;
            auto choosing = open(context, SelectCustomerDialogArgs{});
            co_return co_await std::move(choosing);
        };
        auto* item = new SingleCustomerFilterListItem(std::move(o));
        item->setObjectName(QStringLiteral("notificationFilterCustomer"));
        addSection(item, [item, filter] {
            item->setSelected(filter().customer.value.value, filter().customer.activeCount());
        });
    }
    // The dropdown needs a repository to list stores. Without one the section is left out, but a
    // store already in the filter still goes into the request.
    if (f.storeUid.show && m_stores) {
        FutureStoreDropdownOptions o;
        o.repository = m_stores;
        o.selectedStoreUid = f.storeUid.value.value;
        // Offers only stores with one of these two roles.
        o.allowedStoreRoles = {StoreRoleENUM::backoffice, StoreRoleENUM::admin};
        o.variant = DropdownVariant::noBorder;
        o.onChanged = [c](const std::optional<Store>& store) {
            // The filter keeps just the uid; no store in the dropdown clears the store filter.
            c->onStoreFilterChanged(store ? std::optional<QString>(store->storeUid) : std::nullopt);
        };
        auto* dropdown = new FutureStoreDropdownWidget(std::move(o));
        dropdown->setObjectName(QStringLiteral("notificationFilterStoreDropdown"));
        auto* column = new GlobalFilterCheckboxColumnWidget(l.stores(), std::nullopt, {dropdown});
        column->setObjectName(QStringLiteral("notificationFilterStore"));
        // The refresher stays in m_refreshers as long as the dialog, so it checks that the
        // dropdown still exists before touching it.
        QPointer<FutureStoreDropdownWidget> guarded = dropdown;
        addSection(column, [guarded, filter] {
            if (guarded)
                guarded->setSelectedStoreUid(filter().storeUid.value.value);
        });
    }
}

// Copies the cubit's state into the controls and the frame. It also runs for a change that began
// in one of these controls, so that control is set to the value it has just reported.
void NotificationSearchFilterDialog::render()
{
    for (const auto& refresh : m_refreshers)
        refresh();
    // The frame is null until setFrame is called; the constructor already connects the signal
    // before that.
    if (m_frame)
        m_frame->setResultCount(m_cubit->state().totalCount);
}

// Resets through the cubit, so the controls follow by way of the changed signal. Focus then goes
// to the date section, which each preset shows.
void NotificationSearchFilterDialog::onResetFilter()
{
    m_cubit->onFilterReset();
    m_createdAtFocusNode->requestFocus(Qt::OtherFocusReason);
}

QCoro::Task<void> NotificationSearchFilterDialog::open(QWidget* context)
{
    NotificationSearchView* view = NotificationSearchView::of(context);
    // Outside a message list there is nothing to filter, so the call completes without opening a
    // sheet.
    if (!view)
        co_return;
    // A share of its own, held in the coroutine while it waits, so the cubit survives until the
    // sheet closes even if the view goes first.
    auto cubit = view->cubit();
    // The store repository comes from the view's context and may be null, in which case the sheet
    // has no store section.
    auto* content = new NotificationSearchFilterDialog(cubit, view->context().stores);
    co_await openFilterSheet(context, content, &NotificationSearchFilterDialog::onResetFilter,
                             cubit->state().totalCount, QStringLiteral("notificationSearchFilterFrame"),
                             content->createdAtFocusNode()->widget());
}

// The title, filter and search context are taken by value, because a coroutine may outlive the
// caller's arguments once it suspends.
QCoro::Task<void> openNotificationSearchDialog(QWidget* context, QString title, NotificationSearchFilter filter,
                                               NotificationSearchContext searchContext)
{
    NotificationSearchView::Options o;
    o.filter = std::move(filter);
    o.onFilterPressed = [](QWidget* c) { NotificationSearchView::defaultFilterPressed(c); };
    o.searchAutofocus = true;
    auto* view = new NotificationSearchView(std::move(searchContext), std::move(o));
    GlobalDialogOptions frame;
    frame.dialogTitle = title;
    frame.fullWidth = true;
    // The list needs the room of the window, not the height of its first rows.
    frame.fullHeight = true;
    frame.largeInsetPadding = true;
    frame.type = GlobalDialogType::regular;
    frame.contentPadding = QMargins(20, 20, 20, 20);
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("notificationSearchDialog"));
    DialogLayer* layer = dialog->makeLayer();
    // Set before the layer is opened, so that the layer can find its first focus there. If the
    // focus node has no widget, the property stays unset.
    if (QWidget* field = view->list()->searchFocusNode()->widget())
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(field));
    auto waiting = openLayer(context, layer);
    // Waits for the dialog to close. Its result is dropped, because this dialog shows messages and
    // returns no choice.
    const std::optional<QVariant> closed = co_await std::move(waiting);
    Q_UNUSED(closed);
}

} // namespace tallyra
