/*
 * Builds the side panel that creates, edits or deletes a supplier. open() makes a
 * SupplierFormCubit from the form data, the modal builds the fields around it, and field changes
 * go one way, into the cubit. Submitting or deleting starts a write on the cubit, and the write
 * dialog set up in open() follows the cubit's state to report success and end the wait. Whether
 * the panel creates or edits depends on the presence of supplierUid in the form data. The frame is
 * made through makeFrame, around the finished modal, and handed back to it with setDialog.
 */
#include "backoffice/suppliers/create_or_update_supplier_modal.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/key_router.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/currencies/currency_dropdown.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/phone/phone_number_input.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/transitions.h"

namespace tallyra {

namespace {

const QString kSupplierPanelLog = QStringLiteral("CreateOrUpdateSupplierModal");

// The panel against the right edge, full height, sliding in from the right.
class SupplierPanelDialog final : public GlobalDialog {
public:
    SupplierPanelDialog(GlobalDialogOptions frame, QWidget* content) : GlobalDialog(std::move(frame), content) {}

    // The layer is made to show the slide, so the properties and the maximum width set on the
    // dialog are copied over to it. They are read once, here, so they have to be set on the dialog
    // before its layer is made.
    DialogLayer* makeLayer(bool barrierDismissible) override
    {
        auto* slide = new GlobalSlideInTransitionWidget(true, this);
        slide->setObjectName(QStringLiteral("supplierPanelSlideIn"));
        slide->setProperty("tallyraInset", property("tallyraInset"));
        slide->setProperty("tallyraFullHeight", property("tallyraFullHeight"));
        slide->setMaximumWidth(maximumWidth());
        return makeLayerShowing(slide, barrierDismissible);
    }
};

QLabel* supplierSectionTitle(const QString& text)
{
    QLabel* title = styledLabel(text, [](const TextTheme& t, const ColorTheme&) { return t.titleSmall; });
    title->setObjectName(QStringLiteral("supplierSectionTitle"));
    return title;
}

// Makes one plain text field of the form. An absent initial value is shown as an empty text, and
// with required set the field also gets the message for a missing entry.
GlobalTextFieldWidget* supplierTextField(const QString& objectName, const QString& label,
                                         const std::optional<QString>& initial,
                                         std::function<void(const QString&)> changed, bool required = false,
                                         bool arrowTraversal = false)
{
    GlobalTextFieldOptions o;
    // The arrow keys leave the field at the caret's edges, to the field that lies that way.
    o.leftTraversal = arrowTraversal;
    o.rightTraversal = arrowTraversal;
    o.upTraversal = arrowTraversal;
    o.downTraversal = arrowTraversal;
    o.label = requiredFieldLabel(label, required);
    o.required = required;
    if (required)
        o.requiredMessage = AppLocalizations::current().fieldIsRequired();
    o.initialText = initial.value_or(QString());
    o.onChanged = std::move(changed);
    o.textInputAction = TextInputAction::next;
    auto* field = new GlobalTextFieldWidget(o);
    field->setObjectName(objectName);
    return field;
}

// Hundredths as "12,50" with grouped digits; empty for none.
QString supplierPercentageText(const std::optional<qint64>& hundredths)
{
    // A value of 1250 gives 12,50. An absent value and a zero are told apart: the first leaves the
    // field empty, the second goes through Price like other values.
    return hundredths ? Price::fromInt(*hundredths).displayable() : QString();
}

GlobalPercentageTextFieldWidget* supplierPercentageField(const QString& objectName, const QString& label,
                                                         const std::optional<qint64>& initial,
                                                         std::function<void(qint64)> changed)
{
    GlobalPercentageTextFieldOptions o;
    o.label = label + QStringLiteral(" %");
    o.initialText = supplierPercentageText(initial);
    o.textInputAction = TextInputAction::next;
    // The field reports text while the form keeps a number, and the conversion happens here at
    // each change. The callback's type has no value for none, so an emptied field arrives as a
    // number too.
    o.onChanged = [changed = std::move(changed)](const QString& text) { changed(supplierFormPercentageOf(text)); };
    auto* field = new GlobalPercentageTextFieldWidget(o);
    field->setObjectName(objectName);
    return field;
}

// The stretches share what the spacing leaves: a row 560 wide with stretches 1 and 3 has 544 to
// give, about 136 left and 408 right, as far as the widgets' minimum sizes allow. Without a right
// widget an empty stretch takes its share, so the left one keeps the width it would have beside a
// neighbour.
QHBoxLayout* supplierRow(QWidget* left, int leftStretch, QWidget* right, int rightStretch)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    row->addWidget(left, leftStretch);
    if (right)
        row->addWidget(right, rightStretch);
    else
        row->addStretch(rightStretch);
    return row;
}

// Down or Tab on the closed currency field go to the panel's submit button.
class SupplierCurrencyKeys final : public KeyChainAttachment {
public:
    SupplierCurrencyKeys(FutureCurrencyDropdownWidget* host, QWidget* submit)
        : KeyChainAttachment(host), m_currency(host), m_submit(submit)
    {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& event) override
    {
        // Qt sends a ShortcutOverride ahead of the KeyPress, and both count as the press here;
        // releases pass on.
        const bool press = event.type() == QEvent::KeyPress || event.type() == QEvent::ShortcutOverride;
        // A key held down must not jump on by repeating, and with the button gone there is nowhere
        // to go.
        if (!press || event.isAutoRepeat() || !m_submit)
            return KeyResult::ignored;
        const bool down = event.key() == Qt::Key_Down && event.modifiers() == Qt::NoModifier;
        const bool tab = event.key() == Qt::Key_Tab && event.modifiers() == Qt::NoModifier;
        GlobalDropDownButtonBase* field = m_currency->field();
        // With the menu open, Down and Tab are left to the menu. field() is tested for null before
        // isMenuOpen() is asked of it.
        if (!(down || tab) || !field || field->isMenuOpen())
            return KeyResult::ignored;
        FocusNodeX::requestFocus(m_submit, Qt::TabFocusReason);
        return KeyResult::handled;
    }

private:
    FutureCurrencyDropdownWidget* m_currency;
    // A QPointer, because the button stands in the modal's button row, outside the dropdown, and
    // may be destroyed on its own.
    QPointer<QWidget> m_submit;
};

} // namespace

