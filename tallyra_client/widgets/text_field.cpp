/*
 * Builds a form text field and a search box on Qt's own editors; both report to their owner
 * through callbacks kept in their options. In the form field a user's edit passes the input
 * formatters and then onEdited, which tells the owner, validates, and restyles the box through
 * showError and restyleBox; setText stays off that path. A refused edit is held in m_refusal and
 * comes first in validation until the next edit, a setText, or Backspace or Delete. Focus is
 * followed through the application's focusChanged signal, which drives selection, the owner's
 * callback and the suffix. Both widgets answer arrow keys in onChainKey and move the focus on when
 * the caret has no further to go in the text.
 */
#include "widgets/text_field.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "core/extensions/focus_extensions.h"
#include "core/input_formatters/line_edit_formatting.h"
#include "core/keyboard/focus_moves.h"
#include "core/text/form_validator.h"
#include "core/text/validation.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "core/ui/input_decoration_border.h"
#include "l10n/app_localizations.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Focus moves start from the control that has the focus now; with none nothing moves.
void moveFromFocused(FocusDirection direction)
{
    if (QWidget* focused = QApplication::focusWidget())
        moveFocusInDirection(focused, direction);
}

// The keypad modifier is not in the mask, so arrows that carry it (those of the numpad, and the
// arrow keys on macOS) still count as plain.
bool plainKey(const QKeyEvent& e)
{
    return !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier));
}

// Qt offers a key as ShortcutOverride before it looks for a matching shortcut, and as KeyPress
// after that; both count as a press here, a release does not.
bool isPress(const QKeyEvent& e) { return e.type() == QEvent::KeyPress || e.type() == QEvent::ShortcutOverride; }

// Shows or hides a part only when that changes it: showing a part that is not hidden would style
// it at once, before the field is placed, and again once it is.
void setPartShown(QWidget* part, bool shown)
{
    // isHidden() rather than isVisible(): before the field itself is shown none of its parts is
    // visible, though they are not hidden either. A new label that should show has isHidden()
    // false against shown true, so nothing is called; one that should not show has false against
    // false and is hidden.
    if (part->isHidden() == shown)
        part->setVisible(shown);
}

} // namespace

