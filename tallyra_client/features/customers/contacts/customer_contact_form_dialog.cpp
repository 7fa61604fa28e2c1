/*
 * Builds the contact form on top of a CustomerContactFormCubit and opens it as a dialog that gives
 * back what was done. Each field is filled once when it is made; after that text flows one way,
 * from the field into the cubit. A submit validates the fields before the cubit saves, and a
 * delete first passes a permission test and a confirm dialog. Both report through the cubit's
 * busyState, which the write dialog is given, while the widget listens to the cubit only to keep
 * the delete button up to date.
 */
#include "features/customers/contacts/customer_contact_form_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/customer/customer_required_fields.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant_user.h"
#include "data/user/user_manager.h"
#include "features/address_form/form_field_helpers.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kContactFormLogName = QStringLiteral("CustomerContactFormDialog");

// Which fields a contact must have is a setting of the tenant, read from the device info at each
// call.
CustomerRequiredFields contactRequiredFields()
{
    return DeviceManager::instance().deviceInfo().tenantInfo.settings.requiredFieldsForContact();
}

// Converts to the local time zone before formatting. No time gives an empty text, which makes the
// form leave out that row.
QString contactFormMoment(const QObject* context, const std::optional<api::DateTime>& at)
{
    return at ? formatDateTime(context, at->toQDateTime().toTimeZone(localTimeZone())) : QString();
}

// The caption and the validation take the same required flag, so the label and the check agree.
// The field is made without a parent and gets one through the layout it is added to.
GlobalTextFieldWidget* contactTextField(const QString& name, const QString& caption, bool required,
                                        const std::optional<QString>& initial,
                                        std::function<void(const QString&)> changed)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalTextFieldOptions o;
    o.label = requiredFieldLabel(caption, required);
    o.required = required;
    o.requiredMessage = l.fieldIsRequired();
    o.initialText = initial.value_or(QString());
    o.onChanged = std::move(changed);
    auto* field = new GlobalTextFieldWidget(o);
    field->setObjectName(name);
    return field;
}

} // namespace

