/*
 * Builds the address form and its dialog around a single value, m_formData, which the field
 * callbacks update through change(). The constructor lays out the parts that stay, while
 * buildFields() creates everything below the type selector and runs again whenever the person or
 * company mode switches, reading its start texts from the value. submit() hands the value to the
 * caller only after the form scope has validated. AddressFormDialog::open() wraps the widget in a
 * dialog, lets its callbacks store the result and close the dialog, and waits as a coroutine for
 * the end. The two text checks at the top serve the validators.
 */
#include "features/address_form/address_form_widget.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <memory>

#include "core/enums/customer_enums.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/ui/focus_node.h"
#include "core/ui/keyboard_traversal.h"
#include "data/models/country/country.h"
#include "features/address_form/form_field_helpers.h"
#include "features/address_form/form_texts.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/text_field.h"

namespace tallyra {

bool addressTextHasControlCharacters(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // The direction marks belong to Unicode's format category, not to Other_Control, so the
        // category test alone would let U+202E through. A tab is caught by the category. Each mark
        // fits one UTF-16 unit and lies outside the surrogate range, so half of a surrogate pair
        // is never mistaken for one.
        if (c.category() == QChar::Other_Control || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069)
            || u == 0x200E || u == 0x200F || u == 0x061C)
            return true;
    }
    return false;
}

// Picks one pattern by country and falls back to the general one for an unlisted or empty code.
// The empty postal code fits no pattern, so a caller that permits it must test for it first, as
// the form's validator does.
bool addressPostalCodeFitsCountry(const QString& postalCode, const QString& countryCode)
{
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    static const QRegularExpression fiveDigits(QStringLiteral("^\\d{5}$"));
    // The blank is optional: both "123 45" and "12345" match, "1234 5" does not.
    static const QRegularExpression swedish(QStringLiteral("^\\d{3} ?\\d{2}$"));
    // Single separators between groups only: "SW1A 1AA" matches, while "12--34" and a code with a
    // leading or trailing blank do not.
    static const QRegularExpression other(QStringLiteral("^[A-Za-z0-9]+([ -][A-Za-z0-9]+)*$"));
    // Upper case first, so that "no" and "NO" select the same rule.
    const QString code = countryCode.toUpper();
    if (code == u"NO" || code == u"DK")
        return fourDigits.match(postalCode).hasMatch();
    if (code == u"SE")
        return swedish.match(postalCode).hasMatch();
    if (code == u"FI" || code == u"DE")
        return fiveDigits.match(postalCode).hasMatch();
    return postalCode.size() <= 12 && other.match(postalCode).hasMatch();
}

namespace {

// The new row belongs to the column's layout; callers only fill it.
QHBoxLayout* addressFormRow(QVBoxLayout* column)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    column->addLayout(row);
    return row;
}

} // namespace

// m_formData is copied from m_options, not from the parameter, which has been moved from by then.
// This relies on m_options being declared before m_formData in the class.
AddressFormWidget::AddressFormWidget(AddressFormWidgetOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_formData(m_options.formData)
{
    m_companyMode = m_options.initializeAsCompanyAddress || m_formData.hasCompanyName();
    // Both focus nodes are children of the form, not of the fields, so the selector can keep
    // pointing at them while buildFields() replaces the editors.
    m_nameFocusNode = new FocusNode(this);
    m_customerTypeCompanyFocusNode = new FocusNode(this);

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // A read-only form gets no selector, so m_typeSelector stays null and the mode remains the one
    // chosen above.
    if (!m_options.readOnly) {
        GlobalSegmentedRadioButtonsOptions<bool> type;
        type.options = {
            RadioButtonOption<bool>{false, label(CustomerTypeENUM::person)},
            RadioButtonOption<bool>{true, label(CustomerTypeENUM::company), m_customerTypeCompanyFocusNode}};
        type.value = m_companyMode;
        type.nextFocusNode = m_nameFocusNode;
        type.onChanged = [this](const bool& company) { setCompanyMode(company); };
        auto* selector = new GlobalSegmentedRadioButtonsWidget<bool>(type);
        selector->setObjectName(QStringLiteral("addressCustomerType"));
        selector->setFixedWidth(300);
        m_typeSelector = selector;
        column->addWidget(selector, 0, Qt::AlignLeft);
    }
    // Holds the place for the replaceable fields, so that a rebuilt set appears again below the
    // selector.
    m_fieldsColumn = new QVBoxLayout;
    m_fieldsColumn->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_fieldsColumn);

    // The wrappers nest from the inside out: form scope, arrow traversal, shortcuts. Fields are
    // added to the inner column later, so every rebuilt set still lies within all three.
    m_form = new GlobalFormScope(inner);
    auto* traversal = new GlobalKeyboardTraversalWidget(KeyboardTraversalOptions{}, m_form);
    auto* shortcuts = new GlobalFormShortcuts({.onSubmit = [this] { submit(); }}, traversal);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shortcuts);
    buildFields();
}

