#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/order/order.h"

namespace tallyra {

// A cubit of one order whose state comes from one read for it, given as a function. Self is made
// through create(), which starts its onInit() at once; Self befriends this base for that.
template <class Self, class State, class Read>
class OrderReadCubit : public Cubit<State> {
public:
    static std::shared_ptr<Self> create(Order order, Read read)
    {
        std::shared_ptr<Self> cubit(new Self(std::move(order), std::move(read)));
        spawn(cubit->onInit(), QString::fromUtf8(Self::kInitName));
        return cubit;
    }

    const Order& order() const { return m_order; }

protected:
    OrderReadCubit(Order order, Read read) : Cubit<State>(State{}), m_order(std::move(order)), m_read(std::move(read))
    {}

    // The read's answer, a failure as an error; `call` is given the read, the order and the
    // device's tenant uid.
    template <class T, class Call>
    QCoro::Task<AsyncData<T>> readForOrder(Call call)
    {
        const QString tenantUid = DeviceManager::instance().deviceInfo().tenantInfo.tenantUid;
        auto task = AsyncData<T>::guard([this, tenantUid, call] { return call(m_read, m_order, tenantUid); });
        co_return co_await std::move(task);
    }

    Order m_order;
    Read m_read;
};

} // namespace tallyra
