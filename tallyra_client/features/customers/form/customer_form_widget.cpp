#include "features/customers/form/customer_form_widget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "data/models/country/country.h"
#include "data/models/customer_group/customer_group.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"
#include "features/address_form/form_field_helpers.h"
#include "features/address_form/form_texts.h"
#include "features/customers/edit/customer_edit_cubit.h"
#include "features/customers/form/customer_consent_form_widget.h"
#include "features/customers/form/customer_form_parts.h"
#include "features/customers/form/existing_customers_dialog.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/form_scope.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

QHBoxLayout* customerFormRow(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    column->addLayout(row);
    return row;
}

bool signedInUserIsTenantAdmin()
{
    const TallyraUser& user = UserManager::instance().user();
    return user.tenantUser && user.tenantUser->tenantRole == TenantRoleENUM::admin;
}

QCoro::Task<void> askAboutExistingCustomers(QPointer<CustomerFormWidget> form, std::shared_ptr<CustomerEditCubit> cubit,
                                            CustomerTypeENUM type, ExistingCustomersFound found, bool canCreate)
{
    if (!form)
        co_return;
    auto asking = openExistingCustomersFoundDialog(form, type, std::move(found), canCreate);
    const bool goOn = co_await std::move(asking);
    if (!form || !goOn)
        co_return;
    auto saving = cubit->onFormSubmitted(true);
    co_await std::move(saving);
}

} // namespace

