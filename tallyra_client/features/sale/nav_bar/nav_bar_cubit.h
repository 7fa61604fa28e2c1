#pragma once

#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/time/clock.h"
#include "data/models/order/order_search.h"
#include "data/models/tallyra_user.h"

namespace tallyra {

class OrderRepository;

struct NavBarState {
    AsyncData<OrderCounts> orderCounts;

    // 0 without loaded counts or without a "parked" entry.
    qint64 parkedOrdersCount() const;
    bool operator==(const NavBarState&) const = default;
};

using NavBarCountOrders = std::function<QCoro::Task<OrderCounts>(OrderCountsRequest request, QString tenantUid)>;

// The count of the store's parked orders for the touch rail: asked at once, every 60 seconds
// and on every forced refresh; skipped while offline or signed out.
class NavBarCubit final : public Cubit<NavBarState> {
    Q_OBJECT
public:
    static constexpr int kRefreshIntervalMs = 60 * 1000;
    static inline const QString kParkedQueryKey = QStringLiteral("parked");

    // Refreshes at once.
    static std::shared_ptr<NavBarCubit> create(NavBarCountOrders countOrders, TallyraUser user);
    static std::shared_ptr<NavBarCubit> create(const OrderRepository& orders, TallyraUser user);

    NavBarCubit(NavBarCountOrders countOrders, TallyraUser user);
    ~NavBarCubit() override;

    // Refreshes now and starts a new 60 seconds.
    void onForceRefreshData();
    bool canRefreshData() const;
    void close() override;

    // The one query of the store's parked orders.
    static OrderCountsRequest parkedCountRequest(const QString& storeUid);

private:
    QCoro::Task<void> refreshData();

    NavBarCountOrders m_countOrders;
    TallyraUser m_user;
    TimerHandle m_timer;
};

} // namespace tallyra