AddressFormWidget::~AddressFormWidget() = default;

// Replaces the whole value with an edited copy, so the source's display name is gone after the
// first edit. Callers name just the texts they change; the others stay none in Changes and keep
// their fields.
void AddressFormWidget::change(const AddressFormData::Changes& changes)
{
    const AddressType type = m_formData.type;
    m_formData = m_formData.copyWith(changes);
    m_formData.type = type;
}

void AddressFormWidget::setCompanyMode(bool company)
{
    if (company == m_companyMode)
        return;
    // QString() inside the optional is a given, empty text and so clears the field; std::nullopt
    // would keep it. The clearing must come before buildFields(), which takes the start texts from
    // the value.
    if (company)
        change({.firstname = QString(), .lastname = QString()});
    else
        change({.companyName = QString(), .vatNumber = QString()});
    m_companyMode = company;
    // The mode is already updated here, so if setting the selector reports a change back, the
    // comparison at the top ends that call. The cast of a null selector gives null and skips the
    // step.
    if (auto* selector = dynamic_cast<GlobalSegmentedRadioButtonsWidget<bool>*>(m_typeSelector))
        selector->setValue(company);
    buildFields();
}

// Creates a complete set of fields for the current mode and swaps it for the previous one. What is
// required, the start texts and the initial focus are worked out anew from m_formData on each run;
// edits survive a rebuild because they are in the value, not in the widgets.
void AddressFormWidget::buildFields()
{
    const AppLocalizations& l = AppLocalizations::current();
    const bool readOnly = m_options.readOnly;
    if (m_fields) {
        // The old fields vanish at once but are destroyed only when control is back in the event
        // loop, so code of theirs that is still running is not cut off.
        m_fields->hide();
        m_fields->deleteLater();
    }
    auto* fields = new QWidget;
    fields->setObjectName(QStringLiteral("addressFields"));
    m_fields = fields;
    auto* column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // Makes one text field with its caption, checks and callbacks. It captures the locals by
    // reference and is used only during this run; the callbacks it stores in the field outlive the
    // run and therefore capture by value.
    auto textField = [&](const QString& name, const QString& caption, AddressField field, const QString& initial,
                         std::function<void(const QString&)> onChanged, bool whileTyping = false,
                         QWidget* leftControl = nullptr) {
        GlobalTextFieldOptions o;
        const bool required = m_formData.isFieldRequired(field);
        o.label = requiredFieldLabel(caption, required);
        o.required = required;
        o.initialText = initial;
        o.readOnly = readOnly;
        o.onChanged = std::move(onChanged);
        o.validationMode = whileTyping ? FieldValidationMode::onUserInteraction : FieldValidationMode::disabled;
        // Left at the start of a right field goes to its neighbour in the row.
        if (leftControl) {
            o.leftTraversal = true;
            o.leftOverride = focusOnCustomerField(leftControl);
        }
        FieldValidator own;
        if (field == AddressField::email)
            own = customerEmailValidator(required);
        // The country is read when the check runs, not when the field is made, so a newly chosen
        // country applies without a rebuild. With "DE" in the value "1234" fails, and after a
        // change to "DK" it passes. Empty text is left to the required setting.
        if (field == AddressField::postalCode)
            own = [this](const QString& text) -> std::optional<QString> {
                if (text.isEmpty() || addressPostalCodeFitsCountry(text, form_texts::orEmpty(m_formData.countryCode)))
                    return std::nullopt;
                return AppLocalizations::current().addressInvalidPostalCode();
            };
        // No control characters reach a stored address, whatever the field.
        o.validator = [own](const QString& text) -> std::optional<QString> {
            if (addressTextHasControlCharacters(text))
                return AppLocalizations::current().addressControlCharacters();
            // Only e-mail and postal code have a rule of their own; for the other fields the
            // std::function is empty, and calling it would throw.
            return own ? own(text) : std::nullopt;
        };
        // The leading name field depends on the mode. It asks for the focus only when it can be
        // edited and starts empty, so a filled form does not open there.
        const bool isNameField = field == (m_companyMode ? AddressField::companyName : AddressField::firstname);
        o.autofocus = isNameField && !readOnly && initial.isEmpty();
        // A name longer than the backend keeps is cut to it, and the user is told.
        const bool bounded =
            field == AddressField::firstname || field == AddressField::lastname || field == AddressField::companyName;
        // The callback below needs the field, which does not exist until the options are complete.
        // The shared pointer is filled after the field is made, and its QPointer does not keep the
        // field alive.
        auto made = std::make_shared<QPointer<GlobalTextFieldWidget>>();
        if (bounded) {
            o.onChanged = [made, inner = std::move(o.onChanged)](const QString& text) {
                if (text.size() <= kAddressNameMaxLength) {
                    if (inner)
                        inner(text);
                    return;
                }
                // With a limit of 100, a pasted text of 130 keeps its first 100 characters, both
                // in the field and in the value. Passing on the cut text keeps the value in step
                // with what the field shows.
                const QString cut = text.left(kAddressNameMaxLength);
                if (*made) {
                    (*made)->setText(cut);
                    (*made)->setErrorText(AppLocalizations::current().addressNameCut(int(kAddressNameMaxLength)));
                }
                if (inner)
                    inner(cut);
            };
        }
        auto* f = new GlobalTextFieldWidget(o);
        *made = f;
        f->setObjectName(name);
        return f;
    };

    auto* nameRow = addressFormRow(column);
    GlobalTextFieldWidget* nameField = nullptr;
    if (m_companyMode) {
        nameField = textField(QStringLiteral("companyName"), l.companyName(), AddressField::companyName,
                              form_texts::orEmpty(m_formData.companyName),
                              [this](const QString& t) { change({.companyName = t}); });
        nameRow->addWidget(nameField, 1);
        if (m_formData.hasVatNumberField()) {
            auto* vat = textField(
                QStringLiteral("vatNumber"), l.vatNumber(), AddressField::vatNumber,
                form_texts::orEmpty(m_formData.vatNumber), [this](const QString& t) { change({.vatNumber = t}); },
                false, nameField->editor());
            // Left was set through the options when the right field was made; Right can be set
            // only now, since it needs the right field's editor.
            leadToRightNeighbour(nameField, vat->editor());
            nameRow->addWidget(vat, 1);
        } else {
            // The empty half keeps the company name as wide as it is beside a VAT number.
            nameRow->addStretch(1);
        }
    } else {
        nameField = textField(QStringLiteral("customerFirstName"), l.firstname(), AddressField::firstname,
                              form_texts::orEmpty(m_formData.firstname),
                              [this](const QString& t) { change({.firstname = t}); });
        nameRow->addWidget(nameField, 1);
        auto* last = textField(
            QStringLiteral("customerLastName"), l.lastname(), AddressField::lastname,
            form_texts::orEmpty(m_formData.lastname), [this](const QString& t) { change({.lastname = t}); }, false,
            nameField->editor());
        leadToRightNeighbour(nameField, last->editor());
        nameRow->addWidget(last, 1);
    }
    // Each run creates a new editor, so the node must be attached again; otherwise the selector's
    // next-focus step would lead to the discarded one.
    m_nameFocusNode->attach(nameField->editor());

    auto* contactRow = addressFormRow(column);
    GlobalPhoneNumberInputOptions phone;
    phone.value = m_formData.mobile;
    phone.countryCode = m_formData.countryCode;
    phone.labelText = requiredFieldLabel(l.mobile(), m_formData.isFieldRequired(AddressField::mobile));
    phone.required = m_formData.isFieldRequired(AddressField::mobile);
    phone.enabled = !readOnly;
    phone.readOnly = readOnly;
    phone.onChanged = [this](const QString& number) { change({.mobile = number}); };
    auto* phoneField = new GlobalPhoneNumberInputWidget(phone, fields);
    phoneField->setObjectName(QStringLiteral("addressMobile"));
    contactRow->addWidget(phoneField, 1);
    auto* email = textField(
        QStringLiteral("addressEmail"), l.emailAddress(), AddressField::email, form_texts::orEmpty(m_formData.email),
        [this](const QString& t) { change({.email = t}); }, false, phoneField->numberEditor());
    contactRow->addWidget(email, 1);

    auto* addressRow = addressFormRow(column);
    // The street, postal code and town check while typed; the rest on submit.
    auto* street = textField(
        QStringLiteral("addressStreet"), l.streetAddress(), AddressField::address,
        form_texts::orEmpty(m_formData.address), [this](const QString& t) { change({.address = t}); }, true);
    auto* postal = textField(
        QStringLiteral("addressPostalCode"), l.postalCode(), AddressField::postalCode,
        form_texts::orEmpty(m_formData.postalCode), [this](const QString& t) { change({.postalCode = t}); }, true,
        street->editor());
    auto* town = textField(
        QStringLiteral("addressTown"), l.postalPlace(), AddressField::city, form_texts::orEmpty(m_formData.city),
        [this](const QString& t) { change({.city = t}); }, true, postal->editor());
    leadToRightNeighbour(street, postal->editor());
    leadToRightNeighbour(postal, town->editor());
    // Street, postal code and town share the row 5:2:3, so the street gets about half of it.
    addressRow->addWidget(street, 5);
    addressRow->addWidget(postal, 2);
    addressRow->addWidget(town, 3);

    auto* countryRow = addressFormRow(column);
    // Without a repository there is no country field, and the country code in the value stays as
    // it was given.
    if (m_options.countries) {
        FutureCountryDropdownOptions country;
        country.repository = m_options.countries;
        country.selectedCountryCode = m_formData.countryCode;
        country.isRequired = m_formData.isFieldRequired(AddressField::countryCode);
        country.disabled = readOnly;
        country.onChanged = [this](const std::optional<Country>& chosen) {
            // A report without a country keeps the previous code and leaves the focus where it is.
            if (!chosen)
                return;
            // The value is updated before the focus moves on.
            change({.countryCode = chosen->code});
            focusNextPrevChild(true);
        };
        auto* dropdown = new FutureCountryDropdownWidget(country);
        dropdown->setObjectName(QStringLiteral("addressCountry"));
        countryRow->addWidget(dropdown, 1);
    }
    countryRow->addStretch(1);

    column->addSpacing(12);
    GlobalButton* button = nullptr;
    if (readOnly) {
        button = GlobalButtonSecondary::closeOrDismiss(l.close(),
                                                       [this] {
                                                           if (m_options.onClosed)
                                                               m_options.onClosed();
                                                       },
                                                       {.autofocus = true, .preferredWidth = 280});
    } else {
        // The button asks for the focus when a name is already there, since the form may then need
        // no typing.
        button = GlobalButtonPrimary::submit([this] { submit(); },
                                             {.autofocus = !m_formData.isNameEmpty(), .preferredWidth = 280});
    }
    button->setObjectName(QStringLiteral("addressSubmit"));
    // Repeats the autofocus choices for the dialog, which asks for the control before it opens.
    // The name field is tested first and wins if the button wants the focus too; null remains when
    // neither does.
    if (nameField->options().autofocus)
        m_initialFocus = nameField->editor();
    else if (readOnly || !m_formData.isNameEmpty())
        m_initialFocus = button;
    else
        m_initialFocus = nullptr;
    column->addWidget(button, 0, Qt::AlignHCenter);

    m_fieldsColumn->addWidget(fields);
}

