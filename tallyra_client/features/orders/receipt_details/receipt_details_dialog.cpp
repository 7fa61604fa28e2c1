/*
 * Shows one receipt in a dialog, with a scrolling column of sections on the left and action
 * buttons on the right. open() creates the cubit, starts its reads, wraps the view in a write
 * dialog and gives back whether something was updated. The cubit publishes states, render()
 * compares each with the last one drawn, and rebuildLeft() replaces the whole left column when
 * something visible there has changed. User input goes back to the cubit through callbacks that
 * first check a weak pointer, since a callback or a nested dialog may last longer than the view.
 */
#include "features/orders/receipt_details/receipt_details_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/diagnostics/failure_text.h"
#include "core/keyboard/hold_shortcut.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/orders/invoice_payments/invoice_payments_dialogs.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "features/orders/sections/order_customer_section.h"
#include "features/orders/sections/order_notes_section.h"
#include "features/orders/sections/order_receipts_section.h"
#include "features/orders/sections/order_settlements_section.h"
#include "features/orders/sections/order_totals.h"
#include "features/orders/sections/receipt_tasks_section.h"
#include "features/orders/widgets/order_widgets.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/copy_views.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/list_tiles.h"
#include "widgets/rich_text.h"
#include "widgets/scrolling.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

constexpr char32_t kDetailsPrintGlyph = 0xE8AD;
constexpr char32_t kDetailsGiftcardGlyph = 0xE8F6;

// The receipt's state: green when complete, neutral otherwise.
QWidget* receiptStateChip(ReceiptStateENUM settleState)
{
    GlobalChipOptions chip;
    const ColorTheme& palette = ThemeManager::instance().palette();
    const bool complete = settleState == ReceiptStateENUM::complete;
    chip.backgroundColor = complete ? palette.successBackground() : palette.tableRowBackground;
    chip.textColor = complete ? palette.success : palette.textHigh;
    auto* state = new GlobalChipWidget(chip, label(settleState));
    state->setObjectName(QStringLiteral("receiptDetailsState"));
    return state;
}

} // namespace

// Built once by open() from the receipt passed in. Afterwards render() swaps just the state chip,
// which it finds by its object name; the voucher and order numbers stay as they were at opening.
QWidget* ReceiptDetailsView::buildHeader(const ReceiptResponse& receipt)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("receiptDetailsHeader"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    row->addWidget(styledLabel(l.receipt(), [](const TextTheme& t, const ColorTheme&) { return t.titleLarge; }));
    RichTextBuilder number;
    number.style = ThemeManager::instance().theme().textTheme.titleLarge;
    number.parts = {SimpleRichTextX::semiBoldCopyable(receipt.voucherNumber,
                                                      l.copiedFeedbackText(l.receiptDetailsReceiptNumber()))};
    number.widthBasis = TextWidthBasis::longestLine;
    auto* numberView = number.build();
    numberView->setObjectName(QStringLiteral("receiptDetailsNumber"));
    row->addWidget(GlobalTooltip::pressToCopy(numberView));
    row->addWidget(receiptStateChip(receipt.settleState));
    auto* order = styledLabel(l.order() + u' ' + receipt.orderNumber,
                              [](const TextTheme& t, const ColorTheme&) { return t.titleMedium; });
    // QLabel guesses the format by default, so a text that looks like markup would be rendered as
    // such.
    order->setTextFormat(Qt::PlainText);
    row->addWidget(order);
    row->addStretch(1);
    return header;
}

