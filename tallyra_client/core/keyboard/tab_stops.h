#pragma once

#include <QWidget>

namespace tallyra {

// The last widget before `widget` in the focus chain that Tab stops at and that is not inside it;
// null when there is none.
QWidget* previousTabStopOutside(QWidget* widget);
// The last of `widget` and the widgets inside it in the focus chain that Tab stops at; null when
// there is none.
QWidget* lastTabStopIn(QWidget* widget);
// Moves `widget` and the widgets inside it that Tab stops at, in their chain order, to stand right after
// `after` in the focus chain (a widget made late otherwise stands at the chain's end). Returns the
// last one moved, `after` when none was.
QWidget* placeTabStopsAfter(QWidget* after, QWidget* widget);
// The last widget that Tab stops at before `widget` in the order the window's widgets are nested
// and laid out (depth first, children in their order), within the focus area around it; null when
// there is none. For a view whose controls come in late: they belong after that one.
QWidget* previousTabStopInTree(QWidget* widget);

} // namespace tallyra
