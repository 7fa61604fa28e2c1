#include "widgets/table/editable_cell.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <stdexcept>

#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/input_formatters.h"
#include "core/keyboard/shortcuts.h"
#include "core/money/exact_math.h"
#include "core/money/price.h"
#include "core/text/form_validator.h"
#include "core/text/validation.h"
#include "core/theme/app_theme.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_helper.h"
#include "widgets/table/table.h"
#include "widgets/table/table_cells.h"
#include "widgets/text_field.h"
#include "widgets/transitions.h"

namespace tallyra {

namespace {

bool isPlainEnter(const QKeyEvent& e)
{
    return wasEnterAnyKeyPressedDown(e) && !(e.modifiers() & ~Qt::KeypadModifier)
        && !isAnyShortcutActivatorKeysPressed();
}

bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

// Runs fn once the current frame has been drawn, unless the object is gone by then.
template <class Fn>
void afterFrame(QObject* context, Fn fn)
{
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

} // namespace

// ---- Editable cell ----

GlobalEditableTableCellWidget::GlobalEditableTableCellWidget(GlobalEditableTableCellOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    m_effectiveValue = initialEditableValue();
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    m_display = new GlobalFocusableTableCellWidget({.autofocus = m_options.autofocus,
                                                    .canRequestFocus = true,
                                                    .alignment = m_options.alignment,
                                                    .padding = QMargins(8, 0, 8, 0),
                                                    .backgroundColor = m_options.backgroundColor,
                                                    .focusNode = m_options.focusNode},
                                                   buildDisplayContent(), this);
    // Read with its column's name (the cell's accessible name) and what it shows.
    setAccessibleAs(m_display, {.role = QAccessible::Cell, .name = [this] {
                                    const QString shown = accessibleTextsIn(m_display);
                                    if (accessibleName().isEmpty() && shown.isEmpty())
                                        return tableColumnNameOf(m_display);
                                    if (accessibleName().isEmpty() || shown.isEmpty())
                                        return shown.isEmpty() ? accessibleName() : shown;
                                    return accessibleName() + QStringLiteral(": ") + shown;
                                }});
    m_display->setKeyHandler([this](const QKeyEvent& e) {
        if (!isPlainEnter(e) || !m_options.isEditable)
            return KeyResult::ignored;
        enableEditMode();
        return KeyResult::handled;
    });
    m_display->setOnFocusChange([this](bool focused) {
        if (focused && m_options.editOnFocus && m_options.isEditable)
            enableEditMode();
    });
    stack->addWidget(m_display);
}

GlobalEditableTableCellWidget::~GlobalEditableTableCellWidget()
{
    m_destroying = true;
    if (m_editor)
        m_editor->lineEdit()->removeEventFilter(this);
    removeOverlay();
}

QString GlobalEditableTableCellWidget::editableFor(const QString& value) const
{
    if (m_options.toEditableValue)
        if (auto editable = m_options.toEditableValue(value))
            return *editable;
    return value;
}

QString GlobalEditableTableCellWidget::initialEditableValue() const { return editableFor(m_options.value); }

QString GlobalEditableTableCellWidget::editorText() const { return m_editor ? m_editor->text() : QString(); }

QWidget* GlobalEditableTableCellWidget::buildDisplayContent() const
{
    if (m_options.displayBuilder)
        return m_options.displayBuilder(m_options.value);
    auto* text = new GlobalCellTextWidget(m_options.value, 1);
    const_cast<GlobalEditableTableCellWidget*>(this)->m_displayText = text;
    return text;
}

void GlobalEditableTableCellWidget::refreshDisplay()
{
    if (!m_options.displayBuilder && m_displayText) {
        m_displayText->setText(m_options.value);
        return;
    }
    m_displayText = nullptr;
    m_display->setChild(buildDisplayContent());
}

void GlobalEditableTableCellWidget::ensureEditor()
{
    if (m_editor)
        return;
    GlobalTextFieldOptions o;
    o.inputFormatters = m_options.inputFormatters;
    o.textAlign = m_options.textAlign;
    o.selectAllOnFocus = false;
    o.leftTraversal = true;
    o.rightTraversal = true;
    o.errorLineHidden = true;
    o.contentPadding = QMargins(8, 0, 8, 0);
    o.onChanged = [this](const QString& text) { onTyped(text); };
    // The numeric keypad's Enter reaches the field first.
    o.onSubmitted = [this](const QString&) {
        // With a modifier held the key is a shortcut's.
        if (!isAnyShortcutActivatorKeysPressed())
            submit();
    };
    m_editor = new GlobalTextFieldWidget(std::move(o));
    connect(m_editor, &GlobalTextFieldWidget::editRefused, this, [this] { setError(check(editorText())); });
    m_editor->lineEdit()->setMinimumHeight(0);
    m_editor->lineEdit()->installEventFilter(this);
    m_editCell = new GlobalTableCellWidget(
        {.alignment = {}, .backgroundColor = m_options.backgroundColor, .borderWidth = 1}, m_editor);
    m_editCell->hide();
    layout()->addWidget(m_editCell);
}

void GlobalEditableTableCellWidget::setEditorText(const QString& text, bool selectAll)
{
    if (!m_editor)
        return;
    m_editor->setText(text);
    if (selectAll && !text.isEmpty())
        m_editor->lineEdit()->selectAll();
    else if (selectAll)
        m_editor->lineEdit()->setCursorPosition(0);
}

void GlobalEditableTableCellWidget::enableEditMode()
{
    if (m_editMode)
        return;
    m_editMode = true;
    ensureEditor();
    // The editor takes the focus before the display cell goes, so focus never leaves the cell.
    m_editCell->show();
    FocusNodeX::requestFocus(m_editor->lineEdit());
    m_display->hide();
    setEditorText(initialEditableValue(), true);
}

void GlobalEditableTableCellWidget::onTyped(const QString& text)
{
    if (m_options.onChanged) {
        auto changed = m_options.onChanged;
        changed(text);
    }
    setError(check(text));
}

std::optional<QString> GlobalEditableTableCellWidget::check(const QString& text) const
{
    // A refused keystroke or paste holds until the next edit.
    if (m_editor && m_editor->refusal() && text == m_editor->text())
        return m_editor->refusal();
    if (m_options.isRequired && isBlank(text))
        return AppLocalizations::current().fieldIsRequired();
    if (m_options.validator)
        return m_options.validator(text);
    return std::nullopt;
}

void GlobalEditableTableCellWidget::setError(std::optional<QString> error)
{
    if (error && error->isEmpty())
        error.reset();
    if (m_editor)
        m_editor->setErrorText(error);
    m_display->setBorderColor(error ? std::optional<QColor>(destructiveRed()) : std::nullopt);
    if (error == m_error)
        return;
    m_error = error;
    afterFrame(this, [this, error] {
        removeOverlay();
        if (error && m_editMode)
            m_overlay = globalFieldErrorOverlayEntry(this, *error);
    });
}

void GlobalEditableTableCellWidget::removeOverlay()
{
    delete m_overlay.data();
    m_overlay = nullptr;
}

void GlobalEditableTableCellWidget::submit()
{
    if (!m_editMode)
        return;
    const auto error = check(editorText());
    setError(error);
    if (error)
        return;
    disableEditMode();
}

void GlobalEditableTableCellWidget::disableEditMode()
{
    const QString text = editorText();
    const QString initial = initialEditableValue();
    if (text == initial) {
        m_effectiveValue = initial;
    } else {
        m_effectiveValue = text;
        if (m_options.onSubmitted) {
            auto submitted = m_options.onSubmitted;
            submitted(text);
        }
    }
    if (m_options.onEditingComplete) {
        auto complete = m_options.onEditingComplete;
        complete();
    }
    if (m_editMode && !m_leaving)
        setEditorText(editableFor(m_effectiveValue), false);
}

void GlobalEditableTableCellWidget::leaveEditMode()
{
    if (!m_editMode || m_leaving || m_destroying)
        return;
    m_leaving = true;
    removeOverlay();
    const QString text = editorText();
    if (!check(text)) {
        if (m_options.onFocusLost) {
            auto lost = m_options.onFocusLost;
            lost(text);
        }
    } else {
        setEditorText(m_options.value, false);
    }
    m_editMode = false;
    m_error.reset();
    if (m_editor)
        m_editor->setErrorText(std::nullopt);
    m_display->setBorderColor(std::nullopt);
    if (m_options.onChanged) {
        auto changed = m_options.onChanged;
        changed(editorText());
    }
    refreshDisplay();
    m_display->show();
    m_editCell->hide();
    m_leaving = false;
}

bool GlobalEditableTableCellWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (m_editor && watched == m_editor->lineEdit() && event->type() == QEvent::FocusOut && m_editMode) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // The window losing the keyboard leaves the editor open.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && isVisible())
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_editor && !m_editor->lineEdit()->hasFocus())
                        leaveEditMode();
                },
                Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

