/*
 * Loads the sellers of one store, filters and sorts them locally, and drills down from a seller
 * into product groups and further rows. The full seller list is cached, so typing a query or
 * changing the sort at seller level needs no request. Numbered requests keep a late answer from
 * replacing a newer one. Levels below the seller's root product groups are left to the base class,
 * which gets the chosen store and seller through the overridden hooks. A change of store or period
 * leads back to the seller list.
 */
#include "features/report/turnover/sellers/turnover_report_sellers_cubit.h"

#include <stdexcept>

#include "core/state/spawn.h"
#include "data/models/reports/product_group_turnover_response.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// The base constructor takes a finished state, so basis and store are filled in before the cubit
// exists.
TurnoverReportSellersState sellersInitialState(TurnoverReportBasisENUM basis, QString storeUid)
{
    TurnoverReportSellersState s;
    s.basis = basis;
    s.selectedStoreUid = std::move(storeUid);
    return s;
}

} // namespace

std::shared_ptr<TurnoverReportSellersCubit> TurnoverReportSellersCubit::create(TurnoverBackend backend,
                                                                               TurnoverReportBasisENUM basis,
                                                                               QString storeUid, TallyraUser user)
{
    std::shared_ptr<TurnoverReportSellersCubit> cubit(
        new TurnoverReportSellersCubit(std::move(backend), basis, std::move(storeUid), std::move(user)));
    // The load starts here and not in the constructor, because selfPtr needs a shared pointer that
    // already owns the cubit.
    spawn(cubit->onGetSellersTurnover(), QStringLiteral("TurnoverReportSellersCubit"));
    return cubit;
}

TurnoverReportSellersCubit::TurnoverReportSellersCubit(TurnoverBackend backend, TurnoverReportBasisENUM basis,
                                                       QString storeUid, TallyraUser user)
    : TurnoverDrilldownCubit(std::move(backend), std::move(user), sellersInitialState(basis, std::move(storeUid)))
{}

QList<TurnoverReport>
TurnoverReportSellersCubit::_filteredAndSortedSellers(std::optional<QString> query,
                                                      std::optional<TurnoverReportSortField> field,
                                                      std::optional<TurnoverReportSortDirection> direction) const
{
    // An argument that is present wins over the state, even an empty query; an absent one falls
    // back to the state. Callers can thus compute rows for values they have not emitted yet.
    const QString q = query.value_or(state().query).toLower();
    QList<TurnoverReport> rows;
    for (const TurnoverReport& r : m_cachedSellers.value_or(QList<TurnoverReport>()))
        if (q.isEmpty() || r.name.toLower().contains(q))
            rows.append(r);
    return sortTurnoverReports(rows, field.value_or(state().sortField), direction.value_or(state().sortDirection));
}

QCoro::Task<void> TurnoverReportSellersCubit::onGetSellersTurnover()
{
    auto self = selfPtr(this);
    // Starting a request makes earlier ones stale. If request 4 is still waiting when request 5
    // starts, the answer to 4 fails isLatest and is dropped, whichever arrives first.
    const int request = invalidateActiveRequestContext();
    emit(state().copyWith({.status = AsyncStatus::inProgress}));
    std::optional<TenantUserReportTurnoverResponse> answer;
    // A missing period, a failed call and a failed await all end as an empty answer. The error is
    // emitted only after the isLatest check, so a stale failure does not disturb the newer
    // request.
    try {
        const auto range = requestRange();
        if (!range)
            throw std::runtime_error("turnover: no period to ask for");
        auto task = m_backend.getTurnoverReportForUsers(range->first, state().selectedStoreUid, m_user.tenantUid,
                                                        range->second, state().basis);
        answer = co_await std::move(task);
    } catch (...) {
        answer.reset();
    }
    if (!isLatest(request))
        co_return;
    if (!answer) {
        // Only the status changes, so the rows and breadcrumbs shown before the failure stay in
        // the state.
        emit(state().copyWith({.status = AsyncStatus::error}));
        co_return;
    }
    // The cache must be filled before the emit below, whose rows are computed from it. Those rows
    // are built with an empty query, matching the query reset in the same emit.
    m_cachedSellers = reportsFromTurnoverResponseUsers(*answer);
    const AppLocalizations& l = AppLocalizations::current();
    emit(state().copyWith({.status = AsyncStatus::complete,
                           .breadcrumbs = QList<TurnoverReportBreadcrumb>{TurnoverReportBreadcrumb::root(l.sellers())},
                           .reports = _filteredAndSortedSellers(QString()),
                           .reportNameColumnLabel = l.seller(),
                           .query = QString()}));
}

void TurnoverReportSellersCubit::onQueryChanged(const QString& text)
{
    if (!state().isAtSellerLevel())
        return;
    // With no query active, the shown rows are the complete list and can seed a missing cache.
    // Under an active query they would be a filtered subset, and the other sellers would be lost
    // to later searches.
    if (state().query.isEmpty() && !m_cachedSellers)
        m_cachedSellers = state().reports;
    emit(state().copyWith({.reports = _filteredAndSortedSellers(text), .query = text}));
}

