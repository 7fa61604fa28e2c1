/*
 * Runs a status change as a chain of coroutines that read facts, send checklists, create a sales
 * order and write the status, publishing each step as a new state. Reads fill in the fields that
 * have no data yet, and most of them need the case first. Writes take their uids from the shared
 * keys object, which also remembers landed checklists beyond this cubit's own state; the sales
 * order is the exception and has no such uid. When the outcome of a checklist or sales order write
 * is unknown, a look polls the backend and corrects the state later. A status can be written once
 * both a choice and the case are in the state.
 */
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"

#include <algorithm>

#include "core/diagnostics/exception_message.h"
#include "core/state/wait_for_all.h"
#include "data/repository/exceptions.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"

namespace tallyra {

namespace {

// A fact the caller did not supply stays idle and is read later. A supplied empty list counts as
// known and is not read again.
template <class T>
AsyncData<T> statusChangeFact(const std::optional<T>& fact)
{
    return fact ? AsyncData<T>::complete(*fact) : AsyncData<T>::idle();
}

// Stands in for a read that is not needed, so waitForAll can be given the same set of tasks
// whichever facts are missing.
QCoro::Task<void> statusChangeNothingToRead() { co_return; }

} // namespace

// Job types are not among the facts, so that field keeps its default until onJobTypesRead fills
// it.
ServiceOrderStatusChangeState ServiceOrderStatusChangeState::fromFacts(const ServiceOrderStatusChangeFacts& facts)
{
    ServiceOrderStatusChangeState s;
    s.serviceOrder = statusChangeFact(facts.serviceOrder);
    s.serviceStatuses = statusChangeFact(facts.serviceStatuses);
    s.events = statusChangeFact(facts.events);
    s.salesOrders = statusChangeFact(facts.salesOrders);
    s.storeSettings = statusChangeFact(facts.storeSettings);
    s.serviceSettings = statusChangeFact(facts.serviceSettings);
    s.stores = statusChangeFact(facts.stores);
    return s;
}

// Covers the two reads named here; a failed read of events, sales orders, settings or stores is
// not reported through it.
std::optional<QString> ServiceOrderStatusChangeState::factsError() const
{
    if (serviceOrder.isError())
        return serviceOrder.error;
    return serviceStatuses.error;
}

ServiceOrderStatusChangeCubit::ServiceOrderStatusChangeCubit(std::shared_ptr<ServiceOrderStatusChangeKeys> keys,
                                                             QString serviceOrderUid, ServiceRepository repository,
                                                             TallyraUser user, ServiceOrderStatusChangeFacts facts)
    : Cubit([&] {
          auto initial = ServiceOrderStatusChangeState::fromFacts(facts);
          // The base class is built before the members, so keys is still filled here and is moved
          // into m_keys afterwards. It must not be null. Copying the landed outcomes lets a new
          // cubit skip checklists that an earlier one sharing these keys already got through.
          initial.landedChecklists = keys->landedOutcomes;
          return initial;
      }()),
      m_keys(std::move(keys)), m_serviceOrderUid(std::move(serviceOrderUid)), m_repository(std::move(repository)),
      m_user(std::move(user))
{}

// Changes a copy and emits it once, so fields set in the same callback reach listeners together.
void ServiceOrderStatusChangeCubit::publish(const std::function<void(ServiceOrderStatusChangeState&)>& change)
{
    ServiceOrderStatusChangeState next = state();
    change(next);
    emit(std::move(next));
}

// Reads one field of the state, chosen by member pointer. Whatever the field held before,
// including an old error, is replaced by the in-progress mark and then by the result, so callers
// look at the field's data afterwards to learn whether the read worked.
template <class T, class Read>
QCoro::Task<void> ServiceOrderStatusChangeCubit::readField(AsyncData<T> ServiceOrderStatusChangeState::*field,
                                                           Read read)
{
    auto self = selfPtr(this);
    publish([&](ServiceOrderStatusChangeState& s) { s.*field = AsyncData<T>::inProgress(); });
    auto guarded = AsyncData<T>::guard(read);
    AsyncData<T> result = co_await guarded;
    publish([&](ServiceOrderStatusChangeState& s) { s.*field = result; });
}

// Returns true at once when the case is known, else reads it. False means there is still no case,
// and the callers then stop without reading anything further.
QCoro::Task<bool> ServiceOrderStatusChangeCubit::ensureServiceOrder()
{
    auto self = selfPtr(this);
    if (state().serviceOrder.data)
        co_return true;
    auto read = readField(&ServiceOrderStatusChangeState::serviceOrder, [self] {
        return self->m_repository.getServiceOrder(self->m_serviceOrderUid, self->m_user.storeUid,
                                                  self->m_user.tenantUid);
    });
    co_await read;
    co_return state().serviceOrder.data.has_value();
}

QCoro::Task<void> ServiceOrderStatusChangeCubit::onInit()
{
    auto self = selfPtr(this);
    std::function<QCoro::Task<void>()> work = [self] { return self->readMissingFacts(); };
    auto run = m_startRead.runOnce(std::move(work));
    co_await run;
}

QCoro::Task<void> ServiceOrderStatusChangeCubit::readMissingFacts()
{
    auto self = selfPtr(this);
    // Taken before the first read, so that an intake checklist landing while the reads run can be
    // told apart from one that landed earlier.
    const int intakeWrites = m_keys->intakeWriteCount;
    // Must be worked out before the reads fill these fields. If the caller supplied either the
    // case or the events, the clean-up of the intake keys at the end is skipped.
    const bool caseAndEventsMissing = !state().serviceOrder.data && !state().events.data;

    auto caseRead = ensureServiceOrder();
    if (!co_await caseRead)
        co_return;

    const ServiceOrderStatusChangeState& s = state();
    const QString uid = m_serviceOrderUid;
    const QString store = m_user.storeUid;
    const QString tenant = m_user.tenantUid;
    auto statuses = s.serviceStatuses.data ? statusChangeNothingToRead()
                                           : readField(&ServiceOrderStatusChangeState::serviceStatuses, [self, tenant] {
                                                 return self->m_repository.listAllServiceStatuses(tenant);
                                             });
    auto events = s.events.data ? statusChangeNothingToRead()
                                : readField(&ServiceOrderStatusChangeState::events, [self, uid, store, tenant] {
                                      return self->m_repository.listAllServiceOrderEvents(uid, store, tenant);
                                  });
    auto sales = s.salesOrders.data
        ? statusChangeNothingToRead()
        : readField(&ServiceOrderStatusChangeState::salesOrders, [self, uid, store, tenant] {
              return self->m_repository.listAllSalesOrdersForServiceOrder(uid, store, tenant);
          });
    auto storeSettings = s.storeSettings.data
        ? statusChangeNothingToRead()
        : readField(&ServiceOrderStatusChangeState::storeSettings,
                    [self, store, tenant] { return self->m_repository.getStoreServiceSettings(store, tenant); });
    auto serviceSettings = s.serviceSettings.data
        ? statusChangeNothingToRead()
        : readField(&ServiceOrderStatusChangeState::serviceSettings,
                    [self, tenant] { return self->m_repository.getServiceSettings(tenant); });
    // The reads are awaited together, and each puts its own result in its own field, so one
    // failing does not discard the others.
    auto all = waitForAll(std::move(statuses), std::move(events), std::move(sales), std::move(storeSettings),
                          std::move(serviceSettings));
    co_await all;

    const ServiceOrderStatusChangeState& after = state();
    // The keys are compared with the backend only when this run read both the case and its events;
    // if either read failed there is nothing reliable to compare with.
    if (caseAndEventsMissing && after.serviceOrder.data && after.events.data) {
        m_keys->retireIntakeChecklistUnlessOwed(*after.events.data, *after.serviceOrder.data);
        m_keys->retireIntakeChecklistKeysInEvents(*after.events.data);
        // An intake submission that landed meanwhile is kept: the events may not hold it yet.
        if (m_keys->forgetIntakeChecklistLanding(intakeWrites))
            publish([](ServiceOrderStatusChangeState& next) { next.landedChecklists.remove(QString()); });
    }
}

QCoro::Task<void> ServiceOrderStatusChangeCubit::onSaleFactsRead()
{
    auto self = selfPtr(this);
    std::function<QCoro::Task<void>()> work = [self] { return self->readSaleFacts(); };
    auto run = m_saleFactsRead.runOnce(std::move(work));
    co_await run;
}

// The smaller set of reads for the sale step. It has its own single flight, so it can run without
// onInit having been called.
QCoro::Task<void> ServiceOrderStatusChangeCubit::readSaleFacts()
{
    auto self = selfPtr(this);
    auto caseRead = ensureServiceOrder();
    if (!co_await caseRead)
        co_return;
    const QString uid = m_serviceOrderUid;
    const QString store = m_user.storeUid;
    const QString tenant = m_user.tenantUid;
    auto statuses = state().serviceStatuses.data
        ? statusChangeNothingToRead()
        : readField(&ServiceOrderStatusChangeState::serviceStatuses,
                    [self, tenant] { return self->m_repository.listAllServiceStatuses(tenant); });
    auto sales = state().salesOrders.data
        ? statusChangeNothingToRead()
        : readField(&ServiceOrderStatusChangeState::salesOrders, [self, uid, store, tenant] {
              return self->m_repository.listAllSalesOrdersForServiceOrder(uid, store, tenant);
          });
    auto all = waitForAll(std::move(statuses), std::move(sales));
    co_await all;
}

QCoro::Task<void> ServiceOrderStatusChangeCubit::onStoresRead()
{
    auto self = selfPtr(this);
    // Stores supplied by the caller or read earlier end the call before a flight is started.
    if (state().stores.data)
        co_return;
    const QString tenant = m_user.tenantUid;
    std::function<QCoro::Task<void>()> work = [self, tenant] {
        return self->readField(&ServiceOrderStatusChangeState::stores,
                               [self, tenant]() -> QCoro::Task<QList<ServiceStore>> {
                                   auto list = self->m_repository.listServiceOrderStores(tenant);
                                   // The answer wraps the list, and only its items are kept in the
                                   // state.
                                   co_return (co_await list).items;
                               });
    };
    auto run = m_storesRead.runOnce(std::move(work));
    co_await run;
    // After a failed read the finished flight is dropped, so the next call reads again instead of
    // sharing the failure. The isRunning check leaves alone a newer read that another caller may
    // have started while this one was waiting.
    if (!state().stores.data && !m_storesRead.isRunning())
        m_storesRead.forget();
}

// Follows the same pattern as onStoresRead: known data ends the call, simultaneous calls share one
// read, and a failed read can be repeated.
QCoro::Task<void> ServiceOrderStatusChangeCubit::onJobTypesRead()
{
    auto self = selfPtr(this);
    if (state().jobTypes.data)
        co_return;
    const QString tenant = m_user.tenantUid;
    std::function<QCoro::Task<void>()> work = [self, tenant] {
        return self->readField(&ServiceOrderStatusChangeState::jobTypes,
                               [self, tenant] { return self->m_repository.listAllServiceJobTypes(tenant); });
    };
    auto run = m_jobTypesRead.runOnce(std::move(work));
    co_await run;
    if (!state().jobTypes.data && !m_jobTypesRead.isRunning())
        m_jobTypesRead.forget();
}

// Puts in a case that was read elsewhere, replacing an earlier error or older copy. The other
// facts are left as they are.
void ServiceOrderStatusChangeCubit::onServiceOrderRead(const ServiceOrder& serviceOrder)
{
    publish(
        [&](ServiceOrderStatusChangeState& s) { s.serviceOrder = AsyncData<ServiceOrder>::complete(serviceOrder); });
}

// A new choice starts with a clean status write, so outcome().written falls back to false and an
// earlier terms refusal no longer applies. The terms acceptance and hasAttemptedWrite are kept.
void ServiceOrderStatusChangeCubit::onChoiceStarted(const ServiceOrderStatusChoice& choice)
{
    publish([&](ServiceOrderStatusChangeState& s) {
        s.choice = choice;
        s.statusWrite = AsyncState<>::idle();
        s.termsRefusal.reset();
    });
}

void ServiceOrderStatusChangeCubit::onChoiceCancelled()
{
    // The choice stays in place while any of the three writes runs, not just the status write.
    if (state().isWriting())
        return;
    publish([](ServiceOrderStatusChangeState& s) { s.choice.reset(); });
}

// Retires the intake checklist's key once the intake is known not to be owed. A failed read proves
// nothing, so the key is kept. An empty job type uid marks the intake: owed uids "A" and "B"
// retire the key, while "" and "A" keep it.
void ServiceOrderStatusChangeCubit::onOwedChecklistsRead(const ServiceOrderOwedChecklists& owed)
{
    if (owed.readError)
        return;
    for (const ServiceOrderOwedChecklist& checklist : owed.checklists)
        if (checklist.serviceJobTypeUid.isEmpty())
            return;
    m_keys->retireIntakeChecklist();
}

QCoro::Task<void>
ServiceOrderStatusChangeCubit::onChecklistsSubmitted(QList<ServiceOrderChecklistSubmission> submissions)
{
    auto self = selfPtr(this);
    if (state().checklistWrite.isInProgress())
        co_return;
    publish([](ServiceOrderStatusChangeState& s) {
        s.checklistWrite = AsyncState<>::inProgress();
        s.hasAttemptedWrite = true;
    });
    // Submissions go one at a time in list order, and the first real failure ends the call. If A
    // lands and B fails, C is not sent; the next call with the same list skips A and goes on from
    // B.
    for (const ServiceOrderChecklistSubmission& submission : submissions) {
        const QString uid = submission.serviceJobTypeUid;
        // The shared keys are checked as well as the state, because they may hold a landing that
        // this cubit's state has not seen.
        if (state().landedChecklists.contains(uid) || m_keys->landedOutcomes.contains(uid))
            continue;
        ServiceIntakeIdempotencyKeys& keys = m_keys->checklist(uid);
        // Trimmed before the signature is built, so "done" and "done " count as the same
        // submission and do not differ in their key.
        const QString note = submission.note.trimmed();
        const QString key =
            keys.keyFor(serviceOrderChecklistSignature(note, submission.outcome, submission.results, uid));

        ServiceOrderChecklistSubmitRequest request;
        request.serviceEventUid = key;
        request.serviceJobTypeUid = uid;
        request.outcome = submission.outcome;
        // Results are sent for a completed checklist only; with another outcome the request keeps
        // its default results.
        if (submission.outcome == ServiceChecklistOutcomeENUM::completed)
            request.results = submission.results;
        request.note = note;

        std::exception_ptr failure;
        try {
            auto submit =
                m_repository.submitServiceOrderChecklist(request, m_serviceOrderUid, m_user.storeUid, m_user.tenantUid);
            co_await submit;
        } catch (...) {
            failure = std::current_exception();
        }
        // A retry whose first attempt landed is refused for its uid: it is on the case. A lost answer
        // has been read back from the case's log by the uid (the repository's create under it).
        if (failure && !isDuplicateUidError(failure)) {
            // The error is stored both for the write as a whole and under the job type uid, so the
            // failing checklist can be told from the others.
            const QString text = exceptionMessage(failure);
            publish([&](ServiceOrderStatusChangeState& s) {
                s.checklistWrite = AsyncState<>::failed(text);
                s.checklistErrors.insert(uid, text);
            });
            // Not there yet, it may still land: the log is looked at meanwhile; nothing is sent again.
            if (isWriteOutcomeUnknown(failure) && !isClosed())
                lookUntilChangedWhileOpen<bool>(
                    *this, m_checklistLook, false,
                    [key](ServiceOrderStatusChangeCubit& c) { return c.checklistLogged(key); },
                    [uid, outcome = submission.outcome](ServiceOrderStatusChangeCubit& c, bool) {
                        // Runs once the look sees checklistLogged change from its starting value
                        // of false, meaning the entry with this key has appeared in the log.
                        c.checklistLanded(uid, outcome);
                        c.publish([](ServiceOrderStatusChangeState& s) {
                            // checklistLanded has just removed this checklist's own error. The
                            // write turns complete only if no other checklist still has one and no
                            // newer submission is running, since that one will set its own result.
                            if (s.checklistErrors.isEmpty() && !s.checklistWrite.isInProgress())
                                s.checklistWrite = AsyncState<>::complete();
                        });
                    });
            co_return;
        }
        // Reached after a plain success and also when the uid was refused as a duplicate, as both
        // mean the entry is on the case.
        checklistLanded(uid, submission.outcome);
    }
    // Also reached when the list is empty or all of its checklists had landed before.
    publish([](ServiceOrderStatusChangeState& s) { s.checklistWrite = AsyncState<>::complete(); });
}

// The uid is taken by value so that it outlives the suspension while the events are read. It is
// matched with the key that was sent as the request's serviceEventUid.
QCoro::Task<bool> ServiceOrderStatusChangeCubit::checklistLogged(QString serviceEventUid)
{
    auto reading = m_repository.listAllServiceOrderEvents(m_serviceOrderUid, m_user.storeUid, m_user.tenantUid);
    const QList<ServiceEvent> events = co_await std::move(reading);
    co_return std::any_of(events.begin(), events.end(),
                          [&](const ServiceEvent& e) { return e.serviceEventUid == serviceEventUid; });
}

// Records a landing in the shared keys and in the state, since the submit loop checks both and
// other code may hold the same keys.
void ServiceOrderStatusChangeCubit::checklistLanded(const QString& uid, ServiceChecklistOutcomeENUM outcome)
{
    m_keys->checklist(uid).retire();
    m_keys->landedOutcomes.insert(uid, outcome);
    // Tells a readMissingFacts already under way that the intake has just landed. If it noted 2 at
    // its start and the count is now 3, its events may be too old to contain the entry.
    if (uid.isEmpty())
        ++m_keys->intakeWriteCount;
    publish([&](ServiceOrderStatusChangeState& s) {
        s.landedChecklists.insert(uid, outcome);
        s.checklistErrors.remove(uid);
    });
}

// Creates the sales order, then reads the case and its sales orders back whether or not the create
// succeeded. The returned result is that of the create itself, even if the reading back fails.
QCoro::Task<AsyncState<Order>> ServiceOrderStatusChangeCubit::onSalesOrderCreated()
{
    auto self = selfPtr(this);
    if (!state().serviceOrder.data || state().saleWrite.isInProgress())
        co_return AsyncState<Order>::idle();
    publish([](ServiceOrderStatusChangeState& s) {
        s.saleWrite = AsyncState<Order>::inProgress();
        s.hasAttemptedWrite = true;
    });
    const QString uid = m_serviceOrderUid;
    const QString store = m_user.storeUid;
    const QString tenant = m_user.tenantUid;
    // Ends the look left from an earlier attempt, so that its late finding is not taken for the
    // outcome of this one. It comes after the guard, so a call that is turned away leaves a
    // running look alone.
    m_saleLook.stop();
    // The backend takes no client uid for it: never sent again by itself.
    std::exception_ptr failure;
    std::optional<Order> made;
    try {
        auto create = m_repository.createSalesOrderForServiceOrder(uid, store, tenant);
        made = co_await std::move(create);
    } catch (...) {
        // The failure is kept for later because C++ does not allow co_await inside a catch
        // handler, and the case must still be read back.
        failure = std::current_exception();
    }
    const AsyncState<Order> result =
        made ? AsyncState<Order>::complete(*made) : AsyncState<Order>::failed(exceptionMessage(failure));

    auto caseRead = m_repository.getServiceOrder(uid, store, tenant);
    auto salesRead = m_repository.listAllSalesOrdersForServiceOrder(uid, store, tenant);
    auto both = waitForAll(std::move(caseRead), std::move(salesRead));
    auto [serviceOrder, salesOrders] = co_await both;
    // A read that failed leaves the older value in place. The fresh facts and the outcome go out
    // in one state, so listeners do not see a finished sale next to the old list of orders.
    publish([&](ServiceOrderStatusChangeState& s) {
        if (serviceOrder.value)
            s.serviceOrder = AsyncData<ServiceOrder>::complete(*serviceOrder.value);
        if (salesOrders.value)
            s.salesOrders = AsyncData<QList<Order>>::complete(*salesOrders.value);
        s.saleWrite = result;
    });
    // It may still land: a sales order the case did not have when the look started is the one made.
    if (failure && isWriteOutcomeUnknown(failure) && salesOrders.value) {
        // The starting point is the list read after the failure. Uids are sorted on both sides so
        // that order does not count as a change: A, B against B, A is equal, while A, B, C differs
        // and makes C the new order.
        QStringList had;
        for (const Order& o : *salesOrders.value)
            had << o.orderUid;
        had.sort();
        lookUntilChangedWhileOpen<QStringList>(
            *this, m_saleLook, had,
            [uid, store, tenant](ServiceOrderStatusChangeCubit& c) -> QCoro::Task<QStringList> {
                auto reading = c.m_repository.listAllSalesOrdersForServiceOrder(uid, store, tenant);
                const QList<Order> now = co_await std::move(reading);
                // The look compares uids only, so the full orders are set aside here for the
                // handler below.
                c.m_lookedSales = now;
                QStringList uids;
                for (const Order& o : now)
                    uids << o.orderUid;
                uids.sort();
                co_return uids;
            },
            [had](ServiceOrderStatusChangeCubit& c, QStringList) {
                if (!c.m_lookedSales)
                    return;
                const QList<Order> now = *c.m_lookedSales;
                std::optional<Order> landed;
                // If the change was only an order disappearing, nothing is found here; the list is
                // still refreshed and the write stays failed. With several new orders the last in
                // the list is taken.
                for (const Order& o : now)
                    if (!had.contains(o.orderUid))
                        landed = o;
                c.publish([&](ServiceOrderStatusChangeState& s) {
                    s.salesOrders = AsyncData<QList<Order>>::complete(now);
                    // Only a write still marked as failed is turned into a success, so a newer
                    // attempt that is in progress is not overwritten.
                    if (landed && s.saleWrite.isError())
                        s.saleWrite = AsyncState<Order>::complete(*landed);
                });
            });
    }
    // After a lost answer the caller gets the failed result. An order found later by the look
    // shows up in the state, not in this return value.
    co_return result;
}

// The looks are stopped before the base class closes, so they do not go on polling for a closed
// cubit.
void ServiceOrderStatusChangeCubit::close()
{
    m_saleLook.stop();
    m_checklistLook.stop();
    Cubit::close();
}

QCoro::Task<void> ServiceOrderStatusChangeCubit::onStatusWritten()
{
    auto self = selfPtr(this);
    // Without a choice, without a case or with a status write already running, the call returns
    // and changes nothing.
    if (!state().choice || !state().serviceOrder.data || state().statusWrite.isInProgress())
        co_return;
    publish([](ServiceOrderStatusChangeState& s) {
        s.statusWrite = AsyncState<>::inProgress();
        s.hasAttemptedWrite = true;
    });
    // Copied before the first suspension, because onChoiceStarted can replace the choice while the
    // write is running.
    const ServiceStatus status = state().choice->status;
    // The signature is built from the status uid alone, so retrying the same status is the same
    // write as far as the key is concerned.
    const QString key = m_keys->statusKeys.keyFor(serviceOrderStatusChangeSignature(status.serviceStatusUid));

    ServiceEventCreate event;
    event.serviceEventUid = key;
    event.serviceStatusUid = status.serviceStatusUid;
    event.eventType = ServiceEventTypeENUM::statusChanged;
    event.visibility = VisibilityENUM::internal;

    std::exception_ptr failure;
    try {
        auto write = m_repository.createServiceOrderEvent(event, m_serviceOrderUid, m_user.storeUid, m_user.tenantUid);
        co_await write;
    } catch (...) {
        failure = std::current_exception();
    }
    // A retry whose first attempt landed is refused for its uid: the status is written.
    if (failure && !isDuplicateUidError(failure)) {
        const QString text = exceptionMessage(failure);
        const ServiceOrderStatusChangeState& s = state();
        // Unread settings are passed on as unknown rather than as "not required", leaving
        // serviceOrderTermsHoldTheMove to decide.
        const std::optional<bool> required = s.serviceSettings.data
            ? std::optional<bool>(s.serviceSettings.data->termsAcceptanceRequired)
            : std::nullopt;
        // Once the terms have been accepted, a refusal is no longer treated as held by them and is
        // shown as an ordinary failure.
        const bool held = !s.termsAccepted && s.serviceOrder.data
            && serviceOrderTermsHoldTheMove(failure, *s.serviceOrder.data, status, required);
        publish([&](ServiceOrderStatusChangeState& next) {
            next.statusWrite = AsyncState<>::failed(text);
            // Set on each failure, so a refusal for another reason clears an earlier hold.
            next.termsRefusal = held ? std::optional<QString>(text) : std::nullopt;
        });
        co_return;
    }
    // Retired only once the status is known to be written. The failure path returns before this
    // point and keeps the key, so a retry can be recognised as the same write.
    m_keys->statusKeys.retire();
    publish([](ServiceOrderStatusChangeState& s) { s.statusWrite = AsyncState<>::complete(); });
}

// Records the acceptance in the state and sends nothing itself. It leaves termsRefusal as it is,
// so isTermsHeld() does not change here.
void ServiceOrderStatusChangeCubit::onTermsAccepted()
{
    publish([](ServiceOrderStatusChangeState& s) {
        s.termsAccepted = true;
        s.hasAttemptedWrite = true;
    });
}

} // namespace tallyra
