#include "features/orders/order_history/order_history_cubit.h"

#include "app/device/device_manager.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/repository/order_repository.h"

namespace tallyra {

std::shared_ptr<OrderHistoryCubit> OrderHistoryCubit::create(Order order, OrderHistoryRead read)
{
    std::shared_ptr<OrderHistoryCubit> cubit(new OrderHistoryCubit(std::move(order), std::move(read)));
    spawn(cubit->onInit(), QStringLiteral("OrderHistoryCubit.onInit"));
    return cubit;
}

OrderHistoryRead OrderHistoryCubit::readOf(const OrderRepository& repository)
{
    return [&repository](QString orderUid, QString storeUid, QString tenantUid) {
        return repository.getOrderHistory(std::move(orderUid), std::move(storeUid), std::move(tenantUid));
    };
}

OrderHistoryCubit::OrderHistoryCubit(Order order, OrderHistoryRead read)
    : Cubit(OrderHistoryState{}), m_order(std::move(order)), m_read(std::move(read))
{}

QCoro::Task<void> OrderHistoryCubit::onInit()
{
    auto self = selfPtr(this);
    emit({AsyncData<OrderHistoryListResponse>::inProgress()});
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    auto task = AsyncData<OrderHistoryListResponse>::guard(
        [this, tenantUid] { return m_read(m_order.orderUid, m_order.storeUid, tenantUid); });
    AsyncData<OrderHistoryListResponse> outcome = co_await std::move(task);
    emit({std::move(outcome)});
}

} // namespace tallyra
