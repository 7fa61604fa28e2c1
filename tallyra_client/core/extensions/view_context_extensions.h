#pragma once

#include <QSize>
#include <QWidget>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/theme/app_theme.h"

namespace tallyra::BuildContextX {

// The palette of the current theme. With listen the view is drawn again whenever the theme changes.
const ColorTheme& colorTheme(QWidget* view, bool listen = true);
// The text theme of the current theme, with the same listening rule.
const TextTheme& textTheme(QWidget* view, bool listen = true);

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
