/*
 * Shows one customer group in a dialog where it can be renamed or deleted and its members listed,
 * added and removed. Two cubits feed it: m_cubit holds the loaded group and the states of its
 * writes, while m_customersCubit pages through the members shown in the list. Adding and deleting
 * first ask through a further dialog and then spawn the write on m_cubit, renaming writes from its
 * own dialog, and removing writes straight away. open() wires the write states to banners and has
 * the member cubit read again after members were added or removed. Callbacks hold a raw this, so
 * the view and the dialog delete their children before their own members go, and the sequences
 * check a QPointer after waiting.
 */
#include "features/customers/groups/customer_group_open_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/keyboard_traversal.h"
#include "features/customers/groups/customer_groups_page.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/search/customer_search_dialogs.h"
#include "features/customers/search/customer_search_view.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/list_search_page/back_office_list_view.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dialog_load_frames.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const QString kCustomerGroupOpenLogName = QStringLiteral("CustomerGroupOpenDialog");
constexpr char32_t kGroupAddCustomersGlyph = 0xE7FE;

using CustomerGroupMemberList =
    InfinitePaginationListView<Customer, CustomerListResponse, NoFilter, CustomerGroupCustomersInfinitePaginationCubit>;

// Keeps the order of the given customers and drops nothing, so an empty selection gives an empty
// list.
QStringList groupMemberUids(const QList<Customer>& customers)
{
    QStringList uids;
    for (const Customer& c : customers)
        uids.append(c.customerUid);
    return uids;
}

} // namespace

// ---- Member list

CustomerGroupCustomersSearchView::CustomerGroupCustomersSearchView(CustomerGroupBackend backend, Options options,
                                                                   QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("customerGroupCustomersView"));
    // A cubit handed in through the options belongs to the caller and is left open by the
    // destructor. Only one made here sets m_ownsCubit and is closed with the view, and only then
    // is the backend used.
    m_cubit = m_options.cubit;
    if (!m_cubit) {
        m_cubit = CustomerGroupCustomersInfinitePaginationCubit::create(std::move(backend), m_options.customerGroupUid);
        m_ownsCubit = true;
    }
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(m_options.padding.value_or(QMargins(0, 0, 0, 0)));

    CustomerGroupMemberList::Options o;
    auto cubit = m_cubit;
    // Hands the list the cubit this view already holds, so the row toggles in makeRow and the list
    // work on the same selection and pages.
    o.createCubit = [cubit](QWidget*) { return cubit; };
    // With the search field hidden there is no typing that could start the first read, so the list
    // has to search by itself when it is set up.
    o.searchOnInit = true;
    o.searchData.hideSearchField = true;
    o.noResultsText = m_options.emptyResultsText;
    o.listHeaderBuilder = [this](QWidget*, auto&) { return makeHeader(); };
    std::weak_ptr<CustomerGroupCustomersInfinitePaginationCubit> weak = m_cubit;
    o.itemData.itemBuilder = [this](QWidget* context, const InfinitePaginationItemBuilderData<Customer>& d) {
        return makeRow(context, d.item, d.isSelected);
    };
    InfinitePaginationItemSelectionData<Customer, NoFilter, CustomerListResponse,
                                        CustomerGroupCustomersInfinitePaginationCubit>
        selection;
    selection.disableSelectAll = true;
    // The caller's builders deal in uids, so the selected customers are reduced to uids each time
    // the list asks for actions or shortcuts. Without a caller's builder the list's own setting is
    // left untouched.
    if (m_options.selectionActions)
        selection.selectionActionsBuilder = [this](QWidget* context, const auto& data) {
            return m_options.selectionActions(context, groupMemberUids(data.state.selectedItems));
        };
    if (m_options.selectionShortcuts)
        selection.selectionShortcutsBuilder = [this](QWidget* context, auto&, const auto& state) {
            return m_options.selectionShortcuts(context, groupMemberUids(state.selectedItems));
        };
    o.itemSelectionData = selection;
    m_list = new CustomerGroupMemberList(std::move(o));
    m_list->setObjectName(QStringLiteral("customerGroupCustomerList"));
    column->addWidget(m_list);
}

CustomerGroupCustomersSearchView::~CustomerGroupCustomersSearchView()
{
    // The list's builders and the rows' callbacks use this and m_options. QWidget would delete the
    // children only after those members are gone, so they are deleted here, and an owned cubit is
    // closed once no child is left to use it.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    if (m_ownsCubit)
        m_cubit->close();
}

