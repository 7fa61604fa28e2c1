/*
 * Shows a customer's contacts and departments as two list tabs that can be worked with the
 * keyboard alone. Both share a CustomerInfoCubit with their dialog: a button starts a coroutine
 * that opens a dialog, any write still to be done goes to the cubit, and follow() compares the
 * cubit's new state with the last one seen to decide when to reload. The contacts tab rebuilds its
 * content from the customer, while the departments tab keeps its frame and embeds a search list
 * that fetches the rows. Coroutines hold their tab through a QPointer and test it again after
 * awaiting, since the tab can be destroyed while a dialog is open.
 */
#include "features/customers/info/customer_info_contacts_tabs.h"

#include <QApplication>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_scope.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/user/user_manager.h"
#include "features/customers/contacts/customer_contact_form_dialog.h"
#include "features/customers/contacts/customer_contact_search.h"
#include "features/customers/contacts/two_invoice_activation.h"
#include "features/customers/info/customer_info_dialog.h"
#include "features/customers/info/customer_info_tab_header.h"
#include "features/customers/search/customer_search_view.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/phone/phone_number_input.h"

namespace tallyra {

namespace {

const QString kContactsTabLogName = QStringLiteral("CustomerInfoContactsTab");

// Makes a builder that adds a Left arrow handler to an action's view and returns that same view.
// The callback is copied into the closure, so it may outlive the caller's variable, and an empty
// callback makes Left do nothing here.
std::function<QWidget*(QWidget*)> contactsLeftLeaves(std::function<void()> back)
{
    return [back](QWidget* view) {
        // On the button itself: it hears the key before the row's own arrow handling.
        auto* action = qobject_cast<GlobalListItemActionWidget*>(view);
        customerInfoOnLeftArrow(action ? static_cast<QWidget*>(action->button()) : view, [back] {
            if (back)
                back();
        });
        return view;
    };
}

// The permission is looked up for the store and organization of this device, so the same user can
// get a different answer on a device of another store. Nothing is cached: each call reads the
// current device and user.
bool userMayDeleteCustomers()
{
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    const DeviceStoreScope scope{device.storeUid(), device.storeInfo.organizationUid};
    return UserManager::instance().user().hasPermission(PermissionCode::customerDelete, scope);
}

} // namespace

// ---- Contacts

CustomerInfoContactsTabWidget::CustomerInfoContactsTabWidget(CustomerFeatureContext feature,
                                                             std::shared_ptr<CustomerInfoCubit> cubit,
                                                             std::shared_ptr<CustomerShortcutsCubit> shortcuts,
                                                             CustomerInfoTabInputs inputs, QWidget* parent)
    : QWidget(parent), m_feature(std::move(feature)), m_cubit(std::move(cubit)), m_shortcuts(std::move(shortcuts)),
      m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("customerInfoContactsTab"));
    m_firstContactEditFocusNode = new FocusNode(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 20, 24, 0);
    // The starting state is stored before the signal is connected, so the first follow() compares
    // against what the cubit held at construction and does not take an already finished write for
    // a new one.
    m_previous = m_cubit->state();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
    // The shortcuts cubit is optional. Both tabs in this file react to createNew, so the
    // visibility test keeps a hidden tab from opening its dialog as well.
    if (m_shortcuts)
        connect(m_shortcuts.get(), &CubitBase::changed, this, [this] {
            if (m_shortcuts->state() == CustomerShortcutENUM::createNew && isVisible())
                onAddContact();
        });
    rebuild();
}

