/*
 * Runs the steps between picking a status and writing it, as coroutines over one shared
 * ServiceOrderStatusChangeCubit. onWriteServiceOrderStatus records the choice, loads the case,
 * asks through onConfirmServiceOrderStatusChoice and then writes; a refused write goes on to the
 * status change dialog. The asking is done by statusSequenceConfirm, where a false at any step
 * stops the write. Results are mostly read back from the cubit's state after an await rather than
 * passed between helpers. The widget is kept in a QPointer and tested after waits, because it can
 * be destroyed while a dialog or request is pending.
 */
#include "service/service_order_case/ui_functions/on_change_service_order_status.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include "l10n/app_localizations.h"
#include "service/service_order_case/checklist/service_order_checklist_prompt_dialog.h"
#include "service/service_order_case/rules/service_order_case_reach.h"
#include "service/service_order_case/status_change/service_order_status_change_keys.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"

namespace tallyra {

namespace {

// An error that is absent and one that is present but empty both give the general message, so the
// banner has text either way.
QString statusSequenceFailure(const std::optional<QString>& error)
{
    return error && !error->isEmpty() ? *error : AppLocalizations::current().somethingWentWrong();
}

// The keys of landedChecklists as a set. It goes into the working out of owed checklists and is
// compared with the owed uids after a quiet submission.
QSet<QString> statusSequenceLanded(const ServiceOrderStatusChangeState& s)
{
    QSet<QString> uids;
    for (auto it = s.landedChecklists.cbegin(); it != s.landedChecklists.cend(); ++it)
        uids.insert(it.key());
    return uids;
}

QCoro::Task<bool> statusSequencePrompt(QWidget* context, QList<ServiceOrderOwedChecklist> owed,
                                       std::shared_ptr<ServiceOrderStatusChangeCubit> change, QString statusName)
{
    auto opening = ServiceOrderChecklistPromptDialog::open(context, std::move(owed), change, std::move(statusName));
    const std::optional<bool> closed = co_await std::move(opening);
    // Closing the dialog without an answer (nullopt) counts the same as false: the checklists are
    // not taken as recorded and the caller stops.
    co_return closed == std::optional<bool>(true);
}

QCoro::Task<bool> statusSequenceSaleFirst(QPointer<QWidget> view, std::shared_ptr<ServiceOrderStatusChangeCubit> change)
{
    auto creating = change->onSalesOrderCreated();
    const AsyncState<Order> created = co_await std::move(creating);
    // The order may exist by now even though the view is gone; false stops the status write and
    // does not undo the order.
    if (!view)
        co_return false;
    if (created.isComplete() && created.result) {
        GlobalBanner::showSuccessBanner(
            AppLocalizations::current().serviceOrderCaseSalesOrderCreated(created.result->orderNumber));
        co_return true;
    }
    if (created.isError())
        GlobalBanner::showErrorBanner(statusSequenceFailure(created.error));
    co_return false;
}

// Submits checklists that ask nothing without showing them, then judges success by what landed in
// the cubit's state, not by the result of the call. If some did not land, the prompt dialog opens
// and its answer decides.
QCoro::Task<bool> statusSequenceAnswered(QPointer<QWidget> view, QList<ServiceOrderOwedChecklist> owed,
                                         std::shared_ptr<ServiceOrderStatusChangeCubit> change, QString statusName)
{
    QList<ServiceOrderChecklistSubmission> submissions;
    // Each checklist goes in as completed with an empty list and an empty text, which fits because
    // the caller comes here only when asksNothing() holds for all of them.
    for (const ServiceOrderOwedChecklist& checklist : owed)
        submissions.append({checklist.serviceJobTypeUid, ServiceChecklistOutcomeENUM::completed, {}, QString()});
    auto submitting = change->onChecklistsSubmitted(std::move(submissions));
    co_await std::move(submitting);
    if (!view)
        co_return false;
    const QSet<QString> landed = statusSequenceLanded(change->state());
    // With two owed checklists and one landed, this ends false and the prompt gets the full list
    // of two, together with the cubit that knows which one landed.
    bool all = true;
    for (const ServiceOrderOwedChecklist& checklist : owed)
        all = all && landed.contains(checklist.serviceJobTypeUid);
    if (all)
        co_return true;
    auto prompting = statusSequencePrompt(view, std::move(owed), change, std::move(statusName));
    co_return co_await std::move(prompting);
}

// Returns true when the write may go ahead. The steps run from recording to asking to creating:
// owed checklists that need answers come first, then at most one confirmation, then the sales
// order, and last the checklists that need no answers. Nothing after the confirmation happens if
// it is declined, though checklists recorded in the prompt before it stay recorded.
QCoro::Task<bool> statusSequenceConfirm(QPointer<QWidget> view, std::optional<ServiceOrderPaymentNeeded> askedSale,
                                        std::shared_ptr<ServiceOrderStatusChangeCubit> change)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!change->state().choice || !change->state().serviceOrder.data)
        co_return false;
    const ServiceStatus status = change->state().choice->status;
    const ServiceStateENUM target = status.serviceState;