void TurnoverReportSellersCubit::onSortChanged(TurnoverReportSortField field)
{
    // Below the seller level the rows do not come from the seller cache, so the base class sorts
    // them.
    if (!state().isAtSellerLevel()) {
        TurnoverDrilldownCubit::onSortChanged(field);
        return;
    }
    const auto [direction, next] = nextSortAfterTap(state().sortDirection, state().sortField, field);
    // The new field and direction are passed in because the state still holds the old ones. The
    // absent query keeps the current search applied.
    emit(state().copyWith({.reports = _filteredAndSortedSellers(std::nullopt, next, direction),
                           .sortField = next,
                           .sortDirection = direction}));
}

QCoro::Task<void> TurnoverReportSellersCubit::onReportItemTapped(TurnoverReportItem item)
{
    auto self = selfPtr(this);
    // Rows under a product crumb are orders. This is read before the drill-down below can change
    // the breadcrumbs.
    const bool rowsAreOrders =
        !state().breadcrumbs.isEmpty() && state().breadcrumbs.back().kind == TurnoverReportBreadcrumb::Kind::product;
    m_selectedItem = item;
    if (const auto* seller = std::get_if<TenantUserReportTurnover>(&item)) {
        // Must be set before the load, which copies it into the read; sellerFilter() also hands it
        // to the base class for deeper levels.
        m_selectedTenantUserUid = seller->tenantUserUid;
        auto task = getReportForRootProductGroups(seller->displayName);
        co_await std::move(task);
    } else {
        auto task = openDrilldownRow(std::move(item), rowsAreOrders);
        co_await std::move(task);
    }
}

QCoro::Task<void> TurnoverReportSellersCubit::getReportForRootProductGroups(QString name, bool addBreadcrumb)
{
    const QString tenant = m_user.tenantUid;
    const auto basis = state().basis;
    const auto seller = m_selectedTenantUserUid;
    // The read owns copies of the backend, tenant, basis and seller, so a later tap cannot change
    // whom it asks about. Store and period arrive as arguments from runReportLoad.
    ReportRead<ProductGroupTurnoverResponse> read = [backend = m_backend, tenant, basis,
                                                     seller](QString store, api::DateTime from, api::DateTime to) {
        return backend.getTurnoverReportForRootProductGroups(from, basis, store, tenant, to, seller);
    };
    auto task = runReportLoad<ProductGroupTurnoverResponse>(
        std::move(read), reportFromTurnoverResponseProductGroups, AppLocalizations::current().productGroup(),
        TurnoverReportBreadcrumb::seller(m_selectedTenantUserUid.value_or(QString()), name, m_selectedItem),
        addBreadcrumb);
    co_await std::move(task);
}

QCoro::Task<void> TurnoverReportSellersCubit::onBreadcrumbTapped(TurnoverReportBreadcrumb breadcrumb, int index)
{
    auto self = selfPtr(this);
    const auto crumbs = state().breadcrumbs;
    // The last crumb is the current view and does nothing when tapped. With three crumbs, indexes
    // 0 and 1 are accepted, while 2 and -1 are ignored.
    if (index < 0 || index >= crumbs.size() - 1)
        co_return;
    // Keeps the crumbs up to and including the tapped one: index 1 keeps the first two. The seller
    // branch therefore loads with addBreadcrumb false, as its crumb is already there.
    emit(state().copyWith({.breadcrumbs = crumbs.mid(0, index + 1), .query = QString()}));
    using Kind = TurnoverReportBreadcrumb::Kind;
    if (breadcrumb.kind == Kind::root) {
        auto task = onGetSellersTurnover();
        co_await std::move(task);
    } else if (breadcrumb.kind == Kind::seller) {
        m_selectedTenantUserUid = breadcrumb.uid;
        auto task = getReportForRootProductGroups(breadcrumb.label, false);
        co_await std::move(task);
    } else {
        auto task = reopenDrilldownCrumb(std::move(breadcrumb));
        co_await std::move(task);
    }
}

QCoro::Task<void> TurnoverReportSellersCubit::onDateRangeChanged(DateRange range)
{
    auto self = selfPtr(this);
    // The range goes into the state first, because the load takes no range argument and asks
    // requestRange() for it. A successful load resets the breadcrumbs, so a drill-down ends at the
    // seller list.
    emit(state().copyWith({.dateRange = range}));
    auto task = onGetSellersTurnover();
    co_await std::move(task);
}

QCoro::Task<void> TurnoverReportSellersCubit::onStoreChanged(QString storeUid)
{
    // Choosing the current store again sends no request and leaves the drill-down as it is.
    if (storeUid == state().selectedStoreUid)
        co_return;
    auto self = selfPtr(this);
    // Everything chosen or cached under the old store goes before the new load. Otherwise a search
    // during the wait would bring back the old store's sellers from the cache.
    m_selectedTenantUserUid.reset();
    m_cachedSellers.reset();
    m_selectedItem.reset();
    m_selectedProductGroupUid.reset();
    const AppLocalizations& l = AppLocalizations::current();
    emit(state().copyWith({.breadcrumbs = QList<TurnoverReportBreadcrumb>{TurnoverReportBreadcrumb::root(l.sellers())},
                           .reports = QList<TurnoverReport>(),
                           .total = Wrapped<ReportTurnoverTotal>{},
                           .reportNameColumnLabel = l.seller(),
                           .query = QString(),
                           .selectedStoreUid = storeUid}));
    auto task = onGetSellersTurnover();
    co_await std::move(task);
}

} // namespace tallyra