CustomerInfoContactsTabWidget::~CustomerInfoContactsTabWidget()
{
    // The child widgets are deleted while the members of this class still exist, because their
    // callbacks reach into the tab. Left to the QWidget destructor, they would go only after those
    // members had been destroyed.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// A customer that has not been loaded counts as read-only, and so does one that represents a
// store. Callers rely on the first part: once this returns false, customer.data holds a value and
// may be dereferenced.
bool CustomerInfoContactsTabWidget::isReadOnly() const
{
    const auto& c = m_cubit->state().customer.data;
    return !c || c->representedStore.has_value();
}

// Builds the grey text under a contact's name from the email, the phone number and the extensions.
// Extensions without a label are dropped; two labelled A and B give the localized word followed by
// ": A, B", and with none left the whole part is empty, so no bare heading appears.
QString CustomerInfoContactsTabWidget::secondLineOf(const CustomerContact& contact)
{
    QStringList labels;
    for (const CustomerContactExtension& e : contact.extensions)
        if (const QString text = label(e.extensionCode); !text.isEmpty())
            labels.append(text);
    const QString joined = labels.join(QStringLiteral(", "));
    const QString extensions =
        joined.isEmpty() ? QString() : AppLocalizations::current().extensions() + QStringLiteral(": ") + joined;
    // A value that is the stored number is that number, shown once as the staff read it.
    const QString email = contact.email == contact.mobile ? QString() : contact.email;
    return customerInfoDistinctLine({email, shownPhoneNumber(contact.mobile), extensions});
}

// Recreates the header and all rows from the cubit's current state. m_shownCustomer is set first
// because follow() compares later states with it, and contactRow() reads it to decide on the TWO
// action.
void CustomerInfoContactsTabWidget::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    m_shownCustomer = m_cubit->state().customer.data;
    QVBoxLayout* column = customerInfoListTabColumn(m_content);
    // These pointers refer to widgets of the previous content, so they are reset before new ones
    // are made. The focus node outlives the content and is detached here; otherwise it would still
    // count as attached when the new list has no rows.
    m_rows.clear();
    m_add = nullptr;
    m_firstContactEditFocusNode->attach(nullptr);
    // Before the customer is loaded the header gets an empty one. isReadOnly() is true in that
    // case, so neither the add button nor any row action is created.
    const Customer c = m_shownCustomer.value_or(Customer{});
    const bool readOnly = isReadOnly();
    CustomerInfoTabHeader::Options header;
    header.title = l.contacts();
    header.onLeave = m_inputs.onBackToTabBar;
    if (!readOnly) {
        m_add = GlobalButtonPrimary::createNew(l.customerInfoDialogAddContactButtonLabel(), [this] { onAddContact(); });
        m_add->setObjectName(QStringLiteral("customerAddContact"));
        header.actions = {m_add};
        // Evaluated when the key is pressed, not now, since the rows that attach the node are
        // built further down. With no contacts the node stays detached and the answer is null.
        header.downFocusNode = [this]() -> FocusNode* {
            return m_firstContactEditFocusNode->isAttached() ? m_firstContactEditFocusNode : nullptr;
        };
    }
    customerInfoListTabHeader(column, std::move(header), c);
    const QList<CustomerContact> contacts = m_cubit->state().contacts();
    QList<QWidget*> rows;
    for (int i = 0; i < int(contacts.size()); ++i)
        rows.append(contactRow(contacts.at(i), i == 0));
    customerInfoListTabRows(column, rows, l.customerInfoDialogContactsNoContactsCreated(), 0xE7FD,
                            QStringLiteral("customerContactsEmpty"), QStringLiteral("customerContactsList"));
    m_column->addWidget(m_content);
}

