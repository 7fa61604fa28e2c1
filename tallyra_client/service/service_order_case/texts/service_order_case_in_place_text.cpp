/*
 * Shows a text with a pencil and swaps it for an editor in the same place when the row is
 * activated. The display row lives as long as the widget, while the editor is built by
 * startEditing and dropped again on cancel, on a successful save or when saving is withdrawn.
 * m_editing and m_saving decide what render shows, so each step changes them first and renders
 * afterwards. save awaits the callback from the inputs, and a returned error keeps the editor
 * open. When editing ends, the focus goes back to the row or on to the case.
 */
#include "service/service_order_case/texts/service_order_case_in_place_text.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/state_colors.h"
#include "core/ui/accessible.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/service_order_case_focus.h"
#include "service/service_order_intake/widgets/service_order_intake_caution_line.h"
#include "widgets/buttons.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {
constexpr char32_t kInPlacePencil = 0xE3C9;
constexpr char32_t kInPlaceWarning = 0xE002;
constexpr char32_t kInPlaceCheck = 0xE5CA;
} // namespace

// ---- display row ------------------------------------------------------------------------------

ServiceOrderCaseInPlaceDisplayWidget::ServiceOrderCaseInPlaceDisplayWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ServiceOrderCaseInPlaceText"));
}

KeyResult ServiceOrderCaseInPlaceDisplayWidget::onChainKey(const QKeyEvent& event)
{
    // Acts only when the row itself has the focus; keys meant for a widget inside it pass on
    // unhandled.
    if (event.type() == QEvent::KeyRelease || QApplication::focusWidget() != this)
        return KeyResult::ignored;
    // Keys with Ctrl belong to the case's shortcuts.
    if (event.modifiers() & Qt::ControlModifier)
        return KeyResult::ignored;
    if (event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter)
        return KeyResult::ignored;
    // onActivated returns false when the text cannot be edited. Enter then counts as ignored and
    // stays available to others.
    if (onActivated && onActivated())
        return KeyResult::handled;
    return KeyResult::ignored;
}

void ServiceOrderCaseInPlaceDisplayWidget::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(ThemeManager::instance().palette().focusedBorder(), 2));
    p.setBrush(Qt::NoBrush);
    // Inset by 1, half the pen's width, so the 2 px ring lies fully inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
}

void ServiceOrderCaseInPlaceDisplayWidget::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The ring depends on the focus, so both focus events have to ask for a repaint.
    update();
}

void ServiceOrderCaseInPlaceDisplayWidget::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

void ServiceOrderCaseInPlaceDisplayWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Acts on release inside the row, so a press that is dragged off it does nothing. Activation
    // hides the row but does not delete it, and the base handler can still run afterwards.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onActivated)
        onActivated();
    QWidget::mouseReleaseEvent(event);
}

// ---- in-place text ----------------------------------------------------------------------------

ServiceOrderCaseInPlaceTextWidget::ServiceOrderCaseInPlaceTextWidget(Inputs inputs, QWidget* parent)
    : QWidget(parent), m_inputs(std::move(inputs))
{
    // The group: never a stop itself; it tells whether the focus is inside.
    setObjectName(QStringLiteral("ServiceOrderCaseInPlaceTextGroup"));
    setFocusPolicy(Qt::NoFocus);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    buildDisplay();
    render();
}

ServiceOrderCaseInPlaceTextWidget::~ServiceOrderCaseInPlaceTextWidget()
{
    serviceOrderCaseControlLeaving(this, m_caseFocus);
}

bool ServiceOrderCaseInPlaceTextWidget::event(QEvent* event)
{
    // The case focus is looked up while the widget is placed or shown and then remembered; the
    // destructor uses the remembered one and does not search the parents again.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        m_caseFocus = ServiceOrderCaseFocus::of(this);
    return QWidget::event(event);
}

