/*
 * Pays the order, or the lines being paid, out of reserved gateway payments by capturing them on a
 * receipt. Pay and the submit key both reach the cubit's onSubmitted, which marks the session as
 * settling, runs the captures and emits one final state. The view turns that state into a banner
 * and a move of the payment flow. Cubit and view share the session repository: captures and
 * rereads change its data, and each publish makes the view compare and redraw. A capture in doubt
 * is settled before a new one is sent, and after a failure the backend is read again before the
 * attempt counts as failed.
 */
#include "features/payment/use_steps/payment_use_authorized_payment.h"

#include <QLabel>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

#include "core/diagnostics/exception_message.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_panel_footer_focus.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/loading_overlay.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// The order is no longer open: nothing is captured.
struct OrderNotOpenForCapture {};

using AuthorizedState = PaymentUseAuthorizedPaymentState;

// The refused flag decides where the seller ends up: with true the view also opens the payment
// methods, with false it shows the banner and stays on this step.
AuthorizedState authorizedFailure(QString text, bool refused)
{
    AuthorizedState s;
    s.submitState = AsyncState<std::optional<Settlement>>::failed(std::move(text));
    s.isRefusedByPaymentGateway = refused;
    return s;
}

} // namespace

PaymentUseAuthorizedPaymentCubit::PaymentUseAuthorizedPaymentCubit(std::shared_ptr<PaymentSessionRepository> session)
    : PaymentSessionCubit(std::move(session), {})
{}

// The constructor is private, so std::make_shared cannot reach it and the object is created with
// new here. Callers therefore get the cubit only in a shared_ptr.
std::shared_ptr<PaymentUseAuthorizedPaymentCubit>
PaymentUseAuthorizedPaymentCubit::create(std::shared_ptr<PaymentSessionRepository> session)
{
    return std::shared_ptr<PaymentUseAuthorizedPaymentCubit>(new PaymentUseAuthorizedPaymentCubit(std::move(session)));
}

// The in-progress state is both the guard against a second submit and what the view's overlay
// follows, so every path after it has to end in another state.
QCoro::Task<void> PaymentUseAuthorizedPaymentCubit::onSubmitted()
{
    auto self = selfPtr(this);
    if (state().submitState.isInProgress())
        co_return;
    session().setSettlementInProgress(true);
    AuthorizedState running;
    running.submitState = AsyncState<std::optional<Settlement>>::inProgress();
    emit(running);
    AuthorizedState next;
    std::exception_ptr failure;
    try {
        auto use = useAuthorizedPayments();
        next = co_await std::move(use);
    } catch (...) {
        failure = std::current_exception();
    }
    // Whatever escapes useAuthorizedPayments still becomes a failed state. Otherwise the state
    // would stay in progress and the check at the top would turn away every later submit.
    if (failure)
        next = authorizedFailure(exceptionMessage(failure), false);
    // Cleared before the final state goes out, so that whatever reacts to that state finds the
    // session no longer marked as settling.
    session().setSettlementInProgress(false);
    emit(next);
}