ReceiptDetailsView::ReceiptDetailsView(ReceiptDetailsDialogArgs args, std::shared_ptr<ReceiptDetailsCubit> cubit,
                                       QWidget* parent)
    : QWidget(parent), m_args(std::move(args)), m_cubit(std::move(cubit))
{
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("receiptDetailsView"));
    // Set before the first draw, so that the first render() has the state drawn by rebuildLeft()
    // to compare with.
    m_last = m_cubit->state();
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    // A lasting holder inside the scroll view. rebuildLeft() swaps the column within it, so the
    // scroll view itself survives each rebuild.
    m_leftHolder = new QWidget;
    auto* leftColumn = new QVBoxLayout(m_leftHolder);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    std::weak_ptr<ReceiptDetailsCubit> weak = m_cubit;
    auto* hold = new GlobalHoldShortcut(
        ShortcutsHelper::defined().showMargin,
        [weak](bool held) {
            if (auto c = weak.lock())
                c->onSetShowGrossProfit(held);
        },
        new GlobalSingleChildScrollViewWidget(m_leftHolder, Qt::Vertical, true));
    // Stretch 3 against 1 for the buttons: of 1000 pixels left after divider and spacing, about
    // 750 go to the sections and 250 to the buttons, as far as their minimum sizes allow.
    row->addWidget(hold, 3);
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);

    // Built once and left alone by rebuildLeft(), so a button here can keep its focus while the
    // sections are redrawn.
    auto* actions = new QWidget;
    actions->setObjectName(QStringLiteral("receiptDetailsActions"));
    auto* actionColumn = new QVBoxLayout(actions);
    actionColumn->setContentsMargins(0, 0, 0, 0);
    actionColumn->setSpacing(12);
    QPointer<ReceiptDetailsView> self(this);
    ButtonOptions print;
    print.symbol = kDetailsPrintGlyph;
    print.autofocus = true;
    print.expandWidth = true;
    m_print = new GlobalButton(
        GlobalButtonKind::secondary, l.printOrDownload(),
        [self] {
            if (self)
                spawn(self->openCopy(ReceiptCopyEmailKind::receipt), QStringLiteral("ReceiptDetailsView.copy"));
        },
        print);
    m_print->setObjectName(QStringLiteral("receiptDetailsPrint"));
    actionColumn->addWidget(m_print);
    if (m_cubit->state().showGiftcardButton()) {
        ButtonOptions gift;
        gift.symbol = kDetailsGiftcardGlyph;
        gift.expandWidth = true;
        m_giftcard = new GlobalButton(
            GlobalButtonKind::secondary, l.giftcard(),
            [self] {
                if (self)
                    spawn(self->openCopy(ReceiptCopyEmailKind::giftcard),
                          QStringLiteral("ReceiptDetailsView.giftcard"));
            },
            gift);
        m_giftcard->setObjectName(QStringLiteral("receiptDetailsGiftcard"));
        actionColumn->addWidget(m_giftcard);
    }
    actionColumn->addStretch(1);
    row->addWidget(actions, 1);
    outer->addWidget(body);

    // With the view as context, Qt drops the connection when the view is destroyed, so render()
    // does not run on a dead object.
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // Called directly, because render() would find the state equal to m_last and draw nothing.
    rebuildLeft();
}

ReceiptDetailsView::~ReceiptDetailsView() = default;

// Serves both action buttons, which differ in kind alone. The view is not used after the await, so
// there is no check whether it still exists.
QCoro::Task<void> ReceiptDetailsView::openCopy(ReceiptCopyEmailKind kind)
{
    const ReceiptDetailsState& s = m_cubit->state();
    OrderReceiptCopyDialogArgs args{s.customer,    s.order,        kind, s.receipt.orderReceiptUid,
                                    m_args.copies, m_args.printers};
    auto opening = OrderReceiptCopyDialog::open(this, std::move(args));
    co_await std::move(opening);
}

QCoro::Task<void> ReceiptDetailsView::payInvoice(Settlement settlement)
{
    // The view can be destroyed while the payment dialog is open, so after the await nothing of it
    // may be used before self is tested.
    QPointer<ReceiptDetailsView> self(this);
    const auto& opener = openerSet<FeatureDialogOpeners>().openInvoicePayment;
    if (!opener)
        co_return;
    auto paying = opener(this, m_cubit->state().order, std::move(settlement));
    const bool paid = co_await std::move(paying);
    if (!self || !self->isVisible())
        co_return;
    // Closed before the invoice was paid in full, part of it may be paid: the receipt is read
    // again either way, so that what it offers to pay next is what is left.
    if (paid)
        GlobalBanner::showSuccessBanner(AppLocalizations::current().paymentCompleted());
    auto reload = self->m_cubit->onReceiptChanged();
    co_await std::move(reload);
}

