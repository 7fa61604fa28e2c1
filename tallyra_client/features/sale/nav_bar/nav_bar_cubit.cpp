#include "features/sale/nav_bar/nav_bar_cubit.h"

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/network/network_manager.h"
#include "data/repository/order_repository.h"
#include "data/user/user_manager.h"

namespace tallyra {

namespace {
const QString kNavBarLogName = QStringLiteral("NavBarCubit");
} // namespace

qint64 NavBarState::parkedOrdersCount() const
{
    if (!orderCounts.data)
        return 0;
    for (const OrderCount& c : orderCounts.data->results)
        if (c.queryKey == NavBarCubit::kParkedQueryKey)
            return c.count;
    return 0;
}

OrderCountsRequest NavBarCubit::parkedCountRequest(const QString& storeUid)
{
    OrderCountRequest q;
    q.queryKey = kParkedQueryKey;
    q.query.storeUids = QList<QString>{storeUid};
    q.query.orderStates = QList<OrderOrderStateENUM>{OrderOrderStateENUM::parked};
    OrderCountsRequest request;
    request.queries.append(q);
    return request;
}

std::shared_ptr<NavBarCubit> NavBarCubit::create(NavBarCountOrders countOrders, TallyraUser user)
{
    auto cubit = std::make_shared<NavBarCubit>(std::move(countOrders), std::move(user));
    cubit->onForceRefreshData();
    return cubit;
}

std::shared_ptr<NavBarCubit> NavBarCubit::create(const OrderRepository& orders, TallyraUser user)
{
    return create(
        [&orders](OrderCountsRequest request, QString tenantUid) {
            return orders.getCountsOfOrders(std::move(request), std::move(tenantUid));
        },
        std::move(user));
}

NavBarCubit::NavBarCubit(NavBarCountOrders countOrders, TallyraUser user)
    : Cubit(NavBarState{}), m_countOrders(std::move(countOrders)), m_user(std::move(user))
{}

NavBarCubit::~NavBarCubit() = default;

void NavBarCubit::close()
{
    m_timer.cancel();
    Cubit::close();
}

bool NavBarCubit::canRefreshData() const
{
    return !isClosed() && NetworkManager::instance().hasInternetConnection() && !m_user.username.isEmpty()
        && UserManager::instance().hasUser();
}

void NavBarCubit::onForceRefreshData()
{
    if (isClosed())
        return;
    m_timer.cancel();
    std::weak_ptr<CubitBase> weak = weak_from_this();
    m_timer = appClock().periodic(kRefreshIntervalMs, [this, weak] {
        if (!weak.expired())
            spawn(refreshData(), kNavBarLogName);
    });
    spawn(refreshData(), kNavBarLogName);
}

QCoro::Task<void> NavBarCubit::refreshData()
{
    auto self = selfPtr(this);
    if (!canRefreshData())
        co_return;
    OrderCountsRequest request = parkedCountRequest(DeviceManager::instance().deviceInfo().storeUid());
    auto read = [self, request]() -> QCoro::Task<OrderCounts> {
        auto task = self->m_countOrders(request, self->m_user.tenantUid);
        co_return co_await std::move(task);
    };
    auto guarded = AsyncData<OrderCounts>::guard(read);
    AsyncData<OrderCounts> counts = co_await std::move(guarded);
    if (!self->canRefreshData())
        co_return;
    NavBarState next = self->state();
    next.orderCounts = std::move(counts);
    self->emit(std::move(next));
}

} // namespace tallyra
