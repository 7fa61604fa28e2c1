/*
 * Loads one customer, retrying on request, then shows it in a framed dialog with a vertical tab
 * view and hands the caller a result when the dialog ends. The static open is the entry point: it
 * creates the customer cubit and the shortcuts cubit, waits for the load, builds the content and
 * suspends until the layer closes. The customer cubit holds the shared state: header, tabs, footer
 * and followed writes work on it, and its changed signal drives the repaints. Key presses go
 * through the shortcuts cubit and come back to the dialog as a state change. The edit and delete
 * sequences are coroutines that may outlive the dialog, so they hold it through a QPointer and
 * check it after a wait.
 */
#include "features/customers/info/customer_info_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/string_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "core/ui/focus_scope.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/user/user_manager.h"
#include "features/customers/info/customer_info_addresses_tab.h"
#include "features/customers/info/customer_info_contacts_tabs.h"
#include "features/customers/info/customer_info_groups_tab.h"
#include "features/customers/info/customer_info_messages_tab.h"
#include "features/customers/info/customer_info_orders_tab.h"
#include "features/customers/info/customer_info_service_orders_tab.h"
#include "features/customers/info/customer_info_tabs.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/copy_views.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

const QString kCustomerInfoDialogLogName = QStringLiteral("CustomerInfoDialog");

// Leaving count out gives a tab without a number, which differs from a count of 0: a customer with
// no addresses still passes 0.
GlobalTab customerInfoTab(const QString& label, char32_t icon, std::optional<int> count = std::nullopt)
{
    GlobalTab t;
    t.label = label;
    t.icon = icon;
    t.count = count;
    return t;
}

// The moment is moved to the local time zone before formatting. With a local zone two hours ahead
// of UTC, 10:00 UTC is written as 12:00.
QString customerInfoMoment(const QObject* context, const api::DateTime& at)
{
    return formatDateTime(context, at.toQDateTime().toTimeZone(localTimeZone()));
}

} // namespace

// The result depends on the customer and the device, so two calls can differ in length. Match
// entries by id and not by position: the dialog keeps the tabs it was built with, while the
// customer may change underneath.
QList<CustomerInfoTabEntry> customerInfoTabs(const Customer& customer, const DeviceInfo& device)
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<CustomerInfoTabEntry> tabs;
    tabs.append({CustomerInfoTabENUM::general, customerInfoTab(l.general(), 0xE88A)});
    tabs.append({CustomerInfoTabENUM::orders, customerInfoTab(l.orders(), 0xE8CC)});
    if (device.tenantHasServiceExtension())
        tabs.append({CustomerInfoTabENUM::serviceOrders, customerInfoTab(l.serviceMenuServiceOrders(), 0xE869)});
    tabs.append({CustomerInfoTabENUM::messages, customerInfoTab(l.messages(), 0xE0B7)});
    tabs.append(
        {CustomerInfoTabENUM::addresses, customerInfoTab(l.addresses(), 0xE0C8, int(customer.addresses.size()))});
    tabs.append({CustomerInfoTabENUM::contacts, customerInfoTab(l.contacts(), 0xE7FD, int(customer.contacts.size()))});
    // A customer with a parent is itself a department and gets no departments tab, so this dialog
    // offers departments one level deep.
    if (customer.customerType == CustomerTypeENUM::company && customer.customerParentUid.isEmpty())
        tabs.append({CustomerInfoTabENUM::departments, customerInfoTab(l.departments(), 0xE0AF)});
    tabs.append({CustomerInfoTabENUM::customerGroups,
                 customerInfoTab(l.customerGroups(), 0xE7EF, int(customer.customerGroupUids.size()))});
    // Both conditions must hold: the tenant has the extension and this customer has a loyalty id.
    if (device.tenantHasLoyaltyPointsExtension() && !customer.loyaltyId.isEmpty())
        tabs.append({CustomerInfoTabENUM::loyalty, customerInfoTab(l.loyaltyTab(), 0xE89A)});
    return tabs;
}

