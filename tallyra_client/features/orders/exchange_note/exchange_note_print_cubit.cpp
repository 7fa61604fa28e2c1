#include "features/orders/exchange_note/exchange_note_print_cubit.h"

#include "data/models/order/order_requests.h"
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

void ExchangeNotePrintCubit::onDateChanged(const QDateTime& date) { emit({AsyncState<>::idle(), date}); }

QCoro::Task<void> ExchangeNotePrintCubit::onPrintExchangeNote(QString orderItemUid, QString printerUid)
{
    auto self = selfPtr(this);
    emit({AsyncState<>::inProgress(orderItemUid), state().exchangeNoteValidUntil});
    OrderPrintRequest print;
    print.type = OrderPrintTypeENUM::exchangenote;
    print.orderItemUids = {orderItemUid};
    if (state().exchangeNoteValidUntil)
        print.exchangenoteValidUntil = api::DateTime::fromQDateTime(*state().exchangeNoteValidUntil);
    print.printerUid = printerUid;
    auto task = AsyncState<>::guard([this, print]() -> QCoro::Task<void> {
        if (m_receiptUid) {
            auto call = m_backend.printReceipt(print, *m_receiptUid, m_storeUid, m_tenantUid);
            co_await std::move(call);
        } else {
            auto call = m_backend.printOrder(print, m_orderUid, m_storeUid, m_tenantUid);
            co_await std::move(call);
        }
    });
    AsyncState<> outcome = co_await std::move(task);
    outcome.subject = orderItemUid;
    emit({std::move(outcome), state().exchangeNoteValidUntil});
}

} // namespace tallyra
