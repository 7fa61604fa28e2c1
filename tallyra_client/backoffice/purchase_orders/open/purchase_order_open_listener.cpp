/*
 * Turns each state the cubit publishes into banners, a price question, scrolling, focus and
 * closing. The cubit's changed signal runs follow(), which swaps the new state for the remembered
 * one and hands both to purchaseOrderOpenListenerReaction. That function only decides; follow()
 * then carries the decision out, with banners first and closing last, because closing may end the
 * listener. The price question runs on as a coroutine of its own, so it holds the cubit weakly and
 * looks it up again after the answer.
 */
#include "backoffice/purchase_orders/open/purchase_order_open_listener.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <QWidget>

#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "backoffice/purchase_orders/open/purchase_order_open_dialogs.h"
#include "backoffice/purchase_orders/open/purchase_order_open_state.h"
#include "core/diagnostics/failure_text.h"
#include "core/enums/product_enums_x.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {

const QString kPoListenerLogName = QStringLiteral("PurchaseOrderOpenCubitListener");

} // namespace

void PurchaseOrderListenerReaction::show(bool error, const QString& text)
{
    PurchaseOrderListenerBanner banner{error, text};
    // Only the last banner is compared, so an error given twice in a row is listed once, while
    // error, success and the same error again stay three banners.
    if (!banners.isEmpty() && banners.last() == banner)
        return;
    banners.append(std::move(banner));
}

// Compares two states without touching a widget. The order of the checks is the order in which the
// banners appear, so moving a block can change which banner is left showing.
PurchaseOrderListenerReaction purchaseOrderOpenListenerReaction(const PurchaseOrderOpenState& previous,
                                                                const PurchaseOrderOpenState& current)
{
    const AppLocalizations& l = AppLocalizations::current();
    PurchaseOrderListenerReaction r;
    // This check doesn't compare with the previous state, so an error is reported for as long as
    // published states carry it. It relies on copyWith setting operations back to idle.
    if (const std::optional<QString> e = current.actionError(); e && !e->isEmpty())
        r.show(true, *e);
    const std::optional<PurchaseOrder>& order = current.purchaseOrder.data;
    const QString number = order ? order->purchaseNumber : QString();
    // An outcome counts only when it differs from the one before. Two equal completions in a row
    // are announced once unless another value, such as idle, was published between them.
    const auto changed = [](const auto& before, const auto& now) { return !(before == now); };
    const auto failed = [&](const auto& state) {
        if (state.isError())
            r.show(true, failureText(state.error));
    };

    if (changed(previous.updateGeneralDataState, current.updateGeneralDataState)) {
        if (current.updateGeneralDataState.isComplete())
            r.show(false, l.purchaseOrderWasUpdated(number));
        failed(current.updateGeneralDataState);
    }
    // actionError() doesn't cover pasted rows, so this is where their failure gets its banner.
    if (changed(previous.addPastedTableItemsState, current.addPastedTableItemsState))
        failed(current.addPastedTableItemsState);
    // The e-mail that went with a change to sent to supplier is told after the status, so that a
    // failed e-mail is the banner left showing.
    bool mailFailureTold = false;
    if (changed(previous.updateStatusState, current.updateStatusState)) {
        // The status is read from the order itself, so the order must already carry sentToSupplier
        // in the state that publishes the completion. Completing with another status adds no
        // success banner and doesn't close.
        if (current.updateStatusState.isComplete() && order
            && order->status == PurchaseOrderStatusENUM::sentToSupplier) {
            r.show(false, l.purchaseOrderStatusUpdated(number, label(order->status)));
            // With a failed e-mail the list can read error, success, error: actionError() gives
            // the first, and the repeat is kept because the success stands between them.
            if (current.sendOrderToEmailState.isError()) {
                failed(current.sendOrderToEmailState);
                mailFailureTold = true;
            }
            r.closes = true;
        }
        failed(current.updateStatusState);
    }
    if (!mailFailureTold && changed(previous.sendOrderToEmailState, current.sendOrderToEmailState))
        failed(current.sendOrderToEmailState);
    if (changed(previous.downloadOrderAsPdfState, current.downloadOrderAsPdfState)) {
        if (current.downloadOrderAsPdfState.isComplete())
            r.show(false, l.fileWasDownloaded(current.downloadOrderAsPdfState.result.value_or(QString())));
        failed(current.downloadOrderAsPdfState);
    }
    if (changed(previous.printOrderAsPdfState, current.printOrderAsPdfState))
        failed(current.printOrderAsPdfState);
    // Shared by the operations after which the dialog has nothing left to show. A failure only
    // adds its banner and leaves the dialog open.
    const auto closing = [&](const AsyncState<>& before, const AsyncState<>& now, const QString& success) {
        if (!changed(before, now))
            return;
        if (now.isComplete()) {
            r.show(false, success);
            r.closes = true;
        }
        failed(now);
    };
    closing(previous.deleteOrderState, current.deleteOrderState, l.purchaseOrderWasDeleted(number));
    closing(previous.archiveOrderState, current.archiveOrderState, l.purchaseOrderWasArchived(number));
    closing(previous.setToInTransitState, current.setToInTransitState, l.purchaseOrderWasSetToInTransit(number));
    if (changed(previous.setToPartiallyReceivedState, current.setToPartiallyReceivedState)) {
        if (current.setToPartiallyReceivedState.isComplete() && order)
            r.show(false, l.purchaseOrderStatusUpdated(number, label(order->status)));
        failed(current.setToPartiallyReceivedState);
    }
    // Focus moves only when the deleted line was the last one; with lines remaining it stays where
    // it is.
    if (changed(previous.deleteItemState, current.deleteItemState)) {
        if (current.deleteItemState.isComplete() && order && order->items.isEmpty())
            r.focusMainAction = true;
        failed(current.deleteItemState);
    }
    if (changed(previous.recalculateFreightCostState, current.recalculateFreightCostState)) {
        if (current.recalculateFreightCostState.isComplete() && order)
            r.show(
                false,
                l.purchaseOrderFreightCostRecalculatedSuccessBannerText(Price::fromInt(order->freight).displayable()));
        failed(current.recalculateFreightCostState);
    }
    if (changed(previous.updateSupplierProductPurchasePriceState, current.updateSupplierProductPurchasePriceState)) {
        if (current.updateSupplierProductPurchasePriceState.isComplete())
            r.show(false, l.purchaseOrderSupplierProductPurchasePriceUpdatedBannerText());
        failed(current.updateSupplierProductPurchasePriceState);
    }
    if (changed(previous.promptUpdateSupplierProductPurchasePriceState,
                current.promptUpdateSupplierProductPurchasePriceState))
        failed(current.promptUpdateSupplierProductPurchasePriceState);
    // Both states need order data, so the first load doesn't scroll. Going from 3 lines to 4 does,
    // whichever operation added the line.
    if (previous.purchaseOrder.data && order && order->items.size() > previous.purchaseOrder.data->items.size())
        r.scrollToTop = true;
    return r;
}

