/*
 * Builds the widget that shows a running payment and turns the processing cubit's state into
 * pages, banners, dialogs and calls on the payment flow. The view creates the cubit itself, and a
 * change signal runs two passes: one for one-time reactions such as banners and reports to the
 * flow, then one that redraws. Redrawing is guarded by a text key of what is shown, so polling
 * answers that change nothing leave widgets and focus alone. Button presses go back to the cubit,
 * which publishes the next state. The flow is held weakly, and the cubit is closed when the view
 * goes.
 */
#include "features/payment/processing/payment_processing_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/control_styles.h"
#include "core/theme/view_text_sizes.h"
#include "core/ui/accessible.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_status_messages.h"
#include "features/payment/processing/payment_cancel.h"
#include "features/payment/processing/payment_step_deps.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/error_view.h"
#include "widgets/list_tiles.h"
#include "widgets/styled_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// The name becomes the object name by which the label can be found. Strong raises the weight from
// 400 to 600; combined with muted, the line keeps that weight but takes the smaller size and
// secondary colour.
QLabel* procLabel(const QString& text, const char* name, bool strong = false, bool muted = false)
{
    // Terminal and gateway texts are shown as they come, never as markup.
    QLabel* label = styledLabel(
        text,
        [strong, muted](const TextTheme& t, const ColorTheme& c) {
            TextStyle style = t.bodyMedium.withWeight(strong ? 600 : 400);
            // A muted line is a size smaller, in the secondary text colour.
            return muted ? ViewTextSteps::smallerBody(t).withWeight(style.fontWeight).withColor(c.textMedium) : style;
        },
        true);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

// Returned without a parent, like the other builders here: the layout or parent it is put into
// takes ownership. An empty text leaves out the label, so the indicator stands alone.
QWidget* procWorking(const QString& text = {})
{
    auto* box = new QWidget;
    auto* column = new QVBoxLayout(box);
    // This stretch and the equal one at the end share the spare height, which keeps the content
    // vertically centred.
    column->addStretch(1);
    column->addWidget(new GlobalWorkingIndicatorWidget(40), 0, Qt::AlignCenter);
    if (!text.isEmpty()) {
        QLabel* label = procLabel(text, "paymentProcessingWorkingText");
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addStretch(1);
    return box;
}

// The method's name (with the issuer below it) and the amount.
QWidget* procDetails(const Settlement& settlement)
{
    // The row brings no margins of its own, so it lines up with whatever page holds it.
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("paymentProcessingDetails"));
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 0, 0, 0);
    auto* names = new QVBoxLayout;
    names->addWidget(procLabel(settlement.methodName(), "paymentProcessingMethodName", true));
    if (const std::optional<QString> issuer = settlement.shownIssuerName())
        names->addWidget(procLabel(*issuer, "paymentProcessingIssuer", false, true));
    // The names take all spare width, which pushes the amount to the right edge.
    h->addLayout(names, 1);
    auto* amount = new QVBoxLayout;
    QLabel* caption = procLabel(AppLocalizations::current().amount(), "paymentProcessingAmountCaption", false, true);
    caption->setAlignment(Qt::AlignRight);
    QLabel* value = procLabel(Price::fromInt(settlement.amount).displayable(), "paymentProcessingAmount", true);
    value->setAlignment(Qt::AlignRight);
    // Lets the seller mark and copy the amount.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    amount->addWidget(caption);
    amount->addWidget(value);
    h->addLayout(amount);
    return row;
}

// Page for a payment link that was sent to the customer: who received it, a busy indicator and,
// when the settlement carries one, the QR code.
QWidget* procDinteroLink(const Settlement& settlement)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("dinteroPaymentProcessingView"));
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    QLabel* waiting = procLabel(l.paymentDialogSettlementInProgressWaitingForPaymentConfirmationFromCustomerText(),
                                "paymentProcessingWaitingText", true);
    waiting->setAlignment(Qt::AlignCenter);
    column->addWidget(waiting);
    auto* sent = new QHBoxLayout;
    // The mobile number decides both the sentence and the recipient. With a number and an email
    // address both set, the number wins; with neither, the email sentence stands beside an empty
    // recipient.
    const std::optional<QString> mobile = settlement.getMobilePaymentParameter();
    sent->addWidget(procLabel(mobile ? l.paymentDialogSettlementInProgressPaymentLinkSentToCustomerMobileText()
                                     : l.paymentDialogSettlementInProgressPaymentLinkSentToCustomerEmailText(),
                              "paymentLinkSentText"),
                    1);
    sent->addWidget(procLabel(mobile.value_or(settlement.getEmailPaymentParameter().value_or(QString())),
                              "paymentLinkRecipient", true));
    column->addLayout(sent);
    column->addWidget(new GlobalWorkingIndicatorWidget(30), 0, Qt::AlignCenter);
    if (const std::optional<QString> qr = settlement.qrCodeData())
        column->addWidget(new PaymentQrCodeWidget(*qr, settlement.qrCodeDescription()), 0, Qt::AlignCenter);
    column->addStretch(1);
    return box;
}

