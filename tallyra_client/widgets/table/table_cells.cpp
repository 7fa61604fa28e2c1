/*
 * Table cells that act on a click or Enter: a focusable cell with a copying variant, a delete
 * button and a print button. Clicks come in through the mouse handlers, where a press sets
 * m_pressed and the matching release calls activate(). Keys come in through onChainKey, which acts
 * only while the cell itself is the focus widget. Both paths meet in one method per cell that runs
 * the caller's callback. For the button cells, pointer and focus events go through setHighlighted,
 * which stores the state first because fillColor and iconColor read it.
 */
#include "widgets/table/table_cells.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/shortcuts.h"
#include "core/layout/single_child.h"
#include "core/theme/app_theme.h"
#include "core/theme/symbol_icon.h"
#include "core/ui/accessible.h"
#include "core/ui/focus_node.h"
#include "l10n/app_localizations.h"
#include "widgets/copy_views.h"
#include "widgets/symbol_icon_view.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

const ColorTheme& cellPalette() { return ThemeManager::instance().palette(); }

// The keypad's Enter carries KeypadModifier, so that one bit is masked out before the test: Enter
// on the keypad passes, Shift+Enter does not.
bool isPlainEnterDown(const QKeyEvent& e)
{
    return wasEnterAnyKeyPressedDown(e) && !(e.modifiers() & ~Qt::KeypadModifier)
        && !isAnyShortcutActivatorKeysPressed();
}

QColor focusedCellLine()
{
    // Works on a copy, so the palette's own primary colour keeps its opacity.
    QColor c = cellPalette().primary;
    c.setAlphaF(0.5);
    return c;
}

// A cell's face for an icon button: the table cell with its icon centred.
GlobalTableCellWidget* iconCell(QWidget* content, int borderWidth)
{
    return new GlobalTableCellWidget({.alignment = Qt::AlignCenter, .borderWidth = borderWidth}, content);
}

} // namespace

// ---- Focusable cell ----

GlobalFocusableTableCellWidget::GlobalFocusableTableCellWidget(GlobalFocusableTableCellOptions options, QWidget* child,
                                                               QWidget* parent)
    : GlobalTableCellWidget({.alignment = options.alignment,
                             .padding = options.padding,
                             .backgroundColor = options.backgroundColor,
                             .horizontalBorderColor = options.borderColor,
                             .verticalBorderColor = options.borderColor,
                             .borderWidth = 1},
                            child, parent),
      m_options(std::move(options))
{
    if (!m_options.debugLabel.isEmpty())
        setObjectName(m_options.debugLabel);
    // A cell of its row to a reader, named by what it shows; showing no text (an input, an image,
    // a mark), by its column and row.
    setAccessibleAs(this, {.role = QAccessible::Cell, .name = [this] {
                               // An explicit accessible name wins over the texts found inside the
                               // cell. Either counts only if it holds a letter or digit: "12.5" is
                               // read as it is, while a lone "-" gives way to the column name.
                               const QString own =
                                   accessibleName().isEmpty() ? accessibleTextsIn(this) : accessibleName();
                               return std::any_of(own.begin(), own.end(), [](QChar c) { return c.isLetterOrNumber(); })
                                   ? own
                                   : tableColumnNameOf(this);
                           }});
    // This policy is also what activate() and showEvent consult before they ask for focus, so a
    // cell that cannot be focused still answers a tap.
    setFocusPolicy(m_options.canRequestFocus ? Qt::StrongFocus : Qt::NoFocus);
    if (m_options.focusNode)
        m_options.focusNode->attach(this);
    // Sets the field directly instead of through setCellFocus, so that building a cell never calls
    // onFocusChange.
    m_hasFocus = hasFocus();
    applyLines();
}

// While the cell is focused the new colour is only stored; it shows once focus leaves and
// applyLines takes the resting branch.
void GlobalFocusableTableCellWidget::setBorderColor(std::optional<QColor> color)
{
    m_options.borderColor = color;
    applyLines();
}

void GlobalFocusableTableCellWidget::applyLines()
{
    if (m_hasFocus)
        setLines(focusedCellLine(), focusedCellLine(), 2);
    else
        setLines(m_options.borderColor, m_options.borderColor, 1);
}

// Calls onFocusChange once per real change. When the window is left and entered again, m_hasFocus
// stays true in between, so the second focus-in stops at the check below.
void GlobalFocusableTableCellWidget::setCellFocus(bool focus)
{
    if (focus == m_hasFocus)
        return;
    m_hasFocus = focus;
    if (m_options.onFocusChange) {
        // Called through a copy, because the callback may call setOnFocusChange and so replace the
        // function while it is still running.
        auto notify = m_options.onFocusChange;
        notify(focus);
    }
    applyLines();
}

void GlobalFocusableTableCellWidget::focusInEvent(QFocusEvent* event)
{
    GlobalTableCellWidget::focusInEvent(event);
    setCellFocus(true);
}

void GlobalFocusableTableCellWidget::focusOutEvent(QFocusEvent* event)
{
    GlobalTableCellWidget::focusOutEvent(event);
    // The window losing the keyboard leaves the cell its focus.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setCellFocus(false);
}