// Builds the column of label, box, helper line and error line, with the editor and the suffix slot
// inside the box. The order matters: showError and restyleBox need the box and the error label,
// and rebuildSuffix needs the slot and m_hasFocus. The owner's prefix and suffix icons join the
// layouts and so become children of the field.
GlobalTextFieldWidget::GlobalTextFieldWidget(GlobalTextFieldOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    const auto& c = ThemeManager::instance().palette();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    m_label = new QLabel(m_options.label, this);
    m_label->setObjectName(QStringLiteral("fieldLabel"));
    m_label->setTextFormat(Qt::PlainText);
    ControlStyles::label(m_label, ControlText::hint, c.textMedium);
    setPartShown(m_label, !m_options.label.isEmpty() && !m_options.collapsed);
    column->addWidget(m_label);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("tallyraFieldBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    m_boxRow = new QHBoxLayout(m_box);
    if (m_options.collapsed)
        m_boxRow->setContentsMargins(0, 0, 0, 0);
    else
        m_boxRow->setContentsMargins(m_options.contentPadding.value_or(QMargins(12, 4, 8, 4)));
    m_boxRow->setSpacing(6);
    if (m_options.prefixIcon)
        m_boxRow->addWidget(m_options.prefixIcon, 0, Qt::AlignVCenter);
    m_prefix = new QLabel(m_options.prefix, m_box);
    m_prefix->setTextFormat(Qt::PlainText);
    setPartShown(m_prefix, !m_options.prefix.isEmpty());
    m_boxRow->addWidget(m_prefix);

    // Exactly one of m_plain and m_line is made, and the null one tells the other methods which
    // kind of field this is. The maximum decides: with maxLines 1 it is a line edit whatever
    // minLines says.
    if (m_options.maxLines > 1) {
        m_plain = new QPlainTextEdit(m_box);
        m_plain->setObjectName(QStringLiteral("fieldEditor"));
        m_plain->setPlainText(m_options.initialText);
        m_plain->setPlaceholderText(m_options.hint);
        m_plain->setTabChangesFocus(true);
        ControlStyles::fieldEditor(m_plain, m_options.textStyle ? &*m_options.textStyle : nullptr);
        const int lineHeight = m_plain->fontMetrics().lineSpacing();
        // The height is fixed, not grown with the text: with a line spacing of 18, maxLines 3 and
        // minLines 1 it is 18 * 3 + 12 = 66.
        m_plain->setFixedHeight(lineHeight * std::max(m_options.maxLines, m_options.minLines) + 12);
        m_boxRow->addWidget(m_plain, 1);
        // textChanged also fires when the program sets the text, so m_settingText keeps setText
        // from being taken for an edit by the user. The line edit needs no such guard, as its
        // textEdited signal reports user edits alone.
        connect(m_plain, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_settingText)
                onEdited();
        });
    } else {
        m_line = new QLineEdit(m_options.initialText, m_box);
        m_line->setObjectName(QStringLiteral("fieldEditor"));
        m_line->setPlaceholderText(m_options.hint);
        m_line->setAlignment(m_options.textAlign | Qt::AlignVCenter);
        m_line->setEchoMode(m_options.obscureText ? QLineEdit::Password : QLineEdit::Normal);
        ControlStyles::fieldEditor(m_line, m_options.collapsed || m_options.contentPadding.has_value(),
                                   m_options.textStyle ? &*m_options.textStyle : nullptr);
        if (!m_options.collapsed)
            m_line->setMinimumHeight(40);
        m_boxRow->addWidget(m_line, 1);
        if (!m_options.inputFormatters.empty()) {
            auto* formatting = LineEditFormatting::attach(m_line, m_options.inputFormatters);
            // A refused keystroke or paste says why, and the field holds that until the next edit.
            connect(formatting, &LineEditFormatting::editRefused, this, [this](const QString& reason) {
                // Stored before it is shown, so that a validation that runs later returns the
                // refusal as well, instead of passing the older text still in the editor.
                m_refusal = reason;
                showError(reason);
                Q_EMIT editRefused(reason);
            });
        }
        // textEdited is the user's edit after the formatters have had their say (they connect first).
        connect(m_line, &QLineEdit::textEdited, this, [this] { onEdited(); });
        connect(m_line, &QLineEdit::returnPressed, this, &GlobalTextFieldWidget::submitted);
    }
    // The field is not visible yet, so this first naming queues no second try; showEvent asks
    // again once the field stands in its form.
    nameEditor();
    QWidget* ed = editor();
    if (m_options.focusNode)
        m_options.focusNode->attach(ed);
    // The filter sees the editor's events before the editor does; naming, taps, the read-only
    // mouse rules, taking back a refusal and the focus reason all hang on it.
    ed->installEventFilter(this);
    ed->setEnabled(m_options.enabled);
    setReadOnly(m_options.readOnly);
    // Focus given to the field as a whole lands in the editor, which is also the widget that
    // onFocusChange and onChainKey compare with.
    setFocusProxy(ed);

    // Holds the owner's fixed suffix icon, the spinner and, added last by rebuildSuffix, the
    // suffix from the builder.
    m_suffixSlot = new QWidget(m_box);
    auto* suffixRow = new QHBoxLayout(m_suffixSlot);
    suffixRow->setContentsMargins(0, 0, 0, 0);
    suffixRow->setSpacing(4);
    if (m_options.suffixIcon)
        suffixRow->addWidget(m_options.suffixIcon);
    m_spinner = new GlobalWorkingIndicatorWidget(14, c.primary, m_suffixSlot);
    m_spinner->setContentsMargins(0, 2, 8, 0);
    suffixRow->addWidget(m_spinner);
    m_boxRow->addWidget(m_suffixSlot, 0, Qt::AlignVCenter);
    column->addWidget(m_box);

    m_helper = new QLabel(m_options.helper, this);
    m_helper->setObjectName(QStringLiteral("fieldHelper"));
    m_helper->setTextFormat(Qt::PlainText);
    m_helper->setWordWrap(m_options.helperMaxLines.value_or(1) > 1);
    ControlStyles::label(m_helper, ControlText::small, c.textMedium);
    setPartShown(m_helper, !m_options.helper.isEmpty());
    column->addWidget(m_helper);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("fieldError"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    ControlStyles::label(m_error, ControlText::small, c.error);
    if (m_options.errorMaxLines) {
        const QFontMetrics metrics(m_error->font());
        // The first line takes the font height and each further one a line spacing: with a height
        // of 15, a spacing of 16 and two lines, 15 + 1 * 16 = 31. A limit of zero or less counts
        // as one line.
        m_error->setMaximumHeight(metrics.height() + (qMax(1, *m_options.errorMaxLines) - 1) * metrics.lineSpacing());
    }
    m_error->hide();
    column->addWidget(m_error);
    showError(m_options.errorText);

    // The text that onEdited compares with; the initial text is no edit.
    m_lastText = m_options.initialText;
    // An autofocus field counts as focused from the start, so its suffix is built for that state
    // at once. If the focus then arrives, onFocusChange finds no change in m_hasFocus and does not
    // call onFocusChanged.
    m_hasFocus = m_options.autofocus;
    rebuildSuffix();
    connect(qApp, &QApplication::focusChanged, this, &GlobalTextFieldWidget::onFocusChange);
    if (m_hasFocus)
        selectText();
    // Comes after showError(errorText), so an initial text that fails shows its own error in place
    // of the owner's.
    if (m_options.validationMode == FieldValidationMode::always)
        validate();
}

