#include "features/orders/order_open_already_open/order_open_already_open_cubit.h"

#include "app/device/device_manager.h"
#include "core/state/spawn.h"
#include "data/models/device_info.h"
#include "data/repository/till_repository.h"

namespace tallyra {

std::shared_ptr<OrderOpenAlreadyOpenCubit> OrderOpenAlreadyOpenCubit::create(Order order, OrderTillRead read)
{
    std::shared_ptr<OrderOpenAlreadyOpenCubit> cubit(new OrderOpenAlreadyOpenCubit(std::move(order), std::move(read)));
    spawn(cubit->onInit(), QStringLiteral("OrderOpenAlreadyOpenCubit.onInit"));
    return cubit;
}

OrderTillRead OrderOpenAlreadyOpenCubit::readOf(const TillRepository& repository)
{
    return [&repository](QString storeUid, QString tenantUid, QString tillUid) {
        return repository.getTill(std::move(storeUid), std::move(tenantUid), std::move(tillUid));
    };
}

OrderOpenAlreadyOpenCubit::OrderOpenAlreadyOpenCubit(Order order, OrderTillRead read)
    : Cubit(OrderOpenAlreadyOpenState{}), m_order(std::move(order)), m_read(std::move(read))
{}

QCoro::Task<void> OrderOpenAlreadyOpenCubit::onInit()
{
    if (m_order.tillUid.isEmpty())
        co_return;
    auto self = selfPtr(this);
    const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
    auto task =
        AsyncData<Till>::guard([this, tenantUid] { return m_read(m_order.storeUid, tenantUid, m_order.tillUid); });
    AsyncData<Till> till = co_await std::move(task);
    emit({std::move(till)});
}

} // namespace tallyra
