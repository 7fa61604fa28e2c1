#include "features/payment/completed/payment_completed_views.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "features/payment/completed/settlement_details.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_panel_footer_focus.h"
#include "features/payment/processing/payment_step_deps.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

QScrollArea* completedScroll(QWidget* parent, QVBoxLayout*& rows)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    rows = new QVBoxLayout(content);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(12);
    scroll->setWidget(content);
    return scroll;
}

std::function<void()> completedSender(QWidget* context, const PaymentStepDeps& deps, const Order& order,
                                      std::optional<QString> receiptUid)
{
    if (!deps.copies)
        return {};
    const OrderReceiptCopyRepositories repos = *deps.copies;
    QPointer<QWidget> view = context;
    return [view, repos, order, receiptUid] {
        if (view)
            spawn(OrderReceiptSendReceiptToEmailView::openAsDialog(view, order, ReceiptCopyEmailKind::receipt,
                                                                   receiptUid, repos),
                  QStringLiteral("PaymentReceiptEmail"));
    };
}

// Two footer buttons fit the half-width steps area: the 280 wide main one and a narrower second.
void completedFitFooter(GlobalDialogFooterWidget* footer)
{
    if (GlobalButton* second = footer->secondaryButton())
        second->setMaximumWidth(172);
}

// The footer's main button takes the focus shortly after the page shows.
void completedFocusLater(QPointer<GlobalButton> button)
{
    if (!button)
        return;
    QTimer::singleShot(20, button, [button] {
        if (button)
            button->setFocus(Qt::OtherFocusReason);
    });
}

} // namespace

PaymentFlowSettlementCompletedView::PaymentFlowSettlementCompletedView(std::shared_ptr<PaymentSessionRepository> session,
                                                                       std::shared_ptr<PaymentFlowCubit> flow,
                                                                       const PaymentStepDeps& deps,
                                                                       PaymentPanelFooterFocus* footerFocus,
                                                                       Settlement settlement, QWidget* parent)
    : QWidget(parent), m_session(std::move(session)), m_flow(flow), m_settlement(std::move(settlement))
{
    setObjectName(QStringLiteral("paymentSettlementCompletedView"));
    const PaymentData& data = m_session->paymentData();
    const AppLocalizations& l = AppLocalizations::current();
    m_isInvoicePayment = data.options.invoiceSettlement.has_value();
    // An invoice payment counts as settled only once the invoice's balance is 0.
    m_fullySettled = data.settleState() == OrderSettleStateENUM::complete;
    const Order order = data.order.value_or(Order{});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* rows = nullptr;
    column->addWidget(completedScroll(this, rows), 1);
    rows->addWidget(new SettlementDetails(data, m_settlement, m_fullySettled));
    if (m_fullySettled) {
        const bool invoiced = order.hasInvoiceSettlement();
        QString question;
        if (m_isInvoicePayment)
            question = l.settlementDoesCustomerWantInvoicePaymentReceiptText();
        else if (!invoiced)
            question = l.settlementDoesCustomerWantReceiptText();
        else
            question = l.settlementDoesCustomerWantInvoiceText();
        auto* questionLabel = new QLabel(question);
        questionLabel->setObjectName(QStringLiteral("settlementReceiptQuestion"));
        questionLabel->setWordWrap(true);
        rows->addSpacing(12);
        rows->addWidget(questionLabel);
        QString receiptUid = data.orderReceipt ? data.orderReceipt->orderReceiptUid : m_settlement.orderReceiptUid;
        std::optional<QString> scoped;
        if (!receiptUid.isEmpty() && (m_isInvoicePayment || data.isOrderItemsPayment()))
            scoped = receiptUid;
        m_sendReceipt = completedSender(this, deps, order, scoped);
        if (m_sendReceipt) {
            auto* send = new GlobalButton(GlobalButtonKind::secondary, l.sendToEmail(), [this] { sendReceipt(); }, {},
                                          this);
            send->setObjectName(QStringLiteral("settlementSendToEmail"));
            send->setFixedWidth(260);
            rows->addWidget(send, 0, Qt::AlignLeft);
        }
    }
    rows->addStretch(1);

    if (m_fullySettled) {
        GlobalDialogFooterButtonArgs done;
        done.label = l.done();
        done.onPressed = [this] { exit(); };
        done.focusNode = footerFocus ? footerFocus->primaryBtnFocusNode : nullptr;
        done.autofocus = true;
        std::optional<GlobalDialogFooterButtonArgs> delivery;
        if (!order.hasNoUndeliveredItems() && order.hasPrePaymentSettlement()) {
            GlobalDialogFooterButtonArgs d;
            d.label = l.goTo(l.extradition());
            d.primary = false;
            d.onPressed = [this] {
                if (auto f = m_flow.lock()) {
                    PaymentFlowResetArgs args;
                    if (m_isInvoicePayment)
                        args.isInvoicePaymentSettlementComplete = true;
                    args.openDeliverDialog = true;
                    spawn(f->onResetOrExitPaymentFlow(args), QStringLiteral("PaymentCompletedDelivery"));
                }
            };
            delivery = d;
        }
        auto* footer = new GlobalDialogFooterWidget(done, delivery, this);
        footer->setObjectName(QStringLiteral("settlementCompletedFooter"));
        completedFitFooter(footer);
        m_done = footer->primaryButton();
        column->addWidget(footer);
        QList<ShortcutBinding> keys{ShortcutsHelper::defined().submit.bind([this] { exit(); }),
                                    ShortcutsHelper::defined().submitNumpad.bind([this] { exit(); })};
        if (m_sendReceipt)
            keys << ShortcutConfig(Qt::Key_S, true).bind([this] { sendReceipt(); });
        GlobalCallbackShortcuts::attach(this, keys);
        if (!m_isInvoicePayment) {
            m_countdown = appClock().periodic(1000, [this] { onTick(); });
            qApp->installEventFilter(this);
        }
        updateDoneLabel();
        completedFocusLater(m_done);
    } else {
        std::weak_ptr<PaymentFlowCubit> weak = m_flow;
        m_partialReturn = appClock().singleShot(kPartialReturnMs, [weak] {
            if (auto f = weak.lock())
                spawn(f->onResetOrExitPaymentFlow(), QStringLiteral("PaymentPartialReturn"));
        });
    }
}

