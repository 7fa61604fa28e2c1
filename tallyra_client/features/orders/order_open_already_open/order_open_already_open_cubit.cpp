/*
 * Reads the till that an order is open on and emits the answer as the cubit's state; the read is a
 * plain function, so the cubit itself needs no repository.
 */
#include "features/orders/order_open_already_open/order_open_already_open_cubit.h"

#include "data/repository/till_repository.h"

namespace tallyra {

OrderTillRead OrderOpenAlreadyOpenCubit::readOf(const TillRepository& repository)
{
    return [&repository](QString storeUid, QString tenantUid, QString tillUid) {
        return repository.getTill(std::move(storeUid), std::move(tenantUid), std::move(tillUid));
    };
}

QCoro::Task<void> OrderOpenAlreadyOpenCubit::onInit()
{
    // An order without a till uid leaves the state as it was created, and nothing is read.
    if (m_order.tillUid.isEmpty())
        co_return;
    auto self = selfPtr(this);
    auto task = readForOrder<Till>([](const OrderTillRead& read, const Order& order, const QString& tenantUid) {
        return read(order.storeUid, tenantUid, order.tillUid);
    });
    AsyncData<Till> till = co_await std::move(task);
    emit({std::move(till)});
}

} // namespace tallyra