// Builds one row, with actions only when the customer can be edited. The action callbacks hold a
// copy of the contact and a QPointer to the tab, so they depend neither on the caller's list nor
// on the tab still being there.
QWidget* CustomerInfoContactsTabWidget::contactRow(const CustomerContact& contact, bool first)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalListItemOptions item;
    item.body = customerInfoRowBody(nullptr, contact.displayName, secondLineOf(contact));
    std::shared_ptr<QPointer<QWidget>> twoTarget;
    if (!isReadOnly()) {
        const QPointer<CustomerInfoContactsTabWidget> self(this);
        // TWO is offered only when the customer has the TWO invoice extension and the contact
        // reports no extension. A customer without it gets Edit and Remove alone, and Left on
        // Remove then goes straight back to the tab bar.
        const bool offersTwo = m_shownCustomer && m_shownCustomer->hasTwoInvoiceExtension() && !contact.hasExtension();
        GlobalListItemAction edit = GlobalListItemAction::edit([self, contact] {
            if (self)
                self->onEditContact(contact);
        });
        // One node can stand for one button only, so just the first row's Edit gets it; that is
        // where Down from the header lands.
        edit.focusNode = first ? m_firstContactEditFocusNode : nullptr;
        edit.key = QStringLiteral("customerContactEdit");
        // With TWO shown, Left on Remove moves on to it; TWO is then the last action.
        auto twoButton = std::make_shared<QPointer<QWidget>>();
        if (offersTwo)
            twoTarget = twoButton;
        GlobalListItemAction remove = GlobalListItemAction::remove(
            [self, contact] {
                if (self)
                    self->onRemoveContact(contact);
            },
            offersTwo ? contactsLeftLeaves([twoButton] {
                if (*twoButton)
                    FocusNodeX::requestFocus(*twoButton, Qt::TabFocusReason);
            })
                      : contactsLeftLeaves(m_inputs.onBackToTabBar));
        remove.key = QStringLiteral("customerContactRemove");
        QList<GlobalListItemAction> actions{edit, remove};
        if (offersTwo) {
            GlobalListItemAction two;
            two.label = l.twoInvoiceShort();
            two.icon = QStringLiteral("💳");
            two.key = QStringLiteral("customerContactTwoInvoice");
            two.onPressed = [self, contact] {
                if (self)
                    self->onTwoInvoice(contact);
            };
            two.builder = contactsLeftLeaves(m_inputs.onBackToTabBar);
            actions.append(two);
        }
        item.actions = actions;
    }
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("customerContactRow"));
    markFocusRecord(row, contact.customerContactUid);
    // The buttons exist only now that the row has been built. The TWO button is found by its
    // object name, which has to match the key given to the action above.
    if (twoTarget)
        for (GlobalListItemActionWidget* a : row->actionWidgets())
            if (a->button()->objectName() == QLatin1String("customerContactTwoInvoice"))
                *twoTarget = a->button();
    m_rows.append(row);
    return row;
}

// Runs on every cubit change. It redraws when the loaded customer differs from the one shown, and
// asks for a reload when adding or removing a contact has just completed. A state without customer
// data leaves the old rows in place.
void CustomerInfoContactsTabWidget::follow()
{
    const CustomerInfoState current = m_cubit->state();
    // The stored state is replaced before anything else runs, so a further change signal raised
    // from inside this method is compared with the newest state and not with the old one.
    const CustomerInfoState previous = std::exchange(m_previous, current);
    if (current.customer.data && current.customer.data != m_shownCustomer)
        rebuild();
    // Completion counts only at the moment the write state changes. If a removal goes from running
    // to complete, one reload starts; the change signals of that reload find complete on both
    // sides and stop at the return below. Without the comparison each reload would start the next.
    const bool addChanged = current.customerContactAddState != previous.customerContactAddState;
    const bool removeChanged = current.customerContactRemoveState != previous.customerContactRemoveState;
    if (!addChanged && !removeChanged)
        return;
    // The dialog's frame follows the writes; the tab reads the customer again after each.
    if ((removeChanged && current.customerContactRemoveState.isComplete())
        || (addChanged && current.customerContactAddState.isComplete()))
        spawn(m_cubit->onRefresh(), kContactsTabLogName);
}

void CustomerInfoContactsTabWidget::onAddContact()
{
    if (isReadOnly())
        return;
    spawn(addSequence(this), kContactsTabLogName);
}

void CustomerInfoContactsTabWidget::onEditContact(const CustomerContact& contact)
{
    if (isReadOnly())
        return;
    spawn(editSequence(this, contact), kContactsTabLogName);
}

// The sequence takes the contact by value, so its copy lives in the coroutine and stays usable
// after a rebuild has replaced the row that was pressed.
void CustomerInfoContactsTabWidget::onRemoveContact(const CustomerContact& contact)
{
    if (isReadOnly())
        return;
    spawn(removeSequence(this, contact), kContactsTabLogName);
}

void CustomerInfoContactsTabWidget::onTwoInvoice(const CustomerContact& contact)
{
    if (isReadOnly() || !m_cubit->state().customer.data)
        return;
    spawn(onAddTwoInvoiceToContact(this, m_feature.contacts, contact, *m_cubit->state().customer.data),
          kContactsTabLogName);
}