// Builds the four sections of the form in one column. The fields are filled once from initial;
// after that their changes are written to the cubit and nothing here reads it back, so a state
// change made elsewhere does not show in the fields. The lambdas hold the cubit by shared pointer,
// which keeps it alive as long as they exist. submitButton serves the currency field's keys and is
// not laid out here.
SupplierFormFieldsWidget::SupplierFormFieldsWidget(const SupplierFormData& initial,
                                                   std::shared_ptr<SupplierFormCubit> cubit,
                                                   const SupplierFormRepositories& repositories, QWidget* submitButton,
                                                   QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("supplierFormFields"));
    const AppLocalizations& l = AppLocalizations::current();
    const auto c = cubit;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    column->addWidget(supplierSectionTitle(l.general()));
    m_name = supplierTextField(
        QStringLiteral("supplierName"), l.name(), initial.name, [c](const QString& t) { c->onNameChanged(t); }, true);
    column->addWidget(m_name);
    FutureCountryDropdownOptions country;
    country.repository = repositories.countries;
    country.selectedCountryCode = initial.countryCode;
    country.isRequired = true;
    country.onChanged = [c](const std::optional<Country>& chosen) {
        // Clearing the choice keeps the country.
        if (chosen)
            c->onCountryCodeChanged(chosen->code);
    };
    m_country = new FutureCountryDropdownWidget(country);
    m_country->setObjectName(QStringLiteral("supplierCountry"));
    column->addWidget(m_country);
    column->addWidget(supplierTextField(QStringLiteral("supplierVatNumber"), l.vatNumber(), initial.vatNumber,
                                        [c](const QString& t) { c->onVatNumberChanged(t); }));

    column->addSpacing(12);
    column->addWidget(supplierSectionTitle(l.contactInfo()));
    m_email = supplierTextField(QStringLiteral("supplierEmail"), l.emailAddress(), initial.email,
                                [c](const QString& t) { c->onEmailChanged(t); });
    column->addWidget(m_email);
    column->addWidget(supplierTextField(QStringLiteral("supplierRmaEmail"), l.rmaEmailAddress(), initial.rmaEmail,
                                        [c](const QString& t) { c->onRmaEmailChanged(t); }));
    GlobalPhoneNumberInputOptions phone;
    phone.value = initial.mobile;
    // The country of the opening moment; a country chosen later does not change it.
    phone.countryCode = initial.countryCode;
    phone.labelText = l.mobile();
    phone.textInputAction = TextInputAction::next;
    phone.onChanged = [c](const QString& number) { c->onMobileChanged(number); };
    m_phone = new GlobalPhoneNumberInputWidget(phone);
    m_phone->setObjectName(QStringLiteral("supplierPhone"));
    column->addWidget(m_phone);

    column->addSpacing(12);
    column->addWidget(supplierSectionTitle(l.address()));
    column->addWidget(supplierTextField(QStringLiteral("supplierAddress"), l.address(), initial.address,
                                        [c](const QString& t) { c->onAddressChanged(t); }));
    // Postal code and city share a row, and they are the two text fields with arrow traversal
    // turned on.
    m_postalCode = supplierTextField(
        QStringLiteral("supplierPostalCode"), l.postalCode(), initial.postalCode,
        [c](const QString& t) { c->onPostalCodeChanged(t); }, false, true);
    m_city = supplierTextField(
        QStringLiteral("supplierCity"), l.postalPlace(), initial.city, [c](const QString& t) { c->onCityChanged(t); },
        false, true);
    column->addLayout(supplierRow(m_postalCode, 1, m_city, 3));

    column->addSpacing(12);
    column->addWidget(supplierSectionTitle(l.purchase()));
    m_discount =
        supplierPercentageField(QStringLiteral("supplierFixedDiscountRate"), l.fixedDiscountRate(),
                                initial.fixedDiscountRate, [c](qint64 v) { c->onFixedDiscountRateChanged(v); });
    FutureCurrencyDropdownOptions currency;
    currency.repository = repositories.currencies;
    // Goes into the text of the empty choice: with a device currency of EUR it ends in (EUR), so
    // the user sees which currency the default stands for.
    const QString deviceCurrency =
        DeviceManager::instance().hasDeviceInfo() ? DeviceManager::instance().deviceInfo().currencyCode() : QString();
    currency.emptyValueText =
        l.supplierFormDefaultCurrencyLabelText() + QStringLiteral(" (") + deviceCurrency + QStringLiteral(")");
    currency.selectedCurrencyCode = initial.currencyCode;
    // The empty choice clears the currency: "".
    currency.onChanged = [c](const std::optional<CurrencyDetails>& chosen) {
        c->onCurrencyCodeChanged(chosen ? chosen->currencyCode : QString());
    };
    m_currency = new FutureCurrencyDropdownWidget(currency);
    m_currency->setObjectName(QStringLiteral("supplierCurrency"));
    // The attachment is not kept in a member; it is bound to the dropdown it gets as its host. The
    // button has to exist by now, which is why the modal creates it before the fields.
    new SupplierCurrencyKeys(m_currency, submitButton);
    column->addLayout(supplierRow(m_discount, 1, m_currency, 1));
    m_freight = supplierPercentageField(QStringLiteral("supplierFreightPercentage"), l.freightPercentage(),
                                        initial.freightPercentage, [c](qint64 v) { c->onFreightPercentageChanged(v); });
    column->addLayout(supplierRow(m_freight, 1, nullptr, 1));
    column->addStretch(1);
}

