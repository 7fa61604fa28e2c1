/*
 * Turns the overview's lists and open states into keyed count queries, sends them in batches and
 * folds the answers into one state. A read first fetches the other stores, the workshop flag and
 * the saved lists together, since these decide which queries exist, and then counts. The batches
 * of a run write into one shared run object, and a refusal for a broken saved list is narrowed
 * down by asking again in smaller pieces. The same key functions build a query and later look its
 * figure up. A generation number, checked after both awaits of the read, drops the results of a
 * read that a newer one has overtaken.
 */
#include "service/service_overview/service_overview_counts.h"

#include <QSet>
#include <algorithm>
#include <vector>

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "core/state/wait_for_all.h"
#include "core/time/clock.h"
#include "data/models/service/service_settings.h"
#include "data/repository/exceptions.h"
#include "data/repository/service_repository.h"
#include "service/service_orders/service_built_in_lists.h"
#include "tallyra_api/gen/ServiceStateENUM.h"

namespace tallyra {

namespace {

constexpr qsizetype kServiceOverviewBatchSize = 20;

// What one run gathers; shared by the batches of the run.
struct ServiceOverviewCountRun {
    // Filled before the first batch starts and unchanged afterwards. Membership here is what tells
    // a saved list's query from a built-in one, so the two kinds must not share a key.
    QSet<QString> savedListKeys;
    ServiceOverviewCountAnswer answer;

