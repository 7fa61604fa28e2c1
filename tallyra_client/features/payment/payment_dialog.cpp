/*
 * Shows one payment session as a dialog: a loading view, an error view with a retry, or a frame
 * with the order panel beside the payment steps. The session repository is shared by two state
 * holders, one for the order and one for the stack of steps, and their change signals drive what
 * is drawn. The steps and the frame are made once, when the session first loads, so the step
 * holder is null until then. The last state on the stack gives the title, and an exited state at
 * its bottom ends the dialog. The result travels from that state through the exited signal into a
 * shared slot, which is filled before the dialog is popped and read after it has gone.
 */
#include "features/payment/payment_dialog.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/keyboard/hold_shortcut.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "features/payment/order_payment_cubit.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_flow_view.h"
#include "features/payment/payment_order_view.h"
#include "features/payment/payment_panel_footer_focus.h"
#include "features/payment/payment_side_dialogs.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/loading_overlay.h"
#include "widgets/rich_text.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

// Picks the title from the topmost step and the sign of the amount. The order of the tests
// matters: the partial case must come before the completed case, which would otherwise match it.
// With a grand total of 10000 and a settle state other than complete the partial text is used;
// with -10000 the refund text is.
QString paymentStepTitle(const PaymentFlowState& top, const PaymentData& data, const std::optional<QString>& heading)
{
    const AppLocalizations& l = AppLocalizations::current();
    // A part of the order paid is not a payment completed: the title says so.
    if (std::holds_alternative<PaymentFlowSettlementCompletedState>(top) && data.grandTotal() >= 0
        && data.settleState() != OrderSettleStateENUM::complete)
        return l.thePartialPaymentWasSettled();
    // A completed pre-payment step skips the partial text above, whatever the settle state of the
    // order. A grand total of zero counts as a payment, not a refund.
    if (std::holds_alternative<PaymentFlowSettlementCompletedState>(top)
        || std::holds_alternative<PaymentFlowPrePaymentSettlementCompletedState>(top))
        return data.grandTotal() < 0 ? l.refundCompleted() : l.paymentDialogSettlementCompletedDialogTitle();
    // A failed, unknown or cancelled payment is not said to be in progress.
    if (std::holds_alternative<PaymentFlowProcessPaymentState>(top))
        return heading.value_or(l.paymentInProgress());
    if (const auto* input = std::get_if<PaymentFlowPaymentMethodInputState>(&top)) {
        // The sign of the entered amount decides between refund and payment. Without an entered
        // amount the grand total stands in: an input of -2500 on an order of 10000 is titled as a
        // refund.
        const qint64 amount = input->amount.value_or(data.grandTotal());
        return amount < 0 ? l.refundWith(input->paymentMethod.name) : l.payWith(input->paymentMethod.name);
    }
    if (std::holds_alternative<PaymentFlowSelectPaymentMethodState>(top))
        return l.selectPaymentMethod();
    if (std::holds_alternative<PaymentFlowUseAuthorizedPaymentState>(top))
        return l.useAuthorizedPayment();
    if (std::holds_alternative<PaymentFlowUsePrePaymentsState>(top))
        return l.usePrePayment();
    if (std::holds_alternative<PaymentFlowOrderReceiptTasksState>(top))
        return l.paymentDialogOrderReceiptTasksViewHeading();
    if (std::holds_alternative<PaymentFlowOrderStatusesState>(top))
        return l.paymentDialogStatusesViewHeading();
    if (std::holds_alternative<PaymentFlowErrorState>(top))
        return l.severityEnumLabelError();
    // States without a title of their own, such as the exited state, give an empty string.
    return {};
}

} // namespace

