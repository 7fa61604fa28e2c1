/*
 * Holds the cases at external workshops along with their notes and scan answers, while the ticks
 * sit in a shared holder that can outlive this object. Ticks and notes are stored by trip key, a
 * box and case pair, but callers work with case uids, so most methods translate between the two. A
 * read lists the boxes in transit, looks up boxes that left the list while a tick or note still
 * points at them, and hands the result to setCases, which prunes ticks and notes without a case.
 * Overlapping reads are told apart by a generation number. The free functions at the end run a
 * dialog and then start a reread.
 */
#include "service/shipments/cubit/service_shipment_external_cases_cubit.h"

#include <vector>

#include "core/diagnostics/exception_message.h"
#include "service/service_orders/ui_functions/on_open_service_order.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "service/shipments/dialogs/service_shipment_act_openers.h"

namespace tallyra {

// A note with text shows even if it was never opened here; one emptied again shows only while its
// key is in openNotes.
bool ServiceShipmentExternalCasesState::showsNote(const QString& tripKey) const
{
    return openNotes.contains(tripKey) || !notes.value(tripKey).isEmpty();
}

std::shared_ptr<ServiceShipmentExternalCasesCubit>
ServiceShipmentExternalCasesCubit::create(TallyraUser user, ServiceRepository repository,
                                          std::shared_ptr<ServiceShipmentTicksCubit> ticks)
{
    return std::make_shared<ServiceShipmentExternalCasesCubit>(std::move(user), std::move(repository),
                                                               std::move(ticks));
}

ServiceShipmentExternalCasesCubit::ServiceShipmentExternalCasesCubit(TallyraUser user, ServiceRepository repository,
                                                                     std::shared_ptr<ServiceShipmentTicksCubit> ticks)
    : Cubit(ServiceShipmentExternalCasesState{}), m_user(std::move(user)), m_repository(std::move(repository)),
      m_ticks(std::move(ticks))
{}

QList<ServiceShipmentExternalCase> ServiceShipmentExternalCasesCubit::shownCases() const
{
    return state().cases.data.value_or(QList<ServiceShipmentExternalCase>{});
}

// These are raw trip keys, which may include trips that the shown list does not hold; ticks()
// gives the case uids instead. Without a holder nothing is ticked.
QList<QString> ServiceShipmentExternalCasesCubit::tickedTrips() const
{
    return m_ticks ? m_ticks->state().ticksFor(QString(), m_user.storeUid) : QList<QString>{};
}

// Worked out from the holder on each call and not kept in this state, so there is no second copy
// to hold in step.
QList<QString> ServiceShipmentExternalCasesCubit::ticks() const
{
    return serviceShipmentExternalCaseTicks(shownCases(), tickedTrips());
}

QList<ServiceShipmentActBox> ServiceShipmentExternalCasesCubit::receiveBoxes() const
{
    return serviceShipmentExternalCaseBoxes(shownCases(), ticks());
}

// Turns notes kept by trip key into notes by case uid. A ticked case with the note "  ok " yields
// "ok", and a note of spaces only is left out. If two shown cases share a uid, the later non-empty
// note wins.
QMap<QString, QString> ServiceShipmentExternalCasesCubit::tickedNotes() const
{
    const QList<QString> ticked = ticks();
    QMap<QString, QString> out;
    for (const auto& c : shownCases()) {
        if (!ticked.contains(c.item.serviceOrderUid))
            continue;
        const QString note = state().notes.value(c.tripKey()).trimmed();
        if (!note.isEmpty())
            out.insert(c.item.serviceOrderUid, note);
    }
    return out;
}

bool ServiceShipmentExternalCasesCubit::takesScanInField(const QString& scan) const
{
    return serviceShipmentExternalCaseMatchScan(shownCases(), scan).kind != ServiceShipmentScanMatchENUM::notOnShipment;
}

// A trip is in hand when it is ticked, has note text or has its note open. The text is not trimmed
// here, so a note of spaces still holds its trip although tickedNotes skips it.
QSet<QString> ServiceShipmentExternalCasesCubit::tripsInHand() const
{
    QSet<QString> out;
    for (const QString& key : tickedTrips())
        out.insert(key);
    for (auto it = state().notes.cbegin(); it != state().notes.cend(); ++it)
        if (!it.value().isEmpty())
            out.insert(it.key());
    for (const QString& key : state().openNotes)
        out.insert(key);
    return out;
}

// A trip counts as left out only if both its key and its case uid are absent from the cases. If
// case 7 was ticked in box A and is now listed in box B, the trip for A is not left out, so box A
// is not read for it and setCases drops the old tick.
QSet<QString> ServiceShipmentExternalCasesCubit::tripsLeftOut(const QList<ServiceShipmentExternalCase>& cases) const
{
    QSet<QString> keys;
    QSet<QString> uids;
    for (const auto& c : cases) {
        keys.insert(c.tripKey());
        uids.insert(c.item.serviceOrderUid);
    }
    QSet<QString> out;
    for (const QString& trip : tripsInHand())
        if (!keys.contains(trip) && !uids.contains(serviceShipmentExternalCaseTrip(trip).second))
            out.insert(trip);
    return out;
}

// The given uids replace the whole stored list for this store; they are not merged into it. An
// empty list removes the holder's entry.
void ServiceShipmentExternalCasesCubit::setTicks(const QList<QString>& serviceOrderUids)
{
    if (isClosed() || !m_ticks)
        return;
    m_ticks->onTicksChanged(serviceShipmentExternalCaseTripKeys(shownCases(), serviceOrderUids), QString(),
                            m_user.storeUid);
}

// Trips that survive are those of the new cases plus keptTrips; notes, open notes and ticks under
// other keys are dropped. A caller that wants to hold on to a trip without a case must therefore
// pass it in keptTrips.
void ServiceShipmentExternalCasesCubit::setCases(const QList<ServiceShipmentExternalCase>& cases,
                                                 const QSet<QString>& keptTrips)
{
    QSet<QString> valid = keptTrips;
    for (const auto& c : cases)
        valid.insert(c.tripKey());
    ServiceShipmentExternalCasesState next = state();
    next.cases = AsyncData<QList<ServiceShipmentExternalCase>>::complete(cases);
    QMap<QString, QString> notes;
    for (auto it = next.notes.cbegin(); it != next.notes.cend(); ++it)
        if (valid.contains(it.key()))
            notes.insert(it.key(), it.value());
    next.notes = notes;
    QSet<QString> open;
    for (const QString& key : next.openNotes)
        if (valid.contains(key))
            open.insert(key);
    next.openNotes = open;
    emit(std::move(next));
    if (isClosed() || !m_ticks)
        return;
    const QList<QString> stored = tickedTrips();
    QList<QString> limited;
    for (const QString& key : stored)
        if (valid.contains(key))
            limited.append(key);
    // The limited list is the stored one less the dropped keys, so a difference means something
    // was dropped. Otherwise the holder is left alone and emits nothing.
    if (limited != stored)
        m_ticks->onTicksChanged(limited, QString(), m_user.storeUid);
}

QCoro::Task<void> ServiceShipmentExternalCasesCubit::onRead()
{
    auto self = selfPtr(this);
    const int generation = ++m_generation;
    // A list already on screen stays there and only refresh shows progress; without one, cases
    // itself goes in progress.
    const bool shown = state().cases.isComplete();
    ServiceShipmentExternalCasesState next = state();
    if (shown)
        next.refresh = AsyncState<>::inProgress();
    else
        next.cases = AsyncData<QList<ServiceShipmentExternalCase>>::inProgress();
    emit(std::move(next));

    QList<ServiceShipment> listed;
    std::optional<QString> failure;
    try {
        auto listing = m_repository.listAllServiceShipments(
            ServiceShipmentDirectionENUM::outgoing, ServiceShipmentReceiverKindENUM::externalWorkshop,
            {ServiceShipmentStatusENUM::inTransit}, m_user.storeUid, m_user.tenantUid);
        listed = co_await std::move(listing);
    } catch (...) {
        // The failure is only noted here and acted on after the generation check, so a superseded
        // read cannot show its error over a newer one.
        failure = exceptionMessage(std::current_exception());
    }
    // If read 2 starts while read 1 waits, read 1 finds the generation at 2 and leaves the state
    // to read 2.
    if (isClosed() || generation != m_generation)
        co_return;
    if (failure) {
        next = state();
        // A failed reread keeps the shown cases, notes and ticks and marks only refresh as failed.
        if (state().cases.isComplete())
            next.refresh = AsyncState<>::failed(*failure);
        else
            next.cases = AsyncData<QList<ServiceShipmentExternalCase>>::failed(*failure);
        emit(std::move(next));
        co_return;
    }

    const QList<ServiceShipmentExternalCase> fromListed = serviceShipmentExternalCases(listed);
    QSet<QString> listedUids;
    for (const ServiceShipment& s : listed)
        listedUids.insert(s.serviceShipmentUid);
    // Boxes that need their own read: a listed box is skipped because its current content is
    // already here, and two trips of one box lead to one read.
    QList<QString> toRead;
    for (const QString& trip : tripsLeftOut(fromListed)) {
        const QString box = serviceShipmentExternalCaseTrip(trip).first;
        if (!listedUids.contains(box) && !toRead.contains(box))
            toRead.append(box);
    }
    // QSet has no fixed iteration order; sorting makes the order of the reads, and of the boxes
    // appended later, repeatable.
    std::sort(toRead.begin(), toRead.end());

    // The boxes of cases in hand that left the list, read at once; one that fails is missing.
    std::vector<QCoro::Task<std::optional<ServiceShipment>>> reads;
    // The values go in as parameters, not captures: the lambda object is gone after this
    // statement, while the coroutine keeps its own copies of the parameters.
    for (const QString& uid : toRead)
        reads.push_back([](ServiceRepository repository, QString uid, QString store,
                           QString tenant) -> QCoro::Task<std::optional<ServiceShipment>> {
            try {
                auto reading = repository.getServiceShipment(uid, store, tenant);
                co_return co_await std::move(reading);
            } catch (...) {
                co_return std::nullopt;
            }
        }(m_repository, uid, m_user.storeUid, m_user.tenantUid));
    QList<ServiceShipment> read;
    QSet<QString> readUids;
    // QCoro tasks start when called, so these reads are already running and awaiting them in turn
    // takes about as long as the slowest. The catch inside each one turns a failure into an empty
    // optional, so one bad box does not end the loop.
    for (auto& r : reads) {
        std::optional<ServiceShipment> box = co_await std::move(r);
        if (box) {
            readUids.insert(box->serviceShipmentUid);
            read.append(*box);
        }
    }
    // Checked again because another read may have begun, or the cubit closed, during the box
    // reads.
    if (isClosed() || generation != m_generation)
        co_return;

    QList<ServiceShipment> all = listed;
    all.append(read);
    QList<ServiceShipmentExternalCase> cases = serviceShipmentExternalCases(all);
    // Keeps trips whose box could not be read, since nothing is known about them. If box A failed,
    // its trip stays; if box B was read and no longer yields the case, that trip is let go with
    // its tick and note.
    QSet<QString> kept;
    for (const QString& trip : tripsLeftOut(cases)) {
        const QString box = serviceShipmentExternalCaseTrip(trip).first;
        if (!listedUids.contains(box) && !readUids.contains(box))
            kept.insert(trip);
    }
    // Kept trips carry over their case from the list shown so far. On a first read there is no
    // such list, so the tick survives without a visible case.
    for (const auto& c : shownCases())
        if (kept.contains(c.tripKey()))
            cases.append(c);
    setCases(cases, kept);
    // The state is taken afresh after setCases; a copy made earlier would bring back the old cases
    // and the pruned notes.
    next = state();
    next.refresh = AsyncState<>::complete();
    emit(std::move(next));
}

// Scans are ignored until a list has loaded, and so is blank text. Any other scan gets an answer,
// but only the ticked outcome changes the ticks.
void ServiceShipmentExternalCasesCubit::onTickScanned(const QString& scan)
{
    if (!state().cases.isComplete() || scan.trimmed().isEmpty())
        return;
    const QList<ServiceShipmentExternalCase> cases = shownCases();
    const ServiceShipmentTickResult result = serviceShipmentExternalCaseTickScan(cases, scan, ticks());
    if (result.outcome == ServiceShipmentTickOutcomeENUM::ticked)
        setTicks(result.ticks);
    ServiceShipmentScanFeedbackENUM kind = ServiceShipmentScanFeedbackENUM::notAtExternalWorkshop;
    switch (result.outcome) {
    case ServiceShipmentTickOutcomeENUM::ticked:
        kind = ServiceShipmentScanFeedbackENUM::ticked;
        break;
    case ServiceShipmentTickOutcomeENUM::alreadyTicked:
        kind = ServiceShipmentScanFeedbackENUM::alreadyTicked;
        break;
    case ServiceShipmentTickOutcomeENUM::severalCases:
        kind = ServiceShipmentScanFeedbackENUM::severalCases;
        break;
    // These three outcomes share the starting answer, notAtExternalWorkshop.
    case ServiceShipmentTickOutcomeENUM::notOnShipment:
    case ServiceShipmentTickOutcomeENUM::alreadyReceived:
    case ServiceShipmentTickOutcomeENUM::takenBack:
        break;
    }
    auto [feedback, refusals] = m_turns.say(kind, state().scanRefusals, result.number,
                                            result.item ? std::optional(result.item->serviceOrderUid) : std::nullopt,
                                            result.item ? result.item->title : QString());
    ServiceShipmentExternalCasesState next = state();
    next.scanFeedback = Wrapped<ServiceShipmentScanFeedback>{feedback};
    next.scanRefusals = refusals;
    emit(std::move(next));
}

void ServiceShipmentExternalCasesCubit::onTickToggled(const QString& serviceOrderUid, bool ticked)
{
    setTicks(
        serviceShipmentTicksToggled(serviceShipmentExternalCaseItems(shownCases()), ticked, serviceOrderUid, ticks()));
}

void ServiceShipmentExternalCasesCubit::onAllTicked()
{
    setTicks(serviceShipmentAllTicks(serviceShipmentExternalCaseItems(shownCases())));
}

void ServiceShipmentExternalCasesCubit::onTicksCleared() { setTicks({}); }

// The key stays in openNotes until setCases drops its trip, so emptying the text does not hide the
// note.
void ServiceShipmentExternalCasesCubit::onNoteOpened(const QString& tripKey)
{
    ServiceShipmentExternalCasesState next = state();
    next.openNotes.insert(tripKey);
    emit(std::move(next));
}

// Text is stored as typed and trimmed only in tickedNotes. An emptied note leaves an empty entry,
// which neither showsNote nor tripsInHand counts.
void ServiceShipmentExternalCasesCubit::onNoteChanged(const QString& tripKey, const QString& text)
{
    ServiceShipmentExternalCasesState next = state();
    QMap<QString, QString> notes = next.notes;
    notes.insert(tripKey, text);
    next.notes = notes;
    emit(std::move(next));
}

void ServiceShipmentExternalCasesCubit::onScanRefusalDismissed(int turn)
{
    ServiceShipmentExternalCasesState next = state();
    next.scanRefusals.removeIf([turn](const ServiceShipmentScanFeedback& f) { return f.turn == turn; });
    emit(std::move(next));
}

QCoro::Task<void> ServiceShipmentExternalCasesCubit::onReceived(std::optional<ServiceShipmentReceiveOutcome> outcome)
{
    auto self = selfPtr(this);
    // Takes received cases off at once, before the reread answers. With items 1, 2 and 3 and 2 in
    // notReceived, cases 1 and 3 go and 2 stays.
    if (outcome && state().cases.isComplete()) {
        QSet<QString> notReceived;
        for (const auto& n : outcome->notReceived)
            notReceived.insert(n.item.serviceOrderUid);
        QSet<QString> received;
        for (const ServiceShipmentItem& item : outcome->items)
            if (!notReceived.contains(item.serviceOrderUid))
                received.insert(item.serviceOrderUid);
        const QList<ServiceShipmentExternalCase> before = shownCases();
        QList<ServiceShipmentExternalCase> remaining;
        for (const auto& c : before)
            if (!received.contains(c.item.serviceOrderUid))
                remaining.append(c);
        // Left-out trips are measured against the list before the removal. Measured against
        // remaining, the received cases would count as left out and keep their ticks and notes.
        setCases(remaining, tripsLeftOut(before));
    }
    auto reading = onRead();
    co_await std::move(reading);
}

QCoro::Task<void> onReceiveServiceShipmentExternalCases(QWidget* context,
                                                        std::shared_ptr<ServiceShipmentExternalCasesCubit> cubit)
{
    if (!cubit)
        co_return;
    const QList<ServiceShipmentActBox> boxes = cubit->receiveBoxes();
    if (boxes.isEmpty())
        co_return;
    auto receiving = onReceiveServiceShipmentCases(context, boxes, cubit->tickedNotes());
    const ServiceShipmentActEnd end = co_await std::move(receiving);
    // With neither an outcome nor a failed write there is nothing to take over, so no reread.
    // After a failed write without an outcome, onReceived gets an empty optional and only rereads.
    if (!end.outcome && !end.writeFailed)
        co_return;
    std::optional<ServiceShipmentReceiveOutcome> received;
    if (end.outcome)
        received = end.outcome->receiveOutcome;
    auto after = cubit->onReceived(received);
    co_await std::move(after);
}

QCoro::Task<void> onOpenServiceShipmentExternalCase(QWidget* context,
                                                    std::shared_ptr<ServiceShipmentExternalCasesCubit> cubit,
                                                    ServiceShipmentItem item)
{
    auto opening = onOpenServiceOrder(context, item.serviceOrderUid);
    co_await std::move(opening);
    // The cubit may have been closed while the dialog was open; the shared pointer keeps the
    // object, not its use.
    if (!cubit || cubit->isClosed())
        co_return;
    auto reading = cubit->onRead();
    co_await std::move(reading);
}

} // namespace tallyra