    // A batch can hold both kinds, because the two query lists are joined before they are cut: 22
    // built-in queries and 5 saved lists give a second batch of 2 and 5, for which this and
    // holdsOther() are both true.
    bool holdsSavedList(const QList<ServiceOrderCountRequest>& batch) const
    {
        return std::any_of(batch.begin(), batch.end(),
                           [this](const ServiceOrderCountRequest& q) { return savedListKeys.contains(q.queryKey); });
    }
    bool holdsOther(const QList<ServiceOrderCountRequest>& batch) const
    {
        return std::any_of(batch.begin(), batch.end(),
                           [this](const ServiceOrderCountRequest& q) { return !savedListKeys.contains(q.queryKey); });
    }
    // A result under a key the batch did not ask for is dropped. A key the backend left out stays
    // absent from the counts, which later reads as "no figure" and not as 0.
    void take(const QList<ServiceOrderCountRequest>& batch, const ServiceOrderCounts& counts)
    {
        QSet<QString> asked;
        for (const ServiceOrderCountRequest& q : batch)
            asked.insert(q.queryKey);
        for (const ServiceOrderCount& result : counts.results)
            if (asked.contains(result.queryKey))
                answer.counts.insert(result.queryKey, result.count);
    }
    // The first failure of a kind is kept and later ones are ignored. A mixed batch sets both
    // texts to the same string, which the state's failure messages rely on to show it once.
    void recordFailure(const QList<ServiceOrderCountRequest>& batch, const std::exception_ptr& failure)
    {
        const QString text = exceptionMessage(failure);
        if (holdsSavedList(batch) && !answer.savedListsCountsFailure)
            answer.savedListsCountsFailure = text;
        if (holdsOther(batch) && !answer.builtInsCountsFailure)
            answer.builtInsCountsFailure = text;
    }
};

// Asked on its own, a 400 or 404 can be pinned on this one list. The parameters are values because
// a coroutine keeps copies of them in its frame across the co_await.
QCoro::Task<void> askServiceOverviewSavedListAlone(std::shared_ptr<ServiceOverviewCountRun> run,
                                                   ServiceOverviewCountFunction count, ServiceOrderCountRequest query)
{
    const QList<ServiceOrderCountRequest> batch{query};
    std::exception_ptr failure;
    try {
        auto counting = count(batch);
        const ServiceOrderCounts counts = co_await std::move(counting);
        run->take(batch, counts);
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    // A refusal for broken filters goes under the list's uid with its text. Another failure, such
    // as a 500, says nothing about the filters and becomes the general saved lists' failure.
    if (serviceOverviewIsBrokenListRefusal(failure))
        run->answer.brokenSavedLists.insert(query.queryKey, exceptionMessage(failure));
    else
        run->recordFailure(batch, failure);
}

// One broken saved list makes the backend refuse the whole batch, so the other figures are rescued
// by splitting it. A batch of 17 built-in queries and 3 saved lists refused with 400 becomes one
// request of 17 and three of 1. mayAskAgain is false for the second round, which ends the
// recursion after one split.
QCoro::Task<void> askServiceOverviewBatch(std::shared_ptr<ServiceOverviewCountRun> run,
                                          ServiceOverviewCountFunction count, QList<ServiceOrderCountRequest> batch,
                                          bool mayAskAgain)
{
    std::exception_ptr failure;
    try {
        auto counting = count(batch);
        const ServiceOrderCounts counts = co_await std::move(counting);
        run->take(batch, counts);
        co_return;
    } catch (...) {
        // co_await is not allowed inside a catch handler, so the exception is kept here and the
        // asking again happens after the block.
        failure = std::current_exception();
    }
    // Splitting helps just when a saved list may be the cause. A 500, a refused batch without
    // saved lists, or a second refusal is recorded as a failure straight away.
    if (!(mayAskAgain && serviceOverviewIsBrokenListRefusal(failure) && run->holdsSavedList(batch))) {
        run->recordFailure(batch, failure);
        co_return;
    }
    QList<ServiceOrderCountRequest> others;
    QList<ServiceOrderCountRequest> savedLists;
    for (const ServiceOrderCountRequest& q : batch)
        (run->savedListKeys.contains(q.queryKey) ? savedLists : others).append(q);
    // All at once, then awaited in turn.
    std::vector<QCoro::Task<void>> running;
    // A batch made up of saved lists alone has no others, and an empty request is not sent for
    // them.
    if (!others.isEmpty())
        running.push_back(askServiceOverviewBatch(run, count, others, false));
    for (const ServiceOrderCountRequest& q : savedLists)
        running.push_back(askServiceOverviewSavedListAlone(run, count, q));
    // A failed request ends up in the run and not in its task, so one refusal does not keep the
    // loop from awaiting the rest.
    for (auto& task : running)
        co_await task;
}

// Wraps a value already held as a task, so that it has the same type as a real read and can stand
// beside the others in waitForAll().
template <class T>
QCoro::Task<AsyncData<T>> serviceOverviewKept(AsyncData<T> kept)
{
    co_return kept;
}

ServiceOrderCountRequest serviceOverviewQuery(QString key, ServiceOrderSearch search)
{
    ServiceOrderCountRequest query;
    query.queryKey = std::move(key);
    query.query = std::move(search);
    return query;
}

} // namespace

QString serviceOverviewCountKey(ServiceBuiltInListENUM list)
{
    // There is no default label, so a compiler that checks enum switches can point at a list
    // without a key. A value outside the cases falls through to the empty string.
    switch (list) {
    case ServiceBuiltInListENUM::mine:
        return QStringLiteral("workspace.open.mine");
    case ServiceBuiltInListENUM::readyToday:
        return QStringLiteral("workspace.open.ready-today");
    case ServiceBuiltInListENUM::pastReady:
        return QStringLiteral("workspace.open.past-ready");
    case ServiceBuiltInListENUM::upForGrabs:
        return QStringLiteral("workspace.open.up-for-grabs");
    case ServiceBuiltInListENUM::readyThisWeek:
        return QStringLiteral("workspace.calendar.this-week");
    case ServiceBuiltInListENUM::completedToday:
        return QStringLiteral("workspace.completed.today");
    case ServiceBuiltInListENUM::completed7Days:
        return QStringLiteral("workspace.completed.7-days");
    case ServiceBuiltInListENUM::completed30Days:
        return QStringLiteral("workspace.completed.30-days");
    case ServiceBuiltInListENUM::sentOn:
        return QStringLiteral("workspace.open.sent-on");
    case ServiceBuiltInListENUM::fromOtherStores:
        return QStringLiteral("workspace.open.from-other-stores");
    case ServiceBuiltInListENUM::inTransit:
        return QStringLiteral("workspace.open.in-transit");
    case ServiceBuiltInListENUM::receivedNotReady:
        return QStringLiteral("workspace.open.received-not-ready");
    }
    return QString();
}

QString serviceOverviewOpenStateCountKey(ServiceStateENUM state)
{
    return QStringLiteral("now.state.") + api::value(toTallyraCoreEnum(state)).value_or(QString());
}

// The order inside the braces is the order of the result. Without other stores and workshops five
// lists remain; external workshops alone add receivedNotReady for six; other stores bring all
// nine.
QList<ServiceBuiltInListENUM> serviceOverviewToDoLists(bool hasExternalWorkshops, const QList<QString>& otherStoreUids)
{
    using L = ServiceBuiltInListENUM;
    const bool others = !otherStoreUids.isEmpty();
    QList<L> lists;
    for (const L list : {L::mine, L::readyToday, L::pastReady, L::upForGrabs, L::sentOn, L::fromOtherStores,
                         L::inTransit, L::receivedNotReady, L::readyThisWeek}) {
        if ((list == L::sentOn || list == L::fromOtherStores || list == L::inTransit) && !others)
            continue;
        if (list == L::receivedNotReady && !others && !hasExternalWorkshops)
            continue;
        lists.append(list);
    }
    return lists;
}

QList<ServiceOrderCountRequest> serviceOverviewBuiltInCountQueries(const QList<ServiceBuiltInListENUM>& lists,
                                                                   const QDateTime& now,
                                                                   const QList<QString>& otherStoreUids,
                                                                   const QString& storeUid,
                                                                   const QString& tenantUserUid, const QTimeZone& zone)
{
    QList<ServiceOrderCountRequest> queries;
    for (const ServiceBuiltInListENUM list : lists) {
        if (list == ServiceBuiltInListENUM::mine && tenantUserUid.isEmpty())
            continue;
        queries.append(
            serviceOverviewQuery(serviceOverviewCountKey(list),
                                 serviceBuiltInListSearch(list, now, otherStoreUids, storeUid, tenantUserUid, zone)));
    }
    return queries;
}

// Both the count queries and the rows are built from this list, so a row never looks for a state
// that was not asked about.
QList<ServiceStateENUM> serviceOverviewOpenStates()
{
    QList<ServiceStateENUM> states;
    for (const ServiceStateENUM state : ServiceStateENUMX::validValues())
        if (state != ServiceStateENUM::complete && state != ServiceStateENUM::cancelled)
            states.append(state);
    return states;
}

QList<ServiceOrderCountRequest> serviceOverviewOpenStateCountQueries(const QString& storeUid)
{
    QList<ServiceOrderCountRequest> queries;
    for (const ServiceStateENUM state : serviceOverviewOpenStates()) {
        ServiceOrderSearch search;
        search.open = true;
        search.caseStoreUids = QList<QString>{storeUid};
        search.serviceStates = QList<ServiceStateENUM>{state};
        queries.append(serviceOverviewQuery(serviceOverviewOpenStateCountKey(state), std::move(search)));
    }
    return queries;
}

QString serviceOverviewOpenCountKey() { return QStringLiteral("now.open"); }

// The same filters as the state queries, minus the state. That makes the difference between this
// count and their sum meaningful in serviceOverviewOpenStateRows().
ServiceOrderCountRequest serviceOverviewOpenCountQuery(const QString& storeUid)
{
    ServiceOrderSearch search;
    search.open = true;
    search.caseStoreUids = QList<QString>{storeUid};
    return serviceOverviewQuery(serviceOverviewOpenCountKey(), std::move(search));
}

QList<ServiceSavedList> serviceOverviewSavedListCards(const QList<ServiceSavedList>& savedLists)
{
    QList<ServiceSavedList> cards;
    for (const ServiceSavedList& list : savedLists)
        if (list.showAsCard)
            cards.append(list);
    return cards;
}

QList<QList<ServiceOrderCountRequest>> serviceOverviewCountBatches(const QList<ServiceOrderCountRequest>& queries)
{
    QList<QList<ServiceOrderCountRequest>> batches;
    // mid() cuts the last batch short: 45 queries give batches of 20, 20 and 5. No queries give no
    // batches, and nothing is asked.
    for (qsizetype i = 0; i < queries.size(); i += kServiceOverviewBatchSize)
        batches.append(queries.mid(i, kServiceOverviewBatchSize));
    return batches;
}

bool serviceOverviewIsBrokenListRefusal(const std::exception_ptr& error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so it is ruled out first. Rethrowing
    // is how the type and status are reached: a refusal with 404 gives true, one with 500 or an
    // exception of another type gives false.
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& refusal) {
        return refusal.statusCode() == 400 || refusal.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

QCoro::Task<ServiceOverviewCountAnswer> countServiceOverview(QList<ServiceOrderCountRequest> builtInQueries,
                                                             ServiceOverviewCountFunction count,
                                                             QList<ServiceOrderCountRequest> savedListQueries)
{
    auto run = std::make_shared<ServiceOverviewCountRun>();
    // The keys must be in place before a batch starts, because a batch that fails consults them to
    // decide whether to split and whose failure to record.
    for (const ServiceOrderCountRequest& q : savedListQueries)
        run->savedListKeys.insert(q.queryKey);
    // Built-in queries come first, so at most one batch mixes the two kinds and a broken saved
    // list drags few built-in figures into a second request.
    const QList<QList<ServiceOrderCountRequest>> batches =
        serviceOverviewCountBatches(builtInQueries + savedListQueries);
    std::vector<QCoro::Task<void>> running;
    running.reserve(std::size_t(batches.size()));
    for (const QList<ServiceOrderCountRequest>& batch : batches)
        running.push_back(askServiceOverviewBatch(run, count, batch, true));
    for (auto& task : running)
        co_await task;
    co_return run->answer;
}

QList<ServiceOverviewOpenStateRow> serviceOverviewOpenStateRows(const std::optional<QMap<QString, qint64>>& counts)
{
    QList<ServiceOverviewOpenStateRow> rows;
    qint64 inStates = 0;
    // Without counts this starts false: the rows are still listed, without figures, and no
    // remainder is worked out.
    bool everyState = bool(counts);
    for (const ServiceStateENUM state : serviceOverviewOpenStates()) {
        std::optional<qint64> count;
        if (counts) {
            const auto found = counts->constFind(serviceOverviewOpenStateCountKey(state));
            if (found != counts->constEnd())
                count = *found;
        }
        // These two lines must run before the skip below. An uncounted atExternalWorkshop has no
        // row, yet it still has to block the remainder, which would otherwise include its cases.
        everyState = everyState && count;
        inStates += count.value_or(0);
        if (state == ServiceStateENUM::atExternalWorkshop && (!count || *count < 1))
            continue;
        rows.append({state, count});
    }
    // The rest of the total, once every state row has its figure.
    const std::optional<qint64> total = serviceOverviewOpenStatesTotal(counts);
    // With a total of 12 and states adding up to 9, a last row of state unknown gets 3. The
    // figures may come from different requests, so the total can also be below the sum; the
    // comparison then adds no row instead of a negative one.
    if (everyState && total && *total > inStates)
        rows.append({ServiceStateENUM::unknown, *total - inStates});
    return rows;
}

std::optional<qint64> serviceOverviewOpenStatesTotal(const std::optional<QMap<QString, qint64>>& counts)
{
    if (!counts)
        return std::nullopt;
    const auto found = counts->constFind(serviceOverviewOpenCountKey());
    if (found == counts->constEnd())
        return std::nullopt;
    return *found;
}

// Counts of 8, 4 and none give 1.0, 0.5 and 0. The row has to be one of the given rows for the
// result to stay within 0 to 1. The check on the largest count also keeps the division away from
// zero.
double serviceOverviewOpenStateBarFraction(const ServiceOverviewOpenStateRow& row,
                                           const QList<ServiceOverviewOpenStateRow>& rows)
{
    qint64 largest = 0;
    for (const ServiceOverviewOpenStateRow& r : rows)
        largest = std::max(largest, r.count.value_or(0));
    if (!row.count || *row.count < 1 || largest < 1)
        return 0;
    return double(*row.count) / double(largest);
}

// ---- State

QList<ServiceBuiltInListENUM> ServiceOverviewCountsState::toDoLists() const
{
    // Data that is not there yet counts as no other stores and no workshops, so the result starts
    // with the five lists that need neither and can grow after the read.
    return serviceOverviewToDoLists(hasExternalWorkshops.data.value_or(false),
                                    otherStoreUids.data.value_or(QList<QString>()));
}

QList<ServiceBuiltInListENUM> ServiceOverviewCountsState::builtInLists() const
{
    QList<ServiceBuiltInListENUM> lists = toDoLists();
    lists << ServiceBuiltInListENUM::completedToday << ServiceBuiltInListENUM::completed7Days
          << ServiceBuiltInListENUM::completed30Days;
    return lists;
}

QList<ServiceSavedList> ServiceOverviewCountsState::savedListCards() const
{
    return serviceOverviewSavedListCards(savedLists.data.value_or(QList<ServiceSavedList>()));
}

// An empty result means the key was not counted, which callers must keep apart from a count of 0.
std::optional<qint64> ServiceOverviewCountsState::countFor(const QString& key) const
{
    if (!counts.data)
        return std::nullopt;
    const auto found = counts.data->constFind(key);
    if (found == counts.data->constEnd())
        return std::nullopt;
    return *found;
}

// A failed read shows the section even without cards, because savedListsFailureMessage() then has
// a text to give.
bool ServiceOverviewCountsState::showsSavedLists() const { return savedLists.isError() || !savedListCards().isEmpty(); }

std::optional<QString> ServiceOverviewCountsState::builtInsFailureMessage() const
{
    // The stores' failure takes precedence over a counting failure. An error without a text still
    // yields an empty string, so it is not mistaken for no failure.
    if (otherStoreUids.isError())
        return otherStoreUids.error.value_or(QString());
    return builtInsCountsFailure;
}

std::optional<QString> ServiceOverviewCountsState::openStatesFailureMessage() const
{
    // Drops a text the built-in lists already show. With the stores read, both are the same and
    // this gives none; with the stores failing as "A" and the counting as "B", the built-in lists
    // show "A" and this gives "B".
    if (builtInsCountsFailure == builtInsFailureMessage())
        return std::nullopt;
    return builtInsCountsFailure;
}

std::optional<QString> ServiceOverviewCountsState::savedListsFailureMessage() const
{
    if (savedLists.isError())
        return savedLists.error.value_or(QString());
    // A failed mixed batch leaves the same text on both sides, and it is then shown with the
    // built-in lists alone. A failed read of the saved lists is returned above without this
    // comparison.
    if (savedListsCountsFailure == builtInsFailureMessage())
        return std::nullopt;
    return savedListsCountsFailure;
}

ServiceOverviewCountsState ServiceOverviewCountsState::copyWith(
    std::optional<AsyncData<QList<QString>>> otherStoreUids_, std::optional<AsyncData<bool>> hasExternalWorkshops_,
    std::optional<AsyncData<QList<ServiceSavedList>>> savedLists_,
    std::optional<AsyncData<QMap<QString, qint64>>> counts_, std::optional<QMap<QString, QString>> brokenSavedLists_,
    std::optional<Wrapped<QString>> builtInsCountsFailure_, std::optional<Wrapped<QString>> savedListsCountsFailure_,
    std::optional<bool> isReading_) const
{
    ServiceOverviewCountsState next = *this;
    if (otherStoreUids_)
        next.otherStoreUids = std::move(*otherStoreUids_);
    if (hasExternalWorkshops_)
        next.hasExternalWorkshops = std::move(*hasExternalWorkshops_);
    if (savedLists_)
        next.savedLists = std::move(*savedLists_);
    if (counts_)
        next.counts = std::move(*counts_);
    if (brokenSavedLists_)
        next.brokenSavedLists = std::move(*brokenSavedLists_);
    // The failure texts need a second layer because "no failure" is itself a value to set: nullopt
    // leaves the old text, while a Wrapped holding nothing clears it.
    next.builtInsCountsFailure = Wrapped<QString>::apply(builtInsCountsFailure_, builtInsCountsFailure);
    next.savedListsCountsFailure = Wrapped<QString>::apply(savedListsCountsFailure_, savedListsCountsFailure);
    if (isReading_)
        next.isReading = *isReading_;
    return next;
}

// ---- Controller

ServiceOverviewCountsBackend ServiceOverviewCountsBackend::of(const ServiceRepository& service)
{
    ServiceOverviewCountsBackend b;
    // The captures of a coroutine lambda live in the lambda and not in the coroutine's frame; here
    // the repository is used before the co_await and not after it.
    b.listServiceOrderStores = [service](QString tenantUid) -> QCoro::Task<QList<ServiceStore>> {
        auto reading = service.listServiceOrderStores(std::move(tenantUid));
        const ServiceStoreListResponse stores = co_await std::move(reading);
        co_return stores.items;
    };
    b.hasExternalWorkshops = [service](QString tenantUid) {
        return service.hasExternalWorkshops(std::move(tenantUid));
    };
    b.listAllServiceSavedLists = [service](QString tenantUid) {
        return service.listAllServiceSavedLists(std::move(tenantUid));
    };
    b.getCountOfServiceOrders = [service](ServiceOrderCountsRequest request, QString tenantUid) {
        return service.getCountOfServiceOrders(std::move(request), std::move(tenantUid));
    };
    return b;
}

std::shared_ptr<ServiceOverviewCountsCubit> ServiceOverviewCountsCubit::create(ServiceOverviewCountsBackend backend,
                                                                               QString storeUid, QTimeZone zone,
                                                                               TallyraUser user,
                                                                               std::function<QDateTime()> now)
{
    auto cubit = std::make_shared<ServiceOverviewCountsCubit>(std::move(backend), std::move(storeUid), std::move(zone),
                                                              std::move(user), std::move(now));
    // The read starts here and not in the constructor, because read() takes a shared pointer to
    // the cubit itself, which needs make_shared to have finished. A cubit built directly reads
    // nothing until it is refreshed or retried.
    spawn(cubit->read(), QStringLiteral("ServiceOverviewCountsCubit.read"));
    return cubit;
}

ServiceOverviewCountsCubit::ServiceOverviewCountsCubit(ServiceOverviewCountsBackend backend, QString storeUid,
                                                       QTimeZone zone, TallyraUser user, std::function<QDateTime()> now)
    : Cubit(ServiceOverviewCountsState{}), m_backend(std::move(backend)), m_storeUid(std::move(storeUid)),
      m_zone(std::move(zone)), m_user(std::move(user)), m_now(std::move(now))
{
    // The clock is asked anew at each read, so the day-based lists are built from the time of that
    // read and not from the cubit's creation.
    if (!m_now)
        m_now = [] { return appClock().now(); };
}

QCoro::Task<void> ServiceOverviewCountsCubit::onRefreshed()
{
    auto reading = read();
    co_await std::move(reading);
}

// The same read as a refresh. Stores and workshops that were read completely are kept, so a retry
// asks for them again just when they failed.
QCoro::Task<void> ServiceOverviewCountsCubit::onRetried()
{
    auto reading = read();
    co_await std::move(reading);
}

QCoro::Task<AsyncData<QList<QString>>> ServiceOverviewCountsCubit::readOtherStoreUids() const
{
    // Copied into locals so that the lambda below captures these values and not the cubit.
    const auto list = m_backend.listServiceOrderStores;
    const QString tenantUid = m_user.tenantUid;
    const QString storeUid = m_storeUid;
    auto reading = AsyncData<QList<QString>>::guard([list, tenantUid, storeUid]() -> QCoro::Task<QList<QString>> {
        auto stores = list(tenantUid);
        const QList<ServiceStore> items = co_await std::move(stores);
        co_return serviceOverviewOtherStoreUids(items, storeUid);
    });
    co_return co_await std::move(reading);
}

QCoro::Task<void> ServiceOverviewCountsCubit::read()
{
    // Keeps the cubit alive until the coroutine ends, even if its last other owner lets go during
    // an await.
    auto self = selfPtr(this);
    // Each read takes a new number. If read 1 is waiting when a refresh makes the number 2, read 1
    // finds 1 != 2 on resuming and leaves without emitting.
    const int generation = ++m_generation;
    // Nothing but isReading changes here, so the earlier figures stay in the state while the new
    // ones are fetched.
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          std::nullopt, true));
    const QString tenantUid = m_user.tenantUid;

