#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order.h"
#include "data/models/till.h"

namespace tallyra {

class TillRepository;

struct OrderOpenAlreadyOpenState {
    AsyncData<Till> till;

    bool operator==(const OrderOpenAlreadyOpenState&) const = default;
};

using OrderTillRead = std::function<QCoro::Task<Till>(QString storeUid, QString tenantUid, QString tillUid)>;

// The till an open order is being sold on; read once, without an in-progress state.
class OrderOpenAlreadyOpenCubit : public Cubit<OrderOpenAlreadyOpenState> {
public:
    static std::shared_ptr<OrderOpenAlreadyOpenCubit> create(Order order, OrderTillRead read);
    // The repository outlives the cubit (the root context holds it).
    static OrderTillRead readOf(const TillRepository& repository);

    QCoro::Task<void> onInit();

private:
    OrderOpenAlreadyOpenCubit(Order order, OrderTillRead read);

    Order m_order;
    OrderTillRead m_read;
};

} // namespace tallyra
