/*
 * Loads the reference data and the tab counts behind the shipments page and answers the page's
 * questions about them. Five reads run side by side through one helper, which either runs a read
 * or hands back a kept result, so the first load and a retry share one path. Both first emit a
 * state that shows the wait, then copy the results onto the state as it stands after it. The
 * counts travel apart from this, under a number that lets a newer refresh discard an older one.
 * The state's getters work out their answers on each call from what is stored.
 */
#include "service/shipments/cubit/service_shipments_options_cubit.h"

#include "core/state/spawn.h"
#include "core/state/wait_for_all.h"
#include "service/shipments/rules/service_shipment_act_statuses.h"
#include "service/shipments/rules/service_shipments_views.h"

namespace tallyra {

namespace {

// Idle counts as reading, so a state that was never loaded is reported as waiting and not as
// empty.
template <class T>
bool reading(const AsyncData<T>& d)
{
    return d.isIdle() || d.isInProgress();
}

// Gives a kept value the form of a task, so that both branches of readUnlessKept return the same
// type. The value is taken by copy and lives in the coroutine itself.
template <class T>
QCoro::Task<AsyncData<T>> keptAsIs(AsyncData<T> value)
{
    co_return value;
}

// The read again when it failed before (or when nothing is kept), else what it holds.
template <class T, class Read>
QCoro::Task<AsyncData<T>> readUnlessKept(const std::optional<AsyncData<T>>& kept, Read read)
{
    // Anything but an error is kept, which includes a value that is idle or in progress.
    if (kept && !kept->isError())
        return keptAsIs(*kept);
    return AsyncData<T>::guard(std::move(read));
}

} // namespace

bool ServiceShipmentsOptionsState::isReadingReceivers() const { return reading(stores) || reading(externalWorkshops); }

bool ServiceShipmentsOptionsState::isReadingArrivedAtStoreStatus() const
{
    return reading(serviceStatuses) || reading(serviceSettings);
}

std::optional<QString> ServiceShipmentsOptionsState::arrivedAtStoreStatusUid() const
{
    // The status is worked out from the settings and the status list together, so both must hold
    // data. An empty answer can thus also mean a running or failed read, which the two methods
    // beside this one tell apart.
    if (!serviceSettings.data || !serviceStatuses.data)
        return std::nullopt;
    return ServiceShipmentActStatuses::of(*serviceSettings.data, *serviceStatuses.data).receivedAtStore;
}

std::optional<QString> ServiceShipmentsOptionsState::arrivedAtStoreStatusProblem() const
{
    // When both reads failed, the settings error is the one told.
    if (serviceSettings.isError())
        return serviceSettings.error;
    if (serviceStatuses.isError())
        return serviceStatuses.error;
    return std::nullopt;
}

bool ServiceShipmentsOptionsState::offersExternalCases() const
{
    // A failed check counts as yes, so that external cases are not hidden for want of an answer.
    // While the check runs or says no, the list decides: no list or an empty one gives false, one
    // active workshop gives true.
    if (hasExternalWorkshops.isError() || (hasExternalWorkshops.data && *hasExternalWorkshops.data))
        return true;
    return externalWorkshops.data && !externalWorkshops.data->isEmpty();
}

std::optional<QString> ServiceShipmentsOptionsState::failureMessage() const
{
    if (stores.isError())
        return stores.error;
    if (serviceStatuses.isError())
        return serviceStatuses.error;
    if (serviceSettings.isError())
        return serviceSettings.error;
    return std::nullopt;
}

std::optional<ServiceStore> ServiceShipmentsOptionsState::storeFor(const QString& storeUid) const
{
    // An unknown uid and a list that is not loaded both give an empty answer.
    if (stores.data)
        for (const ServiceStore& store : *stores.data)
            if (store.storeUid == storeUid)
                return store;
    return std::nullopt;
}

std::optional<ServiceStatus> ServiceShipmentsOptionsState::serviceStatusFor(const QString& serviceStatusUid) const
{
    if (serviceStatuses.data)
        for (const ServiceStatus& status : *serviceStatuses.data)
            if (status.serviceStatusUid == serviceStatusUid)
                return status;
    return std::nullopt;
}

std::shared_ptr<ServiceShipmentsOptionsCubit> ServiceShipmentsOptionsCubit::create(ServiceRepository repository,
                                                                                   TallyraUser user)
{
    auto cubit = std::make_shared<ServiceShipmentsOptionsCubit>(std::move(repository), std::move(user));
    // Started here and not in the constructor, because onInit calls selfPtr and the object must
    // already be held by a shared_ptr.
    spawn(cubit->onInit(), QStringLiteral("ServiceShipmentsOptionsCubit.onInit"));
    return cubit;
}

ServiceShipmentsOptionsCubit::ServiceShipmentsOptionsCubit(ServiceRepository repository, TallyraUser user)
    : Cubit(ServiceShipmentsOptionsState{}), m_repository(std::move(repository)), m_user(std::move(user))
{}

QCoro::Task<ServiceShipmentsOptionsState>
ServiceShipmentsOptionsCubit::readAll(std::optional<ServiceShipmentsOptionsState> only) const
{
    // The closures below take copies of these two and do not reach back into the cubit.
    const ServiceRepository repo = m_repository;
    const QString tenant = m_user.tenantUid;
    auto stores = readUnlessKept<QList<ServiceStore>>(only ? std::optional(only->stores) : std::nullopt,
                                                      [repo, tenant]() -> QCoro::Task<QList<ServiceStore>> {
                                                          auto read = repo.listServiceOrderStores(tenant);
                                                          co_return (co_await std::move(read)).items;
                                                      });
    auto workshops = readUnlessKept<QList<ServiceExternalWorkshop>>(
        only ? std::optional(only->externalWorkshops) : std::nullopt,
        [repo, tenant] { return repo.listAllActiveExternalWorkshops(tenant); });
    auto hasWorkshops = readUnlessKept<bool>(only ? std::optional(only->hasExternalWorkshops) : std::nullopt,
                                             [repo, tenant] { return repo.hasExternalWorkshops(tenant); });
    auto statuses =
        readUnlessKept<QList<ServiceStatus>>(only ? std::optional(only->serviceStatuses) : std::nullopt,
                                             [repo, tenant] { return repo.listAllServiceStatuses(tenant); });
    auto settings = readUnlessKept<ServiceSettings>(only ? std::optional(only->serviceSettings) : std::nullopt,
                                                    [repo, tenant] { return repo.getServiceSettings(tenant); });
    // The outcomes are fetched by position, so this order must match the indexes below.
    auto all = waitForAll(std::move(stores), std::move(workshops), std::move(hasWorkshops), std::move(statuses),
                          std::move(settings));
    auto outcomes = co_await std::move(all);
    // Only the five read fields are filled. Callers copy those one by one, since assigning the
    // whole state would wipe viewCounts and retry.
    ServiceShipmentsOptionsState out;
    out.stores = std::get<0>(outcomes).take();
    out.externalWorkshops = std::get<1>(outcomes).take();
    out.hasExternalWorkshops = std::get<2>(outcomes).take();
    out.serviceStatuses = std::get<3>(outcomes).take();
    out.serviceSettings = std::get<4>(outcomes).take();
    co_return out;
}

QCoro::Task<void> ServiceShipmentsOptionsCubit::onInit()
{
    // Keeps the cubit alive across the wait, as state and emit are used after it.
    auto self = selfPtr(this);
    ServiceShipmentsOptionsState next = state();
    next.stores = AsyncData<QList<ServiceStore>>::inProgress();
    next.externalWorkshops = AsyncData<QList<ServiceExternalWorkshop>>::inProgress();
    next.hasExternalWorkshops = AsyncData<bool>::inProgress();
    next.serviceStatuses = AsyncData<QList<ServiceStatus>>::inProgress();
    next.serviceSettings = AsyncData<ServiceSettings>::inProgress();
    emit(std::move(next));
    auto reads = readAll(std::nullopt);
    const ServiceShipmentsOptionsState read = co_await std::move(reads);
    // Taken afresh, because onViewCountsRefreshed may have emitted counts during the wait and the
    // earlier copy would overwrite them.
    next = state();
    next.stores = read.stores;
    next.externalWorkshops = read.externalWorkshops;
    next.hasExternalWorkshops = read.hasExternalWorkshops;
    next.serviceStatuses = read.serviceStatuses;
    next.serviceSettings = read.serviceSettings;
    emit(std::move(next));
}

QCoro::Task<void> ServiceShipmentsOptionsCubit::onRetried()
{
    // Nothing suspends between this check and the emit below, so a second call already finds the
    // retry in progress.
    if (state().isRetrying())
        co_return;
    auto self = selfPtr(this);
    ServiceShipmentsOptionsState next = state();
    next.retry = AsyncState<>::inProgress();
    emit(std::move(next));
    // If only the statuses had failed, only they are read, and the other four come back as they
    // were.
    auto reads = readAll(state());
    const ServiceShipmentsOptionsState read = co_await std::move(reads);
    next = state();
    next.stores = read.stores;
    next.externalWorkshops = read.externalWorkshops;
    next.hasExternalWorkshops = read.hasExternalWorkshops;
    next.serviceStatuses = read.serviceStatuses;
    next.serviceSettings = read.serviceSettings;
    // Complete means that the retry has ended, not that it succeeded. A read that failed again
    // says so in its own field and can be retried.
    next.retry = AsyncState<>::complete();
    emit(std::move(next));
}

QCoro::Task<void> ServiceShipmentsOptionsCubit::onViewCountsRefreshed()
{
    auto self = selfPtr(this);
    // With two calls under way m_counts is 2, so the first finds 1 against 2 after its wait and
    // drops its counts, even if it finishes last.
    const quint64 mine = ++m_counts;
    const ServiceRepository repo = m_repository;
    const TallyraUser user = m_user;
    // A coroutine lambda reads its captures from the closure, so countOf must outlive the three
    // tasks. It does, as it stays in this coroutine until they have been awaited.
    auto countOf = [repo, user](ServiceShipmentsViewENUM view) -> QCoro::Task<qint64> {
        const ServiceShipmentListQuery query = serviceShipmentListQuery(view, false);
        auto read = repo.listServiceShipments(query.direction, 1, 1, query.receiverKind, query.statuses, user.storeUid,
                                              user.tenantUid);
        co_return (co_await std::move(read)).paging.totalCount;
    };
    auto notSent = countOf(ServiceShipmentsViewENUM::notSent);
    auto sent = countOf(ServiceShipmentsViewENUM::sent);
    auto incoming = countOf(ServiceShipmentsViewENUM::incoming);
    auto all = waitForAll(std::move(notSent), std::move(sent), std::move(incoming));
    auto outcomes = co_await std::move(all);
    if (mine != m_counts)
        co_return;
    // A failed count leaves its view out instead of showing 0. The map is replaced whole, so with
    // 4 not sent, 9 sent and a failed incoming read it holds two entries, and an older incoming
    // count is gone.
    QMap<ServiceShipmentsViewENUM, qint64> counts;
    if (!std::get<0>(outcomes).failed())
        counts.insert(ServiceShipmentsViewENUM::notSent, *std::get<0>(outcomes).value);
    if (!std::get<1>(outcomes).failed())
        counts.insert(ServiceShipmentsViewENUM::sent, *std::get<1>(outcomes).value);
    if (!std::get<2>(outcomes).failed())
        counts.insert(ServiceShipmentsViewENUM::incoming, *std::get<2>(outcomes).value);
    ServiceShipmentsOptionsState next = state();
    next.viewCounts = std::move(counts);
    emit(std::move(next));
}

} // namespace tallyra
