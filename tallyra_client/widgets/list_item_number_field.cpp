#include "widgets/list_item_number_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QVBoxLayout>

#include "core/keyboard/shortcuts.h"
#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "tallyra_api/api_helper.h"
#include "widgets/amount_fields.h"
#include "widgets/transitions.h"

namespace tallyra {

QString GlobalListItemNumberFieldWidget::textFor(qint64 hundredths)
{
    // an input: the field's text
    return api::intFromApiDecimalValueToString(hundredths);
}

std::optional<qint64> GlobalListItemNumberFieldWidget::valueOf(const QString& text)
{
    return api::parseStringToApiDecimalValueOrNull(text);
}

GlobalListItemNumberFieldWidget::GlobalListItemNumberFieldWidget(GlobalListItemNumberFieldOptions options,
                                                                 QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    GlobalAmountTextFieldOptions o;
    o.initialText = textFor(m_options.initialValue);
    o.label = QString();
    o.hideRequiredMark = true;
    o.required = true;
    o.selectAllOnFocus = false;
    o.textAlign = Qt::AlignHCenter;
    o.validationMode = FieldValidationMode::onUserInteraction;
    o.readOnly = m_options.readOnly;
    o.allowDecimal = m_options.allowDecimal;
    o.allowNegative = m_options.allowNegative;
    o.forceNegative = m_options.forceNegative;
    o.allowZero = true;
    o.maxAmount = m_options.maxAmount;
    o.fillColor = m_options.fillColor;
    o.errorLineHidden = true;
    o.contentPadding = QMargins(6, 0, 6, 0);
    // The numeric keypad's Enter reaches the field first.
    o.onSubmitted = [this](const QString&) {
        // With a modifier held the key is a shortcut's.
        if (m_options.onSubmitted && !isAnyShortcutActivatorKeysPressed()) {
            auto submitted = m_options.onSubmitted;
            submitted();
        }
    };
    o.onChangedWithResult = [this](const QString& text, const std::optional<QString>& error) {
        if (error || !m_options.onChanged)
            return;
        auto changed = m_options.onChanged;
        changed(valueOf(text).value_or(0));
    };
    o.onValidated = [this](const std::optional<QString>& error) { onError(error); };
    m_field = new GlobalAmountTextFieldWidget(std::move(o));
    m_field->field()->lineEdit()->setMinimumHeight(0);
    if (m_options.focusNode)
        m_options.focusNode->attach(m_field->field()->lineEdit());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // At rest the field shows no border; focused it has the theme's.
    layout->addWidget(new DisableInputDecorationBorder(true, m_field));
}

GlobalListItemNumberFieldWidget::~GlobalListItemNumberFieldWidget() { removeOverlay(); }

QString GlobalListItemNumberFieldWidget::text() const { return m_field->text(); }

QLineEdit* GlobalListItemNumberFieldWidget::lineEdit() const { return m_field->field()->lineEdit(); }

void GlobalListItemNumberFieldWidget::setInitialValue(qint64 value)
{
    m_options.initialValue = value;
    if (valueOf(text()).value_or(0) == value)
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (valueOf(text()).value_or(0) != m_options.initialValue)
                m_field->field()->setText(textFor(m_options.initialValue));
        },
        Qt::QueuedConnection);
}

void GlobalListItemNumberFieldWidget::onError(std::optional<QString> error)
{
    if (error == m_error)
        return;
    m_error = error;
    QMetaObject::invokeMethod(
        this,
        [this, error] {
            removeOverlay();
            if (error)
                m_overlay = globalFieldErrorOverlayEntry(this, *error);
        },
        Qt::QueuedConnection);
}

void GlobalListItemNumberFieldWidget::removeOverlay()
{
    delete m_overlay.data();
    m_overlay = nullptr;
}

KeyResult GlobalListItemNumberFieldWidget::onChainKey(const QKeyEvent& event)
{
    if (QApplication::focusWidget() != lineEdit() || !wasEnterAnyKeyPressedDown(event)
        || (event.modifiers() & ~Qt::KeypadModifier) || isAnyShortcutActivatorKeysPressed())
        return KeyResult::ignored;
    if (m_options.onSubmitted) {
        auto submitted = m_options.onSubmitted;
        submitted();
    }
    return KeyResult::handled;
}

GlobalOverlayEntry* GlobalListItemNumberFieldWidget::errorOverlay() const { return m_overlay.data(); }

} // namespace tallyra
