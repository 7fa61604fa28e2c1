/*
 * Runs the dialogs the history reports need through slots filled elsewhere in the app. Each method
 * tests its slot first, so an empty one gives a neutral result (false, an empty set or a finished
 * task) and callers need no check of their own.
 */
#include "backoffice/report/history_report_openers.h"

#include <QLoggingCategory>

#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/store.h"

namespace tallyra {

namespace {

Q_LOGGING_CATEGORY(lcHistoryReportOpeners, "tallyra.report.openers", QtInfoMsg)

} // namespace

QCoro::Task<bool> HistoryReportOpeners::serviceOrder(QWidget* context, QString serviceOrderUid) const
{
    if (!openServiceOrder) {
        qCWarning(lcHistoryReportOpeners) << "no service case opener registered";
        co_return false;
    }
    // The local copy of the callable lives in the coroutine frame until the awaited task ends, so
    // what it captured stays alive while the dialog is open.
    auto open = openServiceOrder.function();
    auto task = open(context, std::move(serviceOrderUid));
    co_return co_await std::move(task);
}

// An empty slot gives an empty set, without a log line; no case then counts as open.
QSet<QString> HistoryReportOpeners::serviceOrderUidsOpen() const
{
    return openServiceOrderUids ? openServiceOrderUids() : QSet<QString>();
}

QCoro::Task<void> HistoryReportOpeners::rmaOrder(QWidget* context, QString rmaOrderUid) const
{
    if (!openRmaOrder) {
        qCWarning(lcHistoryReportOpeners) << "no return-to-supplier order dialog registered";
        co_return;
    }
    auto open = openRmaOrder.function();
    auto task = open(context, std::move(rmaOrderUid));
    co_await std::move(task);
}

QCoro::Task<void> HistoryReportOpeners::internalPurchaseOrder(QWidget* context, Store sendingStore,
                                                              InternalPurchaseOrder order, Store receivingStore) const
{
    if (!openInternalPurchaseOrder) {
        qCWarning(lcHistoryReportOpeners) << "no internal purchase order dialog registered";
        co_return;
    }
    auto open = openInternalPurchaseOrder.function();
    auto task = open(context, std::move(sendingStore), std::move(order), std::move(receivingStore));
    co_await std::move(task);
}

} // namespace tallyra
