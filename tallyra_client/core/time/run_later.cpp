#include "core/time/run_later.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <coroutine>
#include <memory>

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

QCoro::Task<bool> delayBoundTo(QObject* context, int ms)
{
    struct Wait {
        QPointer<QObject> context;
        TimerHandle timer;
        QMetaObject::Connection gone;
        bool elapsed = false;
        // Cleared when the wait goes: a resume queued for it then does nothing.
        std::shared_ptr<bool> waiting = std::make_shared<bool>(true);
        ~Wait()
        {
            *waiting = false;
            QObject::disconnect(gone);
        }
    };
    // Copied by g++ 12 at the co_await, so it only points at the wait.
    struct Awaiter {
        Wait* wait;
        int ms;
        bool await_ready() const noexcept { return !wait->context; }
        void await_suspend(std::coroutine_handle<> h)
        {
            Wait* w = wait;
            w->timer = appClock().singleShot(ms, [w, h] {
                w->elapsed = true;
                h.resume();
            });
            // Not inside the context's destructor, where a pointer to it still reads as set while
            // the object is half gone (QWidget tells it goes before QObject clears its guards): a
            // later turn, once it is gone. The timer no longer runs, so only this resumes.
            w->gone = QObject::connect(w->context.data(), &QObject::destroyed, [w, h] {
                w->timer.cancel();
                if (auto* app = QCoreApplication::instance())
                    QMetaObject::invokeMethod(
                        app,
                        [h, waiting = w->waiting] {
                            if (*waiting)
                                h.resume();
                        },
                        Qt::QueuedConnection);
                else
                    h.resume();
            });
        }
        // Whichever came first, the other can no longer resume the coroutine.
        bool await_resume() const
        {
            QObject::disconnect(wait->gone);
            wait->timer.cancel();
            return wait->elapsed;
        }
    };
    Wait wait;
    wait.context = context;
    Awaiter awaiter{&wait, ms};
    co_return co_await awaiter;
}

} // namespace tallyra
