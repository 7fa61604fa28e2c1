#include "features/report/turnover/shared/turnover_drilldown_cubit.h"

#include <stdexcept>

#include "core/time/date_utils.h"
#include "data/models/reports/product_group_turnover_response.h"
#include "data/models/reports/turnover_response.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// A wall-clock reading of the app's zone as the instant it is (the product group read sends UTC).
api::DateTime turnoverTrueUtc(const api::DateTime& wallClock)
{
    const QDateTime at(QDate(wallClock.year(), wallClock.month(), wallClock.day()),
                       QTime(wallClock.hour(), wallClock.minute(), wallClock.second(), wallClock.millisecond()),
                       localTimeZone());
    return api::DateTime::fromQDateTime(at.toUTC());
}

} // namespace

template <class State>
TurnoverDrilldownCubit<State>::TurnoverDrilldownCubit(TurnoverBackend backend, TallyraUser user, State initial)
    : Cubit<State>(std::move(initial)), m_backend(std::move(backend)), m_user(std::move(user))
{}

template <class State>
QList<TurnoverReport> TurnoverDrilldownCubit<State>::applyAndCacheSort(QList<TurnoverReport> rows)
{
    m_cachedReports = std::move(rows);
    return sortTurnoverReports(m_cachedReports, this->state().sortField, this->state().sortDirection);
}

template <class State>
QList<TurnoverReportBreadcrumb>
TurnoverDrilldownCubit<State>::buildBreadcrumbs(bool add, TurnoverReportBreadcrumb breadcrumb) const
{
    QList<TurnoverReportBreadcrumb> crumbs = this->state().breadcrumbs;
    if (add)
        crumbs.append(std::move(breadcrumb));
    return crumbs;
}

template <class State>
std::optional<std::pair<api::DateTime, api::DateTime>> TurnoverDrilldownCubit<State>::requestRange() const
{
    const DateRange& range = this->state().dateRange;
    if (!range.start || !range.end)
        return std::nullopt;
    // The range holds wall-clock readings; as local times the product group read can send true
    // UTC and the others the wall clock marked "Z".
    const auto wallClock = [](const QDateTime& t) {
        return api::DateTime::fromMicros(api::DateTime::fromQDateTime(t).micros(), false);
    };
    return std::pair{wallClock(*range.start), wallClock(*range.end)};
}

template <class State>
template <class Answer>
QCoro::Task<void>
TurnoverDrilldownCubit<State>::runReportLoad(ReportRead<Answer> read,
                                             std::function<QList<TurnoverReport>(const Answer&)> build,
                                             QString nameColumnLabel, TurnoverReportBreadcrumb breadcrumb, bool add)
{
    auto self = this->selfPtr(this);
    const int request = invalidateActiveRequestContext();
    this->emit(this->state().copyWith({.status = AsyncStatus::inProgress}));
    std::optional<Answer> answer;
    try {
        const std::optional<QString> store = requestStoreUid();
        const auto range = requestRange();
        if (!store || !range)
            throw std::runtime_error("turnover: no store or no period to ask for");
        auto task = read(*store, range->first, range->second);
        answer = co_await std::move(task);
    } catch (...) {
        answer.reset();
    }
    if (!isLatest(request))
        co_return;
    if (!answer) {
        this->emit(this->state().copyWith({.status = AsyncStatus::error}));
        co_return;
    }
    QList<TurnoverReport> rows = applyAndCacheSort(build(*answer));
    this->emit(this->state().copyWith({.status = AsyncStatus::complete,
                                       .breadcrumbs = buildBreadcrumbs(add, std::move(breadcrumb)),
                                       .reports = std::move(rows),
                                       .total = Wrapped<ReportTurnoverTotal>{answer->total},
                                       .reportNameColumnLabel = nameColumnLabel}));
}

template <class State>
QCoro::Task<void> TurnoverDrilldownCubit<State>::getReportForProductGroups(QString label, QString productGroupUid,
                                                                           bool addBreadcrumb)
{
    const QString tenant = m_user.tenantUid;
    const auto basis = this->state().basis;
    const auto seller = sellerFilter();
    ReportRead<ProductGroupTurnoverResponse> read = [backend = m_backend, tenant, basis, seller, productGroupUid](
                                                        QString store, api::DateTime from, api::DateTime to) {
        return backend.getTurnoverReportForProductGroups(turnoverTrueUtc(from), productGroupUid, basis, store, tenant,
                                                         seller, turnoverTrueUtc(to));
    };
    auto task = runReportLoad<ProductGroupTurnoverResponse>(
        std::move(read), reportFromTurnoverResponseProductGroups, AppLocalizations::current().productGroup(),
        TurnoverReportBreadcrumb::productGroup(label, m_selectedItem), addBreadcrumb);
    co_await std::move(task);
}

template <class State>
QCoro::Task<void> TurnoverDrilldownCubit<State>::getReportForProducts(QString label, QString productGroupUid,
                                                                      bool addBreadcrumb)
{
    const QString tenant = m_user.tenantUid;
    const auto basis = this->state().basis;
    const auto seller = sellerFilter();
    ReportRead<TurnoverResponse> read = [backend = m_backend, tenant, basis, seller,
                                         productGroupUid](QString store, api::DateTime from, api::DateTime to) {
        return backend.getTurnoverReportForProducts(from, productGroupUid, basis, store, tenant, seller, to);
    };
    auto task = runReportLoad<TurnoverResponse>(
        std::move(read), reportFromTurnoverResponse, AppLocalizations::current().product(),
        TurnoverReportBreadcrumb::productGroup(label, m_selectedItem), addBreadcrumb);
    co_await std::move(task);
}