// QObject would cut this connection only in its own destructor, after QWidget has deleted the
// children. Deleting a focused editor can still emit focusChanged, and the slot would then use
// members that are already gone.
GlobalTextFieldWidget::~GlobalTextFieldWidget() { disconnect(qApp, &QApplication::focusChanged, this, nullptr); }

QWidget* GlobalTextFieldWidget::editor() const
{
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_plain);
}

QString GlobalTextFieldWidget::text() const { return m_line ? m_line->text() : m_plain->toPlainText(); }

// Replaces the text without telling onChanged, the form or the textEdited signal, and without
// validating. A held refusal belongs to the old text, so it is dropped and the owner's error text
// comes back; another error on show stays until the next validation.
void GlobalTextFieldWidget::setText(const QString& text)
{
    m_settingText = true;
    m_lastText = text;
    if (m_refusal) {
        m_refusal.reset();
        showError(m_options.errorText);
    }
    if (m_line)
        m_line->setText(text);
    else
        m_plain->setPlainText(text);
    m_settingText = false;
}

// Gives text, anchor and caret in that order, so the direction of a selection is kept.
TextEditValue GlobalTextFieldWidget::value() const
{
    if (m_line) {
        const int caret = m_line->cursorPosition();
        if (!m_line->hasSelectedText())
            return TextEditValue::withCaret(m_line->text(), caret);
        // A line edit knows the two ends of its selection and the caret, which stands at one of
        // them; the anchor is the other. In "hello" with 1 to 4 selected and the caret at 1, start
        // is 1, so the anchor is 4 and the result is base 4, extent 1.
        const int start = m_line->selectionStart();
        const int end = m_line->selectionEnd();
        return {m_line->text(), caret == start ? end : start, caret};
    }
    const QTextCursor cursor = m_plain->textCursor();
    return {m_plain->toPlainText(), cursor.anchor(), cursor.position()};
}

void GlobalTextFieldWidget::setValue(const TextEditValue& value)
{
    // The text goes in first because setting it moves the caret and drops the selection.
    setText(value.text);
    if (m_line) {
        if (value.isCollapsed())
            m_line->setCursorPosition(value.caret());
        else
            m_line->setSelection(value.selectionBase, value.selectionExtent - value.selectionBase);
        return;
    }
    QTextCursor cursor = m_plain->textCursor();
    cursor.setPosition(value.selectionBase);
    cursor.setPosition(value.selectionExtent, QTextCursor::KeepAnchor);
    m_plain->setTextCursor(cursor);
}

// Works out the error without showing it. A refusal comes first, then the rule for an empty text,
// then the validator, which is never asked about an empty text. A single space is not empty and
// does reach the validator.
std::optional<QString> GlobalTextFieldWidget::validationError() const
{
    // What was typed last was refused: the text shown is not what the user meant.
    if (m_refusal)
        return m_refusal;
    const QString current = text();
    if (!m_options.required && current.isEmpty())
        return std::nullopt;
    if (m_options.required && current.isEmpty()) {
        if (m_options.requiredMessage)
            return m_options.requiredMessage;
        return FormValidator::ensureNotEmpty(current);
    }
    return m_options.validator ? m_options.validator(current) : std::nullopt;
}

