/*
 * Offers the actions for the open order in a menu and runs the one the seller picks. The sale's
 * state is reduced to a set of flags, the flags decide which tiles appear and which are disabled,
 * the menu returns the picked action, and onOpenExitModal dispatches on it. The flags are a
 * snapshot taken before the menu opens, so several branches look at the open order again before
 * they use it. Payment, discount, history and the confirmation are reached through the
 * SaleActionDialogs set, so what they show depends on what is registered there.
 */
#include "features/sale/widgets/order_exit_actions_dialog.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "features/orders/sections/order_action_button.h"
#include "features/sale/email/order_send_to_email_dialog.h"
#include "features/sale/offer/offer_dialogs.h"
#include "features/sale/order_handling/add_order_handling_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/customer_actions.h"
#include "features/sale/ui_functions/leave_order_actions.h"
#include "features/sale/ui_functions/line_actions.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"

namespace tallyra {

namespace {

// Moves the focus to the tile before or after the focused one.
void exitTilesMoveFocus(const QList<QPointer<OrderActionButtonWidget>>& tiles, int step)
{
    // The focus normally sits on a widget inside a tile, since that is what requestFocus below is
    // given, so a tile also counts as focused when it contains the focus widget. With the focus
    // outside the tiles nothing moves.
    QWidget* focused = QApplication::focusWidget();
    for (int i = 0; i < tiles.size(); ++i) {
        if (!tiles[i] || !(tiles[i] == focused || tiles[i]->isAncestorOf(focused)))
            continue;
        // Disabled tiles are skipped and the ends do not wrap. With three tiles and the middle one
        // disabled, Down on tile 0 tries 1, then focuses 2; Down on tile 2 makes j 3 and leaves
        // the focus there.
        for (int j = i + step; j >= 0 && j < tiles.size(); j += step) {
            if (tiles[j] && tiles[j]->isEnabled()) {
                FocusNodeX::requestFocus(tiles[j]->tile(), Qt::TabFocusReason);
                // The list scrolls in a short window: the tile the arrows reached comes into view.
                for (QWidget* w = tiles[j]->parentWidget(); w; w = w->parentWidget())
                    if (auto* area = qobject_cast<QScrollArea*>(w)) {
                        // Zero margins scroll just far enough to show the tile, and the break
                        // stops at the nearest scroll area.
                        area->ensureWidgetVisible(tiles[j], 0, 0);
                        break;
                    }
                return;
            }
        }
        return;
    }
}

} // namespace

// Without an open order the flags keep their declared defaults. The state is read in one go, and
// the result holds no pointer to the order.
OrderExitFlags OrderExitFlags::of(const SaleState& state)
{
    OrderExitFlags f;
    const Order* order = state.openOrder();
    if (!order)
        return f;
    // Strictly below zero: a total of 0 still leads to the pay tile, while -500 leads to refund.
    f.totalIsNegative = order->orderTotals.grandTotal < 0;
    f.isOffer = order->orderType == OrderTypeENUM::offer;
    f.canParkWithDate = order->orderCanBeParkedWithValidUntilDate(DeviceManager::instance().deviceInfo());
    f.mustBeConfirmed = state.orderShouldBeConfirmedNotParked();
    f.discountAvailable = state.isOrderDiscountAvailable();
    f.deleteAllowed = order->isDeleteAllowed();
    f.offerAllowed = order->isOfferAllowed();
    f.canAddPrePayment = state.isAddPrePaymentEnabled();
    f.canRefundPrePayment = state.isRefundPrePaymentEnabled();
    f.hasRefundablePrePayments = state.hasRefundablePrePayments();
    return f;
}

// The order of the add calls is the order on screen. Actions that do not fit the order are left
// out, while those that fit but are not possible now stay visible as disabled. A positive,
// non-offer order without a park date, duty to confirm or refundable prepayments gives twelve
// tiles: pay, park, setAsConfirmed, discount, changeToOffer, sendOrderToEmail, printPdf,
// prePayment, orderHandling, history, note and delete_.
QList<OrderExitTile> OrderExitActionsDialog::tilesOf(const OrderExitFlags& f)
{
    QList<OrderExitTile> tiles;
    const auto add = [&tiles](OrderActionENUM action, bool disabled = false) { tiles.append({action, disabled}); };
    add(f.totalIsNegative ? OrderActionENUM::refund : OrderActionENUM::pay);
    // An order that must be confirmed gets one closing tile in place of park, parkUntil and
    // setAsConfirmed.
    if (f.mustBeConfirmed) {
        add(OrderActionENUM::closeAsConfirm);
    } else {
        add(OrderActionENUM::park);
        if (f.canParkWithDate)
            add(OrderActionENUM::parkUntil);
        add(OrderActionENUM::setAsConfirmed);
    }
    add(OrderActionENUM::discount, !f.discountAvailable);
    if (!f.totalIsNegative && !f.isOffer)
        add(OrderActionENUM::changeToOffer, !f.offerAllowed);
    if (f.isOffer) {
        add(OrderActionENUM::sendOfferToEmail);
        add(OrderActionENUM::changeOfferExpirationDate);
        add(OrderActionENUM::changeToOrder);
    } else {
        add(OrderActionENUM::sendOrderToEmail);
    }
    add(OrderActionENUM::printPdf);
    // A negative total hides the tile for paying in advance, but the refund check below stands on
    // its own, so such an order can still offer refundPrePayment.
    if (!f.totalIsNegative)
        add(f.hasRefundablePrePayments ? OrderActionENUM::addPrePayment : OrderActionENUM::prePayment,
            !f.canAddPrePayment);
    if (f.hasRefundablePrePayments)
        add(OrderActionENUM::refundPrePayment, !f.canRefundPrePayment);
    add(OrderActionENUM::orderHandling);
    add(OrderActionENUM::history);
    add(OrderActionENUM::note);
    add(OrderActionENUM::delete_, !f.deleteAllowed);
    return tiles;
}

QCoro::Task<std::optional<OrderActionENUM>> OrderExitActionsDialog::open(QWidget* context, OrderExitFlags flags)
{
    // Shared between the tiles' callbacks, which write it, and this coroutine, which reads it
    // after the layer has closed. It stays empty when the dialog is closed without a pick.
    auto chosen = std::make_shared<std::optional<OrderActionENUM>>();
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("orderExitActionsList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    QPointer<QWidget> listGuard(list);
    auto tiles = std::make_shared<QList<QPointer<OrderActionButtonWidget>>>();
    // Null until the first tile exists, so the `!first` argument below is true for that tile
    // alone. Afterwards it holds the widget that gets the initial focus.
    QWidget* first = nullptr;
    for (const OrderExitTile& t : tilesOf(flags)) {
        auto* tile = new OrderActionButtonWidget(
            t.action,
            [chosen, listGuard](OrderActionENUM action) {
                *chosen = action;
                // The action is stored before the pop because open reads it once the dialog is
                // gone. The dialog does not exist yet when this callback is made, hence the search
                // through the parents.
                for (QWidget* w = listGuard; w; w = w->parentWidget()) {
                    if (auto* dialog = qobject_cast<GlobalDialog*>(w)) {
                        dialog->pop();
                        return;
                    }
                }
            },
            t.disabled, !first, list);
        // Takes what follows the first dot of the action's text; a text without a dot would leave
        // just the prefix and make the names collide.
        tile->setObjectName(QStringLiteral("orderExitTile_") + toString(t.action).section(QLatin1Char('.'), 1));
        column->addWidget(tile);
        tiles->append(tile);
        if (!first)
            first = tile->tile();
    }
    GlobalCallbackShortcuts::attach(
        list,
        {ShortcutConfig(Qt::Key_Down, false).bind([tiles] { exitTilesMoveFocus(*tiles, 1); }),
         ShortcutConfig(Qt::Key_Up, false).bind([tiles] { exitTilesMoveFocus(*tiles, -1); })});

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("orderExitActionsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hands the list to the scroll area, which places it under its viewport. The parent walks in
    // the tile callback and in exitTilesMoveFocus pass through here.
    scroll->setWidget(list);
    // The height comes from the window, not the screen; without a context 720 is assumed.
    const QWidget* window = context ? context->window() : nullptr;
    const int screenHeight = window ? window->height() : 720;
    list->adjustSize();
    // The minimum keeps a short list fully visible and the maximum makes a long one scroll. In a
    // window 720 high the limit is 524: a list of 400 gets a minimum of 400, one of 900 gets 524.
    scroll->setMinimumHeight(std::min(list->sizeHint().height(), screenHeight - 196));
    scroll->setMaximumHeight(screenHeight - 196);

    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().choose();
    frame.width = 450;
    auto* dialog = new GlobalDialog(frame, scroll);
    dialog->setObjectName(QStringLiteral("orderExitActionsDialog"));
    DialogLayer* layer = dialog->makeLayer();
    if (first)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(first));
    auto showing = openLayer(context, layer);
    co_await std::move(showing);
    co_return *chosen;
}

// An ordinary payment passes just the type and the customer callback. A prepayment also carries a
// copy of the open order, and gives none without opening anything when there is no such order.
// Otherwise the answer of the payment entry is returned unchanged.
QCoro::Task<std::optional<bool>> onOpenPaymentDialog(QWidget* context, std::shared_ptr<SaleCubit> sale, bool prePayment,
                                                     std::function<void()> focusCustomerSearch)
{
    PaymentDialogOptions options;
    QPointer<QWidget> view(context);
    if (!prePayment) {
        options.type = PaymentTypeENUM::openOrder;
        options.onAddCustomer = std::make_shared<const std::function<QCoro::Task<void>()>>(
            [view, focusCustomerSearch]() -> QCoro::Task<void> {
                // The callback does not wait for the focus change. The widget is the timer's
                // context, so the call is dropped if the widget is destroyed within the 200 ms.
                if (view && focusCustomerSearch)
                    QTimer::singleShot(200, view.data(), focusCustomerSearch);
                co_return;
            });
    } else {
        const Order* open = sale->state().openOrder();
        if (!open)
            co_return std::nullopt;
        options.type = PaymentTypeENUM::prePayment;
        options.order = *open;
        // The closure holds the sale by shared pointer, keeping it alive as long as the payment
        // holds the callback; the widget is merely guarded and may be gone by then.
        options.onAddCustomer =
            std::make_shared<const std::function<QCoro::Task<void>()>>([view, sale]() -> QCoro::Task<void> {
                if (!view)
                    co_return;
                auto adding = onAddCustomer(view.data(), sale);
                co_await std::move(adding);
            });
    }
    auto paying = openerSet<SaleActionDialogs>().openPayment(context, std::move(options));
    co_return co_await std::move(paying);
}

// The order is copied into the options before the first await, so the pointer into the sale's
// state is not used after it could have changed.
QCoro::Task<std::optional<bool>> onOpenPrePaymentRefundDialog(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return std::nullopt;
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::prePaymentRefund;
    options.order = *open;
    auto paying = openerSet<SaleActionDialogs>().openPayment(context, std::move(options));
    co_return co_await std::move(paying);
}

QCoro::Task<void> onOpenExitModal(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                  std::function<void()> focusCustomerSearch)
{
    QPointer<QWidget> view(context);
    auto asking = OrderExitActionsDialog::open(context, OrderExitFlags::of(sale->state()));
    const std::optional<OrderActionENUM> chosen = co_await std::move(asking);
    // Stops when the menu was closed without a pick or the widget was destroyed while it was open.
    // The raw context is used below just because this check has passed with no await in between.
    if (!chosen || !view)
        co_return;
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    switch (*chosen) {
    case OrderActionENUM::pay:
    case OrderActionENUM::refund: {
        auto paying = onOpenPaymentDialog(context, sale, false, focusCustomerSearch);
        co_await std::move(paying);
        break;
    }
    // Both actions open the same prepayment dialog; they differ in which tile tilesOf shows. The
    // customer search callback is not passed, as a prepayment adds its customer through
    // onAddCustomer.
    case OrderActionENUM::prePayment:
    case OrderActionENUM::addPrePayment: {
        auto paying = onOpenPaymentDialog(context, sale, true);
        co_await std::move(paying);
        break;
    }
    case OrderActionENUM::refundPrePayment: {
        auto refunding = onOpenPrePaymentRefundDialog(context, sale);
        co_await std::move(refunding);
        break;
    }
    // This case and the next two share onParkOrConfirmOrder and differ in its options alone:
    // defaults here, both values false for parkUntil, both true for setAsConfirmed.
    case OrderActionENUM::park: {
        auto parking = onParkOrConfirmOrder(context, sale);
        co_await std::move(parking);
        break;
    }
    case OrderActionENUM::parkUntil: {
        auto parking = onParkOrConfirmOrder(context, sale, {false, false});
        co_await std::move(parking);
        break;
    }
    case OrderActionENUM::setAsConfirmed: {
        auto confirming = onParkOrConfirmOrder(context, sale, {true, true});
        co_await std::move(confirming);
        break;
    }
    case OrderActionENUM::closeAsConfirm: {
        auto saving = onSaveAndCloseOrder(context, sale);
        co_await std::move(saving);
        break;
    }
    case OrderActionENUM::discount: {
        auto discounting = dialogs.discount(context, sale);
        co_await std::move(discounting);
        break;
    }
    case OrderActionENUM::sendOfferToEmail:
    case OrderActionENUM::sendOrderToEmail: {
        // The order may have been closed while the menu was open, so its presence is checked again
        // instead of relying on the flags.
        if (!sale->state().openOrder())
            break;
        auto sending = OrderSendToEmailDialog::open(context, sale);
        co_await std::move(sending);
        break;
    }
    case OrderActionENUM::printPdf: {
        auto printing = sale->onPrintOrderAsPdf();
        co_await std::move(printing);
        break;
    }
    case OrderActionENUM::changeOfferExpirationDate: {
        if (!sale->state().openOrder())
            break;
        auto changing = OfferChangeExpirationDateDialog::open(context, sale);
        co_await std::move(changing);
        break;
    }
    case OrderActionENUM::changeToOffer: {
        auto offering = onOpenCreateOfferDialog(context, sale);
        co_await std::move(offering);
        break;
    }
    case OrderActionENUM::changeToOrder: {
        auto changing = sale->onChangeTypeToOrder();
        co_await std::move(changing);
        break;
    }
    case OrderActionENUM::orderHandling: {
        if (!sale->state().openOrder())
            break;
        auto handling = onOpenAddOrderHandlingDialog(context, sale);
        co_await std::move(handling);
        break;
    }
    case OrderActionENUM::history: {
        const Order* open = sale->state().openOrder();
        if (!open)
            break;
        // The slot takes the order by value, so the history works on its own copy even if the sale
        // changes while it is shown.
        auto showing = dialogs.orderHistory(context, *open);
        co_await std::move(showing);
        break;
    }
    case OrderActionENUM::note: {
        auto noting = onOpenOrderNoteDialog(context, sale);
        co_await std::move(noting);
        break;
    }
    case OrderActionENUM::delete_: {
        auto deleting = onDeleteOrderDialog(context, sale);
        co_await std::move(deleting);
        break;
    }
    }
}

// Asks first and tells the sale only after a yes. The sale is kept alive by the parameter during
// the question, while the widget may disappear.
QCoro::Task<void> VatFreeConfirmDialog::open(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    QPointer<QWidget> view(context);
    GlobalConfirmDialogOptions o;
    o.bodyText = AppLocalizations::current().changeOrderToVatFreeConfirmDialogText();
    auto asking = openerSet<SaleActionDialogs>().confirm(context, GlobalConfirmDialogType::yesNo, std::move(o));
    const std::optional<bool> answer = co_await std::move(asking);
    // Comparing the optional with true treats no answer like a no: both leave the sale as it is.
    if (answer == true && view)
        sale->onCreateNextVatFreeToggled();
}

} // namespace tallyra