QCoro::Task<void> ReceiptDetailsView::registerPayment(Settlement settlement)
{
    QPointer<ReceiptDetailsView> self(this);
    auto opening =
        RegisterPaymentView::open(this, m_cubit->state().order, std::move(settlement), m_args.repositories.orders);
    // No payment means nothing was registered, and the receipt is left as it is. In payInvoice() a
    // part may have been paid even without a success, which is why that method reads again
    // regardless.
    const std::optional<SettlementPayment> payment = co_await std::move(opening);
    if (!self || !payment || !self->isVisible())
        co_return;
    auto reload = self->m_cubit->onReceiptChanged();
    co_await std::move(reload);
}

// Handed to the settlements section as buildExtra. A null result stands for a settlement without
// actions, which is one that is not a complete invoice.
QWidget* ReceiptDetailsView::invoiceActionsOf(const Settlement& settlement)
{
    if (settlement.settlementCode != SettlementCodeENUM::invoice || settlement.state != SettlementStateENUM::complete)
        return nullptr;
    const ReceiptDetailsState& s = m_cubit->state();
    const bool readOnly = m_args.readOnly;
    QPointer<ReceiptDetailsView> self(this);
    std::weak_ptr<ReceiptDetailsCubit> weak = m_cubit;
    OrderInvoiceActionsArgs a;
    a.showManualPaymentButton = s.showInvoiceRegisterManualPaymentButton();
    a.showPaymentsButton = s.showInvoicePaymentsButton();
    const std::optional<Settlement> invoice = s.invoiceSettlement();
    // The cubit reads the status of the first complete invoice alone. With two on the receipt the
    // second gets no status here, as it would otherwise show the first one's.
    if (s.hasEhfInvoice() && invoice && invoice->settlementUid == settlement.settlementUid)
        a.ehf.status = s.ehfInvoice;
    a.ehf.sending = s.sendEhfInvoiceState.isInProgress();
    a.ehf.onRefresh = [weak] {
        if (auto c = weak.lock())
            spawn(c->onRefreshEhfStatus(), QStringLiteral("ReceiptDetailsView.ehfRefresh"));
    };
    // In read-only mode the resend, pay and manual payment callbacks stay unset, while refreshing
    // the status and listing the payments remain.
    if (!readOnly)
        a.ehf.onResend = [self, weak] {
            auto c = weak.lock();
            if (!c || !self)
                return;
            // Read at the click rather than when the widget was built, because render() does not
            // rebuild the column when this flag alone changes.
            if (!c->state().ehfSendMayHaveGone) {
                spawn(c->onSendEhfInvoice(), QStringLiteral("ReceiptDetailsView.ehfSend"));
                return;
            }
            // An earlier send may have gone: sent again only on the user's yes.
            const AppLocalizations& l = AppLocalizations::current();
            // The captured shared pointer keeps the cubit alive while the question is open, for
            // the send that may follow.
            askThenSendAgain(self, l.orderReceiptTaskTypeEhfInvoiceSend(), l.ehfSendAgainAfterLostAnswer(),
                             [c] { return c->onSendEhfInvoice(); });
        };
    if (!readOnly && openerSet<FeatureDialogOpeners>().openInvoicePayment)
        a.onPay = [self, settlement] {
            if (self)
                spawn(self->payInvoice(settlement), QStringLiteral("ReceiptDetailsView.pay"));
        };
    if (!readOnly)
        a.onManualPayment = [self, settlement] {
            if (self)
                spawn(self->registerPayment(settlement), QStringLiteral("ReceiptDetailsView.register"));
        };
    a.onShowPayments = [self, settlement] {
        if (self)
            spawn(PaymentsListView::open(self, self->m_cubit->state().order, settlement, self->m_args.copies,
                                         self->m_args.printers),
                  QStringLiteral("ReceiptDetailsView.payments"));
    };
    auto* widget = new OrderInvoiceActionsWidget(settlement, a);
    // Kept so that the next rebuildLeft() can reach the EHF section for its cross-fade.
    m_invoiceActions << widget;
    return widget;
}