template <class State>
QCoro::Task<void> TurnoverDrilldownCubit<State>::getReportForOrders(QString productGroupUid, QString label,
                                                                    QString productUid, bool addBreadcrumb)
{
    const QString tenant = m_user.tenantUid;
    const auto basis = this->state().basis;
    const auto seller = sellerFilter();
    ReportRead<TurnoverResponse> read = [backend = m_backend, tenant, basis, seller, productGroupUid,
                                         productUid](QString store, api::DateTime from, api::DateTime to) {
        return backend.getTurnoverReportForOrders(from, productGroupUid, productUid, basis, store, tenant, seller, to);
    };
    auto task = runReportLoad<TurnoverResponse>(
        std::move(read), reportFromTurnoverResponse, AppLocalizations::current().order(),
        TurnoverReportBreadcrumb::product(label, m_selectedItem), addBreadcrumb);
    co_await std::move(task);
}

template <class State>
QCoro::Task<void> TurnoverDrilldownCubit<State>::getOrder(QString label, QString orderUid)
{
    auto self = this->selfPtr(this);
    const int request = invalidateActiveRequestContext();
    this->emit(this->state().copyWith({.status = AsyncStatus::inProgress}));
    std::optional<Order> order;
    try {
        const std::optional<QString> store = requestStoreUid();
        if (!store)
            throw std::runtime_error("turnover: no store to read the order from");
        auto task = m_backend.getOrder(orderUid, *store, m_user.tenantUid);
        order = co_await std::move(task);
    } catch (...) {
        order.reset();
    }
    if (!isLatest(request))
        co_return;
    if (!order) {
        this->emit(this->state().copyWith({.status = AsyncStatus::error}));
        co_return;
    }
    this->emit(this->state().copyWith(
        {.status = AsyncStatus::complete,
         .breadcrumbs = buildBreadcrumbs(true, TurnoverReportBreadcrumb::order(label, m_selectedItem)),
         .reportNameColumnLabel = AppLocalizations::current().product(),
         .order = AsyncData<Order>::complete(std::move(*order)),
         .showOrderDetails = true}));
}

template <class State>
QCoro::Task<void> TurnoverDrilldownCubit<State>::openDrilldownRow(TurnoverReportItem item, bool rowsAreOrders)
{
    if (const auto* group = std::get_if<ProductGroupReportTurnover>(&item)) {
        m_selectedProductGroupUid = group->productGroupUid;
        auto task = group->hasChildren ? getReportForProductGroups(group->text, group->productGroupUid)
                                       : getReportForProducts(group->text, group->productGroupUid);
        co_await std::move(task);
    } else if (const auto* row = std::get_if<TurnoverResponseItem>(&item)) {
        auto task = rowsAreOrders
            ? getOrder(row->text, row->id)
            : getReportForOrders(m_selectedProductGroupUid.value_or(QString()), row->text, row->id);
        co_await std::move(task);
    }
}

template <class State>
QCoro::Task<void> TurnoverDrilldownCubit<State>::reopenDrilldownCrumb(TurnoverReportBreadcrumb breadcrumb)
{
    using Kind = TurnoverReportBreadcrumb::Kind;
    if (const auto* group = breadcrumb.item ? std::get_if<ProductGroupReportTurnover>(&*breadcrumb.item) : nullptr;
        breadcrumb.kind == Kind::productGroup && group) {
        m_selectedProductGroupUid = group->productGroupUid;
        auto task = group->hasChildren ? getReportForProductGroups(group->text, group->productGroupUid, false)
                                       : getReportForProducts(group->text, group->productGroupUid, false);
        co_await std::move(task);
    } else if (const auto* product = breadcrumb.item ? std::get_if<TurnoverResponseItem>(&*breadcrumb.item) : nullptr) {
        auto task =
            getReportForOrders(m_selectedProductGroupUid.value_or(QString()), product->text, product->id, false);
        co_await std::move(task);
    }
}

template <class State>
void TurnoverDrilldownCubit<State>::onSortChanged(TurnoverReportSortField field)
{
    const auto [direction, next] = nextSortAfterTap(this->state().sortDirection, this->state().sortField, field);
    this->emit(this->state().copyWith({.reports = sortTurnoverReports(m_cachedReports, next, direction),
                                       .sortField = next,
                                       .sortDirection = direction}));
}

template <class State>
QCoro::Task<void> TurnoverDrilldownCubit<State>::onGoToPreviousBreadcrumb()
{
    const auto crumbs = this->state().breadcrumbs;
    if (crumbs.size() < 2)
        co_return;
    auto self = this->selfPtr(this);
    const int index = int(crumbs.size()) - 2;
    auto task = onBreadcrumbTapped(crumbs[index], index);
    co_await std::move(task);
}

template class TurnoverDrilldownCubit<TurnoverReportStoresState>;
template class TurnoverDrilldownCubit<TurnoverReportSellersState>;

} // namespace tallyra