void ServiceOrderCaseInPlaceTextWidget::buildDisplay()
{
    m_displayMode = new QWidget;
    m_displayMode->setObjectName(QStringLiteral("ServiceOrderCaseInPlaceDisplayMode"));
    auto* column = new QVBoxLayout(m_displayMode);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_displayRow = new ServiceOrderCaseInPlaceDisplayWidget;
    QPointer<ServiceOrderCaseInPlaceTextWidget> self(this);
    // The result tells onChainKey whether the key was used.
    m_displayRow->onActivated = [self] {
        if (!self || !self->isEditable())
            return false;
        self->startEditing();
        return true;
    };
    // A button to a reader: named by the field's label and its text, pressed to edit it.
    setAccessibleAs(m_displayRow,
                    {.role = QAccessible::Button,
                     .name =
                         [self] {
                             if (!self)
                                 return QString();
                             const QString text = self->m_inputs.text.simplified();
                             return text.isEmpty() ? self->m_inputs.label
                                                   : self->m_inputs.label + QStringLiteral(": ") + text;
                         },
                     .press =
                         [self] {
                             if (self && self->isEditable())
                                 self->startEditing();
                         },
                     .leaf = true});
    auto* row = new QHBoxLayout(m_displayRow);
    row->setContentsMargins(4, 4, 4, 4);
    row->setSpacing(8);
    // An empty widget stands in when no display is given, so the row's first place is always taken
    // and the text column keeps its stretch.
    m_display = m_inputs.display ? m_inputs.display : new QWidget;
    row->addWidget(m_display, 1);
    m_pencil = new SymbolIconView(kInPlacePencil, 16, ThemeManager::instance().palette().textMedium);
    m_pencil->setObjectName(QStringLiteral("ServiceOrderCaseInPlacePencil"));
    m_pencil->setToolTip(AppLocalizations::current().edit());
    row->addWidget(m_pencil, 0, Qt::AlignTop);
    column->addWidget(m_displayRow);
    if (m_inputs.trailing) {
        m_trailing = m_inputs.trailing;
        column->addWidget(m_trailing, 0, Qt::AlignLeft);
    }
    m_column->addWidget(m_displayMode);
}

void ServiceOrderCaseInPlaceTextWidget::setInputs(Inputs inputs)
{
    // Has to be compared before m_inputs is overwritten below.
    const bool lostSave = m_inputs.onSaved && !inputs.onSaved;
    auto* row = static_cast<QHBoxLayout*>(m_displayRow->layout());
    // A null display keeps the present one, whereas a null trailing widget below removes the
    // present one. In both cases the replaced widget is deleted here, so a caller must not go on
    // using it.
    if (inputs.display && inputs.display != m_display) {
        delete m_display.data();
        m_display = inputs.display;
        row->insertWidget(0, m_display, 1);
    }
    if (inputs.trailing != m_trailing.data()) {
        delete m_trailing.data();
        m_trailing = inputs.trailing;
        if (m_trailing)
            static_cast<QVBoxLayout*>(m_displayMode->layout())->addWidget(m_trailing, 0, Qt::AlignLeft);
    }
    // m_display and m_trailing are the tracked pointers from now on; the raw copies are cleared so
    // that m_inputs never holds a pointer to a deleted widget.
    inputs.display = nullptr;
    inputs.trailing = nullptr;
    m_inputs = std::move(inputs);
    // The case turned read-only while its text was being edited: the editor goes.
    if (lostSave && m_editing && !m_saving) {
        // Read before the editor is dropped, because hiding it takes the focus away and the answer
        // would then be no.
        const bool hadFocus = focusIsInside();
        m_editing = false;
        m_error.reset();
        dropEditor();
        render();
        if (hadFocus)
            focusDisplayAfterLeavingEdit();
        return;
    }
    render();
}

QWidget* ServiceOrderCaseInPlaceTextWidget::editFocusNode() const { return m_field ? m_field->editor() : nullptr; }

bool ServiceOrderCaseInPlaceTextWidget::focusIsInside() const
{
    QWidget* focus = QApplication::focusWidget();
    // isAncestorOf does not count the widget itself, hence the separate comparison.
    return focus && (focus == this || isAncestorOf(focus));
}

