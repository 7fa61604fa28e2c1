/*
 * Holds the saved lists of one tenant, their counts and the progress of writes to them, and
 * publishes each change as a new state through copyWith. A read puts the lists in the state first
 * and then counts them, since the count works on the lists the state holds. A write marks itself
 * in progress, sends the request, rereads the lists and publishes its outcome last. A generation
 * number lets only the newest count publish, and a write whose answer was lost is followed by
 * reads that look for its effect.
 */
#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"

#include <vector>

#include "core/diagnostics/exception_message.h"
#include "core/enums/service_enums.h"
#include "core/state/spawn.h"
#include "data/repository/exceptions.h"

namespace tallyra {

// None means the count is not known: no counts were read, or this list has no entry, as with a
// refused list or one past kCountedLists. A list counted as empty gives 0 instead, so callers can
// tell the two apart.
std::optional<qint64> ServiceOrdersSavedListsState::countFor(const QString& savedListUid) const
{
    if (!counts.data)
        return std::nullopt;
    const auto found = counts.data->constFind(savedListUid);
    if (found == counts.data->constEnd())
        return std::nullopt;
    return *found;
}

std::optional<QString> ServiceOrdersSavedListsState::brokenMessageFor(const QString& savedListUid) const
{
    const auto found = brokenSavedLists.constFind(savedListUid);
    if (found == brokenSavedLists.constEnd())
        return std::nullopt;
    return *found;
}

// Searches in list order and returns a copy, so the result stays valid when a later state replaces
// the lists. onSavedListCreated uses it to find out whether a create that failed was stored after
// all.
std::optional<ServiceSavedList> ServiceOrdersSavedListsState::savedListFor(const QString& savedListUid) const
{
    if (savedLists.data)
        for (const ServiceSavedList& list : *savedLists.data)
            if (list.savedListUid == savedListUid)
                return list;
    return std::nullopt;
}

// A count that failed as a whole comes first. Otherwise this is the message countEachOf left
// beside completed counts, when some lists were counted and another could not be.
std::optional<QString> ServiceOrdersSavedListsState::countsFailureMessage() const
{
    if (counts.isError())
        return counts.error;
    return unreadCountsMessage;
}

// An argument of nullopt keeps the current value, and callers pass the arguments by position, so a
// new parameter in the middle shifts each call. The count message can itself be none, hence its
// wrapper: nullopt keeps the message, a Wrapped without a value clears it.
ServiceOrdersSavedListsState ServiceOrdersSavedListsState::copyWith(
    std::optional<AsyncData<QList<ServiceSavedList>>> savedLists_,
    std::optional<AsyncData<QMap<QString, qint64>>> counts_, std::optional<AsyncState<ServiceSavedList>> nameSaveState_,
    std::optional<AsyncState<std::optional<ServiceSavedList>>> listChangeState_,
    std::optional<QMap<QString, QString>> brokenSavedLists_, std::optional<Wrapped<QString>> unreadCountsMessage_,
    std::optional<AsyncState<>> savedListsRetry_) const
{
    ServiceOrdersSavedListsState next = *this;
    if (savedLists_)
        next.savedLists = std::move(*savedLists_);
    if (counts_)
        next.counts = std::move(*counts_);
    if (nameSaveState_)
        next.nameSaveState = std::move(*nameSaveState_);
    if (listChangeState_)
        next.listChangeState = std::move(*listChangeState_);
    if (brokenSavedLists_)
        next.brokenSavedLists = std::move(*brokenSavedLists_);
    next.unreadCountsMessage = Wrapped<QString>::apply(unreadCountsMessage_, unreadCountsMessage);
    if (savedListsRetry_)
        next.savedListsRetry = std::move(*savedListsRetry_);
    return next;
}

std::shared_ptr<ServiceOrdersSavedListsCubit> ServiceOrdersSavedListsCubit::create(ServiceRepository service,
                                                                                   TallyraUser user)
{
    // onInit takes a selfPtr to the cubit, so the shared pointer has to exist before it starts;
    // the constructor could not start it.
    auto cubit = std::make_shared<ServiceOrdersSavedListsCubit>(std::move(service), std::move(user));
    spawn(cubit->onInit(), QStringLiteral("ServiceOrdersSavedListsCubit.onInit"));
    return cubit;
}

ServiceOrdersSavedListsCubit::ServiceOrdersSavedListsCubit(ServiceRepository service, TallyraUser user)
    : Cubit(ServiceOrdersSavedListsState{}), m_service(std::move(service)), m_user(std::move(user))
{}

QCoro::Task<AsyncData<QList<ServiceSavedList>>> ServiceOrdersSavedListsCubit::readLists() const
{
    // The lambda captures copies instead of this, so the request itself does not depend on the
    // cubit's lifetime.
    const ServiceRepository service = m_service;
    const QString tenantUid = m_user.tenantUid;
    // The callers have no try around the read; they look at the state of the AsyncData they get
    // back.
    auto read = AsyncData<QList<ServiceSavedList>>::guard(
        [service, tenantUid]() { return service.listAllServiceSavedLists(tenantUid); });
    co_return co_await std::move(read);
}

QCoro::Task<void> ServiceOrdersSavedListsCubit::onInit()
{
    // Keeps the cubit alive over the awaits below, even if its last outside owner lets go
    // meanwhile. The other coroutines that touch the state after an await do the same.
    auto self = selfPtr(this);
    emit(state().copyWith(AsyncData<QList<ServiceSavedList>>::inProgress()));
    auto reading = readLists();
    AsyncData<QList<ServiceSavedList>> lists = co_await std::move(reading);
    // Published whether the read succeeded or failed. Without lists in the state, the count that
    // follows returns at once.
    emit(state().copyWith(std::move(lists)));
    auto counting = onCountsRefreshed();
    co_await std::move(counting);
}

// Unlike onInit, this leaves savedLists as it is while reading and shows the progress in
// savedListsRetry, which also turns away a second retry during the first.
QCoro::Task<void> ServiceOrdersSavedListsCubit::onRetried()
{
    auto self = selfPtr(this);
    if (state().savedListsRetry.isInProgress())
        co_return;
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          AsyncState<>::inProgress()));
    auto reading = readLists();
    AsyncData<QList<ServiceSavedList>> lists = co_await std::move(reading);
    // The retry ends as complete even when the read failed; the failure is then in savedLists.
    // Both go out in one state, so no listener sees the new lists with the retry still running.
    emit(state().copyWith(std::move(lists), std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          AsyncState<>::complete()));
    auto counting = onCountsRefreshed();
    co_await std::move(counting);
}

