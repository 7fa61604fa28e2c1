/*
 * Builds the dialog that edits a campaign's discount, code, customer group, criteria and
 * limitations, and saves them together. open() makes one cubit from the loaded campaign and shares
 * it between the dialog and its host. Widgets report edits to the cubit, whose change signal runs
 * render() to refresh the save button and the customer group row; text fields are filled when
 * built or when their rule is switched on, not on each change. Saving checks for changes, then
 * validates the form, then starts the cubit's update, whose outcome the host follows through
 * saveState. A campaign that is not new is shown with a note in place of the save button.
 */
#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_dialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "backoffice/campaigns/discount_and_rules/campaign_discount_and_rules_cubit.h"
#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "core/enums/product_enums.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/submit_keys.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/models/customer_group/customer_group.h"
#include "features/dropdowns/record_dropdowns.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/form_scope.h"
#include "widgets/global_dialog.h"
#include "widgets/loading_overlay.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

const QString kDiscountAndRulesLogName = QStringLiteral("CampaignDiscountAndRulesDialog");
constexpr int kRuleInputWidth = 120;
constexpr int kSectionGap = 36;
// Limits the dialog and also enters the scroll area's minimum height in the constructor, so both
// have to use the same number.
constexpr int kContentMaxHeight = 600;

QWidget* sectionTitle(const QString& text)
{
    QLabel* title = styledLabel(
        text, [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; }, true);
    title->setObjectName(QStringLiteral("campaignRulesSectionTitle"));
    return title;
}

// A heading with a gap of 16 below it, then the section's rows.
QWidget* section(const QString& title, QWidget* body, const QString& name)
{
    auto* box = new QWidget;
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    column->addWidget(sectionTitle(title));
    column->addWidget(body);
    return box;
}

// The light orange box of the note that the campaign cannot be changed.
class EditDisabledNote : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The colour is read at each paint, so a repaint after a theme change picks up the new
        // palette.
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ThemeManager::instance().palette().warningBackground);
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// Turns the state's hundredths into field text, the reverse of the parsing done when the user
// types: 1250 stands for 12.50. Counts such as the priority and the usage limit must not go
// through here.
QString priceText(qint64 hundredths) { return Price::fromInt(hundredths).displayableRaw(); }

// A threshold rule of the criteria: its switch and its number, both sent to the controller.
QWidget* thresholdRule(const std::shared_ptr<CampaignDiscountAndRulesCubit>& cubit, bool readOnly, bool enabled,
                       const QString& checkboxLabel, const QString& inputLabel,
                       qint64 CampaignDiscountAndRulesState::*threshold,
                       void (CampaignDiscountAndRulesCubit::*toggled)(),
                       void (CampaignDiscountAndRulesCubit::*changed)(std::optional<qint64>), const QString& objectName)
{
    // The callbacks hold the cubit weakly, so widgets do not prolong its life. The dialog's
    // members are destroyed before its child widgets, so a callback that fires that late can find
    // the cubit gone and then does nothing.
    std::weak_ptr<CampaignDiscountAndRulesCubit> weak = cubit;
    CampaignRuleInput::Options rule;
    rule.enabled = enabled;
    rule.readOnly = readOnly;
    rule.checkboxLabel = checkboxLabel;
    rule.inputLabel = inputLabel;
    // Called again each time the rule is switched on, so it reads the cubit's present value rather
    // than one captured at building time.
    rule.value = [weak, threshold] {
        auto c = weak.lock();
        return c ? priceText(c->state().*threshold) : QString();
    };
    rule.onToggled = [weak, toggled] {
        if (auto c = weak.lock())
            (c.get()->*toggled)();
    };
    // The three member pointers of one call must belong to the same rule. The compiler would
    // accept the amount threshold paired with the quantity setter, and the field would then show
    // one value and write another.
    auto* input = CampaignRuleInput::number(std::move(rule), [weak, changed](std::optional<qint64> value) {
        if (auto c = weak.lock(); c && value)
            (c.get()->*changed)(value);
    });
    input->setObjectName(objectName);
    return input;
}

} // namespace

