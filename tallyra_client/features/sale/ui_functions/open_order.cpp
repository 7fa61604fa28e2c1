/*
 * Brings an existing or a new order into the sale and settles what happens to one already there.
 * Opening and creating follow one path: confirm the password, close the dialogs above the main
 * page, show the sale, then call the cubit; keyboard mode puts a pause before that last step. A
 * ScanPlaceComing lives through the path and is told when the sale is ready for the scans made
 * meanwhile. Password and touch-mode hooks in SaleOpening replace the app-wide defaults when set.
 */
#include "features/sale/ui_functions/open_order.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/time/run_later.h"
#include "data/device/device_manager.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_page_cubit.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/sections/order_action_button.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

bool openingInTouchMode(const SaleOpening& opening)
{
    return opening.isTouchMode ? opening.isTouchMode() : DeviceManager::instance().isTouchMode();
}

// opening is a reference held across a suspension. The callers keep it by value in their own
// coroutine frame and await this task, so it stays valid; a new caller has to do the same.
QCoro::Task<bool> confirmSalePassword(QWidget* context, const SaleOpening& opening, bool isCredit)
{
    if (opening.confirmPassword) {
        auto asking = opening.confirmPassword(context, isCredit);
        co_return co_await std::move(asking);
    }
    auto asking = openerSet<FeatureDialogOpeners>().onConfirmPassword(context, isCredit);
    co_return co_await std::move(asking);
}

// Every dialog above the main page goes.
void closeRoutesAboveFirst(QWidget* context)
{
    if (context)
        if (DialogHost* host = DialogHost::of(context))
            host->closeAll();
}

void showSaleInKeyboardMode(QWidget* context, const SaleOpening& opening)
{
    if (opening.pages)
        opening.pages->onSetActivePage(AppPageENUM::sale);
    if (opening.showOpenSale && context)
        opening.showOpenSale(context);
}

void showSaleInTouchMode(const SaleOpening& opening)
{
    if (opening.pages && opening.pages->activePageValue() != AppPageENUM::sale)
        opening.pages->onSetActivePage(AppPageENUM::sale);
}

} // namespace

QCoro::Task<std::optional<OrderActionENUM>> openReplaceOrderActionsDialog(QWidget* context, const Order& openOrder,
                                                                          bool mustConfirm)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("replaceOrderActions"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* body = new QLabel(l.orderReplaceDialogBody(openOrder.orderNumber));
    body->setObjectName(QStringLiteral("replaceOrderBody"));
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    column->addWidget(body);

    GlobalDialogOptions options;
    options.dialogTitle = l.orderReplaceDialogTitle();
    options.type = GlobalDialogType::warning;
    options.width = 520;
    // The rows need a handler before the dialog exists, so they share this holder, which is filled
    // once the dialog is built. The QPointer inside turns null with the dialog, and a press after
    // that does nothing.
    auto frame = std::make_shared<QPointer<GlobalDialog>>();
    auto choose = [frame](OrderActionENUM action) {
        if (*frame)
            (*frame)->pop(QVariant(int(action)));
    };
    QList<OrderActionENUM> actions;
    // Confirming and parking exclude each other: an order that must be confirmed gets no park
    // button. Delete is offered in both cases and stays last, so the initial focus goes to the
    // action that keeps the order.
    if (mustConfirm)
        actions << OrderActionENUM::closeAsConfirm;
    else
        actions << OrderActionENUM::park;
    actions << OrderActionENUM::delete_;
    QWidget* first = nullptr;
    for (OrderActionENUM action : actions) {
        auto* row = new OrderActionButtonWidget(action, choose, false, action == OrderActionENUM::park);
        row->setObjectName(QStringLiteral("replaceOrderAction_") + memberName(action));
        if (!first)
            first = row;
        column->addWidget(row);
    }
    auto* dialog = new GlobalDialog(options, content);
    *frame = dialog;
    DialogLayer* layer = dialog->makeLayer();
    if (first)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(first));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> result = co_await std::move(waiting);
    // choose pops the action as an int, so a missing or invalid value means that nothing was
    // chosen and the open order has to be left alone.
    if (!result || !result->isValid())
        co_return std::nullopt;
    co_return OrderActionENUM(result->toInt());
}