// Works in steps whose order matters: picture the old EHF section, retire the old column, then
// build and show the new one. The section widgets are thrown away each time, so what must last
// belongs in the cubit's state, as showGrossProfit and showSellerName do.
void ReceiptDetailsView::rebuildLeft()
{
    const AppLocalizations& l = AppLocalizations::current();
    const ReceiptDetailsState& s = m_cubit->state();
    // The EHF section cross-fades when its read shows something else.
    std::optional<int> shownEhfKind;
    QPixmap shownEhf;
    // Has to come before the old column is hidden, because its section would then no longer count
    // as visible and would give no picture.
    for (OrderInvoiceActionsWidget* actions : std::as_const(m_invoiceActions))
        if (EhfInvoiceSection* ehf = actions ? actions->ehfSection() : nullptr) {
            shownEhfKind = ehf->readKind();
            if (ehf->isVisible())
                shownEhf = ehf->content()->grab();
        }
    // A rebuild can be set off by a click inside this very column, for instance on retry.
    // deleteLater() lets that handler finish before its widget is destroyed.
    if (m_left) {
        m_left->hide();
        m_left->deleteLater();
    }
    // invoiceActionsOf() fills the list again for the new column, and entries of the old one must
    // not mix with those.
    m_invoiceActions.clear();
    auto* left = new QWidget;
    left->setObjectName(QStringLiteral("receiptDetailsLeft"));
    auto* column = new QVBoxLayout(left);
    // Never squeezed below what the sections need: the column scrolls instead.
    column->setSizeConstraint(QLayout::SetMinimumSize);
    column->setContentsMargins(0, 0, 8, 0);
    column->setSpacing(20);
    std::weak_ptr<ReceiptDetailsCubit> weak = m_cubit;

    // Receipt and customer.
    auto* top = new QHBoxLayout;
    top->setSpacing(20);
    top->addWidget(new GlobalReceiptInfoSectionWidget(s.receipt), 1, Qt::AlignTop);
    GlobalOrderCustomerSectionArgs customer;
    // A complete receipt with an address of its own shows the customer as stored on the receipt.
    // Otherwise, for instance when it is complete but the address is empty, uid, address and
    // contact all come from the order, so the two sources are not mixed.
    if (s.receipt.settleState == ReceiptStateENUM::complete && !s.receipt.address.isEmpty()) {
        customer.customerUid = s.receipt.customerUid;
        customer.customerAddress = s.receipt.address;
        customer.customerContact = s.receipt.customerContact;
    } else {
        customer.customerUid = s.order.customerUid;
        customer.customerAddress = s.order.customerAddress;
        customer.customerContact = s.order.customerContact;
    }
    auto* customerSection = new GlobalOrderCustomerSectionWidget(customer);
    customerSection->setObjectName(QStringLiteral("receiptDetailsCustomer"));
    top->addWidget(customerSection, 1, Qt::AlignTop);
    column->addLayout(top);

    if (!s.receipt.note.isEmpty()) {
        GlobalOrderNotesSectionArgs notes;
        notes.note = s.receipt.note;
        auto* section = new GlobalOrderNotesSectionWidget(notes);
        section->setObjectName(QStringLiteral("receiptDetailsNotes"));
        column->addWidget(section);
    }

    GlobalOrderTotalsRowArgs totals;
    totals.values = GlobalOrderTotalsValues::fromReceipt(s.receipt, s.order.vatFree);
    totals.showGrossProfit = s.showGrossProfit;
    totals.onShowGrossProfitChanged = [weak](bool show) {
        if (auto c = weak.lock())
            c->onSetShowGrossProfit(show);
    };
    totals.onShowSellerNameChanged = [weak](bool show) {
        if (auto c = weak.lock())
            c->onSetShowSellerName(show);
    };
    totals.paidAmount = s.receipt.settlementTotals.totals;
    // Amounts below 1 stay unset: a remainder of 0 or less leaves remainingAmount out, while 1
    // sets it. The same goes for the change.
    if (s.receipt.settlementTotals.remaining >= 1)
        totals.remainingAmount = s.receipt.settlementTotals.remaining;
    if (s.receipt.settlementTotals.change >= 1)
        totals.changeAmount = s.receipt.settlementTotals.change;
    auto* totalsSection = new GlobalSectionWidget(l.totals(), new GlobalOrderTotalsRowWidget(totals));
    totalsSection->setObjectName(QStringLiteral("receiptDetailsTotals"));
    column->addWidget(totalsSection);

    // The receipt's lines, settled grouping; they offer no actions.
    GlobalOrderItemsSectionsArgs lines;
    lines.order = s.order;
    lines.items = s.receipt.items;
    lines.groupingMode = OrderItemGroupingMode::settled;
    lines.deliveries = m_args.deliveries;
    lines.stockInfo = m_args.stockInfo;
    lines.linkedOrders = m_args.linkedOrders;
    lines.showGrossProfit = s.showGrossProfit;
    lines.showSellerName = s.showSellerName;
    QPointer<ReceiptDetailsView> view(this);
    // Another order a line links to, in view mode.
    lines.onOpenOrder = [view](const Order& linked) {
        if (view)
            spawn(openerSet<FeatureDialogOpeners>().onOpenOrderDetailsDialog(view, linked, {.viewMode = true}),
                  QStringLiteral("ReceiptDetailsView.linkedOrder"));
    };
    auto* linesView = new GlobalOrderItemsSectionsWidget(std::move(lines));
    linesView->setObjectName(QStringLiteral("receiptDetailsLines"));
    column->addWidget(linesView);

    GlobalOrderSettlementsSectionArgs payments;
    payments.settlements = s.receipt.settlements;
    payments.showSellerName = s.showSellerName;
    // The same tenant setting that showInvoicePaymentsButton() tests, so the section and the
    // invoice buttons agree.
    payments.showInvoicePayments = !DeviceManager::instance().deviceInfo().tenantInfo.settings.sendInvoicesExternally;
    if (!m_args.readOnly)
        payments.onChangeDueDate = [weak](const Settlement& settlement, const QDate& date) {
            if (auto c = weak.lock())
                spawn(c->onSettlementDueDateUpdated(date, settlement.settlementUid),
                      QStringLiteral("ReceiptDetailsView.dueDate"));
        };
    QPointer<ReceiptDetailsView> self(this);
    // A view that is gone gives null, the same answer as for a settlement without actions.
    payments.buildExtra = [self](const Settlement& settlement) -> QWidget* {
        return self ? self->invoiceActionsOf(settlement) : nullptr;
    };
    m_settlements = new GlobalOrderSettlementsSectionWidget(payments);
    m_settlements->setObjectName(QStringLiteral("receiptDetailsPayments"));
    column->addWidget(m_settlements);

    GlobalReceiptTasksSectionArgs tasks;
    tasks.tasks = s.tasks;
    tasks.retrying = s.retryTasksState.isInProgress();
    // An error without a text, or with an empty one, falls back to the general message; a text
    // that came with the failure is shown as it is.
    if (s.retryTasksState.isError()) {
        const QString text = s.retryTasksState.error.value_or(QString());
        tasks.retryError = text.isEmpty() ? l.receiptTasksRetryFailed() : text;
    }
    if (!m_args.readOnly)
        tasks.onRetry = [weak] {
            if (auto c = weak.lock())
                spawn(c->onRetryTasks(), QStringLiteral("ReceiptDetailsView.retry"));
        };
    m_tasks = new GlobalReceiptTasksSectionWidget(tasks);
    m_tasks->setObjectName(QStringLiteral("receiptDetailsTasks"));
    column->addWidget(m_tasks);
    column->addStretch(1);
    m_left = left;
    m_leftHolder->layout()->addWidget(left);
    // Shown at once, so the column's size counts it before the scroll view sizes its content.
    left->show();
    // Fades when the old section was visible and the new one shows another kind; a status read
    // again with the same kind is replaced without animation. On the first run there is no old
    // section, so nothing fades.
    if (shownEhfKind && !shownEhf.isNull())
        for (OrderInvoiceActionsWidget* actions : std::as_const(m_invoiceActions))
            if (EhfInvoiceSection* ehf = actions->ehfSection(); ehf && ehf->readKind() != *shownEhfKind)
                ehf->crossFadeFrom(shownEhf);
}

