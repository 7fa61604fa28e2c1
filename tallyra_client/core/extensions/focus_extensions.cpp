#include "core/extensions/focus_extensions.h"

#include <QPointer>
#include <QWidget>

#include "core/time/run_later.h"

namespace tallyra::FocusNodeX {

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