// ---- A rule input

CampaignRuleInput::CampaignRuleInput(CampaignRuleInputType type, Options options, QWidget* parent)
    : QWidget(parent), m_type(type), m_options(std::move(options)), m_enabled(m_options.enabled)
{
    // m_enabled is initialised from m_options because the options parameter has already been moved
    // from. It relies on m_options being declared before m_enabled in the class.
    const AppLocalizations& l = AppLocalizations::current();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    GlobalCheckboxOptions box;
    box.value = m_enabled;
    box.label = m_options.checkboxLabel;
    box.checkboxFirst = true;
    box.autofocus = m_options.autofocus && type == CampaignRuleInputType::text;
    box.disabled = m_options.readOnly;
    // The reported value is ignored: m_enabled is what counts, and onCheckboxTapped flips it and
    // writes it back to the checkbox.
    box.onChanged = [this](bool) { onCheckboxTapped(); };
    m_checkbox = new GlobalCheckboxWidget(box);
    m_checkbox->setObjectName(QStringLiteral("campaignRuleCheckbox"));
    row->addWidget(m_checkbox, 1);

    // A rule that is off starts with an empty field even when the cubit holds a value; the value
    // is fetched when the rule is switched on.
    const QString start = m_enabled && m_options.value ? m_options.value() : QString();
    if (type == CampaignRuleInputType::text) {
        GlobalTextFieldOptions field;
        field.label = m_options.inputLabel;
        field.initialText = start;
        field.required = true;
        field.requiredMessage = l.fieldIsRequired();
        field.enabled = !m_options.readOnly;
        // The callback is looked up when text changes, because text() attaches it only after this
        // constructor has returned. The number branch does the same.
        field.onChanged = [this](const QString& text) {
            if (m_textChanged)
                m_textChanged(text);
        };
        m_input = new GlobalTextFieldWidget(field);
        m_inputBox = m_input;
    } else {
        GlobalAmountTextFieldOptions field;
        field.label = m_options.inputLabel;
        field.initialText = start;
        field.required = true;
        // Without decimals an accepted number is a whole multiple of 100 once parsed, 7 becoming
        // 700, so the cubit's division by 100 for counts loses nothing.
        field.allowDecimal = false;
        field.allowNegative = false;
        field.allowZero = m_options.allowZero;
        field.enabled = !m_options.readOnly;
        // Text with an error is not passed on, so the cubit keeps the last accepted number while
        // the field shows something else. The dialog validates the form before saving for this
        // reason.
        field.onChangedWithResult = [this](const QString& text, const std::optional<QString>& error) {
            if (!error && m_numberChanged)
                m_numberChanged(api::parseStringToApiDecimalValueOrNull(text).value_or(0));
        };
        auto* amount = new GlobalAmountTextFieldWidget(field);
        // m_input is the inner text field, which takes text, errors and focus; m_inputBox is the
        // outer widget, which is sized, shown and hidden. For a text rule both are the same
        // widget.
        m_input = amount->field();
        m_inputBox = amount;
    }
    m_inputBox->setObjectName(QStringLiteral("campaignRuleInput"));
    m_inputBox->setFixedWidth(kRuleInputWidth);
    row->addWidget(m_inputBox, 0, Qt::AlignTop);
    // Done after the layout has given the field a parent, since showing a widget without a parent
    // would open it as a window of its own.
    m_inputBox->setVisible(m_enabled);
}

CampaignRuleInput*
CampaignRuleInput::text(Options options, std::function<void(const std::optional<QString>&)> onChanged, QWidget* parent)
{
    auto* input = new CampaignRuleInput(CampaignRuleInputType::text, std::move(options), parent);
    input->m_textChanged = std::move(onChanged);
    return input;
}

CampaignRuleInput* CampaignRuleInput::number(Options options, std::function<void(std::optional<qint64>)> onChanged,
                                             QWidget* parent)
{
    // A number rule never asks for the first focus, whatever the caller set.
    options.autofocus = false;
    auto* input = new CampaignRuleInput(CampaignRuleInputType::number, std::move(options), parent);
    input->m_numberChanged = std::move(onChanged);
    return input;
}

