#pragma once

#include <functional>

#include <Qt>

class QObject;
class QWidget;

namespace tallyra {

namespace FocusNodeX {

// Gives the widget the keyboard focus now; a null widget is left alone. A hidden widget takes it
// when it is shown. Views move the focus through this (or a FocusNode), never by hand.
void requestFocus(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason);
// The same on the next turn of the event loop, once what is being built, shown or closed now has
// settled. A widget that is gone by then is left alone.
void requestFocusNextTurn(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason);
// On the next turn, to the widget target gives then (null: nothing moves), unless context is gone
// by then: for a view that decides only then what takes the focus.
void requestFocusNextTurn(QObject* context, std::function<QWidget*()> target,
                          Qt::FocusReason reason = Qt::OtherFocusReason);

// Marks the widget as a row of a list, for takeRowFirstFocus.
void markAsListRow(QWidget* row);
// The first focus a row of a list asks for as the list is built (on the next turn, or when the row
// is shown): target takes the focus unless another row of the same list holds it by then, where
// the user went while the list was still coming, so the keys meant there never act on the first
// row. The list is the nearest scroll area around row, else row's parent.
bool takeRowFirstFocus(QWidget* target, QWidget* row);

// Gives the widget focus after msDelay milliseconds and returns at once. A widget that is
// gone by then is left alone.
void requestFocusDelayed(QWidget* widget, int msDelay = 20);
// The same, as a callback.
std::function<void()> requestFocusDelayedCallback(QWidget* widget, int msDelay = 20);

} // namespace FocusNodeX

} // namespace tallyra