void AddressFormWidget::submit()
{
    // The shortcuts are installed in a read-only form as well, so Ctrl+Enter can arrive here and
    // must do nothing.
    if (m_options.readOnly)
        return;
    if (!m_form->validate())
        return;
    if (m_options.onSubmitted)
        m_options.onSubmitted(m_formData);
}

QCoro::Task<std::optional<AddressFormData>>
AddressFormDialog::open(QWidget* context, const CountryRepository* countries, AddressFormData formData, Options options)
{
    // The result and the dialog pointer are shared with the form's callbacks, which are made
    // before the dialog exists. The pointer is filled once it does, and turns null if the dialog
    // is destroyed.
    auto result = std::make_shared<std::optional<AddressFormData>>();
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    AddressFormWidgetOptions form;
    form.formData = std::move(formData);
    form.readOnly = options.readOnly;
    form.countries = countries;
    form.onSubmitted = [result, dialogRef](const AddressFormData& value) {
        *result = value;
        // The result is stored before the dialog is popped, because the waiting coroutine reads it
        // once the dialog has ended.
        if (*dialogRef)
            (*dialogRef)->pop(true);
    };
    form.onClosed = [dialogRef] {
        if (*dialogRef)
            (*dialogRef)->pop();
    };
    auto* widget = new AddressFormWidget(std::move(form));
    widget->setObjectName(QStringLiteral("addressForm"));
    GlobalDialogOptions frame;
    frame.dialogTitle = options.title.value_or(AppLocalizations::current().address());
    frame.width = 650;
    auto* dialog = new GlobalDialog(frame, widget);
    *dialogRef = dialog;
    DialogLayer* layer = dialog->makeLayer();
    // Set before the layer opens; with no initial focus the property is left out.
    if (QWidget* first = widget->initialFocus())
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(first));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    // Only the submit callback pops with true. Any other ending, such as the close button, has no
    // true value and gives none, so an edited but unsubmitted value is dropped.
    if (ended && ended->toBool())
        co_return *result;
    co_return std::nullopt;
}

} // namespace tallyra
