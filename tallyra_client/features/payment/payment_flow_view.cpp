/*
 * Shows the payment flow's stack as child widgets lying over one another, with just the last one
 * visible. A change of the flow runs sync(), which keeps the pages whose keys still match from the
 * bottom up, drops the others and has build() make new ones from the state values. A new top page
 * then fades in and gets the keyboard focus unless it already has it inside. The flow is held
 * weakly, so these pages do not keep it alive, and sync() does nothing once it is gone.
 */
#include "features/payment/payment_flow_view.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QVBoxLayout>
#include <algorithm>

#include "core/extensions/focus_extensions.h"
#include "core/state/spawn.h"
#include "core/ui/accessible.h"
#include "features/payment/completed/payment_completed_views.h"
#include "features/payment/completed/payment_receipt_tasks_view.h"
#include "features/payment/order_statuses_view.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_method_input_view.h"
#include "features/payment/payment_methods_view.h"
#include "features/payment/processing/payment_processing_view.h"
#include "features/payment/processing/payment_step_deps.h"
#include "features/payment/use_steps/payment_use_authorized_payment.h"
#include "features/payment/use_steps/payment_use_pre_payments.h"
#include "l10n/app_localizations.h"
#include "widgets/error_view.h"
#include "widgets/tween.h"

namespace tallyra {

PaymentFlowPages::PaymentFlowPages(std::shared_ptr<PaymentSessionRepository> session,
                                   std::shared_ptr<PaymentFlowCubit> flow, PaymentPanelFooterFocus* footerFocus,
                                   QWidget* parent, std::shared_ptr<OrderPaymentCubit> orderPayment,
                                   PaymentInputBackend inputBackend, std::shared_ptr<const PaymentStepDeps> steps)
    : QWidget(parent), m_session(std::move(session)), m_flow(flow), m_orderPayment(orderPayment),
      m_inputBackend(std::move(inputBackend)), m_footerFocus(footerFocus), m_steps(std::move(steps)),
      m_fade(new ClockTween(200, QEasingCurve::Linear, 1, this))
{
    setObjectName(QStringLiteral("paymentFlowPages"));
    // Looks the effect up on each tick instead of keeping a pointer: it belongs to the page, and
    // goes when the page is deleted or the fade has finished.
    connect(m_fade, &ClockTween::valueChanged, this, [this](double v) {
        if (QWidget* top = currentPage())
            if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(top->graphicsEffect()))
                effect->setOpacity(v);
    });
    // An effect makes Qt draw the page through an off-screen picture. Taking it away, which also
    // deletes it, lets the finished page paint directly again.
    connect(m_fade, &ClockTween::finished, this, [this] {
        if (QWidget* top = currentPage())
            top->setGraphicsEffect(nullptr);
    });
    connect(flow.get(), &CubitBase::changed, this, &PaymentFlowPages::sync);
    // The signal reports later changes only, so the steps already on the stack are shown here. The
    // fade must exist by now, since sync() starts it.
    sync();
}

// Can be null although the list has entries: the QPointer clears itself when a page is destroyed
// elsewhere.
QWidget* PaymentFlowPages::currentPage() const { return m_pages.isEmpty() ? nullptr : m_pages.last().widget.data(); }

std::optional<QString> PaymentFlowPages::stepHeading() const
{
    // The cast gives null for other kinds of page and for no page, and both end as "no heading of
    // its own".
    if (const auto* processing = qobject_cast<const PaymentProcessingView*>(currentPage()))
        return processing->heading();
    return std::nullopt;
}

QStringList PaymentFlowPages::keys() const
{
    QStringList out;
    for (const Page& p : m_pages)
        out << p.key;
    return out;
}

void PaymentFlowPages::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // No layout manages the pages. Hidden ones are resized too, so a lower page has the right size
    // when the step above it goes.
    for (const Page& p : m_pages)
        if (p.widget)
            p.widget->setGeometry(rect());
}

