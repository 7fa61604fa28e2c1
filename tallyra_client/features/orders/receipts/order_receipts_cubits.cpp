/*
 * Two cubits drive the receipt dialogs: one reads the receipts of an order and sends one to a
 * printer, the other retries the failed tasks of a single receipt. Each step is published by
 * emitting a whole new state, so the half that does not change has to be passed along. A retry
 * that throws is not taken as failed at once: the receipt is read back and its tasks are compared
 * with those from before.
 */
#include "features/orders/receipts/order_receipts_cubits.h"

#include <optional>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order_requests.h"
#include "data/models/payment/settlement_requests.h"
#include "data/repository/exceptions.h"

namespace tallyra {

namespace {

// The tasks of the receipt read, which is kept in `into`.
QCoro::Task<QList<BasicOrderReceiptTask>> tasksOfReceipt(QCoro::Task<ReceiptResponse> reading,
                                                         std::shared_ptr<std::optional<ReceiptResponse>> into)
{
    // The list returned is what gets compared, so a change elsewhere in the receipt does not count
    // as a landed retry; the whole receipt is kept aside for showing.
    ReceiptResponse read = co_await std::move(reading);
    *into = read;
    co_return read.tasks;
}

} // namespace

std::shared_ptr<OrderReceiptsCubit> OrderReceiptsCubit::create(Order order, ReceiptRepository receipts)
{
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<OrderReceiptsCubit> cubit(new OrderReceiptsCubit(std::move(order), std::move(receipts)));
    spawn(cubit->onInit(), QStringLiteral("OrderReceiptsCubit.onInit"));
    return cubit;
}

OrderReceiptsCubit::OrderReceiptsCubit(Order order, ReceiptRepository receipts)
    : Cubit(OrderReceiptsState{}), m_order(std::move(order)), m_receipts(std::move(receipts))
{}

QCoro::Task<void> OrderReceiptsCubit::onInit()
{
    auto self = selfPtr(this);
    // The empty second member resets the print state too, so a reload forgets the outcome of an
    // earlier print.
    emit({AsyncData<QList<ReceiptResponse>>::inProgress(), {}});
    ReceiptTenantSearchRequest search;
    search.orderNumber = m_order.orderNumber;
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    auto task =
        AsyncData<QList<ReceiptResponse>>::guard([this, search, tenantUid]() -> QCoro::Task<QList<ReceiptResponse>> {
            auto read = m_receipts.searchForReceiptsInAllStoresOnTenant(search, tenantUid);
            ReceiptListResponse page = co_await std::move(read);
            co_return page.items;
        });
    AsyncData<QList<ReceiptResponse>> outcome = co_await std::move(task);
    emit({std::move(outcome), {}});
}

QCoro::Task<void> OrderReceiptsCubit::onPrintReceipt(ReceiptResponse receipt, QString printerUid)
{
    auto self = selfPtr(this);
    // The receipts are passed on unchanged: their status stays the same, and the view therefore
    // keeps its rows during a print.
    emit({state().receipts, AsyncState<>::inProgress()});
    OrderPrintRequest request;
    request.type = OrderPrintTypeENUM::receipt;
    request.printerUid = printerUid;
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    auto task = AsyncState<>::guard([this, request, receipt, tenantUid] {
        return m_receipts.printReceipt(request, receipt.orderReceiptUid, receipt.storeUid, tenantUid);
    });
    AsyncState<> outcome = co_await std::move(task);
    // The receipts are taken from the state again after the wait, so a list that arrived meanwhile
    // is not overwritten by an older one.
    emit({state().receipts, std::move(outcome)});
}

std::shared_ptr<OrderReceiptTasksCubit> OrderReceiptTasksCubit::create(ReceiptResponse receipt,
                                                                       ReceiptRepository receipts)
{
    return std::shared_ptr<OrderReceiptTasksCubit>(new OrderReceiptTasksCubit(std::move(receipt), std::move(receipts)));
}

// The receipt is copied into the state and not moved, because m_storeUid is read from it
// afterwards.
OrderReceiptTasksCubit::OrderReceiptTasksCubit(ReceiptResponse receipt, ReceiptRepository receipts)
    : Cubit(OrderReceiptTasksState{receipt, {}}), m_storeUid(receipt.storeUid), m_receipts(std::move(receipts))
{}

QCoro::Task<void> OrderReceiptTasksCubit::onRetryTasks()
{
    auto self = selfPtr(this);
    // A copy, not a reference: it is the yardstick for the comparison after the waits, when the
    // state may have changed.
    const ReceiptResponse before = state().receipt;
    emit({before, AsyncState<>::inProgress()});
    const QString receiptUid = before.orderReceiptUid;
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    // Carried out of the handler because co_await is not allowed inside a catch block.
    std::exception_ptr failure;
    try {
        auto retry = m_receipts.retryFailedReceiptTasks(receiptUid, m_storeUid, tenantUid);
        (void)co_await std::move(retry);
        // Inside the same try, so a retry that succeeded but whose reread failed also takes the
        // read-back path below.
        auto read = m_receipts.getReceipt(receiptUid, m_storeUid, tenantUid);
        ReceiptResponse reread = co_await std::move(read);
        emit({std::move(reread), AsyncState<>::complete()});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // The retry may have landed with its answer lost: the receipt's tasks read back tell.
    auto reading = readBackAfter<ReceiptResponse>(
        failure, [this, receiptUid, tenantUid] { return m_receipts.getReceipt(receiptUid, m_storeUid, tenantUid); });
    std::optional<ReceiptResponse> held = co_await std::move(reading);
    // With one failed task before and the same task complete now, the lists differ and the retry
    // counts as done. Equal lists prove nothing and fall through to the failure.
    if (held && held->tasks != before.tasks) {
        emit({*std::move(held), AsyncState<>::complete()});
        co_return;
    }
    // The failure is shown in either case; where the outcome is open, the look goes on behind it
    // and can still replace it with the changed receipt.
    if (isWriteOutcomeUnknown(failure))
        lookForRetriedTasks(before.tasks, tenantUid);
    emit({state().receipt, AsyncState<>::failed(exceptionMessage(failure))});
}

void OrderReceiptTasksCubit::lookForRetriedTasks(QList<BasicOrderReceiptTask> before, QString tenantUid)
{
    // Shared by both lambdas: the reader fills it, and the callback, which is handed just the
    // tasks, takes the full receipt from it.
    auto receipt = std::make_shared<std::optional<ReceiptResponse>>();
    lookUntilChangedWhileOpen<QList<BasicOrderReceiptTask>>(
        *this, m_landingLook, std::move(before),
        [receipt, tenantUid](OrderReceiptTasksCubit& c) {
            return tasksOfReceipt(c.m_receipts.getReceipt(c.state().receipt.orderReceiptUid, c.m_storeUid, tenantUid),
                                  receipt);
        },
        [receipt](OrderReceiptTasksCubit& c, QList<BasicOrderReceiptTask>) {
            if (*receipt)
                c.emit({**receipt, AsyncState<>::complete()});
        });
}

void OrderReceiptTasksCubit::close()
{
    // Stopped before the base closes, so the look does not go on for a closed cubit.
    m_landingLook.stop();
    Cubit::close();
}

} // namespace tallyra
