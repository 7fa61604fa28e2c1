/*
 * Offers a new status for a service order when its checklists allow it, and logs answered
 * checklists that are still owed. The listener watches the read numbers of the case and the
 * checklist card and starts an attempt when one changes. An attempt passes the card's hold, then
 * the facts of the case, then the dialog; an accepted status goes to the writer with
 * readyOfferHoldsAfresh() as its check. A decision that leads to no offer, a declined dialog and
 * the end of a status write all lead to logAnsweredServiceOrderChecklists(), which works out anew
 * what is owed.
 */
#include "service/service_order_case/ready_offer/on_offer_service_order_case_ready.h"

#include <QWidget>

#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "l10n/app_localizations.h"
#include "service/service_order_case/checklist/service_order_checklist_card_cubit.h"
#include "service/service_order_case/ready_offer/service_order_ready_offer_dialog.h"
#include "service/service_order_case/rules/service_order_status_change.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_cubit.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "service/service_order_case/ui_functions/on_change_service_order_case.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

namespace tallyra {

namespace {

// The layer the context shows in is the host's top one: no other dialog stands over it.
bool readyOfferContextOnTop(QWidget* context)
{
    // Climbs from the context through its parents to the nearest layer. A context outside a layer
    // gives false, so no offer opens from there.
    DialogLayer* layer = nullptr;
    for (QWidget* w = context; w && !layer; w = w->parentWidget())
        layer = qobject_cast<DialogLayer*>(w);
    if (!layer)
        return false;
    DialogHost* host = DialogHost::of(context);
    return host && host->top() == layer;
}

// Every item of the block has an answer that landed on the case.
bool readyOfferBlockAnswered(const ServiceOrderChecklistCardState& s, const ServiceOrderChecklistBlock& block)
{
    for (const ServiceOrderChecklistItem& item : block.items) {
        // An item without a given answer is passed as nullopt, so it can be worked out from the
        // order alone. The order must be present here; the caller tests it first.
        const auto given = s.given.constFind(serviceOrderChecklistItemKey(item.item, block.serviceJobTypeUid));
        const ServiceOrderChecklistShownItem shown = serviceOrderChecklistShownItem(
            item, given == s.given.constEnd() ? std::nullopt : std::optional(*given), *s.serviceOrder);
        if (shown.isSaving || !shown.landedChecked)
            return false;
    }
    // The loop lets a block without items through, so this line keeps it from counting as
    // answered: 0 items give false, 3 landed items give true.
    return !block.items.isEmpty();
}

} // namespace

std::optional<ServiceOrderReadyOfferReading>
serviceOrderCaseReadyOfferReading(const ServiceOrderChecklistCardCubit& card, const ServiceOrderCaseState& caseState)
{
    const ServiceOrderChecklistCardState& c = card.state();
    return serviceOrderReadyOfferReading(caseState.events, c.jobTypes, AppLocalizations::current(),
                                         caseState.serviceOrder.data, caseState.serviceOrderReadNumber,
                                         caseState.eventsReadNumber, c.jobTypesReadNumber);
}

// Missing order, reach or statuses count as no, and the rule is asked only when all three are
// there.
bool serviceOrderCaseReadyOfferCanArm(const ServiceOrderCaseState& caseState)
{
    const std::optional<ServiceOrderCaseReach> reach = caseState.reach();
    if (!caseState.serviceOrder.data || !reach || !caseState.serviceStatuses.data)
        return false;
    return serviceOrderReadyOfferApplies(*caseState.serviceOrder.data, *reach);
}

QSet<QString> serviceOrderCaseRecordedChecklistUids(const ServiceOrderStatusChangeKeys& keys)
{
    QSet<QString> uids;
    for (auto it = keys.landedOutcomes.cbegin(); it != keys.landedOutcomes.cend(); ++it)
        uids.insert(it.key());
    return uids;
}

// Ends without a status write at three points: when the first conditions fail, when the facts give
// no offer, and when the dialog gives no status. The state reference s is read only before a wait,
// and the QPointer shows whether the context outlived one.
QCoro::Task<void> onOfferServiceOrderCaseReady(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                               std::shared_ptr<ServiceOrderChecklistCardCubit> card)
{
    QPointer<QWidget> view(context);
    const ServiceOrderCaseState& s = caseCubit->state();
    const std::optional<ServiceOrderReadyOfferReading> reading = serviceOrderCaseReadyOfferReading(*card, s);
    // There are three results: no value while undecided, false against an offer, true for one. The
    // hold is asked before the other conditions are tested, so it gets each reading even when
    // another dialog covers the context.
    const std::optional<bool> decided = card->readyOfferHold().onDecided(reading);
    const std::optional<ServiceOrderCaseReach> reach = s.reach();
    if (decided != std::optional<bool>(true) || !reading || !reach || card->hasDeclinedReadyOffer() || !view
        || !readyOfferContextOnTop(view)) {
        // The hold has decided against an offer: what the answers completed goes on the log now.
        if (decided) {
            // Reached by a decision of either kind: a true that fails because the offer was
            // declined earlier also comes here, while an undecided hold logs nothing yet.
            auto logging = logAnsweredServiceOrderChecklists(view, caseCubit, card);
            co_await std::move(logging);
        }
        co_return;
    }
    ServiceOrderReadyOfferFacts facts;
    facts.customer = s.caseCustomer();
    facts.busy = s.isStatusWriting || s.isStatusRereading;
    facts.landedChecklistUids = serviceOrderCaseRecordedChecklistUids(*caseCubit->statusChangeKeys());
    facts.reach = reach;
    // Sales orders without data count as an empty list, whereas settings and statuses are passed
    // on as missing.
    facts.salesOrders = s.salesOrders.data.value_or(QList<Order>{});
    facts.serviceSettings = s.serviceSettings.data;
    facts.statuses = s.serviceStatuses.data;
    const std::optional<ServiceOrderReadyOffer> offer = serviceOrderReadyOfferOf(*reading, facts);
    if (!offer) {
        auto logging = logAnsweredServiceOrderChecklists(view, caseCubit, card);
        co_await std::move(logging);
        co_return;
    }
    auto opening = ServiceOrderReadyOfferDialog::open(view, caseCubit, card, *offer);
    const std::optional<ServiceStatus> status = co_await std::move(opening);
    if (!status || !view) {
        // Declined or closed: the answers that completed the checklists are logged all the same.
        auto logging = logAnsweredServiceOrderChecklists(view, caseCubit, card);
        co_await std::move(logging);
        co_return;
    }
    const ServiceOrderReadyOffer kept = *offer;
    // The check can run after waits in the status write, so it holds its own copies of the
    // pointers and of the accepted offer.
    ServiceOrderCaseStatusCheck check = [view, caseCubit, card,
                                         kept](std::shared_ptr<ServiceOrderStatusChangeCubit> change) {
        return readyOfferHoldsAfresh(view, caseCubit, card, std::move(change), kept);
    };
    auto writing = writeServiceOrderCaseStatus(view, caseCubit, *status, std::move(check), offer->paymentNeeded);
    co_await std::move(writing);
    // A status that did not go through leaves the completed checklists to be logged here.
    auto logging = logAnsweredServiceOrderChecklists(view, caseCubit, card);
    co_await std::move(logging);
}

// Can follow each outcome, since it stops when nothing is owed and answered, outside the work
// stage, or while a status write or reread runs. The parameters are values, so they last across
// the waits.
QCoro::Task<void> logAnsweredServiceOrderChecklists(QPointer<QWidget> view,
                                                    std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                                    std::shared_ptr<ServiceOrderChecklistCardCubit> card)
{
    const ServiceOrderChecklistCardState& s = card->state();
    const ServiceOrderCaseState& c = caseCubit->state();
    const std::shared_ptr<ServiceOrderStatusChangeKeys> keys = card->statusChangeKeys();
    if (!view || !s.serviceOrder || !keys || s.stage() != ServiceOrderChecklistStageENUM::work || c.isStatusWriting
        || c.isStatusRereading)
        co_return;
    const ServiceOrderOwedChecklists owed =
        serviceOrderOwedChecklists(c.events, s.jobTypes, AppLocalizations::current(), *s.serviceOrder,
                                   serviceOrderCaseRecordedChecklistUids(*keys));
    if (owed.readError)
        co_return;
    // Takes a block only if it is both owed and fully answered. With A and B owed and one item of
    // B still saving, only A is submitted.
    QList<ServiceOrderChecklistSubmission> answered;
    for (const ServiceOrderChecklistBlock& block : s.blocks())
        for (const ServiceOrderOwedChecklist& checklist : owed.checklists)
            if (checklist.serviceJobTypeUid == block.serviceJobTypeUid && readyOfferBlockAnswered(s, block))
                answered.append({block.serviceJobTypeUid, ServiceChecklistOutcomeENUM::completed, {}, QString()});
    if (answered.isEmpty())
        co_return;
    auto change = std::make_shared<ServiceOrderStatusChangeCubit>(keys, s.serviceOrder->serviceOrderUid,
                                                                  card->repository(), card->user());
    QStringList failures;
    {
        // Lives to the end of this block, so it covers both the submission and the reading of its
        // result.
        auto held = keys->hold();
        auto submitting = change->onChecklistsSubmitted(answered);
        co_await std::move(submitting);
        for (const ServiceOrderChecklistSubmission& submission : answered)
            if (!change->state().landedChecklists.contains(submission.serviceJobTypeUid))
                failures.append(change->state().checklistErrors.value(submission.serviceJobTypeUid));
    }
    // Each checklist that did not land added one entry, even without an error text, so the sizes
    // can be compared. Two answered with one failure gives 1 < 2, and the case is told of the
    // write although a banner follows; two failures give 2 < 2, and it is not.
    const bool anyLanded = failures.size() < answered.size();
    change->close();
    if (anyLanded && card->callbacks().onCaseWritten)
        card->callbacks().onCaseWritten();
    if (!failures.isEmpty() && view)
        GlobalBanner::showErrorBanner(failures.first().isEmpty() ? AppLocalizations::current().somethingWentWrong()
                                                                 : failures.first());
}

// Reads the order anew and tests the accepted offer against it. A vanished view or a failed read
// counts as no.
QCoro::Task<bool> readyOfferHoldsAfresh(QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
                                        std::shared_ptr<ServiceOrderChecklistCardCubit> card,
                                        std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                        ServiceOrderReadyOffer offer)
{
    QPointer<QWidget> view(context);
    auto reading = card->onCaseReadAfresh();
    const AsyncData<ServiceOrder> fresh = co_await std::move(reading);
    if (!view)
        co_return false;
    if (!fresh.data) {
        GlobalBanner::showErrorBanner(failureText(fresh.error));
        co_return false;
    }
    const ServiceOrderCaseState& s = caseCubit->state();
    // Uses the order just read and not the one in the case state; the reach below comes from the
    // same order, so both judge one version.
    const std::optional<ServiceOrderReadyOfferReading> freshReading =
        serviceOrderReadyOfferReading(s.events, card->state().jobTypes, AppLocalizations::current(), fresh.data);
    const ServiceOrderCaseReach reach = ServiceOrderCaseReach::of(*fresh.data, s.storeUid, s.readOnly);
    if (serviceOrderReadyOfferHolds(offer, serviceOrderCaseRecordedChecklistUids(*caseCubit->statusChangeKeys()), reach,
                                    freshReading, s.serviceStatuses.data)) {
        // Hands over the order the offer was checked against before true lets the write go on.
        change->onServiceOrderRead(*fresh.data);
        co_return true;
    }
    // The refusal is returned without waiting for this reread.
    spawn(caseCubit->onReread(), QStringLiteral("ready offer reread"));
    co_return false;
}

// Starts from the current read numbers, so data read earlier does not cause an attempt. The
// context is the parent and ends the listener with it, and the cubits are held weakly, so
// listening does not keep them alive.
ServiceOrderCaseReadyOfferListener::ServiceOrderCaseReadyOfferListener(
    QWidget* context, std::shared_ptr<ServiceOrderCaseCubit> caseCubit,
    std::shared_ptr<ServiceOrderChecklistCardCubit> card)
    : QObject(context), m_context(context), m_case(caseCubit), m_card(card)
{
    m_caseStamp = caseCubit->state().serviceOrderReadNumber;
    m_eventsStamp = caseCubit->state().eventsReadNumber;
    m_jobTypesStamp = card->state().jobTypesReadNumber;
    connect(caseCubit.get(), &CubitBase::changed, this, &ServiceOrderCaseReadyOfferListener::onCaseChanged);
    connect(card.get(), &CubitBase::changed, this, &ServiceOrderCaseReadyOfferListener::onCardChanged);
}

// With stamps 4 and 7, a change to 5 and 7 makes one attempt, and a further change at 5 and 7
// makes none. The stamps are stored before offer(), so a signal raised during the attempt does not
// repeat it for the same read.
void ServiceOrderCaseReadyOfferListener::onCaseChanged()
{
    const auto c = m_case.lock();
    if (!c)
        return;
    const ServiceOrderCaseState& s = c->state();
    if (s.serviceOrderReadNumber == m_caseStamp && s.eventsReadNumber == m_eventsStamp)
        return;
    m_caseStamp = s.serviceOrderReadNumber;
    m_eventsStamp = s.eventsReadNumber;
    offer();
}

// Only a new read of the job types counts here; other changes of the card start no attempt.
void ServiceOrderCaseReadyOfferListener::onCardChanged()
{
    const auto card = m_card.lock();
    if (!card || card->state().jobTypesReadNumber == m_jobTypesStamp)
        return;
    m_jobTypesStamp = card->state().jobTypesReadNumber;
    offer();
}

// The locked pointers are passed into the task, which keeps both cubits alive until the attempt
// ends, even if their owners let go.
void ServiceOrderCaseReadyOfferListener::offer()
{
    const auto c = m_case.lock();
    const auto card = m_card.lock();
    if (!c || !card || !m_context || c->isClosed() || card->isClosed())
        return;
    spawn(onOfferServiceOrderCaseReady(m_context, c, card), QStringLiteral("ready offer"));
}

} // namespace tallyra