// Page for a payment the customer completes on a payment page: no recipient and no QR code, just
// the progress text, the amount and the indicator.
QWidget* procDinteroCheckout(const Settlement& settlement)
{
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("dinteroCheckoutProcessingView"));
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    for (QLabel* label : {procLabel(AppLocalizations::current().paymentDialogCustomerPaymentPageInProgressText(),
                                    "paymentPageInProgressText"),
                          procLabel(Price::fromInt(settlement.amount).displayable(), "paymentPageAmount", true)}) {
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
    }
    column->addWidget(new GlobalWorkingIndicatorWidget(30), 0, Qt::AlignCenter);
    column->addStretch(1);
    return box;
}

} // namespace

// Words for the ways a settlement can end without payment. A status with no case of its own falls
// back to its member name, so a newly added status still shows something, though not translated.
QString settlementStatusText(SettlementStatusENUM status)
{
    const AppLocalizations& l = AppLocalizations::current();
    switch (status) {
    case SettlementStatusENUM::failed:
        return l.settlementStatusFailed();
    case SettlementStatusENUM::cancelledByMerchant:
        return l.settlementStatusWasCancelledByMerchant();
    case SettlementStatusENUM::cancelledByUser:
        return l.settlementStatusWasCancelledByCustomer();
    case SettlementStatusENUM::cancelledForce:
        return l.settlementStatusWasCancelledbyForce();
    case SettlementStatusENUM::deleted:
        return l.settlementStatusWasDeleted();
    case SettlementStatusENUM::denied:
        return l.settlementStatusWasDenied();
    case SettlementStatusENUM::rejected:
        return l.settlementStatusWasRejected();
    default:
        return memberName(status);
    }
}

// Chooses the page for a settlement that exists. The end state is tested first, so a terminated
// payment shows its result whichever provider ran it; the provider pages come next, and the
// general terminal page takes the rest. The return callback is used by the terminated page alone.
QWidget* paymentProcessingBody(const Settlement& settlement, const QList<PaymentMessage>& messages,
                               std::function<void()> onReturn)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (settlement.state == SettlementStateENUM::terminated) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("paymentProcessingTerminated"));
        auto* column = new QVBoxLayout(box);
        // Read from the settlement itself rather than from the messages passed in. The two empty
        // options below leave out the QR code, which has no use once the payment has ended.
        const QList<PaymentMessage> texts = settlement.textDisplayMessages();
        if (!texts.isEmpty())
            column->addWidget(new PaymentStatusMessagesWidget(settlement, texts, std::nullopt, std::nullopt));
        column->addStretch(1);
        auto* error =
            new GlobalErrorWidget(l.paymentDialogPaymentWasCancelledText(), settlementStatusText(settlement.status),
                                  {GlobalErrorActionItem{l.goBack(), std::move(onReturn)}});
        error->setObjectName(QStringLiteral("paymentProcessingCancelledView"));
        column->addWidget(error);
        column->addStretch(1);
        return box;
    }
    if (settlement.settlementCode == SettlementCodeENUM::dintero)
        return procDinteroLink(settlement);
    // The amount must be above zero: a settlement of 5000 gets the payment page, while one of 0 or
    // -5000 goes on to the general page below.
    if (settlement.settlementCode == SettlementCodeENUM::dinteroCheckout && settlement.amount > 0)
        return procDinteroCheckout(settlement);
    const std::optional<QString> qr = settlement.qrCodeData();
    // With neither a text nor a QR code to show, the page says that the payment is being
    // completed. One message or a code is enough to switch to the message page, which carries the
    // same details row.
    if (messages.isEmpty() && !qr) {
        auto* box = new QWidget;
        box->setObjectName(QStringLiteral("paymentProcessingWorking"));
        auto* column = new QVBoxLayout(box);
        column->addWidget(procDetails(settlement));
        column->addWidget(procWorking(l.completingPaymentText()), 1);
        return box;
    }
    return new PaymentStatusMessagesWidget(settlement, messages, qr, settlement.qrCodeDescription(),
                                           procDetails(settlement));
}