QCoro::Task<void> ServiceOrdersSavedListsCubit::reloadSavedLists()
{
    auto self = selfPtr(this);
    auto reading = readLists();
    AsyncData<QList<ServiceSavedList>> lists = co_await std::move(reading);
    // A failed reread changes nothing: the lists and counts shown before stay in place.
    if (!lists.isComplete())
        co_return;
    emit(state().copyWith(std::move(lists)));
    auto counting = onCountsRefreshed();
    co_await std::move(counting);
}

// Finds out what became of a write that failed without a clear answer. It needs the lists as they
// were before the write: a difference from them is the sign that something landed.
QCoro::Task<void> ServiceOrdersSavedListsCubit::rereadAfterLostAnswer(std::exception_ptr failure,
                                                                      std::optional<QList<ServiceSavedList>> before)
{
    // With a definite failure nothing was written, so no read is made.
    if (!isWriteOutcomeUnknown(failure) || isClosed())
        co_return;
    auto self = selfPtr(this);
    auto reloading = reloadSavedLists();
    co_await std::move(reloading);
    // Lists that already differ need no further look, and without a list from before there is
    // nothing to compare with. If the reread failed, the state still equals before and the look
    // goes on.
    if (isClosed() || !before || state().savedLists.data != before)
        co_return;
    // The write may still land after the first reread, so the lists are read again until they
    // differ from before. The second callback then publishes them and starts a new count, spawned
    // because the callback is no coroutine.
    lookUntilChangedWhileOpen<QList<ServiceSavedList>>(
        *this, m_landingLook, *before,
        [](ServiceOrdersSavedListsCubit& c) { return c.m_service.listAllServiceSavedLists(c.m_user.tenantUid); },
        [](ServiceOrdersSavedListsCubit& c, QList<ServiceSavedList> lists) {
            c.emit(c.state().copyWith(AsyncData<QList<ServiceSavedList>>::complete(std::move(lists))));
            spawn(c.onCountsRefreshed(), QStringLiteral("ServiceOrdersSavedLists.landed"));
        });
}