// Lays out names, phone and e-mail, address, stored facts and buttons from top to bottom. What is
// shown depends on the state at opening: new or stored, within a customer or not, with an address
// or without.
CustomerContactFormWidget::CustomerContactFormWidget(std::shared_ptr<CustomerContactFormCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    setObjectName(QStringLiteral("customerContactForm"));
    const AppLocalizations& l = AppLocalizations::current();
    const CustomerContactFormState& s = m_cubit->state();
    const CustomerContactFormData& initial = s.initialFormData;
    const CustomerRequiredFields required = contactRequiredFields();

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // The field callbacks hold their own reference to the cubit, so it stays alive as long as a
    // field can still call it.
    const auto cubitRef = m_cubit;
    // First and last name are required whatever the tenant's settings say; the other fields follow
    // the settings.
    m_firstname = contactTextField(QStringLiteral("contactFirstname"), l.firstname(), true, initial.firstname,
                                   [cubitRef](const QString& t) { cubitRef->onFirstnameChanged(t); });
    m_lastname = contactTextField(QStringLiteral("contactLastname"), l.lastname(), true, initial.lastname,
                                  [cubitRef](const QString& t) { cubitRef->onLastnameChanged(t); });
    auto* names = new QHBoxLayout;
    names->setSpacing(16);
    names->addWidget(m_firstname, 1);
    names->addWidget(m_lastname, 1);
    pairCustomerFieldsInRow(m_firstname, m_lastname);
    column->addLayout(names);

    GlobalPhoneNumberInputOptions phone;
    phone.value = initial.mobile;
    phone.labelText = requiredFieldLabel(l.mobile(), required.mobile());
    phone.required = required.mobile();
    phone.onChanged = [cubitRef](const QString& number) { cubitRef->onMobileChanged(number); };
    m_mobile = new GlobalPhoneNumberInputWidget(phone);
    m_mobile->setObjectName(QStringLiteral("contactMobile"));
    GlobalTextFieldOptions email;
    email.label = requiredFieldLabel(l.emailAddress(), required.email());
    email.required = required.email();
    email.requiredMessage = l.fieldIsRequired();
    email.initialText = initial.email.value_or(QString());
    // Blank text is judged here and the rest by the shared validator, so each case gets its own
    // message. Two spaces give the required message when an e-mail is needed and pass when it is
    // not; a filled but malformed text gives the invalid message.
    email.validator = [needed = required.email()](const QString& text) -> std::optional<QString> {
        const AppLocalizations& texts = AppLocalizations::current();
        if (text.trimmed().isEmpty())
            return needed ? std::optional<QString>(texts.fieldIsRequired()) : std::nullopt;
        return customerEmailValidator(false)(text).has_value() ? std::optional<QString>(texts.invalidEmailAddress())
                                                               : std::nullopt;
    };
    email.onChanged = [cubitRef](const QString& t) { cubitRef->onEmailChanged(t); };
    m_email = new GlobalTextFieldWidget(email);
    m_email->setObjectName(QStringLiteral("contactEmail"));
    auto* reach = new QHBoxLayout;
    reach->setSpacing(16);
    reach->addWidget(m_mobile, 1);
    reach->addWidget(m_email, 1);
    column->addLayout(reach);

    // A layout of its own keeps the place, so address fields added later by the button appear here
    // and not below the buttons.
    m_addressColumn = new QVBoxLayout;
    m_addressColumn->setSpacing(4);
    column->addLayout(m_addressColumn);
    // One filled text is enough: a contact with only the city "Oslo" opens with all three fields.
    // A required address field also forces them open, as it would otherwise be checked only after
    // a click on the button.
    const bool hasAddress = !initial.address.value_or(QString()).isEmpty()
        || !initial.postalCode.value_or(QString()).isEmpty() || !initial.city.value_or(QString()).isEmpty();
    if (hasAddress || required.hasAnyAddressField()) {
        showAddressFields();
    } else {
        m_addAddress = GlobalButtonText::withShortcutHint(l.customerInfoDialogAddAddressButtonLabel(),
                                                          [this] { showAddressFields(); }, ShortcutConfig{},
                                                          {.icon = QStringLiteral("+")});
        m_addAddress->setObjectName(QStringLiteral("contactAddAddress"));
        m_addressColumn->addWidget(m_addAddress, 0, Qt::AlignLeft);
    }

    // What was captured at opening: the times and the linked customers.
    QStringList linked;
    // A contact given without its links lists no customers, just like one with an empty list.
    for (const CustomerContactCustomerLink& link : initial.customers.value_or(QList<CustomerContactCustomerLink>{}))
        linked.append(link.displayName);
    const QList<std::pair<QString, QString>> infos = {
        {l.created(), contactFormMoment(this, initial.createdAt)},
        {l.lastModified(), contactFormMoment(this, initial.lastModifiedAt)},
        {l.customers(), linked.join(u'\n')},
    };
    // Rows without a value are skipped, so a form opened without a contact shows none. Two linked
    // customers share one row, one name per line.
    for (const auto& [caption, value] : infos) {
        if (value.isEmpty())
            continue;
        auto* line = new QHBoxLayout;
        line->setSpacing(12);
        QLabel* key = plainLabel(caption + QStringLiteral(":"));
        key->setFixedWidth(140);
        line->addWidget(key, 0, Qt::AlignTop);
        QLabel* shown = plainLabel(value, true);
        // Without this QLabel guesses the format, and a customer name that looks like markup would
        // be rendered instead of shown as typed.
        shown->setTextFormat(Qt::PlainText);
        shown->setObjectName(QStringLiteral("contactInfoValue"));
        line->addWidget(shown, 1);
        column->addLayout(line);
    }

    column->addSpacing(16);
    // The three labels match the three branches of the cubit's submit: a stored contact is
    // updated, a new one within a customer is created and added, another new one is just created.
    const QString submitLabel = !s.isNew() ? l.update() : (s.customerUid ? l.createandAdd() : l.create());
    // With the delete beside it, the two share the dialog's width.
    m_submit = GlobalButtonPrimary::submit([this] { submit(); }, {.preferredWidth = 280}, submitLabel);
    m_submit->setObjectName(QStringLiteral("contactSubmit"));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addStretch(1);
    // Decided once, since neither the uid nor the customer changes while the form is open. The
    // button starts disabled when customers are linked or the links are not known.
    if (s.showDelete()) {
        m_delete = GlobalButtonSecondary::desctructive(l.delete_(), [this] { onDelete(); },
                                                       {.preferredWidth = 280, .disabled = !s.enableDelete()});
        m_delete->setObjectName(QStringLiteral("contactDelete"));
        buttons->addWidget(m_delete);
    }
    buttons->addWidget(m_submit);
    buttons->addStretch(1);
    column->addLayout(buttons);

    // The content sits in the form scope, which submit asks to validate, and the scope sits in the
    // shortcuts widget, which fills this one.
    m_form = new GlobalFormScope(inner);
    FormShortcutCallbacks keys{.onSubmit = [this] { submit(); }};
    // The delete key is bound only where the button exists. It does not go through the button, so
    // onDelete tests enableDelete itself.
    if (s.showDelete())
        keys.onDelete = [this] { onDelete(); };
    auto* shortcuts = new GlobalFormShortcuts(keys, m_form);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shortcuts);
    // With this as the context object, Qt drops the connection when the widget is destroyed, even
    // if the cubit lives on.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] { follow(); });
}