void PurchaseOrderListenerReaction::showBanners() const
{
    for (const PurchaseOrderListenerBanner& b : banners) {
        if (b.error)
            GlobalBanner::showErrorBanner(b.text);
        else
            GlobalBanner::showSuccessBanner(b.text);
    }
}

PurchaseOrderOpenCubitListener::PurchaseOrderOpenCubitListener(QWidget* owner,
                                                               const std::shared_ptr<PurchaseOrderOpenCubit>& cubit,
                                                               Options options)
    : QObject(owner), m_owner(owner), m_cubit(cubit), m_options(std::move(options)),
      m_previous(std::make_unique<PurchaseOrderOpenState>(cubit->state()))
{
    // With this as the context object, Qt drops the connection when the listener is destroyed, so
    // the lambda can't run on a dead listener.
    connect(cubit.get(), &CubitBase::changed, this, [this] { follow(); });
}

// Defined here because the header only forward-declares PurchaseOrderOpenState, and unique_ptr
// needs the complete type to delete it.
PurchaseOrderOpenCubitListener::~PurchaseOrderOpenCubitListener() = default;

void PurchaseOrderOpenCubitListener::follow()
{
    auto cubit = m_cubit.lock();
    if (!cubit)
        return;
    const PurchaseOrderOpenState current = cubit->state();
    // The new state is stored before any reaction runs, so a change published from within a
    // reaction is compared with this state and doesn't announce its outcomes twice.
    const PurchaseOrderOpenState previous = std::exchange(*m_previous, current);
    const PurchaseOrderListenerReaction r = purchaseOrderOpenListenerReaction(previous, current);
    r.showBanners();
    // askPrice() dereferences the prompt's result and the supplier without testing them, so these
    // conditions are its precondition.
    if (!(previous.promptUpdateSupplierProductPurchasePriceState
          == current.promptUpdateSupplierProductPurchasePriceState)
        && current.promptUpdateSupplierProductPurchasePriceState.isComplete()
        && current.promptUpdateSupplierProductPurchasePriceState.result && current.supplier.data)
        askPrice();
    if (r.scrollToTop && m_options.scroll) {
        QScrollBar* bar = m_options.scroll->verticalScrollBar();
        // The animation is a child of the scroll bar and the bar is also the connection's context,
        // so both end with it if the dialog goes away during the 200 ms. Otherwise the animation
        // deletes itself when it stops.
        auto* slide = new QVariantAnimation(bar);
        slide->setStartValue(bar->value());
        slide->setEndValue(0);
        slide->setDuration(200);
        connect(slide, &QVariantAnimation::valueChanged, bar, [bar](const QVariant& v) { bar->setValue(v.toInt()); });
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
    if (r.focusMainAction && m_options.focusMainAction)
        m_options.focusMainAction();
    // Closing ends this listener with its dialog: nothing of it is read afterwards.
    if (r.closes && current.purchaseOrder.data && m_options.close)
        m_options.close(*current.purchaseOrder.data);
}

void PurchaseOrderOpenCubitListener::askPrice()
{
    auto cubit = m_cubit.lock();
    if (!cubit || !m_owner)
        return;
    const PurchaseOrderOpenState& s = cubit->state();
    const SupplierProductPurchasePriceUpdatePrompt prompt = *s.promptUpdateSupplierProductPurchasePriceState.result;
    // The lambda captures nothing on purpose. Its closure is gone once askPrice() returns, while
    // parameters are copied into the coroutine frame and outlive the wait for the answer.
    auto asking = [](QPointer<QWidget> at, std::weak_ptr<PurchaseOrderOpenCubit> weak, QString currency,
                     SupplierProductPurchasePriceUpdatePrompt p, Supplier supplier) -> QCoro::Task<void> {
        auto question = openUpdateSupplierProductPurchasePriceDialog(at, currency, p.unitPrice, p.purchasePrice,
                                                                     std::move(supplier));
        const bool yes = co_await std::move(question);
        // The cubit may have gone or been closed while the question was open. Once locked, it is
        // kept alive by c until the write has finished.
        auto c = weak.lock();
        if (!yes || !c || c->isClosed())
            co_return;
        auto writing = c->onUpdateSupplierProductPurchasePrice(p.unitPrice, p.supplierProductUid, p.supplierSku);
        co_await std::move(writing);
    };
    spawn(asking(m_owner, m_cubit, s.currencyCode(), prompt, *s.supplier.data), kPoListenerLogName);
}

} // namespace tallyra