QCoro::Task<void> onOpenOrder(QWidget* context, SaleOpening opening, Order order, OpenOrderOptions options)
{
    QPointer<QWidget> view(context);
    // The keyboard-mode pause lasts only while the sale's window does (the dialogs above go first).
    QPointer<QWidget> window(context ? context->window() : nullptr);
    std::shared_ptr<SaleCubit> sale = opening.sale;
    if (!sale)
        co_return;
    // A forced mode wins, even a forced false for an order with returns. The same value goes to
    // the password question and, when no order is replaced, to the cubit.
    const bool returnMode = options.forceReturnMode.value_or(order.hasReturns());
    // Scans made meanwhile (under the PIN, while the order loads) become lines of the order opened.
    ScanPlaceComing comingSale;
    if (!options.skipPasswordConfirmation) {
        auto confirming = confirmSalePassword(context, opening, returnMode);
        const bool confirmed = co_await std::move(confirming);
        if (!confirmed || !view)
            co_return;
    }
    const bool touch = openingInTouchMode(opening);
    const SaleState& now = sale->state();
    // A completely settled order is replaced without a question. The test for an open order comes
    // first, since order.data is dereferenced after it.
    if (!now.hasOpenOrder() || now.order.data->settleState == OrderSettleStateENUM::complete) {
        // This can destroy the dialog that context belongs to. From here view may be null, which
        // the helpers accept, and the pause is tied to window instead.
        closeRoutesAboveFirst(view);
        if (touch) {
            showSaleInTouchMode(opening);
            auto opening_ = sale->onOpenOrder(order.orderUid, order.storeUid, returnMode);
            co_await std::move(opening_);
            // Compared by uid, as some order being in the sale does not prove that this one
            // opened: after a failed call the settled one may still be there.
            if (sale->state().order.data && sale->state().order.data->orderUid == order.orderUid)
                comingSale.arrived();
            co_return;
        }
        showSaleInKeyboardMode(view, opening);
        auto pause = delayBoundTo(window, opening.keyboardDelayMs);
        const bool paused = co_await std::move(pause);
        if (!paused)
            co_return;
        auto opened = sale->onOpenOrder(order.orderUid, order.storeUid, returnMode);
        co_await std::move(opened);
        // An order that did not open takes no scan: they are told.
        if (sale->state().order.data && sale->state().order.data->orderUid == order.orderUid)
            comingSale.arrived();
        co_return;
    }

    const Order current = *now.order.data;
    auto asking = openReplaceOrderActionsDialog(view, current, now.orderShouldBeConfirmedNotParked());
    const std::optional<OrderActionENUM> action = co_await std::move(asking);
    if (!view || !action)
        co_return;
    if (*action != OrderActionENUM::park && *action != OrderActionENUM::closeAsConfirm
        && *action != OrderActionENUM::delete_)
        co_return;
    closeRoutesAboveFirst(view);
    if (!touch) {
        showSaleInKeyboardMode(view, opening);
        auto pause = delayBoundTo(window, opening.keyboardDelayMs);
        const bool paused = co_await std::move(pause);
        if (!paused)
            co_return;
    }
    // The replaced order's return mode is not carried over.
    const QString openedUid = order.orderUid;
    // order is moved away here, which is why its uid was saved for the check afterwards.
    auto replacing = sale->onOrderReplaced(*action, std::move(order));
    co_await std::move(replacing);
    if (sale->state().order.data && sale->state().order.data->orderUid == openedUid)
        comingSale.arrived();
}