void ServiceOrdersSavedListsCubit::close()
{
    // Stopped before the base closes, so that the look does not go on to publish into a closed
    // cubit.
    m_landingLook.stop();
    Cubit::close();
}

// The uid comes from the caller so that a repeated try can carry the same one. A duplicate error
// then points to the earlier try, and the stored list can be looked up by it.
QCoro::Task<void> ServiceOrdersSavedListsCubit::onSavedListCreated(ServiceOrderSearch search, QString name,
                                                                   QString savedListUid, ServiceOrderSortByENUM sortBy,
                                                                   SortDirectionENUM sortDirection)
{
    auto self = selfPtr(this);
    if (state().nameSaveState.isInProgress())
        co_return;
    // A new list goes behind the highest position, and gaps are not filled: positions 0, 1 and 4
    // give 5. With no lists it gets 0.
    std::optional<qint64> highest;
    if (state().savedLists.data)
        for (const ServiceSavedList& list : *state().savedLists.data)
            if (!highest || list.position > *highest)
                highest = list.position;
    const std::optional<QList<ServiceSavedList>> before = state().savedLists.data;
    // Published before the first await, so a second call made meanwhile meets the check above and
    // returns. Create and rename share this state, so one also blocks the other.
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<ServiceSavedList>::inProgress()));

    ServiceSavedListCreate create;
    create.savedListUid = savedListUid;
    create.name = name.trimmed();
    create.filters = search.toTallyraCore();
    // Only the client's own keys are ever sent.
    create.sortBy = sortKey(sortBy).value_or(QStringLiteral("createdAt"));
    create.sortDirection = sortDirection;
    create.position = highest ? *highest + 1 : 0;
    create.showAsCard = false;

    AsyncState<ServiceSavedList> outcome;
    // Kept outside the handler because co_await is not allowed in a catch block, and the rereads
    // below have to await.
    std::exception_ptr failure;
    try {
        auto creating = m_service.createServiceSavedList(create, m_user.tenantUid);
        outcome = AsyncState<ServiceSavedList>::complete(co_await std::move(creating));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        auto reloading = reloadSavedLists();
        co_await std::move(reloading);
    } else if (isDuplicateUidError(failure)) {
        // The list was stored by an earlier try whose answer never came back.
        auto reloading = reloadSavedLists();
        co_await std::move(reloading);
        // The list in the state decides, not the error: if the uid is there, the create counts as
        // complete with the stored list. If it is absent, the error of the create is reported.
        if (const auto stored = state().savedListFor(savedListUid))
            outcome = AsyncState<ServiceSavedList>::complete(*stored);
        else
            outcome = AsyncState<ServiceSavedList>::failed(exceptionMessage(failure));
    } else {
        // The answer was lost: a list stored under the uid was made.
        auto rereading = rereadAfterLostAnswer(failure, before);
        // For a definite refusal this returns without reading, and the lookup below runs on the
        // lists already held.
        co_await std::move(rereading);
        if (const auto stored = state().savedListFor(savedListUid))
            outcome = AsyncState<ServiceSavedList>::complete(*stored);
        else
            outcome = AsyncState<ServiceSavedList>::failed(exceptionMessage(failure));
    }
    // Comes after the reread and its count, so the state stays in progress until then and a
    // listener that reacts to the outcome finds the reread lists in place.
    emit(state().copyWith(std::nullopt, std::nullopt, std::move(outcome)));
}