// Switches the rule on or off. The owner's onToggled gets no value and flips a flag of its own, so
// that flag and m_enabled must start out equal and be flipped exactly once per tap.
void CampaignRuleInput::onCheckboxTapped()
{
    if (m_options.readOnly)
        return;
    m_enabled = !m_enabled;
    if (m_enabled) {
        // A number rule gets back the value it had: with a threshold of 500, switching off and on
        // shows 5 again. A text rule comes back empty, because switching it off cleared the value
        // in the cubit.
        m_input->setText(m_options.value ? m_options.value() : QString());
        m_inputBox->setVisible(true);
        FocusNodeX::requestFocusDelayed(m_input->editor(), 20);
    } else {
        // A text rule hears that its value is gone; a number rule keeps the value it holds.
        if (m_type == CampaignRuleInputType::text && m_textChanged)
            m_textChanged(std::nullopt);
        m_input->setText(QString());
        // Emptying a required field can leave an error on it, so the error is removed after the
        // text and does not greet the user when the rule is switched on again.
        m_input->setErrorText(std::nullopt);
        m_inputBox->setVisible(false);
    }
    // Comes after the text callback, so for a campaign code the cubit first gets the empty code
    // and then the switch going off.
    if (m_options.onToggled)
        m_options.onToggled();
    m_checkbox->setValue(m_enabled);
}

// ---- The dialog