    // Kept once read; the saved lists every time.
    const ServiceOverviewCountsState before = state();
    auto storesTask =
        before.otherStoreUids.isComplete() ? serviceOverviewKept(before.otherStoreUids) : readOtherStoreUids();
    const auto hasWorkshops = m_backend.hasExternalWorkshops;
    auto workshopsTask = before.hasExternalWorkshops.isComplete()
        ? serviceOverviewKept(before.hasExternalWorkshops)
        : AsyncData<bool>::guard([hasWorkshops, tenantUid] { return hasWorkshops(tenantUid); });
    const auto listSaved = m_backend.listAllServiceSavedLists;
    auto savedTask = AsyncData<QList<ServiceSavedList>>::guard([listSaved, tenantUid] { return listSaved(tenantUid); });
    auto all = waitForAll(std::move(storesTask), std::move(workshopsTask), std::move(savedTask));
    auto outcomes = co_await std::move(all);
    // isReading stays true on this early exit, since it now belongs to the newer read, which
    // clears it.
    if (generation != m_generation)
        co_return;
    // Emitted before the counting, so the lists and cards are known while their figures are still
    // on the way. The queries below are built from this updated state.
    emit(state().copyWith(std::get<0>(outcomes).take(), std::get<1>(outcomes).take(), std::get<2>(outcomes).take()));