// Shows and returns the field's own error. When there is none the owner's errorText is shown
// instead, so the result can be empty while the field still displays an error.
std::optional<QString> GlobalTextFieldWidget::validate()
{
    const auto error = validationError();
    showError(error ? error : m_options.errorText);
    return error;
}

// Also returns the message when errorLineHidden keeps the line itself out of sight; a collapsed
// field reports none.
QString GlobalTextFieldWidget::shownError() const
{
    return m_inError && !m_options.collapsed ? m_error->text() : QString();
}

// Sets message, error state and box style together. An empty string counts as no error, the same
// as no value, so an owner can clear an error with either.
void GlobalTextFieldWidget::showError(const std::optional<QString>& error)
{
    m_error->setText(error.value_or(QString()));
    m_inError = error.has_value() && !error->isEmpty();
    setPartShown(m_error, m_inError && !m_options.collapsed && !m_options.errorLineHidden);
    restyleBox();
}

// The style depends on the fill, the error state and a scope around the field, so it is applied
// anew whenever one of them may have changed. A collapsed field gets the bare box and ignores all
// three.
void GlobalTextFieldWidget::restyleBox()
{
    if (m_options.collapsed) {
        ControlStyles::bareFieldBox(m_box);
        return;
    }
    ControlStyles::fieldBox(m_box, m_options.fillColor, m_inError,
                            DisableInputDecorationBorder::isRestingBorderHidden(this));
}

void GlobalTextFieldWidget::setFillColor(std::optional<QColor> fill)
{
    if (m_options.fillColor == fill)
        return;
    m_options.fillColor = fill;
    restyleBox();
}

// The text is kept in the options too, because validate falls back to it whenever the field's own
// checks pass.
void GlobalTextFieldWidget::setErrorText(std::optional<QString> error)
{
    m_options.errorText = std::move(error);
    showError(m_options.errorText);
}

// While working, the spinner takes the place of the builder's suffix; afterwards the builder is
// asked for a new one. The fixed suffix icon stays throughout.
void GlobalTextFieldWidget::setWorking(bool working)
{
    m_options.working = working;
    rebuildSuffix();
}

void GlobalTextFieldWidget::setReadOnly(bool readOnly)
{
    m_options.readOnly = readOnly;
    if (m_line)
        m_line->setReadOnly(readOnly);
    else
        m_plain->setReadOnly(readOnly);
    // A read-only field without select-all cannot be selected with the mouse.
    if (m_plain) {
        // Set after setReadOnly, because QPlainTextEdit replaces its interaction flags in that
        // call. The line edit has no such flags; eventFilter holds back its mouse selection
        // instead.
        Qt::TextInteractionFlags flags = Qt::TextEditorInteraction;
        if (readOnly)
            flags = m_options.selectAllOnFocus
                ? Qt::TextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse)
                : Qt::TextInteractionFlags(Qt::NoTextInteraction);
        m_plain->setTextInteractionFlags(flags);
    }
}

void GlobalTextFieldWidget::setObscureText(bool obscure)
{
    m_options.obscureText = obscure;
    if (m_line)
        m_line->setEchoMode(obscure ? QLineEdit::Password : QLineEdit::Normal);
}

void GlobalTextFieldWidget::setLabel(const QString& label)
{
    m_options.label = label;
    m_label->setText(label);
    setPartShown(m_label, !label.isEmpty());
    nameEditor();
}

// True when label or hint can serve as a name: a hint "0.00" has no letter and does not count,
// "Name" does.
bool GlobalTextFieldWidget::namedByOwnWords() const
{
    // A hint of an example value alone ("0") says what to type, not what the field is.
    const QString& hint = m_options.hint;
    return !m_options.label.isEmpty() || std::any_of(hint.begin(), hint.end(), [](QChar c) { return c.isLetter(); });
}