QCoro::Task<void> onCreateOrder(QWidget* context, SaleOpening opening, bool returnMode, bool vatFree)
{
    QPointer<QWidget> view(context);
    QPointer<QWidget> window(context ? context->window() : nullptr);
    std::shared_ptr<SaleCubit> sale = opening.sale;
    if (!sale)
        co_return;
    // Scans made meanwhile (under the PIN, while the sale opens) become its lines, in scan order.
    ScanPlaceComing comingSale;
    auto confirming = confirmSalePassword(context, opening, returnMode);
    const bool confirmed = co_await std::move(confirming);
    if (!confirmed || !view)
        co_return;
    closeRoutesAboveFirst(view);
    if (openingInTouchMode(opening)) {
        // Touch mode creates the order at once and lets the scans in only if one is open
        // afterwards.
        auto creating = sale->onCreateNewOrder(returnMode, vatFree);
        co_await std::move(creating);
        if (sale->state().hasOpenOrder())
            comingSale.arrived();
        co_return;
    }
    showSaleInKeyboardMode(view, opening);
    auto pause = delayBoundTo(window, opening.keyboardDelayMs);
    const bool paused = co_await std::move(pause);
    if (!paused)
        co_return;
    // Keyboard mode creates no order here: the vat-free flag and the return mode are set on the
    // sale, and the scans are let in without a check for an open order.
    sale->onCreateNextVatFreeSet(vatFree);
    sale->onReturnModeSet(returnMode);
    comingSale.arrived();
}

QCoro::Task<bool> onPrepareSaleForNewOrder(QWidget* context, SaleOpening opening, QString text)
{
    QPointer<QWidget> view(context);
    std::shared_ptr<SaleCubit> sale = opening.sale;
    if (!sale || !sale->state().hasOpenOrder())
        co_return true;
    const Order order = *sale->state().order.data;
    const bool mustConfirm = sale->state().orderShouldBeConfirmedNotParked();

    // Shared with the delete button's coroutine, which runs on its own. It tells a park question
    // ended by a deletion from one the seller closed.
    auto deleted = std::make_shared<bool>(false);
    GlobalConfirmDialogOptions options;
    options.bodyText = text;
    // An order with receipts on its lines gets no delete button, which leaves parking or
    // confirming.
    if (!order.itemsHasReceipts()) {
        options.extraOption = GlobalConfirmDialogExtraOption::delete_;
        options.onExtraOptionPressed = [view, sale, deleted, number = order.orderNumber] {
            // The button callback is a plain function that cannot await, so the question runs as a
            // spawned coroutine. Its values are parameters rather than captures: parameters are
            // copied into the coroutine frame, while captures would go with the temporary lambda.
            spawn(
                [](QPointer<QWidget> at, std::shared_ptr<SaleCubit> s, std::shared_ptr<bool> answer,
                   QString orderNumber) -> QCoro::Task<void> {
                    GlobalConfirmDialogOptions ask;
                    ask.bodyText = AppLocalizations::current().deleteOrderDialogText(orderNumber);
                    auto asking = GlobalConfirmDialog::open(at, GlobalConfirmDialogType::delete_, ask);
                    const std::optional<bool> yes = co_await std::move(asking);
                    if (yes != true)
                        co_return;
                    *answer = true;
                    // The flag is already set, so a deletion that leaves the order open still
                    // counts as answered, and the state check at the end of the function turns it
                    // into false.
                    auto deleting = s->onOrderDeleted();
                    co_await std::move(deleting);
                    // The park question is the topmost layer again.
                    if (at)
                        if (DialogHost* host = DialogHost::of(at))
                            if (DialogLayer* top = host->top())
                                top->finish();
                }(view, sale, deleted, number),
                QStringLiteral("PrepareSaleForNewOrder.delete"));
        };
    }
    // Ends by the seller's answer or by finish from the delete path above, so an answer other than
    // true is not yet a refusal; the flag decides.
    auto asking = GlobalConfirmDialog::open(
        view, mustConfirm ? GlobalConfirmDialogType::confirmOrder : GlobalConfirmDialogType::parkOrder, options);
    const std::optional<bool> park = co_await std::move(asking);
    if (park == true && view && opening.parkOrConfirmOrder) {
        auto leaving = opening.parkOrConfirmOrder(view);
        co_await std::move(leaving);
    }
    if (park != true && !*deleted)
        co_return false;
    // A park, confirm or delete that failed leaves the order (and its error) in the sale.
    co_return !sale->state().hasOpenOrder();
}

} // namespace tallyra