// Builds one row as a holder widget around a GlobalListItem. The cells come from the same default
// columns that makeHeader takes its titles from, so a change of columns reaches both.
QWidget* CustomerGroupCustomersSearchView::makeRow(QWidget* context, const Customer& customer, bool selected)
{
    auto* body = new QWidget;
    auto* cells = new QHBoxLayout(body);
    cells->setContentsMargins(0, 0, 0, 0);
    cells->setSpacing(12);
    InfinitePaginationItemBuilderData<Customer> data;
    data.item = customer;
    // A column without a flex gets stretch 0, which leaves the spare width to the columns that
    // have one.
    for (const CustomerSearchView::Column& c : CustomerSearchView::defaultColumns())
        cells->addWidget(c.toBodyColumnWidget(context, data), c.columnConfig.flex.value_or(0));
    GlobalListItemOptions item;
    item.body = body;
    // The context may be deleted before the row is tapped. The QPointer then reads null and the
    // view itself is passed on instead.
    QPointer<QWidget> at(context);
    item.onTap = [this, at, customer] {
        if (m_options.onItemPressed)
            m_options.onItemPressed(at ? at.data() : this, customer);
    };
    item.selectable = true;
    item.selected = selected;
    std::weak_ptr<CustomerGroupCustomersInfinitePaginationCubit> weak = m_cubit;
    // The weak pointer keeps a row from holding the cubit alive; a toggle after the cubit is gone
    // does nothing.
    item.onSelectionToggled = [weak, customer] {
        if (auto c = weak.lock())
            c->onItemSelectionToggled(customer);
    };
    // The holder is made before the row because the action builder needs a widget to work with,
    // and the actions must be in the options before these are moved into the GlobalListItem.
    auto* holder = new QWidget;
    if (m_options.itemActionsBuilder)
        item.actions = m_options.itemActionsBuilder(holder, customer);
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("customerGroupCustomerRow"));
    auto* wrap = new QVBoxLayout(holder);
    wrap->setContentsMargins(0, 0, 0, 0);
    wrap->addWidget(row);
    return holder;
}

QWidget* CustomerGroupCustomersSearchView::makeHeader()
{
    QWidget* body = listRowBody(columnTitles(CustomerSearchView::defaultColumns()));
    GlobalListItemOptions item;
    item.selectable = true;
    item.selectionDisabled = true;
    // Runs the rows' action builder on a made-up customer so that the header carries the same
    // actions as a row, passed through hiddenHeaderActions. The builder therefore has to cope with
    // a customer that has nothing but a uid, and actions that depend on the customer would make
    // header and rows differ.
    if (m_options.itemActionsBuilder) {
        Customer sample;
        sample.customerUid = QStringLiteral("header");
        item.actions = hiddenHeaderActions(m_options.itemActionsBuilder(body, sample));
    }
    return listHeaderRow(body, QStringLiteral("customerGroupCustomerListHeader"), std::move(item));
}

// ---- Header