// ---- Header

CustomerDialogHeader::CustomerDialogHeader(std::shared_ptr<CustomerInfoCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* first = new QHBoxLayout;
    first->setSpacing(8);
    // The icon is created for any customer and merely shown or hidden by render, because the
    // represented store may differ after a refresh.
    m_storeIcon = new GlobalInterStoreIconWidget;
    first->addWidget(m_storeIcon);
    m_name = styledLabel(QString(), [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; });
    m_name->setObjectName(QStringLiteral("customerInfoName"));
    // The name is entered data. As plain text, a name such as "<b>Shop</b>" appears literally
    // instead of being read as markup.
    m_name->setTextFormat(Qt::PlainText);
    m_name->setTextInteractionFlags(Qt::TextSelectableByMouse);
    first->addWidget(m_name, 1);
    column->addLayout(first);
    m_subtitle = plainLabel(QString());
    m_subtitle->setObjectName(QStringLiteral("customerInfoSubtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    column->addWidget(m_subtitle);
    // Passing this as the context object ends the connection with the header, although the cubit
    // may live on through its other owners.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The customer is already loaded when open builds the header, so waiting for the next change
    // would leave the name empty until then.
    render();
}

// Gives a subtitle when the customer has a parent and that parent has arrived with a name;
// otherwise none. It is static and reads just the given state, so it can be called without a
// header.
std::optional<QString> CustomerDialogHeader::subtitleFor(const CustomerInfoState& state)
{
    if (!state.customer.data || state.customer.data->customerParentUid.isEmpty())
        return std::nullopt;
    // The parent has a load state of its own and may arrive after the customer. Until then the
    // line stays hidden, and the changed signal that follows its arrival renders it.
    if (!state.parentCustomer.isComplete() || !state.parentCustomer.data
        || state.parentCustomer.data->displayName.isEmpty())
        return std::nullopt;
    return StringX::capitalize(
        AppLocalizations::current().customerInfoDialogChildCustomerTitleSuffix(state.parentCustomer.data->displayName));
}

void CustomerDialogHeader::render()
{
    const CustomerInfoState& s = m_cubit->state();
    // This points into the cubit's state and is valid for this one pass; do not keep it. Null
    // stands for no customer, which gives an empty name and no icon.
    const Customer* c = s.customer.data ? &*s.customer.data : nullptr;
    m_storeIcon->setVisible(c && c->representedStore.has_value());
    m_name->setText(c ? c->displayName : QString());
    const std::optional<QString> subtitle = subtitleFor(s);
    m_subtitle->setVisible(subtitle.has_value());
    // A hidden label keeps its old text, which does no harm because the text is set again whenever
    // a subtitle exists. The cut is at 900 pixels, inside the 1150 that open gives the frame.
    if (subtitle)
        m_subtitle->setText(m_subtitle->fontMetrics().elidedText(*subtitle, Qt::ElideRight, 900));
}

// ---- Dialog

CustomerInfoDialog::CustomerInfoDialog(CustomerFeatureContext feature, std::shared_ptr<CustomerInfoCubit> cubit,
                                       std::shared_ptr<CustomerShortcutsCubit> shortcuts, Args args,
                                       std::function<void(CustomerInfoDialogResult)> finish, QWidget* parent)
    : QWidget(parent), m_feature(std::move(feature)), m_cubit(std::move(cubit)), m_shortcuts(std::move(shortcuts)),
      m_args(args), m_finish(std::move(finish))
{
    setObjectName(QStringLiteral("customerInfoDialog"));
    // Kept as the base for the first comparison in follow, so that the first change signal is
    // measured against what was built here.
    m_previous = m_cubit->state();
    const Customer customer = m_cubit->state().customer.data.value_or(Customer{});
    // This pass fixes which tabs the dialog has for its whole life. m_shownTabs, m_pageSlots and
    // the tab view's own tabs share one index, so anything left out here must be left out of all
    // three.
    for (const CustomerInfoTabEntry& entry : customerInfoTabs(customer, DeviceManager::instance().deviceInfo())) {
        // Without the workshop's table there is no service orders tab.
        if (entry.id == CustomerInfoTabENUM::serviceOrders && !CustomerInfoServiceOrdersTabWidget::isAvailable())
            continue;
        m_shownTabs.append(entry.id);
    }
    QList<GlobalTab> tabs;
    QList<QWidget*> pages;
    for (const CustomerInfoTabEntry& entry : customerInfoTabs(customer, DeviceManager::instance().deviceInfo())) {
        if (!m_shownTabs.contains(entry.id))
            continue;
        tabs.append(entry.tab);
        // The page starts as an empty slot, and onTabChosen fills it on the first visit. Opening
        // the dialog therefore does not build the content of tabs nobody looks at.
        auto* slot = new QWidget;
        auto* slotLayout = new QVBoxLayout(slot);
        slotLayout->setContentsMargins(0, 0, 0, 0);
        m_pageSlots.append(slot);
        pages.append(slot);
    }
    // Both scopes must exist before the first page is built, since pageFor hands m_pageScope to
    // several tabs and onTabChosen focuses m_tabsScope.
    m_tabsScope = new GlobalFocusScope;
    m_pageScope = new GlobalFocusScope;
    GlobalTabViewOptions options;
    options.tabBarFocusScope = m_tabsScope;
    options.pageFocusScope = m_pageScope;
    options.tabs = tabs;
    options.pages = pages;
    options.extent = 560;
    options.onChangeTab = [this](int index) { onTabChosen(index); };
    // Choosing a tab leaves the focus on the tab bar; submitting it moves the focus into the page.
    // The pages get focusTabBar as their way back.
    options.onTabSubmitted = [this](int) { m_pageScope->requestFocus(); };
    options.footer = timesFooter();
    m_tabView = new GlobalTabViewWidget(GlobalTabWidgetOrientation::vertical, std::move(options));

    ShortcutBindings bindings;
    // The bindings do not act on the dialog directly. They put the press into the shortcuts cubit,
    // whose change reaches onShortcut here and is also available to the tabs that were given the
    // same cubit.
    const CommonShortcuts keys;
    // Without the right to edit, neither edit nor delete is offered.
    if (m_args.allowEdit) {
        bindings.append(keys.edit.bind([this] { m_shortcuts->onEditCustomerShortcutActivated(); }));
        bindings.append(keys.destructive.bind([this] { m_shortcuts->onDeleteCustomerShortcutActivated(); }));
    }
    bindings.append(keys.createNew.bind([this] { m_shortcuts->onCreateNewShortcutActivated(); }));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new GlobalCallbackShortcuts(bindings, m_tabView));

    connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
    connect(m_shortcuts.get(), &CubitBase::changed, this, [this] { onShortcut(); });
    // The general tab is in the list for any customer, so index 0 exists. This builds its page and
    // sets the first focus, and it needs the scopes, slots and tab list from above.
    onTabChosen(0);
}

CustomerInfoDialog::~CustomerInfoDialog()
{
    // The children call back into this object's members; they go before the members do.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

QWidget* CustomerInfoDialog::timesFooter()
{
    const AppLocalizations& l = AppLocalizations::current();
    const Customer c = m_cubit->state().customer.data.value_or(Customer{});
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(12, 8, 8, 8);
    column->setSpacing(4);
    // The label pointer is taken by reference, so one helper fills both m_created and m_modified.
    // follow writes to these labels later, which is why the footer must be built before the
    // cubit's signal is connected.
    const auto line = [&](const QString& label, const api::DateTime& at, QLabel*& value) {
        auto* row = new QVBoxLayout;
        row->setSpacing(0);
        row->addWidget(plainLabel(label + QStringLiteral(":")));
        value = styledLabel(customerInfoMoment(this, at),
                            [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(500); });
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        row->addWidget(value);
        column->addLayout(row);
    };
    line(l.created(), c.createdAt, m_created);
    line(l.lastModified(), c.lastModifiedAt, m_modified);
    m_created->setObjectName(QStringLiteral("customerInfoCreated"));
    m_modified->setObjectName(QStringLiteral("customerInfoModified"));
    return box;
}

// Builds a new page on each call, so it must run once per tab; onTabChosen sees to that by
// checking the slot. The general and loyalty pages are also remembered in members for their
// accessors, which stay null until then.
QWidget* CustomerInfoDialog::pageFor(CustomerInfoTabENUM id)
{
    const auto back = [this] { focusTabBar(); };
    switch (id) {
    case CustomerInfoTabENUM::general:
        // The tab's edit and delete callbacks lead to the same methods as the keyboard shortcuts,
        // so the checks in those methods cover both ways in.
        m_general = new CustomerInfoDetailsTabWidget(m_feature, m_cubit,
                                                     {.allowEdit = m_args.allowEdit,
                                                      .onEdit = [this] { onOpenEditCustomer(); },
                                                      .onDelete = [this] { onDeleteCustomer(); },
                                                      .onBackToTabBar = back});
        return m_general;
    case CustomerInfoTabENUM::loyalty:
        m_loyalty = new CustomerInfoLoyaltyTabWidget(m_cubit);
        return m_loyalty;
    case CustomerInfoTabENUM::customerGroups:
        return new CustomerInfoCustomerGroupsTabWidget(m_feature, m_cubit, m_shortcuts, back);
    // ---- Addresses, contacts and departments.
    case CustomerInfoTabENUM::addresses:
        return new CustomerInfoAddressesTabWidget(m_feature, m_cubit, m_shortcuts, {m_pageScope, back});
    case CustomerInfoTabENUM::contacts:
        return new CustomerInfoContactsTabWidget(m_feature, m_cubit, m_shortcuts, {m_pageScope, back});
    case CustomerInfoTabENUM::departments:
        return new CustomerInfoChildrenTabWidget(m_feature, m_cubit, m_shortcuts, {m_pageScope, back});
    // ----
    case CustomerInfoTabENUM::orders:
        return new CustomerInfoOrdersTabWidget(m_cubit, {.contentScope = m_pageScope, .onBackToTabBar = back});
    case CustomerInfoTabENUM::serviceOrders:
        return new CustomerInfoServiceOrdersTabWidget(m_cubit, {.contentScope = m_pageScope, .onBackToTabBar = back});
    case CustomerInfoTabENUM::messages:
        return new CustomerInfoMessagesTabWidget(m_cubit, m_feature.messages,
                                                 {.contentScope = m_pageScope, .onBackToTabBar = back});
    default:
        return nullptr;
    }
}

void CustomerInfoDialog::onTabChosen(int index)
{
    // An index outside the slots is ignored, which keeps the at calls below within range.
    if (index < 0 || index >= int(m_pageSlots.size()))
        return;
    QWidget* slot = m_pageSlots.at(index);
    // An empty layout is the mark for "not built yet". A second visit finds one item and keeps the
    // existing page together with whatever it holds.
    if (slot->layout()->count() == 0)
        if (QWidget* page = pageFor(m_shownTabs.at(index)))
            slot->layout()->addWidget(page);
    // The focus returns to the tab bar after the page is built, so the keyboard stays on the tabs
    // until one is submitted.
    m_tabsScope->requestFocus();
}

void CustomerInfoDialog::focusTabBar() { m_tabsScope->requestFocus(); }

void CustomerInfoDialog::showTabCounts(const Customer& customer)
{
    const QList<GlobalTabWidget*> shown = m_tabView->tabBar()->tabWidgets();
    for (const CustomerInfoTabEntry& entry : customerInfoTabs(customer, DeviceManager::instance().deviceInfo())) {
        // The lookup goes by id because positions can differ. If the service orders tab was left
        // out, addresses is entry 4 in the fresh list but tab 3 on screen. A tab that appears only
        // in the fresh list gives -1 and is skipped.
        const qsizetype index = m_shownTabs.indexOf(entry.id);
        if (index >= 0 && index < shown.size())
            shown.at(index)->setCount(entry.tab.count);
    }
}

// Takes a snapshot of the cubit's state; open calls it at the moment of closing, while the dialog
// still exists.
CustomerInfoDialogResult CustomerInfoDialog::currentResult() const
{
    CustomerInfoDialogResult r;
    r.changed = m_cubit->state().hasUpdatedCustomer;
    r.customer = m_cubit->state().customer.data;
    r.hasChangedServiceOrder = m_cubit->state().hasChangedServiceOrder;
    return r;
}

void CustomerInfoDialog::onShortcut()
{
    const std::optional<CustomerShortcutENUM> pressed = m_shortcuts->state();
    if (!pressed)
        return;
    // The right to edit is tested again although the keys are not bound without it, because the
    // shortcuts cubit is shared and its state can be set elsewhere. Other values are left alone
    // here.
    if (*pressed == CustomerShortcutENUM::editCustomer && m_args.allowEdit)
        onOpenEditCustomer();
    else if (*pressed == CustomerShortcutENUM::deleteCustomer && m_args.allowEdit)
        onDeleteCustomer();
}

void CustomerInfoDialog::onOpenEditCustomer()
{
    // m_editing stops a second edit dialog from opening over the first, for example when the
    // shortcut is pressed twice. An incomplete customer is refused too, since the edit dialog is
    // filled from the loaded data.
    if (!m_args.allowEdit || m_editing || !m_cubit->state().customer.isComplete())
        return;
    spawn(editSequence(this), kCustomerInfoDialogLogName);
}

// Static with a QPointer, because the dialog may be destroyed while the edit dialog is open. A
// QCoro task starts running at the call, so self is still alive up to the co_await.
QCoro::Task<void> CustomerInfoDialog::editSequence(QPointer<CustomerInfoDialog> self)
{
    self->m_editing = true;
    // This reference belongs to the cubit and is used only before the wait; afterwards the state
    // may have changed.
    const CustomerInfoState& s = self->m_cubit->state();
    CustomerEditDialog::Args args;
    args.customer = s.customer.data;
    args.accountingConfig = s.accountingConfig.data;
    args.parentCustomer = s.parentCustomer.data;
    args.updatesOpenSale = self->m_cubit->updatesOpenSale();
    auto opening = CustomerEditDialog::open(self, self->m_feature.dialogs, std::move(args));
    const std::optional<Customer> saved = co_await std::move(opening);
    // Nothing of the dialog may be touched before this test. When the dialog is gone its m_editing
    // flag is gone with it, so there is nothing to reset.
    if (!self)
        co_return;
    self->m_editing = false;
    // An empty result means nothing was saved, and then no reload is started. After a save the
    // fresh data comes back through the cubit and follow.
    if (saved)
        spawn(self->m_cubit->onRefresh(), kCustomerInfoDialogLogName);
}

void CustomerInfoDialog::onDeleteCustomer()
{
    // deleteSequence reads the customer's name without testing for it, so a complete load is a
    // precondition checked here.
    if (!m_args.allowEdit || !m_cubit->state().customer.isComplete())
        return;
    spawn(deleteSequence(this), kCustomerInfoDialogLogName);
}

QCoro::Task<void> CustomerInfoDialog::deleteSequence(QPointer<CustomerInfoDialog> self)
{
    const AppLocalizations& l = AppLocalizations::current();
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    // The permission is asked for this device's store and its organization, not for the user in
    // general.
    const DeviceStoreScope scope{device.storeUid(), device.storeInfo.organizationUid};
    if (!UserManager::instance().user().hasPermission(PermissionCode::customerDelete, scope)) {
        GlobalBanner::showErrorBanner(l.missingPermissionCustomerDelete());
        co_return;
    }
    // Both refusals come before the question, so the user is not asked to confirm a deletion that
    // would then be turned down.
    if (self->m_cubit->state().isOpenSaleCustomer) {
        GlobalBanner::showErrorBanner(l.customerInfoDialogDeletionOfCustomerOnOpenOrderNotAllowedBannerText());
        co_return;
    }
    GlobalConfirmDialogOptions options;
    options.bodyText = l.customerDeleteWarningDialogText(self->m_cubit->state().customer.data->displayName);
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::delete_, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // Closing the question without an answer counts as no.
    if (!self || !answer.value_or(false))
        co_return;
    // This just starts the deletion. Its progress, its success banner and the result are handled
    // by the write dialog that open sets up around customerDeleteState.
    spawn(self->m_cubit->onDeleteCustomer(), kCustomerInfoDialogLogName);
}

void CustomerInfoDialog::follow()
{
    // The state is copied, and the exchange stores it while returning the one before, so
    // m_previous is up to date before any label is touched.
    const CustomerInfoState current = m_cubit->state();
    const CustomerInfoState previous = std::exchange(m_previous, current);
    if (current.customer.data) {
        m_created->setText(customerInfoMoment(this, current.customer.data->createdAt));
        m_modified->setText(customerInfoMoment(this, current.customer.data->lastModifiedAt));
        // The cubit also signals changes that do not concern the customer, such as a running
        // write. The counts are worked out again only when the customer data differs.
        if (current.customer.data != previous.customer.data)
            showTabCounts(*current.customer.data);
    }
}

// ---- Opening

namespace {

// Waits until the load has ended, holding the overlay meanwhile.
QCoro::Task<void> awaitCustomerLoaded(std::shared_ptr<CustomerInfoCubit> cubit, QPointer<QWidget> context)
{
    // The hold is a local of this coroutine and ends with it, so the overlay is released before
    // open goes on to the error dialog or the customer dialog. Without a living context the wait
    // runs without an overlay.
    std::optional<LoadingOverlayHold> hold;
    if (context)
        hold.emplace(GlobalLoadingOverlayWidget::of(context)->hold());
    // The state is tested before the first wait, so a load that has already ended returns at once
    // instead of waiting for a signal that may not come. It is tested again after each signal
    // because changed is not tied to the load; closing the cubit ends the wait as well.
    while (!cubit->state().customer.isComplete() && !cubit->state().customer.isError() && !cubit->isClosed())
        co_await qCoro(cubit.get(), &CubitBase::changed);
}

// The failed load: the text and "Try again"; true when the user wants another try.
QCoro::Task<bool> askToRetryCustomerLoad(QWidget* context, const QString& error)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    QLabel* text = plainLabel(failureText(error), true);
    text->setObjectName(QStringLiteral("customerInfoErrorText"));
    column->addWidget(text);
    // The button needs the dialog, but the dialog is built around the button's container. The
    // shared pointer is captured empty and filled once the dialog exists; the QPointer inside
    // turns null if the dialog is destroyed first.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* retry = new GlobalButton(GlobalButtonKind::primary, l.tryAgain(),
                                   [dialogRef] {
                                       if (*dialogRef)
                                           (*dialogRef)->pop(true);
                                   },
                                   {.autofocus = true, .expandWidth = true});
    retry->setObjectName(QStringLiteral("customerInfoTryAgain"));
    column->addWidget(retry);
    GlobalDialogOptions frame;
    frame.dialogTitle = l.somethingWentWrong();
    frame.type = GlobalDialogType::warning;
    frame.width = 480;
    auto* dialog = new GlobalDialog(frame, content);
    dialog->setObjectName(QStringLiteral("customerInfoErrorDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    // Only "Try again" pops with true. Ending without a value, or with one that reads as false,
    // means no further try.
    co_return ended && ended->toBool();
}

// The writes of the dialog's tabs, followed by its frame: each keeps the dialog open under the
// overlay while it runs and shows its failure or its success; the dialog goes on after either.
std::vector<FollowedWrite> customerInfoTabWrites(const std::shared_ptr<CustomerInfoCubit>& cubit)
{
    // The message callbacks hold the cubit weakly, so they do not keep it alive after the dialog
    // is done.
    std::weak_ptr<CustomerInfoCubit> weak = cubit;
    // What the write was about (a name, a code), as its state holds it now.
    const auto subject = [weak](auto CustomerInfoState::*write) {
        auto c = weak.lock();
        // The write is picked by a pointer to member, so one helper serves states of different
        // types. If the cubit is gone the value is null, which reads as an empty string or 0.
        return c ? (c->state().*write).subject : QVariant();
    };
    const auto staying = [](std::function<QString()> message) {
        WriteFollowOptions o;
        o.successMessage = std::move(message);
        o.staysOpen = true;
        return o;
    };
    using S = CustomerInfoState;
    // A function instead of a stored reference, so the localizations are looked up when a message
    // is built and not when this list is made.
    const auto l = []() -> const AppLocalizations& { return AppLocalizations::current(); };
    return {
        followedWrite(cubit, &S::customerAddressDeleteState,
                      staying([l] { return l().customerInfoDialogAddressDeletedBanner(); })),
        followedWrite(cubit, &S::customerContactRemoveState, staying([l] { return l().customerContactWasRemoved(); })),
        followedWrite(cubit, &S::customerContactAddState,
                      staying([l] { return l().customerContactWasAddedToCustomer(); })),
        followedWrite(cubit, &S::childCustomerRemoveState, staying([l, subject] {
                          return l().customerInfoDialogChildCustomerRemovedBannerText(
                              subject(&S::childCustomerRemoveState).toString());
                      })),
        followedWrite(cubit, &S::customerExtensionAddState, staying([l, subject] {
                          // This subject carries the extension code as a number, unlike the group
                          // and department writes, whose subject is text used as it is. It is
                          // turned back into the enum to find its label.
                          return l().customerInfoDialogExtensionsExtensionActivatedBannerText(
                              label(CustomerExtensionCodeENUM(subject(&S::customerExtensionAddState).toInt())));
                      })),
        followedWrite(cubit, &S::addCustomerToCustomerGroup, staying([l, subject] {
                          return l().customerInfoDialogCustomerWasAddedToCustomerGroupBannerText(
                              subject(&S::addCustomerToCustomerGroup).toString());
                      })),
        followedWrite(cubit, &S::removeCustomerFromCustomerGroup, staying([l, subject] {
                          return l().customerInfoDialogCustomerWasRemovedFromCustomerGroupBannerText(
                              subject(&S::removeCustomerFromCustomerGroup).toString());
                      })),
    };
}

} // namespace

// There are three ways to end: no value when the opener disappears during the load or the dialog
// ends without a result, a default result when the user gives up on a failed load, and a filled
// result after closing or deleting.
QCoro::Task<std::optional<CustomerInfoDialogResult>>
CustomerInfoDialog::open(QWidget* context, CustomerFeatureContext feature, QString customerUid, Args args)
{
    QPointer<QWidget> opener(context);
    bool openSale = false;
    if (feature.dialogs.sale) {
        const std::optional<Customer> selected = feature.dialogs.sale->saleSelectedCustomer();
        // True only when a sale has a selected customer with this same uid; with no sale or no
        // selection it stays false.
        openSale = selected && selected->customerUid == customerUid;
    }
    auto cubit = CustomerInfoCubit::create(feature.info, customerUid, args.updatesOpenSale, openSale);
    auto shortcuts = std::make_shared<CustomerShortcutsCubit>();
    // Each pass waits for the load, leaves the loop on success and otherwise asks. A yes starts
    // onInit again and goes back to waiting; the cubit is closed on the paths that give up.
    for (;;) {
        auto loading = awaitCustomerLoaded(cubit, opener);
        co_await std::move(loading);
        if (!opener) {
            cubit->close();
            co_return std::nullopt;
        }
        if (cubit->state().customer.isComplete())
            break;
        auto asking = askToRetryCustomerLoad(opener, cubit->state().customer.error.value_or(QString()));
        const bool again = co_await std::move(asking);
        // The opener is tested again because it may have gone while the question was on screen,
        // and the next pass would need it.
        if (!again || !opener) {
            cubit->close();
            CustomerInfoDialogResult r;
            co_return r;
        }
        spawn(cubit->onInit(), kCustomerInfoDialogLogName);
    }

    // Both values are shared with the callbacks below, which are created before the frame exists
    // and run while this coroutine is suspended. ended carries the result back across that wait.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto ended = std::make_shared<std::optional<CustomerInfoDialogResult>>();
    auto* content =
        new CustomerInfoDialog(feature, cubit, shortcuts, args, [dialogRef, ended](CustomerInfoDialogResult r) {
            *ended = std::move(r);
            if (*dialogRef)
                (*dialogRef)->pop(true);
        });
    std::weak_ptr<CustomerInfoCubit> weak = cubit;
    WriteDialogOptions options;
    options.frame.header = new CustomerDialogHeader(cubit);
    options.frame.width = 1150;
    options.frame.height = 680;
    options.frame.contentPadding = QMargins(0, 0, 0, 0);
    options.objectName = QStringLiteral("customerInfoDialogFrame");
    options.initialFocus = content->tabView()->tabBar()->focusTarget();
    QPointer<CustomerInfoDialog> shown(content);
    // The result is taken before the pop, because popping ends the layer, after which the content
    // may be gone and this coroutine reads ended.
    options.closeTakenOver = [dialogRef, ended, shown] {
        if (shown)
            *ended = shown->currentResult();
        if (*dialogRef)
            (*dialogRef)->pop(true);
        return true;
    };
    // The deleted customer's name.
    options.successMessage = [weak] {
        auto c = weak.lock();
        return AppLocalizations::current().customerWasDeleted(c ? c->state().customerDeleteState.subject.toString()
                                                                : QString());
    };
    // After a deletion the result is marked as changed and its customer stays empty, so the caller
    // does not receive a customer that no longer exists. The service order flag is carried over
    // from the cubit.
    options.onWritten = [weak, ended] {
        CustomerInfoDialogResult r;
        r.changed = true;
        if (auto c = weak.lock())
            r.hasChangedServiceOrder = c->state().hasChangedServiceOrder;
        *ended = r;
    };
    // Printing the membership label is followed like the tab writes: it reports its outcome and
    // leaves the dialog open.
    WriteFollowOptions printing;
    printing.successText = &AppLocalizations::labelPrintDialogLabelPrintedBanner;
    printing.staysOpen = true;
    options.furtherWrites = customerInfoTabWrites(cubit);
    options.furtherWrites.push_back(
        followedWrite(cubit, &CustomerInfoState::customerMembershipLabelPrintState, std::move(printing)));
    // The call runs up to its first suspension before returning, so the frame can be looked up
    // from the content right after it. The reference must be set before the wait, or the close
    // callback would find no dialog to pop.
    auto waiting = openWriteDialog(opener, cubit, content, &CustomerInfoState::customerDeleteState, std::move(options));
    *dialogRef = dialogAround(content);
    co_await std::move(waiting);
    shortcuts->close();
    // Still empty means that no callback stored a result, so the dialog was taken down from
    // outside.
    if (!*ended)
        co_return std::nullopt;
    co_return **ended;
}

} // namespace tallyra
