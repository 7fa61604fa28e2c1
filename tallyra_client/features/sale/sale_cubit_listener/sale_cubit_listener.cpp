/*
 * Compares successive published states of a sale and turns the differences into overlay holds,
 * banners, callbacks and spawned dialogs. The constructor takes a snapshot, the change signal
 * hands the old and new state to react, and react compares them part by part. A loaded order goes
 * through runOrderLoaded, which also runs on the first show because an order opened earlier
 * publishes no change. Longer dialog sequences run as detached coroutines that hold the sale by
 * shared pointer and the widget by QPointer, so they can stop when the view is destroyed during an
 * await.
 */
#include "features/sale/sale_cubit_listener/sale_cubit_listener.h"

#include <QAbstractScrollArea>
#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/diagnostics/failure_text.h"
#include "core/state/spawn.h"
#include "features/sale/activation_code/digital_product_activation_code_dialog.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/sale_dialogs/sale_operation_watch.h"
#include "features/sale/ui_functions/line_actions.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

// The steps after a product was added: its price when 0, its activation code, its add-ons.
QCoro::Task<void> listenerProductFollowUp(QPointer<QWidget> view, std::shared_ptr<SaleCubit> sale, OrderItem item)
{
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    // The item is a copy taken when the add completed. A price of exactly 0 asks for one; the
    // later steps go on whether or not the dialog changed anything.
    if (item.itemPrice == 0) {
        auto pricing = dialogs.changePrice(view.data(), sale, item);
        co_await std::move(pricing);
        // The wrapper can be destroyed while the dialog is open. QPointer then reads null, and the
        // remaining steps would have no widget to open over.
        if (!view)
            co_return;
    }
    // A missing code and an empty one both lead to the question; a line whose code is already
    // filled in skips it.
    if (item.hasDigitalActivationCode() && item.digitalActivationCode().value_or(QString()).isEmpty()) {
        auto asking = onRequestDigitalProductActivationCode(view.data(), sale, item);
        co_await std::move(asking);
        if (!view)
            co_return;
    }
    if (!item.isAddonAllowed())
        co_return;
    // The task's own shared pointer keeps the sale alive during the fetch, even if the listener
    // goes away meanwhile.
    auto fetching = sale->onFetchAddons(item.orderItemUid);
    const QList<OrderItemAddon> addons = co_await std::move(fetching);
    if (!view)
        co_return;
    // The fetched list may hold other link types, which do not justify an offer on their own. An
    // empty list gives false and ends the follow-up here.
    const bool offered = std::any_of(addons.begin(), addons.end(), [](const OrderItemAddon& a) {
        return a.productLinkType == ProductLinkTypeENUM::insurance
            || a.productLinkType == ProductLinkTypeENUM::accessory || a.productLinkType == ProductLinkTypeENUM::service;
    });
    if (!offered)
        co_return;
    // The add-ons are offered only while the line's order is still the sale's and neither parked
    // nor confirmed meanwhile (the offer would otherwise open over whatever the sale made way for).
    const SaleState& now = sale->state();
    // This points into the sale's state, so it is used only up to the check below, with no await
    // in between. If the seller removed the line while the add-ons were being fetched, none_of
    // finds no matching uid and the offer is dropped.
    const Order* open = now.openOrder();
    if (!open || sale->isEndingOrder() || now.orderParkState.isInProgress() || now.orderConfirmState.isInProgress()
        || std::none_of(open->items.begin(), open->items.end(),
                        [&item](const OrderItem& line) { return line.orderItemUid == item.orderItemUid; }))
        co_return;
    auto adding = onAddAddons(view.data(), sale, item);
    co_await std::move(adding);
}

QCoro::Task<void> listenerOpenPayment(QPointer<QWidget> view, PaymentDialogOptions options)
{
    // The task is started from a timer, so the view may already be gone before the first step.
    if (!view)
        co_return;
    auto paying = openerSet<SaleActionDialogs>().openPayment(view.data(), std::move(options));
    co_await std::move(paying);
}

} // namespace