void ServiceOrderCaseInPlaceTextWidget::buildEditor()
{
    const AppLocalizations& l = AppLocalizations::current();
    m_editMode = new QWidget;
    m_editMode->setObjectName(QStringLiteral("ServiceOrderCaseInPlaceEditMode"));
    auto* column = new QVBoxLayout(m_editMode);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    GlobalTextFieldOptions options;
    options.label = m_inputs.label;
    options.initialText = m_inputs.text;
    options.minLines = m_inputs.multiline ? 3 : 1;
    options.maxLines = m_inputs.multiline ? 8 : 1;
    QPointer<ServiceOrderCaseInPlaceTextWidget> self(this);
    // Only a single-line field saves through its own submit. In a multi-line one, saving is left
    // to the button and the form shortcuts.
    if (!m_inputs.multiline)
        options.onSubmitted = [self](const QString&) {
            if (self)
                spawn(self->save(), QStringLiteral("case text save"));
        };
    m_field = new GlobalTextFieldWidget(options);
    m_field->setObjectName(QStringLiteral("ServiceOrderCaseInPlaceTextField"));

    ButtonOptions cancelOptions;
    cancelOptions.compact = true;
    m_cancel = new GlobalButton(
        GlobalButtonKind::text, l.cancel(),
        [self] {
            if (self)
                self->cancelEditing();
        },
        cancelOptions);
    m_cancel->setObjectName(QStringLiteral("ServiceOrderCaseInPlaceCancel"));
    ButtonOptions saveOptions;
    saveOptions.symbol = kInPlaceCheck;
    saveOptions.shortcut = ShortcutConfig(Qt::Key_Return, true);
    m_save = new GlobalButton(
        GlobalButtonKind::primary, l.save(),
        [self] {
            if (self)
                spawn(self->save(), QStringLiteral("case text save"));
        },
        saveOptions);
    m_save->setObjectName(QStringLiteral("ServiceOrderCaseInPlaceSave"));

    if (m_inputs.multiline) {
        column->addWidget(m_field);
        auto* buttons = new QHBoxLayout;
        buttons->setSpacing(8);
        buttons->addStretch(1);
        buttons->addWidget(m_cancel);
        buttons->addWidget(m_save);
        column->addLayout(buttons);
    } else {
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        line->addWidget(m_field, 1);
        line->addWidget(m_cancel, 0, Qt::AlignVCenter);
        line->addWidget(m_save, 0, Qt::AlignVCenter);
        column->addLayout(line);
    }
    m_errorLine = new ServiceOrderIntakeCautionLineWidget(QString(), warningRed(), kInPlaceWarning);
    m_errorLine->setObjectName(QStringLiteral("ServiceOrderCaseInPlaceError"));
    column->addWidget(m_errorLine);

    FormShortcutCallbacks keys;
    keys.onSubmit = [self] {
        if (self)
            spawn(self->save(), QStringLiteral("case text save"));
    };
    keys.onCancel = [self] {
        if (self)
            self->cancelEditing();
    };
    auto* shortcuts = new GlobalFormShortcuts(keys, m_editMode);
    m_column->addWidget(shortcuts);
    // From here on m_editMode is the shortcut wrapper around the fields, so render and dropEditor
    // show, hide and delete both as one.
    m_editMode = shortcuts;
}

void ServiceOrderCaseInPlaceTextWidget::dropEditor()
{
    // The members are cleared before the old editor is hidden, so whatever the loss of focus sets
    // off finds no editor. The deletion is deferred because this can run inside the click of the
    // editor's own cancel button.
    QWidget* old = m_editMode.data();
    m_field = nullptr;
    m_save = m_cancel = nullptr;
    m_errorLine = nullptr;
    m_editMode = nullptr;
    if (old) {
        old->hide();
        old->deleteLater();
    }
}