// The options are copied into the member first, because the parameter itself is moved on into the
// session below. The member copy keeps deciding the layout.
PaymentDialogView::PaymentDialogView(PaymentDialogOptions options, QString orderUid, QString storeUid,
                                     PaymentDialogDeps deps, QSize screen, QWidget* parent)
    : QFrame(parent), m_options(options), m_deps(std::move(deps)), m_screen(screen)
{
    setObjectName(QStringLiteral("paymentDialogView"));
    m_session = std::make_shared<PaymentSessionRepository>(m_deps.backend, std::move(options), std::move(orderUid),
                                                           std::move(storeUid));
    m_orderPayment = OrderPaymentCubit::create(m_session, m_deps.reads);

    const bool invoice = m_options.invoiceSettlement.has_value();
    // On a 1280 by 720 window this gives 1024 by 524, or 512 by 524 for an invoice payment, which
    // has no order panel beside the steps.
    setFixedSize(int(screen.width() * (invoice ? 0.4 : 0.8)), int(screen.height() * 0.8) - 52);

    auto* holder = new QWidget;
    m_body = new QStackedLayout(holder);
    m_loading = new QWidget;
    m_loading->setObjectName(QStringLiteral("paymentDialogLoading"));
    auto* centre = new QVBoxLayout(m_loading);
    centre->addWidget(new GlobalWorkingIndicatorWidget(50), 0, Qt::AlignCenter);
    m_body->addWidget(m_loading);

    // The shortcut callback holds the state holder weakly, so a key event that comes late finds
    // nothing to call instead of prolonging its life.
    std::weak_ptr<OrderPaymentCubit> weak = m_orderPayment;
    auto* hold = new GlobalHoldShortcut(
        ShortcutConfig(Qt::Key_M, true, true),
        [weak](bool held) {
            if (auto c = weak.lock())
                c->onSetShowGrossProfit(held);
        },
        holder);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(hold);

    // Connected before the first render, so no change after this point is missed. The direct call
    // draws the state the holder already has, which may be a finished load.
    connect(m_orderPayment.get(), &CubitBase::changed, this, &PaymentDialogView::render);
    render();
}

PaymentDialogView::~PaymentDialogView()
{
    // The steps exist only after a successful load, so a dialog closed while loading or on an
    // error has none to close.
    if (m_flow)
        m_flow->close();
    m_orderPayment->close();
}

QString PaymentDialogView::titleText() const { return m_title ? m_title->text() : QString(); }

// Runs on each change of the order state but switches the page only when the load status differs
// from the one last shown. The first time the status is complete the frame is built; later
// completions show the same frame, so the step reached is kept.
void PaymentDialogView::render()
{
    const OrderPaymentState& s = m_orderPayment->state();
    // Stands before the status test because a failed deletion does not change the load status and
    // would otherwise go unreported.
    if (s.deleteSettlementState.isError())
        GlobalBanner::showErrorBanner(failureText(s.deleteSettlementState.error));
    if (m_shownStatus == s.initState.status)
        return;
    m_shownStatus = s.initState.status;
    if (s.initState.isError()) {
        // Each failed load gets a new error view, since the view carries the error it was made
        // with. The old one is deleted later, because a retry runs from its own callback.
        if (m_error) {
            m_body->removeWidget(m_error);
            m_error->deleteLater();
        }
        std::weak_ptr<OrderPaymentCubit> weak = m_orderPayment;
        m_error = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), QStringLiteral("PaymentDialogRetry"));
            },
            AppLocalizations::current().somethingWentWrong(), true, s.initState.error);
        m_error->setObjectName(QStringLiteral("paymentDialogLoadError"));
        m_body->addWidget(m_error);
        m_body->setCurrentWidget(m_error);
        return;
    }
    if (!s.initState.isComplete()) {
        m_body->setCurrentWidget(m_loading);
        return;
    }
    if (!m_frame)
        buildFrame();
    m_body->setCurrentWidget(m_frame);
}