// Builds title, form and buttons from the cubit's opening state; the dialog frame comes later,
// through setDialog. m_opening is read through m_formCubit, so m_formCubit must be declared before
// it in the class: members are initialised in declaration order, whatever the order written here.
CreateOrUpdateSupplierModal::CreateOrUpdateSupplierModal(std::shared_ptr<SupplierFormCubit> formCubit,
                                                         SupplierFormRepositories repositories, QWidget* parent)
    : QWidget(parent), m_formCubit(std::move(formCubit)), m_repositories(std::move(repositories)),
      m_opening(m_formCubit->state().formData)
{
    setObjectName(QStringLiteral("createOrUpdateSupplierModal"));
    const AppLocalizations& l = AppLocalizations::current();
    const bool isNew = !m_opening.supplierUid.has_value();

    // The title keeps the name of the opening moment.
    m_title = new QWidget;
    // The title is not placed in this widget's own layouts; open() gives it to the frame as its
    // header.
    m_title->setObjectName(QStringLiteral("supplierPanelTitle"));
    auto* titleRow = new QHBoxLayout(m_title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    const QColor titleColor = headerForegroundColor(GlobalDialogType::regular);
    auto* titleText = new QLabel(isNew ? l.newSupplier() : l.supplier());
    ControlStyles::label(titleText, ControlText::dialogTitle, titleColor);
    titleText->setMinimumHeight(32);
    titleText->setObjectName(QStringLiteral("supplierPanelTitleText"));
    titleRow->addWidget(titleText);
    if (!isNew) {
        auto* name = new QLabel(m_opening.name.value_or(QString()));
        ControlStyles::label(name, ControlText::dialogTitle, titleColor);
        QFont semiBold = name->font();
        semiBold.setWeight(QFont::DemiBold);
        name->setFont(semiBold);
        name->setObjectName(QStringLiteral("supplierPanelTitleName"));
        // A QLabel guesses the text format by default, so a supplier name with markup characters
        // in it could be shown as rich text.
        name->setTextFormat(Qt::PlainText);
        titleRow->addWidget(name);
    }
    titleRow->addStretch(1);

    // Made before the fields, which need it for the currency field's keys, and put into the button
    // row further down.
    m_submit = GlobalButtonPrimary::submit([this] { submit(); }, {.fixedWidth = 260}, isNew ? l.create() : l.save());
    m_submit->setObjectName(QStringLiteral("supplierSubmit"));
    m_fields = new SupplierFormFieldsWidget(m_opening, m_formCubit, m_repositories, m_submit);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("supplierFormScroll"));
    // Lets the form follow the width of the panel; without it the scroll area would leave the form
    // at its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_fields);
    // submit() validates through this scope, so the fields have to lie inside it.
    m_form = new GlobalFormScope(scroll);

    if (isNew)
        m_secondary = GlobalButtonSecondary::closeOrDismiss(l.cancel(),
                                                            [this] {
                                                                if (GlobalDialog* d = dialog())
                                                                    d->requestClose();
                                                            },
                                                            {.destructive = true, .fixedWidth = 180});
    else
        m_secondary = GlobalButtonSecondary::desctructive(l.delete_(), [this] { onDelete(); }, {.fixedWidth = 180});
    m_secondary->setObjectName(isNew ? QStringLiteral("supplierCancel") : QStringLiteral("supplierDelete"));
    // 180 wide, wider where the language's word and its key need it.
    m_secondary->setFixedWidth(std::max(180, m_secondary->sizeHint().width()));
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 12, 0, 0);
    buttons->setSpacing(20);
    buttons->addStretch(1);
    buttons->addWidget(m_secondary);
    buttons->addWidget(m_submit);
    buttons->addStretch(1);

    // Holds form and buttons together, so that the shortcuts put around it cover both.
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(m_form, 1);
    column->addWidget(new GlobalHDividerWidget);
    column->addLayout(buttons);

    // Ctrl+X deletes at once, as the delete button does; for a new supplier it does nothing.
    FormShortcutCallbacks keys{.onSubmit = [this] { submit(); }, .onDelete = [this] { onDelete(); }};
    auto* shortcuts = new GlobalFormShortcuts(keys, inner);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shortcuts);
}