QCoro::Task<void> ServiceOrdersSavedListsCubit::onSavedListRenamed(ServiceSavedList savedList, QString name)
{
    auto self = selfPtr(this);
    if (state().nameSaveState.isInProgress())
        co_return;
    // Taken before the request goes out; read any later, it could already contain the rename and
    // hide the difference.
    const std::optional<QList<ServiceSavedList>> before = state().savedLists.data;
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<ServiceSavedList>::inProgress()));
    ServiceSavedListUpdate update;
    update.name = name;
    AsyncState<ServiceSavedList> outcome;
    std::exception_ptr failure;
    try {
        auto renaming = m_service.updateServiceSavedList(update, savedList.savedListUid, m_user.tenantUid);
        ServiceSavedList renamed = co_await std::move(renaming);
        outcome = AsyncState<ServiceSavedList>::complete(std::move(renamed));
    } catch (...) {
        failure = std::current_exception();
        outcome = AsyncState<ServiceSavedList>::failed(exceptionMessage(failure));
    }
    if (outcome.isComplete()) {
        auto reloading = reloadSavedLists();
        co_await std::move(reloading);
    } else {
        auto rereading = rereadAfterLostAnswer(failure, before);
        co_await std::move(rereading);
    }
    emit(state().copyWith(std::nullopt, std::nullopt, std::move(outcome)));
}

// The common course of deleting and refiltering. The action returns the stored list, or none after
// a delete, and reports failure by throwing. It has its own progress state, so a change here does
// not block naming a list, but a second change during the first is dropped.
QCoro::Task<void>
ServiceOrdersSavedListsCubit::changeSavedList(std::function<QCoro::Task<std::optional<ServiceSavedList>>()> action)
{
    auto self = selfPtr(this);
    if (state().listChangeState.isInProgress())
        co_return;
    const std::optional<QList<ServiceSavedList>> before = state().savedLists.data;
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt,
                          AsyncState<std::optional<ServiceSavedList>>::inProgress()));
    AsyncState<std::optional<ServiceSavedList>> outcome;
    std::exception_ptr failure;
    try {
        // The captures of a coroutine lambda live in the function object, not in its task. The
        // action is a by-value parameter and so outlives the await; a temporary in its place would
        // leave the running task with dangling captures.
        auto running = action();
        std::optional<ServiceSavedList> changed = co_await std::move(running);
        outcome = AsyncState<std::optional<ServiceSavedList>>::complete(std::move(changed));
    } catch (...) {
        failure = std::current_exception();
        outcome = AsyncState<std::optional<ServiceSavedList>>::failed(exceptionMessage(failure));
    }
    if (outcome.isComplete()) {
        auto reloading = reloadSavedLists();
        co_await std::move(reloading);
    } else {
        auto rereading = rereadAfterLostAnswer(failure, before);
        co_await std::move(rereading);
    }
    emit(state().copyWith(std::nullopt, std::nullopt, std::nullopt, std::move(outcome)));
}

QCoro::Task<void> ServiceOrdersSavedListsCubit::onSavedListDeleted(ServiceSavedList savedList)
{
    auto self = selfPtr(this);
    const ServiceRepository service = m_service;
    const QString tenantUid = m_user.tenantUid;
    const QString uid = savedList.savedListUid;
    // Captures copies by value, as it runs inside changeSavedList, and ends with none because no
    // list remains to hand on.
    std::function<QCoro::Task<std::optional<ServiceSavedList>>()> action =
        [service, uid, tenantUid]() -> QCoro::Task<std::optional<ServiceSavedList>> {
        auto deleting = service.deleteServiceSavedList(uid, tenantUid);
        co_await std::move(deleting);
        co_return std::nullopt;
    };
    auto changing = changeSavedList(std::move(action));
    co_await std::move(changing);
}