// Lets the user search for a contact and attaches the outcome to the customer. It needs a
// completely loaded customer, a stricter test than isReadOnly(), which only asks whether data is
// present.
QCoro::Task<void> CustomerInfoContactsTabWidget::addSequence(QPointer<CustomerInfoContactsTabWidget> self)
{
    if (!self->m_cubit->state().customer.isComplete() || !self->m_cubit->state().customer.data)
        co_return;
    auto searching =
        CustomerContactSearchDialog::open(self, self->m_feature.contacts, *self->m_cubit->state().customer.data);
    const std::optional<CustomerContactAction> outcome = co_await std::move(searching);
    if (!outcome || !self)
        co_return;
    // A contact created in the dialog is already attached, so only a reload is needed. A contact
    // picked from the results still has to be written: the cubit does that, and follow() reloads
    // when it completes.
    if (outcome->createdAndAdded) {
        spawn(self->m_cubit->onRefresh(), kContactsTabLogName);
    } else if (outcome->selected) {
        // Only the uid and display name are carried over from the search result; the other fields
        // of the picked contact keep their defaults.
        CustomerContact picked;
        picked.customerContactUid = outcome->selected->customerContactUid;
        picked.displayName = outcome->selected->displayName;
        spawn(self->m_cubit->onAddContactToCustomer(picked), kContactsTabLogName);
    }
}

QCoro::Task<void> CustomerInfoContactsTabWidget::editSequence(QPointer<CustomerInfoContactsTabWidget> self,
                                                              CustomerContact contact)
{
    CustomerContactFormDialog::Args args;
    // The customer data is read without a test because onEditContact() has already turned away a
    // tab with no customer. A new caller has to make the same check first.
    args.customerUid = self->m_cubit->state().customer.data->customerUid;
    args.customerContact = contact;
    auto editing = CustomerContactFormDialog::open(self, self->m_feature.contacts, std::move(args));
    const std::optional<CustomerContactAction> outcome = co_await std::move(editing);
    // The form dialog saves or deletes by itself, so the tab only reloads, and it does so only if
    // something was changed.
    if (outcome && (outcome->updated || outcome->deleted) && self)
        spawn(self->m_cubit->onRefresh(), kContactsTabLogName);
}

QCoro::Task<void> CustomerInfoContactsTabWidget::removeSequence(QPointer<CustomerInfoContactsTabWidget> self,
                                                                CustomerContact contact)
{
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().customerContactRemoveConfirmDialogText(contact.displayName);
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::remove, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // A dismissed dialog gives no value and is treated like a refusal.
    if (!self || !answer.value_or(false))
        co_return;
    spawn(self->m_cubit->onRemoveContact(contact), kContactsTabLogName);
}

// ---- Departments

