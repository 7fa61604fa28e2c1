/*
 * Runs a service case's dialog to its end and reports whether anything in it changed. The list
 * entry calls the plain entry, which passes the registered dialog on to onOpenServiceOrderThrough,
 * where the work happens. That coroutine takes the page below out of the focus, shows the dialog
 * as often as a closing asks for it, and lifts the exclusion again on success and on failure. Only
 * after a run without an exception does it hand the focus back, one turn later.
 */
#include "service/service_orders/ui_functions/on_open_service_order.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "core/diagnostics/named_log.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/completer.h"
#include "data/models/service/service_order.h"
#include "features/exclude_focus/exclude_focus.h"
#include "features/navigation/app_page_widget.h"

namespace tallyra {

namespace {

const QString kServiceOrderEntryLog = QStringLiteral("onOpenServiceOrder");

// The focus exclusion of the main page the context lies in; null outside a page frame.
std::shared_ptr<ExcludeFocusCubit> serviceOrderEntryPageExclusion(QWidget* context)
{
    // The nearest enclosing page decides, even when it has no exclusion of its own. Only its
    // direct children are searched, so an exclusion nested deeper is not taken for the page's.
    for (QWidget* w = context; w; w = w->parentWidget()) {
        auto* page = qobject_cast<AppPageWidget*>(w);
        if (!page)
            continue;
        auto* exclusion = page->findChild<ExcludeFocusWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return exclusion ? exclusion->cubit() : nullptr;
    }
    return nullptr;
}

bool serviceOrderEntryOpenerShown(const QPointer<QWidget>& context) { return context && context->isVisible(); }

} // namespace

QCoro::Task<bool> onOpenServiceOrder(QWidget* context, QString serviceOrderUid, bool readOnly)
{
    auto opening = onOpenServiceOrderThrough(context, std::move(serviceOrderUid), readOnly,
                                             openerSet<ServiceOrderCaseOpeners>().openCaseDialog.function());
    co_return co_await std::move(opening);
}

QCoro::Task<bool> onOpenServiceOrderThrough(QWidget* context, QString serviceOrderUid, bool readOnly,
                                            ServiceOrderCaseDialogOpen open)
{
    // Both are noted before the exclusion and the dialog move the focus. Either widget can be
    // destroyed while the coroutine waits, and the QPointer then reads null.
    QPointer<QWidget> opener(context);
    QPointer<QWidget> focused(QApplication::focusWidget());
    if (!open) {
        namedLog(lcService(), kServiceOrderEntryLog, QStringLiteral("no case dialog is registered"));
        co_return false;
    }
    std::shared_ptr<ExcludeFocusCubit> exclusion = serviceOrderEntryPageExclusion(context);
    if (exclusion)
        exclusion->onExcludeFocus();
    bool changed = false;
    std::exception_ptr failure;
    // The exception is kept rather than let through, so that the exclusion below is lifted before
    // the caller sees it.
    try {
        // A case moved to another store opens again at once, while the opener is still shown.
        for (;;) {
            auto opening = open(context, readOnly, serviceOrderUid);
            const std::optional<ServiceOrderCaseClosed> closed = co_await std::move(opening);
            // The flag is never set back: a first closing with hasChanged and reopens, then a
            // second without changes, still answers true.
            if (closed && closed->hasChanged)
                changed = true;
            if (!closed || !closed->reopens || !serviceOrderEntryOpenerShown(opener))
                break;
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The shared pointer keeps the cubit alive even if the page is gone by now, but it may have
    // been closed meanwhile.
    if (exclusion && !exclusion->isClosed())
        exclusion->onIncludeFocus();
    if (failure)
        std::rethrow_exception(failure);
    if (serviceOrderEntryOpenerShown(opener)) {
        // After the frame, so that the dialog's own focus changes are over.
        Completer<bool> frameEnded;
        // The callback sets the focus itself and returns no widget. It must complete frameEnded
        // even when nothing can be focused, or the co_await below would never resume.
        FocusNodeX::requestFocusNextTurn(QCoreApplication::instance(), [frameEnded, opener, focused]() -> QWidget* {
            if (serviceOrderEntryOpenerShown(opener) && focused && focused->isVisible())
                FocusNodeX::requestFocus(focused);
            frameEnded.complete(true);
            return nullptr;
        });
        co_await frameEnded;
    }
    co_return changed;
}

QCoro::Task<std::optional<ListSearchPageLayoutModalResult>>
onOpenServiceOrderFromList(QWidget* context, ServiceOrder serviceOrder, bool readOnly)
{
    auto opening = onOpenServiceOrder(context, serviceOrder.serviceOrderUid, readOnly);
    const bool changed = co_await std::move(opening);
    if (!changed)
        co_return std::nullopt;
    co_return ListSearchPageLayoutModalResult{true};
}

} // namespace tallyra
