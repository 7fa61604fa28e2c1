#include "features/orders/order_history/order_history_cubit.h"

#include "data/repository/order_repository.h"

namespace tallyra {

OrderHistoryRead OrderHistoryCubit::readOf(const OrderRepository& repository)
{
    return [&repository](QString orderUid, QString storeUid, QString tenantUid) {
        return repository.getOrderHistory(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
}

QCoro::Task<void> OrderHistoryCubit::onInit()
{
    auto self = selfPtr(this);
    emit({AsyncData<OrderHistoryListResponse>::inProgress()});
    auto task = readForOrder<OrderHistoryListResponse>(
        [](const OrderHistoryRead& read, const Order& order, const QString& tenantUid) {
            return read(order.orderUid, order.storeUid, tenantUid);
        });
    AsyncData<OrderHistoryListResponse> outcome = co_await std::move(task);
    emit({std::move(outcome)});
}

} // namespace tallyra
