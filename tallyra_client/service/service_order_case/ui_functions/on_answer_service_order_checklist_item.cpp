/*
 * Gives one checklist answer as a chain of waits: guards, an optional move into work, the write,
 * then the follow-ups. The start runs inside a bracket that lives in its own block, so the status
 * change is closed and the status write ended before the answer goes out. The reread that the
 * start set off is handed to the card's write as the task to run first. From there the ready
 * offer's hold is told of the start and the outcome, and its remaining landings decide whether the
 * finished checklists are logged here. The widget may vanish during any wait, so it is tested
 * again before each use that follows one.
 */
#include "service/service_order_case/ui_functions/on_answer_service_order_checklist_item.h"

#include <QWidget>

#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/checklist/service_order_checklist_start_work_dialog.h"
#include "service/service_order_case/ready_offer/on_offer_service_order_case_ready.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {

// A task that is already done, or the shared end of a running one.
QCoro::Task<void> checklistAnswerAwait(std::shared_ptr<std::optional<QCoro::Task<void>>> task)
{
    // Emptying the slot before the wait means a second call on the same slot returns at once
    // rather than awaiting a moved-from task. The pointer is taken by value, so the slot outlives
    // the caller's scope while this is suspended.
    if (task && *task) {
        QCoro::Task<void> running = std::move(**task);
        task->reset();
        co_await std::move(running);
    }
}

// Closes the start's status change and ends the case's status write, whichever way the start ends.
class ChecklistStartBracket {
public:
    ChecklistStartBracket(std::shared_ptr<ServiceOrderChecklistCardCubit> card,
                          std::shared_ptr<ServiceOrderStatusChangeCubit> change)
        : m_card(std::move(card)), m_change(std::move(change))
    {}
    ~ChecklistStartBracket()
    {
        m_change->close();
        // Ends only a write that this bracket itself started; after a refused start the callback
        // is not run, so a write begun elsewhere keeps its busy state.
        if (m_started && m_card->callbacks().onStatusWriteEnded)
            m_card->callbacks().onStatusWriteEnded();
    }
    ChecklistStartBracket(const ChecklistStartBracket&) = delete;
    ChecklistStartBracket& operator=(const ChecklistStartBracket&) = delete;
    bool start()
    {
        // A card without the callback counts as a refusal, so no status write can begin without
        // someone tracking it.
        m_started = m_card->callbacks().onStatusWriteStarted && m_card->callbacks().onStatusWriteStarted();
        return m_started;
    }

private:
    std::shared_ptr<ServiceOrderChecklistCardCubit> m_card;
    std::shared_ptr<ServiceOrderStatusChangeCubit> m_change;
    bool m_started = false;
};

} // namespace

