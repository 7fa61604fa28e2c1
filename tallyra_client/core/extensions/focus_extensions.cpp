/*
 * Moves the keyboard focus for views, at once or on a later turn of the event loop, and numbers
 * each move on the widget that gets it. Postponed moves end in takeLateFocus, which first asks the
 * installed gate; requestFocus moves the focus without asking. Both share one counter and one gate
 * for the whole process, held without locks, so calls belong on the GUI thread.
 */
#include "core/extensions/focus_extensions.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/extensions/late_focus.h"
#include "core/time/run_later.h"

namespace tallyra::FocusNodeX {

namespace {
constexpr char kListRowProperty[] = "tallyraListRow";
constexpr char kLateMoveProperty[] = "tallyraLateFocusMove";
std::uint64_t lateMoves = 0;

LateFocusGate& lateFocusGate()
{
    // Starts with empty functions, so until setLateFocusGate is called no move is turned away.
    static LateFocusGate gate;
    return gate;
}

// Each move a view makes is numbered on the widget it moved the keys to.
void numberMove(QWidget* widget)
{
    // Counts up before storing, so the first move is 1 and 0 stays free for a widget never moved
    // to.
    widget->setProperty(kLateMoveProperty, QVariant::fromValue<qulonglong>(++lateMoves));
}

void tellChosen(QWidget* widget)
{
    // setFocus need not leave the keys on widget, for example while it is hidden, so the gate
    // hears only of moves that really landed.
    if (const LateFocusGate& gate = lateFocusGate(); gate.chosen && QApplication::focusWidget() == widget)
        gate.chosen(widget);
}
} // namespace

bool mayTakeLateFocus(const QWidget* widget)
{
    const LateFocusGate& gate = lateFocusGate();
    return widget && (!gate.mayTake || gate.mayTake(widget));
}

bool takeLateFocus(QWidget* widget, Qt::FocusReason reason)
{
    if (!widget)
        return false;
    if (!mayTakeLateFocus(widget)) {
        // A move turned away gets no number and leaves the focus where it is.
        if (const LateFocusGate& gate = lateFocusGate(); gate.keep)
            gate.keep(widget);
        return false;
    }
    // Numbered before setFocus, so handlers that run inside that call already see the new number.
    numberMove(widget);
    widget->setFocus(reason);
    tellChosen(widget);
    return true;
}

void setLateFocusGate(LateFocusGate gate) { lateFocusGate() = std::move(gate); }

std::uint64_t lateFocusMoves() { return lateMoves; }

std::uint64_t lateFocusMoveOf(const QWidget* widget)
{
    return widget ? widget->property(kLateMoveProperty).toULongLong() : 0;
}

void requestFocus(QWidget* widget, Qt::FocusReason reason)
{
    if (!widget)
        return;
    numberMove(widget);
    widget->setFocus(reason);
    tellChosen(widget);
}

void requestFocusNextTurn(QWidget* widget, Qt::FocusReason reason)
{
    // Bound to the widget: nothing runs once it is gone.
    if (widget)
        QTimer::singleShot(0, widget, [widget, reason] { takeLateFocus(widget, reason); });
}

void requestFocusNextTurn(QObject* context, std::function<QWidget*()> target, Qt::FocusReason reason)
{
    if (!context || !target)
        return;
    // target runs only when the timer fires, and context as receiver drops the call if it is
    // destroyed first.
    QTimer::singleShot(0, context, [target = std::move(target), reason] {
        if (QWidget* widget = target())
            takeLateFocus(widget, reason);
    });
}

void markAsListRow(QWidget* row)
{
    if (row)
        row->setProperty(kListRowProperty, true);
}

bool takeRowFirstFocus(QWidget* target, QWidget* row)
{
    if (!target || !row)
        return false;
    // The parent stands in as the list when the climb finds no scroll area.
    QWidget* list = row->parentWidget();
    for (QWidget* w = row->parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(w)) {
            list = w;
            break;
        }
    // The row the focus is in, if any.
    QWidget* focusedRow = QApplication::focusWidget();
    // Climbs from the focused control to its nearest marked ancestor; ends at null when the focus
    // is outside any row.
    while (focusedRow && !focusedRow->property(kListRowProperty).toBool())
        focusedRow = focusedRow->parentWidget();
    // Focus inside row itself, in a hidden row or in another list does not hold target back.
    if (focusedRow && focusedRow != row && focusedRow->isVisible() && list && list->isAncestorOf(focusedRow))
        return false;
    requestFocus(target);
    return true;
}

void requestFocusDelayed(QWidget* widget, int msDelay)
{
    // Bound to the widget: a timer that never fires goes with it.
    runOnceLater(widget, msDelay, [widget] { takeLateFocus(widget); });
}

std::function<void()> requestFocusDelayedCallback(QWidget* widget, int msDelay)
{
    // The callback may be run long after the widget is destroyed; the guarded pointer is null by
    // then, where a raw one would dangle.
    QPointer<QWidget> target(widget);
    return [target, msDelay]() {
        if (target)
            requestFocusDelayed(target, msDelay);
    };
}

} // namespace tallyra::FocusNodeX