    // Owed checklists, only for a move to ready or complete of a case that carries checklists.
    ServiceOrderOwedChecklists owed;
    // A copy, since the read below can change the cubit's state while this coroutine waits. The
    // state is fetched again after the wait for the same reason.
    const ServiceOrder before = *change->state().serviceOrder.data;
    if ((target == ServiceStateENUM::readyForPickup || target == ServiceStateENUM::complete)
        && serviceOrderCarriesChecklists(before)) {
        // A case without job types has nothing to look up, so the read is skipped and the owed
        // checklists are worked out from the state as it is.
        if (!before.serviceJobTypes.isEmpty()) {
            auto reading = change->onJobTypesRead();
            co_await std::move(reading);
            if (!view)
                co_return false;
        }
        const ServiceOrderStatusChangeState& s = change->state();
        owed = serviceOrderOwedChecklists(s.events, s.jobTypes, l, *s.serviceOrder.data, statusSequenceLanded(s));
        change->onOwedChecklistsRead(owed);
    }
    // std::all_of is true for an empty list, so the isEmpty test is what keeps "nothing owed" from
    // being taken as "all answered".
    const bool allAnswered = !owed.checklists.isEmpty()
        && std::all_of(owed.checklists.cbegin(), owed.checklists.cend(),
                       [](const ServiceOrderOwedChecklist& c) { return c.asksNothing(); });
    if (!owed.checklists.isEmpty() && !allAnswered) {
        auto prompting = statusSequencePrompt(view, owed.checklists, change, status.name);
        const bool recorded = co_await std::move(prompting);
        if (!recorded || !view)
            co_return false;
    }

    const ServiceOrderStatusChangeState& s = change->state();
    const ServiceOrder& serviceOrder = *s.serviceOrder.data;
    // Store settings that have not loaded give no warning. Moving to cancelled can warn here, but
    // the money summary below is made for complete alone.
    const bool warnsOnFinish = s.storeSettings.data && s.storeSettings.data->serviceWarnOnFinish
        && (target == ServiceStateENUM::complete || target == ServiceStateENUM::cancelled);
    std::optional<ServiceOrderFinishMoney> finishMoney;
    if (target == ServiceStateENUM::complete)
        finishMoney = serviceOrderFinishMoney(serviceOrder.items, s.salesOrders.data.value_or(QList<Order>{}),
                                              serviceOrder.amountDue, serviceOrder.prepaidAmount);
    // A failed read of the checklist facts does not stop the sequence; it becomes one of the
    // reasons to confirm, and the user decides.
    const std::optional<QString> factsFailure = owed.readError;
    std::optional<ServiceOrderPaymentNeeded> saleFirst = serviceOrderStatusSaleFirst(
        serviceOrder.serviceState, serviceOrder.items, s.salesOrders.data.value_or(QList<Order>{}), status);
    // A sale may be needed and yet not be possible from the user's store. Then the confirmation
    // still tells of it, and confirming goes on to the write without creating an order.
    const bool canCreateSale =
        saleFirst && ServiceOrderCaseReach::of(serviceOrder, change->user().storeUid).canCreateSalesOrder();
    const std::optional<ServiceOrderAway> away = serviceOrderStatusAway(serviceOrder, status);
    if (away) {
        // Stores are read only when the move has an away part to show, and before the dialog is
        // built, because its body takes them from the state.
        auto stores = change->onStoresRead();
        co_await std::move(stores);
        if (!view)
            co_return false;
    }
    // The sale the ready offer agreed to is not asked again; it is still made below.
    std::optional<ServiceOrderPaymentNeeded> shownSale = saleFirst;
    // The whole value must match: if the lines needing payment changed since the offer, the two
    // differ and the question is asked again. With no earlier offer askedSale is empty and cannot
    // match here, as canCreateSale implies a sale.
    if (canCreateSale && saleFirst == askedSale)
        shownSale.reset();