PaymentFlowSettlementCompletedView::~PaymentFlowSettlementCompletedView()
{
    cancelCountdown();
    m_partialReturn.cancel();
    if (auto f = m_flow.lock())
        f->setExitBlocked(false);
}

bool PaymentFlowSettlementCompletedView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
        stopCountdown();
        break;
    default:
        break;
    }
    // Sees every event of the app; consumes none.
    return QWidget::eventFilter(watched, event);
}

void PaymentFlowSettlementCompletedView::onTick()
{
    // A dialog on top, or the focus gone elsewhere, stops it for good.
    const QWidget* focus = QApplication::focusWidget();
    if (!isVisible() || (focus && focus != this && !isAncestorOf(focus))) {
        stopCountdown();
        return;
    }
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
        updateDoneLabel();
        return;
    }
    cancelCountdown();
    exit();
}

void PaymentFlowSettlementCompletedView::stopCountdown()
{
    if (!m_countdown.isActive())
        return;
    cancelCountdown();
    updateDoneLabel();
}

void PaymentFlowSettlementCompletedView::cancelCountdown()
{
    m_countdown.cancel();
    if (qApp)
        qApp->removeEventFilter(this);
}

void PaymentFlowSettlementCompletedView::updateDoneLabel()
{
    if (!m_done)
        return;
    const QString label = AppLocalizations::current().done();
    m_done->setText(m_countdown.isActive() ? QStringLiteral("%1 (%2)").arg(label).arg(m_secondsLeft) : label);
}

void PaymentFlowSettlementCompletedView::sendReceipt()
{
    stopCountdown();
    if (m_sendReceipt)
        m_sendReceipt();
}

void PaymentFlowSettlementCompletedView::exit()
{
    auto f = m_flow.lock();
    if (!f || m_exited)
        return;
    m_exited = true;
    PaymentFlowResetArgs args;
    if (m_isInvoicePayment)
        args.isInvoicePaymentSettlementComplete = m_fullySettled;
    spawn(f->onResetOrExitPaymentFlow(args), QStringLiteral("PaymentCompletedExit"));
}

PaymentFlowPrePaymentSettlementCompletedView::PaymentFlowPrePaymentSettlementCompletedView(
    std::shared_ptr<PaymentSessionRepository> session, std::shared_ptr<PaymentFlowCubit> flow,
    const PaymentStepDeps& deps, PaymentPanelFooterFocus* footerFocus, Settlement settlement, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paymentPrePaymentCompletedView"));
    const PaymentData& data = session->paymentData();
    const AppLocalizations& l = AppLocalizations::current();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* rows = nullptr;
    column->addWidget(completedScroll(this, rows), 1);
    rows->addWidget(new SettlementDetails(data, settlement, true));
    const std::function<void()> send = completedSender(this, deps, data.order.value_or(Order{}), std::nullopt);
    if (send) {
        auto* button = new GlobalButton(GlobalButtonKind::secondary, l.sendToEmail(), send, {}, this);
        button->setObjectName(QStringLiteral("prePaymentSendToEmail"));
        button->setFixedWidth(260);
        rows->addWidget(button, 0, Qt::AlignLeft);
    }
    rows->addStretch(1);
    std::weak_ptr<PaymentFlowCubit> weak = flow;
    auto finish = [weak](bool keepOpen) {
        if (auto f = weak.lock()) {
            PaymentFlowResetArgs args;
            args.isPrePaymentSettlementComplete = true;
            if (keepOpen)
                args.keepOrderOpen = true;
            spawn(f->onResetOrExitPaymentFlow(args), QStringLiteral("PrePaymentCompletedExit"));
        }
    };
    GlobalDialogFooterButtonArgs done;
    done.label = l.done();
    done.onPressed = [finish] { finish(false); };
    done.focusNode = footerFocus ? footerFocus->primaryBtnFocusNode : nullptr;
    done.autofocus = true;
    std::optional<GlobalDialogFooterButtonArgs> keep;
    if (data.options.type == PaymentTypeENUM::prePayment) {
        GlobalDialogFooterButtonArgs k;
        k.label = l.continueWithOrder();
        k.primary = false;
        k.onPressed = [finish] { finish(true); };
        keep = k;
    }
    auto* footer = new GlobalDialogFooterWidget(done, keep, this);
    completedFitFooter(footer);
    m_done = footer->primaryButton();
    m_continue = footer->secondaryButton();
    column->addWidget(footer);
    QList<ShortcutBinding> keys{ShortcutsHelper::defined().submit.bind([finish] { finish(false); })};
    if (send)
        keys << ShortcutConfig(Qt::Key_S, true).bind(send);
    GlobalCallbackShortcuts::attach(this, keys);
    completedFocusLater(m_done);
}

} // namespace tallyra