// Runs in three stages: settle a capture in doubt, capture what is still owed, then judge the
// result by the session's receipt. A failure is sorted into order not open, refused by the
// gateway, or unclear, and only the unclear one can still turn into a success.
QCoro::Task<PaymentUseAuthorizedPaymentState> PaymentUseAuthorizedPaymentCubit::useAuthorizedPayments()
{
    auto self = selfPtr(this);
    // Kept for after the try block, because co_await is not allowed inside a catch handler and the
    // recovery below has to await several reads.
    std::exception_ptr failure;
    bool orderNotOpen = false;
    try {
        // If the resend fails, the exception skips the new captures, so no second capture is sent
        // while the first is unresolved.
        if (session().hasCaptureInDoubt()) {
            auto resend = session().resendCaptureInDoubt();
            [[maybe_unused]] const auto resent = co_await std::move(resend);
        }
        // Looked at after the resend, which may have completed the receipt. In that case neither
        // the order check nor another capture is needed.
        const std::optional<ReceiptResponse>& receipt = session().orderReceipt();
        if (!receipt || receipt->settleState != ReceiptStateENUM::complete) {
            // The order is fetched again instead of trusting the session's copy, since it may have
            // been closed elsewhere while this step was open.
            auto read = session().getOrder();
            const Order order = co_await std::move(read);
            if (order.orderState != OrderOrderStateENUM::open)
                throw OrderNotOpenForCapture{};
            auto capture = captureReservations();
            co_await std::move(capture);
        }
    } catch (const OrderNotOpenForCapture&) {
        orderNotOpen = true;
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing new was captured on this path, so there is nothing to read back, and the seller gets
    // a text of its own instead of a general failure.
    if (orderNotOpen)
        co_return authorizedFailure(AppLocalizations::current().paymentDialogOrderIsNotOpenBanner(), false);
    if (!failure) {
        // The captures have been answered by now, so a failed reread must not turn them into an
        // error.
        try {
            auto reread = session().getOrder();
            [[maybe_unused]] const auto order = co_await std::move(reread);
        } catch (...) {}
        const std::optional<ReceiptResponse> receipt = session().orderReceipt();
        // The reservations covered only part of the amount. With 10000 to pay and 6000 reserved,
        // 4000 stays open: the submit is complete, but with no settlement, so the view shows no
        // success banner and leaves the next move to the flow.
        if (!receipt || receipt->settleState != ReceiptStateENUM::complete) {
            AuthorizedState done;
            done.submitState = AsyncState<std::optional<Settlement>>::complete(std::nullopt);
            co_return done;
        }
        auto complete = completeOnSettledReceipt(*receipt);
        co_return co_await std::move(complete);
    }
    const PaymentData& data = session().paymentData();
    if (isAuthorizedPaymentRefusal(failure)) {
        // The receipt is dropped only if it is not for chosen lines and holds no payments. One
        // that already carries a capture has to stay, or that money would lose its receipt.
        if (data.orderReceipt && !data.isOrderItemsPayment() && data.orderReceipt->hasNoPayments()) {
            try {
                auto discard = session().discardOrderReceipt();
                co_await std::move(discard);
            } catch (...) {}
        }
        // Best effort, like the discard above: the seller should see the refusal, not a failure of
        // the cleanup.
        try {
            auto reread = session().getOrder();
            [[maybe_unused]] const auto order = co_await std::move(reread);
        } catch (...) {}
        co_return authorizedFailure(exceptionMessage(failure), true);
    }
    // Any other failure: the capture may have landed after all.
    if (session().orderReceipt()) {
        // Both rereads are tried separately, so a failure of the first does not prevent the
        // second.
        try {
            auto reread = session().getOrderReceipt();
            [[maybe_unused]] const auto receipt = co_await std::move(reread);
        } catch (...) {}
    }
    try {
        auto reread = session().getOrder();
        [[maybe_unused]] const auto order = co_await std::move(reread);
    } catch (...) {}
    // A complete receipt outweighs the exception: if only the answer to the last capture was lost,
    // the payment is reported as done and not as failed.
    if (const std::optional<ReceiptResponse> receipt = session().orderReceipt();
        receipt && receipt->settleState == ReceiptStateENUM::complete) {
        auto complete = completeOnSettledReceipt(*receipt);
        co_return co_await std::move(complete);
    }
    // The first failure is the one shown, not one from the rereads. Pay can be pressed again and
    // then starts with the capture in doubt, if there is one.
    co_return authorizedFailure(exceptionMessage(failure), false);
}

// Goes through the reservations in the session's order and takes from each as much as the receipt
// still needs. An exception from a capture ends the loop, so later reservations stay untouched and
// the caller sorts out the failure.
QCoro::Task<void> PaymentUseAuthorizedPaymentCubit::captureReservations()
{
    auto self = selfPtr(this);
    const std::optional<AuthorizedPaymentUsage> usage = session().paymentData().authorizedPaymentUsage();
    if (!usage)
        co_return;
    // Taken now: the captures change the session's data as they go.
    const QList<Settlement> reservations = session().paymentData().usableReservations();
    // An existing receipt is used further, so a repeated attempt adds to the captures already on
    // it instead of starting a second receipt.
    if (!session().orderReceipt()) {
        auto create = session().createOrderReceiptForOpenOrderItems();
        [[maybe_unused]] const auto made = co_await std::move(create);
    }
    for (const Settlement& reservation : reservations) {
        // Read again on each pass, because the capture before it changes the state and the
        // remaining amount. The dereference relies on the receipt made or found above.
        const ReceiptResponse receipt = *session().orderReceipt();
        if (receipt.settleState == ReceiptStateENUM::complete)
            break;
        // With 10000 remaining and reservations of 6000 and 7000, the first pass captures 6000 and
        // the second min(7000, 4000) = 4000.
        const qint64 amount = std::min(reservation.reservationLeft(), receipt.settlementTotals.remaining);
        // Ends the whole loop, so a capture of zero or less is never requested.
        if (amount < 1)
            break;
        PendingReceiptCapture capture;
        capture.orderReceiptUid = receipt.orderReceiptUid;
        capture.storeUid = receipt.storeUid;
        // Each capture from this loop gets a uid of its own. A capture in doubt does not come
        // through here again but through the session's resend.
        capture.request.captureUid = QUuid::createUuid().toString(QUuid::WithoutBraces);
        capture.request.settlementUid = reservation.settlementUid;
        capture.request.amount = amount;
        // One after another: each waits for the answer to the one before.
        auto send = session().sendCapture(std::move(capture));
        [[maybe_unused]] const auto answer = co_await std::move(send);
    }
}

// Takes the receipt by value, so a session update during the await cannot change the settlements
// searched below.
QCoro::Task<PaymentUseAuthorizedPaymentState>
PaymentUseAuthorizedPaymentCubit::completeOnSettledReceipt(ReceiptResponse receipt)
{
    auto self = selfPtr(this);
    // The receipt is already settled, so failing to read its tasks does not spoil the result.
    try {
        auto tasks = session().getOrderReceiptTasks(receipt.orderReceiptUid, 5);
        [[maybe_unused]] const auto read = co_await std::move(tasks);
    } catch (...) {}
    // The last gateway settlement in the list wins: of two, the second is handed on. If there is
    // none, the result stays empty.
    std::optional<Settlement> last;
    for (const Settlement& s : receipt.settlements)
        if (s.settlementCode == SettlementCodeENUM::paymentGateway)
            last = s;
    AuthorizedState done;
    done.submitState = AsyncState<std::optional<Settlement>>::complete(last);
    co_return done;
}

// ---- View

namespace {

QString reservedMoney(qint64 amount) { return Price::fromInt(amount).displayable(); }

QLabel* reservedLabel(const QString& text, const char* name, bool title)
{
    auto* label = styledLabel(
        text, [title](const TextTheme& t, const ColorTheme&) { return title ? t.titleMedium : t.bodyMedium; }, true);
    label->setObjectName(QLatin1String(name));
    // Keeps markup characters in a text visible as typed instead of letting Qt detect rich text.
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// The scrolling content takes all spare height and the footer slot stays below it. Both layouts
// must exist before the first render and renderFooter, which fill them.
PaymentUseAuthorizedPaymentView::PaymentUseAuthorizedPaymentView(std::shared_ptr<PaymentSessionRepository> session,
                                                                 std::shared_ptr<PaymentFlowCubit> flow,
                                                                 PaymentPanelFooterFocus* footerFocus, QWidget* parent)
    : QWidget(parent), m_cubit(PaymentUseAuthorizedPaymentCubit::create(session)), m_flow(flow),
      m_footerFocus(footerFocus)
{
    setObjectName(QStringLiteral("paymentUseAuthorizedPaymentView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("paymentUseAuthorizedPaymentContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(20, 20, 20, 20);
    m_column->setSpacing(12);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    m_footerSlot = new QVBoxLayout;
    m_footerSlot->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_footerSlot);

    FormShortcutCallbacks keys;
    keys.onSubmit = [this] { submit(); };
    GlobalCallbackShortcuts::attach(this, GlobalFormShortcuts::bindingsFor(keys));
    // A publish may concern other data. Both methods compare with what they last showed and return
    // early if nothing of theirs changed.
    connect(session.get(), &PaymentSessionRepository::published, this, [this] {
        render();
        renderFooter();
    });
    connect(m_cubit.get(), &CubitBase::changed, this, &PaymentUseAuthorizedPaymentView::onState);
    render();
    renderFooter();
}

// A running submit may keep the cubit alive beyond the view, so it is closed explicitly and not
// left to the release of the pointer.
PaymentUseAuthorizedPaymentView::~PaymentUseAuthorizedPaymentView() { m_cubit->close(); }

void PaymentUseAuthorizedPaymentView::submit() { spawn(m_cubit->onSubmitted(), QStringLiteral("UseAuthorized.pay")); }

// Overlay and buttons follow every state, while banners and flow moves happen once per change of
// status.
void PaymentUseAuthorizedPaymentView::onState()
{
    const PaymentUseAuthorizedPaymentState& s = m_cubit->state();
    // The overlay comes before the buttons are disabled and goes after they are enabled again,
    // so that the focus it took goes back to Pay.
    if (s.submitState.isInProgress() && !m_overlay)
        m_overlay = std::make_unique<LoadingOverlayHold>(GlobalLoadingOverlayWidget::of(this)->hold());
    renderFooter();
    if (!s.submitState.isInProgress())
        m_overlay.reset();
    // A second failure is still reported, because the attempt passes through the in-progress
    // status in between.
    if (m_shownStatus == s.submitState.status)
        return;
    m_shownStatus = s.submitState.status;
    const AppLocalizations& l = AppLocalizations::current();
    auto flow = m_flow.lock();
    if (s.submitState.isError()) {
        const QString text = s.submitState.error.value_or(QString());
        GlobalBanner::showErrorBanner(text.isEmpty() ? l.somethingWentWrong() : text);
        if (s.isRefusedByPaymentGateway && flow)
            spawn(flow->onOpenPaymentMethods(), QStringLiteral("UseAuthorized.refused"));
    } else if (s.submitState.isComplete()) {
        // The result is an optional within an optional. No result and an empty settlement both
        // come out as nullopt here.
        const std::optional<Settlement> settlement = s.submitState.result.value_or(std::nullopt);
        if (settlement)
            GlobalBanner::showSuccessBanner(l.paymentCompleted());
        if (flow)
            spawn(flow->onAuthorizedPaymentUsed(settlement), QStringLiteral("UseAuthorized.used"));
    }
}

void PaymentUseAuthorizedPaymentView::render()
{
    const PaymentData& data = m_cubit->session().paymentData();
    const std::optional<AuthorizedPaymentUsage> usage = data.authorizedPaymentUsage();
    const auto shown = qMakePair(usage, data.hasCaptureInDoubt);
    if (m_shown == shown)
        return;
    m_shown = shown;
    // Deletion waits for the event loop, so the old widgets are hidden at once to keep them from
    // showing together with the new ones. The layout item is no QObject and is deleted directly.
    while (QLayoutItem* item = m_column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    if (!usage) {
        m_column->addStretch(1);
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    const qint64 left = usage->reservationsLeft;
    const qint64 toPay = usage->remainingToPay;
    // With 6000 reserved and 10000 to pay, 6000 is used and the text names a rest of 4000. With
    // 12000 reserved, 10000 is used. A negative value on either side gives 0.
    const qint64 usedNow = std::max<qint64>(0, std::min(left, toPay));
    m_column->addWidget(reservedLabel(l.paymentDialogPayWithAuthorizedPaymentTitle(reservedMoney(usedNow)),
                                      "useAuthorizedPaymentTitle", true));
    m_column->addWidget(
        left < toPay
            ? reservedLabel(l.paymentDialogAuthorizedPaymentRestText(reservedMoney(toPay - left)),
                            "useAuthorizedPaymentRest", false)
            : reservedLabel(l.paymentDialogPayWithAuthorizedPaymentSubtitle(), "useAuthorizedPaymentSubtitle", false));
    // With equal amounts the three rows would all repeat the figure in the title.
    if (left != toPay) {
        auto* rows = new QWidget;
        rows->setObjectName(QStringLiteral("useAuthorizedPaymentRows"));
        auto* rowColumn = new QVBoxLayout(rows);
        rowColumn->setContentsMargins(0, 0, 0, 0);
        rowColumn->setSpacing(4);
        rowColumn->addWidget(new GlobalKeyValueWidget(l.toPay(), reservedMoney(toPay)));
        rowColumn->addWidget(new GlobalKeyValueWidget(l.reserved(), reservedMoney(left)));
        rowColumn->addWidget(new GlobalKeyValueWidget(l.prePaymentUsedNow(), reservedMoney(usedNow)));
        m_column->addWidget(rows);
    }
    m_column->addStretch(1);
}

// Builds the footer once and afterwards only switches its buttons, so the buttons and their focus
// survive later changes.
void PaymentUseAuthorizedPaymentView::renderFooter()
{
    const bool busy = m_cubit->state().submitState.isInProgress();
    const bool inDoubt = m_cubit->session().paymentData().hasCaptureInDoubt;
    const auto shown = qMakePair(busy, inDoubt);
    if (m_footerShown == shown)
        return;
    const bool first = !m_footerShown;
    m_footerShown = shown;
    if (m_footer) {
        m_footer->primaryButton()->setEnabled(!busy);
        // With a capture in doubt the way back stays closed, while Pay stays open because it is
        // what sends that capture again.
        if (GlobalButton* back = m_footer->secondaryButton())
            back->setEnabled(!busy && !inDoubt);
        return;
    }
    const AppLocalizations& l = AppLocalizations::current();
    std::weak_ptr<PaymentFlowCubit> weakFlow = m_flow;
    GlobalDialogFooterButtonArgs pay;
    pay.label = l.pay();
    pay.autofocus = true;
    pay.disabled = busy;
    pay.focusNode = m_footerFocus ? m_footerFocus->primaryBtnFocusNode : nullptr;
    pay.onPressed = [this] { submit(); };
    GlobalDialogFooterButtonArgs back;
    back.label = l.selectPaymentMethod();
    back.primary = false;
    back.disabled = busy || inDoubt;
    back.focusNode = m_footerFocus ? m_footerFocus->secondaryBtnFocusNode : nullptr;
    back.onPressed = [weakFlow] {
        if (auto f = weakFlow.lock())
            spawn(f->onBackFromAuthorizedPaymentStep(), QStringLiteral("UseAuthorized.back"));
    };
    m_footer = new GlobalDialogFooterWidget(pay, back);
    m_footer->setObjectName(QStringLiteral("useAuthorizedPaymentFooter"));
    // Both buttons fit the half-width steps area: the main one gives up width to the label beside it.
    m_footer->primaryButton()->setFixedWidth(220);
    m_footerSlot->addWidget(m_footer);
    if (first) {
        // Queued because the first call comes from the constructor, when the button is not visible
        // yet. The QPointer covers a footer deleted before the call runs.
        QPointer<QWidget> focus = m_footer->primaryButton();
        QMetaObject::invokeMethod(
            this,
            [focus] {
                if (focus && focus->isVisible())
                    focus->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }
}

} // namespace tallyra