void ServiceOrderCaseInPlaceTextWidget::render()
{
    const bool editable = isEditable();
    m_displayMode->setVisible(!m_editing);
    m_pencil->setVisible(editable);
    // A read-only row can still be a focus stop when the inputs ask for it, though it then has no
    // pencil and no hand cursor.
    m_displayRow->setFocusPolicy(editable || m_inputs.alwaysFocusable ? Qt::StrongFocus : Qt::NoFocus);
    m_displayRow->setCursor(editable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The fields below exist only together with the editor.
    if (!m_editMode)
        return;
    m_editMode->setVisible(m_editing);
    m_field->setReadOnly(m_saving);
    m_cancel->setButtonDisabled(m_saving);
    m_save->setWorking(m_saving);
    auto* line = static_cast<ServiceOrderIntakeCautionLineWidget*>(m_errorLine);
    line->textLabel()->setText(m_error.value_or(QString()));
    m_errorLine->setVisible(m_error.has_value());
}

void ServiceOrderCaseInPlaceTextWidget::startEditing()
{
    if (!isEditable() || m_editing)
        return;
    // Each edit gets a new editor, so label, line count and text come from the present inputs and
    // nothing is left over from an earlier edit.
    dropEditor();
    buildEditor();
    m_editing = true;
    m_error.reset();
    m_field->setText(m_inputs.text);
    if (QLineEdit* line = m_field->lineEdit())
        line->selectAll();
    else if (QPlainTextEdit* plain = m_field->plainTextEdit())
        plain->selectAll();
    render();
    FocusNodeX::requestFocusDelayed(m_field->editor());
}

void ServiceOrderCaseInPlaceTextWidget::cancelEditing()
{
    // A running save cannot be cancelled; its result decides whether the editor closes.
    if (!m_editing || m_saving)
        return;
    m_editing = false;
    m_error.reset();
    dropEditor();
    // Shows the row again before it is given the focus, since a hidden widget cannot take it.
    render();
    focusDisplayAfterLeavingEdit();
}

QCoro::Task<void> ServiceOrderCaseInPlaceTextWidget::save()
{
    // The field's submit, the button and the form shortcut all lead here. m_saving turns away a
    // second call while the first is waiting.
    if (!isEditable() || !m_editing || m_saving || !m_field)
        co_return;
    const QString text = m_field->text().trimmed();
    // Compared without outer spaces: " Ready " against "Ready" is no change and closes the editor
    // without calling onSaved. Clearing the field is a change, and the empty text is handed over.
    if (text == m_inputs.text.trimmed()) {
        cancelEditing();
        co_return;
    }
    QPointer<ServiceOrderCaseInPlaceTextWidget> self(this);
    m_saving = true;
    m_error.reset();
    render();
    // A copy in the coroutine's frame, because setInputs may replace m_inputs during the wait, and
    // a callback that is itself a coroutine lambda needs its captures until it ends.
    auto onSaved = m_inputs.onSaved;
    auto saving = onSaved(text);
    const std::optional<QString> error = co_await std::move(saving);
    // The widget may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_saving = false;
    m_error = error;
    if (!m_editing) {
        render();
        co_return;
    }
    // An error means the text was not accepted. The editor stays open with what was typed, and the
    // focus returns to it for another try.
    if (error) {
        render();
        if (QWidget* editor = editFocusNode())
            FocusNodeX::requestFocus(editor);
        co_return;
    }
    // The display is not changed here: the row shows the saved text once setInputs brings it.
    m_editing = false;
    dropEditor();
    render();
    focusDisplayAfterLeavingEdit();
}

void ServiceOrderCaseInPlaceTextWidget::focusDisplayAfterLeavingEdit()
{
    // A row that is no focus stop cannot take the focus back, so it goes on to the case's work
    // area or rail, if a case focus is known.
    if (isEditable() || m_inputs.alwaysFocusable) {
        FocusNodeX::requestFocusDelayed(m_displayRow);
        return;
    }
    if (m_caseFocus)
        m_caseFocus->focusWorkOrRailAfterFrame();
}

} // namespace tallyra