CustomerFormWidget::CustomerFormWidget(std::shared_ptr<CustomerEditCubit> cubit, CustomerFormRepositories repositories,
                                       std::function<void(std::optional<Customer>)> onClose, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_repositories(repositories), m_onClose(std::move(onClose))
{
    m_lastCustomerTypeFocusNode = new FocusNode(this);
    m_nameFocusNode = new FocusNode(this);
    m_ehfAddressFocusNode = new FocusNode(this);
    m_submitButtonFocusNode = new FocusNode(this);

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    auto* scrolled = new QWidget;
    scrolled->setObjectName(QStringLiteral("customerFormFields"));
    auto* scrolledColumn = new QVBoxLayout(scrolled);
    scrolledColumn->setContentsMargins(4, 4, 12, 4);
    scrolledColumn->setSpacing(12);
    if (QWidget* selector = buildTypeSelector())
        scrolledColumn->addWidget(selector, 0, Qt::AlignLeft);
    m_bodyColumn = new QVBoxLayout;
    m_bodyColumn->setContentsMargins(0, 0, 0, 0);
    scrolledColumn->addLayout(m_bodyColumn);
    scrolledColumn->addStretch(1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("customerFormScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(scrolled);
    column->addWidget(m_scroll);

    const CustomerEditState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    const QString label = s.submitButtonText ? *s.submitButtonText : (s.formData.isNew() ? l.create() : l.update());
    m_submit = GlobalButtonPrimary::submit([this] { submit(); },
                                           {.preferredWidth = 280, .focusNode = m_submitButtonFocusNode}, label);
    m_submit->setObjectName(QStringLiteral("customerFormSubmit"));
    column->addWidget(m_submit, 0, Qt::AlignHCenter);

    m_form = new GlobalFormScope(inner);
    KeyboardTraversalOptions arrows;
    arrows.onPrevious = [this] { focusNextPrevChild(false); };
    auto* traversal = new GlobalKeyboardTraversalWidget(arrows, m_form);
    auto* shortcuts = new GlobalFormShortcuts({.onSubmit = [this] { submit(); }}, traversal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shortcuts);

    connect(m_cubit.get(), &CubitBase::changed, this, &CustomerFormWidget::render);
    render();
}

CustomerFormWidget::~CustomerFormWidget() = default;

void CustomerFormWidget::fitScroll()
{
    // As high as the fields, at most 570, and never taller than the window leaves room for.
    const int content = m_scroll->widget()->sizeHint().height();
    int available = 570;
    if (QWidget* top = window(); top && top != this)
        available = std::min(available, top->height() - 210);
    m_scroll->setFixedHeight(std::max(120, std::min(content, available)));
}

void CustomerFormWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    fitScroll();
}

CustomerFormWidget::Shape CustomerFormWidget::shapeOf(const CustomerEditState& state) const
{
    return {state.formData.customerType, state.isMissingCompanyRegistryLookup()};
}

QWidget* CustomerFormWidget::buildTypeSelector()
{
    const CustomerEditState& s = m_cubit->state();
    if (s.formData.isDepartment())
        return nullptr;
    const DeviceInfo info = DeviceManager::instance().deviceInfo();
    const bool locked = s.initialFormData.customerType != CustomerTypeENUM::unknown
        && (s.formData.isExternal || (info.tenantHasOmniumExtension() && !s.formData.isNew()));
    GlobalSegmentedRadioButtonsOptions<CustomerTypeENUM> o;
    if (locked) {
        o.options = {RadioButtonOption<CustomerTypeENUM>{s.formData.customerType, label(s.formData.customerType),
                                                         m_lastCustomerTypeFocusNode}};
    } else {
        o.options = {RadioButtonOption<CustomerTypeENUM>{CustomerTypeENUM::person, label(CustomerTypeENUM::person)},
                     RadioButtonOption<CustomerTypeENUM>{CustomerTypeENUM::company, label(CustomerTypeENUM::company)}};
        if (info.tenantHasB2BExtension())
            o.options.append(RadioButtonOption<CustomerTypeENUM>{CustomerTypeENUM::b2b,
                                                                 AppLocalizations::current().customerTypeB2B()});
        o.options.last().focusNode = m_lastCustomerTypeFocusNode;
    }
    o.value = s.formData.customerType;
    o.nextFocusNode = m_nameFocusNode;
    QPointer<CustomerFormWidget> self(this);
    o.onChanged = [self, locked](const CustomerTypeENUM& type) {
        if (self && !locked)
            self->m_cubit->onCustomerTypeChanged(type);
    };
    auto* selector = new GlobalSegmentedRadioButtonsWidget<CustomerTypeENUM>(o);
    selector->setObjectName(QStringLiteral("customerType"));
    selector->setFixedWidth(locked ? 160 : 420);
    connect(m_cubit.get(), &CubitBase::changed, selector,
            [selector, cubit = m_cubit.get()] { selector->setValue(cubit->state().formData.customerType); });
    return selector;
}

void CustomerFormWidget::render()
{
    const CustomerEditState current = m_cubit->state();
    const Shape shape = shapeOf(current);
    if (!m_shape || *m_shape != shape) {
        m_shape = shape;
        rebuild();
    }
    m_submit->setButtonDisabled(!current.canSave());
    if (m_welcomeEmail) {
        m_welcomeEmail->setValue(current.formData.sendWelcomeEmail);
        m_welcomeEmail->setEnabled(current.hasDefinedEmailTemplate());
    }
    if (m_welcomeSms) {
        m_welcomeSms->setValue(current.formData.sendWelcomeSms);
        m_welcomeSms->setEnabled(current.hasDefinedSmsTemplate());
    }
    if (auto* ehfAddress = findChild<QWidget*>(QStringLiteral("customerEhfAddress"))) {
        const bool shown = current.formData.ehf && current.formData.ehf->enabled;
        ehfAddress->setVisible(shown);
        if (shown && m_focusEhfAddress)
            m_ehfAddressFocusNode->requestFocus();
        m_focusEhfAddress = false;
    }
    const CustomerEditState previous = m_previous.value_or(current);
    m_previous = current;
    listen(previous, current);
}

void CustomerFormWidget::listen(const CustomerEditState& previous, const CustomerEditState& current)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (current.existingCustomersFound) {
        m_saveHold.release();
        const bool canCreate = current.formData.isNew() || current.formData.isExternal;
        spawn(askAboutExistingCustomers(this, m_cubit, current.formData.customerType, *current.existingCustomersFound,
                                        canCreate),
              QStringLiteral("CustomerFormWidget"));
    }
    if (current.newCustomer.status != previous.newCustomer.status) {
        if (current.newCustomer.isInProgress())
            m_saveHold = GlobalLoadingOverlayWidget::of(this)->hold();
        else
            m_saveHold.release();
        if (current.newCustomer.isComplete() && current.newCustomer.data) {
            const Customer& saved = *current.newCustomer.data;
            const bool created = current.initialFormData.isNew();
            if (current.ledgerNumberUpdateState.isError()) {
                const QString error = failureText(current.ledgerNumberUpdateState.error);
                GlobalBanner::showWarningBanner(
                    created ? l.snackbarCustomerCreatedLedgerNumberNotSaved(saved.displayName, error)
                            : l.snackbarCustomerUpdatedLedgerNumberNotSaved(saved.displayName, error));
            } else {
                GlobalBanner::showSuccessBanner(created ? l.snackbarCustomerCreated(saved.displayName)
                                                        : l.snackbarCustomerUpdated(saved.displayName));
            }
            if (m_onClose)
                m_onClose(saved);
            return;
        }
        if (current.newCustomer.isError())
            GlobalBanner::showErrorBanner(failureText(current.newCustomer.error));
    }
    if (current.companyRegistryLookup.status != previous.companyRegistryLookup.status) {
        if (current.companyRegistryLookup.isInProgress())
            m_lookupHold = GlobalLoadingOverlayWidget::of(this)->hold(l.companyRegistryLookupInProgressText());
        else
            m_lookupHold.release();
        // Once, when the lookup turns to error; later keystrokes keep the state but show nothing.
        if (current.companyRegistryLookup.isError())
            GlobalBanner::showErrorBanner(failureText(current.companyRegistryLookup.error));
    }
}

void CustomerFormWidget::submit()
{
    if (!m_cubit->state().canSave()) {
        if (m_onClose)
            m_onClose(std::nullopt);
        return;
    }
    if (!m_form->validate())
        return;
    spawn(m_cubit->onFormSubmitted(), QStringLiteral("CustomerFormWidget"));
}

void CustomerFormWidget::rebuild()
{
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    QWidget* body = m_shape->registryStep ? buildRegistryStep() : buildFields();
    m_body = body;
    m_bodyColumn->addWidget(body);
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<CustomerFormWidget>(this)] {
            if (self)
                self->fitScroll();
        },
        Qt::QueuedConnection);
}