// Gives the editor its accessible name, in this order: label, hint with letters, form row, table
// column and row, and at last any hint at all. It may run many times, as the surroundings that
// name the field can change.
void GlobalTextFieldWidget::nameEditor()
{
    QWidget* ed = editor();
    const bool labelled = !m_options.label.isEmpty();
    // The hint only describes a field that has its name.
    ed->setAccessibleDescription(labelled ? m_options.hint : QString());
    if (namedByOwnWords()) {
        ed->setAccessibleName(labelled ? m_options.label : m_options.hint);
        m_rowLabelName.clear();
        return;
    }
    // Else by the label of the form row it stands in, or in a table by its column and row; a name
    // its maker gave stays.
    QString rowLabel = formRowLabelOf(this);
    if (rowLabel.isEmpty())
        rowLabel = tableColumnNameOf(this);
    // A header laid out after the field is shown is placed in the next turn: asked once again then.
    if (rowLabel.isEmpty() && isVisible() && !std::exchange(m_nameAgainQueued, true)) {
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                nameEditor();
        });
    }
    // Nothing better than an example value: named by it until a row or column names the field.
    if (rowLabel.isEmpty() && !m_options.hint.isEmpty())
        rowLabel = m_options.hint;
    // m_rowLabelName is the last name set from the surroundings, which tells it from one given by
    // the maker. A field first named "0" by its hint stores "0"; when the column "Amount" turns
    // up, the present name equals the stored one and is replaced. A name that differs from the
    // stored one is left.
    if (rowLabel.isEmpty() || (!ed->accessibleName().isEmpty() && ed->accessibleName() != m_rowLabelName))
        return;
    m_rowLabelName = rowLabel;
    ed->setAccessibleName(rowLabel);
}

void GlobalTextFieldWidget::setHelper(const QString& helper)
{
    m_options.helper = helper;
    m_helper->setText(helper);
    setPartShown(m_helper, !helper.isEmpty());
}

// Sets switch and override together: an empty function drops an earlier override, and the key then
// moves the focus by direction.
void GlobalTextFieldWidget::setLeftTraversal(bool on, std::function<void()> leftOverride)
{
    m_options.leftTraversal = on;
    m_options.leftOverride = std::move(leftOverride);
}

void GlobalTextFieldWidget::setRightTraversal(bool on, std::function<void()> rightOverride)
{
    m_options.rightTraversal = on;
    m_options.rightOverride = std::move(rightOverride);
}

// Throws away the built suffix and asks the builder for a new one with the present focus state, so
// a suffix must not hold state of its own that has to last.
void GlobalTextFieldWidget::rebuildSuffix()
{
    if (m_suffix) {
        // Hidden at once but deleted later: the rebuild can be set off from an event of the suffix
        // itself, such as a click that moves the focus, and that event still has to finish.
        m_suffix->hide();
        m_suffix->deleteLater();
        m_suffix = nullptr;
    }
    setPartShown(m_spinner, m_options.working);
    if (!m_options.working && m_options.suffixBuilder) {
        m_suffix = m_options.suffixBuilder(m_hasFocus);
        // The builder may return null for no suffix. The layout is the QHBoxLayout made in the
        // constructor, and adding to it hands the widget to the slot.
        if (m_suffix)
            static_cast<QHBoxLayout*>(m_suffixSlot->layout())->addWidget(m_suffix);
    }
    // An empty slot is hidden so that the row leaves no spacing for it.
    setPartShown(m_suffixSlot, m_options.working || m_suffix || m_options.suffixIcon);
}

void GlobalTextFieldWidget::selectText()
{
    if (!m_options.selectAllOnFocus)
        return;
    if (m_line)
        m_line->selectAll();
    else
        m_plain->selectAll();
}

// Runs for focus changes anywhere in the application and acts only when this field's editor gains
// or loses the focus. When the window loses activation, now is null and the field counts as left.
void GlobalTextFieldWidget::onFocusChange(QWidget*, QWidget* now)
{
    const bool focused = now == editor();
    // Compared with the property and not with m_hasFocus, which is already true in an autofocus
    // field before the focus comes. Qt does not restyle a widget when a dynamic property changes,
    // hence the unpolish and polish.
    if (m_box->property("focused").toBool() != focused) {
        m_box->setProperty("focused", focused);
        m_box->style()->unpolish(m_box);
        m_box->style()->polish(m_box);
    }
    if (!m_hasFocus && focused) {
        m_hasFocus = true;
        if (m_options.selectAllOnFocus)
            selectText();
        else if (m_line && m_tabbedIn)
            m_line->deselect(); // Qt selects the text of a line edit reached by Tab; the caret stays at the end
        m_tabbedIn = false;
        if (m_options.onFocusChanged)
            m_options.onFocusChanged(true);
    } else if (m_hasFocus && !focused) {
        m_hasFocus = false;
        if (m_options.onFocusChanged)
            m_options.onFocusChanged(false);
    } else {
        return;
    }
    // A window being hidden (or closed while it is destroyed) takes no new parts.
    if (m_options.suffixBuilder && !window()->testAttribute(Qt::WA_WState_Hidden))
        rebuildSuffix();
}

