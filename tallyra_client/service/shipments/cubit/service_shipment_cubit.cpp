/*
 * Holds one shipment box and runs the acts on it, from reading and ticking to adding cases,
 * changing facts and deleting. Boxes returned after the first read go through setShipment, which
 * also brings the ticks in line with the items; the ticks themselves live in a separate cubit.
 * Cases to add wait in a queue that is worked off one at a time. Item and fact writes follow one
 * pattern: mark progress, send, then show the returned box, or the failure followed by a fresh
 * read. If it is unknown whether a write landed, the box may be watched until it changes.
 */
#include "service/shipments/cubit/service_shipment_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/state/spawn.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/rules/service_shipment_scan.h"

namespace tallyra {

// The name serves as the subject of factWrite: writeFact stores it and isWritingFact compares
// against it, so both must take it from here.
QString memberName(ServiceShipmentFactENUM fact)
{
    switch (fact) {
    case ServiceShipmentFactENUM::receiver:
        return QStringLiteral("receiver");
    case ServiceShipmentFactENUM::trackingNumber:
        return QStringLiteral("trackingNumber");
    case ServiceShipmentFactENUM::note:
        return QStringLiteral("note");
    }
    return {};
}

bool ServiceShipmentState::isWritingFact(ServiceShipmentFactENUM fact) const
{
    return factWrite.isInProgressWithSubject(memberName(fact));
}

std::shared_ptr<ServiceShipmentCubit> ServiceShipmentCubit::create(QString serviceShipmentUid, TallyraUser user,
                                                                   ServiceRepository repository,
                                                                   std::shared_ptr<ServiceShipmentTicksCubit> ticks)
{
    return std::make_shared<ServiceShipmentCubit>(std::move(serviceShipmentUid), std::move(user), std::move(repository),
                                                  std::move(ticks));
}

ServiceShipmentCubit::ServiceShipmentCubit(QString serviceShipmentUid, TallyraUser user, ServiceRepository repository,
                                           std::shared_ptr<ServiceShipmentTicksCubit> ticks)
    : Cubit(ServiceShipmentState{std::move(serviceShipmentUid)}), m_user(std::move(user)),
      m_repository(std::move(repository)), m_ticks(std::move(ticks))
{}

QCoro::Task<ServiceShipment> ServiceShipmentCubit::fetchShipment() const
{
    return m_repository.getServiceShipment(state().serviceShipmentUid, m_user.storeUid, m_user.tenantUid);
}

QCoro::Task<void> ServiceShipmentCubit::onInit()
{
    // A shared pointer to the cubit itself, held in the coroutine so that the object outlives the
    // awaits even if its owner lets go meanwhile.
    auto self = selfPtr(this);
    ServiceShipmentState next = state();
    next.shipment = AsyncData<ServiceShipment>::inProgress();
    emit(std::move(next));
    auto read = AsyncData<ServiceShipment>::guard([self] { return self->fetchShipment(); });
    const AsyncData<ServiceShipment> outcome = co_await std::move(read);
    next = state();
    next.shipment = outcome;
    emit(std::move(next));
    // A failed read brings no items to compare with, so the ticks are left as they were.
    if (outcome.data && !isClosed())
        reconcileTicks(*outcome.data);
}

QCoro::Task<void> ServiceShipmentCubit::onRefreshed()
{
    auto self = selfPtr(this);
    // With no box held yet, a refresh is a first read: progress and failure then show in shipment
    // instead of refresh.
    if (!state().shipment.data) {
        auto init = onInit();
        co_await std::move(init);
        co_return;
    }
    ServiceShipmentState next = state();
    next.refresh = AsyncState<>::inProgress();
    emit(std::move(next));
    try {
        auto read = fetchShipment();
        const ServiceShipment shipment = co_await std::move(read);
        setShipment(shipment);
        // The state is taken again because setShipment has just emitted; reusing the earlier copy
        // would put the old box back.
        next = state();
        next.refresh = AsyncState<>::complete();
        emit(std::move(next));
    } catch (...) {
        // Only refresh turns to failed; the box read before stays in shipment and can still be
        // shown.
        next = state();
        next.refresh = AsyncState<>::failed(exceptionMessage(std::current_exception()));
        emit(std::move(next));
    }
}

// A box handed in is shown at once, and the reread follows in either case, so the caller may pass
// none when it has no box to give.
QCoro::Task<void> ServiceShipmentCubit::onReceived(std::optional<ServiceShipment> shipment)
{
    auto self = selfPtr(this);
    if (shipment)
        setShipment(*shipment);
    {
        auto reread = onRefreshed();
        co_await std::move(reread);
    }
}

void ServiceShipmentCubit::setShipment(const ServiceShipment& shipment)
{
    // Answers can arrive after the cubit was closed; they must neither emit nor touch the ticks,
    // which belong to another cubit.
    if (isClosed())
        return;
    ServiceShipmentState next = state();
    next.shipment = AsyncData<ServiceShipment>::complete(shipment);
    emit(std::move(next));
    reconcileTicks(shipment);
}

// Ticks are looked up by box and by store, so the same box has separate ticks for another store.
QList<QString> ServiceShipmentCubit::ticks() const
{
    return m_ticks->state().ticksFor(state().serviceShipmentUid, m_user.storeUid);
}

void ServiceShipmentCubit::setTicks(const QList<QString>& ticks)
{
    m_ticks->onTicksChanged(ticks, state().serviceShipmentUid, m_user.storeUid);
}

void ServiceShipmentCubit::reconcileTicks(const ServiceShipment& shipment)
{
    const QList<QString> current = ticks();
    const QList<QString> reconciled = serviceShipmentReconcileTicks(current, shipment.items);
    // Writing only on a difference keeps each reread of an unchanged box from sending a change
    // through the ticks cubit.
    if (reconciled != current)
        setTicks(reconciled);
}

void ServiceShipmentCubit::onTickToggled(const QString& serviceOrderUid, bool ticked)
{
    if (const auto& box = state().shipment.data)
        setTicks(serviceShipmentTicksToggled(box->items, ticked, serviceOrderUid, ticks()));
}

void ServiceShipmentCubit::onAllTicked()
{
    if (const auto& box = state().shipment.data)
        setTicks(serviceShipmentAllTicks(box->items));
}

void ServiceShipmentCubit::onTicksCleared() { setTicks({}); }

void ServiceShipmentCubit::onTickScanned(const QString& text)
{
    const auto& box = state().shipment.data;
    if (!box || text.trimmed().isEmpty())
        return;
    const ServiceShipmentTickResult result = serviceShipmentTickScan(box->items, text, ticks());
    // Only this outcome changes the ticks; the others just choose the feedback shown for the scan.
    if (result.outcome == ServiceShipmentTickOutcomeENUM::ticked)
        setTicks(result.ticks);
    ServiceShipmentScanFeedbackENUM kind = ServiceShipmentScanFeedbackENUM::ticked;
    switch (result.outcome) {
    case ServiceShipmentTickOutcomeENUM::ticked:
        kind = ServiceShipmentScanFeedbackENUM::ticked;
        break;
    case ServiceShipmentTickOutcomeENUM::alreadyTicked:
        kind = ServiceShipmentScanFeedbackENUM::alreadyTicked;
        break;
    case ServiceShipmentTickOutcomeENUM::notOnShipment:
        kind = ServiceShipmentScanFeedbackENUM::notOnShipment;
        break;
    case ServiceShipmentTickOutcomeENUM::alreadyReceived:
        kind = ServiceShipmentScanFeedbackENUM::alreadyReceived;
        break;
    case ServiceShipmentTickOutcomeENUM::takenBack:
        kind = ServiceShipmentScanFeedbackENUM::takenBack;
        break;
    case ServiceShipmentTickOutcomeENUM::severalCases:
        kind = ServiceShipmentScanFeedbackENUM::severalCases;
        break;
    }
    // Not every outcome has an item, so the title falls back to an empty text and the uid to none.
    say(kind, result.number, result.item ? result.item->title : QString(),
        result.item ? std::optional(result.item->serviceOrderUid) : std::nullopt);
}

// The turn counter builds the feedback and the new list of refusals from the current one. Both go
// out in a single emit, so no listener sees the feedback without its matching list.
void ServiceShipmentCubit::say(ServiceShipmentScanFeedbackENUM kind, const QString& number, const QString& title,
                               const std::optional<QString>& serviceOrderUid, const QString& message)
{
    auto [feedback, refusals] = m_turns.say(kind, state().scanRefusals, number, serviceOrderUid, title, message);
    ServiceShipmentState next = state();
    next.scanFeedback = Wrapped<ServiceShipmentScanFeedback>{std::move(feedback)};
    next.scanRefusals = std::move(refusals);
    emit(std::move(next));
}

void ServiceShipmentCubit::onScanRefusalDismissed(int turn)
{
    ServiceShipmentState next = state();
    // Matching goes by turn and not by case, so two refusals of the same number can be dismissed
    // one by one. A turn that is no longer listed removes nothing.
    next.scanRefusals.removeIf([turn](const ServiceShipmentScanFeedback& f) { return f.turn == turn; });
    emit(std::move(next));
}

void ServiceShipmentCubit::onCaseNumberScanned(const QString& text)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        return;
    // A scan has only the number; the uid is looked up when the job's turn comes. A picked case
    // brings its uid and skips that lookup.
    enqueue({number, std::nullopt, QString()});
}