QCoro::Task<void> onAnswerServiceOrderChecklistItem(QWidget* context,
                                                    std::shared_ptr<ServiceOrderChecklistCardCubit> card,
                                                    std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                    std::optional<bool> checked, QString item,
                                                    std::function<void()> onStartDeclined, std::optional<bool> previous,
                                                    QString serviceJobTypeUid, ServiceOrderStatusChangeFacts facts)
{
    QPointer<QWidget> view(context);
    // Used only up to the first wait; later steps ask the card for its state again, since it can
    // have changed by then.
    const ServiceOrderChecklistCardState& s = card->state();
    // A second press on the same item of the same job type is dropped while the first is saving;
    // other items pass this test. A running status write or reread blocks them all.
    if (!s.serviceOrder || s.isSaving(item, serviceJobTypeUid) || caseCubit->state().isStatusWriting
        || caseCubit->state().isStatusRereading)
        co_return;

    // Stays empty when the case is already in work, and the answer then has nothing to wait for.
    std::optional<QCoro::Task<void>> before;
    if (s.stage() == ServiceOrderChecklistStageENUM::beforeWork) {
        const QList<ServiceStatus> startStatuses =
            serviceOrderChecklistStartStatuses(facts.serviceStatuses.value_or(QList<ServiceStatus>{}));
        if (startStatuses.isEmpty())
            co_return;
        auto change = std::make_shared<ServiceOrderStatusChangeCubit>(
            card->statusChangeKeys(), s.serviceOrder->serviceOrderUid, card->repository(), card->user(), facts);
        // Shared slots, because the dialog's callback fills workPast while this coroutine is
        // suspended and the result is picked up afterwards. An unfilled slot counts as already
        // done.
        auto workPast = std::make_shared<std::optional<QCoro::Task<void>>>();
        auto reread = std::make_shared<std::optional<QCoro::Task<void>>>();
        bool inWork = false;
        {
            // The braces matter: leaving them runs the destructor, so the bracket is closed before
            // the rereads are awaited or the answer is written.
            ChecklistStartBracket bracket(card, change);
            if (!bracket.start())
                co_return;
            ServiceOrderChecklistStartWorkCallbacks callbacks;
            callbacks.onCaseRead = [card](const ServiceOrder& c) { card->onCaseRead(c); };
            callbacks.onCaseReadAfresh = [card] { return card->onCaseReadAfresh(); };
            callbacks.onWorkPast = [card, workPast] {
                if (card->callbacks().onStatusWritten)
                    *workPast = card->callbacks().onStatusWritten();
            };
            auto opening =
                ServiceOrderChecklistStartWorkDialog::open(context, change, std::move(callbacks), startStatuses);
            inWork = co_await std::move(opening);
            // An attempt is enough, even a failed one, because the case's stored status is
            // uncertain once a write was tried. The flag is read here, before the bracket closes
            // the change.
            if (change->state().hasAttemptedWrite && card->callbacks().onStatusWritten)
                *reread = card->callbacks().onStatusWritten();
            if (change->state().statusWrite.isComplete())
                card->onMovedIntoWork();
        }
        // Declining waits for both rereads first, so the caller's callback runs after the case has
        // been read again, and only if the widget still exists.
        if (!inWork) {
            auto pastDone = checklistAnswerAwait(workPast);
            co_await std::move(pastDone);
            auto rereadDone = checklistAnswerAwait(reread);
            co_await std::move(rereadDone);
            if (view && onStartDeclined)
                onStartDeclined();
            co_return;
        }
        if (!view)
            co_return;
        if (*reread)
            before = checklistAnswerAwait(reread);
    }

    // The ready offer's hold hears of every answer given in work.
    const ServiceOrderReadyOfferAnswer answer{serviceJobTypeUid, item, checked};
    // Read after a possible start, so an answer that has just moved the case into work is reported
    // too. Kept in a constant so that the start and its outcome are reported as a pair, even if
    // the stage changes during the write.
    const bool reports = card->state().stage() != ServiceOrderChecklistStageENUM::beforeWork;
    if (reports)
        card->readyOfferHold().onStarted(answer, serviceOrderCaseReadyOfferCanArm(caseCubit->state()),
                                         serviceOrderCaseReadyOfferReading(*card, caseCubit->state()));
    // The hold was told before this call, so it knows of the answer while the write is still
    // running.
    auto answering = card->onAnswered(std::move(before), checked, item, previous, serviceJobTypeUid);
    const AsyncState<> result = co_await std::move(answering);
    if (reports) {
        if (result.isComplete())
            card->readyOfferHold().onLanded(answer, serviceOrderCaseReadyOfferReading(*card, caseCubit->state()));
        else
            card->readyOfferHold().onRefused(answer);
        // Runs after a refusal as well as a landing, once the hold has taken in the result.
        if (view) {
            auto offering = onOfferServiceOrderCaseReady(view, caseCubit, card);
            co_await std::move(offering);
        }
    }
    if (result.isError() && view)
        GlobalBanner::showErrorBanner(item + QStringLiteral(": ") + (failureText(result.error)));
    // Nothing left for the ready offer to decide on: the checklist this answer completed goes on
    // the log now (otherwise the offer's decision puts it there).
    if (result.isComplete() && view && !card->readyOfferHold().hasLandings()) {
        // The hold is asked after the offer has finished. For example, if a landing is still held,
        // nothing is logged here; with none left, this call does it.
        auto logging = logAnsweredServiceOrderChecklists(view, caseCubit, card);
        co_await std::move(logging);
    }
}

} // namespace tallyra
