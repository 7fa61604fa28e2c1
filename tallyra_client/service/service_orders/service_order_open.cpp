/*
 * Opens a case from the calling widget and opens it again for as long as the result asks for that,
 * then returns whether any round reported a change. Meanwhile the focus exclusion of the
 * surrounding page is on. It is lifted after success and failure alike, and only then is a failure
 * rethrown. After a success, the widget that had the focus before gets it back one event loop turn
 * later, if it and the calling widget still exist.
 */
#include "service/service_orders/service_order_open.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include "core/state/completer.h"
#include "features/exclude_focus/exclude_focus.h"
#include "features/navigation/app_page_widget.h"

namespace tallyra {

namespace {

// Inside a main page frame: that page's focus exclusion; elsewhere (another dialog) none.
std::shared_ptr<ExcludeFocusCubit> pageExclusionOf(const QWidget* context)
{
    // The walk only settles whether a page frame encloses the context; the exclusion itself is
    // looked up from the context.
    for (const QWidget* w = context; w; w = w->parentWidget()) {
        if (qobject_cast<const AppPageWidget*>(w)) {
            if (ExcludeFocusCubit* cubit = ExcludeFocusWidget::cubitOf(context))
                return std::static_pointer_cast<ExcludeFocusCubit>(cubit->shared_from_this());
            return nullptr;
        }
    }
    return nullptr;
}

QCoro::Task<void> endOfFrame()
{
    Completer<bool> done;
    QTimer::singleShot(0, QCoreApplication::instance(), [done] { done.complete(true); });
    co_await done;
}

} // namespace

QCoro::Task<bool> onOpenServiceOrder(QWidget* context, ServiceOrderCaseRepositories repositories,
                                     QString serviceOrderUid, bool readOnly, ServiceOrderCaseOpener opener)
{
    if (!opener)
        opener = [](QWidget* at, ServiceOrderCaseRepositories r, bool ro, QString uid) {
            return ServiceOrderCaseDialog::open(at, std::move(r), ro, std::move(uid));
        };
    QPointer<QWidget> view(context);
    QPointer<QWidget> focused(QApplication::focusWidget());
    std::shared_ptr<ExcludeFocusCubit> exclusion = pageExclusionOf(context);
    if (exclusion)
        exclusion->onExcludeFocus();
    bool changed = false;
    std::exception_ptr failure;
    try {
        while (true) {
            auto opening = opener(view.data(), repositories, readOnly, serviceOrderUid);
            const std::optional<ServiceOrderCaseClosed> closed = co_await std::move(opening);
            // Never set back to false: a change in the first round followed by a reopened round
            // without one still returns true.
            if (closed && closed->hasChanged)
                changed = true;
            if (!closed || !closed->reopens || !view)
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The page takes the focus again on every way out.
    if (exclusion && !exclusion->isClosed())
        exclusion->onIncludeFocus();
    if (failure)
        std::rethrow_exception(failure);
    if (view) {
        auto waiting = endOfFrame();
        co_await std::move(waiting);
        // A separate pointer from view, since the focused widget can be deleted while the calling
        // widget lives on.
        if (focused)
            focused->setFocus(Qt::OtherFocusReason);
    }
    co_return changed;
}

} // namespace tallyra
