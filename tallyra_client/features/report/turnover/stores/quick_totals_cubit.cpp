#include "features/report/turnover/stores/quick_totals_cubit.h"

#include <stdexcept>

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/reports/product_group_turnover_response.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

TurnoverReportStoresState quickTotalsInitialState(TurnoverReportBasisENUM basis)
{
    TurnoverReportStoresState s;
    s.basis = basis;
    return s;
}

} // namespace

std::shared_ptr<QuickTotalsCubit> QuickTotalsCubit::create(TurnoverBackend backend, TurnoverReportBasisENUM basis,
                                                           TallyraUser user)
{
    std::shared_ptr<QuickTotalsCubit> cubit(new QuickTotalsCubit(std::move(backend), basis, std::move(user)));
    spawn(cubit->onGetStoresTurnover(), QStringLiteral("QuickTotalsCubit"));
    return cubit;
}

QuickTotalsCubit::QuickTotalsCubit(TurnoverBackend backend, TurnoverReportBasisENUM basis, TallyraUser user)
    : TurnoverDrilldownCubit(std::move(backend), std::move(user), quickTotalsInitialState(basis))
{}

QCoro::Task<void> QuickTotalsCubit::onGetStoresTurnover(bool openOwnStore)
{
    auto self = selfPtr(this);
    const int request = invalidateActiveRequestContext();
    emit(state().copyWith({.status = AsyncStatus::inProgress}));
    std::optional<StoreTurnoverResponse> answer;
    try {
        const auto range = requestRange();
        if (!range)
            throw std::runtime_error("turnover: no period to ask for");
        auto task = m_backend.getTurnoverReportForStores(range->first, m_user.tenantUid, range->second, state().basis);
        answer = co_await std::move(task);
    } catch (...) {
        answer.reset();
    }
    if (!isLatest(request))
        co_return;
    if (!answer) {
        emit(state().copyWith({.status = AsyncStatus::error}));
        co_return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    QList<TurnoverReport> rows = applyAndCacheSort(reportsFromTurnoverResponseStores(*answer));
    const QList<TurnoverReportBreadcrumb> crumbs{TurnoverReportBreadcrumb::root(l.stores())};
    const DeviceManager& device = DeviceManager::instance();
    const QString ownStore = device.hasDeviceInfo() ? device.deviceInfo().storeUid() : QString();
    if (openOwnStore && rows.size() == 1 && answer->stores.size() == 1 && answer->stores.front().storeUid == ownStore) {
        // One store, the device's own: straight to its product groups.
        const TurnoverReportItem only = rows.front().item;
        emit(state().copyWith({.status = AsyncStatus::inProgress,
                               .breadcrumbs = crumbs,
                               .reports = std::move(rows),
                               .total = Wrapped<ReportTurnoverTotal>{answer->total},
                               .reportNameColumnLabel = l.store()}));
        auto task = onReportItemTapped(only);
        co_await std::move(task);
        co_return;
    }
    m_currentStoreUid.reset();
    m_selectedItem.reset();
    m_selectedProductGroupUid.reset();
    emit(state().copyWith({.status = AsyncStatus::complete,
                           .breadcrumbs = crumbs,
                           .reports = std::move(rows),
                           .total = Wrapped<ReportTurnoverTotal>{answer->total},
                           .reportNameColumnLabel = l.store()}));
}

QCoro::Task<void> QuickTotalsCubit::getReportForRootProductGroups(QString storeName, QString storeUid,
                                                                  bool addBreadcrumb)
{
    const QString tenant = m_user.tenantUid;
    const auto basis = state().basis;
    ReportRead<ProductGroupTurnoverResponse> read = [backend = m_backend, tenant, basis,
                                                     storeUid](QString, api::DateTime from, api::DateTime to) {
        return backend.getTurnoverReportForRootProductGroups(from, basis, storeUid, tenant, to, std::nullopt);
    };
    auto task = runReportLoad<ProductGroupTurnoverResponse>(
        std::move(read), reportFromTurnoverResponseProductGroups, AppLocalizations::current().productGroup(),
        TurnoverReportBreadcrumb::store(storeUid, storeName, m_selectedItem), addBreadcrumb);
    co_await std::move(task);
}

QCoro::Task<void> QuickTotalsCubit::onReportItemTapped(TurnoverReportItem item)
{
    auto self = selfPtr(this);
    const bool rowsAreOrders =
        !state().breadcrumbs.isEmpty() && state().breadcrumbs.back().kind == TurnoverReportBreadcrumb::Kind::product;
    m_selectedItem = item;
    if (const auto* store = std::get_if<StoreReportTurnover>(&item)) {
        m_currentStoreUid = store->storeUid;
        auto task = getReportForRootProductGroups(store->name, store->storeUid);
        co_await std::move(task);
    } else {
        auto task = openDrilldownRow(std::move(item), rowsAreOrders);
        co_await std::move(task);
    }
}

QCoro::Task<void> QuickTotalsCubit::onBreadcrumbTapped(TurnoverReportBreadcrumb breadcrumb, int index)
{
    auto self = selfPtr(this);
    const auto crumbs = state().breadcrumbs;
    if (index < 0 || index >= crumbs.size() - 1)
        co_return;
    emit(state().copyWith({.breadcrumbs = crumbs.mid(0, index + 1)}));
    using Kind = TurnoverReportBreadcrumb::Kind;
    if (breadcrumb.kind == Kind::root) {
        auto task = onGetStoresTurnover(false);
        co_await std::move(task);
    } else if (breadcrumb.kind == Kind::store) {
        auto task = getReportForRootProductGroups(breadcrumb.label, breadcrumb.uid, false);
        co_await std::move(task);
    } else {
        auto task = reopenDrilldownCrumb(std::move(breadcrumb));
        co_await std::move(task);
    }
}

QCoro::Task<void> QuickTotalsCubit::onDateRangeChanged(DateRange range)
{
    auto self = selfPtr(this);
    emit(state().copyWith({.dateRange = range}));
    auto task = onGetStoresTurnover();
    co_await std::move(task);
}

} // namespace tallyra