// The snapshot is taken here, so the first publication is compared with the state at construction.
// Whatever was in the sale before that counts as old and triggers no reaction in react.
SaleCubitListener::SaleCubitListener(std::shared_ptr<SaleCubit> sale, SaleCubitListenerOptions options, QWidget* parent)
    : QWidget(parent), m_sale(std::move(sale)), m_options(std::move(options)),
      m_previous(std::make_unique<SaleState>(m_sale->state()))
{
    setObjectName(QStringLiteral("saleCubitListener"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The snapshot is replaced before react runs. If a reaction makes the sale publish again
    // synchronously, the nested call compares against this state and does not repeat the same
    // banners or dialogs. Both states are local copies, so the references react works with stay
    // unchanged during such a nested call.
    m_connection = connect(m_sale.get(), &CubitBase::changed, this, [this] {
        const SaleState next = m_sale->state();
        const SaleState previous = *m_previous;
        *m_previous = next;
        react(previous, next);
    });
}

// The sale is shared and may outlive this widget. QObject would drop the connection only in its
// own destructor, after the members used by the lambda are gone, so it is cut here first.
SaleCubitListener::~SaleCubitListener() { QObject::disconnect(m_connection); }

// A replaced child only leaves the layout; it is not deleted and keeps its parent. Passing null
// leaves the wrapper without a child.
void SaleCubitListener::setChild(QWidget* child)
{
    if (m_child)
        layout()->removeWidget(m_child);
    m_child = child;
    if (child) {
        // In Qt, setParent hides a widget even when the parent stays the same, so a child already
        // built inside this wrapper is left alone.
        if (child->parentWidget() != this)
            child->setParent(this);
        layout()->addWidget(child);
    }
}

// The area is kept as a QPointer, so a destroyed area or a null one simply turns the scrolling
// off.
void SaleCubitListener::setScrollArea(QAbstractScrollArea* area) { m_options.scrollArea = area; }

// Qt sends a show event again after each hide, hence the flag. Only the first one looks for an
// order that was open before this widget could see it arrive.
void SaleCubitListener::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shownOnce)
        return;
    // Set even when no order is open, because orders loaded from now on reach runOrderLoaded
    // through react.
    m_shownOnce = true;
    if (m_sale->state().hasOpenOrder())
        runOrderLoaded(m_sale->state());
}

// Each operation holds the overlay under its own key, so a finished print does not lift the
// overlay of a running park. Erasing the entry gives the hold up, and releasing a key that is not
// held does nothing.
void SaleCubitListener::holdOverlay(const QString& key, bool held)
{
    if (!held) {
        m_holds.erase(key);
        return;
    }
    // A second in-progress state for the same operation keeps the existing hold, so a single
    // release is enough.
    if (m_holds.find(key) != m_holds.end())
        return;
    // A reload of the order greys the sale alone: a dialog opened over it (the payment) keeps its
    // keys and clicks. Leaving the order holds the overlay above the sale as before.
    GlobalLoadingOverlayWidget* overlay = nullptr;
    // The search covers direct children only and also checks which widget the overlay covers, so
    // an overlay belonging to something nested deeper is not taken by mistake.
    if (key == u"order") {
        for (auto* own : findChildren<GlobalLoadingOverlayWidget*>(Qt::FindDirectChildrenOnly))
            if (own->covered() == this)
                overlay = own;
        if (!overlay)
            overlay = new GlobalLoadingOverlayWidget(this);
    } else {
        // The other keys cover the surroundings of the sale through the parent; without a parent
        // the wrapper itself has to do.
        overlay = GlobalLoadingOverlayWidget::of(parentWidget() ? parentWidget() : this);
    }
    m_holds.emplace(key, overlay->hold());
}

// Compares the two orders and says yes when the order first appears, its total changes sign, its
// total is zero after a change, or its recurring payment consent count differs. A change from 100
// to 250 needs no new read, while 0 to 250 and 100 to -50 do.
bool SaleCubitListener::paymentMethodsNeeded(const SaleState& previous, const SaleState& next)
{
    if (!next.order.data)
        return false;
    if (!previous.order.data)
        return true;
    const Order& before = *previous.order.data;
    const Order& now = *next.order.data;
    // This must come before the zero check below, or every publication with an unchanged zero
    // total would start another fetch.
    if (before == now)
        return false;
    const qint64 was = before.orderTotals.grandTotal;
    const qint64 is = now.orderTotals.grandTotal;
    // Reaching zero from either side is not caught here: -50 to 0 fails both halves and is handled
    // by the next check.
    if ((was <= 0 && is > 0) || (was >= 0 && is < 0))
        return true;
    if (is == 0)
        return true;
    return before.numberCustomerConsentForRecurringPayment() != now.numberCustomerConsentForRecurringPayment();
}