// The owner hears of the edit first and validation follows. validate reads the text anew, so a
// setText from within onChanged is what gets checked, while the signal at the end still carries
// the text as typed.
void GlobalTextFieldWidget::onEdited()
{
    const QString current = text();
    // A refused keystroke leaves the text as it was: no change to report.
    if (current == m_lastText)
        return;
    m_lastText = current;
    m_interacted = true;
    const bool wasRefused = m_refusal.has_value();
    m_refusal.reset();
    if (m_options.onChanged)
        m_options.onChanged(current);
    if (m_options.validationMode != FieldValidationMode::disabled)
        validate();
    else if (wasRefused)
        showError(m_options.errorText);
    GlobalFormScope::notifyChanged(this);
    Q_EMIT textEdited(current);
}

void GlobalTextFieldWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!namedByOwnWords()) {
        m_nameAgainQueued = false;
        nameEditor();
    }
    // A compact frame around the field (an ancestor with the property "tallyraCompactFieldHeight")
    // makes a one-line box that high, 8 of padding at the sides; asked once, at the first show.
    if (m_line && !m_options.collapsed && !m_options.contentPadding && !property("tallyraCompactAsked").toBool()) {
        setProperty("tallyraCompactAsked", true);
        // The nearest ancestor with a positive height wins; an unset property reads as 0 and is
        // passed over.
        for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
            const int height = up->property("tallyraCompactFieldHeight").toInt();
            if (height <= 0)
                continue;
            m_boxRow->setContentsMargins(8, 0, 8, 0);
            // With the usual minimum of 40 the line would not fit a box fixed at, say, 32.
            m_line->setMinimumHeight(0);
            m_box->setFixedHeight(height);
            break;
        }
    }
    // A scope around the field may hide its resting border; it is known once the field is placed.
    restyleBox();
    // Only the first show takes the focus; a field hidden and shown again does not pull it back
    // from another control.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(editor());
        selectText();
    }
}

bool GlobalTextFieldWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Placed anew, a field without label or hint may stand in another row or column.
    if (watched == editor() && (event->type() == QEvent::Move || event->type() == QEvent::Resize) && !namedByOwnWords()
        && isVisible())
        nameEditor();
    if (watched == editor() && event->type() == QEvent::MouseButtonRelease && m_options.onTap)
        m_options.onTap();
    // A read-only line without select-all cannot be selected with the mouse: no dragging, no
    // double or triple click, no Shift+click; a click still places the caret.
    if (m_line && watched == m_line && m_options.readOnly && !m_options.selectAllOnFocus) {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonDblClick)
            return true;
        if (type == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->buttons() != Qt::NoButton)
            return true;
        // Shift and click would stretch the selection from the caret to the mouse. The press is
        // swallowed, so the focus is asked for here.
        if (type == QEvent::MouseButtonPress && (static_cast<QMouseEvent*>(event)->modifiers() & Qt::ShiftModifier)) {
            FocusNodeX::requestFocus(m_line, Qt::MouseFocusReason);
            return true;
        }
    }
    // Backspace or Delete takes back a refused edit, also in a field they leave as it is.
    if (watched == editor() && m_refusal && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Backspace || key == Qt::Key_Delete) {
            // In an empty field that refused a letter, Backspace changes nothing and no edit is
            // reported, so the message has to go here. The refusal is reset first, or
            // validationError would return it again. The key itself still goes on.
            m_refusal.reset();
            showError(m_options.validationMode == FieldValidationMode::disabled ? m_options.errorText
                                                                                : validationError());
        }
    }
    // These are the three reasons for which a line edit selects its whole text on its own;
    // onFocusChange undoes that selection when selectAllOnFocus is off.
    if (watched == editor() && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        m_tabbedIn =
            reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
    }
    return QWidget::eventFilter(watched, event);
}

