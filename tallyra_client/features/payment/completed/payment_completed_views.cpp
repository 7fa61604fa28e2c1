/*
 * Builds the pages shown once a payment step is done: one for a settlement, full or partial, and
 * one for a pre-payment. Each constructor reads the session's payment data, fills a scrolling
 * column with the details and the follow-up actions that the dependencies and the order allow,
 * then adds the footer and the keyboard shortcuts. Leaving goes through the flow's
 * onResetOrExitPaymentFlow, whose arguments tell how the payment ended. The flow is held weakly,
 * so a late press or timer does nothing once it is gone. The settlement page may also leave by
 * itself: a countdown presses on to the exit unless the user acts first.
 */
#include "features/payment/completed/payment_completed_views.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "core/extensions/focus_extensions.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "features/openers/service_hand_out_openers.h"
#include "features/orders/exchange_note/exchange_note_print_dialog.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "features/payment/completed/print_order_as_pdf_button.h"
#include "features/payment/completed/settlement_details.h"
#include "features/payment/giftcard_dialog.h"
#include "features/payment/payment_flow_cubit.h"
#include "features/payment/payment_panel_footer_focus.h"
#include "features/payment/processing/payment_step_deps.h"
#include "features/printer/global_print_action_button.h"
#include "features/printer/printer_choice.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"

