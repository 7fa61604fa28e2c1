/*
 * Keeps the state of a case's checklist card: the case last read, the job types its blocks are
 * built from, the open blocks, and answers given on screen but not yet replaced by a read. The job
 * types and the case may arrive in either order, so both pass their new state through
 * withOpenBlocksDecided(). onAnswered() records an answer at once, writes it, and then reports
 * through the callbacks, which makeServiceOrderCaseChecklistCubit() ties to the case's own cubit.
 */
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"

#include "core/state/spawn.h"
#include "data/models/service/service_order_records.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"

namespace tallyra {

QList<ServiceOrderChecklistBlock> ServiceOrderChecklistCardState::blocks() const
{
    if (!serviceOrder)
        return {};
    return serviceOrderChecklistBlocks(jobTypes.data.value_or(QList<ServiceJobType>{}), AppLocalizations::current(),
                                       *serviceOrder);
}

std::optional<ServiceOrderChecklistStageENUM> ServiceOrderChecklistCardState::stage() const
{
    if (!serviceOrder)
        return std::nullopt;
    // A reported move into work outranks the state of the case held here, until onCaseRead() takes
    // in a different case and clears the flag.
    if (hasMovedIntoWork)
        return ServiceOrderChecklistStageENUM::work;
    return ServiceOrderChecklistStageENUMX::of(serviceOrder->serviceState);
}

bool ServiceOrderChecklistCardState::isSaving(const QString& item, const QString& serviceJobTypeUid) const
{
    const auto it = given.constFind(serviceOrderChecklistItemKey(item, serviceJobTypeUid));
    return it != given.constEnd() && it->isSaving;
}

bool ServiceOrderChecklistCardState::showsJobTypesError() const
{
    if (!serviceOrder || serviceOrder->serviceJobTypes.isEmpty())
        return false;
    // In progress counts only with an error attached: a first read has none, a retry carries the
    // last one.
    return jobTypes.isError() || (jobTypes.isInProgress() && jobTypes.error.has_value());
}

ServiceOrderChecklistCardCubit::ServiceOrderChecklistCardCubit(ServiceOrderChecklistCardCallbacks callbacks,
                                                               ServiceRepository repository,
                                                               std::shared_ptr<ServiceOrderStatusChangeKeys> keys,
                                                               TallyraUser user)
    : Cubit(ServiceOrderChecklistCardState{}), m_callbacks(std::move(callbacks)), m_repository(std::move(repository)),
      m_keys(std::move(keys)), m_user(std::move(user))
{}

QCoro::Task<void> ServiceOrderChecklistCardCubit::onInit()
{
    auto self = selfPtr(this);
    std::function<QCoro::Task<void>()> work = [self] { return self->readJobTypes(); };
    auto run = m_jobTypesRead.runOnce(std::move(work));
    co_await std::move(run);
    // A failed read is not kept: the next call reads again.
    if (!state().jobTypes.data && !m_jobTypesRead.isRunning())
        m_jobTypesRead.forget();
}

QCoro::Task<void> ServiceOrderChecklistCardCubit::readJobTypes()
{
    auto self = selfPtr(this);
    ServiceOrderChecklistCardState starting = state();
    // A retry keeps the failure's text while it runs.
    starting.jobTypes = AsyncData<QList<ServiceJobType>>{AsyncStatus::inProgress, std::nullopt, state().jobTypes.error};
    emit(std::move(starting));
    const QString tenant = m_user.tenantUid;
    auto guarded = AsyncData<QList<ServiceJobType>>::guard(
        [self, tenant] { return self->m_repository.listAllServiceJobTypes(tenant); });
    AsyncData<QList<ServiceJobType>> read = co_await std::move(guarded);
    // The state is taken anew after the wait: a case may have arrived meanwhile, and emitting the
    // copy from before would drop it.
    ServiceOrderChecklistCardState next = state();
    // Counts successful reads only, and has to look at read.data before read is moved away below.
    if (read.data)
        ++next.jobTypesReadNumber;
    next.jobTypes = std::move(read);
    emit(withOpenBlocksDecided(std::move(next)));
}

// Picks the block to open at first, and does so once: after hasDecidedOpenBlocks is set, later
// reads leave the user's toggles as they are. It holds off until there is a stage and, for a case
// with job types, until their list is complete; a case without them need not wait.
ServiceOrderChecklistCardState
ServiceOrderChecklistCardCubit::withOpenBlocksDecided(ServiceOrderChecklistCardState s) const
{
    const std::optional<ServiceOrderChecklistStageENUM> stage = s.stage();
    if (s.hasDecidedOpenBlocks || !stage)
        return s;
    if (!s.serviceOrder->serviceJobTypes.isEmpty() && !s.jobTypes.isComplete())
        return s;
    const std::optional<QString> first = serviceOrderChecklistFirstOpenBlock(s.blocks(), *stage);
    s.openJobTypeUids = first ? QSet<QString>{*first} : QSet<QString>{};
    s.hasDecidedOpenBlocks = true;
    return s;
}

void ServiceOrderChecklistCardCubit::onCaseRead(const ServiceOrder& serviceOrder)
{
    // An equal case changes nothing, so answers that landed on it and a reported move into work
    // both stay.
    if (state().serviceOrder == serviceOrder)
        return;
    ServiceOrderChecklistCardState next = state();
    QHash<QString, ServiceOrderChecklistGiven> kept;
    // Answers still being written survive the read, which may predate them. One that landed on
    // case A is dropped once a differing case B comes in.
    for (auto it = next.given.cbegin(); it != next.given.cend(); ++it)
        if (it->isSaving || it->landedOn == serviceOrder)
            kept.insert(it.key(), it.value());
    next.given = std::move(kept);
    next.serviceOrder = serviceOrder;
    next.hasMovedIntoWork = false;
    emit(withOpenBlocksDecided(std::move(next)));
}

QCoro::Task<AsyncData<ServiceOrder>> ServiceOrderChecklistCardCubit::onCaseReadAfresh()
{
    auto self = selfPtr(this);
    if (!state().serviceOrder)
        co_return AsyncData<ServiceOrder>::idle();
    const QString uid = state().serviceOrder->serviceOrderUid;
    auto guarded = AsyncData<ServiceOrder>::guard(
        [self, uid] { return self->m_repository.getServiceOrder(uid, self->m_user.storeUid, self->m_user.tenantUid); });
    // The result goes to the caller alone: nothing is put into the state here, and a failed read
    // comes back as an error value.
    co_return co_await std::move(guarded);
}

void ServiceOrderChecklistCardCubit::setGiven(const QString& key, std::optional<ServiceOrderChecklistGiven> given)
{
    ServiceOrderChecklistCardState next = state();
    next.given.remove(key);
    if (given)
        next.given.insert(key, *given);
    emit(std::move(next));
}

QCoro::Task<AsyncState<>> ServiceOrderChecklistCardCubit::onAnswered(std::optional<QCoro::Task<void>> before,
                                                                     std::optional<bool> checked, QString item,
                                                                     std::optional<bool> previous,
                                                                     QString serviceJobTypeUid)
{
    auto self = selfPtr(this);
    const QString key = serviceOrderChecklistItemKey(item, serviceJobTypeUid);
    if (!state().serviceOrder || state().isSaving(item, serviceJobTypeUid))
        co_return AsyncState<>::idle();
    // Recorded before the waiting starts, so that the isSaving check above turns away a second
    // press on the same checkpoint while this one waits or writes.
    setGiven(key, ServiceOrderChecklistGiven{checked, previous, true, std::nullopt});
    if (before) {
        QCoro::Task<void> waiting = std::move(*before);
        before.reset();
        co_await std::move(waiting);
    }
    if (!state().serviceOrder)
        co_return AsyncState<>::idle();
    ServiceOrderChecklistAnswerRequest request;
    request.serviceJobTypeUid = serviceJobTypeUid;
    request.item = item;
    request.checked = checked;
    const QString caseUid = state().serviceOrder->serviceOrderUid;
    // guard() turns the exception into a state, so whether the write's outcome is unknown is
    // carried out through this shared flag; the rethrow still lets guard() see the failure.
    auto lost = std::make_shared<bool>(false);
    auto writing = AsyncState<>::guard([self, request, caseUid, lost]() -> QCoro::Task<void> {
        auto call = self->m_repository.updateServiceOrderChecklistAnswer(request, caseUid, self->m_user.storeUid,
                                                                         self->m_user.tenantUid);
        try {
            co_await std::move(call);
        } catch (...) {
            *lost = isWriteOutcomeUnknown(std::current_exception());
            throw;
        }
    });
    AsyncState<> written = co_await std::move(writing);
    if (written.isError()) {
        // A failure withdraws the attempted answer, but onWriteAnswerLost runs only when the
        // outcome of the write is unknown.
        setGiven(key, std::nullopt);
        if (*lost && m_callbacks.onWriteAnswerLost)
            m_callbacks.onWriteAnswerLost();
        co_return written;
    }
    // The entry stops saving before onCaseWritten runs: a read set off by that callback would
    // otherwise keep it as still in flight. It remembers the case held now, so the next differing
    // read replaces it.
    setGiven(key, ServiceOrderChecklistGiven{checked, checked, false, state().serviceOrder});
    if (m_callbacks.onCaseWritten)
        m_callbacks.onCaseWritten();
    co_return AsyncState<>::complete();
}

void ServiceOrderChecklistCardCubit::onMovedIntoWork()
{
    ServiceOrderChecklistCardState next = state();
    next.hasMovedIntoWork = true;
    emit(std::move(next));
}

void ServiceOrderChecklistCardCubit::onBlockToggled(const QString& serviceJobTypeUid)
{
    ServiceOrderChecklistCardState next = state();
    // remove() tells whether the block was open: an open one is closed by it, a closed one gets
    // inserted.
    if (!next.openJobTypeUids.remove(serviceJobTypeUid))
        next.openJobTypeUids.insert(serviceJobTypeUid);
    emit(std::move(next));
}

std::shared_ptr<ServiceOrderChecklistCardCubit>
makeServiceOrderCaseChecklistCubit(const std::shared_ptr<ServiceOrderCaseCubit>& caseCubit, const TallyraUser& user)
{
    // The callbacks hold the case cubit weakly, so the checklist does not keep it alive; once it
    // is gone they do nothing, and onStatusWriteStarted answers false.
    std::weak_ptr<ServiceOrderCaseCubit> weak = caseCubit;
    ServiceOrderChecklistCardCallbacks callbacks;
    callbacks.onCaseWritten = [weak] {
        if (auto c = weak.lock())
            spawn(c->onCaseWritten(), QStringLiteral("checklist answer reread"));
    };
    callbacks.onWriteAnswerLost = [weak] {
        if (auto c = weak.lock())
            spawn(c->onWriteAnswerLost(c->seen()), QStringLiteral("checklist answer lost"));
    };
    callbacks.onStatusWritten = [weak]() -> QCoro::Task<void> {
        if (auto c = weak.lock()) {
            // Awaited rather than spawned, unlike the rereads after an answer, so whoever awaits
            // this callback resumes after the reread.
            auto reread = c->onStatusWritten();
            co_await std::move(reread);
        }
    };
    callbacks.onStatusWriteStarted = [weak] {
        auto c = weak.lock();
        return c && c->onStatusWriteStarted();
    };
    callbacks.onStatusWriteEnded = [weak] {
        if (auto c = weak.lock())
            c->onStatusWriteEnded();
    };
    return std::make_shared<ServiceOrderChecklistCardCubit>(callbacks, caseCubit->serviceRepository(),
                                                            caseCubit->statusChangeKeys(), user);
}

} // namespace tallyra