CampaignDiscountAndRulesDialog::CampaignDiscountAndRulesDialog(std::shared_ptr<CampaignDiscountAndRulesCubit> cubit,
                                                               CampaignDiscountAndRulesRepositories repositories,
                                                               QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_repositories(std::move(repositories)),
      m_editable(m_cubit->state().campaign.status == CampaignStatusENUM::new_)
{
    // Only a new campaign can be edited. m_editable is computed from m_cubit in the initialiser
    // list, so m_cubit has to be declared before it in the class.
    setObjectName(QStringLiteral("campaignDiscountAndRulesDialog"));
    // Other campaign types get no discount section here. m_amountField is then not filled by this
    // constructor, and the first focus is requested further down instead.
    const bool ownDiscount = m_cubit->state().campaign.type == CampaignTypeENUM::campaign;

    auto* sections = new QWidget;
    auto* sectionColumn = new QVBoxLayout(sections);
    sectionColumn->setContentsMargins(0, 0, 0, 0);
    sectionColumn->setSpacing(kSectionGap);
    if (ownDiscount)
        sectionColumn->addWidget(discountSection());
    sectionColumn->addWidget(campaignCodeSection(!ownDiscount));
    sectionColumn->addWidget(customerGroupSection(!ownDiscount));
    sectionColumn->addWidget(rulesSection());
    sectionColumn->addWidget(limitationsSection());
    sectionColumn->addStretch(1);
    // The form scope encloses the sections but not the save area; its validate() is what
    // onSubmitted asks before saving.
    m_form = new GlobalFormScope(sections);

    auto* scroll = new GlobalSingleChildScrollViewWidget(m_form, Qt::Vertical, false, QMargins(0, 0, 14, 0));
    scroll->setObjectName(QStringLiteral("campaignRulesScroll"));
    // The sections lie on the dialog's own surface.
    scroll->scrollArea()->viewport()->setAutoFillBackground(false);
    scroll->scrollArea()->widget()->setAutoFillBackground(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);
    column->addWidget(scroll, 1);
    QWidget* save = saveArea();
    column->addWidget(save);
    // The whole content is at most 600 high; the sections scroll above the save area.
    setMaximumHeight(kContentMaxHeight);
    // The scroll area asks for the height of its form, but not for more than is left beside the
    // save area. With a save area of 50 and the spacing of 20, 530 remain: a form of 400 gets 400,
    // one of 700 gets 530 and scrolls.
    scroll->setMinimumHeight(
        std::min(m_form->sizeHint().height(), kContentMaxHeight - save->sizeHint().height() - column->spacing()));

    // A control reached with the keyboard is scrolled into view.
    QPointer<QScrollArea> area = scroll->scrollArea();
    // The signal covers the whole application, so focus outside the scrolled content, such as on
    // the save button, is ignored. The new widget is null when focus leaves the application, and
    // the guarded pointer covers a scroll area that is gone.
    connect(qApp, &QApplication::focusChanged, this, [area](QWidget*, QWidget* now) {
        if (area && now && area->widget() && area->widget()->isAncestorOf(now))
            area->ensureWidgetVisible(now, 0, 16);
    });

    // The keys reach onSubmitted without passing the save button, so a disabled button does not
    // stop them; onSubmitted makes its own checks.
    attachSubmitKeys(this, [this] { onSubmitted(); });

    // The signal reports later changes only, so the first render is called by hand. It must come
    // after the sections are built, as render() uses the customer group widgets without a null
    // check.
    connect(m_cubit.get(), &CubitBase::changed, this, &CampaignDiscountAndRulesDialog::render);
    render();
}

// The fields' destructors move the focus while the scroll area is half destroyed: the focus
// follower goes first.
CampaignDiscountAndRulesDialog::~CampaignDiscountAndRulesDialog()
{
    // Qt would otherwise cut this connection in the QObject destructor, which runs after the
    // QWidget destructor has deleted the fields.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// Checks the range in hundredths against the type chosen at that moment. As a percentage 10000,
// which is 100 percent, passes and 10001 is refused; as an amount 10001 passes. Zero and negative
// numbers are refused for both.
std::optional<QString> CampaignDiscountAndRulesDialog::checkDiscount(const QString& text) const
{
    // Passed the number check already: only the range is left.
    const auto value = api::parseStringToApiDecimalValueOrNull(text);
    const bool percentage = m_cubit->state().discountType == CampaignDiscountInputType::percentage;
    if (!value || *value <= 0 || (percentage && *value > 10000))
        return AppLocalizations::current().invalidNumber();
    return std::nullopt;
}

QWidget* CampaignDiscountAndRulesDialog::discountSection()
{
    const AppLocalizations& l = AppLocalizations::current();
    const CampaignDiscountAndRulesState& s = m_cubit->state();
    std::weak_ptr<CampaignDiscountAndRulesCubit> weak = m_cubit;
    auto* rowBox = new QWidget;
    auto* row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);

    GlobalDropDownButtonOptions<CampaignDiscountInputType> inputType;
    inputType.label = l.discountType();
    inputType.searchHintText = l.search();
    inputType.items = {CampaignDiscountInputType::amount, CampaignDiscountInputType::percentage};
    inputType.itemLabel = [](CampaignDiscountInputType t) { return label(t); };
    inputType.value = s.discountType;
    inputType.isRequired = true;
    inputType.disabled = !m_editable;
    inputType.autofocus = m_editable;
    inputType.width = 140;
    // The type dropdown's callback and the amount field's validator both reach back into the
    // dialog, so they hold a pointer that turns null when the dialog is destroyed.
    QPointer<CampaignDiscountAndRulesDialog> self(this);
    inputType.onChanged = [weak, self](const std::optional<CampaignDiscountInputType>& type) {
        auto c = weak.lock();
        if (!c || !type || !self)
            return;
        // The cubit is told first, so checkDiscount already sees the new type when the amount is
        // next validated. The number itself is kept: 1500 entered as an amount of 15 becomes 15
        // percent.
        c->onDiscountTypeChanged(*type);
        // Looked up at the time of the change, because the amount field is created after this
        // dropdown.
        if (auto* amount = qobject_cast<GlobalAmountTextFieldWidget*>(self->m_amountField)) {
            amount->field()->setLabel(requiredFieldLabel(label(*type), true));
            FocusNodeX::requestFocusDelayed(amount->field()->editor(), 20);
        }
    };
    auto* typeField = new GlobalDropDownButtonWidget<CampaignDiscountInputType>(inputType);
    typeField->setObjectName(QStringLiteral("campaignDiscountInputType"));
    typeField->setFixedWidth(140);
    row->addWidget(typeField, 0, Qt::AlignTop);

    GlobalAmountTextFieldOptions amount;
    amount.label = label(s.discountType);
    amount.initialText = priceText(s.discountAmount);
    amount.required = true;
    amount.allowDecimal = true;
    // Every refusal but an empty field reads "Invalid number.".
    amount.allowNegative = true;
    // Lets zero and negative numbers past the field's own check so that they reach checkDiscount:
    // -5 parses to -500 and is refused there.
    amount.allowZero = true;
    amount.defaultErrorText = l.invalidNumber();
    amount.extraValidator = [self](const QString& text) -> std::optional<QString> {
        return self ? self->checkDiscount(text) : std::nullopt;
    };
    amount.enabled = m_editable;
    // Unlike the rule inputs, this passes on text that fails validation too. Text that cannot be
    // parsed counts as 0, a value checkDiscount does not accept either.
    amount.onChanged = [weak](const QString& text) {
        if (auto c = weak.lock())
            c->onDiscountAmountChanged(api::parseStringToApiDecimalValueOrNull(text).value_or(0));
    };
    auto* amountField = new GlobalAmountTextFieldWidget(amount);
    amountField->setObjectName(QStringLiteral("campaignDiscountAmount"));
    amountField->setFixedWidth(90);
    m_amountField = amountField;
    row->addWidget(amountField, 0, Qt::AlignTop);

    GlobalDropDownButtonOptions<CampaignDiscountTypeENUM> addedTo;
    addedTo.label = l.campaignDiscountAndRulesDiscountTypeDropdownLabel();
    addedTo.searchHintText = l.search();
    addedTo.items = {CampaignDiscountTypeENUM::cheapestProduct, CampaignDiscountTypeENUM::qualifiedProduct,
                     CampaignDiscountTypeENUM::orderDiscount};
    // Two of the choices have wording of their own in this dialog; types without a case fall back
    // to the general label.
    addedTo.itemLabel = [](CampaignDiscountTypeENUM t) {
        const AppLocalizations& m = AppLocalizations::current();
        switch (t) {
        case CampaignDiscountTypeENUM::cheapestProduct:
            return m.campaignDiscountTypeCheapestProductLabel();
        case CampaignDiscountTypeENUM::qualifiedProduct:
            return m.campaignDiscountAndRulesDiscountTypeAllQualifiedProductsLabel();
        case CampaignDiscountTypeENUM::orderDiscount:
            return m.campaignDiscountAndRulesDiscountTypeWholeOrderLabel();
        default:
            return label(t);
        }
    };
    // An unknown type is not among the items, so the required dropdown starts without a choice
    // instead of with a value it cannot list.
    if (s.campaignDiscountType != CampaignDiscountTypeENUM::unknown)
        addedTo.value = s.campaignDiscountType;
    addedTo.isRequired = true;
    addedTo.disabled = !m_editable;
    addedTo.onChanged = [weak](const std::optional<CampaignDiscountTypeENUM>& type) {
        auto c = weak.lock();
        if (c && type)
            c->onCampaignDiscountTypeChanged(*type);
    };
    auto* addedToField = new GlobalDropDownButtonWidget<CampaignDiscountTypeENUM>(addedTo);
    addedToField->setObjectName(QStringLiteral("campaignDiscountAddedTo"));
    row->addWidget(addedToField, 1, Qt::AlignTop);
    rowBox->setObjectName(QStringLiteral("campaignDiscountSection"));
    return rowBox;
}

QWidget* CampaignDiscountAndRulesDialog::campaignCodeSection(bool focusFirst)
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<CampaignDiscountAndRulesCubit> weak = m_cubit;
    CampaignRuleInput::Options o;
    o.autofocus = focusFirst && m_editable;
    o.enabled = m_cubit->state().activateWithCampaignCodeEnabled;
    o.readOnly = !m_editable;
    o.checkboxLabel = l.campaignDiscountAndRulesActivateWithCampaignCodeCheckboxLabel();
    o.inputLabel = l.campaignCode();
    // Empty after the rule has been switched off, since onCampaignCodeChanged stores an empty code
    // when it gets no text.
    o.value = [weak] {
        auto c = weak.lock();
        return c ? c->state().campaignCode : QString();
    };
    o.onToggled = [weak] {
        if (auto c = weak.lock())
            c->onActivateWithCampaignCodeToggled();
    };
    // No text is passed on as well, not filtered out as in the number rules: it is how the cubit
    // learns that the code is gone.
    auto* input = CampaignRuleInput::text(std::move(o), [weak](const std::optional<QString>& text) {
        if (auto c = weak.lock())
            c->onCampaignCodeChanged(text);
    });
    input->setObjectName(QStringLiteral("campaignCodeRule"));
    return section(l.campaignCode(), input, QStringLiteral("campaignCodeSection"));
}