    // With none of the five reasons present no dialog opens. Example: a needed sale of 2 lines
    // that can be created gives the sale title for 2 and the sale button; had it been agreed to
    // before, shownSale is empty and the plain status title and button are used if another reason
    // remains.
    if (warnsOnFinish || finishMoney || factsFailure || shownSale || away) {
        GlobalConfirmDialogOptions options;
        options.title = shownSale ? l.serviceOrderStatusSaleFirstTitle(shownSale->lineCount)
                                  : l.serviceOrderStatusConfirmTitle(status.name);
        options.confirmLabel =
            shownSale && canCreateSale ? l.serviceOrderStatusSaleFirstAction() : l.serviceOrderStatusConfirmAction();
        // When the needed sale cannot be created here, focus starts on cancel, so going on without
        // it takes a deliberate step.
        const bool cancelFirst = shownSale && !canCreateSale;
        options.autofocusPrimaryButton = !cancelFirst;
        options.autofocusCancelButton = cancelFirst;
        options.width = 480;
        options.bodyContent =
            new ServiceOrderStatusConfirmBodyWidget({status.name, warnsOnFinish, finishMoney, factsFailure, shownSale,
                                                     canCreateSale, away, change->state().stores.data});
        auto asking = GlobalConfirmDialog::open(view, GlobalConfirmDialogType::confirm, std::move(options));
        const std::optional<bool> confirmed = co_await std::move(asking);
        if (confirmed != std::optional<bool>(true) || !view)
            co_return false;
    }
    // Tests canCreateSale, not shownSale, so a sale agreed to earlier is created too. A failure
    // ends the sequence before the status is written.
    if (canCreateSale) {
        auto creating = statusSequenceSaleFirst(view, change);
        if (!co_await std::move(creating))
            co_return false;
    }
    if (allAnswered) {
        auto accepting = statusSequenceAnswered(view, owed.checklists, change, status.name);
        co_return co_await std::move(accepting);
    }
    co_return true;
}

} // namespace

QCoro::Task<bool> onConfirmServiceOrderStatusChoice(QWidget* context,
                                                    std::shared_ptr<ServiceOrderStatusChangeCubit> change,
                                                    std::optional<ServiceOrderPaymentNeeded> askedSale)
{
    QPointer<QWidget> view(context);
    // The hold lives in this coroutine's frame. Awaiting the inner task here, instead of returning
    // it, keeps the hold until the last question is answered.
    auto hold = change->keys()->hold();
    auto confirming = statusSequenceConfirm(view, askedSale, change);
    co_return co_await std::move(confirming);
}

QCoro::Task<ServiceOrderStatusChangeOutcome>
onWriteServiceOrderStatus(QWidget* context, std::shared_ptr<ServiceOrderStatusChangeCubit> change, ServiceStatus status,
                          std::optional<ServiceOrderPaymentNeeded> askedSale)
{
    QPointer<QWidget> view(context);
    // The choice has to be in the state before the confirmation, which returns false at once when
    // there is none.
    change->onChoiceStarted({status});
    auto init = change->onInit();
    co_await std::move(init);
    if (!view)
        co_return change->state().outcome();
    // Without a loaded case nothing can be asked or written, so the failure is told and the
    // outcome so far is returned.
    if (!change->state().serviceOrder.data) {
        GlobalBanner::showErrorBanner(statusSequenceFailure(change->state().serviceOrder.error));
        co_return change->state().outcome();
    }
    auto confirming = onConfirmServiceOrderStatusChoice(view, change, askedSale);
    const bool confirmed = co_await std::move(confirming);
    if (!view || !confirmed)
        co_return change->state().outcome();
    auto writing = change->onStatusWritten();
    co_await std::move(writing);
    if (!view)
        co_return change->state().outcome();
    // The refusal dialog gets the same cubit and status, and its outcome replaces the one of the
    // failed write.
    if (change->state().statusWrite.isError()) {
        auto refusal =
            ServiceOrderStatusChangeDialog::openOnRefusal(view, change, status, change->repository(), change->user());
        co_return co_await std::move(refusal);
    }
    co_return change->state().outcome();
}

QCoro::Task<ServiceOrderStatusChangeOutcome>
onChangeServiceOrderStatus(QWidget* context, ServiceOrderStatusChangeFacts facts,
                           std::shared_ptr<ServiceOrderStatusChangeKeys> keys, QString serviceOrderUid,
                           ServiceRepository repository, TallyraUser user,
                           ServiceOrderStatusChangeDialog::Options options)
{
    auto opening =
        ServiceOrderStatusChangeDialog::open(context, std::move(options), std::move(facts), std::move(keys),
                                             std::move(serviceOrderUid), std::move(repository), std::move(user));
    co_return co_await std::move(opening);
}

} // namespace tallyra