CustomerInfoChildrenTabWidget::CustomerInfoChildrenTabWidget(CustomerFeatureContext feature,
                                                             std::shared_ptr<CustomerInfoCubit> cubit,
                                                             std::shared_ptr<CustomerShortcutsCubit> shortcuts,
                                                             CustomerInfoTabInputs inputs, QWidget* parent)
    : QWidget(parent), m_feature(std::move(feature)), m_cubit(std::move(cubit)), m_shortcuts(std::move(shortcuts)),
      m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("customerInfoChildrenTab"));
    const AppLocalizations& l = AppLocalizations::current();
    m_searchFocusNode = new FocusNode(this);
    m_createNewFocusNode = new FocusNode(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 0);
    column->setSpacing(0);
    m_createNew = GlobalButtonPrimary::createNew(l.createNew(), [this] { onCreateDepartment(); },
                                                 {.focusNode = m_createNewFocusNode});
    m_createNew->setObjectName(QStringLiteral("customerChildrenCreateNew"));
    CustomerInfoTabHeader::Options header;
    header.title = l.departments();
    header.subtitle = l.customerInfoDialogChildrenTabSubtitle();
    header.actions = {m_createNew};
    header.onLeave = m_inputs.onBackToTabBar;
    // The search field exists for as long as the tab does, with or without departments, so Down
    // can always name this node, unlike in the contacts tab.
    header.downFocusNode = [this] { return m_searchFocusNode; };
    column->addWidget(new CustomerInfoTabHeader(header));
    m_listSlot = new QVBoxLayout;
    m_listSlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_listSlot, 1);
    buildList();

    // Left leaves the page unless the search field has the focus; Up from the search goes to
    // the create button.
    GlobalCallbackShortcuts::attach(this,
                                    {ShortcutConfig(Qt::Key_Left, false).bind([this] {
                                         if (m_searchFocusNode->hasFocus())
                                             return;
                                         // Left first tries to step back to the previous control.
                                         // If the focus did not move, or moved outside this tab,
                                         // there was nothing further back here and the tab bar
                                         // takes over. In the search field Left is not handled at
                                         // this level, as the list gets its own callback for it.
                                         QWidget* before = focusWidget();
                                         focusNextPrevChild(false);
                                         if ((focusWidget() == before || !isAncestorOf(focusWidget()))
                                             && m_inputs.onBackToTabBar)
                                             m_inputs.onBackToTabBar();
                                     }),
                                     ShortcutConfig(Qt::Key_Up, false).bind([this] {
                                         if (m_searchFocusNode->hasFocus())
                                             m_createNewFocusNode->requestFocus(Qt::TabFocusReason);
                                     })});

    m_previous = m_cubit->state();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
    if (m_shortcuts)
        connect(m_shortcuts.get(), &CubitBase::changed, this, [this] {
            if (m_shortcuts->state() == CustomerShortcutENUM::createNew && isVisible())
                onCreateDepartment();
        });
    // The scope gives focus to the create button on entry, and this passes it on to the search
    // field. The test for that button keeps the focus where it is when entry landed on some other
    // control.
    if (m_inputs.pageScope)
        connect(m_inputs.pageScope, &GlobalFocusScope::focusChanged, this, [this](bool focused) {
            // Entering the page lands on its first control; the search takes it over.
            if (focused && isVisible() && QApplication::focusWidget() == m_createNew)
                m_searchFocusNode->requestFocus(Qt::TabFocusReason);
        });
}