KeyResult GlobalEditableTableCellWidget::onChainKey(const QKeyEvent& event)
{
    if (!m_editMode && m_options.editOnType && m_options.isEditable && m_display->hasFocus()
        && event.type() != QEvent::KeyRelease
        && !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString typed = event.text();
        if (typed.size() == 1 && (typed[0].isDigit() || QStringLiteral(",.-*%").contains(typed[0]))) {
            // The editor takes the focus with its text selected; the key then types into it.
            enableEditMode();
            return KeyResult::toFocus;
        }
    }
    if (!m_editMode || !m_editor || QApplication::focusWidget() != m_editor->lineEdit())
        return KeyResult::ignored;
    if (isPlainEnter(event)) {
        submit();
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void GlobalEditableTableCellWidget::setValue(const QString& value)
{
    if (value == m_options.value)
        return;
    m_options.value = value;
    m_effectiveValue = initialEditableValue();
    if (!m_editMode)
        refreshDisplay();
    afterFrame(this, [this] {
        if (m_editor)
            m_editor->setText(m_effectiveValue);
    });
}

void GlobalEditableTableCellWidget::setEditOnFocus(bool editOnFocus)
{
    const bool turnedOn = editOnFocus && !m_options.editOnFocus;
    m_options.editOnFocus = editOnFocus;
    if (turnedOn && m_display->hasFocus() && m_options.isEditable)
        enableEditMode();
}

void GlobalEditableTableCellWidget::setEditable(bool editable) { m_options.isEditable = editable; }

// ---- Amount cell ----

namespace {

QString withoutDashes(const QString& text)
{
    QString out = text;
    out.remove(QStringLiteral(",-"));
    return out;
}

std::optional<Decimal> readDecimal(QString text)
{
    text.replace(u',', u'.');
    return Decimal::parse(text);
}

} // namespace

QString GlobalEditableAmountTableCellWidget::displayText(GlobalEditableAmountTableCellWidgetType type, qint64 value)
{
    const Price price = Price::fromInt(value);
    return type == GlobalEditableAmountTableCellWidgetType::amount ? price.displayable() : price.displayableRaw();
}

qint64 GlobalEditableAmountTableCellWidget::parseInput(const QString& text, qint64 value, bool allowPercentage,
                                                       const std::optional<Decimal>& multiplyBase)
{
    try {
        if (multiplyBase && text.startsWith(u'*')) {
            const auto x = readDecimal(text.mid(1).trimmed());
            if (!x)
                return 0;
            // x times the base at 16 decimals, then to hundredths, halves away from zero.
            const exact::i128 product =
                exact::mulDivRoundHalfAway(x->scaled(), multiplyBase->scaled(), 10'000'000'000'000'000ULL);
            return exact::saturateToInt64(exact::divRoundHalfAway(product, exact::pow10(Decimal::scale - 2)));
        }
        if (allowPercentage && text.endsWith(u'%')) {
            QString number = text.chopped(1);
            number = withoutAmountGrouping(number.trimmed());
            const auto p = readDecimal(number);
            if (!p)
                return 0;
            const Price base = Price::fromInt(value);
            const Price result = p->isNegative() ? base.subtractPercentage(p->abs()) : base.percentageOf(*p);
            return result.asIntApiValue();
        }
        return api::parseStringToApiDecimalValue(text);
    } catch (const std::exception&) {
        // A text the readers refuse, or a product beyond range, is no number.
        return 0;
    }
}

std::optional<QString> GlobalEditableAmountTableCellWidget::check(const QString& text,
                                                                  const GlobalEditableAmountTableCellOptions& o)
{
    if (o.type == GlobalEditableAmountTableCellWidgetType::quantity) {
        QuantityValidationOptions q;
        q.allowMultiplyCharacter = o.multiplyBase.has_value();
        q.allowNegative = o.allowNegative;
        return FormValidator::ensureQuantity(text, o.allowZero, q);
    }
    QString checked = text;
    if (o.allowPercentage && text.endsWith(u'%')) {
        AmountValidationOptions percent;
        percent.allowPercentageCharacter = true;
        if (auto error = FormValidator::ensureAmount(text, percent))
            return error;
        // The amount the percentage gives is what is checked.
        checked = Price::fromInt(parseInput(text, o.value, true, o.multiplyBase)).displayableRaw();
    }
    AmountValidationOptions amount;
    amount.allowDecimal = true;
    amount.allowNegative = o.allowNegative;
    amount.allowZero = o.allowZero;
    amount.allowMultiplyCharacter = o.multiplyBase.has_value();
    return FormValidator::ensureAmount(checked, amount);
}

GlobalEditableTableCellOptions
GlobalEditableAmountTableCellWidget::cellOptions(GlobalEditableAmountTableCellWidget* self,
                                                 const GlobalEditableAmountTableCellOptions& a)
{
    NumberInputOptions number;
    number.isPercentage = false;
    number.allowPercentageCharacter = a.allowPercentage;
    number.allowMultiplyCharacter = a.multiplyBase.has_value();
    number.allowDecimal = true;

    // The callbacks read the cell's options when they run, so a new value counts at once.
    GlobalEditableTableCellOptions o;
    o.value = displayText(a.type, a.value);
    o.toEditableValue = [](const QString& text) -> std::optional<QString> { return withoutDashes(text); };
    o.inputFormatters = {std::make_shared<NumberInputFormatter>(number)};
    o.alignment = a.alignment;
    o.textAlign = a.textAlign;
    o.backgroundColor = a.backgroundColor;
    o.autofocus = a.autofocus;
    o.isRequired = a.isRequired;
    o.editOnFocus = a.editOnFocus;
    o.editOnType = a.editOnType;
    o.isEditable = a.isEditable;
    o.onFocusLost = [](const QString&) {};
    o.onSubmitted = [self](const QString& text) {
        const auto& m = self->m_options;
        if (m.onSubmitted) {
            auto submitted = m.onSubmitted;
            submitted(parseInput(text, m.value, m.allowPercentage, m.multiplyBase));
        }
    };
    o.onChanged = [self](const QString& text) {
        const auto& m = self->m_options;
        if (m.onChanged) {
            auto changed = m.onChanged;
            changed(parseInput(text, m.value, m.allowPercentage, m.multiplyBase));
        }
    };
    o.onEditingComplete = [self] {
        if (self->m_options.onEditingComplete) {
            auto complete = self->m_options.onEditingComplete;
            complete();
        }
    };
    o.validator = [self](const QString& text) { return check(text, self->m_options); };
    return o;
}

GlobalEditableAmountTableCellWidget::GlobalEditableAmountTableCellWidget(GlobalEditableAmountTableCellOptions options,
                                                                         QWidget* parent)
    : GlobalEditableTableCellWidget(cellOptions(this, options), parent), m_options(std::move(options))
{}

void GlobalEditableAmountTableCellWidget::setValue(qint64 value)
{
    m_options.value = value;
    GlobalEditableTableCellWidget::setValue(displayText(m_options.type, value));
}

GlobalOverlayEntry* GlobalEditableTableCellWidget::errorOverlay() const { return m_overlay.data(); }

} // namespace tallyra