QWidget* CampaignDiscountAndRulesDialog::customerGroupSection(bool focusFirst)
{
    const AppLocalizations& l = AppLocalizations::current();
    const CampaignDiscountAndRulesState& s = m_cubit->state();
    std::weak_ptr<CampaignDiscountAndRulesCubit> weak = m_cubit;
    auto* rowBox = new QWidget;
    auto* row = new QHBoxLayout(rowBox);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);

    GlobalCheckboxOptions box;
    box.value = s.activateWithCustomerGroupEnabled;
    box.label = l.customerGroup();
    box.checkboxFirst = true;
    box.autofocus = focusFirst && m_editable;
    box.disabled = !m_editable;
    // Flips the cubit's switch; the change signal then brings render() to set the checkbox and
    // show or hide the dropdown. The uid is kept, so switching off and on again does not lose the
    // group.
    box.onChanged = [weak](bool) {
        if (auto c = weak.lock())
            c->onActivateWithCustomerGroupToggled();
    };
    m_customerGroupCheckbox = new GlobalCheckboxWidget(box);
    m_customerGroupCheckbox->setObjectName(QStringLiteral("campaignCustomerGroupCheckbox"));
    row->addWidget(m_customerGroupCheckbox, 1);

    FutureCustomerGroupDropdownOptions groups;
    // The dropdown gets the address of a dialog member, not a copy, so m_repositories must not be
    // moved from or replaced while the dropdown uses it.
    groups.repository = &m_repositories.customerGroups;
    // An empty uid means no group, so the preselection is left unset rather than set to an empty
    // uid.
    if (!s.customerGroupUid.isEmpty())
        groups.selectedCustomerGroupUid = s.customerGroupUid;
    // Clearing the choice arrives here without a group; the cubit then switches the rule off, and
    // render() hides this dropdown.
    groups.onChanged = [weak](const std::optional<CustomerGroup>& group) {
        if (auto c = weak.lock())
            c->onCustomerGroupChanged(group);
    };
    m_customerGroupDropdown = new FutureCustomerGroupDropdownWidget(groups);
    m_customerGroupDropdown->setObjectName(QStringLiteral("campaignCustomerGroupDropdown"));
    m_customerGroupDropdown->setFixedWidth(300);
    // render() shows and hides the dropdown through this pointer; the constructor's first render
    // sets the starting visibility.
    m_customerGroupBox = m_customerGroupDropdown;
    row->addWidget(m_customerGroupDropdown, 0, Qt::AlignTop);
    return section(l.customerGroup(), rowBox, QStringLiteral("campaignCustomerGroupSection"));
}

