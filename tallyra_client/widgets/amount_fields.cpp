/*
 * Wraps GlobalTextFieldWidget into fields for secrets, amounts and percentages, and adds a label
 * that shows an amount. Each constructor fills a GlobalTextFieldOptions, moves it into the inner
 * field and lets that field fill the wrapper. The secret and amount fields keep their own options,
 * because their handlers read them later; the percentage field copies what it needs. Amounts and
 * percentages pass an input formatter while being typed and are judged by a FormValidator check.
 */
#include "widgets/amount_fields.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/money/price.h"
#include "core/text/form_validator.h"
#include "core/text/validation.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "widgets/symbol_icon_view.h"

namespace tallyra {

namespace {

// Symbols of the secret field's buttons: open eye, crossed eye, auto fix.
constexpr char32_t kRevealGlyph = 0xE8F4;
constexpr char32_t kHideGlyph = 0xE8F5;
constexpr char32_t kSuggestGlyph = 0xE663;
constexpr int kTrailingGlyphSize = 20;

QToolButton* trailingButton(char32_t glyph, const QString& tooltip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setToolTip(tooltip);
    b->setFixedSize(40, 40);
    b->setAutoRaise(true);
    ControlStyles::fieldGlyphButton(b);
    setButtonGlyph(b, glyph, kTrailingGlyphSize);
    return b;
}

// Arrow Left on the suggestion button gives the focus back to the field.
class BackToFieldKeys : public KeyChainAttachment {
public:
    BackToFieldKeys(QWidget* host, QWidget* field) : KeyChainAttachment(host), m_field(field) {}
    Stage keyStage() const override { return Stage::handler; }
    KeyResult onChainKey(const QKeyEvent& e) override
    {
        // The ShortcutOverride that precedes a key press is claimed too, so that a shortcut on the
        // same key does not take it. The keypad flag is disregarded, while Left with Shift or Ctrl
        // and the repeats of a held key are passed on.
        if ((e.type() == QEvent::KeyPress || e.type() == QEvent::ShortcutOverride) && !e.isAutoRepeat()
            && e.key() == Qt::Key_Left && !(e.modifiers() & ~Qt::KeypadModifier)) {
            if (m_field)
                FocusNodeX::requestFocus(m_field);
            // Handled even when the field is gone, so the key goes no further.
            return KeyResult::handled;
        }
        return KeyResult::ignored;
    }

private:
    // Becomes null if the field is deleted before the button.
    QPointer<QWidget> m_field;
};

// Without margins the child covers the whole host, and the focus proxy passes focus set on the
// host to the child. The host must not have a layout yet.
void fillLayout(QWidget* host, QWidget* child)
{
    auto* column = new QHBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(child);
    host->setFocusProxy(child);
}

} // namespace

// Amount becomes "Amount *" when required; an empty label would still get the star.
QString requiredFieldLabel(const QString& label, bool required)
{
    return required ? label + QStringLiteral(" *") : label;
}

// The buttons are made first because they go into the field as its suffix. Naming them, the arrow
// key handling and the first setObscured come after the field exists, since they use it or follow
// from it.
GlobalSecretTextFieldWidget::GlobalSecretTextFieldWidget(GlobalSecretTextFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    const auto& l = AppLocalizations::current();
    auto* trailing = new QWidget;
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_reveal = trailingButton(kRevealGlyph, l.reveal(), trailing);
    m_reveal->setObjectName(QStringLiteral("secretReveal"));
    // Takes no focus, so a click on it leaves the caret where it was in the field.
    m_reveal->setFocusPolicy(Qt::NoFocus);
    row->addWidget(m_reveal);
    connect(m_reveal, &QToolButton::clicked, this, [this] { setObscured(!m_obscured); });
    if (m_options.offerSuggestion) {
        m_suggest = trailingButton(kSuggestGlyph, l.suggestPassword(), trailing);
        m_suggest->setObjectName(QStringLiteral("secretSuggest"));
        // Reached by Arrow Right from the field's end, never by Tab.
        m_suggest->setFocusPolicy(Qt::ClickFocus);
        m_suggest->setEnabled(canSuggest());
        row->addWidget(m_suggest);
        connect(m_suggest, &QToolButton::clicked, this, &GlobalSecretTextFieldWidget::onSuggestPressed);
    }

    GlobalTextFieldOptions o;
    o.label = m_options.label;
    o.errorText = m_options.errorText;
    o.readOnly = m_options.readOnly;
    o.obscureText = true;
    o.leftTraversal = m_options.leftTraversal;
    o.onChanged = m_options.onChanged;
    o.onSubmitted = m_options.onSubmitted;
    o.focusNode = m_options.focusNode;
    o.textInputAction = m_options.textInputAction;
    o.suffixIcon = trailing;
    // Must be set before the options are moved into the field below. The handler reads m_suggest
    // only when it fires.
    if (canSuggest()) {
        o.rightTraversal = true;
        o.rightOverride = [this] { FocusNodeX::requestFocus(m_suggest); };
    }
    m_field = new GlobalTextFieldWidget(std::move(o));
    // "Vis, PIN-kode": the field's buttons by what they do and the field.
    const auto fieldName = [this] { return m_options.label.isEmpty() ? formRowLabelOf(this) : m_options.label; };
    nameRowButton(
        m_reveal, [this](const AppLocalizations& l) { return m_obscured ? l.reveal() : l.hide(); }, fieldName);
    if (m_suggest)
        nameRowButton(m_suggest, &AppLocalizations::suggestPassword, fieldName);
    if (m_suggest)
        new BackToFieldKeys(m_suggest, m_field->editor());
    // lineEdit can be null, hence the check. The hints ask input methods not to predict from the
    // text or store it.
    if (auto* line = m_field->lineEdit()) {
        line->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhNoPredictiveText | Qt::ImhSensitiveData);
    }
    fillLayout(this, m_field);
    // Brings the flag, field, glyph and tooltip into one agreed starting state.
    setObscured(true);
}