QWidget* CustomerFormWidget::buildRegistryStep()
{
    const AppLocalizations& l = AppLocalizations::current();
    const CustomerEditState& s = m_cubit->state();
    const DeviceInfo info = DeviceManager::instance().deviceInfo();
    auto* step = new QWidget;
    step->setObjectName(QStringLiteral("companyRegistryStep"));
    auto* column = new QVBoxLayout(step);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* inner = new QWidget;
    inner->setFixedWidth(280);
    auto* innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(8);
    if (m_repositories.countries) {
        FutureCountryDropdownOptions country;
        country.repository = m_repositories.countries;
        country.selectedCountryCode =
            form_texts::isBlank(s.formData.countryCode) ? info.tenantInfo.countryCode : *s.formData.countryCode;
        country.onChanged = [cubit = m_cubit](const std::optional<Country>& c) {
            if (c)
                cubit->onCountryChanged(c->code);
        };
        auto* dropdown = new FutureCountryDropdownWidget(country);
        dropdown->setObjectName(QStringLiteral("registryCountry"));
        innerColumn->addWidget(dropdown);
    }
    GlobalTextFieldOptions vat;
    vat.label = requiredFieldLabel(l.vatNumber(), true);
    vat.required = true;
    vat.autofocus = true;
    vat.initialText = form_texts::orEmpty(s.formData.vatNumber);
    vat.onChanged = [cubit = m_cubit](const QString& t) { cubit->onVatNumberChanged(t); };
    auto* vatField = new GlobalTextFieldWidget(vat);
    vatField->setObjectName(QStringLiteral("companyOrgNumber"));
    m_nameFocusNode->attach(vatField->editor());
    innerColumn->addWidget(vatField);
    QPointer<GlobalTextFieldWidget> vatGuard(vatField);
    auto* find = GlobalButtonSecondary::submit(
        l.findInformation(),
        [cubit = m_cubit, vatGuard] {
            if (vatGuard && vatGuard->validate())
                return;
            spawn(cubit->onCompanyRegistryLookup(), QStringLiteral("CustomerFormWidget"));
        },
        {.expandWidth = true}, false);
    find->setObjectName(QStringLiteral("findInformation"));
    innerColumn->addWidget(find);
    column->addWidget(inner, 0, Qt::AlignLeft);
    return step;
}