namespace tallyra {

namespace {

// Hands back two things: the scroll area to place in the page, and through rows the layout inside
// it that the caller fills. rows is overwritten, so callers may pass a null pointer.
QScrollArea* completedScroll(QWidget* parent, QVBoxLayout*& rows)
{
    auto* scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width, so long labels wrap instead of running out under
    // the hidden horizontal bar, and it fills the height, which gives the stretch at the end of
    // the rows its effect.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    rows = new QVBoxLayout(content);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(12);
    scroll->setWidget(content);
    return scroll;
}

// Makes the action that opens the e-mail dialog, or an empty function when there are no copy
// repositories. Callers test the result to decide whether a button and its shortcut exist.
std::function<void()> completedSender(QWidget* context, const PaymentStepDeps& deps, const Order& order,
                                      std::optional<QString> receiptUid)
{
    if (!deps.copies)
        return {};
    // The action runs long after the constructor that passed deps has returned, so it owns copies
    // of what it needs instead of referring to deps.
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
    // Null is accepted, so callers need not check whether the footer has its button yet.
    if (!button)
        return;
    // With the button as context the timer is dropped if the button is deleted within the 20 ms.
    QTimer::singleShot(20, button, [button] {
        if (button)
            FocusNodeX::requestFocus(button);
    });
}

// The card glyph of the symbols font.
constexpr char32_t kCompletedCardGlyph = 0xe870;

// The hint is just the text on the button. The key itself is bound at the end of the constructors,
// so a changed shortcut has to be changed in both places.
ButtonOptions completedButtonOptions(const QString& hint)
{
    ButtonOptions o;
    o.fixedWidth = 260;
    o.leftAligned = true;
    o.shortcutLabel = hint;
    return o;
}

// A print-action button of the completed views, 260 wide and left-aligned.
QWidget* completedPrintButton(QWidget* parent, const std::optional<PrinterRepository>& printers,
                              AvailablePrintActionENUM action, const QString& label, const QString& hint,
                              const QString& name, std::function<void(QString)> onPrinter)
{
    GlobalPrintActionButtonOptions o;
    o.printAction = action;
    o.label = label;
    o.shortcutLabel = hint;
    o.fixedWidth = 260;
    o.leftAligned = true;
    // Without a printer repository there is nothing to list further printers from, so the extra
    // options are left out and the button keeps its plain action.
    o.showMoreOptions = printers.has_value();
    if (printers)
        o.repository = *printers;
    // The option wants a coroutine while onPrinter is a plain function. The co_return turns this
    // lambda into one that finishes without ever suspending.
    o.onPrinterSelected = [onPrinter](QString printer) -> QCoro::Task<void> {
        onPrinter(std::move(printer));
        co_return;
    };
    auto* button = new GlobalPrintActionButton(std::move(o), parent);
    button->setObjectName(name);
    return button;
}

// The keyboard path of a print action: once a printer is found, calls then with it while the
// view is shown.
void completedRunPrintAction(QWidget* view, std::optional<PrinterRepository> printers, AvailablePrintActionENUM action,
                             std::function<void(QString)> then)
{
    // The lambda captures nothing and takes all it needs as parameters, because a coroutine copies
    // its parameters into its own frame. Captures would live in the lambda object, which is gone
    // when this function returns, while the coroutine may still be waiting.
    auto run = [](QPointer<QWidget> v, std::optional<PrinterRepository> repo, AvailablePrintActionENUM a,
                  std::function<void(QString)> cb) -> QCoro::Task<void> {
        auto choosing = onSelectPrinterForAction(v, repo.value_or(PrinterRepository(nullptr)), a);
        const std::optional<QString> printer = co_await std::move(choosing);
        // The view may have been deleted or hidden during the wait, so both are checked again
        // here. An empty result, with no printer found, ends the action silently.
        if (printer && v && v->isVisible())
            cb(*printer);
    };
    spawn(run(QPointer<QWidget>(view), std::move(printers), action, std::move(then)),
          QStringLiteral("PaymentCompletedPrint"));
}

} // namespace

// The page takes one of two forms. A complete settlement gets the receipt actions, a footer and
// shortcuts; anything less shows just the details and returns to the flow after a short delay.
// Callbacks such as m_printReceipt are set while the rows are built and later decide which
// shortcuts are bound, so the rows must come first.
PaymentFlowSettlementCompletedView::PaymentFlowSettlementCompletedView(
    std::shared_ptr<PaymentSessionRepository> session, std::shared_ptr<PaymentFlowCubit> flow,
    const PaymentStepDeps& deps, PaymentPanelFooterFocus* footerFocus, Settlement settlement, QWidget* parent)
    : QWidget(parent), m_session(std::move(session)), m_flow(flow), m_settlement(std::move(settlement))
{
    setObjectName(QStringLiteral("paymentSettlementCompletedView"));
    const PaymentData& data = m_session->paymentData();
    const AppLocalizations& l = AppLocalizations::current();
    // Paying an existing invoice differs from a sale in several places below: other question text,
    // no exchange note, no countdown, and an extra flag for the flow on exit.
    m_isInvoicePayment = data.options.invoiceSettlement.has_value();
    // An invoice payment counts as settled only once the invoice's balance is 0.
    m_fullySettled = data.settleState() == OrderSettleStateENUM::complete;
    // An empty order stands in when the session has none, so the queries below need no null
    // checks. It is a copy, which the callbacks can keep.
    const Order order = data.order.value_or(Order{});

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QVBoxLayout* rows = nullptr;
    column->addWidget(completedScroll(this, rows), 1);
    rows->addWidget(new SettlementDetails(data, m_settlement, m_fullySettled));
    if (m_fullySettled) {
        // The service cases the sale bills, to hand out before the sale ends.
        if (data.options.type != PaymentTypeENUM::unlinkedPayment
            && openerSet<ServiceHandOutOpeners>().makeSettlementBlock) {
            // The hooks are handed over to the block, so each of them first checks that this view
            // still exists.
            QPointer<PaymentFlowSettlementCompletedView> self(this);
            ServiceHandOutBlockHooks hooks;
            // While a hand-out runs, the flow must not be left. The destructor lifts the block
            // again, in case the view goes away before running turns false.
            hooks.onRunningChanged = [self](bool running) {
                if (!self)
                    return;
                if (auto f = self->m_flow.lock())
                    f->setExitBlocked(running);
            };
            // Starting an action counts as using the page, so it must not close by itself
            // afterwards.
            hooks.onActionStarted = [self] {
                if (self)
                    self->stopCountdown();
            };
            hooks.onHandedOut = [self] {
                if (self)
                    completedFocusLater(self->m_done);
            };
            // This copies the function, so onHandedOut has to be assigned before this line. Both
            // events put the focus back on the done button.
            hooks.onIntakeEnded = hooks.onHandedOut;
            hooks.offersBackToCase = !m_isInvoicePayment && !data.isOrderItemsPayment();
            hooks.exitThen = [self](std::function<void(QWidget*)> action) {
                if (self)
                    self->exitThen(std::move(action));
            };
            m_handOut = openerSet<ServiceHandOutOpeners>().makeSettlementBlock(this, order, std::move(hooks));
            // The block can come without a view, in which case no row is added. Its two shortcuts
            // are tested on their own further down.
            if (m_handOut.view)
                rows->addWidget(m_handOut.view);
        }
        const bool invoiced = order.hasInvoiceSettlement();
        const DeviceInfo device = DeviceManager::instance().deviceInfo();
        // With a known customer the answer depends on that customer; otherwise the device's
        // general setting decides.
        const bool manualSendingDisabled = data.customer ? device.isManualSendingOfInvoiceDisabled(*data.customer)
                                                         : device.isManualSendingOfInvoiceDisabled();
        // The receipt actions are dropped in a single case: a sale, not an invoice payment, that
        // was settled by invoice while manual sending is disabled. For example, false || !true ||
        // !true gives false, and enabling manual sending turns the last term true.
        m_receiptActions = m_isInvoicePayment || !invoiced || !manualSendingDisabled;
        QString question;
        // The order of the tests matters. The third branch is reached exactly when
        // m_receiptActions is false, so the text that no longer asks anything goes with the
        // missing buttons.
        if (m_isInvoicePayment)
            question = l.settlementDoesCustomerWantInvoicePaymentReceiptText();
        else if (!invoiced)
            question = l.settlementDoesCustomerWantReceiptText();
        else if (manualSendingDisabled)
            question = l.settlementInvoiceSentExternallyText();
        else
            question = l.settlementDoesCustomerWantInvoiceText();
        auto* questionLabel = new QLabel(question);
        questionLabel->setObjectName(QStringLiteral("settlementReceiptQuestion"));
        questionLabel->setWordWrap(true);
        rows->addSpacing(12);
        rows->addWidget(questionLabel);
        // The session's receipt goes before the uid stored on the settlement, which is the
        // fallback when no receipt was loaded.
        QString receiptUid = data.orderReceipt ? data.orderReceipt->orderReceiptUid : m_settlement.orderReceiptUid;
        std::optional<QString> scoped;
        // The copy is limited to one receipt for an invoice payment or a payment of single order
        // items. Other payments leave scoped empty even if a receipt uid exists; the exchange note
        // further down uses the unscoped uid instead.
        if (!receiptUid.isEmpty() && (m_isInvoicePayment || data.isOrderItemsPayment()))
            scoped = receiptUid;
        // Kept as members because openPrint, checkBalance and the print buttons use them after the
        // constructor has returned.
        m_order = order;
        m_receiptUid = scoped;
        m_copies = deps.copies;
        m_printers = deps.printers;
        // Without copy repositories m_copy stays null, which leaves out the send, print and PDF
        // buttons and the gift card rows alike.
        if (m_copies)
            m_copy = OrderReceiptCopyCubit::create(order, scoped, order.customerAddress.email, *m_copies);
        if (m_receiptActions && m_copy) {
            m_sendReceipt = completedSender(this, deps, order, scoped);
            // The button goes through sendReceipt() and not straight to m_sendReceipt, so that the
            // countdown stops before the dialog opens.
            auto* send = new GlobalButton(
                GlobalButtonKind::secondary, l.sendToEmail(), [this] { sendReceipt(); },
                completedButtonOptions(QStringLiteral("Ctrl+S")), this);
            send->setObjectName(QStringLiteral("settlementSendToEmail"));
            rows->addWidget(send, 0, Qt::AlignLeft);
            if (m_copy->state().showPrintReceiptButton()) {
                // Set together with the button, so Ctrl+P exists exactly when the button does. It
                // captures a plain this; the wrapper in printActionButton and the check in
                // completedRunPrintAction make sure that the view is alive before calling it.
                m_printReceipt = [this](QString printer) {
                    openPrint(std::move(printer), OrderPrintTypeENUM::receipt);
                };
                rows->addWidget(printActionButton(AvailablePrintActionENUM::receipt,
                                                  QStringLiteral("%1 (%2)").arg(l.print(), l.receipt()),
                                                  QStringLiteral("Ctrl+P"), m_printReceipt,
                                                  QStringLiteral("settlementPrintReceipt")),
                                0, Qt::AlignLeft);
            }
            rows->addWidget(new PrintOrderAsPdfButton(m_copy, std::nullopt, false, this), 0, Qt::AlignLeft);
        }
        // Does not depend on m_receiptActions: gift cards can still be sent or printed when the
        // invoice itself goes out externally.
        if (m_copy && order.hasDeliveredTallyraGiftcard()) {
            auto* remember = new QLabel(l.settlementRememberToSendGiftcardText());
            remember->setObjectName(QStringLiteral("settlementRememberGiftcard"));
            remember->setWordWrap(true);
            rows->addSpacing(12);
            rows->addWidget(remember);
            const OrderReceiptCopyRepositories repos = *m_copies;
            QPointer<PaymentFlowSettlementCompletedView> self(this);
            // This one stops the countdown itself, because both the button and Ctrl+G call it
            // directly without a member function in between.
            m_sendGiftcards = [self, repos, order] {
                if (!self)
                    return;
                self->stopCountdown();
                spawn(OrderReceiptSendReceiptToEmailView::openAsDialog(self, order, ReceiptCopyEmailKind::giftcard,
                                                                       std::nullopt, repos),
                      QStringLiteral("PaymentGiftcardEmail"));
            };
            auto* sendCards = new GlobalButton(GlobalButtonKind::secondary, l.sendGiftcard(), m_sendGiftcards,
                                               completedButtonOptions(QStringLiteral("Ctrl+G")), this);
            sendCards->setObjectName(QStringLiteral("settlementSendGiftcards"));
            rows->addWidget(sendCards, 0, Qt::AlignLeft);
            if (m_copy->state().showPrintGiftcardButton()) {
                m_printGiftcards = [this](QString printer) {
                    openPrint(std::move(printer), OrderPrintTypeENUM::giftcard);
                };
                rows->addWidget(printActionButton(AvailablePrintActionENUM::giftcardBarcode,
                                                  l.orderCopyToCustomerDialogPrintGiftcardOptionLabel(),
                                                  QStringLiteral("Ctrl+D"), m_printGiftcards,
                                                  QStringLiteral("settlementPrintGiftcards")),
                                0, Qt::AlignLeft);
            }
        }
        const DeviceInfo& info = DeviceManager::instance().deviceInfo();
        // Exchange notes need a sale with an order behind it and a printer for them, so unlinked
        // payments and payments of an invoice are left out.
        if (deps.exchangeNotes && data.options.type != PaymentTypeENUM::unlinkedPayment && !m_isInvoicePayment
            && info.hasExchangeNotePrinter()) {
            // The notes of the receipt just made, or of the whole order without one.
            std::optional<QString> noteReceipt;
            if (!receiptUid.isEmpty())
                noteReceipt = receiptUid;
            const ExchangeNotePrintBackend backend = *deps.exchangeNotes;
            QPointer<PaymentFlowSettlementCompletedView> self(this);
            m_printExchangeNote = [self, order, noteReceipt, backend](QString printer) {
                if (!self)
                    return;
                // Read again when the note is printed, so the tenant and the valid days are those
                // of that moment and not of when the page was built.
                const DeviceInfo& device = DeviceManager::instance().deviceInfo();
                ExchangeNotePrintDialogArgs args;
                args.order = order;
                args.printerUid = std::move(printer);
                args.receiptUid = noteReceipt;
                args.backend = backend;
                args.tenantUid = device.tenantInfo.tenantUid;
                args.validDays = device.storeInfo.exchangenoteValidDays;
                spawn(ExchangeNotePrintDialog::open(self, std::move(args)), QStringLiteral("PaymentExchangeNote"));
            };
            rows->addSpacing(12);
            rows->addWidget(printActionButton(AvailablePrintActionENUM::exchangenote, l.printActionExchangeNote(),
                                              QStringLiteral("Ctrl+B"), m_printExchangeNote,
                                              QStringLiteral("settlementPrintExchangeNote")),
                            0, Qt::AlignLeft);
        }
        m_giftcards = deps.giftcards;
        // The cards come from the order's own settlements; with none of them there is no balance
        // to look up.
        if (m_giftcards && !order.settlementGiftcardAndStoreCreditCardsMetaData().isEmpty()) {
            const bool cards = order.hasSettlementsWithGiftcard();
            const bool credit = order.hasSettlementsWithStoreCredit();
            // Both kinds give the combined label, no gift card gives store credit, and the rest
            // gives gift card. checkBalance() picks the dialog's mode by the same tests, so the
            // two must change together.
            const QString label = cards && credit ? l.paymentDialogSuccessCheckBalanceGiftcardAndStoreCreditButton()
                : !cards                          ? l.paymentDialogSuccessCheckBalanceStoreCreditButton()
                                                  : l.paymentDialogSuccessCheckBalanceGiftcardButton();
            ButtonOptions o;
            o.leftAligned = true;
            o.symbol = kCompletedCardGlyph;
            auto* check = new GlobalButton(
                GlobalButtonKind::text, label, [this] { checkBalance(); }, o, this);
            check->setObjectName(QStringLiteral("settlementCheckBalance"));
            rows->addSpacing(12);
            rows->addWidget(check, 0, Qt::AlignLeft);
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
        // Offers to go on to delivery when something was paid in advance and items are still
        // undelivered.
        if (!order.hasNoUndeliveredItems() && order.hasPrePaymentSettlement()) {
            GlobalDialogFooterButtonArgs d;
            d.label = l.goTo(l.extradition());
            d.primary = false;
            d.onPressed = [this] {
                if (auto f = m_flow.lock()) {
                    PaymentFlowResetArgs args;
                    // The flag can be a plain true, since this footer is built just for a complete
                    // settlement.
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
        // Must be set before updateDoneLabel() and completedFocusLater() below, which both work on
        // this button.
        m_done = footer->primaryButton();
        column->addWidget(footer);
        QList<ShortcutBinding> keys{ShortcutsHelper::defined().submit.bind([this] { exit(); }),
                                    ShortcutsHelper::defined().submitNumpad.bind([this] { exit(); })};
        // Each key is added if its callback was set above, so a shortcut never acts for a button
        // that was left out.
        if (m_sendReceipt)
            keys << ShortcutConfig(Qt::Key_S, true).bind([this] { sendReceipt(); });
        if (m_printReceipt)
            keys << ShortcutConfig(Qt::Key_P, true).bind([this] {
                runPrintAction(AvailablePrintActionENUM::receipt, m_printReceipt);
            });
        if (m_sendGiftcards)
            keys << ShortcutConfig(Qt::Key_G, true).bind(m_sendGiftcards);
        if (m_printGiftcards)
            keys << ShortcutConfig(Qt::Key_D, true).bind([this] {
                runPrintAction(AvailablePrintActionENUM::giftcardBarcode, m_printGiftcards);
            });
        // The hand-out block supplies these two itself, and either may be absent.
        if (m_handOut.handOutShortcut)
            keys << ShortcutConfig(Qt::Key_U, true).bind(m_handOut.handOutShortcut);
        if (m_handOut.backToCaseShortcut)
            keys << ShortcutConfig(Qt::Key_J, true).bind(m_handOut.backToCaseShortcut);
        if (m_printExchangeNote)
            keys << ShortcutConfig(Qt::Key_B, true).bind([this] {
                runPrintAction(AvailablePrintActionENUM::exchangenote, m_printExchangeNote);
            });
        GlobalCallbackShortcuts::attach(this, keys);
        // An invoice payment stays open until the user leaves it. Otherwise the page ticks once a
        // second towards its own exit.
        if (!m_isInvoicePayment) {
            m_countdown = appClock().periodic(1000, [this] { onTick(); });
            // Installed on the application and not on this view, because key presses and clicks in
            // child widgets or dialogs would not pass through the view itself.
            qApp->installEventFilter(this);
        }
        // Has to follow the start of the countdown, since the label shows the seconds just while
        // the timer is active.
        updateDoneLabel();
        completedFocusLater(m_done);
    } else {
        // A part of the amount is still open, so the page returns to the flow by itself, with
        // default arguments. The timer's callback holds just the weak flow and never touches this
        // view.
        std::weak_ptr<PaymentFlowCubit> weak = m_flow;
        m_partialReturn = appClock().singleShot(kPartialReturnMs, [weak] {
            if (auto f = weak.lock())
                spawn(f->onResetOrExitPaymentFlow(), QStringLiteral("PaymentPartialReturn"));
        });
    }
}

// Ends both timers before the members go, as the ticks call into this object, and lifts the exit
// block that a running hand-out may have left on the flow.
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
        // Deliberate input ends the countdown; mouse moves and releases do not. The event still
        // goes on to its target, so pressing the submit key both stops the countdown and leaves
        // the page.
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
    // No focus widget at all is tolerated and the countdown goes on. The view is compared
    // separately because isAncestorOf() does not count a widget as its own ancestor.
    if (!isVisible() || (focus && focus != this && !isAncestorOf(focus))) {
        stopCountdown();
        return;
    }
    // Starting from 3, the first tick shows 2, the second shows 1 and the third leaves the page,
    // so 0 is never displayed.
    if (m_secondsLeft > 1) {
        --m_secondsLeft;
        updateDoneLabel();
        return;
    }
    // Cancelled before leaving, so that no further tick arrives while the flow is still working on
    // the exit.
    cancelCountdown();
    exit();
}

// Can be called from any action, as often as needed: once the countdown is inactive it returns at
// once. Nothing starts it again.
void PaymentFlowSettlementCompletedView::stopCountdown()
{
    if (!m_countdown.isActive())
        return;
    cancelCountdown();
    // After the cancel, because the label is chosen by whether the timer is active; the other way
    // round the seconds would stay on the button.
    updateDoneLabel();
}

// Leaves the label alone, which lets the destructor use it too. The application object may already
// be gone when the view is destroyed during shutdown, hence the check.
void PaymentFlowSettlementCompletedView::cancelCountdown()
{
    m_countdown.cancel();
    if (qApp)
        qApp->removeEventFilter(this);
}

void PaymentFlowSettlementCompletedView::updateDoneLabel()
{
    // The page of a partial settlement has no footer and so no button to label.
    if (!m_done)
        return;
    const QString label = AppLocalizations::current().done();
    // With 3 seconds left the label "Done" becomes "Done (3)"; once stopped it is the bare word
    // again.
    m_done->setText(m_countdown.isActive() ? QStringLiteral("%1 (%2)").arg(label).arg(m_secondsLeft) : label);
}

void PaymentFlowSettlementCompletedView::sendReceipt()
{
    stopCountdown();
    if (m_sendReceipt)
        m_sendReceipt();
}

// Wraps onPrinter so that it runs after the countdown is stopped and just while the view exists.
// m_printReceipt and m_printGiftcards rely on that check, as they capture a plain this.
QWidget* PaymentFlowSettlementCompletedView::printActionButton(AvailablePrintActionENUM action, const QString& label,
                                                               const QString& hint,
                                                               std::function<void(QString)> onPrinter,
                                                               const QString& name)
{
    QPointer<PaymentFlowSettlementCompletedView> self(this);
    return completedPrintButton(this, m_printers, action, label, hint, name, [self, onPrinter](QString printer) {
        if (!self)
            return;
        self->stopCountdown();
        onPrinter(std::move(printer));
    });
}

void PaymentFlowSettlementCompletedView::runPrintAction(AvailablePrintActionENUM action,
                                                        std::function<void(QString)> onPrinter)
{
    // The keyboard path stops the countdown before the search for a printer, since choosing one
    // may take longer than the seconds left.
    stopCountdown();
    completedRunPrintAction(this, m_printers, action, std::move(onPrinter));
}

void PaymentFlowSettlementCompletedView::openPrint(QString printerUid, OrderPrintTypeENUM type)
{
    if (!m_copies)
        return;
    // The receipt's scope applies to receipts alone; a gift card print is passed no receipt uid.
    const std::optional<QString> receiptUid =
        type == OrderPrintTypeENUM::receipt ? m_receiptUid : std::optional<QString>{};
    spawn(OrderReceiptPrintOrderView::openAsDialog(this, m_order, std::move(printerUid), type, receiptUid, *m_copies),
          QStringLiteral("PaymentCompletedPrintDialog"));
}

void PaymentFlowSettlementCompletedView::checkBalance()
{
    stopCountdown();
    if (!m_giftcards)
        return;
    GiftcardDialogArgs args;
    const bool cards = m_order.hasSettlementsWithGiftcard();
    const bool credit = m_order.hasSettlementsWithStoreCredit();
    // Same cases as the button's label in the constructor: both kinds give unknown, no gift card
    // gives storeCredit, otherwise giftcard.
    args.mode = cards && credit ? GiftcardDialogMode::unknown
        : !cards                ? GiftcardDialogMode::storeCredit
                                : GiftcardDialogMode::giftcard;
    args.initialCardsMetaData = m_order.settlementGiftcardAndStoreCreditCardsMetaData();
    args.backend = *m_giftcards;
    args.types = giftcardTypesOf(DeviceManager::instance().deviceInfo());
    spawn(GiftcardDialog::open(this, std::move(args)), QStringLiteral("PaymentCompletedCheckBalance"));
}

void PaymentFlowSettlementCompletedView::exit()
{
    auto f = m_flow.lock();
    // The button, the shortcuts, the last tick and exitThen() can all end up here, and m_exited
    // lets the first one through. If the flow is gone, nothing happens and the flag stays unset.
    if (!f || m_exited)
        return;
    m_exited = true;
    PaymentFlowResetArgs args;
    // For other payments the flag keeps its default, so the flow can tell the two kinds of exit
    // apart.
    if (m_isInvoicePayment)
        args.isInvoicePaymentSettlementComplete = m_fullySettled;
    spawn(f->onResetOrExitPaymentFlow(args), QStringLiteral("PaymentCompletedExit"));
}

void PaymentFlowSettlementCompletedView::exitThen(std::function<void(QWidget*)> action)
{
    // The payment dialog takes this view with it; the action runs on the next frame after that.
    QPointer<QWidget> root = window();
    if (!root || !action)
        return;
    // Connected before exit(), which may lead to this view's deletion. If exit() returns early
    // because the page is already leaving, the action still runs once the view is destroyed. With
    // root as context, the connection ends if the window goes first.
    connect(this, &QObject::destroyed, root, [root, action] {
        // The signal comes while the view is still being torn down; the zero timer puts the action
        // off until control is back in the event loop.
        QTimer::singleShot(0, root, [root, action] {
            if (root)
                action(root);
        });
    });
    exit();
}

// Has no countdown, so its actions are bound directly to buttons and keys. The session and the
// flow are not stored as members; the closures below carry what they need.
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
    const Order order = data.order.value_or(Order{});
    const std::function<void()> send = completedSender(this, deps, order, std::nullopt);
    std::function<void(QString)> printReceipt;
    // A set send proves that deps.copies has a value, which is what allows dereferencing it in
    // this block.
    if (send) {
        auto* button = new GlobalButton(GlobalButtonKind::secondary, l.sendToEmail(), send,
                                        completedButtonOptions(QStringLiteral("Ctrl+S")), this);
        button->setObjectName(QStringLiteral("prePaymentSendToEmail"));
        rows->addWidget(button, 0, Qt::AlignLeft);
        const OrderReceiptCopyRepositories repos = *deps.copies;
        QPointer<QWidget> self(this);
        printReceipt = [self, order, repos](QString printer) {
            if (self)
                spawn(OrderReceiptPrintOrderView::openAsDialog(self, order, std::move(printer),
                                                               OrderPrintTypeENUM::receipt, std::nullopt, repos),
                      QStringLiteral("PrePaymentPrintDialog"));
        };
        // The same printer test guards Ctrl+P below, so the button and its key appear together.
        if (DeviceManager::instance().deviceInfo().hasPrinterForAction(AvailablePrintActionENUM::receipt))
            rows->addWidget(completedPrintButton(this, deps.printers, AvailablePrintActionENUM::receipt,
                                                 QStringLiteral("%1 (%2)").arg(l.print(), l.receipt()),
                                                 QStringLiteral("Ctrl+P"), QStringLiteral("prePaymentPrintReceipt"),
                                                 printReceipt),
                            0, Qt::AlignLeft);
        // An empty uid means that there is no receipt. It becomes an empty optional here, which
        // also leaves out the A4 receipt button, while the whole order can still be printed.
        const std::optional<QString> receiptUid =
            settlement.orderReceiptUid.isEmpty() ? std::nullopt : std::optional<QString>(settlement.orderReceiptUid);
        m_copy = OrderReceiptCopyCubit::create(order, receiptUid, order.customerAddress.email, repos);
        if (receiptUid) {
            auto* pdf = new PrintOrderAsPdfButton(
                m_copy, l.orderReceiptTaskTypePrintReceipt() + QStringLiteral(" (A4)"), false, this);
            pdf->setObjectName(QStringLiteral("prePaymentPrintReceiptA4"));
            rows->addWidget(pdf, 0, Qt::AlignLeft);
        }
        auto* whole = new PrintOrderAsPdfButton(m_copy, l.printOrder() + QStringLiteral(" (A4)"), true, this);
        whole->setObjectName(QStringLiteral("prePaymentPrintOrderA4"));
        rows->addWidget(whole, 0, Qt::AlignLeft);
    }
    rows->addStretch(1);
    std::weak_ptr<PaymentFlowCubit> weak = flow;
    // Shared by the done button, the submit key and the continue button. Copies of this lambda
    // stay valid after the constructor returns because it holds nothing but the weak flow.
    auto finish = [weak](bool keepOpen) {
        if (auto f = weak.lock()) {
            PaymentFlowResetArgs args;
            args.isPrePaymentSettlementComplete = true;
            // Set just when the order is to stay open, so finish(false) leaves the flow's default
            // in place.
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
    // Going on with the order is offered for the prePayment type alone; with other types the
    // footer has a single button.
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
    if (printReceipt && DeviceManager::instance().deviceInfo().hasPrinterForAction(AvailablePrintActionENUM::receipt)) {
        // Copied because deps is a reference and the key may be pressed long after the constructor
        // has returned.
        const std::optional<PrinterRepository> printers = deps.printers;
        keys << ShortcutConfig(Qt::Key_P, true).bind([this, printers, printReceipt] {
            completedRunPrintAction(this, printers, AvailablePrintActionENUM::receipt, printReceipt);
        });
    }
    GlobalCallbackShortcuts::attach(this, keys);
    completedFocusLater(m_done);
}

} // namespace tallyra