void ServiceShipmentCubit::onCasePicked(const ServiceOrder& serviceOrder)
{
    enqueue({serviceOrder.serviceNumber, serviceOrder.serviceOrderUid, serviceOrder.title});
}

void ServiceShipmentCubit::enqueue(AddJob job)
{
    ServiceShipmentState next = state();
    // Counted before the append, hence the plus one. The running job stays in the queue until it
    // is done and counts too: one running and one waiting give 3 with this job.
    next.pendingScans = int(m_queue.size()) + 1;
    emit(std::move(next));
    m_queue.append(std::move(job));
    spawn(drainAddQueue(), QStringLiteral("ServiceShipmentCubit.drainAddQueue"));
}

QCoro::Task<void> ServiceShipmentCubit::drainAddQueue()
{
    // Each enqueue spawns a drain, but only one may work. The others end here, and the running one
    // finds their jobs because it checks the queue again after each add.
    if (m_draining)
        co_return;
    auto self = selfPtr(this);
    m_draining = true;
    try {
        while (!m_queue.isEmpty()) {
            if (isClosed())
                break;
            auto adding = add(m_queue.first());
            co_await std::move(adding);
            // The job leaves the head only after its add has finished. Jobs that arrive meanwhile
            // are appended behind it, so removing the first always removes the one just handled.
            m_queue.removeFirst();
            if (!isClosed()) {
                ServiceShipmentState next = state();
                next.pendingScans = int(m_queue.size());
                emit(std::move(next));
            }
        }
    } catch (...) {
        // Without this reset an exception would leave the flag set, and no later drain would get
        // past the check at the top.
        m_draining = false;
        throw;
    }
    m_draining = false;
}