// The single place that changes the obscured state, so its parts cannot drift apart. The button
// shows what a press will do: the open eye while the text is hidden, the crossed eye while it is
// readable.
void GlobalSecretTextFieldWidget::setObscured(bool obscured)
{
    const auto& l = AppLocalizations::current();
    m_obscured = obscured;
    m_field->setObscureText(obscured);
    setButtonGlyph(m_reveal, obscured ? kRevealGlyph : kHideGlyph, kTrailingGlyphSize);
    m_reveal->setToolTip(obscured ? l.reveal() : l.hide());
}

void GlobalSecretTextFieldWidget::onSuggestPressed()
{
    // Asked again at the press, because the button's enabled state was set only once, in the
    // constructor.
    if (!canSuggest())
        return;
    const QString password = generateSuggestedPassword();
    // Replaces whatever was typed and puts the caret behind the new password.
    m_field->setValue(TextEditValue::caretAtEnd(password));
    if (m_options.onChanged)
        m_options.onChanged(password);
    // Shown in clear, so that the user can read the password just made up for them.
    setObscured(false);
}

GlobalAmountTextFieldWidget::GlobalAmountTextFieldWidget(GlobalAmountTextFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    NumberInputOptions number;
    // These options shape what can be typed; check applies its own set of rules to the finished
    // text.
    number.isPercentage = m_options.atMostHundred;
    number.allowPercentageCharacter = m_options.allowPercentageCharacter;
    number.allowMultiplyCharacter = m_options.allowMultiplyCharacter;
    number.allowDecimal = m_options.allowDecimal;

    GlobalTextFieldOptions o;
    o.autofocus = m_options.autofocus;
    o.initialText = m_options.initialText;
    // Without a label the word for amount is used. The star needs required to be set and
    // hideRequiredMark not to be; required itself still counts in check.
    o.label = requiredFieldLabel(m_options.label.value_or(AppLocalizations::current().amount()),
                                 m_options.required && !m_options.hideRequiredMark);
    o.prefix = m_options.prefix;
    o.helper = m_options.helper;
    // A decoration replaces these values as a whole, even with empty ones. Its label is taken as
    // it stands, so a star for a required field has to be in it already.
    if (const std::optional<GlobalTextFieldDecoration>& d = m_options.decoration) {
        o.label = d->label;
        o.hint = d->hint;
        o.helper = d->helper;
        o.prefix = d->prefix;
        o.errorMaxLines = d->errorMaxLines;
        o.errorText = d->errorText;
        if (!d->suffix.isEmpty())
            o.suffixBuilder = [suffix = d->suffix](bool) {
                auto* label = new QLabel(suffix);
                label->setTextFormat(Qt::PlainText);
                ControlStyles::label(label, ControlText::body, ThemeManager::instance().palette().textMedium);
                return static_cast<QWidget*>(label);
            };
    }
    o.focusNode = m_options.focusNode;
    o.textInputAction = m_options.textInputAction;
    o.onSubmitted = m_options.onSubmitted;
    o.onFocusChanged = m_options.onFocusChanged;
    o.selectAllOnFocus = m_options.selectAllOnFocus;
    o.textAlign = m_options.textAlign;
    o.validationMode = m_options.validationMode;
    o.required = m_options.required;
    o.enabled = m_options.enabled;
    o.readOnly = m_options.readOnly;
    o.leftTraversal = m_options.leftTraversal;
    o.rightTraversal = m_options.rightTraversal;
    o.fillColor = m_options.fillColor;
    o.errorLineHidden = m_options.errorLineHidden;
    o.contentPadding = m_options.contentPadding;
    o.textStyle = m_options.textStyle;
    o.suffixBuilder = m_options.suffixBuilder;
    // One formatter or the other, both built from the same number options.
    if (m_options.forceNegative)
        o.inputFormatters.push_back(std::make_shared<NumberNegativeInputFormatter>(number));
    else
        o.inputFormatters.push_back(std::make_shared<NumberInputFormatter>(number));
    // Capturing this is sound because the inner field is a child and does not outlive the wrapper.
    o.validator = [this](const QString& text) { return check(text); };
    o.onChanged = [this](const QString& text) {
        if (m_options.onChanged)
            m_options.onChanged(text);
        // Runs check on its own in addition to the field's validator, so onValidated may hear of
        // the same text more than once. The plain onChanged comes first.
        if (m_options.onChangedWithResult)
            m_options.onChangedWithResult(text, check(text));
    };
    m_field = new GlobalTextFieldWidget(std::move(o));
    if (auto* line = m_field->lineEdit())
        line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    fillLayout(this, m_field);
}

