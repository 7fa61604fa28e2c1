/*
 * Holds the logic for moving one case between stores. The state keeps the raw facts and picks and
 * derives the rest from them on request, such as the effective choice, the location and the change
 * to send. The cubit reads the facts it was not given, records picks and sends the move. Since
 * reads and the write suspend, each continues from the current state and replaces only its own
 * fields. When a write fails, the case is read back, because the move may have taken effect
 * anyway.
 */
#include "service/service_order_case/move/service_order_case_move_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "data/models/service/service_settings.h"

namespace tallyra {

// Known facts enter as completed reads, and onInit() skips the reads whose data is already there.
ServiceOrderCaseMoveState ServiceOrderCaseMoveState::fromFacts(const ServiceOrderCaseMoveFacts& facts)
{
    ServiceOrderCaseMoveState s;
    if (facts.serviceOrder)
        s.serviceOrder = AsyncData<ServiceOrder>::complete(*facts.serviceOrder);
    if (facts.stores)
        s.stores = AsyncData<QList<ServiceStore>>::complete(*facts.stores);
    return s;
}

std::optional<ServiceOrderMoveStores> ServiceOrderCaseMoveState::now() const
{
    if (!serviceOrder.data)
        return std::nullopt;
    return ServiceOrderMoveStores::of(*serviceOrder.data);
}

// Fills each unpicked field from the current case. With store A and workshop B, picking only
// workshop C gives store A and workshop C. The location has no such fallback here and stays empty
// until one is picked.
std::optional<ServiceOrderMoveStores> ServiceOrderCaseMoveState::pick() const
{
    const auto current = now();
    if (!current)
        return std::nullopt;
    return ServiceOrderMoveStores{pickedStoreUid.value.value_or(current->storeUid),
                                  pickedWorkshopStoreUid.value.value_or(current->workshopStoreUid),
                                  pickedLocationStoreUid};
}

QList<ServiceStore> ServiceOrderCaseMoveState::destinations() const
{
    const auto current = now();
    if (!current || !stores.data)
        return {};
    return serviceOrderMoveDestinations(*stores.data, current->storeUids());
}

QList<QString> ServiceOrderCaseMoveState::locationChoices() const
{
    const auto picked = pick();
    return picked ? serviceOrderMoveLocationChoices(*picked) : QList<QString>{};
}

// The location comes from the rule applied to both the current stores and the pick, so it can
// differ from the raw pickedLocationStoreUid.
QString ServiceOrderCaseMoveState::location() const
{
    const auto current = now();
    const auto picked = pick();
    return current && picked ? serviceOrderMoveLocation(*current, *picked) : QString();
}

std::optional<ServiceOrderMoveChange> ServiceOrderCaseMoveState::change() const
{
    const auto current = now();
    const auto picked = pick();
    if (!current || !picked)
        return std::nullopt;
    return serviceOrderMoveChange(*current, *picked);
}

bool ServiceOrderCaseMoveState::changesWorkshop() const
{
    const auto current = now();
    const auto picked = pick();
    return current && picked && picked->workshopStoreUid != current->workshopStoreUid;
}

// A failed organisations read does not block the dialog, since organizationNames() can work with
// an empty list. A failed case or stores read does block it.
bool ServiceOrderCaseMoveState::hasFacts() const
{
    return serviceOrder.data && stores.data && (organizations.isComplete() || organizations.isError());
}

// If both reads failed, only the error of the case is reported.
std::optional<QString> ServiceOrderCaseMoveState::factsError() const
{
    if (serviceOrder.isError())
        return serviceOrder.error;
    return stores.error;
}

// The case is handed out only for a completed write, while hasAttemptedMove is passed on in every
// state so that the opener can tell a failed attempt from a plain cancel.
ServiceOrderCaseMoveOutcome ServiceOrderCaseMoveState::outcome() const
{
    return {moveWrite.isComplete() ? moveWrite.result : std::nullopt, hasAttemptedMove};
}

// Gives a copy of the store, or nothing while the stores are unread or when the uid is not among
// them.
std::optional<ServiceStore> ServiceOrderCaseMoveState::storeOf(const QString& uid) const
{
    if (!stores.data)
        return std::nullopt;
    for (const ServiceStore& store : *stores.data)
        if (store.storeUid == uid)
            return store;
    return std::nullopt;
}

ServiceOrderCaseMoveCubit::ServiceOrderCaseMoveCubit(ServiceOrderCaseMoveFacts facts, QString storeUid,
                                                     QString serviceOrderUid, ServiceRepository service,
                                                     TenantRepository tenant, TallyraUser user)
    : Cubit(ServiceOrderCaseMoveState::fromFacts(facts)), m_storeUid(std::move(storeUid)),
      m_serviceOrderUid(std::move(serviceOrderUid)), m_service(std::move(service)), m_tenant(std::move(tenant)),
      m_user(std::move(user))
{}

QCoro::Task<void> ServiceOrderCaseMoveCubit::onInit()
{
    auto self = selfPtr(this);
    // Started together; each publishes only its own field.
    std::optional<QCoro::Task<void>> caseRead;
    std::optional<QCoro::Task<void>> storesRead;
    // A QCoro task starts running when it is created, so the reads overlap although they are
    // awaited one after another below.
    if (!state().serviceOrder.data)
        caseRead.emplace(readCase());
    if (!state().stores.data)
        storesRead.emplace(readStores());
    auto organizationsRead = readOrganizations();
    if (caseRead)
        co_await std::move(*caseRead);
    if (storesRead)
        co_await std::move(*storesRead);
    co_await std::move(organizationsRead);
}

QCoro::Task<void> ServiceOrderCaseMoveCubit::readCase()
{
    auto self = selfPtr(this);
    ServiceOrderCaseMoveState s = state();
    s.serviceOrder = AsyncData<ServiceOrder>::inProgress();
    emit(s);
    auto reading = AsyncData<ServiceOrder>::guard([self] {
        return self->m_service.getServiceOrder(self->m_serviceOrderUid, self->m_storeUid, self->m_user.tenantUid);
    });
    const AsyncData<ServiceOrder> read = co_await std::move(reading);
    // The state is fetched again because another read or a pick may have emitted during the wait.
    // Writing back the copy from before it would undo that change.
    s = self->state();
    s.serviceOrder = read;
    self->emit(s);
}

QCoro::Task<void> ServiceOrderCaseMoveCubit::readStores()
{
    auto self = selfPtr(this);
    ServiceOrderCaseMoveState s = state();
    s.stores = AsyncData<QList<ServiceStore>>::inProgress();
    emit(s);
    // The repository answers with a response object, so this inner coroutine takes out the items
    // to fit the list the state holds.
    auto reading = AsyncData<QList<ServiceStore>>::guard([self]() -> QCoro::Task<QList<ServiceStore>> {
        auto list = self->m_service.listServiceOrderStores(self->m_user.tenantUid);
        const ServiceStoreListResponse answer = co_await std::move(list);
        co_return answer.items;
    });
    const AsyncData<QList<ServiceStore>> read = co_await std::move(reading);
    s = self->state();
    s.stores = read;
    self->emit(s);
}

QCoro::Task<void> ServiceOrderCaseMoveCubit::readOrganizations()
{
    auto self = selfPtr(this);
    ServiceOrderCaseMoveState s = state();
    s.organizations = AsyncData<QList<OrganizationRef>>::inProgress();
    emit(s);
    auto reading = AsyncData<QList<OrganizationRef>>::guard(
        [self] { return self->m_tenant.listAllOrganizations(self->m_user.tenantUid); });
    const AsyncData<QList<OrganizationRef>> read = co_await std::move(reading);
    s = self->state();
    s.organizations = read;
    self->emit(s);
}

// Replaces the store pick and keeps the other picks. A failed write does not count as locked, so
// picking is possible again after it.
void ServiceOrderCaseMoveCubit::onStorePicked(QString uid)
{
    if (state().isLocked())
        return;
    ServiceOrderCaseMoveState s = state();
    s.pickedStoreUid = Wrapped<QString>{std::move(uid)};
    emit(s);
}

void ServiceOrderCaseMoveCubit::onWorkshopPicked(QString uid)
{
    if (state().isLocked())
        return;
    ServiceOrderCaseMoveState s = state();
    s.pickedWorkshopStoreUid = Wrapped<QString>{std::move(uid)};
    emit(s);
}

void ServiceOrderCaseMoveCubit::onLocationPicked(QString uid)
{
    if (state().isLocked())
        return;
    ServiceOrderCaseMoveState s = state();
    s.pickedLocationStoreUid = std::move(uid);
    emit(s);
}

// Sends the picked change once. A missing location is made visible, another problem ends the call
// silently, and a locked state ignores it. After a failure the case is read back before the result
// is published.
QCoro::Task<void> ServiceOrderCaseMoveCubit::onSaved()
{
    const std::optional<ServiceOrderMoveChange> change = state().change();
    if (!change || state().isLocked())
        co_return;
    if (change->problem == ServiceOrderMoveProblemENUM::missingLocation) {
        ServiceOrderCaseMoveState s = state();
        // The flag stays set, but isLocationMissing() also needs an empty location(), so the
        // notice goes away as soon as a location is settled.
        s.showsMissingLocation = true;
        emit(s);
        co_return;
    }
    if (change->problem)
        co_return;
    auto self = selfPtr(this);
    ServiceOrderCaseMoveState s = state();
    s.moveWrite = AsyncState<ServiceOrder>::inProgress();
    // Set before the request leaves and not taken back on failure, because even a failed request
    // may have changed the case.
    s.hasAttemptedMove = true;
    emit(s);
    const ServiceOrderMoveChange sent = *change;
    // change() has a value only when the case is loaded, so this access is covered by the check at
    // the top. The copy is the baseline for telling whether the case has moved.
    const ServiceOrder before = *state().serviceOrder.data;
    std::optional<ServiceOrder> moved;
    // The exception is stored because C++ does not allow co_await inside a catch block, and the
    // read back has to be awaited.
    std::exception_ptr failure;
    try {
        auto writing = m_service.moveServiceOrder(m_serviceOrderUid, m_storeUid, m_user.tenantUid, sent.storeUid,
                                                  sent.workshopStoreUid, sent.locationStoreUid);
        moved = co_await std::move(writing);
    } catch (...) {
        failure = std::current_exception();
    }
    // Only the stores are compared. A case that went from workshop B to C has moved, while one
    // with the same stores and some other edit has not.
    const auto hasMoved = [before](const ServiceOrder& now) {
        return ServiceOrderMoveStores::of(now) != ServiceOrderMoveStores::of(before);
    };
    std::function<QCoro::Task<ServiceOrder>()> read = [self] {
        return self->m_service.getServiceOrder(self->m_serviceOrderUid, self->m_storeUid, self->m_user.tenantUid);
    };
    std::optional<ServiceOrder> held;
    if (failure) {
        // It may have moved the case all the same.
        auto reading = readBackAfter<ServiceOrder>(failure, read);
        held = co_await std::move(reading);
        if (held && hasMoved(*held))
            moved = held;
    }
    s = self->state();
    // A move found by the read back counts as success despite the exception. Without one, failure
    // is sure to be set, since a write that returned would have filled moved.
    s.moveWrite = moved ? AsyncState<ServiceOrder>::complete(*moved)
                        : AsyncState<ServiceOrder>::failed(exceptionMessage(failure));
    self->emit(s);
    // Following the case makes sense only while the outcome is open: not after a proven move, not
    // after a definite refusal, and not once the cubit is closed.
    if (moved || !isWriteOutcomeUnknown(failure) || isClosed())
        co_return;
    // Not moved yet: followed while the move may land, and done once it shows.
    lookUntilChangedWhileOpen<ServiceOrder>(
        *this, m_landingLook, held.value_or(before),
        [](ServiceOrderCaseMoveCubit& c) {
            return c.m_service.getServiceOrder(c.m_serviceOrderUid, c.m_storeUid, c.m_user.tenantUid);
        },
        [hasMoved](ServiceOrderCaseMoveCubit& c, ServiceOrder now) {
            // The user may have started another attempt in the meantime. If that one is running or
            // done, its state must not be overwritten from here.
            if (!hasMoved(now) || c.state().isLocked())
                return;
            ServiceOrderCaseMoveState done = c.state();
            done.moveWrite = AsyncState<ServiceOrder>::complete(std::move(now));
            c.emit(done);
        });
}

void ServiceOrderCaseMoveCubit::close()
{
    // The look is stopped before the base class closes, so that it does not go on reading for a
    // closed cubit.
    m_landingLook.stop();
    Cubit::close();
}

QMap<QString, QString> ServiceOrderCaseMoveCubit::organizationNames() const
{
    // While the organisations are unread or their read has failed, an empty list is passed along
    // with the user.
    return serviceStoreOrganizationNames(m_user, state().organizations.data.value_or(QList<OrganizationRef>{}));
}

} // namespace tallyra
