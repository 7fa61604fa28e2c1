#pragma once

#include <QSize>
#include <QWidget>
#include <utility>

#include <qcoro/qcorotask.h>

namespace tallyra::BuildContextX {

// The logical size of the window the view is in.
inline QSize screenSize(const QWidget* view) { return view ? view->window()->size() : QSize(); }

// Runs the action and completes when it completes; it leaves the focus exclusion alone.
template <class Action>
auto excludeFocusWhile(const QWidget* view, Action action) -> decltype(action())
{
    Q_UNUSED(view);
    co_return co_await action();
}

} // namespace tallyra::BuildContextX