QCoro::Task<QString> ServiceShipmentCubit::serviceOrderUidOf(QString number) const
{
    auto read = m_repository.getServiceOrderByNumber(number, m_user.storeUid, m_user.tenantUid);
    const ServiceOrder order = co_await std::move(read);
    co_return order.serviceOrderUid;
}

// Adds one queued case to the box and reports the result through say. Failed requests are caught
// here and become feedback, so one refused case does not stop the drain from going on to the next.
QCoro::Task<void> ServiceShipmentCubit::add(AddJob job)
{
    auto self = selfPtr(this);
    const auto& box = state().shipment.data;
    if (!box)
        co_return;
    // The held box is searched first, so a case that is already in it is answered without a
    // request. A picked case is matched by uid; a scanned one by number, where the first of
    // several matches is named.
    std::optional<ServiceShipmentItem> found;
    if (job.serviceOrderUid) {
        for (const ServiceShipmentItem& item : box->items)
            if (item.serviceOrderUid == *job.serviceOrderUid) {
                found = item;
                break;
            }
    } else if (const QList<ServiceShipmentItem> numbered = serviceShipmentNumberedItems(box->items, job.number);
               !numbered.isEmpty()) {
        found = numbered.first();
    }
    if (found) {
        say(ServiceShipmentScanFeedbackENUM::alreadyIn, found->serviceNumber, QString(), found->serviceOrderUid);
        co_return;
    }
    // A copy, because box refers into the state, which emits during the awaits replace. It is what
    // the reread later compares with.
    const ServiceShipment before = *box;
    std::exception_ptr failure;
    QString uid;
    try {
        if (job.serviceOrderUid) {
            uid = *job.serviceOrderUid;
        } else {
            auto finding = serviceOrderUidOf(job.number);
            uid = co_await std::move(finding);
        }
        auto adding =
            m_repository.addServiceShipmentItems({uid}, state().serviceShipmentUid, m_user.storeUid, m_user.tenantUid);
        const ServiceShipment shipment = co_await std::move(adding);
        if (isClosed())
            co_return;
        setShipment(shipment);
        QString number = job.number;
        QString title = job.title;
        // The returned box knows the case better than the job does: a scanned job has no title,
        // and its number is the text as scanned. If the case is not among the items, the job's own
        // values stand.
        for (const ServiceShipmentItem& item : shipment.items)
            if (item.serviceOrderUid == uid) {
                number = item.serviceNumber;
                title = item.title;
                break;
            }
        say(ServiceShipmentScanFeedbackENUM::added, number, title, uid);
    } catch (...) {
        // Only kept here and handled below, because co_await is not allowed inside a catch block.
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    // The request may have landed although its answer did not arrive. If the reread box holds the
    // case, it is reported as added and not as a failure.
    if (isWriteOutcomeUnknown(failure)) {
        auto reread = rereadAfterFailure(true, before);
        co_await std::move(reread);
        if (isClosed())
            co_return;
        if (const auto& held = state().shipment.data)
            for (const ServiceShipmentItem& item : held->items)
                if (item.serviceOrderUid == uid) {
                    say(ServiceShipmentScanFeedbackENUM::added, item.serviceNumber, item.title, uid);
                    co_return;
                }
    }
    say(ServiceShipmentScanFeedbackENUM::notAdded, job.number, QString(), std::nullopt, exceptionMessage(failure));
}

// Reads the box again after a failed write. The parameter before must be the box as it was ahead
// of that write, since it is the measure for whether anything has changed.
QCoro::Task<void> ServiceShipmentCubit::rereadAfterFailure(bool outcomeUnknown, std::optional<ServiceShipment> before)
{
    if (isClosed())
        co_return;
    auto self = selfPtr(this);
    {
        auto reread = onRefreshed();
        co_await std::move(reread);
    }
    if (isClosed() || !outcomeUnknown || !before)
        co_return;
    // A box that differs from before already shows a change, so there is nothing left to wait for.
    if (const auto& held = state().shipment.data; held && *held != *before)
        co_return;
    // Still the same box, so the write may land later. Further reads go on under m_landingLook,
    // and a changed box is passed to setShipment.
    lookUntilChangedWhileOpen<ServiceShipment>(
        *this, m_landingLook, *before, [](ServiceShipmentCubit& c) { return c.fetchShipment(); },
        [](ServiceShipmentCubit& c, ServiceShipment held) { c.setShipment(held); });
}

QCoro::Task<void> ServiceShipmentCubit::onActFailed(bool outcomeUnknown)
{
    auto self = selfPtr(this);
    // The box is copied into the parameter when the call is made, before the reread can replace it
    // in the state.
    auto reread = rereadAfterFailure(outcomeUnknown, state().shipment.data);
    co_await std::move(reread);
}

void ServiceShipmentCubit::close()
{
    // Both looks can outlast the coroutine that started them, so they are stopped before the base
    // class closes.
    m_landingLook.stop();
    m_deleteLook.stop();
    Cubit::close();
}

// Shared by removing and taking back a case. One item write runs at a time: a request for any case
// that comes during another write is dropped, and its write is never called.
QCoro::Task<void> ServiceShipmentCubit::writeItem(ServiceShipmentItem item, BoxWrite write)
{
    if (state().itemWrite.isInProgress())
        co_return;
    auto self = selfPtr(this);
    ServiceShipmentState next = state();
    // While the write runs, the subject is the case uid; on completion it becomes the service
    // number. Readers of itemWrite must not compare the two.
    next.itemWrite = AsyncState<QString>::inProgress(item.serviceOrderUid);
    emit(std::move(next));
    // Taken before the request goes out, so that a box changed by this very write counts as
    // different.
    const std::optional<ServiceShipment> before = state().shipment.data;
    bool failed = false;
    bool outcomeUnknown = false;
    try {
        auto writing = write();
        const ServiceShipment shipment = co_await std::move(writing);
        setShipment(shipment);
        next = state();
        next.itemWrite = AsyncState<QString>::complete(item.serviceNumber);
        emit(std::move(next));
    } catch (...) {
        next = state();
        next.itemWrite = AsyncState<QString>::failed(exceptionMessage(std::current_exception()));
        emit(std::move(next));
        failed = true;
        outcomeUnknown = isWriteOutcomeUnknown(std::current_exception());
    }
    if (failed) {
        auto reread = rereadAfterFailure(outcomeUnknown, before);
        co_await std::move(reread);
    }
}

QCoro::Task<void> ServiceShipmentCubit::onCaseRemoved(ServiceShipmentItem item)
{
    auto self = selfPtr(this);
    // Copied out first, because item is moved into writeItem while the write still needs the uid.
    const QString uid = item.serviceOrderUid;
    BoxWrite write = [self, uid] {
        return self->m_repository.removeServiceShipmentItem(uid, self->state().serviceShipmentUid,
                                                            self->m_user.storeUid, self->m_user.tenantUid);
    };
    auto writing = writeItem(std::move(item), std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> ServiceShipmentCubit::onCaseTakenBack(ServiceShipmentItem item)
{
    auto self = selfPtr(this);
    const QString uid = item.serviceOrderUid;
    BoxWrite write = [self, uid] {
        return self->m_repository.takeBackServiceShipmentItem(uid, self->state().serviceShipmentUid,
                                                              self->m_user.storeUid, self->m_user.tenantUid);
    };
    auto writing = writeItem(std::move(item), std::move(write));
    co_await std::move(writing);
}

// The counterpart of writeItem for receiver, tracking number and note. All three share factWrite,
// so while one of them is being written a change to another is dropped.
QCoro::Task<void> ServiceShipmentCubit::writeFact(ServiceShipmentFactENUM fact, BoxWrite write)
{
    if (state().factWrite.isInProgress())
        co_return;
    auto self = selfPtr(this);
    ServiceShipmentState next = state();
    next.factWrite = AsyncState<>::inProgress(memberName(fact));
    emit(std::move(next));
    const std::optional<ServiceShipment> before = state().shipment.data;
    bool failed = false;
    bool outcomeUnknown = false;
    try {
        auto writing = write();
        const ServiceShipment shipment = co_await std::move(writing);
        setShipment(shipment);
        next = state();
        next.factWrite = AsyncState<>::complete();
        emit(std::move(next));
    } catch (...) {
        next = state();
        next.factWrite = AsyncState<>::failed(exceptionMessage(std::current_exception()));
        // Goes up with each failure, so two refusals in a row with the same message still leave
        // different states.
        next.factRefusals += 1;
        emit(std::move(next));
        failed = true;
        outcomeUnknown = isWriteOutcomeUnknown(std::current_exception());
    }
    if (failed) {
        auto reread = rereadAfterFailure(outcomeUnknown, before);
        co_await std::move(reread);
    }
}

QCoro::Task<void> ServiceShipmentCubit::onNoteChanged(QString text)
{
    auto self = selfPtr(this);
    const QString note = text.trimmed();
    // A blank note is sent as an empty text, not as none, unlike on create, where blank texts go
    // as none. The receiver and tracking number arguments stay unset.
    BoxWrite write = [self, note] {
        return self->m_repository.updateServiceShipment(self->state().serviceShipmentUid, self->m_user.storeUid,
                                                        self->m_user.tenantUid, std::nullopt, std::nullopt,
                                                        std::nullopt, note);
    };
    auto writing = writeFact(ServiceShipmentFactENUM::note, std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> ServiceShipmentCubit::onTrackingNumberChanged(QString text)
{
    auto self = selfPtr(this);
    const QString tracking = text.trimmed();
    BoxWrite write = [self, tracking] {
        return self->m_repository.updateServiceShipment(self->state().serviceShipmentUid, self->m_user.storeUid,
                                                        self->m_user.tenantUid, std::nullopt, std::nullopt, tracking);
    };
    auto writing = writeFact(ServiceShipmentFactENUM::trackingNumber, std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> ServiceShipmentCubit::onReceiverChanged(ServiceShipmentReceiver receiver)
{
    auto self = selfPtr(this);
    // Choosing the receiver the box already has sends nothing and leaves factWrite untouched.
    if (const auto& box = state().shipment.data; box && serviceShipmentHasReceiver(*box, receiver))
        co_return;
    // Exactly one of the two uids is set: a workshop W gives no store and workshop W, and any
    // other kind gives its uid as the store and no workshop.
    const bool toWorkshop = receiver.kind == ServiceShipmentReceiverKindENUM::externalWorkshop;
    const std::optional<QString> storeUid = toWorkshop ? std::nullopt : std::optional(receiver.uid);
    const std::optional<QString> workshopUid = toWorkshop ? std::optional(receiver.uid) : std::nullopt;
    BoxWrite write = [self, storeUid, workshopUid] {
        return self->m_repository.updateServiceShipment(self->state().serviceShipmentUid, self->m_user.storeUid,
                                                        self->m_user.tenantUid, storeUid, workshopUid);
    };
    auto writing = writeFact(ServiceShipmentFactENUM::receiver, std::move(write));
    co_await std::move(writing);
}

QCoro::Task<void> ServiceShipmentCubit::onDeleted()
{
    if (state().deletion.isInProgress())
        co_return;
    auto self = selfPtr(this);
    ServiceShipmentState next = state();
    next.deletion = AsyncState<>::inProgress();
    emit(std::move(next));
    std::exception_ptr failure;
    try {
        auto deleting =
            m_repository.deleteServiceShipment(state().serviceShipmentUid, m_user.storeUid, m_user.tenantUid);
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // The answer was lost: a box the backend no longer holds was deleted.
        std::weak_ptr<ServiceShipmentCubit> weak = self;
        // The read is given copies of the repository and the uids, and the callback only a weak
        // pointer, so the look does not keep the cubit alive by itself.
        auto checking = goneAfterLostDelete(
            failure, m_deleteLook,
            [repository = m_repository, uid = state().serviceShipmentUid, storeUid = m_user.storeUid,
             tenantUid = m_user.tenantUid]() -> QCoro::Task<void> {
                auto reading = repository.getServiceShipment(uid, storeUid, tenantUid);
                co_await std::move(reading);
            },
            [weak] {
                auto c = weak.lock();
                if (!c || c->isClosed())
                    return;
                // Sets the deletion to complete from the callback, independently of the result
                // awaited below, so a deletion shown as failed can still turn to complete while
                // the cubit is open.
                ServiceShipmentState done = c->state();
                done.deletion = AsyncState<>::complete();
                c->emit(std::move(done));
            });
        // A true result means the box is gone, so the lost answer no longer counts as a failure.
        if (co_await std::move(checking))
            failure = nullptr;
    }
    next = state();
    next.deletion = failure ? AsyncState<>::failed(exceptionMessage(failure)) : AsyncState<>::complete();
    emit(std::move(next));
    // Only a failed delete leaves a box worth reading again; after a success the read would ask
    // for one that is gone.
    if (failure && !isClosed()) {
        auto reread = onRefreshed();
        co_await std::move(reread);
    }
}

} // namespace tallyra
