/*
 * Sends exchange-note print jobs for single order lines and publishes their progress as state. The
 * backend reduces the two repositories to a pair of callables, and the cubit picks between them by
 * whether it was given a receipt uid. A print emits an in-progress state and then an outcome, both
 * tied to the line's uid, while the date and the lines with a lost answer are carried over.
 */
#include "features/orders/exchange_note/exchange_note_print_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "data/models/order/order_requests.h"
#include "data/repository/exceptions.h"
#include "data/repository/order_repository.h"
#include "data/repository/receipt_repository.h"

namespace tallyra {

ExchangeNotePrintBackend ExchangeNotePrintBackend::of(const OrderRepository& orders, const ReceiptRepository& receipts)
{
    ExchangeNotePrintBackend b;
    b.printOrder = [orders](OrderPrintRequest print, QString orderUid, QString storeUid, QString tenantUid) {
        return orders.printOrder(std::move(print), std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
    b.printReceipt = [receipts](OrderPrintRequest print, QString receiptUid, QString storeUid, QString tenantUid) {
        return receipts.printReceipt(std::move(print), std::move(receiptUid), std::move(storeUid),
                                     std::move(tenantUid));
    };
    return b;
}

std::shared_ptr<ExchangeNotePrintCubit>
ExchangeNotePrintCubit::create(ExchangeNotePrintBackend backend, QString tenantUid, QString orderUid, QString storeUid,
                               std::optional<QString> receiptUid, QDateTime defaultDate)
{
    // The constructor is private, out of reach of std::make_shared, hence the plain new.
    std::shared_ptr<ExchangeNotePrintCubit> cubit(
        new ExchangeNotePrintCubit(std::move(backend), std::move(tenantUid), std::move(orderUid), std::move(storeUid),
                                   std::move(receiptUid), std::move(defaultDate)));
    cubit->onInit();
    return cubit;
}

ExchangeNotePrintCubit::ExchangeNotePrintCubit(ExchangeNotePrintBackend backend, QString tenantUid, QString orderUid,
                                               QString storeUid, std::optional<QString> receiptUid,
                                               QDateTime defaultDate)
    : Cubit(ExchangeNotePrintState{}), m_backend(std::move(backend)), m_tenantUid(std::move(tenantUid)),
      m_orderUid(std::move(orderUid)), m_storeUid(std::move(storeUid)), m_receiptUid(std::move(receiptUid)),
      m_defaultDate(std::move(defaultDate))
{}

void ExchangeNotePrintCubit::onInit() { emit({AsyncState<>::idle(), m_defaultDate}); }

void ExchangeNotePrintCubit::onDateChanged(const QDateTime& date)
{
    // The last outcome is dropped, but the lines with a lost answer stay: a new date says nothing
    // about whether their earlier note was printed.
    emit({AsyncState<>::idle(), date, state().printMayHaveGone});
}

QCoro::Task<void> ExchangeNotePrintCubit::onPrintExchangeNote(QString orderItemUid, QString printerUid)
{
    // Holds the cubit across the suspension below, since its owner may let go of it while the
    // print is running.
    auto self = selfPtr(this);
    emit({AsyncState<>::inProgress(orderItemUid), state().exchangeNoteValidUntil, state().printMayHaveGone});
    OrderPrintRequest print;
    print.type = OrderPrintTypeENUM::exchangenote;
    print.orderItemUids = {orderItemUid};
    if (state().exchangeNoteValidUntil)
        print.exchangenoteValidUntil = api::DateTime::fromQDateTime(*state().exchangeNoteValidUntil);
    print.printerUid = printerUid;
    std::exception_ptr failure;
    try {
        auto call = m_receiptUid ? m_backend.printReceipt(print, *m_receiptUid, m_storeUid, m_tenantUid)
                                 : m_backend.printOrder(print, m_orderUid, m_storeUid, m_tenantUid);
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    AsyncState<> outcome = !failure ? AsyncState<>::complete() : AsyncState<>::failed(exceptionMessage(failure));
    // The uid goes with the outcome too, so that a listener can tell the results of two lines
    // apart.
    outcome.subject = orderItemUid;
    // Read after the wait, so the newest state is carried on. Success takes the line off the list
    // and a lost answer adds it once; a definite failure leaves the list alone, because it does
    // not settle an earlier lost answer.
    QList<QString> mayHaveGone = state().printMayHaveGone;
    if (!failure)
        mayHaveGone.removeAll(orderItemUid);
    else if (isWriteOutcomeUnknown(failure) && !mayHaveGone.contains(orderItemUid))
        mayHaveGone.append(orderItemUid);
    emit({std::move(outcome), state().exchangeNoteValidUntil, std::move(mayHaveGone)});
}

} // namespace tallyra