// Both ends must be at 0, so a selection never counts as the start; in an empty field the caret is
// at the start and at the end.
bool GlobalTextFieldWidget::caretAtStart() const
{
    const TextEditValue v = value();
    return v.selectionBase == 0 && v.selectionExtent == 0;
}

bool GlobalTextFieldWidget::caretAtEnd() const
{
    const TextEditValue v = value();
    const int n = int(v.text.size());
    return v.selectionBase == n && v.selectionExtent == n;
}

// Decides what a key does before the editor acts on it: toFocus where the caret still has room to
// move, handled where the field has acted, ignored for the rest. With keyArguments set, they
// decide alone and nothing below runs.
KeyResult GlobalTextFieldWidget::onChainKey(const QKeyEvent& event)
{
    if (m_options.keyArguments)
        return m_options.keyArguments->onKey(event);
    // Keys of the field's own trailing buttons are theirs.
    if (!isPress(event) || event.isAutoRepeat() || QApplication::focusWidget() != editor())
        return KeyResult::ignored;
    const int key = event.key();
    const bool plain = plainKey(event);
    if (plain && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        const TextEditValue v = value();
        const int caretLine =
            int(v.text.left(std::min(v.selectionBase, v.selectionExtent)).count(QLatin1Char('\n'))) + 1;
        const int lineCount = int(v.text.count(QLatin1Char('\n'))) + 1;
        if (key == Qt::Key_Up && m_options.upTraversal) {
            if (caretLine > 1)
                return KeyResult::toFocus;
            if (m_options.upOverride)
                m_options.upOverride();
            else
                moveFromFocused(FocusDirection::up);
            return KeyResult::handled;
        }
        if (key == Qt::Key_Down && m_options.downTraversal) {
            if (caretLine < lineCount)
                return KeyResult::toFocus;
            if (m_options.downOverride)
                m_options.downOverride();
            else
                moveFromFocused(FocusDirection::down);
            return KeyResult::handled;
        }
        // A multi-line field moves its caret between lines.
        return isMultiLine() ? KeyResult::toFocus : KeyResult::ignored;
    }
    if (plain && key == Qt::Key_Left && m_options.leftTraversal) {
        // A selection also ends up here, so the first Left belongs to the editor and the focus
        // moves only once the caret stands alone at 0.
        if (!caretAtStart())
            return KeyResult::toFocus;
        if (m_options.leftOverride)
            m_options.leftOverride();
        else
            moveFromFocused(FocusDirection::left);
        return KeyResult::handled;
    }
    if (plain && key == Qt::Key_Right && m_options.rightTraversal) {
        if (!caretAtEnd())
            return KeyResult::toFocus;
        if (m_options.rightOverride)
            m_options.rightOverride();
        else
            moveFromFocused(FocusDirection::right);
        return KeyResult::handled;
    }
    // The numpad Enter submits and goes no further; with Ctrl it is the form's submit key.
    if (key == Qt::Key_Enter && !(event.modifiers() & Qt::ControlModifier)) {
        submitted();
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void GlobalTextFieldWidget::submitted()
{
    // onSubmitted may delete this field. The pointer then turns null and is tested before any
    // member is touched.
    QPointer<GlobalTextFieldWidget> self(this);
    if (m_options.onSubmitted)
        m_options.onSubmitted(text());
    // The callback may have closed the form or moved the focus itself.
    if (self && m_options.textInputAction == TextInputAction::next && editor()->hasFocus())
        moveFocusInOrder(editor(), true);
}

// Lays out magnifier, line, clear button and suffix in one row. The clear button exists only when
// the owner gave onCleared at construction, so the other methods test m_clear for null.
GlobalTextFieldSearchWidget::GlobalTextFieldSearchWidget(GlobalTextFieldSearchOptions options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options))
{
    const auto& c = ThemeManager::instance().palette();
    setObjectName(QStringLiteral("tallyraSearchBox"));
    setAttribute(Qt::WA_StyledBackground);
    ControlStyles::searchBox(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(0);
    // The rounded magnifier, 14 clear on both sides: 48 wide in all.
    auto* magnifier = new SymbolIconView(ViewGlyph::search, 20, c.textHint, this);
    magnifier->setObjectName(QStringLiteral("searchIcon"));
    magnifier->setRounded(true);
    row->addSpacing(14);
    row->addWidget(magnifier, 0, Qt::AlignVCenter);
    row->addSpacing(14);
    m_line = new QLineEdit(this);
    m_line->setObjectName(QStringLiteral("searchEditor"));
    m_line->setPlaceholderText(m_options.hint);
    // A search field has no label: its hint names it.
    m_line->setAccessibleName(m_options.hint);
    m_line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ControlStyles::searchEditor(m_line, m_options.dense);
    row->addWidget(m_line, 1);
    setFocusProxy(m_line);
    if (m_options.onCleared) {
        m_clear = new QToolButton(this);
        m_clear->setObjectName(QStringLiteral("searchClear"));
        m_clear->setText(QStringLiteral("✕"));
        nameByCatalogue(m_clear, &AppLocalizations::clearSearchButtonName);
        m_clear->setAutoRaise(true);
        // Click focus alone keeps the button out of the Tab order; strong focus lets Tab reach it
        // too.
        m_clear->setFocusPolicy(m_options.skipClearInTraversal ? Qt::ClickFocus : Qt::StrongFocus);
        ControlStyles::searchClearButton(m_clear);
        connect(m_clear, &QToolButton::clicked, this, [this] {
            // clear() emits textChanged but not textEdited, so onChanged stays silent and
            // onCleared is the one report. An empty line hides the very button that was clicked,
            // so the focus is put back in the line before the owner is told.
            m_line->clear();
            updateClear();
            FocusNodeX::requestFocus(m_line);
            if (m_options.onCleared)
                m_options.onCleared();
        });
        row->addWidget(m_clear);
    }
    if (m_options.suffix)
        row->addWidget(m_options.suffix);
    connect(m_line, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_options.onChanged)
            m_options.onChanged(t);
        updateClear();
    });
    // textChanged also covers setText and clear(), which textEdited leaves out, so the clear
    // button follows the text however it changes.
    connect(m_line, &QLineEdit::textChanged, this, [this] { updateClear(); });
    connect(m_line, &QLineEdit::returnPressed, this, [this] {
        if (m_options.onSubmitted)
            m_options.onSubmitted(m_line->text());
    });
    // No signal has fired yet, and the line starts out empty: this hides the button for the first
    // show.
    updateClear();
}