QCoro::Task<void> ServiceOrdersSavedListsCubit::onSavedListFiltersSaved(ServiceSavedList savedList,
                                                                        ServiceOrderSearch search,
                                                                        ServiceOrderSortByENUM sortBy,
                                                                        SortDirectionENUM sortDirection)
{
    auto self = selfPtr(this);
    // Starts from the stored list and then replaces only filters, sort key and direction, so the
    // update carries its other values along.
    ServiceSavedListUpdate update = ServiceSavedListUpdate::fromSavedList(savedList);
    update.filters = search.toTallyraCore();
    update.sortBy = sortKey(sortBy).value_or(QStringLiteral("createdAt"));
    update.sortDirection = sortDirection;
    const ServiceRepository service = m_service;
    const QString tenantUid = m_user.tenantUid;
    const QString uid = savedList.savedListUid;
    std::function<QCoro::Task<std::optional<ServiceSavedList>>()> action =
        [service, update, uid, tenantUid]() -> QCoro::Task<std::optional<ServiceSavedList>> {
        auto saving = service.updateServiceSavedList(update, uid, tenantUid);
        ServiceSavedList stored = co_await std::move(saving);
        co_return stored;
    };
    // The reload in there also counts again. If the list had been refused, its new filters no
    // longer match the remembered ones, so it is asked about once more.
    auto changing = changeSavedList(std::move(action));
    co_await std::move(changing);
}

// Tells a refusal of the list itself, 400 or 404, from other failures: a 500 or a lost connection
// gives false and does not mark a list as broken. The pointer must not be null, since rethrowing a
// null one is undefined.
bool ServiceOrdersSavedListsCubit::isBrokenListRefusal(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& refusal) {
        return refusal.statusCode() == 400 || refusal.statusCode() == 404;
    } catch (...) {
        return false;
    }
}

// Asks for the counts of several lists in one request, with the uid as the key that ties each
// result to its list. The lists are taken by value because countEachOf passes a temporary, which
// would be gone after the first suspension.
QCoro::Task<QMap<QString, qint64>> ServiceOrdersSavedListsCubit::countOf(QList<ServiceSavedList> lists) const
{
    ServiceOrderCountsRequest request;
    for (const ServiceSavedList& list : lists) {
        ServiceOrderCountRequest query;
        query.queryKey = list.savedListUid;
        // The stored filters go back as data, unchanged.
        query.query.savedListRequest = list.filters;
        request.queries.append(query);
    }
    auto counting = m_service.getCountOfServiceOrders(request, m_user.tenantUid);
    const ServiceOrderCounts answer = co_await std::move(counting);
    QMap<QString, qint64> counts;
    for (const ServiceOrderCount& result : answer.results)
        counts.insert(result.queryKey, result.count);
    co_return counts;
}