// The column must exist before the first render, which fills it. The step's work begins with the
// creation of the cubit, so no separate start call is needed.
PaymentProcessingView::PaymentProcessingView(std::shared_ptr<PaymentSessionRepository> session,
                                             std::shared_ptr<PaymentFlowCubit> flow, const PaymentStepDeps& deps,
                                             PaymentProcessingInput input, QWidget* parent)
    : QWidget(parent), m_flow(flow)
{
    setObjectName(QStringLiteral("paymentProcessingView"));
    setFocusPolicy(Qt::StrongFocus);
    // It holds the keys for the steps it shows.
    setAccessibleAs(this,
                    {.role = QAccessible::Grouping, .name = [] { return AppLocalizations::current().payment(); }});
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_cubit = PaymentProcessingCubit::create(std::move(session), deps.processing, std::move(input));
    // The dismiss key follows the same rule as the other ways out: while going back is not
    // allowed, pressing it does nothing.
    GlobalCallbackShortcuts::attach(this, {ShortcutsHelper::defined().dismiss.bind([this] {
                                        if (canGoBack())
                                            goBack();
                                    })});
    // With this view as the context object, Qt drops the connection when the view is destroyed.
    // Reactions run before drawing.
    connect(m_cubit.get(), &CubitBase::changed, this, [this] {
        listen();
        render();
    });
    // The cubit starts working inside its creation, before the connection above exists. These two
    // calls take up whatever state it has reached by now.
    listen();
    render();
}

// Letting go of the pointer would not be enough, because a cancel that is still running was handed
// a share of the cubit. Closing it ends its work for this view explicitly.
PaymentProcessingView::~PaymentProcessingView() { m_cubit->close(); }

// Leaves the step through the flow, and does nothing when the flow is already gone. An invoice
// payment passes false explicitly, whereas other payments use the flow's default argument.
void PaymentProcessingView::goBack()
{
    auto flow = m_flow.lock();
    if (!flow)
        return;
    if (m_cubit->state().isInvoicePayment)
        spawn(flow->onSettlementCanceled(false), QStringLiteral("PaymentProcessingReturn"));
    else
        spawn(flow->onSettlementCanceled(), QStringLiteral("PaymentProcessingReturn"));
}

// The first match wins, so the order matters. A payment cancelled before it landed can still carry
// a settlement error, and is tested first so that it reads as cancelled, not failed. A cancel
// under way likewise outranks the error of a lost answer.
QString PaymentProcessingView::heading() const
{
    const PaymentProcessingState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    if (s.cancelledBeforeLanding)
        return l.paymentDialogPaymentWasCancelledText();
    if (s.cancelRequested && m_cubit->canCancelUnanswered())
        return l.paymentCancelling();
    if (s.settlementCompleteOrCancelledRefreshOrderState.isError())
        return l.paymentUnableToGetOrder();
    if (s.settlement.isError())
        return s.createAnswerLost ? l.settlementAnswerLost() : l.settlementStatusFailed();
    if (s.settlement.isComplete() && s.settlement.data->state == SettlementStateENUM::terminated)
        return l.paymentDialogPaymentWasCancelledText();
    return l.paymentInProgress();
}

// Cancels a create that has no answer yet, without a dialog. The state is checked again at the
// press because it may have moved on since the button was drawn; a second press after the request
// was noted does nothing.
void PaymentProcessingView::onCancelUnansweredPressed()
{
    if (!m_cubit->canCancelUnanswered() || m_cubit->state().cancelRequested)
        return;
    spawn(m_cubit->onUserCanceledPayment(false), QStringLiteral("PaymentCancelUnanswered"));
}

