#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/till.h"
#include "features/orders/order_read_cubit.h"

namespace tallyra {

class TillRepository;

struct OrderOpenAlreadyOpenState {
    AsyncData<Till> till;

    bool operator==(const OrderOpenAlreadyOpenState&) const = default;
};

using OrderTillRead = std::function<QCoro::Task<Till>(QString storeUid, QString tenantUid, QString tillUid)>;

// The till an open order is being sold on; read once, without an in-progress state.
class OrderOpenAlreadyOpenCubit
    : public OrderReadCubit<OrderOpenAlreadyOpenCubit, OrderOpenAlreadyOpenState, OrderTillRead> {
public:
    // The repository outlives the cubit (the root context holds it).
    static OrderTillRead readOf(const TillRepository& repository);

    QCoro::Task<void> onInit();

private:
    friend OrderReadCubit;
    static constexpr char kInitName[] = "OrderOpenAlreadyOpenCubit.onInit";
    using OrderReadCubit::OrderReadCubit;
};

} // namespace tallyra
