#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/order/order.h"
#include "data/models/order/order_history.h"
#include "features/orders/order_read_cubit.h"

namespace tallyra {

class OrderRepository;

struct OrderHistoryState {
    AsyncData<OrderHistoryListResponse> history;

    bool operator==(const OrderHistoryState&) const = default;
};

using OrderHistoryRead =
    std::function<QCoro::Task<OrderHistoryListResponse>(QString orderUid, QString storeUid, QString tenantUid)>;

// The history of one order, read once when made and again on retry.
class OrderHistoryCubit : public OrderReadCubit<OrderHistoryCubit, OrderHistoryState, OrderHistoryRead> {
public:
    // The repository outlives the cubit (the root context holds it).
    static OrderHistoryRead readOf(const OrderRepository& repository);

    QCoro::Task<void> onInit();

private:
    friend OrderReadCubit;
    static constexpr char kInitName[] = "OrderHistoryCubit.onInit";
    using OrderReadCubit::OrderReadCubit;
};

} // namespace tallyra