QString GlobalTextFieldSearchWidget::text() const { return m_line->text(); }

// The owner's onChanged is not called, since that hangs on textEdited.
void GlobalTextFieldSearchWidget::setText(const QString& text) { m_line->setText(text); }

// Judged by the text and not by the button's visibility, so the answer also holds before the box
// is on screen.
bool GlobalTextFieldSearchWidget::clearShown() const { return m_clear && !m_line->text().isEmpty(); }

void GlobalTextFieldSearchWidget::updateClear()
{
    if (m_clear)
        m_clear->setVisible(!m_line->text().isEmpty());
}

void GlobalTextFieldSearchWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(m_line);
    }
}

// Acts only while the line itself has the focus; keys pressed on the clear button are ignored
// here. As in the form field, Left and Right leave the line only with no selection and the caret
// at that end.
KeyResult GlobalTextFieldSearchWidget::onChainKey(const QKeyEvent& event)
{
    if (!isPress(event) || event.isAutoRepeat() || !plainKey(event) || QApplication::focusWidget() != m_line)
        return KeyResult::ignored;
    const int n = int(m_line->text().size());
    const bool collapsed = !m_line->hasSelectedText();
    if (event.key() == Qt::Key_Left && m_options.leftTraversal) {
        if (!(collapsed && m_line->cursorPosition() == 0))
            return KeyResult::toFocus;
        if (m_options.leftOverride)
            m_options.leftOverride();
        else
            moveFromFocused(FocusDirection::left);
        return KeyResult::handled;
    }
    if (event.key() == Qt::Key_Right && m_options.rightTraversal) {
        if (!(collapsed && m_line->cursorPosition() == n))
            return KeyResult::toFocus;
        // In "abc" with the caret at 3, Right goes to the clear button. In an empty line the caret
        // is at 0, which is also the end, and with no clear button on show the focus moves on to
        // the right.
        if (clearShown())
            FocusNodeX::requestFocus(m_clear);
        else
            moveFromFocused(FocusDirection::right);
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

} // namespace tallyra
