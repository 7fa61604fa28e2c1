#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

namespace tallyra {

enum class FocusDirection { up, down, left, right };

// True when a FocusExclusionScope at or above widget excludes focus.
bool isFocusExcluded(const QWidget* widget);
// Visible, enabled, accepting keyboard focus and not excluded.
bool canTakeKeyboardFocus(const QWidget* widget);
// The nearest FocusArea at or above widget, else its window.
QWidget* enclosingFocusArea(QWidget* widget);
// The controls of area that can take focus, in traversal order.
QList<QWidget*> focusableControls(QWidget* area);

// Moves focus from `from` to the next (or previous) control of its focus area, wrapping at the ends.
bool moveFocusInOrder(QWidget* from, bool forward);
// The same among the controls of area alone, which need not be a focus area.
bool moveFocusInOrderWithin(QWidget* area, QWidget* from, bool forward);
// Moves focus from `from` to the nearest control of its focus area in the direction; false when
// nothing lies there. A control marked a Tab stop only is passed by.
bool moveFocusInDirection(QWidget* from, FocusDirection direction);

// Tab and Shift+Tab stop at the control; the arrows pass it by (a line's info beside the controls
// the arrows go through).
void markTabStopOnly(QWidget* control);
bool isTabStopOnly(const QWidget* control);

// A row of a list stands for one record (its key: the item's uid or record id); a row made anew
// for the same record takes the focus of the one it replaces.
void markFocusRecord(QWidget* row, const QString& key);
// The key of the nearest row marked at or above widget; empty when none.
QString focusRecordOf(const QWidget* widget);
// The shown row marked with key inside bound; null when none.
QWidget* focusRecordRowIn(QWidget* bound, const QString& key);

// A control that had the focus, its parents up to its window (nearest first), where it stood in
// the window and the record of its row: enough to find the control nearest to it once it is gone.
struct FocusTrail {
    QPointer<QWidget> widget;
    QList<QPointer<QWidget>> parents;
    QRect rect;
    QString record;
    // Which of the row's controls it was (in chain order, counted as when the row is shown).
    int recordControl = -1;

    static FocusTrail of(QWidget* widget);
    bool isEmpty() const { return !widget && parents.isEmpty(); }
};

// The control of the shown row of the trail's record inside bound that stands where the trail's
// control stood in its row (else the row's first that can take the focus); null when the record
// has no row there.
QWidget* sameControlOfRecord(const FocusTrail& trail, QWidget* bound,
                             const std::function<bool(const QWidget*)>& allowed = {});

// The control that can take the focus nearest to the trail's control: the same control of a row
// made anew for its record, else inside the nearest of its parents still shown that holds one,
// and there the one standing closest to where it stood. Only
// controls inside bound that allowed accepts (when given); null when there is none.
QWidget* nearestFocusableTo(const FocusTrail& trail, QWidget* bound,
                            const std::function<bool(const QWidget*)>& allowed = {});

} // namespace tallyra