CustomerInfoChildrenTabWidget::~CustomerInfoChildrenTabWidget()
{
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

// Replaces the embedded search list with a new one that searches as soon as it opens. It runs at
// construction and again from refreshList() when no row has supplied a refresh callback.
void CustomerInfoChildrenTabWidget::buildList()
{
    const AppLocalizations& l = AppLocalizations::current();
    // deleteLater() keeps the old list alive until control is back in the event loop, so list code
    // still on the call stack can finish; hiding it keeps it from showing beside the new one. Its
    // refresh callback is dropped too, since it belongs to the discarded list.
    if (m_list) {
        m_list->hide();
        m_list->deleteLater();
    }
    m_listRefresh = nullptr;
    CustomerSearchView::Options o;
    o.parentCustomer = m_cubit->state().customer.data;
    o.updatesOpenSale = m_cubit->updatesOpenSale();
    o.searchOnOpen = true;
    o.searchFocusNode = m_searchFocusNode;
    o.searchAutofocus = false;
    o.selectable = false;
    o.allowExternalSearch = false;
    o.showActions = false;
    o.hideSendSmsButton = true;
    o.emptyResultsText = l.customerInfoDialogChildrenEmptyText();
    o.onSearchArrowLeft = m_inputs.onBackToTabBar;
    const QPointer<CustomerInfoChildrenTabWidget> self(this);
    // The list calls this builder for its departments, and it can outlive a direct pointer to the
    // tab, so a vanished tab yields no actions.
    o.itemActionsBuilder = [self](QWidget*, const Customer& department, std::function<void()> refresh) {
        return self ? self->departmentActions(department, std::move(refresh)) : QList<GlobalListItemAction>{};
    };
    m_list = new CustomerSearchView(m_feature, std::move(o));
    // A fresh list each time it is built.
    m_list->setObjectName(QStringLiteral("customerChildrenList-") + QUuid::createUuid().toString(QUuid::Id128));
    m_listSlot->addWidget(m_list);
}

QList<GlobalListItemAction> CustomerInfoChildrenTabWidget::departmentActions(const Customer& department,
                                                                             std::function<void()> refresh)
{
    // The refresh callback comes only with a row's actions, so it is kept here for changes that
    // start outside the list, such as a new department.
    m_listRefresh = refresh;
    const QPointer<CustomerInfoChildrenTabWidget> self(this);
    GlobalListItemAction view = GlobalListItemAction::show([self, department] {
        if (self)
            spawn(viewSequence(self, department), kContactsTabLogName);
    });
    view.key = QStringLiteral("customerChildView");
    GlobalListItemAction remove = GlobalListItemAction::delete_(
        [self, department] {
            if (self)
                spawn(deleteSequence(self, department), kContactsTabLogName);
        },
        contactsLeftLeaves(m_inputs.onBackToTabBar));
    remove.key = QStringLiteral("customerChildDelete");
    return {view, remove};
}

// With no departments no row has been built and there is no callback to use. Creating the first
// department therefore ends in buildList(), while later ones refresh the existing list.
void CustomerInfoChildrenTabWidget::refreshList()
{
    if (m_listRefresh)
        m_listRefresh();
    else
        buildList();
}

void CustomerInfoChildrenTabWidget::onCreateDepartment() { spawn(createSequence(this), kContactsTabLogName); }

// The current customer is passed as the parent, which makes the new customer its department. The
// list is refreshed only if something was saved and the tab is still showing.
QCoro::Task<void> CustomerInfoChildrenTabWidget::createSequence(QPointer<CustomerInfoChildrenTabWidget> self)
{
    CustomerEditDialog::Args args;
    args.parentCustomer = self->m_cubit->state().customer.data;
    args.updatesOpenSale = self->m_cubit->updatesOpenSale();
    auto opening = CustomerEditDialog::open(self, self->m_feature.dialogs, std::move(args));
    const std::optional<Customer> saved = co_await std::move(opening);
    if (saved && self && self->isVisible())
        self->refreshList();
}

// Opens the information dialog for the department itself, on top of this one. The two flags in the
// result are independent: one reloads the list, the other tells this dialog's cubit about a
// service order changed further down.
QCoro::Task<void> CustomerInfoChildrenTabWidget::viewSequence(QPointer<CustomerInfoChildrenTabWidget> self,
                                                              Customer department)
{
    CustomerInfoDialog::Args args;
    args.updatesOpenSale = self->m_cubit->updatesOpenSale();
    auto opening = CustomerInfoDialog::open(self, self->m_feature, department.customerUid, args);
    const std::optional<CustomerInfoDialogResult> result = co_await std::move(opening);
    if (!self || !result)
        co_return;
    if (result->changed)
        self->refreshList();
    if (result->hasChangedServiceOrder)
        self->m_cubit->onServiceOrderChanged();
}

// Deleting a department deletes that customer: the same right as deleting any customer.
QCoro::Task<void> CustomerInfoChildrenTabWidget::deleteSequence(QPointer<CustomerInfoChildrenTabWidget> self,
                                                                Customer department)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The right is checked when the action is pressed, before any question is asked, so a user
    // without it sees the reason and not a confirmation that leads nowhere.
    if (!userMayDeleteCustomers()) {
        GlobalBanner::showErrorBanner(l.missingPermissionCustomerDelete());
        co_return;
    }
    GlobalConfirmDialogOptions options;
    options.bodyText = l.customerDeleteWarningDialogText(department.displayName);
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::delete_, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // Visibility is tested after the answer because the user may have left the tab in the
    // meantime; the deletion is then dropped. Otherwise the cubit removes the department and
    // follow() picks up the result.
    if (!self || !answer.value_or(false) || !self->isVisible())
        co_return;
    spawn(self->m_cubit->onRemoveChildCustomer(department), kContactsTabLogName);
}

// Only the removal state matters here, since the search list loads its own rows. A change to
// complete refreshes once; a removal that is still running or has failed leaves the list as it is.
void CustomerInfoChildrenTabWidget::follow()
{
    const CustomerInfoState current = m_cubit->state();
    const CustomerInfoState previous = std::exchange(m_previous, current);
    if (current.childCustomerRemoveState == previous.childCustomerRemoveState)
        return;
    // The dialog's frame follows the removal; the tab reads its list again after it.
    if (current.childCustomerRemoveState.isComplete())
        refreshList();
}

} // namespace tallyra