    const ServiceOverviewCountsState s = state();
    // A user without a tenant user gets an empty uid here, which leaves the "mine" query out.
    const QString tenantUserUid = m_user.tenantUser ? m_user.tenantUser->tenantUserUid : QString();
    QList<ServiceOrderCountRequest> builtIns = serviceOverviewBuiltInCountQueries(
        s.builtInLists(), m_now(), s.otherStoreUids.data.value_or(QList<QString>()), m_storeUid, tenantUserUid, m_zone);
    builtIns += serviceOverviewOpenStateCountQueries(m_storeUid);
    builtIns.append(serviceOverviewOpenCountQuery(m_storeUid));
    QList<ServiceOrderCountRequest> cards;
    QMap<QString, QString> stillBroken;
    QMap<QString, ServiceSavedList> counted;
    for (const ServiceSavedList& list : s.savedListCards()) {
        // A list refused before with the same filters stays refused without asking again.
        if (const auto refused = m_broken.constFind(list.savedListUid);
            refused != m_broken.constEnd() && refused->first.filters == list.filters) {
            // The text of the earlier refusal is carried over, as this run's answer will not
            // mention the list.
            stillBroken.insert(list.savedListUid, refused->second);
            continue;
        }
        // Remembers the list as it was asked, so that a refusal is stored with exactly the filters
        // it was given for.
        counted.insert(list.savedListUid, list);
        ServiceOrderSearch search;
        // The stored filters go as data, unchanged.
        search.savedListRequest = list.filters;
        cards.append(serviceOverviewQuery(list.savedListUid, std::move(search)));
    }
    const auto getCounts = m_backend.getCountOfServiceOrders;
    ServiceOverviewCountFunction count = [getCounts, tenantUid](QList<ServiceOrderCountRequest> batch) {
        ServiceOrderCountsRequest request;
        request.queries = std::move(batch);
        return getCounts(std::move(request), tenantUid);
    };
    auto counting = countServiceOverview(std::move(builtIns), std::move(count), std::move(cards));
    ServiceOverviewCountAnswer answer = co_await std::move(counting);
    // This check guards m_broken as well as the state: an overtaken run must not overwrite
    // refusals recorded by a newer one.
    if (generation != m_generation)
        co_return;
    // Inserting replaces an older entry, so a list refused again after an edit is remembered with
    // its new filters.
    for (auto it = answer.brokenSavedLists.cbegin(); it != answer.brokenSavedLists.cend(); ++it)
        if (counted.contains(it.key()))
            m_broken.insert(it.key(), {counted.value(it.key()), it.value()});
    // A list that was asked and not refused is forgotten. One refused with filters A and then
    // edited to B loses its entry here, so going back to A asks the backend again. Skipped lists
    // are not in counted and keep theirs.
    for (const QString& uid : counted.keys())
        if (!answer.brokenSavedLists.contains(uid))
            m_broken.remove(uid);
    // Without this, a skipped list would lose its broken mark on the next refresh, because it took
    // no part in the run.
    answer.brokenSavedLists.insert(stillBroken);
    // The counts are replaced as a whole, so a figure this run did not get disappears instead of
    // staying stale. Both failures are passed wrapped, which clears a text left by an earlier
    // read.
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt,
                          AsyncData<QMap<QString, qint64>>::complete(answer.counts), answer.brokenSavedLists,
                          Wrapped<QString>{answer.builtInsCountsFailure},
                          Wrapped<QString>{answer.savedListsCountsFailure}, false));
}

} // namespace tallyra
