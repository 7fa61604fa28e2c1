/*
 * Runs the reservations dialog for one purchase order and suspends the caller until it closes. The
 * cubit, the dialog pointer and the overlay hold sit in one shared parts object; the callbacks
 * keep weak references and look it up again when they run. Changes of the cubit pass through
 * reservationsReact, which holds the overlay during a submission and then starts the summary.
 * Closing pops the purchase order from the cubit's state, and open() unpacks that value as its
 * result.
 */
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_dialog.h"

#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/reservations/purchase_order_reservations_cubit.h"
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_views.h"
#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/ui/focus_node.h"
#include "features/dropdowns/warehouse_dropdowns.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/buttons.h"
#include "widgets/choice_controls.h"
#include "widgets/confirm_dialog.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/loading_overlay.h"

namespace tallyra {

namespace {

using ReservationsFrame =
    GlobalItemsActionDialog<PurchaseOrderReservationsCubit, PurchaseOrderReservationsFocusManager>;
using ReservationsAction = PurchaseOrderReservationsActionTypeENUM;

struct ReservationsDialogParts {
    std::shared_ptr<PurchaseOrderReservationsCubit> cubit;
    QPointer<GlobalDialog> dialog;
    LoadingOverlayHold overlay;
    // Last submission status acted on. The changed signal also fires for ticks and loads, and
    // comparing with this keeps one submission from opening several summaries.
    AsyncStatus seen = AsyncStatus::idle;
    // One-shot flag: the focus moves to the first line once per dialog, not after each later
    // change.
    bool focusedOnLoad = false;
};

// The focusable part of the first shown line's row, null before the lines are built.
QWidget* reservationsFirstRow(const std::shared_ptr<ReservationsDialogParts>& parts)
{
    const auto visible = parts->cubit->state().visibleItems();
    if (visible.isEmpty() || !parts->dialog)
        return nullptr;
    // Rows are found by their uid property. That uid joins the purchase order line's uid with the
    // customer order line's, so two customers reserved on the same purchase line remain distinct.
    for (auto* row :
         parts->dialog->findChildren<GlobalItemsActionDialogActionItemWidget*>(QStringLiteral("reservationsRow")))
        if (row->property("orderItemUid").toString() == visible.first().itemUid())
            return row->listItem()->rowButton();
    return nullptr;
}

void reservationsClose(const std::shared_ptr<ReservationsDialogParts>& parts)
{
    if (!parts->dialog)
        return;
    const auto& po = parts->cubit->state().purchaseOrder.data;
    // The copy travels as a shared_ptr inside the QVariant, the exact type open() tests for;
    // change both together. With no loaded order the dialog pops without a value and open()
    // returns none.
    parts->dialog->pop(po ? std::optional<QVariant>(QVariant::fromValue(std::make_shared<PurchaseOrder>(*po)))
                          : std::optional<QVariant>());
}

// Asks before closing only while something is ticked. The weak pointer is taken by value and
// locked into the coroutine's frame, so the parts outlive the wait for the answer.
QCoro::Task<void> reservationsOnClose(std::weak_ptr<ReservationsDialogParts> weak)
{
    auto parts = weak.lock();
    if (!parts || !parts->dialog)
        co_return;
    if (parts->cubit->state().isAnySelected()) {
        GlobalConfirmDialogOptions o;
        o.bodyText = AppLocalizations::current().dialogCloseConfirmationText(
            nounInText(AppLocalizations::current().reservations()));
        auto asking = GlobalConfirmDialog::open(parts->dialog, GlobalConfirmDialogType::close, std::move(o));
        const std::optional<bool> answer = co_await std::move(asking);
        // A question dismissed without an answer counts as no. The dialog is tested again because
        // it may have been destroyed while the question was open.
        if (!answer.value_or(false) || !parts->dialog)
            co_return;
    }
    reservationsClose(parts);
}

QCoro::Task<void> reservationsAfterSubmit(std::weak_ptr<ReservationsDialogParts> weak,
                                          PurchaseOrderReservationActionSubmissionResult result)
{
    auto parts = weak.lock();
    if (!parts || !parts->dialog)
        co_return;
    // With no action results there is nothing to summarise, so the dialog closes directly.
    // Otherwise it closes only once the summary is confirmed; a dismissed summary leaves it open
    // for further work.
    if (result.results.isEmpty()) {
        reservationsClose(parts);
        co_return;
    }
    auto asking = PurchaseOrderReservationsSubmissionCompleteDialog::open(parts->dialog, std::move(result));
    const std::optional<bool> confirmed = co_await std::move(asking);
    if (confirmed.value_or(false) && parts->dialog)
        reservationsClose(parts);
}

void reservationsReact(const std::shared_ptr<ReservationsDialogParts>& parts)
{
    const auto& submission = parts->cubit->state().actionSubmissionState;
    if (submission.status == parts->seen)
        return;
    // Stored before acting, so a change arriving from within the steps below finds the status
    // already seen and returns.
    parts->seen = submission.status;
    if (submission.isInProgress()) {
        if (GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(parts->dialog))
            parts->overlay = overlay->hold();
        return;
    }
    if (submission.isComplete()) {
        // The hold goes before the summary opens, so that the summary does not appear while the
        // overlay is still held for the finished run.
        parts->overlay.release();
        spawn(reservationsAfterSubmit(parts,
                                      submission.result.value_or(PurchaseOrderReservationActionSubmissionResult{})),
              QStringLiteral("reservations summary"));
    }
}

// Builds the action area from one state: a checkbox per enabled action, the warehouse choice when
// the move is on, and the confirm button last. The widgets have no parent yet; the caller places
// them.
QList<QWidget*> reservationsSelectedActions(std::weak_ptr<PurchaseOrderReservationsCubit> weak,
                                            const PurchaseOrderReservationsState& s, std::function<void()> submit,
                                            PurchaseOrderReservationsFocusManager* focus)
{
    QList<QWidget*> views;
    bool first = true;
    for (ReservationsAction type : s.enabledActions()) {
        GlobalCheckboxListTileOptions o;
        o.value = s.isActionTypeSelected(type);
        o.titleText = label(type);
        o.dense = true;
        o.focusNode = first && focus ? focus->selectedActionInitialFocusNode() : nullptr;
        // The checkbox's new value is ignored: the cubit toggles by type, and the state it
        // publishes supplies the value of the next build.
        o.onChanged = [weak, type](bool) {
            if (auto c = weak.lock())
                c->onActionTypeToggled(type);
        };
        auto* tile = new GlobalCheckboxListTileWidget(o);
        tile->setObjectName(QStringLiteral("reservationsAction"));
        tile->setProperty("actionType", int(type));
        views << tile;
        first = false;
    }
    // Needs the action both chosen and enabled. Unticking the last unhandled line therefore
    // removes the dropdown even though the type remains in selectedActionTypes.
    if (s.isActionTypeSelected(ReservationsAction::readyToBeDeliveredOut)) {
        WarehouseAccessDropdownOptions w;
        w.warehouses = s.warehouses;
        if (s.selectedWarehouse)
            w.selectedWarehouseUid = s.selectedWarehouse->warehouseUid;
        w.width = 240;
        // A cleared dropdown is ignored, so the cubit keeps the warehouse it had.
        w.onChanged = [weak](const std::optional<WarehouseAccess>& chosen) {
            if (auto c = weak.lock(); c && chosen)
                c->onWarehouseChanged(*chosen);
        };
        auto* dropdown = new WarehouseAccessDropdownWidget(w);
        dropdown->setObjectName(QStringLiteral("reservationsWarehouse"));
        views << dropdown;
    }
    ButtonOptions b;
    b.disabled = s.selectedActionTypes.isEmpty();
    auto* confirm = GlobalButtonPrimary::submit(std::move(submit), b);
    confirm->setObjectName(QStringLiteral("reservationsConfirm"));
    views << confirm;
    return views;
}

} // namespace

QCoro::Task<std::optional<PurchaseOrder>>
PurchaseOrderReservationsDialog::open(QWidget* context, PurchaseOrderReservationsRepositories repositories,
                                      PurchaseOrder purchaseOrder,
                                      QList<PurchaseOrderReservationsActionTypeENUM> initialSelectedActionTypes)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto parts = std::make_shared<ReservationsDialogParts>();
    // Copied out before the repositories and the order are moved into the cubit below; reading
    // them after the move would give unspecified contents.
    const WarehouseRepository warehouses = repositories.warehouses;
    const QString number = purchaseOrder.purchaseNumber;
    const QString supplier = purchaseOrder.supplierName;
    parts->cubit = PurchaseOrderReservationsCubit::create(std::move(repositories), std::move(purchaseOrder),
                                                          std::move(initialSelectedActionTypes));
    const auto cubit = parts->cubit;
    std::weak_ptr<PurchaseOrderReservationsCubit> weakCubit = cubit;
    std::weak_ptr<ReservationsDialogParts> weak = parts;