// Gives the error text, or none for an accepted amount. It is more than a query: each call also
// reports its result to onValidated, an accepted one included.
std::optional<QString> GlobalAmountTextFieldWidget::check(const QString& text)
{
    AmountValidationOptions a;
    a.required = m_options.required;
    a.defaultErrorText = m_options.defaultErrorText;
    a.allowDecimal = m_options.allowDecimal;
    a.allowZero = m_options.allowZero;
    a.allowNegative = m_options.allowNegative;
    a.forceNegative = m_options.forceNegative;
    a.minAmount = m_options.minAmount;
    a.maxAmount = m_options.maxAmount;
    a.allowPercentageCharacter = m_options.allowPercentageCharacter;
    a.allowMultiplyCharacter = m_options.allowMultiplyCharacter;
    a.zeroErrorText = m_options.zeroErrorText;
    std::optional<QString> result = FormValidator::ensureAmount(text, a);
    // The caller's own rule runs only on a text that passed the amount rules, so it can rely on
    // them and never hides their error.
    if (!result && m_options.extraValidator)
        result = m_options.extraValidator(text);
    if (m_options.onValidated)
        m_options.onValidated(result);
    return result;
}

// Goes through the inner field, whose validator is check.
std::optional<QString> GlobalAmountTextFieldWidget::validate() { return m_field->validate(); }

GlobalPercentageTextFieldWidget::GlobalPercentageTextFieldWidget(GlobalPercentageTextFieldOptions options,
                                                                 QWidget* parent)
    : QWidget(parent)
{
    GlobalTextFieldOptions o;
    o.autofocus = options.autofocus;
    o.initialText = options.initialText;
    o.label = requiredFieldLabel(options.label.value_or(AppLocalizations::current().percentage()), options.required);
    o.prefix = options.prefix;
    // As with amounts, the decoration's label replaces the one built above, star included.
    if (const std::optional<GlobalTextFieldDecoration>& d = options.decoration) {
        o.label = d->label;
        o.hint = d->hint;
        o.helper = d->helper;
        o.prefix = d->prefix;
        o.errorMaxLines = d->errorMaxLines;
    }
    o.textInputAction = options.textInputAction;
    o.onChanged = options.onChanged;
    o.textAlign = options.textAlign;
    o.required = options.required;
    o.inputFormatters.push_back(std::make_shared<PercentageInputFormatter>());
    // Copied out because the options end with the constructor, while the validator lives on in the
    // field.
    const bool required = options.required;
    o.validator = [required](const QString& text) { return FormValidator::ensurePercentage(text, required); };
    m_field = new GlobalTextFieldWidget(std::move(o));
    if (auto* line = m_field->lineEdit()) {
        line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // The start text is selected once.
        if (options.selectAllAtStart && !options.initialText.isEmpty())
            line->selectAll();
    }
    fillLayout(this, m_field);
}

GlobalAmountTextWidget::GlobalAmountTextWidget(qint64 amount, std::optional<QColor> color, QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setText(Price::fromInt(amount).displayable());
    const auto& palette = ThemeManager::instance().palette();
    // A negative amount is red even when a colour is given: -5 with green stays red. Zero is not
    // negative, so it takes the given colour or else the theme's.
    if (amount < 0)
        m_color = destructiveRed();
    else if (color)
        m_color = *color;
    else
        m_color = palette.isChain() ? palette.ink : palette.textHigh;
    ControlStyles::textColor(this, m_color);
}

} // namespace tallyra