// Shared by click and Enter. Focus is requested before the tap runs, and onTap is copied because
// the tap may install another one through setOnTap.
void GlobalFocusableTableCellWidget::activate()
{
    if (focusPolicy() != Qt::NoFocus)
        FocusNodeX::requestFocus(this);
    if (m_options.onTap) {
        auto tap = m_options.onTap;
        tap();
    }
}

KeyResult GlobalFocusableTableCellWidget::onChainKey(const QKeyEvent& event)
{
    // Keys typed into a child, such as an input inside the cell, are left alone: the focus widget
    // is then the child and not the cell.
    if (QApplication::focusWidget() != this)
        return KeyResult::ignored;
    // The handler's answer is final. If it returns ignored, the Enter handling below is not tried.
    if (m_keyHandler)
        return m_keyHandler(event);
    // Without an onTap, Enter is not consumed and stays available to the rest of the key chain.
    if (isPlainEnterDown(event) && m_options.onTap) {
        activate();
        return KeyResult::handled;
    }
    return KeyResult::ignored;
}

void GlobalFocusableTableCellWidget::mousePressEvent(QMouseEvent* event)
{
    // A press of another button clears the flag, so a tap needs a left press followed by a left
    // release.
    m_pressed = event->button() == Qt::LeftButton;
    GlobalTableCellWidget::mousePressEvent(event);
    // Accepted after the base handler has run, so the press stops here and does not go on to the
    // parent widget.
    event->accept();
}

void GlobalFocusableTableCellWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Reads and clears the flag in one step, before activate() runs foreign code. A press that is
    // dragged out of the cell ends here without a tap.
    const bool pressed = std::exchange(m_pressed, false);
    event->accept();
    if (pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        activate();
}

void GlobalFocusableTableCellWidget::showEvent(QShowEvent* event)
{
    GlobalTableCellWidget::showEvent(event);
    // Only the first show takes the focus. Hiding and showing the cell again later does not pull
    // focus back to it.
    if (m_options.autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        if (focusPolicy() != Qt::NoFocus)
            FocusNodeX::requestFocus(this);
    }
}

GlobalFocusableCopyableTableCellWidget::GlobalFocusableCopyableTableCellWidget(Qt::Alignment alignment,
                                                                               QString copyText, QWidget* child,
                                                                               QString debugLabel, QWidget* parent)
    : GlobalFocusableTableCellWidget({.alignment = alignment, .debugLabel = std::move(debugLabel)}, child, parent),
      m_copyText(std::move(copyText))
{
    // The text is read from the member at the time of the tap. Calling setOnTap later would
    // replace the copying.
    setOnTap([this] { GlobalClipboardCopyWithFeedbackWidget::copyWithFeedback(m_copyText); });
}

// ---- Button cells ----

template <class Base>
void GlobalButtonCell<Base>::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setHighlighted(true);
}

template <class Base>
void GlobalButtonCell<Base>::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setHighlighted(false);
}

template <class Base>
void GlobalButtonCell<Base>::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    setHighlighted(true);
}

template <class Base>
void GlobalButtonCell<Base>::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    setHighlighted(false);
}

template <class Base>
void GlobalButtonCell<Base>::mousePressEvent(QMouseEvent* event)
{
    m_pressed = takesClicks() && event->button() == Qt::LeftButton;
    event->accept();
}

// The flag is cleared first in the condition, so a press is used up even if the cell has stopped
// taking clicks in the meantime.
template <class Base>
void GlobalButtonCell<Base>::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (std::exchange(m_pressed, false) && takesClicks() && this->rect().contains(event->position().toPoint()))
        activate();
}

// The member definitions live in this source file, and the header declares these two instances
// extern. Another base class needs a line in both places.
template class GlobalButtonCell<GlobalTableCellWidget>;
template class GlobalButtonCell<QWidget>;

// ---- Delete cell ----

GlobalDeleteButtonCellWidget::GlobalDeleteButtonCellWidget(bool disabled, int borderWidth,
                                                           std::function<void()> onDelete, QWidget* parent)
    : GlobalButtonCell({.alignment = Qt::AlignCenter, .borderWidth = borderWidth}, nullptr, parent),
      m_disabled(disabled), m_onDelete(std::move(onDelete))
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(m_disabled ? Qt::NoFocus : Qt::StrongFocus);
    // With this set, the mouse passes through a disabled cell to what lies beneath, so its enter,
    // press and release handlers are not reached.
    setAttribute(Qt::WA_TransparentForMouseEvents, m_disabled);
    // A button of its row to a reader, pressed as a tap.
    setAccessibleAs(this,
                    {.role = QAccessible::Button,
                     .name = [] { return AppLocalizations::current().delete_(); },
                     .press =
                         [this] {
                             // A reader's press comes in here directly, past the mouse and focus
                             // settings, so the disabled state has to be checked again.
                             if (!m_disabled && m_onDelete)
                                 m_onDelete();
                         },
                     .leaf = true});
}