// Each block compares its own part of the two states and acts only on a difference. Several blocks
// can fire for one publication, and they run in the order written, with the loaded order after the
// line operations and the payment methods near the end.
void SaleCubitListener::react(const SaleState& previous, const SaleState& next)
{
    const AppLocalizations& l = AppLocalizations::current();
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    const auto closed = [this] {
        if (m_options.onOrderClosed)
            m_options.onOrderClosed();
    };

    // Leaving the order: parked, confirmed, deleted.
    const auto leaving = [&](const QString& key, const AsyncState<Order>& was, const AsyncState<Order>& is,
                             const std::function<QString(const QString&)>& banner) {
        // Without this, an old completed or failed state would show its banner again whenever some
        // other part of the sale changed.
        if (was == is)
            return;
        if (is.isInProgress()) {
            holdOverlay(key, true);
        } else if (is.isComplete()) {
            holdOverlay(key, false);
            // Other order types leave without a banner, but the closed callback below still runs
            // for them, as it does when the result is missing.
            if (is.result && is.result->orderType == OrderTypeENUM::order)
                dialogs.showSuccessBanner(banner(is.result->orderNumber));
            closed();
        } else if (is.isError()) {
            holdOverlay(key, false);
            dialogs.showErrorBanner(failureText(is.error));
        }
    };
    leaving(QStringLiteral("park"), previous.orderParkState, next.orderParkState,
            [&l](const QString& n) { return l.orderParked(n); });
    leaving(QStringLiteral("confirm"), previous.orderConfirmState, next.orderConfirmState,
            [&l](const QString& n) { return l.orderConfirmed(n); });

    // Written out separately because its result is a text for the banner and not an order, so the
    // lambda above does not fit.
    if (previous.orderDeleteState != next.orderDeleteState) {
        const auto& is = next.orderDeleteState;
        if (is.isInProgress()) {
            holdOverlay(QStringLiteral("delete"), true);
        } else if (is.isComplete()) {
            holdOverlay(QStringLiteral("delete"), false);
            dialogs.showSuccessBanner(l.orderDeleted(is.result.value_or(QString())));
            closed();
        } else if (is.isError()) {
            holdOverlay(QStringLiteral("delete"), false);
            dialogs.showErrorBanner(failureText(is.error));
        }
    }

    // A changed type leaves the order open, so the closed callback is not called. The result
    // itself is the banner text, and an empty one shows nothing.
    if (previous.orderChangeTypeToOrderState != next.orderChangeTypeToOrderState) {
        const auto& is = next.orderChangeTypeToOrderState;
        if (is.isInProgress()) {
            holdOverlay(QStringLiteral("type"), true);
        } else if (is.isComplete()) {
            holdOverlay(QStringLiteral("type"), false);
            if (is.result && !is.result->isEmpty())
                dialogs.showSuccessBanner(*is.result);
        } else if (is.isError()) {
            holdOverlay(QStringLiteral("type"), false);
            dialogs.showErrorBanner(failureText(is.error));
        }
    }

    // Only a line that is not an add-on gets the follow-up, so accepting an offered add-on does
    // not start another round of questions. The follow-up is spawned because it waits for dialogs
    // and react must return.
    if (previous.productAddState != next.productAddState) {
        const auto& is = next.productAddState;
        if (is.isComplete() && is.result && !is.result->addon)
            spawn(listenerProductFollowUp(QPointer<QWidget>(this), m_sale, is.result->orderItem),
                  QStringLiteral("SaleCubitListener.productAdded"));
        else if (is.isError())
            dialogs.showErrorBanner(failureText(is.error ? std::optional(is.error->message) : std::nullopt));
    }

    // For operations that show neither an overlay nor a success message.
    const auto errorOnly = [&](const AsyncState<>& was, const AsyncState<>& is) {
        if (was != is && is.isError())
            dialogs.showErrorBanner(failureText(is.error));
    };
    errorOnly(previous.customerAddState, next.customerAddState);

    if (previous.orderItemUpdateState != next.orderItemUpdateState) {
        const auto& is = next.orderItemUpdateState;
        if (is.isComplete() && is.result) {
            // The two flags are checked independently, so one update can show both banners.
            if (is.result->changedToRequestPurchaseOrder) {
                dialogs.showSuccessBanner(l.saleOrderItemReservationTypeChangedToRequestPurchaseOrderBannerText());
                // The question about the remaining lines is asked only while there are deliverable
                // lines not yet marked to be ordered later.
                if (!next.deliverableItemsNotRequestedPurchaseOrder().isEmpty())
                    spawn(openRequestPurchaseOrderForRemainingOrderItemsDialog(this, m_sale),
                          QStringLiteral("SaleCubitListener.requestPurchase"));
            }
            if (is.result->changedToPurchaseOrder)
                dialogs.showSuccessBanner(l.saleOrderItemReservationTypeChangedToPurchaseOrderBannerText());
        } else if (is.isError()) {
            dialogs.showErrorBanner(failureText(is.error));
        }
    }
    errorOnly(previous.orderItemRemoveState, next.orderItemRemoveState);
    errorOnly(previous.orderNoteUpdateState, next.orderNoteUpdateState);

    // The order: a new status, or another value of it.
    if (previous.order != next.order) {
        const auto& is = next.order;
        if (is.isInProgress()) {
            holdOverlay(QStringLiteral("order"), true);
        } else if (is.isComplete()) {
            holdOverlay(QStringLiteral("order"), false);
            // Runs for each changed value of a completed order, not just after a reload, so
            // runOrderLoaded has to tolerate repeated calls for the same order.
            runOrderLoaded(next);
        } else if (is.isError()) {
            holdOverlay(QStringLiteral("order"), false);
            // The order state can differ while the status stays at error. Comparing the status
            // keeps such a change from showing the banner a second time.
            if (previous.order.status != is.status)
                dialogs.showErrorBanner(failureText(is.error));
        } else {
            // Covers the status left over after the three above, so that an order that is reset
            // while loading does not keep the overlay.
            holdOverlay(QStringLiteral("order"), false);
        }
    }

    // Reacts only to the step from false to true; while the flag stays set, later publications do
    // not close the order again.
    if (!previous.orderWasSettled && next.orderWasSettled)
        closed();

    if (previous.printOrderAsPdfState != next.printOrderAsPdfState) {
        // One call does both: the hold is taken in progress and dropped for whatever status
        // follows.
        holdOverlay(QStringLiteral("print"), next.printOrderAsPdfState.isInProgress());
        if (next.printOrderAsPdfState.isError())
            dialogs.showErrorBanner(failureText(next.printOrderAsPdfState.error));
    }
    if (previous.orderItemAddonsFetchState != next.orderItemAddonsFetchState) {
        holdOverlay(QStringLiteral("addons"), next.orderItemAddonsFetchState.isInProgress());
        if (next.orderItemAddonsFetchState.isError())
            dialogs.showErrorBanner(failureText(next.orderItemAddonsFetchState.error));
    }

    if (paymentMethodsNeeded(previous, next))
        spawn(m_sale->onGetPaymentMethods(), QStringLiteral("SaleCubitListener.paymentMethods"));
    // Looks at the status alone, so a repeated error with another text adds no second banner.
    if (previous.paymentMethods.status != next.paymentMethods.status && next.paymentMethods.isError())
        dialogs.showErrorBanner(failureText(next.paymentMethods.error));

    // Deferred to the next pass of the event loop, so the new line can be in the list before the
    // scroll range is read. Unlike the follow-up, this runs for add-on lines as well. With this as
    // context object, the timer dies with the widget.
    if (previous.productAddState != next.productAddState && next.productAddState.isComplete())
        QTimer::singleShot(0, this, [this] { scrollToNewest(); });
}