QWidget* CampaignDiscountAndRulesDialog::rulesSection()
{
    const AppLocalizations& l = AppLocalizations::current();
    const CampaignDiscountAndRulesState& s = m_cubit->state();
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    // The quantity is held in hundredths like the order amount, so 5 products are 500 in the
    // state, and both rules can share thresholdRule.
    column->addWidget(thresholdRule(m_cubit, !m_editable, s.quantityThresholdRuleEnabled,
                                    l.campaignDiscountAndRulesCriteriaMinimumNumberOfQualifiedProductsCheckboxLabel(),
                                    l.quantity(), &CampaignDiscountAndRulesState::quantityThreshold,
                                    &CampaignDiscountAndRulesCubit::onQuantityThresholdRuleToggled,
                                    &CampaignDiscountAndRulesCubit::onQuantityThresholdChanged,
                                    QStringLiteral("campaignQuantityThresholdRule")));
    column->addWidget(thresholdRule(
        m_cubit, !m_editable, s.amountThresholdRuleEnabled,
        l.campaignDiscountAndRulesCriteriaMinimumOrderAmountCheckboxLabel(), l.amount(),
        &CampaignDiscountAndRulesState::amountThreshold, &CampaignDiscountAndRulesCubit::onAmountThresholdRuleToggled,
        &CampaignDiscountAndRulesCubit::onAmountThresholdChanged, QStringLiteral("campaignAmountThresholdRule")));
    return section(l.campaignDiscountAndRulesCriteriaSectionTitle(), rows, QStringLiteral("campaignCriteriaSection"));
}

