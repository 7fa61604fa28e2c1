/*
 * Reads the tenant's active handlings, keeps their order counts fresh, and publishes both in one
 * state for the tiles. create() spawns onInit(), which loads the handlings and then forces the
 * first refresh; the timer, forced refreshes and unpausing all lead to refreshData(). The cubit's
 * own coroutines hold self so that the object outlives their awaits. The listener at the end folds
 * window visibility and the sale's order into the one paused flag that stops the timer.
 */
#include "features/sale/order_handling_tiles/order_handling_tiles_cubit.h"

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/handling/handling.h"
#include "data/models/order/order_search.h"
#include "data/network/network_manager.h"
#include "data/repository/handling_repository.h"
#include "data/repository/order_repository.h"
#include "data/user/user_manager.h"
#include "features/orders/search/order_search_filter.h"
#include "features/sale/sale_cubit/sale_cubit.h"

namespace tallyra {

namespace {

const QString kTilesLogName = QStringLiteral("OrderHandlingTilesCubit");

} // namespace

// Each handling's uid doubles as its query key, which is how getHandlingOrderCount() finds the
// answer again. Two handlings with deviations give three queries, the last under
// kDeviationsQueryKey.
OrderCountsRequest orderHandlingCountsRequest(const QList<QString>& handlingUids, bool includeDeviations,
                                              const QString& storeUid)
{
    OrderCountsRequest request;
    for (const QString& uid : handlingUids) {
        OrderCountRequest q;
        q.queryKey = uid;
        q.query.orderTypes = QList<OrderTypeENUM>{OrderTypeENUM::order};
        q.query.orderHandlingStates = QList<HandlingStateENUM>{HandlingStateENUM::notStarted};
        q.query.orderHandlingUids = QList<QString>{uid};
        q.query.deliverFromStoreUids = QList<QString>{storeUid};
        request.queries.append(q);
    }
    if (includeDeviations) {
        OrderCountRequest q;
        q.queryKey = kDeviationsQueryKey;
        q.query = OrderSearchFilter::deviationsList({storeUid}).toOrderTenantSearch(QString());
        request.queries.append(q);
    }
    return request;
}

// Both lambdas capture their repository by reference, so the repositories must outlive the backend
// and the cubit that holds it.
OrderHandlingTilesBackend OrderHandlingTilesBackend::of(const HandlingRepository& handlings,
                                                        const OrderRepository& orders)
{
    OrderHandlingTilesBackend b;
    b.listHandlings = [&handlings](QString tenantUid) -> QCoro::Task<QList<Handling>> {
        auto task = handlings.listHandlings(std::move(tenantUid));
        co_return (co_await std::move(task)).items;
    };
    b.countOrders = [&orders](OrderCountsRequest request, QString tenantUid) {
        return orders.getCountsOfOrders(std::move(request), std::move(tenantUid));
    };
    return b;
}

std::shared_ptr<OrderHandlingTilesCubit> OrderHandlingTilesCubit::create(OrderHandlingTilesBackend backend,
                                                                         TallyraUser user)
{
    auto cubit = std::make_shared<OrderHandlingTilesCubit>(std::move(backend), std::move(user));
    // Started here and not in the constructor, because weak_from_this() has no owner to refer to
    // until make_shared has returned.
    spawn(cubit->onInit(), kTilesLogName);
    return cubit;
}

OrderHandlingTilesCubit::OrderHandlingTilesCubit(OrderHandlingTilesBackend backend, TallyraUser user)
    : Cubit(OrderHandlingTilesState{}), m_backend(std::move(backend)), m_user(std::move(user))
{}

OrderHandlingTilesCubit::~OrderHandlingTilesCubit() = default;

void OrderHandlingTilesCubit::close()
{
    m_timer.cancel();
    Cubit::close();
}

bool OrderHandlingTilesCubit::canRefreshData() const
{
    // Asked before a count request and again when its answer arrives, since any of the four
    // conditions can change in between.
    return !isClosed() && !m_paused && NetworkManager::instance().hasInternetConnection()
        && UserManager::instance().hasUser();
}

QCoro::Task<void> OrderHandlingTilesCubit::onInit()
{
    auto self = selfPtr(this);
    co_await loadHandlingList();
    // Reached after a failed handling read too, because guard turns the failure into state;
    // refreshData() then tries the list again.
    self->onForceRefreshData();
}

QCoro::Task<void> OrderHandlingTilesCubit::loadHandlingList()
{
    auto self = selfPtr(this);
    auto read = [self]() -> QCoro::Task<QList<Handling>> {
        auto task = self->m_backend.listHandlings(self->m_user.tenantUid);
        QList<Handling> all = co_await std::move(task);
        QList<Handling> active;
        // Inactive handlings are dropped here, so they get neither a tile nor a count query.
        for (const Handling& h : all)
            if (h.active)
                active.append(h);
        co_return active;
    };
    auto guarded = AsyncData<QList<Handling>>::guard(read);
    AsyncData<QList<Handling>> list = co_await std::move(guarded);
    // The state is copied after the await, so anything published while the read was running is
    // kept.
    OrderHandlingTilesState next = self->state();
    next.handlingList = std::move(list);
    self->emit(std::move(next));
}

void OrderHandlingTilesCubit::onForceRefreshData()
{
    if (isClosed() || m_paused)
        return;
    // Restarting the timer first gives a full interval after a forced refresh: forced 45 seconds
    // into the interval, the next tick comes 60 seconds later, not 15.
    resetRefreshDataTimer();
    spawn(refreshData(), kTilesLogName);
}

void OrderHandlingTilesCubit::resetRefreshDataTimer()
{
    m_timer.cancel();
    // The weak pointer keeps the timer from owning the cubit, and `this` is touched only once it
    // shows the cubit still exists.
    std::weak_ptr<CubitBase> weak = weak_from_this();
    m_timer = appClock().periodic(kRefreshIntervalMs, [this, weak] {
        if (!weak.expired())
            spawn(refreshData(), kTilesLogName);
    });
}

void OrderHandlingTilesCubit::onPausedChanged(bool paused)
{
    // A repeated report must not pass, as a second "not paused" would force another refresh and
    // restart the timer.
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (paused)
        m_timer.cancel();
    else
        onForceRefreshData();
}

QCoro::Task<void> OrderHandlingTilesCubit::refreshData()
{
    auto self = selfPtr(this);
    if (!canRefreshData())
        co_return;
    // A failed handling list is read again before counting; the conditions are checked anew
    // because that read suspends.
    if (state().handlingList.isError()) {
        co_await loadHandlingList();
        if (!self->canRefreshData())
            co_return;
    }
    QList<QString> uids;
    for (const Handling& h : self->state().handlingList.data.value_or(QList<Handling>{}))
        uids.append(h.handlingUid);
    const DeviceInfo& device = DeviceManager::instance().deviceInfo();
    const bool deviations = device.tenantHasOrderDeviationExtension();
    // With no handlings and no deviation extension the request would hold no queries, so none is
    // sent.
    if (uids.isEmpty() && !deviations)
        co_return;
    // Refreshes can overlap. If request 5 is still out when request 6 starts, the counter reads 6
    // and answer 5 is dropped, even when it arrives last.
    const quint64 generation = ++self->m_countGeneration;
    OrderCountsRequest request = orderHandlingCountsRequest(uids, deviations, device.storeUid());
    auto read = [self, request]() -> QCoro::Task<OrderCounts> {
        auto task = self->m_backend.countOrders(request, self->m_user.tenantUid);
        co_return co_await std::move(task);
    };
    auto guarded = AsyncData<OrderCounts>::guard(read);
    AsyncData<OrderCounts> counts = co_await std::move(guarded);
    // Dropped when paused, closed, offline or signed out meanwhile, or overtaken by a newer request.
    if (!self->canRefreshData() || generation != self->m_countGeneration)
        co_return;
    // Without data the tiles show a dash, so a failed count never leaves old numbers looking
    // current.
    if (counts.isError())
        counts.data.reset();
    OrderHandlingTilesState next = self->state();
    next.ordersCounts = std::move(counts);
    self->emit(std::move(next));
}

// ---- OrderHandlingTilesPauseListener

OrderHandlingTilesPauseListener::OrderHandlingTilesPauseListener(Args args, QObject* parent)
    : QObject(parent), m_args(std::move(args))
{
    // Both flags are read before the first report, so the tiles start out correctly paused or
    // running without waiting for a change.
    m_visible = m_args.isAppVisible ? m_args.isAppVisible() : true;
    m_saleOpen = m_args.sale && isSaleOpen(*m_args.sale);
    report();
    if (m_args.app && m_args.isAppVisible)
        connect(m_args.app, &CubitBase::changed, this, [this] {
            // The app's state changes for other reasons as well; only a flip of visibility is
            // passed on.
            const bool visible = m_args.isAppVisible();
            if (visible == m_visible)
                return;
            m_visible = visible;
            report();
        });
    if (m_args.sale)
        connect(m_args.sale.get(), &CubitBase::changed, this, [this] {
            const bool open = isSaleOpen(*m_args.sale);
            if (open == m_saleOpen)
                return;
            m_saleOpen = open;
            report();
        });
}

bool OrderHandlingTilesPauseListener::isSaleOpen(const SaleCubit& sale)
{
    const auto& order = sale.state().order;
    return order.isInProgress() || order.data.has_value();
}

void OrderHandlingTilesPauseListener::report()
{
    if (m_args.tiles)
        m_args.tiles->onPausedChanged(!m_visible || m_saleOpen);
}

} // namespace tallyra
