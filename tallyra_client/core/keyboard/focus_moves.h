#pragma once

#include <QList>
#include <QWidget>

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

} // namespace tallyra