// Tells the owner about the load, then works out whether an unfinished payment should be opened
// again. The remembered key stops repeated calls for the same order from opening the payment more
// than once.
void SaleCubitListener::runOrderLoaded(const SaleState& state)
{
    if (m_options.onOrderLoaded)
        m_options.onOrderLoaded();
    const Order* order = state.openOrder();
    if (!order) {
        // Forgetting the key lets the payment resume if the same order is opened again later.
        m_resumedPayment.reset();
        return;
    }
    std::optional<QString> key;
    PaymentDialogOptions options;
    options.type = PaymentTypeENUM::openOrder;
    // Left unset when there is no callback, so the payment dialog can tell that adding a customer
    // is not offered.
    if (m_options.onAddCustomer)
        options.onAddCustomer = std::make_shared<const std::function<QCoro::Task<void>()>>(m_options.onAddCustomer);
    // A receipt in progress takes priority over the order as a whole, and the dialog then gets
    // only that receipt's lines. For order A1 and receipt R7 the key becomes A1/R7.
    if (state.receiptWithSettlementsInProgress) {
        const ReceiptResponse& receipt = *state.receiptWithSettlementsInProgress;
        key = order->orderUid + QLatin1Char('/') + receipt.orderReceiptUid;
        options.order = *order;
        options.orderItems = state.getOrderItemsOnReceipt(receipt.orderReceiptUid);
        options.orderReceipt = receipt;
    } else if (order->settleState == OrderSettleStateENUM::inProgress || order->hasSettlementsInProgress()) {
        key = order->orderUid;
        options.order = *order;
    }
    if (!key) {
        // Nothing is unfinished any more, so a payment that starts later on this order counts as
        // new.
        m_resumedPayment.reset();
        return;
    }
    // A receipt's payment resumed counts for its order as well.
    if (m_resumedPayment && (*m_resumedPayment == *key || m_resumedPayment->startsWith(order->orderUid + '/')))
        return;
    // With A1/R7 remembered, both A1 and A1/R9 stop at the check above. With A1 remembered, A1/R7
    // still passes, since A1 does not start with A1/.
    m_resumedPayment = key;
    QPointer<QWidget> view(this);
    // The payment opens after the current publication has been handled completely, not from inside
    // react. The options are captured by value because this function has returned by then.
    QTimer::singleShot(0, this, [view, options] {
        spawn(listenerOpenPayment(view, options), QStringLiteral("SaleCubitListener.resumePayment"));
    });
}