CreateOrUpdateSupplierModal::~CreateOrUpdateSupplierModal() = default;

// Called from makeFrame in open(), as the frame is built around a modal that already exists; until
// then dialog() gives null.
void CreateOrUpdateSupplierModal::setDialog(GlobalDialog* dialog) { m_dialogFrame = dialog; }

GlobalDialog* CreateOrUpdateSupplierModal::dialog() const { return static_cast<GlobalDialog*>(m_dialogFrame.data()); }

// Reached from the button and from the keyboard. A press while a create or an update is still
// running is ignored, so a double press does not save twice; then the form must validate before
// the cubit is asked to write. The outcome is not awaited here but arrives through the cubit's
// state, which the dialog in open() follows.
void CreateOrUpdateSupplierModal::submit()
{
    const SupplierFormState& s = m_formCubit->state();
    if (s.newSupplier.isInProgress() || s.updatedSupplier.isInProgress())
        return;
    if (!m_form->validate())
        return;
    spawn(m_formCubit->onFormSubmitted(), kSupplierPanelLog);
}

// The end of the delete is picked up by the followWrite set up in open().
void CreateOrUpdateSupplierModal::onDelete() { spawn(m_formCubit->onSupplierDeleted(), kSupplierPanelLog); }

ListSearchPageLayoutModalTask
CreateOrUpdateSupplierModal::openCreate(QWidget* context, SupplierFormRepositories repositories, QString tenantUid)
{
    return open(context, std::move(repositories), std::move(tenantUid), SupplierFormData{});
}