void PaymentProcessingView::addCancelButton()
{
    const PaymentProcessingState& s = m_cubit->state();
    auto* divider = new GlobalHDividerWidget(std::nullopt, 0, this);
    m_column->addWidget(divider);
    // Fixed when the button is built, and it decides which cancel the press runs. This stays
    // correct because the same value is part of the render key: once the create is answered, the
    // key changes and a new button is built.
    const bool unanswered = m_cubit->canCancelUnanswered();
    m_cancel = new GlobalButton(
        GlobalButtonKind::primary, AppLocalizations::current().cancel(),
        [this, unanswered] {
            if (unanswered)
                onCancelUnansweredPressed();
            else
                onCancelPressed();
        },
        {}, this);
    m_cancel->setObjectName(QStringLiteral("paymentProcessingCancel"));
    m_cancel->setWorking(s.cancelSettlementState.isInProgress());
    // No cancel can be started while the order is being read again after the settlement's end.
    m_cancel->setButtonDisabled(s.settlementCompleteOrCancelledRefreshOrderState.isInProgress());
    m_column->addWidget(m_cancel, 0, Qt::AlignRight);
    // Once the page shows.
    FocusNodeX::requestFocusNextTurn(m_cancel, [button = m_cancel]() -> QWidget* {
        if (button)
            return button;
        return nullptr;
    });
}

// Cancels a settlement that is known. Without one there is nothing to name in the call, and a
// cancel already in progress is not started twice. The settlement and the shared cubit are handed
// on, so the cubit lives until that task is done.
void PaymentProcessingView::onCancelPressed()
{
    const PaymentProcessingState& s = m_cubit->state();
    if (!s.settlement.data || s.cancelSettlementState.isInProgress())
        return;
    spawn(onCancelPayment(this, *s.settlement.data, m_cubit), QStringLiteral("PaymentCancel"));
}

void PaymentProcessingView::listen()
{
    // A copy, not a reference: the calls below can make the cubit publish again, and one pass must
    // judge a single state throughout.
    const PaymentProcessingState s = m_cubit->state();
    const PaymentProcessingState before = m_last;
    // Stored before any reaction runs, so a nested call compares against this state and does not
    // repeat the same banner.
    m_last = s;
    const AppLocalizations& l = AppLocalizations::current();
    // Shown on the step into the error. Later publications that still carry it stay silent.
    if (s.orderReceiptTasksState.isError() && !before.orderReceiptTasksState.isError())
        GlobalBanner::showErrorBanner(l.receiptTasksFetchFailed());
    if (s.canForceDelete && !m_forceDialogOpen) {
        // Set before the dialog is started, so another offer that arrives while it is open does
        // not stack a second one.
        m_forceDialogOpen = true;
        QPointer<PaymentProcessingView> self = this;
        const bool paymentPage = s.settlement.data && s.settlement.data->isCustomerPaymentPageSettlement();
        const std::optional<QString> error = s.cancelSettlementState.error;
        // The lambda captures nothing and takes its values as parameters. Parameters are copied
        // into the coroutine's frame, whereas captures would die with the lambda object while the
        // dialog is still open.
        auto ask = [](QPointer<PaymentProcessingView> view, bool paymentPage,
                      std::optional<QString> error) -> QCoro::Task<void> {
            const AppLocalizations& l = AppLocalizations::current();
            GlobalConfirmDialogOptions options;
            options.bodyText = l.paymentDialogConfirmCancelDialogText();
            if (error && !error->isEmpty()) {
                auto* text = new QLabel(*error);
                text->setObjectName(QStringLiteral("forceDeleteErrorText"));
                text->setTextFormat(Qt::PlainText);
                text->setWordWrap(true);
                // Caps a long provider text at three lines so it cannot swell the dialog: with a
                // line spacing of 18 the label ends at 54 pixels.
                text->setMaximumHeight(text->fontMetrics().lineSpacing() * 3);
                text->setTextInteractionFlags(Qt::TextSelectableByMouse);
                ControlStyles::textColor(text, ThemeManager::instance().palette().error);
                options.bodyContent = text;
            }
            // For a customer payment page the focus starts on the dialog's cancel button, so a
            // hasty Enter does not force the deletion.
            if (paymentPage) {
                options.autofocusPrimaryButton = false;
                options.autofocusCancelButton = true;
            }
            auto open = GlobalConfirmDialog::open(view, GlobalConfirmDialogType::force, options);
            const std::optional<bool> confirmed = co_await std::move(open);
            // The view may have been destroyed while the dialog was open; the guarded pointer is
            // null then, and nothing of the view may be touched.
            if (!view)
                co_return;
            // Cleared whatever the answer was, so a later offer can ask again.
            view->m_forceDialogOpen = false;
            // Both a refusal and a dialog closed without an answer leave the payment running.
            if (confirmed == true)
                spawn(view->m_cubit->onUserCanceledPayment(true), QStringLiteral("PaymentForceCancel"));
        };
        spawn(ask(self, paymentPage, error), QStringLiteral("PaymentForceCancelDialog"));
    }
    // Compares the whole cancel state, not just its error flag, so a second failure with another
    // text is shown too. The same failure published again is not.
    if (s.cancelSettlementState.isError() && !(before.cancelSettlementState == s.cancelSettlementState))
        GlobalBanner::showErrorBanner(failureText(s.cancelSettlementState.error));
    auto flow = m_flow.lock();
    // A completed settlement is held back while the order is being refreshed, so the flow does not
    // move on in the middle of that read. The flag keeps later publications of the same result
    // from reporting it again.
    if (s.settlement.isComplete() && s.settlement.data->state == SettlementStateENUM::complete
        && s.settlementCompleteOrCancelledRefreshOrderState.status != AsyncStatus::inProgress && !m_reportedComplete) {
        m_reportedComplete = true;
        if (flow)
            flow->onSettlementCompleted(*s.settlement.data);
    }
    // A retry that leaves the error state and fails again gets a new banner.
    if (s.settlement.isError() && !before.settlement.isError())
        GlobalBanner::showErrorBanner(failureText(s.settlement.error));
    // Reported once, though the start error that follows still carries it.
    if (s.orderIsNotOpen && !m_reportedNotOpen) {
        m_reportedNotOpen = true;
        GlobalBanner::showErrorBanner(l.paymentDialogOrderIsNotOpenBanner());
        if (flow)
            spawn(flow->onSettlementCanceled(), QStringLiteral("PaymentOrderNotOpen"));
    }
}