// Counts the first kCountedLists lists in one request. If the backend refuses that request, the
// answer does not say which list was at fault, so countEachOf asks for each alone.
QCoro::Task<void> ServiceOrdersSavedListsCubit::onCountsRefreshed()
{
    auto self = selfPtr(this);
    if (!state().savedLists.data || state().savedLists.data->isEmpty())
        co_return;
    // A list the backend refused stays refused, without asking again, until its filters change.
    QList<ServiceSavedList> lists;
    // Built anew from the lists present now, so the message of a deleted list drops out of the
    // state.
    QMap<QString, QString> stillBroken;
    for (const ServiceSavedList& list : state().savedLists.data->mid(0, kCountedLists)) {
        const auto broken = state().brokenSavedLists.constFind(list.savedListUid);
        const auto refused = m_brokenFilters.constFind(list.savedListUid);
        if (broken != state().brokenSavedLists.constEnd() && refused != m_brokenFilters.constEnd()
            && *refused == list.filters)
            stillBroken.insert(list.savedListUid, *broken);
        else
            lists.append(list);
    }
    // Raised even when nothing is left to ask, so that an older count still under way cannot
    // publish over this result. If count 3 is waiting and a refresh makes it 4, count 3 finds 3 !=
    // 4 and ends.
    const int generation = ++m_countGeneration;
    if (lists.isEmpty()) {
        // Each list looked at is a known broken one: the counts are complete but empty, and the
        // messages stay.
        emit(state().copyWith(std::nullopt, AsyncData<QMap<QString, qint64>>::complete({}), std::nullopt, std::nullopt,
                              stillBroken, Wrapped<QString>{}));
        co_return;
    }
    std::exception_ptr failure;
    QMap<QString, qint64> counts;
    try {
        auto counting = countOf(lists);
        counts = co_await std::move(counting);
    } catch (...) {
        failure = std::current_exception();
    }
    // Checked before failures are looked at too, so an outdated count neither shows an error nor
    // starts the single requests.
    if (generation != m_countGeneration)
        co_return;
    if (!failure) {
        emit(state().copyWith(std::nullopt, AsyncData<QMap<QString, qint64>>::complete(counts), std::nullopt,
                              std::nullopt, stillBroken, Wrapped<QString>{}));
        co_return;
    }
    // Any other failure says nothing about the lists, so the counts fail as a whole and no list is
    // newly marked broken.
    if (!isBrokenListRefusal(failure)) {
        emit(state().copyWith(std::nullopt, AsyncData<QMap<QString, qint64>>::failed(exceptionMessage(failure)),
                              std::nullopt, std::nullopt, stillBroken, Wrapped<QString>{}));
        co_return;
    }
    auto alone = countEachOf(lists, generation, stillBroken);
    co_await std::move(alone);
}

// Sorts the lists by their own answers. If A gives 12, B a 404 and C a 500, the counts hold A with
// 12, B is marked broken with its message, and C's error becomes the count message. It runs under
// the caller's generation and does not raise it.
QCoro::Task<void> ServiceOrdersSavedListsCubit::countEachOf(QList<ServiceSavedList> lists, int generation,
                                                            QMap<QString, QString> stillBroken)
{
    auto self = selfPtr(this);
    // All asked at once, then awaited in turn.
    std::vector<QCoro::Task<QMap<QString, qint64>>> running;
    running.reserve(lists.size());
    for (const ServiceSavedList& list : lists)
        running.push_back(countOf({list}));
    QMap<QString, qint64> counts;
    QMap<QString, QString> broken = stillBroken;
    std::optional<QString> message;
    for (qsizetype i = 0; i < lists.size(); ++i) {
        // The try sits inside the loop so that one failed list does not keep the others from being
        // collected.
        try {
            const QMap<QString, qint64> one = co_await std::move(running[static_cast<std::size_t>(i)]);
            counts.insert(one);
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (isBrokenListRefusal(failure)) {
                broken.insert(lists[i].savedListUid, exceptionMessage(failure));
                // Remembers which filters were refused. This happens even if the count turns out
                // to be outdated; the list is then still asked again, because skipping it also
                // needs the message in the state.
                m_brokenFilters.insert(lists[i].savedListUid, lists[i].filters);
            } else if (!message)
                message = exceptionMessage(failure);
        }
    }
    if (generation != m_countGeneration)
        co_return;
    // The counts are complete even when a message goes with them, so the numbers that did arrive
    // stay visible beside the error.
    emit(state().copyWith(std::nullopt, AsyncData<QMap<QString, qint64>>::complete(counts), std::nullopt, std::nullopt,
                          broken, Wrapped<QString>{message}));
}

} // namespace tallyra