// Each page is made in its place: a subtree moved under a styled parent is styled again whole.
QWidget* PaymentFlowPages::build(const PaymentFlowState& state)
{
    // sync() holds the flow while it calls this, so the lock succeeds here.
    auto flow = m_flow.lock();
    if (std::holds_alternative<PaymentFlowOrderStatusesState>(state))
        return new OrderStatusesView(m_session, flow, m_footerFocus, this);
    if (std::holds_alternative<PaymentFlowSelectPaymentMethodState>(state))
        return new PaymentMethodsView(m_session, flow, m_orderPayment.lock(), this);
    // The amount stays optional on its way to the view: empty means that no amount is fixed, which
    // differs from a fixed 0.
    if (const auto* input = std::get_if<PaymentFlowPaymentMethodInputState>(&state))
        return new PaymentMethodInputView(m_session, flow, m_footerFocus, m_inputBackend, input->paymentMethod,
                                          input->amount, this);
    if (std::holds_alternative<PaymentFlowUseAuthorizedPaymentState>(state))
        return new PaymentUseAuthorizedPaymentView(m_session, flow, m_footerFocus, this);
    // Both the deps and their use steps must be there; otherwise no later branch takes this state
    // and it ends as the empty page.
    if (const auto* use = std::get_if<PaymentFlowUsePrePaymentsState>(&state); use && m_steps && m_steps->useSteps)
        return new PaymentUsePrePaymentsView(m_session, flow, m_footerFocus, *m_steps->useSteps,
                                             use->continueAfterRestRefund, m_orderPayment.lock(), this);
    if (std::holds_alternative<PaymentFlowOrderReceiptTasksState>(state))
        return new PaymentOrderReceiptTasksView(m_session, flow, m_footerFocus, this);
    if (m_steps) {
        if (const auto* process = std::get_if<PaymentFlowProcessPaymentState>(&state)) {
            auto* view =
                new PaymentProcessingView(m_session, flow, *m_steps, PaymentProcessingInput::of(*process), this);
            // Passes the signal on as its own. Listeners then ask stepHeading(), which reads from
            // the top page.
            connect(view, &PaymentProcessingView::headingChanged, this, &PaymentFlowPages::stepHeadingChanged);
            return view;
        }
        // The completed views take a plain settlement, so a step that has none hands over a
        // default-made one.
        if (const auto* done = std::get_if<PaymentFlowSettlementCompletedState>(&state))
            return new PaymentFlowSettlementCompletedView(m_session, flow, *m_steps, m_footerFocus,
                                                          done->settlement.value_or(Settlement{}), this);
        if (const auto* done = std::get_if<PaymentFlowPrePaymentSettlementCompletedState>(&state))
            return new PaymentFlowPrePaymentSettlementCompletedView(m_session, flow, *m_steps, m_footerFocus,
                                                                    done->settlement.value_or(Settlement{}), this);
    }
    if (const auto* error = std::get_if<PaymentFlowErrorState>(&state)) {
        // The button's handler owns this copy. The state itself lies in the flow's stack, which a
        // retry may replace while the handler is still running.
        const PaymentFlowErrorState copy = *error;
        auto* view = GlobalErrorWidget::retry([copy] { copy.retry(); },
                                              AppLocalizations::current().somethingWentWrong(), true, error->message);
        view->setObjectName(QStringLiteral("paymentFlowErrorView"));
        return view;
    }
    // Reached by a state that no branch above took, such as a processing step without step deps. A
    // widget is returned in that case too, so pages and stack entries stay paired by index.
    auto* empty = new QWidget(this);
    empty->setObjectName(QStringLiteral("paymentFlowEmptyPage"));
    empty->setFocusPolicy(Qt::StrongFocus);
    // It holds the keys until the flow's first page comes.
    setAccessibleHolder(empty, &AppLocalizations::fetchingGeneralText);
    return empty;
}

void PaymentFlowPages::sync()
{
    // Held until the end, because the stack below is a reference into the flow.
    auto flow = m_flow.lock();
    if (!flow)
        return;
    const QList<PaymentFlowState>& stack = flow->stack();
    // The exit closes the dialog; nothing to show for it.
    if (!stack.isEmpty() && std::holds_alternative<PaymentFlowExitedState>(stack.first()))
        return;
    // Counts the pages that can stay. Pages a, b, c against stack keys a, b, d give 2: c is
    // dropped and d is built. After a step back to a, b it is 2 again and nothing is built. Just
    // the keys are compared, so a state with new content under the same key keeps its old page.
    qsizetype same = 0;
    while (same < m_pages.size() && same < stack.size() && m_pages.at(same).key == paymentFlowPageKey(stack.at(same)))
        ++same;
    const QWidget* topBefore = currentPage();
    while (m_pages.size() > same) {
        // Hidden at once, but deleted later from the event loop: the change may come from a
        // handler of this very page, which must still exist when that handler returns. The delay
        // also keeps its address from being reused, so the comparison with topBefore holds.
        if (QWidget* w = m_pages.takeLast().widget) {
            w->hide();
            w->deleteLater();
        }
    }
    for (qsizetype i = same; i < stack.size(); ++i) {
        QWidget* page = build(stack.at(i));
        // The error view is made without a parent. It must be moved in before its geometry is set,
        // since that is relative to the parent.
        if (page->parentWidget() != this)
            page->setParent(this);
        page->setGeometry(rect());
        m_pages.append({paymentFlowPageKey(stack.at(i)), page});
    }
    // Needed for new pages as well: a child added to a parent that is already shown stays hidden
    // until it is told to show.
    for (qsizetype i = 0; i < m_pages.size(); ++i)
        if (QWidget* w = m_pages.at(i).widget)
            w->setVisible(i == m_pages.size() - 1);
    QWidget* top = currentPage();
    // If the same page is still on top, neither fade nor focus is touched, so a change below it
    // does not disturb typing.
    if (top && top != topBefore) {
        // The fade's first frame is drawn at once: at no opacity the step would not be drawn at all
        // until the fade's first tick, a frame later.
        const double firstFrame = 16.0 / std::max(16, m_fade->durationMs());
        // With a duration of 200 ms the start is 16 / 200 = 0.08. The divisor is at least 16, so a
        // duration of 0 gives 1 and not a division by zero. Setting the effect also deletes one
        // left from an unfinished fade.
        auto* effect = new QGraphicsOpacityEffect(top);
        effect->setOpacity(firstFrame);
        top->setGraphicsEffect(effect);
        // The last fade left the tween at 1, so it is put back to the start before it runs to 1
        // again.
        m_fade->jumpTo(firstFrame);
        m_fade->animateTo(1);
        top->raise();
        // The step left may have held the focus: hidden, it hands it on to whatever comes next in
        // the window, behind the dialog. The focus comes back to the control this step last had.
        const QWidget* now = QApplication::focusWidget();
        // A control inside the new page that already took the focus keeps it.
        if (!now || !top->isAncestorOf(now)) {
            // Qt remembers the child of a page that last had the focus. It is used only while it
            // can still take keys; failing that, the page itself is asked, except for the order
            // statuses page, which is left as it is.
            QWidget* last = top->focusWidget();
            if (last && last != top && top->isAncestorOf(last) && last->isVisible() && last->isEnabled())
                FocusNodeX::requestFocus(last);
            else if (!qobject_cast<OrderStatusesView*>(top))
                FocusNodeX::requestFocus(top);
        }
    }
}

} // namespace tallyra
