#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "data/models/order/order.h"
#include "data/models/order/order_history.h"

namespace tallyra {

class OrderRepository;

struct OrderHistoryState {
    AsyncData<OrderHistoryListResponse> history;

    bool operator==(const OrderHistoryState&) const = default;
};

using OrderHistoryRead =
    std::function<QCoro::Task<OrderHistoryListResponse>(QString orderUid, QString storeUid, QString tenantUid)>;

// The history of one order, read once when made and again on retry.
class OrderHistoryCubit : public Cubit<OrderHistoryState> {
public:
    static std::shared_ptr<OrderHistoryCubit> create(Order order, OrderHistoryRead read);
    // The repository outlives the cubit (the root context holds it).
    static OrderHistoryRead readOf(const OrderRepository& repository);

    QCoro::Task<void> onInit();
    const Order& order() const { return m_order; }

private:
    OrderHistoryCubit(Order order, OrderHistoryRead read);

    Order m_order;
    OrderHistoryRead m_read;
};

} // namespace tallyra