CustomerContactFormWidget::~CustomerContactFormWidget() = default;

QWidget* CustomerContactFormWidget::initialFocus() const { return m_firstname->editor(); }

// Called while the form is built or by the add button. The flag lets it run once, since a second
// run would add the same fields again.
void CustomerContactFormWidget::showAddressFields()
{
    if (m_addressShown)
        return;
    m_addressShown = true;
    const AppLocalizations& l = AppLocalizations::current();
    const CustomerRequiredFields required = contactRequiredFields();
    const CustomerContactFormData& data = m_cubit->state().formData;
    const auto cubitRef = m_cubit;
    auto* street = contactTextField(QStringLiteral("contactAddress"), l.address(), required.address(), data.address,
                                    [cubitRef](const QString& t) { cubitRef->onAddressChanged(t); });
    m_postalCode =
        contactTextField(QStringLiteral("contactPostalCode"), l.postalCode(), required.postalCode(), data.postalCode,
                         [cubitRef](const QString& t) { cubitRef->onPostalCodeChanged(t); });
    auto* town = contactTextField(QStringLiteral("contactCity"), l.postalPlace(), required.city(), data.city,
                                  [cubitRef](const QString& t) { cubitRef->onCityChanged(t); });
    pairCustomerFieldsInRow(m_postalCode, town);
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    // Stretch 2 to 3: of 500 pixels to share, the postal code gets about 200 and the town about
    // 300.
    row->addWidget(m_postalCode, 2);
    row->addWidget(town, 3);
    // Remembered before the pointer is cleared below; it tells a click on the button from the
    // opening of the form.
    const bool hadButton = m_addAddress != nullptr;
    if (m_addAddress) {
        // Hidden at once but deleted later: this runs inside the button's own click callback,
        // where deleting it directly would destroy it in mid-call.
        m_addAddress->hide();
        m_addAddress->deleteLater();
        m_addAddress = nullptr;
    }
    m_addressColumn->addWidget(street);
    m_addressColumn->addLayout(row);
    // After a click the focus moves on to the street. On opening it is left alone, so the first
    // name can have it.
    if (hadButton)
        FocusNodeX::requestFocus(street->editor(), Qt::TabFocusReason);
}

// Reached from both the button and the shortcut. With an invalid field nothing is sent; a repeat
// during a save is ignored by the cubit.
void CustomerContactFormWidget::submit()
{
    if (!m_form->validate())
        return;
    spawn(m_cubit->onFormSubmitted(), kContactFormLogName);
}

