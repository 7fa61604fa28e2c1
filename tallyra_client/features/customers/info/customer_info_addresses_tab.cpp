/*
 * Lists a customer's addresses and runs the dialogs that add, copy, edit and delete them. The
 * buttons lead to handlers that stop for read-only customers and otherwise spawn a coroutine,
 * which waits for its dialogs and then calls the cubit. A saved or deleted address is not changed
 * in the rows directly: the cubit is asked to refresh, and follow() rebuilds the tab when the
 * customer data differs from what is shown. Since the tab can be destroyed while a dialog is open,
 * the coroutines hold it through a guarded pointer and test that pointer after waiting.
 */
#include "features/customers/info/customer_info_addresses_tab.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/enums/customer_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/focus_moves.h"
#include "core/state/spawn.h"
#include "core/theme/state_colors.h"
#include "core/ui/focus_node.h"
#include "core/ui/focus_scope.h"
#include "features/customers/address_form/customer_address_form_dialog.h"
#include "features/customers/info/customer_info_tab_header.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/list_tiles.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/small_views.h"

namespace tallyra {

namespace {

const QString kAddressesTabLogName = QStringLiteral("CustomerInfoAddressesTab");

// Left Arrow on the button calls back.
std::function<QWidget*(QWidget*)> addressesLeftLeaves(std::function<void()> back)
{
    // The view is returned as it came, with only the key handling added. A view of another class
    // gets the handler on itself, and an empty callback leaves the key without effect.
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

} // namespace

// ---- Type dialog

QCoro::Task<std::optional<CustomerAddressTypeENUM>> SelectAddressTypeDialog::open(QWidget* context)
{
    const AppLocalizations& l = AppLocalizations::current();
    // The choice is shared by the dropdown, the button and the submit keys, whose callbacks
    // outlive the statements that create them.
    auto chosen = std::make_shared<std::optional<CustomerAddressTypeENUM>>();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    // The type is popped as its integer value, because the dialog's result is a QVariant. With
    // nothing chosen it pops without a value, which the end of this coroutine turns into none.
    const auto finish = [chosen, dialogRef](bool withType) {
        if (!*dialogRef)
            return;
        if (withType && *chosen)
            (*dialogRef)->pop(QVariant(int(**chosen)));
        else
            (*dialogRef)->pop();
    };
    // Starts disabled because no type is preselected; the dropdown's callback enables it.
    auto* submit =
        GlobalButtonPrimary::submit([finish] { finish(true); }, {.expandWidth = true, .disabled = true}, l.confirm());
    submit->setObjectName(QStringLiteral("selectAddressTypeSubmit"));
    QPointer<GlobalButton> submitRef(submit);
    GlobalDropDownButtonOptions<CustomerAddressTypeENUM> dropdown;
    dropdown.label = l.selectCustomerAddressTypeDialogFieldLabel();
    dropdown.searchHintText = l.search();
    dropdown.variant = DropdownVariant::outlined;
    dropdown.autofocus = true;
    // The unknown type is not offered, so a new address gets one of these two.
    dropdown.items = {CustomerAddressTypeENUM::invoiceAddress, CustomerAddressTypeENUM::deliveryAddress};
    dropdown.itemLabel = [](const CustomerAddressTypeENUM& type) { return label(type); };
    dropdown.onChanged = [chosen, submitRef](const std::optional<CustomerAddressTypeENUM>& type) {
        *chosen = type;
        if (!submitRef)
            return;
        // The button is enabled before it is given the focus, because a disabled Qt widget takes
        // no keyboard focus. Moving the focus there lets the user confirm right after choosing;
        // clearing the choice disables the button again.
        submitRef->setButtonDisabled(!type.has_value());
        if (type)
            FocusNodeX::requestFocus(submitRef, Qt::TabFocusReason);
    };
    auto* field = new GlobalDropDownButtonWidget<CustomerAddressTypeENUM>(dropdown);
    field->setObjectName(QStringLiteral("selectAddressTypeField"));
    column->addWidget(field);
    column->addWidget(submit);
    const CommonShortcuts keys;
    auto* shortcuts = new GlobalCallbackShortcuts(
        {keys.submit.bind([finish] { finish(true); }), keys.submitNumpad.bind([finish] { finish(true); })}, content);

    GlobalDialogOptions frame;
    frame.dialogTitle = l.selectCustomerAddressTypeDialogTitle();
    frame.width = 480;
    auto* dialog = new GlobalDialog(frame, shortcuts);
    dialog->setObjectName(QStringLiteral("selectAddressTypeDialog"));
    *dialogRef = dialog;
    auto waiting = openLayer(context, dialog->makeLayer());
    const std::optional<QVariant> ended = co_await std::move(waiting);
    // Three outcomes count as no choice: the layer was dismissed, it was popped without a value,
    // or the value is not an integer. Only what finish() stored gets past this check to the cast.
    if (!ended || !ended->isValid() || ended->typeId() != QMetaType::Int)
        co_return std::nullopt;
    co_return CustomerAddressTypeENUM(ended->toInt());
}

// ---- Tab

CustomerInfoAddressesTabWidget::CustomerInfoAddressesTabWidget(CustomerFeatureContext feature,
                                                               std::shared_ptr<CustomerInfoCubit> cubit,
                                                               std::shared_ptr<CustomerShortcutsCubit> shortcuts,
                                                               CustomerInfoTabInputs inputs, QWidget* parent)
    : QWidget(parent), m_feature(std::move(feature)), m_cubit(std::move(cubit)), m_shortcuts(std::move(shortcuts)),
      m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("customerInfoAddressesTab"));
    // One node serves all rebuilds. It has to exist before the first rebuild(), which detaches it.
    m_firstAddressEditFocusNode = new FocusNode(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(24, 20, 24, 0);
    // Set before connecting, so the first change is compared with the state at construction. A
    // delete that was already complete then does not look like a new one.
    m_previous = m_cubit->state();
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
    if (m_shortcuts)
        connect(m_shortcuts.get(), &CubitBase::changed, this, [this] {
            // The shortcut signal arrives while the tab is hidden too, so the visibility check
            // keeps a hidden tab from opening its dialog.
            if (m_shortcuts->state() == CustomerShortcutENUM::createNew && isVisible())
                onAddAddress();
        });
    rebuild();
}

CustomerInfoAddressesTabWidget::~CustomerInfoAddressesTabWidget()
{
    // Deletes the child widgets while the members their callbacks use still exist. The QWidget
    // destructor would delete them only after those members are gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

bool CustomerInfoAddressesTabWidget::isReadOnly() const
{
    // A customer that has not loaded counts as read-only, so code that has passed this check may
    // dereference the customer data. A customer that represents a store is read-only as well.
    const auto& c = m_cubit->state().customer.data;
    return !c || c->representedStore.has_value();
}

void CustomerInfoAddressesTabWidget::rebuild()
{
    const AppLocalizations& l = AppLocalizations::current();
    // Remembers what is drawn, so follow() can tell a changed customer from other state changes.
    m_shownCustomer = m_cubit->state().customer.data;
    QVBoxLayout* column = customerInfoListTabColumn(m_content);
    m_rows.clear();
    m_add = nullptr;
    // Lets go of the old first row's button. The node is attached again only if a first row with
    // an edit action is built, so it stays detached for an empty list or a read-only customer.
    m_firstAddressEditFocusNode->attach(nullptr);
    // Before a customer has loaded, an empty one stands in so that the tab can still be drawn;
    // isReadOnly() is then true, so no add button appears.
    const Customer c = m_shownCustomer.value_or(Customer{});
    const bool readOnly = isReadOnly();

    CustomerInfoTabHeader::Options header;
    header.title = l.addresses();
    header.onLeave = m_inputs.onBackToTabBar;
    if (!readOnly) {
        m_add = GlobalButtonPrimary::createNew(l.customerInfoDialogAddAddressButtonLabel(), [this] { onAddAddress(); });
        m_add->setObjectName(QStringLiteral("customerAddAddress"));
        header.actions = {m_add};
        // Looked up when needed, because the rows that use the node are built after the header.
        // Without such a row it gives null and not a detached node.
        header.downFocusNode = [this]() -> FocusNode* {
            return m_firstAddressEditFocusNode->isAttached() ? m_firstAddressEditFocusNode : nullptr;
        };
    }
    customerInfoListTabHeader(column, std::move(header), c);
    QList<QWidget*> rows;
    for (int i = 0; i < int(c.addresses.size()); ++i)
        rows.append(addressRow(c.addresses.at(i), i == 0));
    customerInfoListTabRows(column, rows, l.customerInfoDialogAddressNoAddressesText(), 0xE0C8,
                            QStringLiteral("customerAddressesEmpty"), QStringLiteral("customerAddressesList"));
    m_column->addWidget(m_content);
}

QWidget* CustomerInfoAddressesTabWidget::addressRow(const CustomerAddress& address, bool first)
{
    const AppLocalizations& l = AppLocalizations::current();
    QWidget* chip = nullptr;
    // An address of a type the client does not know shows no type.
    if (address.type != CustomerAddressTypeENUM::unknown) {
        chip = new GlobalChipWidget({.dense = true, .backgroundColor = stateChipColors(StateTone::blue).fill},
                                    label(address.type));
        chip->setObjectName(QStringLiteral("customerAddressTypeChip"));
    }
    const QString second = customerInfoDistinctLine(
        {address.displayName, address.companyName, address.email, shownPhoneNumber(address.phone)});
    GlobalListItemOptions item;
    item.body = customerInfoRowBody(chip, formatAddress(address.address, address.city, address.postalCode), second);
    if (!isReadOnly()) {
        // The address refers into a customer copy that is local to rebuild(), so the callbacks
        // below capture it by value; a reference would dangle as soon as rebuild() returns. The
        // guarded pointer covers a press that arrives after the tab is gone.
        const QPointer<CustomerInfoAddressesTabWidget> self(this);
        GlobalListItemAction edit = GlobalListItemAction::edit([self, address] {
            if (self)
                self->onEditAddress(address);
        });
        // Only the first row gets the shared node, since it can stand for one button at a time.
        edit.focusNode = first ? m_firstAddressEditFocusNode : nullptr;
        edit.key = QStringLiteral("customerAddressEdit");
        GlobalListItemAction copy;
        copy.label = l.copyToButtonLabel();
        copy.icon = QStringLiteral("❐");
        copy.key = QStringLiteral("customerAddressCopy");
        copy.onPressed = [self, address] {
            if (self)
                self->onCopyAddress(address);
        };
        // Of the three actions, this one alone carries the Left Arrow handler that calls
        // onBackToTabBar.
        GlobalListItemAction remove = GlobalListItemAction::delete_(
            [self, address] {
                if (self)
                    self->onDeleteAddress(address);
            },
            addressesLeftLeaves(m_inputs.onBackToTabBar));
        remove.key = QStringLiteral("customerAddressDelete");
        item.actions = QList<GlobalListItemAction>{edit, copy, remove};
    }
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(QStringLiteral("customerAddressRow"));
    markFocusRecord(row, address.customerAddressUid);
    m_rows.append(row);
    return row;
}

void CustomerInfoAddressesTabWidget::follow()
{
    const CustomerInfoState current = m_cubit->state();
    // The stored state is replaced before any work starts, so if that work triggers another
    // change, the nested call compares with the newest state.
    const CustomerInfoState previous = std::exchange(m_previous, current);
    // When the customer data is missing, for instance during a reload, the rows already shown stay
    // in place.
    if (current.customer.data != m_shownCustomer && current.customer.data)
        rebuild();
    // Only a change of the delete state goes further. Without this, each later change would start
    // another refresh while the state still says complete, and the refresh itself can cause such
    // changes.
    if (current.customerAddressDeleteState == previous.customerAddressDeleteState)
        return;
    // The dialog's frame follows the delete; the tab reads the customer again after it.
    if (current.customerAddressDeleteState.isComplete())
        spawn(m_cubit->onRefresh(), kAddressesTabLogName);
}

void CustomerInfoAddressesTabWidget::onAddAddress()
{
    // The keyboard shortcut gets here even when the add button was not built, so the check is
    // repeated.
    if (isReadOnly())
        return;
    spawn(addSequence(this, std::nullopt), kAddressesTabLogName);
}

void CustomerInfoAddressesTabWidget::onCopyAddress(const CustomerAddress& address)
{
    if (isReadOnly())
        return;
    spawn(addSequence(this, address), kAddressesTabLogName);
}

void CustomerInfoAddressesTabWidget::onEditAddress(const CustomerAddress& address)
{
    if (isReadOnly())
        return;
    spawn(editSequence(this, address), kAddressesTabLogName);
}

void CustomerInfoAddressesTabWidget::onDeleteAddress(const CustomerAddress& address)
{
    if (isReadOnly())
        return;
    spawn(deleteSequence(this, address), kAddressesTabLogName);
}

QCoro::Task<void> CustomerInfoAddressesTabWidget::addSequence(QPointer<CustomerInfoAddressesTabWidget> self,
                                                              std::optional<CustomerAddress> copyOf)
{
    auto asking = SelectAddressTypeDialog::open(self);
    const std::optional<CustomerAddressTypeENUM> type = co_await std::move(asking);
    // While the type dialog was open, the tab may have been destroyed or the customer data
    // dropped, so both are tested again before use.
    if (!type || !self || !self->m_cubit->state().customer.data)
        co_return;
    const Customer customer = *self->m_cubit->state().customer.data;
    std::optional<AddressFormData> initial;
    bool company = customer.isCompanyOrB2B();
    // A copy fills the form from the source address, but its type is the one just chosen: copying
    // an invoice address and picking delivery opens the form for a delivery address. The company
    // flag is taken from the customer only when the form starts empty.
    if (copyOf) {
        initial = AddressFormData::fromCustomerAddress(*copyOf, AddressType::customerAddress);
        company = false;
    }
    auto opening = CustomerAddressFormDialog::openCreate(self, self->m_feature.contacts,
                                                         self->m_feature.dialogs.repositories.countries,
                                                         customer.customerUid, initial, company, *type);
    const std::optional<CustomerAddress> saved = co_await std::move(opening);
    // A cancelled form gives none and leaves the list alone. A tab that is hidden by now does not
    // ask for a refresh either.
    if (saved && self && self->isVisible())
        spawn(self->m_cubit->onRefresh(), kAddressesTabLogName);
}

QCoro::Task<void> CustomerInfoAddressesTabWidget::editSequence(QPointer<CustomerInfoAddressesTabWidget> self,
                                                               CustomerAddress address)
{
    // Needs loaded customer data. onEditAddress() has checked for it, and the task runs up to its
    // first wait at once, so nothing can change in between.
    const QString customerUid = self->m_cubit->state().customer.data->customerUid;
    auto opening = CustomerAddressFormDialog::openEdit(
        self, self->m_feature.contacts, self->m_feature.dialogs.repositories.countries, address, customerUid);
    const std::optional<CustomerAddress> saved = co_await std::move(opening);
    if (saved && self && self->isVisible())
        spawn(self->m_cubit->onRefresh(), kAddressesTabLogName);
}

QCoro::Task<void> CustomerInfoAddressesTabWidget::deleteSequence(QPointer<CustomerInfoAddressesTabWidget> self,
                                                                 CustomerAddress address)
{
    GlobalConfirmDialogOptions options;
    options.bodyText = AppLocalizations::current().customerAddressConfirmDeleteDialogText();
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::delete_, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // Dismissing the question counts as a no, the same as declining it.
    if (!self || !answer.value_or(false))
        co_return;
    // The result is not awaited here: follow() sees the delete state become complete and then
    // requests the refresh.
    spawn(self->m_cubit->onDeleteAddress(address), kAddressesTabLogName);
}

} // namespace tallyra