// The data made from the supplier has to carry its uid, or open() would treat the panel as one for
// a new supplier.
ListSearchPageLayoutModalTask CreateOrUpdateSupplierModal::openEdit(QWidget* context,
                                                                    SupplierFormRepositories repositories,
                                                                    QString tenantUid, Supplier supplier)
{
    return open(context, std::move(repositories), std::move(tenantUid), SupplierFormData::fromSupplier(supplier));
}

// Runs the panel from its opening to its close. The result holds true after a save or a delete and
// is empty when the panel was closed without either, for example by Cancel.
ListSearchPageLayoutModalTask CreateOrUpdateSupplierModal::open(QWidget* context, SupplierFormRepositories repositories,
                                                                QString tenantUid, SupplierFormData data)
{
    // Takes the suppliers repository before repositories is moved into the modal below, so the two
    // statements must keep this order.
    auto cubit = std::make_shared<SupplierFormCubit>(std::move(data), repositories.suppliers, std::move(tenantUid));
    const bool isNew = !cubit->state().formData.supplierUid.has_value();
    auto* modal = new CreateOrUpdateSupplierModal(cubit, std::move(repositories));
    // The callbacks that report names and running writes hold the cubit weakly, so they do not
    // keep it alive.
    std::weak_ptr<SupplierFormCubit> weak = cubit;
    // The member pointer picks the write to look at, newSupplier or updatedSupplier. The name is
    // empty when the cubit is gone or the write has no data.
    const auto savedName = [weak](AsyncData<Supplier> SupplierFormState::*saved) {
        auto c = weak.lock();
        return c && (c->state().*saved).data ? (c->state().*saved).data->name : QString();
    };
    // Set by the delete's callback and read after the wait. It is shared, so that the callback
    // stays valid even if it is kept longer than this coroutine's own variables.
    auto deleted = std::make_shared<bool>(false);
    WriteDialogOptions o;
    // The title heads the panel, against the right edge at full height.
    o.frame = {.header = modal->titleView(),
               .width = 600,
               .insetPadding = QMargins(0, 0, 0, 0),
               .contentPadding = QMargins(20, 8, 20, 20),
               .alignment = Qt::AlignRight | Qt::AlignVCenter,
               .fullHeight = true,
               .borderRadius = GlobalCornerRadii{6, 0, 0, 6}};
    o.objectName = QStringLiteral("supplierPanel");
    o.initialFocus = modal->fields()->nameField()->editor();
    o.successMessage = [savedName, isNew] {
        const AppLocalizations& l = AppLocalizations::current();
        return isNew ? l.supplierWasCreated(savedName(&SupplierFormState::newSupplier))
                     : l.supplierWasUpdated(savedName(&SupplierFormState::updatedSupplier));
    };
    // openWriteDialog is given a single write to follow, so the three that can run in this panel
    // are named here, the delete among them.
    o.alsoWriting = writesRunning(weak, &SupplierFormState::newSupplier, &SupplierFormState::updatedSupplier,
                                  &SupplierFormState::deleteSupplierState);
    // The modal learns its frame here, and the delete is tied to the panel as a second write next
    // to the save.
    o.makeFrame = [modal, cubit, deleted](GlobalDialogOptions frame, QWidget* content) -> GlobalDialog* {
        auto* panel = new SupplierPanelDialog(std::move(frame), content);
        modal->setDialog(panel);
        WriteFollowOptions deleting;
        deleting.successMessage = [cubit = std::weak_ptr<SupplierFormCubit>(cubit)] {
            auto c = cubit.lock();
            return AppLocalizations::current().supplierWasDeleted(c ? c->state().formData.name.value_or(QString())
                                                                    : QString());
        };
        deleting.onWritten = [deleted] { *deleted = true; };
        followWrite(panel, cubit, &SupplierFormState::deleteSupplierState, std::move(deleting));
        return panel;
    };
    // One branch runs, so o is moved once. Both members hold the same kind of state, which gives
    // the two calls the same task type.
    auto writing = isNew ? openWriteDialog(context, cubit, modal, &SupplierFormState::newSupplier, std::move(o))
                         : openWriteDialog(context, cubit, modal, &SupplierFormState::updatedSupplier, std::move(o));
    const std::optional<Supplier> saved = co_await std::move(writing);
    // A save gives a supplier; a delete leaves saved empty but has set the flag; a plain close
    // leaves both unset and ends in the empty result.
    if (saved || *deleted)
        co_return ListSearchPageLayoutModalResult{true};
    co_return std::nullopt;
}

} // namespace tallyra