// Draws the difference between the last state and the current one. The retry state is compared
// whole because the column shows its error text, the EHF send just by whether it is running, since
// nothing else of its operation state is drawn there. A change of updateSettlementState or
// wasUpdated alone leaves the column as it is.
void ReceiptDetailsView::render()
{
    const ReceiptDetailsState& s = m_cubit->state();
    const ReceiptDetailsState previous = m_last;
    // Replaced before anything is drawn, so a render() set off from within compares with this
    // state and does not repeat the work.
    m_last = s;
    // While the same error stays in the state, further emits compare equal and raise no second
    // banner.
    if (!(previous.reloadReceiptState == s.reloadReceiptState) && s.reloadReceiptState.isError())
        GlobalBanner::showErrorBanner(failureText(s.reloadReceiptState.error));
    // The header's state chip follows the receipt read again.
    if (previous.receipt.settleState != s.receipt.settleState && m_header) {
        if (auto* old = m_header->findChild<QWidget*>(QStringLiteral("receiptDetailsState"))) {
            auto* row = qobject_cast<QBoxLayout*>(m_header->layout());
            const int at = row ? row->indexOf(old) : -1;
            if (row && at >= 0) {
                // With the old chip at index 2, the new one takes 2 and the old moves to 3 until
                // it is removed, so the order number stays to the right of the chip.
                row->insertWidget(at, receiptStateChip(s.receipt.settleState));
                row->removeWidget(old);
                // The old chip lives on until the event loop deletes it. Without its name, the
                // next findChild() cannot pick it instead of the new one.
                old->setObjectName(QString());
                old->hide();
                old->deleteLater();
            }
        }
    }
    // The sections follow the data; a change of operation states alone leaves them.
    if (!(previous.receipt == s.receipt) || !(previous.tasks == s.tasks) || !(previous.ehfInvoice == s.ehfInvoice)
        || previous.showGrossProfit != s.showGrossProfit || previous.showSellerName != s.showSellerName
        || !(previous.retryTasksState == s.retryTasksState)
        || previous.sendEhfInvoiceState.isInProgress() != s.sendEhfInvoiceState.isInProgress())
        rebuildLeft();
}