void SaleCubitListener::scrollToNewest()
{
    QAbstractScrollArea* area = m_options.scrollArea;
    if (!area || !isVisible())
        return;
    QScrollBar* bar = area->verticalScrollBar();
    // Two units of tolerance: with a maximum of 500, a value of 498 counts as being at the bottom
    // and 497 still scrolls.
    if (bar->value() >= bar->maximum() - 2)
        return;
    // The bar owns the animation, so destroying the bar ends it; otherwise it deletes itself when
    // it stops. No start value is set, so it begins at the current position.
    auto* animation = new QPropertyAnimation(bar, "value", bar);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setEndValue(bar->maximum());
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

// Asks, runs the batch update and asks again after a failure. The loop ends on a refusal, on
// success, when the view is gone or when no order is open.
QCoro::Task<void> openRequestPurchaseOrderForRemainingOrderItemsDialog(QWidget* context,
                                                                       std::shared_ptr<SaleCubit> sale)
{
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();
    SaleActionDialogs& dialogs = openerSet<SaleActionDialogs>();
    // The shared question closes on its answer; after a failure it is asked again.
    while (view) {
        GlobalConfirmDialogOptions o;
        o.bodyText = l.saleMarkRestOfProductsToBeOrderedLaterDialogPrompt();
        auto asking = dialogs.confirm(context, GlobalConfirmDialogType::requestPurchaseAll, std::move(o));
        const std::optional<bool> answer = co_await std::move(asking);
        // Closing the question without an answer counts as a no.
        if (answer != true || !view)
            co_return;
        // Filled only by the completion callback, so after the update an empty value means it did
        // not complete. It is shared because the callback holds its own reference.
        auto ended = std::make_shared<std::optional<bool>>();
        // Has to exist before the update starts, since it reports only status changes it sees
        // itself. It also shows the overlay and the error banner, and a new one is made for each
        // round of the loop.
        SaleOperationWatch watch(
            sale, context,
            [](const SaleState& s) {
                const auto& b = s.batchUpdateReservationTypeOnItemsToRequestPurchaseState;
                // No text is passed on, so the watch shows no success banner of its own; that
                // follows below.
                return SaleOperationWatch::Outcome{b.status, b.error, std::nullopt};
            },
            [ended](const SaleOperationWatch::Outcome&) { *ended = true; });
        auto updating = sale->onBatchUpdateReservationTypeOnItemsToRequestPurchase();
        co_await std::move(updating);
        if (!view)
            co_return;
        if (*ended) {
            dialogs.showSuccessBanner(l.saleProductsRegisteredToBeOrderedLaterSuccessBannerText());
            co_return;
        }
        // After a failure the order may be gone too, and then there is nothing left to ask about.
        if (!sale->state().hasOpenOrder())
            co_return;
    }
}

} // namespace tallyra