CustomerGroupOpenDialogHeader::CustomerGroupOpenDialogHeader(std::shared_ptr<CustomerGroupOpenCubit> cubit,
                                                             QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("customerGroupOpenHeader"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(styledLabel(AppLocalizations::current().customerGroup(),
                               [](const TextTheme& t, const ColorTheme&) { return t.titleLarge.withWeight(400); }));
    m_name = styledLabel(QString(), [](const TextTheme& t, const ColorTheme&) { return t.titleLarge.withWeight(600); });
    m_name->setObjectName(QStringLiteral("customerGroupOpenName"));
    // A QLabel guesses the format by default, so a group named "<b>VIP</b>" would show as a bold
    // VIP. Plain text shows the name as it was typed.
    m_name->setTextFormat(Qt::PlainText);
    row->addWidget(m_name, 1);
    // Runs on each change of the cubit, which is how a new name reaches the title while the dialog
    // stays open. Until the group has loaded the name is empty.
    const auto render = [this] {
        const auto& data = m_cubit->state().data.data;
        m_name->setText(data ? data->customerGroup.name : QString());
    };
    connect(m_cubit.get(), &CubitBase::changed, this, render);
    // The signal reports later changes only, so the present state is drawn once by hand.
    render();
}

// ---- Dialog

CustomerGroupOpenDialog::CustomerGroupOpenDialog(
    CustomerFeatureContext feature, std::shared_ptr<CustomerGroupOpenCubit> cubit,
    std::shared_ptr<CustomerGroupCustomersInfinitePaginationCubit> customers, std::function<void()> close,
    QWidget* parent)
    : QWidget(parent), m_feature(std::move(feature)), m_cubit(std::move(cubit)), m_customersCubit(std::move(customers)),
      m_close(std::move(close))
{
    setObjectName(QStringLiteral("customerGroupOpenDialog"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    const CommonShortcuts keys;
    // Looks at m_close when the key is pressed, not now: open() constructs the dialog with an
    // empty close function and sets the real one afterwards.
    const auto closeNow = [this] {
        if (m_close)
            m_close();
    };
    GlobalCallbackShortcuts::attach(this,
                                    ShortcutBindings{keys.submit.bind(closeNow), keys.submitNumpad.bind(closeNow)});
    // render() compares against m_shown, so it has to hold the state that the first rebuild()
    // draws from.
    m_shown = m_cubit->state();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    rebuild();
}

CustomerGroupOpenDialog::~CustomerGroupOpenDialog()
{
    // The children call back into this object's members; they go before the members do.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Rebuilds the body only when the load status changes. Starting a delete, for example, alters
// deleteCustomerGroupState but not data.status, so the buttons and the member list stay as they
// are, and the scroll position with them.
void CustomerGroupOpenDialog::render()
{
    const CustomerGroupOpenState current = m_cubit->state();
    const CustomerGroupOpenState previous = std::exchange(m_shown, current);
    if (current.data.status != previous.data.status)
        rebuild();
}

void CustomerGroupOpenDialog::rebuild()
{
    // These point into the body that is about to be replaced. They are cleared first, and
    // loadedContent() sets them again only if the new status calls for it; while loading or after
    // an error they stay null.
    m_add = nullptr;
    m_options = nullptr;
    m_saveAndClose = nullptr;
    m_customers = nullptr;
    const AsyncData<CustomerGroupOpenData>& data = m_cubit->state().data;
    replaceDialogBody(
        m_column, m_body,
        [&] {
            return recordLoadBody(data.status, data.error, retryInit(m_cubit, kCustomerGroupOpenLogName),
                                  {.objectName = QStringLiteral("customerGroupOpen"), .indicatorSize = 32},
                                  [this] { return loadedContent(); });
        },
        1);
}

QWidget* CustomerGroupOpenDialog::loadedContent()
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(12);
    m_add = new GlobalButton(GlobalButtonKind::secondary, l.addCustomers(), [this] { onAddCustomers(); },
                             {.autofocus = true, .symbol = kGroupAddCustomersGlyph});
    m_add->setObjectName(QStringLiteral("customerGroupAddCustomers"));
    actions->addWidget(m_add);
    m_options = new GlobalButtonOptions(QString(),
                                        {GlobalButtonOptionsItem::edit(l.changeName(), [this] { onChangeName(); }),
                                         GlobalButtonOptionsItem::delete_([this] { onDeleteGroup(); })});
    m_options->setObjectName(QStringLiteral("customerGroupOptions"));
    actions->addWidget(m_options);
    actions->addStretch(1);
    // There is nothing left to save at this point, since changes are written when they are made;
    // the button only closes the dialog.
    m_saveAndClose = GlobalButtonPrimary::submit(
        [this] {
            if (m_close)
                m_close();
        },
        {}, l.saveAndClose());
    m_saveAndClose->setObjectName(QStringLiteral("customerGroupSaveAndClose"));
    actions->addWidget(m_saveAndClose);
    column->addLayout(actions);

    CustomerGroupCustomersSearchView::Options o;
    o.customerGroupUid = m_cubit->customerGroupUid();
    // The member cubit belongs to open(), not to the view. A rebuilt body therefore gets the same
    // cubit back, and deleting the old view does not close it.
    o.cubit = m_customersCubit;
    o.emptyResultsText = l.customerGroupNoCustomersFoundText();
    // The uids are copied into the button when it is built, so a click removes the selection the
    // button was built for. The shortcut below works the same way.
    o.selectionActions = [this](QWidget*, QStringList uids) {
        auto* remove = GlobalButtonSecondary::desctructive(AppLocalizations::current().delete_(),
                                                           [this, uids] { onRemoveCustomers(uids); });
        remove->setObjectName(QStringLiteral("customerGroupRemoveSelected"));
        return QList<QWidget*>{remove};
    };
    o.selectionShortcuts = [this](QWidget*, QStringList uids) {
        return ShortcutBindings{CommonShortcuts{}.destructive.bind([this, uids] { onRemoveCustomers(uids); })};
    };
    o.itemActionsBuilder = [this](QWidget*, const Customer& customer) {
        QPointer<CustomerGroupOpenDialog> self(this);
        const QString uid = customer.customerUid;
        auto show = GlobalListItemAction::show([self, uid] {
            if (self)
                spawn(showCustomer(self, uid), kCustomerGroupOpenLogName);
        });
        show.key = QStringLiteral("customerGroupCustomerShow");
        return QList<GlobalListItemAction>{show};
    };
    m_customers = new CustomerGroupCustomersSearchView(m_feature.groups, std::move(o));
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, m_customers);
    column->addWidget(traversal, 1);
    return box;
}

// m_busy is set while a dialog of the add, rename or delete sequence is open, so a second click
// cannot stack another one on top. The data must be complete because the sequences read the loaded
// group and its members.
void CustomerGroupOpenDialog::onAddCustomers()
{
    if (m_busy || !m_cubit->state().data.isComplete())
        return;
    spawn(addSequence(this), kCustomerGroupOpenLogName);
}

void CustomerGroupOpenDialog::onChangeName()
{
    if (m_busy || !m_cubit->state().data.isComplete())
        return;
    spawn(renameSequence(this), kCustomerGroupOpenLogName);
}

void CustomerGroupOpenDialog::onDeleteGroup()
{
    if (m_busy || !m_cubit->state().data.isComplete())
        return;
    spawn(deleteSequence(this), kCustomerGroupOpenLogName);
}

// Asks for no confirmation and opens no dialog, so m_busy plays no part. A call made while an
// earlier removal is still running is dropped, not queued.
void CustomerGroupOpenDialog::onRemoveCustomers(const QStringList& customerUids)
{
    if (customerUids.isEmpty() || m_cubit->state().removeCustomersState.isInProgress())
        return;
    spawn(m_cubit->onCustomersRemoved(customerUids), kCustomerGroupOpenLogName);
}

QCoro::Task<void> CustomerGroupOpenDialog::addSequence(QPointer<CustomerGroupOpenDialog> self)
{
    // A QCoro task runs at once up to its first suspension, so self is still alive here and m_busy
    // is set before the click handler returns. After the co_await neither the dialog nor its
    // members can be taken for granted.
    self->m_busy = true;
    std::weak_ptr<CustomerGroupOpenCubit> weak = self->m_cubit;
    CustomerSelectToAddArgs args;
    args.title = AppLocalizations::current().addCustomers();
    // A copy of the member uids taken now, which keeps present members from being picked again.
    // The chip column below asks the cubit's current state instead, each time a cell is built.
    args.unselectableCustomerUids = self->m_cubit->state().allCustomerUidsInGroup();
    args.extraColumnsBuilder = [weak](QWidget*) {
        CustomerSearchView::Column added;
        added.columnConfig = columnFlex(2);
        added.cellBuilder = [weak](QWidget*, const InfinitePaginationItemBuilderData<Customer>& d) -> QWidget* {
            auto c = weak.lock();
            if (c && c->state().isCustomerAdded(d.item.customerUid))
                return customerGroupAlreadyAddedChip();
            // Rows of customers who are not members get an empty widget, because the column needs
            // a cell in each row.
            return new QWidget;
        };
        return QList<CustomerSearchView::Column>{added};
    };
    auto picking = openCustomerSearchSelectToAddDialog(self, self->m_feature, std::move(args));
    const std::optional<QStringList> picked = co_await std::move(picking);
    if (!self)
        co_return;
    // Cleared before the result is looked at, so that cancelling does not leave the three actions
    // blocked.
    self->m_busy = false;
    if (!picked || picked->isEmpty())
        co_return;
    // Spawned rather than awaited: the sequence ends here, and open() follows the progress and
    // outcome through addCustomersState.
    spawn(self->m_cubit->onCustomersAdded(*picked), kCustomerGroupOpenLogName);
}

// Only guards against a second dialog. The rename dialog does the writing itself, and when no
// group is loaded it returns at once, which clears m_busy again.
QCoro::Task<void> CustomerGroupOpenDialog::renameSequence(QPointer<CustomerGroupOpenDialog> self)
{
    self->m_busy = true;
    auto renaming = CustomerGroupOpenEditNameDialog::open(self, self->m_cubit);
    co_await std::move(renaming);
    if (self)
        self->m_busy = false;
}

QCoro::Task<void> CustomerGroupOpenDialog::deleteSequence(QPointer<CustomerGroupOpenDialog> self)
{
    self->m_busy = true;
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().customerGroupDeleteDialogConfirmationText();
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::delete_, options);
    const std::optional<bool> answer = co_await std::move(asking);
    if (!self)
        co_return;
    self->m_busy = false;
    // A dialog closed without an answer counts as no.
    if (answer.value_or(false))
        spawn(self->m_cubit->onCustomerGroupDeleted(), kCustomerGroupOpenLogName);
}

QCoro::Task<void> CustomerGroupOpenDialog::showCustomer(QPointer<CustomerGroupOpenDialog> self, QString customerUid)
{
    auto opening = CustomerInfoDialog::open(self, self->m_feature, customerUid, CustomerInfoDialog::Args{});
    const std::optional<CustomerInfoDialogResult> result = co_await std::move(opening);
    // The list is read again only if the customer was changed in the info dialog; merely looking
    // at one costs no request.
    if (self && result && result->changed)
        spawn(self->m_customersCubit->onRefreshResults(false), kCustomerGroupOpenLogName);
}

QCoro::Task<void> CustomerGroupOpenDialog::open(QWidget* context, CustomerFeatureContext feature,
                                                QString customerGroupUid)
{
    // Both cubits take feature.groups before feature is moved into the content below, so this
    // order must stay.
    auto cubit = CustomerGroupOpenCubit::create(feature.groups, customerGroupUid);
    auto customers = CustomerGroupCustomersInfinitePaginationCubit::create(feature.groups, customerGroupUid);
    auto* content = new CustomerGroupOpenDialog(std::move(feature), cubit, customers, {});
    // Set after construction because the function needs the content itself. The surrounding dialog
    // is looked up at closing time, since the content is not inside one yet.
    content->m_close = [content] {
        if (GlobalDialog* dialog = dialogAround(content))
            dialog->pop(true);
    };
    WriteDialogOptions options;
    options.frame.header = new CustomerGroupOpenDialogHeader(cubit);
    options.frame.width = 1150;
    options.frame.height = 680;
    options.objectName = QStringLiteral("customerGroupOpenDialogFrame");
    options.successText = &AppLocalizations::customerGroupDeletedSuccessBannerText;
    // Adding and removing members go on in the dialog, with the members read again.
    const auto membersChanged = [weak = std::weak_ptr(customers)] {
        if (auto c = weak.lock())
            spawn(c->onRefreshResults(true), kCustomerGroupOpenLogName);
    };
    // Adding and removing differ only in the state they are followed by. The options are built
    // anew in each round because they are moved away at its end. The delete is not in this loop:
    // it is the main write given to openWriteDialog.
    for (auto write : {&CustomerGroupOpenState::addCustomersState, &CustomerGroupOpenState::removeCustomersState}) {
        WriteFollowOptions members;
        members.successText = &AppLocalizations::customerGroupUpdatedSuccessBannerText;
        members.staysOpen = true;
        members.onWritten = membersChanged;
        options.furtherWrites.push_back(followedWrite(cubit, write, std::move(members)));
    }
    auto waiting =
        openWriteDialog(context, cubit, content, &CustomerGroupOpenState::deleteCustomerGroupState, std::move(options));
    co_await std::move(waiting);
    // The view was given this cubit and so does not close it; that is done here, once the dialog
    // has finished.
    customers->close();
}

// ---- Rename dialog

namespace {

// Whether the typed name differs from the first one, and whether another group carries it.
struct CustomerGroupRenameFlags {
    bool changed = false;
    bool inUse = false;

    // Compares trimmed and case-sensitive. With the first name "Retail", typing "Retail " leaves
    // changed false, while "retail" makes it true. Typing "Wholesale" also sets inUse if a group
    // with another uid is called "Wholesale". The group's own entry is skipped by its uid, so its
    // present name never counts as taken.
    static CustomerGroupRenameFlags of(const QString& typed, const QString& initial, const CustomerGroupOpenData& data)
    {
        CustomerGroupRenameFlags f;
        const QString trimmed = typed.trimmed();
        f.changed = trimmed != initial.trimmed();
        for (const CustomerGroup& g : data.allCustomerGroups)
            if (g.customerGroupUid != data.customerGroup.customerGroupUid && g.name.trimmed() == trimmed)
                f.inUse = true;
        return f;
    }
};

} // namespace

QCoro::Task<void> CustomerGroupOpenEditNameDialog::open(QWidget* context, std::shared_ptr<CustomerGroupOpenCubit> cubit)
{
    if (!cubit->state().data.data)
        co_return;
    const AppLocalizations& l = AppLocalizations::current();
    // A copy, so that the typed text is measured against the name at opening even if the cubit's
    // state changes while the dialog is open.
    const QString initialName = cubit->state().data.data->customerGroup.name;
    std::weak_ptr<CustomerGroupOpenCubit> weak = cubit;
    // The callbacks are written before the widgets exist, so they share pointers that are filled
    // in further down. Being QPointers, these turn null when a widget is deleted.
    auto fieldRef = std::make_shared<QPointer<GlobalTextFieldWidget>>();
    auto confirmRef = std::make_shared<QPointer<GlobalButton>>();
    // Written by onChanged and read by submit. Both flags start false, which matches the confirm
    // button starting disabled and the field starting without a helper text.
    auto flags = std::make_shared<CustomerGroupRenameFlags>();

    const auto submit = [weak, fieldRef, flags] {
        auto c = weak.lock();
        // The field's submit and the submit keys also end up here without passing through the
        // button, so its disabled state is not enough. An unchanged name and a rename still in
        // progress are turned away here.
        if (!c || !*fieldRef || !flags->changed || c->state().customerGroupNameSaveState.isInProgress())
            return;
        // Trimmed like the comparison, so the name sent is the one the flags were worked out for.
        spawn(c->onCustomerGroupNameChanged((*fieldRef)->text().trimmed()), kCustomerGroupOpenLogName);
    };
    const auto onChanged = [weak, initialName, fieldRef, confirmRef, flags](const QString& text) {
        auto c = weak.lock();
        if (!c || !c->state().data.data)
            return;
        const CustomerGroupRenameFlags next = CustomerGroupRenameFlags::of(text, initialName, *c->state().data.data);
        // The widgets are touched only when a flag flips. From "Retail", a typed space changes
        // nothing, the "2" of "Retail 2" enables the button, and further letters leave it alone.
        // The stored flags must be replaced after both comparisons, or no flip would be seen.
        if (next.changed != flags->changed && *confirmRef)
            (*confirmRef)->setButtonDisabled(!next.changed);
        // A name in use only brings up a note; submit does not look at inUse, so the rename can
        // still be sent.
        if (next.inUse != flags->inUse && *fieldRef)
            (*fieldRef)->setHelper(next.inUse
                                       ? AppLocalizations::current()
                                             .customerGroupNameFieldCustomerGroupWithSameNameAlreadyExistsHelperText()
                                       : QString());
        *flags = next;
    };

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("customerGroupRenameContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    GlobalTextFieldOptions field;
    field.label = l.name();
    field.autofocus = true;
    field.initialText = initialName;
    field.onChanged = onChanged;
    field.onSubmitted = [submit](const QString&) { submit(); };
    auto* nameField = new GlobalTextFieldWidget(field);
    nameField->setObjectName(QStringLiteral("customerGroupRenameName"));
    *fieldRef = nameField;
    column->addWidget(nameField);
    auto* confirm = GlobalButtonPrimary::submit(submit, {.expandWidth = true, .disabled = true});
    confirm->setObjectName(QStringLiteral("customerGroupRenameConfirm"));
    *confirmRef = confirm;
    column->addWidget(confirm);
    attachSubmitKeys(content, submit);

    WriteDialogOptions options;
    options.frame.dialogTitle = l.changeName();
    options.frame.width = 500;
    options.objectName = QStringLiteral("customerGroupRenameDialog");
    options.successText = &AppLocalizations::customerGroupNameUpdatedSuccessBannerText;
    // The open dialog's cubit lives on.
    options.closeCubit = false;
    // Works on the same cubit as the group dialog but follows customerGroupNameSaveState, so the
    // delete and member writes are not taken for this dialog's own.
    auto writing = openWriteDialog(context, cubit, content, &CustomerGroupOpenState::customerGroupNameSaveState,
                                   std::move(options));
    co_await std::move(writing);
}

} // namespace tallyra