// No value means that the cell has no fill of its own.
std::optional<QColor> GlobalDeleteButtonCellWidget::fillColor() const
{
    if (!m_highlighted)
        return std::nullopt;
    return m_disabled ? cellPalette().textDisabled : destructiveRed();
}

QColor GlobalDeleteButtonCellWidget::iconColor() const
{
    QColor c = m_highlighted ? cellPalette().surface : cellPalette().textMedium;
    // Scales the opacity instead of setting it, so a colour that is already translucent stays in
    // proportion: 1.0 becomes 0.5, and 0.6 becomes 0.3.
    if (m_disabled)
        c.setAlphaF(c.alphaF() * 0.5);
    return c;
}

void GlobalDeleteButtonCellWidget::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setBackgroundColor(fillColor());
    // The icon is painted by this widget, so its change of colour needs a repaint too.
    update();
}

void GlobalDeleteButtonCellWidget::paintEvent(QPaintEvent* event)
{
    // The cell's face and lines, then its icon in the middle (drawn here: one widget per cell).
    GlobalTableCellWidget::paintEvent(event);
    // Without the symbol font the cell keeps its face and lines and just shows no icon.
    const std::optional<QFont> font = symbolIconFont(20);
    if (!font)
        return;
    // Opened after the base has finished painting, since a widget can have only one active painter
    // at a time.
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(*font);
    p.setPen(iconColor());
    const char32_t glyph = ViewGlyph::deleteOutline;
    p.drawText(rect(), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
}

KeyResult GlobalDeleteButtonCellWidget::onChainKey(const QKeyEvent& event)
{
    if (m_disabled || QApplication::focusWidget() != this || !isPlainEnterDown(event))
        return KeyResult::ignored;
    activate();
    return KeyResult::handled;
}

void GlobalDeleteButtonCellWidget::activate()
{
    // The callback may well remove the row and this cell with it. The local copy keeps the running
    // function alive, and nothing here touches the cell afterwards.
    if (m_onDelete) {
        auto del = m_onDelete;
        del();
    }
}

// ---- Print cell ----

GlobalPrintButtonCellWidget::GlobalPrintButtonCellWidget(std::function<void()> onPrint, bool isPrinting, bool autofocus,
                                                         QWidget* parent)
    : GlobalButtonCell(parent), m_onPrint(std::move(onPrint)), m_printing(isPrinting), m_autofocus(autofocus),
      m_highlighted(autofocus)
{
    // Icon and indicator share one face inside the cell. setPrinting shows one and hides the
    // other, so the visible one sits in the centre.
    auto* face = new QWidget;
    auto* stack = new QVBoxLayout(face);
    stack->setContentsMargins(0, 0, 0, 0);
    m_icon = new SymbolIconView(ViewGlyph::print, 20);
    m_working = new GlobalWorkingIndicatorWidget(16);
    stack->addWidget(m_icon, 0, Qt::AlignCenter);
    stack->addWidget(m_working, 0, Qt::AlignCenter);
    m_cell = iconCell(face, 1);
    setSingleChild(this, m_cell);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // A button to a reader: its column and row where its header names them, else what it does.
    setAccessibleAs(this,
                    {.role = QAccessible::Button,
                     .name =
                         [this] {
                             const QString named = tableColumnNameOf(this);
                             return named.isEmpty() ? AppLocalizations::current().print() : named;
                         },
                     .press = [this] { print(); },
                     .leaf = true});
    // These two calls bring the child widgets in line with the initial state, so they must come
    // after m_icon, m_working and m_cell have been created.
    setPrinting(isPrinting);
    setHighlighted(m_highlighted);
}

// Changes neither focus nor highlight: the button stays focusable while printing, and print() is
// what turns the request away.
void GlobalPrintButtonCellWidget::setPrinting(bool printing)
{
    m_printing = printing;
    m_icon->setVisible(!printing);
    m_working->setVisible(printing);
}

std::optional<QColor> GlobalPrintButtonCellWidget::fillColor() const
{
    if (!m_highlighted)
        return std::nullopt;
    return cellPalette().primary;
}

QColor GlobalPrintButtonCellWidget::iconColor() const
{
    return m_highlighted ? cellPalette().surface : cellPalette().textMedium;
}

void GlobalPrintButtonCellWidget::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    m_cell->setBackgroundColor(fillColor());
    m_icon->setColor(iconColor());
}

// Click, Enter and a reader's press all end here, so this one check covers them. m_printing
// changes only through setPrinting; the owner must call it to block a second print.
void GlobalPrintButtonCellWidget::print()
{
    if (m_printing || !m_onPrint)
        return;
    auto print = m_onPrint;
    print();
}

KeyResult GlobalPrintButtonCellWidget::onChainKey(const QKeyEvent& event)
{
    if (QApplication::focusWidget() != this || !isPlainEnterDown(event))
        return KeyResult::ignored;
    // Enter counts as handled even when print() does nothing, so during printing it does not reach
    // other handlers.
    print();
    return KeyResult::handled;
}

void GlobalPrintButtonCellWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_autofocus && !m_autofocusDone) {
        m_autofocusDone = true;
        FocusNodeX::requestFocus(this);
    }
}

} // namespace tallyra