QWidget* CustomerFormWidget::buildFields()
{
    const AppLocalizations& l = AppLocalizations::current();
    const CustomerEditState& s = m_cubit->state();
    const CustomerFormData& f = s.formData;
    const DeviceInfo info = DeviceManager::instance().deviceInfo();
    const CustomerRequiredFields required = s.requiredFields();
    const bool creditShown = info.tenantHasB2BExtension() && f.customerType == CustomerTypeENUM::b2b;
    const auto cubit = m_cubit;

    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("customerFormBody"));
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    auto textField = [&](const QString& name, const QString& caption, CustomerFormField field, const QString& initial,
                         std::function<void(const QString&)> onChanged) {
        GlobalTextFieldOptions o;
        const bool isRequired = f.isFieldRequired(field, required, creditShown);
        o.label = requiredFieldLabel(caption, isRequired);
        o.required = isRequired;
        o.initialText = initial;
        o.onChanged = std::move(onChanged);
        if (field == CustomerFormField::email)
            o.validator = customerEmailValidator(isRequired);
        auto* w = new GlobalTextFieldWidget(o);
        w->setObjectName(name);
        return w;
    };
    auto lockField = [&](GlobalTextFieldWidget* w) {
        w->setReadOnly(true);
        auto* note = styledLabel(l.canNotBeEdited(), [](const TextTheme& t, const ColorTheme&) { return t.bodySmall; });
        note->setObjectName(w->objectName() + QStringLiteral("Locked"));
        auto* holder = new QWidget;
        auto* c = new QVBoxLayout(holder);
        c->setContentsMargins(0, 0, 0, 0);
        c->setSpacing(2);
        c->addWidget(w);
        c->addWidget(note);
        return holder;
    };

    // Name row.
    auto* nameRow = customerFormRow(column);
    GlobalTextFieldWidget* nameField = nullptr;
    if (f.isCompanyOrB2B()) {
        const bool department = f.isDepartment();
        const bool registry = info.tenantHasCompanyRegistryExtension();
        nameField = textField(QStringLiteral("companyName"), department ? l.name() : l.companyName(),
                              CustomerFormField::companyName, form_texts::orEmpty(f.companyName),
                              [cubit](const QString& t) { cubit->onCompanyNameChanged(t); });
        auto* vat =
            textField(QStringLiteral("companyOrgNumber"), l.vatNumber(), CustomerFormField::vatNumber,
                      form_texts::orEmpty(f.vatNumber), [cubit](const QString& t) { cubit->onVatNumberChanged(t); });
        pairCustomerFieldsInRow(nameField, vat);
        nameRow->addWidget(registry && !department ? lockField(nameField) : nameField, 1, Qt::AlignTop);
        nameRow->addWidget(registry || department ? lockField(vat) : vat, 1, Qt::AlignTop);
        if (info.tenantHasEHFExtension()) {
            GlobalCheckboxOptions ehf;
            ehf.label = l.ehfInvoice();
            ehf.checkboxFirst = true;
            ehf.value = f.ehf && f.ehf->enabled;
            QPointer<CustomerFormWidget> self(this);
            ehf.onChanged = [self, cubit](bool on) {
                if (!self)
                    return;
                self->m_focusEhfAddress = on;
                cubit->onEhfEnabledChanged(on);
            };
            auto* box = new GlobalCheckboxWidget(ehf);
            box->setObjectName(QStringLiteral("customerEhf"));
            connect(cubit.get(), &CubitBase::changed, box, [box, c = cubit.get()] {
                const auto& e = c->state().formData.ehf;
                box->setValue(e && e->enabled);
            });
            column->addWidget(box);
            GlobalTextFieldOptions address;
            address.label = l.ehfAddress();
            address.initialText = f.ehf ? f.ehf->address : QString();
            address.onChanged = [cubit](const QString& t) { cubit->onEhfAddressChanged(t); };
            auto* ehfAddress = new GlobalTextFieldWidget(address);
            ehfAddress->setObjectName(QStringLiteral("customerEhfAddress"));
            m_ehfAddressFocusNode->attach(ehfAddress->editor());
            column->addWidget(ehfAddress);
            ehfAddress->setVisible(f.ehf && f.ehf->enabled);
        }
    } else {
        nameField =
            textField(QStringLiteral("customerFirstName"), l.firstname(), CustomerFormField::firstname,
                      form_texts::orEmpty(f.firstname), [cubit](const QString& t) { cubit->onFirstnameChanged(t); });
        auto* last =
            textField(QStringLiteral("customerLastName"), l.lastname(), CustomerFormField::lastname,
                      form_texts::orEmpty(f.lastname), [cubit](const QString& t) { cubit->onLastnameChanged(t); });
        pairCustomerFieldsInRow(nameField, last);
        nameRow->addWidget(nameField, 1, Qt::AlignTop);
        nameRow->addWidget(last, 1, Qt::AlignTop);
    }
    m_nameFocusNode->attach(nameField->editor());

    // Contact row.
    auto* contactRow = customerFormRow(column);
    GlobalPhoneNumberInputOptions phone;
    phone.value = f.mobile;
    phone.countryCode = f.countryCode;
    phone.required = f.isFieldRequired(CustomerFormField::mobile, required, creditShown);
    phone.labelText = requiredFieldLabel(l.mobile(), phone.required);
    phone.onChanged = [cubit](const QString& number) { cubit->onMobileChanged(number); };
    auto* phoneField = new GlobalPhoneNumberInputWidget(phone, fields);
    phoneField->setObjectName(QStringLiteral("customerMobile"));
    contactRow->addWidget(phoneField, 1, Qt::AlignTop);
    auto* email = textField(QStringLiteral("customerEmail"), l.emailAddress(), CustomerFormField::email,
                            form_texts::orEmpty(f.email), [cubit](const QString& t) { cubit->onEmailChanged(t); });
    email->setLeftTraversal(true, focusOnCustomerField(phoneField->numberEditor()));
    contactRow->addWidget(email, 1, Qt::AlignTop);

    // Language.
    auto* language = customerFormLanguageSelect(
        f.preferredLanguage, s.preferredLanguageCodes(),
        [cubit](const std::optional<QString>& code) { cubit->onPreferredLanguageChanged(code); });
    column->addWidget(language);
    column->addSpacing(8);

    // Groups, consents and welcome messages in one box.
    auto* box = new CustomerFormGroupBox;
    box->setObjectName(QStringLiteral("customerGroupsBox"));
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 12, 12, 12);
    boxColumn->setSpacing(8);
    boxColumn->addWidget(customerFormCustomerGroupSelect(
        m_repositories.customerGroups, f.customerGroupUids.value_or(QList<QString>{}),
        [cubit](const QList<CustomerGroup>& groups) { cubit->onCustomerGroupsChanged(groups); }));
    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    // The consent answers given on this device.
    lower->addWidget(new CustomerConsentFormWidget(cubit, customerConsentSource(info)));
    if (f.isNew()) {
        WelcomeNotificationsParts welcome = welcomeNotifications(
            f.sendWelcomeEmail, s.hasDefinedEmailTemplate(), info.tenantHasSMSExtension(), f.sendWelcomeSms,
            s.hasDefinedSmsTemplate(), [cubit](bool on) { cubit->onSendWelcomeEmailChanged(on); },
            [cubit](bool on) { cubit->onSendWelcomeSmsChanged(on); });
        m_welcomeEmail = welcome.email;
        m_welcomeSms = welcome.sms;
        lower->addWidget(welcome.view, 1);
    }
    boxColumn->addLayout(lower);
    column->addWidget(box);
    column->addSpacing(8);

    // Address row.
    const CustomerFormData& initial = s.initialFormData;
    const bool initialHasAddress = !form_texts::isBlank(initial.address) || !form_texts::isBlank(initial.postalCode)
        || !form_texts::isBlank(initial.city);
    if (!(f.isDepartment() && !required.hasAnyAddressField() && !initialHasAddress)) {
        auto* addressRow = customerFormRow(column);
        auto* street =
            textField(QStringLiteral("customerAddress"), l.address(), CustomerFormField::address,
                      form_texts::orEmpty(f.address), [cubit](const QString& t) { cubit->onAddressChanged(t); });
        auto* postal =
            textField(QStringLiteral("customerPostalCode"), l.postalCode(), CustomerFormField::postalCode,
                      form_texts::orEmpty(f.postalCode), [cubit](const QString& t) { cubit->onPostalCodeChanged(t); });
        auto* town = textField(QStringLiteral("customerTown"), l.postalPlace(), CustomerFormField::city,
                               form_texts::orEmpty(f.city), [cubit](const QString& t) { cubit->onCityChanged(t); });
        pairCustomerFieldsInRow(street, postal);
        pairCustomerFieldsInRow(postal, town);
        addressRow->addWidget(street, 5, Qt::AlignTop);
        addressRow->addWidget(postal, 2, Qt::AlignTop);
        addressRow->addWidget(town, 3, Qt::AlignTop);
    }

    // Country and ledger row.
    auto* countryRow = customerFormRow(column);
    if (m_repositories.countries) {
        FutureCountryDropdownOptions country;
        country.repository = m_repositories.countries;
        country.selectedCountryCode = f.countryCode;
        country.onChanged = [cubit](const std::optional<Country>& c) {
            if (c)
                cubit->onCountryChanged(c->code);
        };
        auto* dropdown = new FutureCountryDropdownWidget(country);
        dropdown->setObjectName(QStringLiteral("customerCountry"));
        countryRow->addWidget(dropdown, 1, Qt::AlignTop);
    } else {
        countryRow->addStretch(1);
    }
    countryRow->addWidget(textField(QStringLiteral("customerLedgerNumber"), l.ledgerNumber(), CustomerFormField::other,
                                    form_texts::orEmpty(f.ledgerNumber),
                                    [cubit](const QString& t) { cubit->onLedgerNumberChanged(t); }),
                          1, Qt::AlignTop);

    if (creditShown)
        column->addWidget(buildCreditRow());

    GlobalTextFieldOptions note;
    note.label = l.internalInfo();
    note.initialText = form_texts::orEmpty(f.internalNote);
    note.minLines = 2;
    note.maxLines = 4;
    note.onChanged = [cubit](const QString& t) { cubit->onInternalNoteChanged(t); };
    auto* noteField = new GlobalTextFieldWidget(note);
    noteField->setObjectName(QStringLiteral("customerInternalNote"));
    column->addWidget(noteField);

    // The name field takes the focus once the body is shown.
    QPointer<GlobalTextFieldWidget> focusName(nameField->lineEdit()->isReadOnly() ? nullptr : nameField);
    QMetaObject::invokeMethod(
        this,
        [focusName] {
            if (focusName && focusName->isVisible())
                FocusNodeX::requestFocus(focusName->editor());
        },
        Qt::QueuedConnection);
    return fields;
}