// Must run once and only after the session has loaded. The step holder is made first, since the
// pages take it; the signals are connected last, and the closing call to onFlowChanged handles the
// state the holder started with.
void PaymentDialogView::buildFrame()
{
    m_flow = PaymentFlowCubit::create(m_session);
    // Made in its place, top down: a subtree moved under a styled parent is styled again whole.
    m_frame = new QWidget(m_body->parentWidget());
    m_frame->setObjectName(QStringLiteral("paymentDialogFrame"));
    auto* row = new QHBoxLayout(m_frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // An invoice payment gets no order panel and no divider, so m_panel stays null for it and the
    // steps fill the row.
    if (!m_options.invoiceSettlement) {
        PaymentOrderViewWidget::Args panel;
        panel.sendInvoicesExternally = m_deps.sendInvoicesExternally;
        panel.onSelectCustomer = m_deps.selectCustomer;
        panel.onSelectCompanyCustomerContact = m_deps.selectCompanyCustomerContact;
        m_panel = new PaymentOrderViewWidget(m_orderPayment, panel, m_frame);
        row->addWidget(m_panel, 1);
        auto* divider = new GlobalVDividerWidget(std::nullopt, 20, m_frame);
        divider->setObjectName(QStringLiteral("paymentDialogDivider"));
        divider->setMinimumHeight(0);
        divider->setMaximumHeight(QWIDGETSIZE_MAX);
        divider->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        row->addWidget(divider);
    }
    m_footerFocus = new PaymentPanelFooterFocus(m_frame);
    m_pages =
        new PaymentFlowPages(m_session, m_flow, m_footerFocus, m_frame, m_orderPayment, m_deps.input, m_deps.steps);
    row->addWidget(m_pages, 1);
    // Escape on the steps that have no Escape of their own.
    GlobalCallbackShortcuts::attach(m_pages, {ShortcutsHelper::defined().dismiss.bind([this] { escapeInSteps(); })});
    m_body->addWidget(m_frame);
    connect(m_flow.get(), &CubitBase::changed, this, &PaymentDialogView::onFlowChanged);
    connect(m_pages, &PaymentFlowPages::stepHeadingChanged, this, &PaymentDialogView::renderHeader);
    onFlowChanged();
}

// Builds the title anew and swaps it into the header. It can be called before the header exists,
// when the session loads within the constructor; it then does nothing, and build calls it again
// once it has set the slot.
void PaymentDialogView::renderHeader()
{
    if (!m_titleSlot || !m_flow || m_flow->stack().isEmpty())
        return;
    const PaymentData& data = m_session->paymentData();
    const AppLocalizations& l = AppLocalizations::current();
    RichTextBuilder title;
    title.style = ThemeManager::instance().theme().textTheme.titleLarge;
    title.spacing = true;
    if (data.options.type == PaymentTypeENUM::prePayment)
        title.parts << SimpleRichTextX::semiBold(l.prePayment()) << SimpleRichTextX::normal(QStringLiteral("-"));
    else if (data.options.type == PaymentTypeENUM::prePaymentRefund)
        title.parts << SimpleRichTextX::semiBold(l.refundPrePayment()) << SimpleRichTextX::normal(QStringLiteral("-"));
    // The heading reported by the pages is handed over for the processing step; the other steps
    // ignore it.
    title.parts << SimpleRichTextX::normal(
        paymentStepTitle(m_flow->stack().last(), data, m_pages ? m_pages->stepHeading() : std::nullopt));
    title.widthBasis = TextWidthBasis::longestLine;
    qDebug().noquote() << "SettleState in dialog header: " << int(data.settleState())
                       << "\n\nisSettlementInProgress: " << data.isSettlementInProgress;
    if (m_title) {
        // Out of the header at once; deleted later.
        m_titleSlot->removeWidget(m_title);
        m_title->hide();
        m_title->deleteLater();
    }
    m_title = title.build();
    m_title->setObjectName(QStringLiteral("paymentDialogTitle"));
    m_titleSlot->addWidget(m_title, 0, Qt::AlignCenter);
}

// Looks for the exited state at the bottom of the stack, while the title is taken from its top.
// m_exited latches, so exited is emitted at most once and later changes no longer touch the
// header.
void PaymentDialogView::onFlowChanged()
{
    if (!m_flow || m_exited)
        return;
    const QList<PaymentFlowState>& stack = m_flow->stack();
    if (!stack.isEmpty())
        if (const auto* exit = std::get_if<PaymentFlowExitedState>(&stack.first())) {
            m_exited = true;
            Q_EMIT exited({exit->isOrderSettleStateComplete, exit->openDeliverDialog, exit->keepOrderOpen});
            return;
        }
    renderHeader();
}

void PaymentDialogView::openCloseWarning()
{
    // Repeated close attempts while the warning is up open no second one. The flag falls again
    // when the warning has closed.
    if (m_warningOpen)
        return;
    m_warningOpen = true;
    QPointer<PaymentDialogView> self = this;
    const PaymentCloseBlock reason = paymentCloseBlockOf(m_session->paymentData());
    // The lambda captures nothing and takes its data as parameters: parameters are copied into the
    // coroutine and outlive this function, whereas captures would go with the local lambda. The
    // guarded pointer covers a dialog deleted while the warning is open.
    auto run = [](QPointer<PaymentDialogView> view, PaymentCloseBlock reason) -> QCoro::Task<void> {
        auto warning = PaymentCloseWarningDialog::open(view, reason);
        co_await std::move(warning);
        if (view)
            view->m_warningOpen = false;
    };
    spawn(run(self, reason), QStringLiteral("PaymentCloseWarning"));
}

// True means the request was dealt with here, also when the answer was a warning, so the caller
// must not pop the dialog itself. Without a block the flow is asked to close.
bool PaymentDialogView::requestClose()
{
    if (!m_flow)
        return false;
    if (m_session->paymentData().blocksClosing())
        openCloseWarning();
    else
        spawn(m_flow->onClosePaymentFlow(), QStringLiteral("PaymentClose"));
    return true;
}

void PaymentDialogView::escapeInSteps()
{
    if (!m_flow || m_flow->stack().isEmpty())
        return;
    const PaymentFlowState& top = m_flow->stack().last();
    // The step for authorized payments goes back one step when it can and leaves the payment
    // otherwise. The reference to the top state points into the stack, so nothing may read it
    // after the pop.
    if (std::holds_alternative<PaymentFlowUseAuthorizedPaymentState>(top)
        && m_flow->canGoBackFromAuthorizedPaymentStep()) {
        m_flow->popState();
        return;
    }
    const bool leavesHere = std::holds_alternative<PaymentFlowSelectPaymentMethodState>(top)
        || std::holds_alternative<PaymentFlowUsePrePaymentsState>(top)
        || std::holds_alternative<PaymentFlowErrorState>(top)
        || std::holds_alternative<PaymentFlowUseAuthorizedPaymentState>(top);
    // On other steps, such as the method input or a payment in progress, Escape does nothing here.
    if (!leavesHere)
        return;
    if (m_orderPayment->state().canExitPayment())
        spawn(m_flow->onExitPaymentFlow(), QStringLiteral("PaymentEscape"));
    else
        openCloseWarning();
}

// Puts the view and its header into a dialog frame. Without a context widget the size is reckoned
// from a 1280 by 720 window.
GlobalDialog* PaymentDialog::build(const QWidget* context, PaymentDialogOptions options, QString orderUid,
                                   QString storeUid, PaymentDialogDeps deps,
                                   std::shared_ptr<std::optional<OrderPaymentModalResult>> result)
{
    const QWidget* window = context ? context->window() : nullptr;
    const QSize screen = window ? window->size() : QSize(1280, 720);
    auto* view =
        new PaymentDialogView(std::move(options), std::move(orderUid), std::move(storeUid), std::move(deps), screen);
    auto* titleBox = new QWidget;
    titleBox->setObjectName(QStringLiteral("paymentDialogHeader"));
    titleBox->setFixedHeight(52 - 16);
    auto* titleColumn = new QVBoxLayout(titleBox);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    view->m_titleSlot = titleColumn;
    // A session answered at once has its first step already.
    view->renderHeader();

    GlobalDialogOptions frame;
    frame.header = titleBox;
    frame.contentPadding = QMargins(0, 0, 0, 0);
    frame.width = view->width();
    QPointer<PaymentDialogView> weakView = view;
    // The close handler needs the dialog, but the options holding the handler are needed to make
    // the dialog. The shared pointer is therefore captured empty and filled once the dialog
    // exists.
    auto dialogRef = std::make_shared<QPointer<GlobalDialog>>();
    frame.onClose = [weakView, dialogRef] {
        if (weakView && !weakView->requestClose() && *dialogRef)
            (*dialogRef)->pop();
    };
    auto* dialog = new GlobalDialog(frame, view);
    *dialogRef = dialog;
    dialog->setObjectName(QStringLiteral("paymentDialog"));
    // The result is stored before the pop, so whoever waits for the layer finds it filled. With
    // the dialog as the receiver, the connection ends with the dialog.
    QObject::connect(view, &PaymentDialogView::exited, dialog, [dialog, result](OrderPaymentModalResult r) {
        *result = r;
        dialog->pop(QVariant(true));
    });
    return dialog;
}

QCoro::Task<std::optional<OrderPaymentModalResult>> PaymentDialog::open(const QWidget* context,
                                                                        PaymentDialogOptions options, QString orderUid,
                                                                        QString storeUid, PaymentDialogDeps deps)
{
    auto result = std::make_shared<std::optional<OrderPaymentModalResult>>();
    GlobalDialog* dialog =
        build(context, std::move(options), std::move(orderUid), std::move(storeUid), std::move(deps), result);
    auto step1 = openLayer(context, dialog->makeLayer(false));
    [[maybe_unused]] const auto step1Result = co_await std::move(step1);
    // The outcome comes from the shared slot, not from the value the layer was popped with. It is
    // empty when the dialog went without the flow exiting, for example when closed before the
    // session had loaded.
    const std::optional<OrderPaymentModalResult> outcome = *result;
    co_return outcome;
}

} // namespace tallyra
