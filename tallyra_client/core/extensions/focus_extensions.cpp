#include "core/extensions/focus_extensions.h"

#include <QPointer>
#include <QWidget>
#include <memory>

#include "core/time/clock.h"

namespace tallyra::FocusNodeX {

void requestFocusDelayed(QWidget* widget, int msDelay)
{
    // The timer's handle lives until it fires; nothing else cancels it.
    auto handle = std::make_shared<TimerHandle>();
    QPointer<QWidget> target(widget);
    *handle = appClock().singleShot(msDelay, [target, handle]() {
        if (target)
            target->setFocus(Qt::OtherFocusReason);
        handle->cancel(); // drops the stored callback, ending the self-reference
    });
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