QWidget* CustomerFormWidget::buildCreditRow()
{
    const AppLocalizations& l = AppLocalizations::current();
    const CustomerFormData& f = m_cubit->state().formData;
    const bool admin = signedInUserIsTenantAdmin();
    const auto cubit = m_cubit;
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("customerCreditRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(16);

    auto* limitColumn = new QVBoxLayout;
    limitColumn->setSpacing(2);
    GlobalAmountTextFieldOptions limit;
    limit.label = l.customerCreditLimitLabel();
    limit.required = true;
    limit.allowDecimal = true;
    limit.allowNegative = false;
    limit.enabled = admin;
    limit.validationMode = FieldValidationMode::onUserInteraction;
    limit.initialText = f.creditLimit ? Price::fromInt(*f.creditLimit).displayableRaw() : QString();
    limit.onChanged = [cubit](const QString& text) {
        cubit->onCreditLimitChanged(api::parseStringToApiDecimalValueOrNull(text).value_or(0));
    };
    auto* limitField = new GlobalAmountTextFieldWidget(limit);
    limitField->setObjectName(QStringLiteral("customerCreditLimit"));
    limitColumn->addWidget(limitField);
    auto* balanceLine = new QHBoxLayout;
    balanceLine->setSpacing(4);
    balanceLine->addWidget(plainLabel(l.customerCreditBalanceLabel()));
    auto* balance = styledLabel(Price::fromInt(f.creditBalance.value_or(0)).displayable(),
                                [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium.withWeight(600); });
    balance->setObjectName(QStringLiteral("customerCreditBalance"));
    balanceLine->addWidget(balance);
    balanceLine->addStretch(1);
    limitColumn->addLayout(balanceLine);
    line->addLayout(limitColumn, 1);

    GlobalAmountTextFieldOptions terms;
    terms.label = l.customerPaymentTermsLabel();
    terms.required = false;
    terms.allowDecimal = false;
    terms.allowNegative = false;
    terms.enabled = admin;
    terms.initialText = QString::number(f.paymentTerms.value_or(0));
    terms.onChanged = [cubit](const QString& text) {
        bool ok = false;
        const qint64 days = withoutAmountGrouping(text).toLongLong(&ok);
        cubit->onPaymentTermsChanged(ok ? days : 0);
    };
    auto* termsField = new GlobalAmountTextFieldWidget(terms);
    termsField->setObjectName(QStringLiteral("customerPaymentTerms"));
    line->addWidget(termsField, 1, Qt::AlignTop);
    pairCustomerFieldsInRow(limitField->field(), termsField->field());
    return row;
}

} // namespace tallyra