// Lasts as long as the dialog and hands back its result. The cubit is created from args before
// they are moved into the view, and its reads start first; whatever they publish before the view
// is connected is picked up by the constructor, which draws the current state.
QCoro::Task<std::optional<ReceiptDetailsDialogResult>> ReceiptDetailsView::open(QWidget* context,
                                                                                ReceiptDetailsDialogArgs args)
{
    auto cubit = ReceiptDetailsCubit::create(args.customer, args.order, args.receipt, args.repositories);
    cubit->onInit();
    const ReceiptResponse receipt = args.receipt;
    auto* view = new ReceiptDetailsView(std::move(args), cubit);
    // Shared between this coroutine and the close callback, which fills it. A dialog that ends
    // without that callback leaves it empty.
    auto result = std::make_shared<std::optional<ReceiptDetailsDialogResult>>();
    std::weak_ptr<ReceiptDetailsCubit> weak = cubit;
    WriteDialogOptions options;
    options.frame.header = buildHeader(receipt);
    // The dialog's frame gets the header, and the view keeps a pointer to it so that render() can
    // swap the chip.
    view->m_header = options.frame.header;
    options.frame.fullWidth = true;
    options.frame.fullHeight = true;
    options.objectName = QStringLiteral("receiptDetailsDialog");
    // The EHF invoice sent again and a new due date go on with the dialog; the tasks section shows
    // its own retry.
    options.staysOpen = true;
    options.successText = &AppLocalizations::ehfInvoiceSendCompleteSuccessBannerText;
    // The main write of this dialog is the EHF send passed to openWriteDialog(); the retry here
    // and the due date after it are handed over in addition.
    options.alsoWriting = writesRunning(weak, &ReceiptDetailsState::retryTasksState);
    WriteFollowOptions dueDate;
    dueDate.staysOpen = true;
    options.furtherWrites.push_back(followedWrite(cubit, &ReceiptDetailsState::updateSettlementState, dueDate));
    // Reads wasUpdated at the moment of closing, so changes made up to then count. If the cubit is
    // already gone, the result says not updated.
    options.closeTakenOver = [shown = QPointer<ReceiptDetailsView>(view), weak, result] {
        auto c = weak.lock();
        *result = ReceiptDetailsDialogResult{c && c->state().wasUpdated};
        closeDialogOf(shown);
        return true;
    };
    auto waiting = openWriteDialog(context, cubit, view, &ReceiptDetailsState::sendEhfInvoiceState, std::move(options));
    co_await std::move(waiting);
    co_return *result;
}

} // namespace tallyra