QWidget* CampaignDiscountAndRulesDialog::limitationsSection()
{
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<CampaignDiscountAndRulesCubit> weak = m_cubit;
    const CampaignDiscountAndRulesState& s = m_cubit->state();
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    CampaignRuleInput::Options combine;
    combine.enabled = s.canCombineWithOtherCampaignsEnabled;
    combine.readOnly = !m_editable;
    // 0 is a valid priority. It is also what gets sent when the rule is off, and the
    // prevent-combinations flag sent with it tells the two apart.
    combine.allowZero = true;
    combine.checkboxLabel = l.campaignDiscountAndRulesLimitationsCanBeCombinedWithOtherCampaignsCheckboxLabel();
    combine.inputLabel = l.priority();
    // A plain count, so it is printed as it is. Typing 3 reaches the cubit as 300, is stored as 3
    // and is shown as 3 when the rule is switched on again; priceText would read that 3 as 0.03.
    combine.value = [weak] {
        auto c = weak.lock();
        return c ? QString::number(c->state().priority) : QString();
    };
    combine.onToggled = [weak] {
        if (auto c = weak.lock())
            c->onCanCombineWithOtherCampaignsToggled();
    };
    // onPriorityChanged takes a missing number to mean that combining is prevented, so only real
    // numbers are passed on; the switch has its own callback above.
    auto* combineRule = CampaignRuleInput::number(std::move(combine), [weak](std::optional<qint64> value) {
        if (auto c = weak.lock(); c && value)
            c->onPriorityChanged(value);
    });
    combineRule->setObjectName(QStringLiteral("campaignCombinableRule"));
    column->addWidget(combineRule);

    CampaignRuleInput::Options usage;
    usage.enabled = s.maxUsageLimitationEnabled;
    usage.readOnly = !m_editable;
    usage.checkboxLabel = l.campaignDiscountAndRulesLimitationsMaxUsageCheckboxLabel();
    usage.inputLabel = l.quantity();
    // The usage limit is a count as well, and onMaxUsageChanged divides the typed hundredths by
    // 100 in the same way as the priority.
    usage.value = [weak] {
        auto c = weak.lock();
        return c ? QString::number(c->state().maxUsage) : QString();
    };
    usage.onToggled = [weak] {
        if (auto c = weak.lock())
            c->onMaxUsageLimitationToggled();
    };
    auto* usageRule = CampaignRuleInput::number(std::move(usage), [weak](std::optional<qint64> value) {
        if (auto c = weak.lock(); c && value)
            c->onMaxUsageChanged(value);
    });
    usageRule->setObjectName(QStringLiteral("campaignMaxUsageRule"));
    column->addWidget(usageRule);
    return section(l.campaignDiscountAndRulesLimitationsSectionTitle(), rows,
                   QStringLiteral("campaignLimitationsSection"));
}

