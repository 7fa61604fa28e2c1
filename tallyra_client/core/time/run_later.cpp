#include "core/time/run_later.h"

#include <QObject>
#include <QPointer>

#include "core/time/clock.h"

namespace tallyra {

namespace {
// A timer bound to its parent object: freed with it.
class BoundTimer final : public QObject {
public:
    explicit BoundTimer(QObject* parent) : QObject(parent) {}
    TimerHandle handle;
};
} // namespace

void runOnceLater(QObject* context, int ms, std::function<void()> fn)
{
    if (!context)
        return;
    auto* bound = new BoundTimer(context);
    QPointer<BoundTimer> guard(bound);
    bound->handle = appClock().singleShot(ms, [guard, fn = std::move(fn)] {
        // The clock holds a copy of this callback while it runs, so fn outlives the timer.
        delete guard.data();
        if (fn)
            fn();
    });
}

} // namespace tallyra
