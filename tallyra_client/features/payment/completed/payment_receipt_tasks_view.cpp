/*
 * Shows the receipt tasks of a payment and lets the seller retry them or go on without them. The
 * cubit copies each session snapshot into its state, and the view rebuilds its rows from that
 * state whenever the cubit reports a change. Both buttons start coroutines that work through the
 * weakly held payment flow, so the view never extends the flow's life on its own. Two flags, one
 * for a running retry and one for an open question, keep a second press from starting the same
 * work twice. Everything after a wait first checks that the view still exists.
 */
#include "features/payment/completed/payment_receipt_tasks_view.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_panel_footer_focus.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/global_dialog.h"

namespace tallyra {

PaymentOrderReceiptTasksCubit::PaymentOrderReceiptTasksCubit(std::shared_ptr<PaymentSessionRepository> session)
    : PaymentSessionCubit(session, {session->paymentData()})
{
    // The base is seeded with the session's current data, so the state is usable before the first
    // snapshot arrives here.
    subscribeToPaymentSession([this](const PaymentData& data) { emit({data}); });
}

std::shared_ptr<PaymentOrderReceiptTasksCubit>
PaymentOrderReceiptTasksCubit::create(std::shared_ptr<PaymentSessionRepository> session)
{
    return std::shared_ptr<PaymentOrderReceiptTasksCubit>(new PaymentOrderReceiptTasksCubit(std::move(session)));
}

PaymentOrderReceiptTasksView::PaymentOrderReceiptTasksView(std::shared_ptr<PaymentSessionRepository> session,
                                                           std::shared_ptr<PaymentFlowCubit> flow,
                                                           PaymentPanelFooterFocus* footerFocus, QWidget* parent)
    : QWidget(parent), m_cubit(PaymentOrderReceiptTasksCubit::create(std::move(session))), m_flow(flow)
{
    setObjectName(QStringLiteral("orderReceiptTasksView"));
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* list = new QWidget(scroll);
    m_rows = new QVBoxLayout(list);
    m_rows->setContentsMargins(20, 20, 20, 20);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    GlobalDialogFooterButtonArgs retryArgs;
    retryArgs.label = l.retry();
    // The button and the submit shortcut start the same coroutine; its own guard makes the second
    // of two quick triggers a no-op.
    retryArgs.onPressed = [this] { spawn(retry(), QStringLiteral("ReceiptTasksRetry")); };
    retryArgs.focusNode = footerFocus ? footerFocus->primaryBtnFocusNode : nullptr;
    retryArgs.autofocus = true;
    GlobalDialogFooterButtonArgs ignoreArgs;
    ignoreArgs.label = l.ignoreAndContinue();
    ignoreArgs.primary = false;
    ignoreArgs.shortcutLabel = QString();
    ignoreArgs.onPressed = [this] { spawn(ignoreAndContinue(), QStringLiteral("ReceiptTasksIgnore")); };
    auto* footer = new GlobalDialogFooterWidget(retryArgs, ignoreArgs, this);
    m_retry = footer->primaryButton();
    m_ignore = footer->secondaryButton();
    // Both fit the half-width steps area.
    if (m_ignore)
        m_ignore->setMaximumWidth(172);
    column->addWidget(footer);
    GlobalCallbackShortcuts::attach(this, {ShortcutsHelper::defined().submit.bind([this] {
                                        spawn(retry(), QStringLiteral("ReceiptTasksRetry"));
                                    })});
    connect(m_cubit.get(), &CubitBase::changed, this, &PaymentOrderReceiptTasksView::render);
    // The changed signal only reports later changes, so the first rows are drawn by hand. This has
    // to follow the footer's creation, because render also sets the state of the retry button.
    render();
    if (m_retry)
        FocusNodeX::requestFocus(m_retry);
}

PaymentOrderReceiptTasksView::~PaymentOrderReceiptTasksView() { m_cubit->close(); }

// Rebuilds the whole list instead of matching rows to tasks, and is also called when only the
// retry flag has changed.
void PaymentOrderReceiptTasksView::render()
{
    // takeAt hands the layout item to the caller, hence the delete. The widget inside is a
    // separate object and goes through deleteLater, so a row whose own handler led here is not
    // destroyed while that handler runs. The trailing stretch is an item without a widget, which
    // the null check covers.
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (const BasicOrderReceiptTask& task : m_cubit->state().paymentData.orderReceiptTasks)
        m_rows->addWidget(new GlobalOrderReceiptTaskWidget(task, m_rows->parentWidget()));
    m_rows->addStretch(1);
    if (m_retry) {
        m_retry->setWorking(m_retrying);
        m_retry->setButtonDisabled(m_retrying);
    }
}

QCoro::Task<void> PaymentOrderReceiptTasksView::retry()
{
    if (m_retrying)
        co_return;
    // Locked before the flag is set: if the flow is gone, the button is not left disabled. The
    // local pointer then keeps the flow alive for the whole wait.
    auto flow = m_flow.lock();
    if (!flow)
        co_return;
    QPointer<PaymentOrderReceiptTasksView> self = this;
    m_retrying = true;
    render();
    // The error is stored rather than handled in the catch block, so that success and failure
    // share the same way out: check the view, clear the flag, redraw, and only then show the
    // banner.
    std::exception_ptr failure;
    try {
        auto run = flow->onRetryFailedTasks();
        co_await std::move(run);
    } catch (...) {
        failure = std::current_exception();
    }
    // The view may have been destroyed during the wait; no member may be touched before this
    // check.
    if (!self)
        co_return;
    m_retrying = false;
    render();
    // The list keeps what it showed; the seller is told that the retry failed.
    if (failure)
        GlobalBanner::showErrorBanner(exceptionMessage(failure));
}

QCoro::Task<void> PaymentOrderReceiptTasksView::ignoreAndContinue()
{
    // Refused during a retry, whose outcome could change the tasks the question is about, and
    // while the question is already open.
    if (m_retrying || m_asking)
        co_return;
    QPointer<PaymentOrderReceiptTasksView> self = this;
    m_asking = true;
    auto asking = confirmIgnoringReceiptTasks(this, m_cubit->state().paymentData.orderReceiptTasks);
    const bool confirmed = co_await std::move(asking);
    if (!self)
        co_return;
    // Cleared before the answer is looked at, so a seller who declines can ask again.
    m_asking = false;
    if (!confirmed)
        co_return;
    // Locked only now, since the flow may have ended while the question was open.
    if (auto flow = m_flow.lock())
        flow->onIgnoreFailedTasks();
}

} // namespace tallyra