    ReservationsFrame::Options o;
    o.title = l.reservations();
    o.warehouses = warehouses;
    o.onClose = [weak] { spawn(reservationsOnClose(weak), QStringLiteral("reservations close")); };
    o.focusManagerBuilder = decltype(o)::focusManagerOn(weakCubit);
    o.topSectionBuilder = [weakCubit, number, supplier](const PurchaseOrderReservationsState& s,
                                                        PurchaseOrderReservationsFocusManager* focus) -> QWidget* {
        const GlobalItemsActionDialogHideFinished hide =
            ReservationsFrame::Options::hidingFinished(s, weakCubit, focus, [](int handled) {
                return AppLocalizations::current().hideHandledReservationsCount(handled);
            });
        const bool unhandled = s.purchaseOrder.data && s.purchaseOrder.data->hasUnhandledReservations();
        return GlobalItemsActionDialogTopWidget::purchaseOrder(
            number, supplier, hide, {},
            unhandled ? AppLocalizations::current().purchaseOrderReservationHasUnhandledReservationsInformation()
                      : QString());
    };
    o.bodyBuilder = [weakCubit](PurchaseOrderReservationsFocusManager* focus) -> QWidget* {
        auto c = weakCubit.lock();
        if (!c)
            return nullptr;
        return purchaseOrderReservationsTable(c, focus);
    };
    o.selectedActionsBuilder = [weakCubit](const PurchaseOrderReservationsState& s, std::function<void()> submit,
                                           PurchaseOrderReservationsFocusManager* focus) {
        return reservationsSelectedActions(weakCubit, s, std::move(submit), focus);
    };
    // Besides answering, this can open a question. When an earlier label print may have gone
    // through and printing is chosen again, it returns false to stop the direct submit, and a yes
    // to the question runs onSubmitted itself.
    o.canSubmit = [weakCubit, weak](const PurchaseOrderReservationsState& s) {
        auto c = weakCubit.lock();
        if (!c || !c->canSubmit())
            return false;
        if (!s.pickupLabelsMayHaveGone || !s.isActionTypeSelected(ReservationsAction::printPickupLabels))
            return true;
        // After a lost answer the labels may have printed: the actions run again only on the user's yes.
        auto p = weak.lock();
        if (!p || !p->dialog)
            return false;
        askThenSendAgain(p->dialog, label(ReservationsAction::printPickupLabels),
                         AppLocalizations::current().printAgainAfterLostAnswer(), [weakCubit]() -> QCoro::Task<void> {
                             // The lock is held in this coroutine's frame, so the cubit lives
                             // until the submission ends even if the dialog closes meanwhile.
                             auto c = weakCubit.lock();
                             if (!c)
                                 co_return;
                             auto submitting = c->onSubmitted();
                             co_await std::move(submitting);
                         });
        return false;
    };
    auto* frame = ReservationsFrame::create(cubit, std::move(o));
    parts->dialog = frame->dialog();
    parts->dialog->setObjectName(QStringLiteral("purchaseOrderReservationsDialog"));
    QPointer<ItemsActionDialogShell> shell = frame->shell();
    // Once loaded, the first line takes the focus from the frame's first control.
    auto focusOnLoad = [weak, shell] {
        auto p = weak.lock();
        if (!p || p->focusedOnLoad || !p->cubit->state().initStatus.isComplete() || !shell)
            return;
        // Set before the timer starts, so further changes during the delay do not queue a second
        // focus move.
        p->focusedOnLoad = true;
        QTimer::singleShot(ItemsActionFocusManagerBase::kActionsFocusDelayMs, shell, [shell, weak] {
            auto q = weak.lock();
            // A line ticked during the delay means the user is already working in the list, and
            // the focus then stays where it is.
            if (!q || !shell || q->cubit->state().isAnySelected())
                return;
            if (QWidget* first = reservationsFirstRow(q))
                FocusNodeX::requestFocus(first);
        });
    };
    // The dialog is the connection's context object, so the handler is disconnected when the
    // dialog is destroyed.
    QObject::connect(cubit.get(), &CubitBase::changed, parts->dialog, [weak, focusOnLoad] {
        if (auto p = weak.lock())
            reservationsReact(p);
        focusOnLoad();
    });
    // Loaded before it shows: once shown, the first line takes the focus.
    const bool loadedBeforeShown = cubit->state().initStatus.isComplete();
    // Marks the focus as dealt with before the layer opens; otherwise the first change after
    // showing would schedule the same move again.
    parts->focusedOnLoad = parts->focusedOnLoad || loadedBeforeShown;
    // The task is kept and awaited further down, which leaves room to start the focus timer after
    // the layer has been requested and before this coroutine suspends.
    auto waiting = openLayer(context, parts->dialog->makeLayer(false));
    if (loadedBeforeShown)
        QTimer::singleShot(ItemsActionFocusManagerBase::kActionsFocusDelayMs, parts->dialog, [weak] {
            auto p = weak.lock();
            if (!p || p->cubit->state().isAnySelected())
                return;
            if (QWidget* first = reservationsFirstRow(p))
                FocusNodeX::requestFocus(first);
        });
    const std::optional<QVariant> result = co_await std::move(waiting);
    // Reached however the layer ended. Closing during a submission would otherwise leave the
    // overlay held, since this frame's reference keeps the parts alive until the return.
    parts->overlay.release();
    cubit->close();
    // A close that carries no purchase order, or a null pointer, falls through to none.
    if (result && result->canConvert<std::shared_ptr<PurchaseOrder>>())
        if (auto po = result->value<std::shared_ptr<PurchaseOrder>>())
            co_return *po;
    co_return std::nullopt;
}

} // namespace tallyra