// Draws the current state. The heading and the cancel button are brought up to date on every call;
// the rest is rebuilt when the key differs from the last one drawn.
void PaymentProcessingView::render()
{
    const PaymentProcessingState& s = m_cubit->state();
    const AppLocalizations& l = AppLocalizations::current();
    if (const QString shown = heading(); shown != m_shownHeading) {
        m_shownHeading = shown;
        Q_EMIT headingChanged();
    }
    const bool cancelUnanswered = m_cubit->canCancelUnanswered();
    // The progress of a cancel is not part of the key below, so it has to be put on the existing
    // button here, before the early return.
    if (m_cancel) {
        m_cancel->setWorking(s.cancelSettlementState.isInProgress());
        m_cancel->setButtonDisabled(s.settlementCompleteOrCancelledRefreshOrderState.isInProgress());
    }
    // Rebuilt only when what it shows changes.
    QString key = QString::number(int(s.settlement.status)) + QLatin1Char('|')
        + QString::number(int(s.settlementCompleteOrCancelledRefreshOrderState.status)) + QLatin1Char('|')
        + QString::number(int(s.createAnswerLost)) + QString::number(int(s.createMayStillLand))
        + QString::number(int(s.cancelRequested)) + QString::number(int(s.cancelledBeforeLanding))
        + QString::number(int(cancelUnanswered)) + QLatin1Char('|') + s.settlement.error.value_or(QString());
    // Once a settlement is known, its state, status, amount and messages count as well. A poll
    // that brings the same four gives the same key, whatever else in the settlement changed.
    if (s.settlement.data) {
        const Settlement& st = *s.settlement.data;
        key += QStringLiteral("|%1|%2|%3").arg(int(st.state)).arg(int(st.status)).arg(st.amount);
        for (const PaymentMessage& m : st.displayMessages)
            key += QLatin1Char('|') + m.key + QLatin1Char('=') + m.message;
    }
    // The five flags stand side by side in the key. A lost answer that may still land and can be
    // cancelled gives 11001; after the seller asks to cancel it becomes 11101, and the page is
    // rebuilt as the waiting page.
    if (key == m_shownKey)
        return;
    m_shownKey = key;
    while (QLayoutItem* item = m_column->takeAt(0)) {
        // Hidden at once so old and new content never show together, but deleted later: this pass
        // may have been set off by a click on one of these very buttons, whose handler is still
        // running.
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        // The layout gives up the item when it is taken out, so it must be freed here. The widget
        // is not owned by the item and is dealt with above.
        delete item;
    }
    // The old button is on its way to deletion, and the update at the top of this function must
    // not reach it on the next call.
    m_cancel = nullptr;
    // The retry actions hold the cubit weakly, so a button waiting for its deletion does not keep
    // it alive.
    std::weak_ptr<PaymentProcessingCubit> weak = m_cubit;
    QWidget* body = nullptr;
    // Tested before all other pages: the payment has ended and just the read after it failed.
    // Retry therefore checks the settlement again and does not start a new payment.
    if (s.settlementCompleteOrCancelledRefreshOrderState.isError()) {
        body = new GlobalErrorWidget(l.paymentUnableToGetOrder(),
                                     failureText(s.settlementCompleteOrCancelledRefreshOrderState.error),
                                     {GlobalErrorActionItem{l.retry(), [weak] {
                                                                if (auto c = weak.lock())
                                                                    spawn(c->onCheckForSettlementStatus(),
                                                                          QStringLiteral("PaymentRefreshRetry"));
                                                            }}});
        body->setObjectName(QStringLiteral("paymentProcessingRefreshError"));
    } else if (s.cancelRequested && cancelUnanswered) {
        // Stopped as soon as it shows: until then the cancel stays busy.
        body = procWorking(l.paymentCancelWaitingForCreate());
        body->setObjectName(QStringLiteral("paymentProcessingCancelWaiting"));
    } else if (s.cancelledBeforeLanding) {
        body = new GlobalErrorWidget(l.paymentDialogPaymentWasCancelledText(), s.settlement.error,
                                     {GlobalErrorActionItem{l.goBack(), [this] { goBack(); }}});
        // The error view here offers no retry, since the seller asked for this end and the create
        // can no longer land.
        body->setObjectName(QStringLiteral("paymentProcessingCancelledBeforeLanding"));
    } else if (s.settlement.isError()) {
        // Retry is offered for every start error. The second action depends on whether the create
        // may still land: a way back if it cannot, a cancel if it can and the cubit allows it.
        QList<GlobalErrorActionItem> actions{GlobalErrorActionItem{l.retry(), [weak] {
                                                                       if (auto c = weak.lock())
                                                                           c->onRetryInit();
                                                                   }}};
        // A payment that may still land is not left for a new one; it can be cancelled.
        if (!s.createMayStillLand)
            actions.append(GlobalErrorActionItem{l.goBack(), [this] { goBack(); }});
        else if (cancelUnanswered)
            actions.append(GlobalErrorActionItem{l.cancel(), [this] { onCancelUnansweredPressed(); }});
        body = new GlobalErrorWidget(s.createAnswerLost ? l.settlementAnswerLost() : l.settlementStatusFailed(),
                                     s.settlement.error, std::move(actions));
        body->setObjectName(QStringLiteral("paymentProcessingStartError"));
    } else if (!s.settlement.isComplete()) {
        // Neither failed nor answered yet: a bare indicator, with the cancel button added below
        // when the cubit allows a cancel.
        body = procWorking();
        body->setObjectName(QStringLiteral("paymentProcessingStarting"));
    } else {
        // Held weakly, so the page does not prolong the life of the flow; a press after the flow
        // has gone does nothing.
        std::weak_ptr<PaymentFlowCubit> flow = m_flow;
        body = paymentProcessingBody(*s.settlement.data, s.paymentDisplayMessages(), [flow] {
            if (auto f = flow.lock())
                spawn(f->onSettlementCanceled(), QStringLiteral("PaymentProcessingReturn"));
        });
    }
    body->setParent(this);
    m_column->addWidget(body, 1);
    m_body = body;
    // A failed refresh counts as not running even if the last known settlement is in progress,
    // because that page has its own retry action.
    const bool running = s.settlement.isComplete() && s.settlement.data->state == SettlementStateENUM::inProgress
        && !s.settlementCompleteOrCancelledRefreshOrderState.isError();
    // A create without an answer yet can be stopped from its first second; once asked, the cancel
    // stays busy until what may land has landed or its time has passed.
    const bool starting = cancelUnanswered && (!s.settlement.isError() || s.cancelRequested);
    if (running || starting) {
        addCancelButton();
    } else if (auto* error = qobject_cast<GlobalErrorWidget*>(body); error && !error->buttons().isEmpty()) {
        // The first action takes the keys once the page shows.
        QPointer<GlobalButton> first = error->buttons().first();
        FocusNodeX::requestFocusNextTurn(this, [first]() -> QWidget* {
            if (first)
                return first;
            return nullptr;
        });
    }
}

} // namespace tallyra
