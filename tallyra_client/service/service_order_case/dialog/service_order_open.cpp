/*
 * Opens a case through the shared entry with the caller's repositories, by wrapping an opener that
 * takes them into a callable that no longer needs them.
 */
#include "service/service_order_case/dialog/service_order_open.h"

#include "service/service_orders/ui_functions/on_open_service_order.h"

namespace tallyra {

QCoro::Task<bool> onOpenServiceOrder(QWidget* context, ServiceOrderCaseRepositories repositories,
                                     QString serviceOrderUid, bool readOnly, ServiceOrderCaseOpener opener)
{
    if (!opener)
        opener = [](QWidget* at, ServiceOrderCaseRepositories r, bool ro, QString uid) {
            return ServiceOrderCaseDialog::open(at, std::move(r), ro, std::move(uid));
        };
    // The wrapper keeps its own repositories and passes a copy to each call, because the entry may
    // open the case more than once.
    ServiceOrderCaseDialogOpen open = [repositories = std::move(repositories),
                                       opener = std::move(opener)](QWidget* at, bool ro, QString uid) {
        return opener(at, repositories, ro, std::move(uid));
    };
    auto opening = onOpenServiceOrderThrough(context, std::move(serviceOrderUid), readOnly, std::move(open));
    co_return co_await std::move(opening);
}

} // namespace tallyra