// Returns the save button for an editable campaign, otherwise a note naming the campaign's status.
// The constructor calls it before the first render, which updates the button if there is one.
QWidget* CampaignDiscountAndRulesDialog::saveArea()
{
    const AppLocalizations& l = AppLocalizations::current();
    if (m_editable) {
        // Starts out disabled while nothing has been changed; render() keeps this up to date from
        // then on.
        m_save = GlobalButtonPrimary::submit(
            [this] { onSubmitted(); }, {.expandWidth = true, .disabled = !m_cubit->state().hasChanges()}, l.save());
        m_save->setObjectName(QStringLiteral("campaignRulesSave"));
        return m_save;
    }
    QLabel* text = styledLabel(
        l.campaignDiscountAndRulesEditDisabledLabelText(label(m_cubit->state().campaign.status)),
        [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.warningForeground); }, true);
    text->setObjectName(QStringLiteral("campaignRulesEditDisabled"));
    auto* note = new EditDisabledNote;
    note->setObjectName(QStringLiteral("campaignRulesEditDisabledBox"));
    auto* inside = new QVBoxLayout(note);
    inside->setContentsMargins(16, 12, 16, 12);
    inside->addWidget(text);
    return note;
}

// Runs on each change of the cubit, including those that only move the save outcome. It leaves the
// text fields alone, so what the user is typing is not overwritten.
void CampaignDiscountAndRulesDialog::render()
{
    const CampaignDiscountAndRulesState& s = m_cubit->state();
    // There is no button when the campaign cannot be edited.
    if (m_save)
        m_save->setButtonDisabled(!s.hasChanges());
    // Choosing no group switches the rule off; the dropdown shows while the rule is on.
    m_customerGroupCheckbox->setValue(s.activateWithCustomerGroupEnabled);
    m_customerGroupBox->setVisible(s.activateWithCustomerGroupEnabled);
}

void CampaignDiscountAndRulesDialog::onSubmitted()
{
    const CampaignDiscountAndRulesState& s = m_cubit->state();
    // An update already running blocks a second one. These checks come before validation, so
    // pressing the keys with nothing changed does not mark fields as wrong.
    if (!m_editable || !s.hasChanges() || s.saveState.isInProgress())
        return;
    if (!m_form->validate())
        return;
    // Not awaited here: the coroutine holds its own pointer to the cubit, and its outcome arrives
    // through saveState.
    spawn(m_cubit->onSubmitted(), kDiscountAndRulesLogName);
}

QCoro::Task<std::optional<Campaign>>
CampaignDiscountAndRulesDialog::open(QWidget* context, std::shared_ptr<CampaignOpenCubit> campaign,
                                     CampaignDiscountAndRulesRepositories repositories)
{
    // Without a loaded campaign there is nothing to edit, so the result is none and no dialog
    // appears.
    if (!campaign || !campaign->state().campaignData.data)
        co_return std::nullopt;
    const AppLocalizations& l = AppLocalizations::current();
    // Takes its copy of the campaign repository before the next line moves the whole set into the
    // dialog; swapping the two lines would hand the cubit a moved-from repository.
    auto cubit = std::make_shared<CampaignDiscountAndRulesCubit>(campaign->state().campaign(), repositories.campaigns);
    auto* content = new CampaignDiscountAndRulesDialog(cubit, std::move(repositories));
    WriteDialogOptions options;
    options.frame.dialogTitle = l.campaignDiscountAndRulesButtonLabel();
    options.frame.width = 600;
    options.frame.flexibleContent = true;
    options.objectName = QStringLiteral("campaignDiscountAndRulesFrame");
    options.successText = &AppLocalizations::campaignUpdatedSuccessBannerText;
    // The host gets the same cubit as the content and a pointer to the state's saveState, the
    // field that onSubmitted sets to in progress, failed or complete.
    auto saving =
        openWriteDialog(context, cubit, content, &CampaignDiscountAndRulesState::saveState, std::move(options));
    co_return co_await std::move(saving);
}

} // namespace tallyra