// The permission is tested for this device's store and organization before the user is asked to
// confirm, so nobody confirms a delete that is then refused.
void CustomerContactFormWidget::onDelete()
{
    if (!m_cubit->state().enableDelete())
        return;
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    const DeviceStoreScope scope{device.storeUid(), device.storeInfo.organizationUid};
    if (!UserManager::instance().user().hasPermission(PermissionCode::customerDelete, scope)) {
        GlobalBanner::showErrorBanner(AppLocalizations::current().missingPermissionCustomerDelete());
        return;
    }
    spawn(deleteSequence(this), kContactFormLogName);
}

// Takes a QPointer because the form can be closed while the question is open; Qt sets it to null
// when the widget is destroyed.
QCoro::Task<void> CustomerContactFormWidget::deleteSequence(QPointer<CustomerContactFormWidget> self)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions options;
    options.bodyText = l.customerContactDeleteconfirmDialogText();
    options.confirmCheckBox = l.iAmSure();
    auto asking = GlobalConfirmDialog::open(self, GlobalConfirmDialogType::delete_, options);
    const std::optional<bool> answer = co_await std::move(asking);
    // A question closed without an answer counts as no.
    if (!self || !answer.value_or(false))
        co_return;
    // The cubit tests once more that nothing is in progress, since the state can have changed
    // while the question was open.
    spawn(self->m_cubit->onDeleteCustomerContact(), kContactFormLogName);
}

// Runs on each change of the cubit. The first edit drops the links from the values, so it also
// disables the delete button.
void CustomerContactFormWidget::follow()
{
    if (m_delete)
        m_delete->setButtonDisabled(!m_cubit->state().enableDelete());
}

// Fills the form, opens the dialog and waits for its result; none means it ended without a
// completed action.
QCoro::Task<std::optional<CustomerContactAction>>
CustomerContactFormDialog::open(QWidget* context, CustomerContactsBackend backend, Args args)
{
    CustomerContactFormData initial;
    // A contact with its links is preferred when both are given, as only that one can enable the
    // delete. With neither, the form starts empty as a new contact.
    if (args.customerContactWithCustomers)
        initial = CustomerContactFormData::fromCustomerContactWithCustomers(*args.customerContactWithCustomers);
    else if (args.customerContact)
        initial = CustomerContactFormData::fromCustomerContact(*args.customerContact);
    auto cubit = std::make_shared<CustomerContactFormCubit>(std::move(backend), initial, args.customerUid);
    auto* form = new CustomerContactFormWidget(cubit);
    const AppLocalizations& l = AppLocalizations::current();
    WriteDialogOptions write;
    write.frame.dialogTitle = cubit->state().isNew() ? l.createContact() : l.editContact();
    write.objectName = QStringLiteral("customerContactFormDialog");
    // The success message holds the cubit weakly, so the closure does not keep it alive after the
    // dialog.
    std::weak_ptr<CustomerContactFormCubit> weak = cubit;
    write.successMessage = [weak] {
        auto c = weak.lock();
        // Without a cubit or a result there is nothing to announce, so the text is empty.
        if (!c || !c->state().busyState.data)
            return QString();
        const CustomerContactAction& a = *c->state().busyState.data;
        const AppLocalizations& l = AppLocalizations::current();
        // The last text stands for a delete: this cubit completes as created, created and added,
        // updated or deleted, and the first three are tested before it.
        return a.created        ? l.customerContactWasCreated()
            : a.createdAndAdded ? l.customerContactWasAddedToCustomer()
            : a.updated         ? l.customerContactWasUpdated()
                                : l.customerContactWasDeleted();
    };
    write.initialFocus = form->initialFocus();
    // The pointer to busyState tells the write dialog which part of the state holds the progress
    // and result of the save.
    auto saving = openWriteDialog(context, cubit, form, &CustomerContactFormState::busyState, std::move(write));
    const std::optional<CustomerContactAction> done = co_await std::move(saving);
    co_return done;
}

} // namespace tallyra
