#include "core/extensions/focus_extensions.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "core/time/run_later.h"

namespace tallyra::FocusNodeX {

void requestFocus(QWidget* widget, Qt::FocusReason reason)
{
    if (widget)
        widget->setFocus(reason);
}

void requestFocusNextTurn(QWidget* widget, Qt::FocusReason reason)
{
    // Bound to the widget: nothing runs once it is gone.
    if (widget)
        QTimer::singleShot(0, widget, [widget, reason] { widget->setFocus(reason); });
}

void requestFocusNextTurn(QObject* context, std::function<QWidget*()> target, Qt::FocusReason reason)
{
    if (!context || !target)
        return;
    QTimer::singleShot(0, context, [target = std::move(target), reason] {
        if (QWidget* widget = target())
            widget->setFocus(reason);
    });
}

void requestFocusDelayed(QWidget* widget, int msDelay)
{
    // Bound to the widget: a timer that never fires goes with it.
    runOnceLater(widget, msDelay, [widget] { widget->setFocus(Qt::OtherFocusReason); });
}

std::function<void()> requestFocusDelayedCallback(QWidget* widget, int msDelay)
{
    QPointer<QWidget> target(widget);
    return [target, msDelay]() {
        if (target)
            requestFocusDelayed(target, msDelay);
    };
}

} // namespace tallyra::FocusNodeX
