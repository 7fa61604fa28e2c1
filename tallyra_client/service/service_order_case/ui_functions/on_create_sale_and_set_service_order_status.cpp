/*
 * Loads a case, creates a sales order if some of its lines still need payment, and then writes the
 * given status, all on a cubit made for this one call. onCreateSaleAndSetServiceOrderStatus owns
 * that cubit, closes it at the end and turns exceptions into a banner, while outsideStatusWrite
 * does the steps. The order matters: the sale comes before the status, and a failed sale leaves
 * the status as it was.
 */
#include "service/service_order_case/ui_functions/on_create_sale_and_set_service_order_status.h"

#include <QPointer>
#include <QWidget>

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/failure_text.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {

// Closes the controller whichever way the write ends.
struct OutsideStatusCubitClose {
    std::shared_ptr<ServiceOrderStatusChangeCubit> cubit;
    // Runs when the coroutine frame lets go of its locals, so it covers a normal return and a
    // caught exception alike.
    ~OutsideStatusCubitClose() { cubit->close(); }
};

QCoro::Task<bool> outsideStatusWrite(QPointer<QWidget> view, std::shared_ptr<ServiceOrderStatusChangeCubit> cubit,
                                     QString serviceStatusUid)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto facts = cubit->onSaleFactsRead();
    co_await facts;
    if (!view)
        co_return false;

    const ServiceOrderStatusChangeState& read = cubit->state();
    // Stays empty when the statuses did not load or none has the wanted uid. Both cases stop
    // below, before anything is written.
    std::optional<ServiceStatus> status;
    if (read.serviceStatuses.data)
        for (const ServiceStatus& s : *read.serviceStatuses.data)
            if (s.serviceStatusUid == serviceStatusUid) {
                status = s;
                break;
            }
    if (!read.serviceOrder.data || !status) {
        GlobalBanner::showErrorBanner(failureText(read.factsError()));
        co_return false;
    }
    // Copied because the awaits below can replace the case in the state, and the heading still
    // needs its number.
    const ServiceOrder serviceOrder = *read.serviceOrder.data;

    std::optional<Order> salesOrder;
    const auto needed =
        serviceOrderLinesNeedingPayment(serviceOrder.items, read.salesOrders.data.value_or(QList<Order>()));
    // No lines needing payment means no order, and salesOrder stays empty; the banners below use
    // that to pick their wording.
    if (needed) {
        auto create = cubit->onSalesOrderCreated();
        const AsyncState<Order> sale = co_await create;
        if (!view)
            co_return false;
        if (!sale.result) {
            GlobalBanner::showErrorBanner(failureText(sale.error));
            co_return false;
        }
        salesOrder = sale.result;
    }

    // The write takes its status from the choice in the cubit, so the choice must be set first.
    cubit->onChoiceStarted({*status});
    auto write = cubit->onStatusWritten();
    co_await write;
    const AsyncState<>& written = cubit->state().statusWrite;
    // The view is gone, so no banner is shown, but the caller still learns whether the status was
    // written.
    if (!view)
        co_return written.isComplete();

    const QString heading = l.serviceOrderCaseHeading(serviceOrder.serviceNumber) + QStringLiteral(" \u00b7 ");
    if (written.isComplete()) {
        GlobalBanner::showSuccessBanner(heading
                                        + (salesOrder ? l.serviceOrderSaleDone(salesOrder->orderNumber, status->name)
                                                      : l.serviceOrderCaseStatusSetTo(status->name)));
        co_return true;
    }
    const QString text = failureText(written.error);
    // If the order was created and only the status failed, the text names the order as well,
    // because it remains and the user has to know of it.
    GlobalBanner::showErrorBanner(
        heading + (salesOrder ? l.serviceOrderSalePartial(salesOrder->orderNumber) + u' ' + text : text));
    co_return false;
}

} // namespace

QCoro::Task<bool> onCreateSaleAndSetServiceOrderStatus(QWidget* context, ServiceRepository repository,
                                                       QString serviceOrderUid, QString serviceStatusUid)
{
    QPointer<QWidget> view(context);
    auto cubit = std::make_shared<ServiceOrderStatusChangeCubit>(
        ServiceOrderStatusChangeKeys::create(), serviceOrderUid, std::move(repository), UserManager::instance().user());
    OutsideStatusCubitClose closing{cubit};
    std::exception_ptr failure;
    try {
        auto run = outsideStatusWrite(view, cubit, serviceStatusUid);
        co_return co_await run;
    } catch (...) {
        failure = std::current_exception();
    }
    // Exceptions end here rather than reaching the caller. The banner is skipped when the view no
    // longer exists.
    if (view)
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
    co_return false;
}

} // namespace tallyra
