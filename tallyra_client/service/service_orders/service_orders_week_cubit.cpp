/*
 * Keeps one week of service orders in step with a filter, a search text and a chosen Monday. The
 * public actions first store the filter or emit the new week, then go through fetch(), which reads
 * both from the cubit, so that order matters. fetch() numbers its reads so that a late answer
 * cannot replace a newer one, and fetchWeek() gathers the pages. Nothing is read until a filter
 * has been handed over by onThisWeekOpened() or onSearchChanged().
 */
#include "service/service_orders/service_orders_week_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/service/service_order_search.h"
#include "data/repository/exceptions.h"

namespace tallyra {

QList<QDate> ServiceOrdersWeekState::days() const
{
    QList<QDate> out;
    out.reserve(7);
    for (int i = 0; i < 7; ++i)
        out.append(weekStart.addDays(i));
    return out;
}

std::shared_ptr<ServiceOrdersWeekCubit> ServiceOrdersWeekCubit::create(SearchForbidden onSearchForbidden,
                                                                       ServiceRepository repository, QTimeZone zone,
                                                                       TallyraUser user)
{
    return std::make_shared<ServiceOrdersWeekCubit>(std::move(onSearchForbidden), std::move(repository),
                                                    std::move(zone), std::move(user));
}

ServiceOrdersWeekCubit::ServiceOrdersWeekCubit(SearchForbidden onSearchForbidden, ServiceRepository repository,
                                               QTimeZone zone, TallyraUser user)
    : Cubit(ServiceOrdersWeekState{}), m_onSearchForbidden(std::move(onSearchForbidden)),
      m_repository(std::move(repository)), m_zone(std::move(zone)), m_user(std::move(user))
{
    // The first state already names a week, so the dates can be shown before any read.
    // weekStartOf() counts back to Monday: a Thursday is day 4 and moves by 1 - 4 = -3 days, a
    // Sunday is day 7 and moves by -6.
    ServiceOrdersWeekState first;
    first.weekStart = weekStartOf(today());
    emit(std::move(first));
}

// The date is taken in the tenant's zone, since near midnight the device may already be on another
// day and, on a Sunday, in another week.
QDate ServiceOrdersWeekCubit::today() const { return appClock().now().toTimeZone(m_zone).date(); }

// Each end is worked out in the zone by itself, so a week with a clock change is not assumed to
// last 168 hours. A Monday the 3rd gives the start of the 3rd to the end of Sunday the 9th.
ServiceTimeWindow ServiceOrdersWeekCubit::weekWindow(const QDate& weekStart) const
{
    const QDateTime monday(weekStart, QTime(0, 0));
    const QDateTime sunday(weekStart.addDays(6), QTime(0, 0));
    return {zonedStartOfDay(monday, m_zone), zonedLastMillisecondOfDay(sunday, m_zone)};
}

QCoro::Task<void> ServiceOrdersWeekCubit::onThisWeekOpened(ServiceOrdersFilter filter, QString query)
{
    // Holds a reference to the cubit across the suspension, so it cannot be destroyed while the
    // read is pending.
    auto self = selfPtr(this);
    m_filter = std::move(filter);
    m_query = std::move(query);
    ServiceOrdersWeekState next = state();
    next.weekStart = weekStartOf(today());
    emit(std::move(next));
    auto read = fetch();
    co_await std::move(read);
}

QCoro::Task<void> ServiceOrdersWeekCubit::onSearchChanged(ServiceOrdersFilter filter, QString query)
{
    auto self = selfPtr(this);
    m_filter = std::move(filter);
    m_query = std::move(query);
    auto read = fetch();
    co_await std::move(read);
}

void ServiceOrdersWeekCubit::onWeekReset()
{
    ServiceOrdersWeekState next = state();
    next.weekStart = weekStartOf(today());
    emit(std::move(next));
}

QCoro::Task<void> ServiceOrdersWeekCubit::onPreviousWeekPressed()
{
    auto change = changeWeek(state().weekStart.addDays(-7));
    co_await std::move(change);
}

QCoro::Task<void> ServiceOrdersWeekCubit::onNextWeekPressed()
{
    auto change = changeWeek(state().weekStart.addDays(7));
    co_await std::move(change);
}

QCoro::Task<void> ServiceOrdersWeekCubit::onTodayPressed()
{
    auto change = changeWeek(weekStartOf(today()));
    co_await std::move(change);
}

QCoro::Task<void> ServiceOrdersWeekCubit::onRetried()
{
    auto read = fetch();
    co_await std::move(read);
}

QCoro::Task<void> ServiceOrdersWeekCubit::onRefreshed()
{
    auto read = fetch();
    co_await std::move(read);
}

QCoro::Task<void> ServiceOrdersWeekCubit::changeWeek(QDate weekStart)
{
    // Choosing the week already shown reads nothing, so pressing today within the current week has
    // no effect; onRefreshed() is the way to read it again.
    if (weekStart == state().weekStart || isClosed())
        co_return;
    auto self = selfPtr(this);
    ServiceOrdersWeekState next = state();
    next.weekStart = weekStart;
    emit(std::move(next));
    auto read = fetch();
    co_await std::move(read);
}

QCoro::Task<void> ServiceOrdersWeekCubit::fetch()
{
    if (!m_filter || isClosed())
        co_return;
    auto self = selfPtr(this);
    // Each read takes the next number and compares it after waiting. If read 4 is pending when the
    // user moves on and read 5 starts, the answer to 4 is dropped, whichever arrives first.
    const quint64 generation = ++m_generation;
    const std::optional<ServiceTimeWindow> overlap =
        m_filter->readyAtEstimateOverlap(weekWindow(state().weekStart), m_zone);
    // The filter's own range for the ready estimate shares no time with this week, so the result
    // is known to be empty without asking the backend. The number was raised above, so an older
    // pending read cannot overwrite this result.
    if (!overlap) {
        ServiceOrdersWeekState empty = state();
        empty.serviceOrders = AsyncData<QList<ServiceOrder>, QString>::complete({});
        empty.totalCount = 0;
        emit(std::move(empty));
        co_return;
    }
    ServiceOrdersWeekState loading = state();
    loading.serviceOrders = AsyncData<QList<ServiceOrder>, QString>::inProgress();
    emit(std::move(loading));
    std::exception_ptr failure;
    try {
        // The filter and query are passed by value, so all pages of one read use the same search
        // even if the members change meanwhile.
        auto read = fetchWeek(*m_filter, m_query, *overlap);
        WeekRead week = co_await std::move(read);
        if (generation != m_generation)
            co_return;
        ServiceOrdersWeekState done = state();
        done.serviceOrders = AsyncData<QList<ServiceOrder>, QString>::complete(std::move(week.serviceOrders));
        done.totalCount = week.totalCount;
        emit(std::move(done));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (generation != m_generation || isClosed())
        co_return;
    // Rethrown only to learn its type: a 403 also goes to the callback. Any other exception is
    // swallowed here, and every failure ends in the failed state below.
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& refusal) {
        if (refusal.statusCode() == 403 && m_onSearchForbidden)
            m_onSearchForbidden(exceptionMessage(failure));
    } catch (...) {}
    ServiceOrdersWeekState failed = state();
    failed.serviceOrders = AsyncData<QList<ServiceOrder>, QString>::failed(exceptionMessage(failure));
    emit(std::move(failed));
}

QCoro::Task<ServiceOrdersWeekCubit::WeekRead> ServiceOrdersWeekCubit::fetchWeek(ServiceOrdersFilter filter,
                                                                                QString query, ServiceTimeWindow window)
{
    const ServiceOrderSearch search = filter.toSearch(query, m_zone, window);
    WeekRead week;
    // At most 20 pages of 50 are read, so 1000 cases. With 120 cases the pages bring 50, 50 and
    // 20, and the loop stops after the third. With 2300 it stops at 1000 and the state reports
    // itself as truncated.
    for (qint64 pageNumber = 1; pageNumber <= kMaxPages; ++pageNumber) {
        auto read = m_repository.searchForServiceOrdersInAllStores(
            search, pageNumber, kPageSize, QStringLiteral("readyAtEstimate"), SortDirectionENUM::asc, m_user.tenantUid);
        ServiceOrderListResponse page = co_await std::move(read);
        week.totalCount = page.paging.totalCount;
        // An empty page ends the loop even when the count promises more, which avoids asking for
        // the remaining pages in vain.
        if (page.items.isEmpty())
            break;
        week.serviceOrders.append(page.items);
        if (week.serviceOrders.size() >= week.totalCount)
            break;
    }
    co_return week;
}

void ServiceOrdersWeekCubit::close() { Cubit::close(); }

} // namespace tallyra
