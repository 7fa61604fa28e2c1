/*
 * Builds two dialogs around the payments of an invoice: a form that registers one payment and a
 * table of the payments already made. Both views share ownership of a cubit; input goes into the
 * cubit through callbacks, and its changed signal leads back to render(), which brings the widgets
 * in line with the state. The static open() coroutines create the cubit, put the view into a
 * dialog and end after that dialog has closed. Amounts stay in minor units until Price turns them
 * into text.
 */
#include "features/orders/invoice_payments/invoice_payments_dialogs.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/keyboard/callback_shortcuts.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/theme/color_theme.h"
#include "core/theme/control_styles.h"
#include "core/time/date_utils.h"
#include "core/ui/accessible.h"
#include "core/ui/keyboard_traversal.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "features/orders/receipt_copy/order_receipt_copy_dialog.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/amount_fields.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/date_field.h"
#include "widgets/dialog_host.h"
#include "widgets/error_view.h"
#include "widgets/global_dialog.h"
#include "widgets/key_values.h"
#include "widgets/scrolling.h"
#include "widgets/styled_text.h"
#include "widgets/text_field.h"
#include "widgets/working_indicator.h"

namespace tallyra {

namespace {

constexpr int kPaymentsAmountWidth = 140;
constexpr int kPaymentsDateWidth = 180;
constexpr int kPaymentsActionWidth = 80;
constexpr char32_t kPaymentsPrintGlyph = 0xE8AD;

QLabel* paymentsPlain(const QString& text, bool semiBold = false)
{
    auto* label = styledLabel(text, [semiBold](const TextTheme& t, const ColorTheme&) {
        return semiBold ? t.bodyMedium.withWeight(600) : t.bodyMedium;
    });
    // QLabel guesses the text format by default, so a name or reference typed as "<b>x</b>" would
    // be drawn as markup; plain text shows it as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// Builds one line of the table from cells in column order; adding them to the layout makes the row
// their parent. Header and payment rows both come through here, which keeps their columns lined
// up.
QWidget* paymentsRow(const QList<QWidget*>& cells, bool header)
{
    auto* row = new QFrame;
    row->setObjectName(header ? QStringLiteral("paymentsHeader") : QStringLiteral("paymentsRow"));
    if (!header) {
        // A child widget does not fill its own background by default; without this flag the
        // palette colour set below would not show.
        row->setAutoFillBackground(true);
        QPalette p = row->palette();
        p.setColor(QPalette::Window, ThemeManager::instance().palette().tableRowBackground);
        row->setPalette(p);
    }
    auto* layout = new QHBoxLayout(row);
    // Header and rows differ only in their vertical margins. The side margins must stay equal, or
    // the header texts would shift against the columns below.
    layout->setContentsMargins(12, header ? 0 : 10, 12, header ? 0 : 10);
    layout->setSpacing(8);
    // Widths by cell position; 0 marks a column that shares the leftover space. The fixed columns
    // take 140 + 180 + 180 + 80 = 580, the five gaps 40 and the side margins 24, so a row 944 wide
    // leaves 300, or 150 for each of the two open columns if their minimum sizes allow it.
    const int widths[] = {kPaymentsAmountWidth, kPaymentsDateWidth, kPaymentsDateWidth, 0, 0, kPaymentsActionWidth};
    for (int i = 0; i < cells.size() && i < 6; ++i) {
        if (widths[i] > 0) {
            cells[i]->setFixedWidth(widths[i]);
            layout->addWidget(cells[i]);
        } else {
            layout->addWidget(cells[i], 1);
        }
    }
    return row;
}

// May be empty; the form then leaves the currency suffix off the amount field.
QString paymentsCurrency() { return DeviceManager::instance().deviceInfo().currencyCode(); }

} // namespace

// ---- Registration

RegisterPaymentView::RegisterPaymentView(std::shared_ptr<RegisterPaymentCubit> cubit, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit))
{
    // The fields take their values from the state only here. render() later touches just the
    // button, so a new amount or day set in the cubit from elsewhere would not appear in the
    // fields.
    const AppLocalizations& l = AppLocalizations::current();
    setObjectName(QStringLiteral("registerPaymentView"));
    const RegisterPaymentState& s = m_cubit->state();
    m_last = s;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    // What is owed.
    auto* orderValue = new QWidget;
    auto* orderRow = new QHBoxLayout(orderValue);
    orderRow->setContentsMargins(0, 0, 0, 0);
    orderRow->setSpacing(4);
    orderRow->addWidget(paymentsPlain(s.order.orderNumber));
    if (!s.order.voucherNumber.isEmpty())
        orderRow->addWidget(paymentsPlain(QStringLiteral("(") + s.order.voucherNumber + QStringLiteral(")"), true));
    orderRow->addStretch(1);
    // Red through its text style: the style sheet of a styled label wins over its palette.
    auto* outstanding =
        styledLabel(Price::fromInt(s.settlement.balanceAmount()).displayable(),
                    [](const TextTheme& t, const ColorTheme& c) { return t.bodyMedium.withColor(c.error); });
    outstanding->setTextFormat(Qt::PlainText);
    outstanding->setObjectName(QStringLiteral("registerPaymentOutstanding"));
    // Every key a plain label, so the list gives them all its muted key style.
    QList<KeyValueEntry> entries{
        {KeyValueEntry::text(l.order(), std::nullopt).label, orderValue},
        KeyValueEntry::text(l.invoiceAmount(), Price::fromInt(s.settlement.amount).displayable()),
        KeyValueEntry::text(l.paidIn(), Price::fromInt(s.settlement.paymentAmount).displayable()),
        {KeyValueEntry::text(l.outstanding(), std::nullopt).label, outstanding},
    };
    column->addWidget(new GlobalIntrinsicKeyValuesWidget({}, entries));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("registerPaymentDivider"));
    column->addWidget(line);

    // The form.
    auto* form = new QWidget;
    auto* formColumn = new QVBoxLayout(form);
    formColumn->setContentsMargins(0, 0, 0, 0);
    formColumn->setSpacing(20);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(20);
    // The field callbacks hold the cubit weakly. m_cubit is released before the QWidget base class
    // deletes the child fields, so a callback that fires during teardown may find the cubit gone
    // and then does nothing.
    std::weak_ptr<RegisterPaymentCubit> weak = m_cubit;
    GlobalAmountTextFieldOptions amount;
    amount.autofocus = true;
    const QString currency = paymentsCurrency();
    amount.label = l.amount();
    if (!currency.isEmpty())
        amount.suffixBuilder = [currency](bool) -> QWidget* {
            auto* code = new QLabel(currency);
            code->setTextFormat(Qt::PlainText);
            code->setObjectName(QStringLiteral("registerPaymentCurrency"));
            ControlStyles::label(code, ControlText::body, ThemeManager::instance().palette().textMedium);
            return code;
        };
    // With nothing owed the field starts empty rather than showing a zero, and the register button
    // starts disabled by the same limit of more than 0.
    amount.initialText = s.amount > 0 ? Price::fromInt(s.amount).displayableRaw() : QString();
    amount.textAlign = Qt::AlignCenter;
    amount.allowZero = false;
    amount.onChanged = [weak](const QString& text) {
        if (auto c = weak.lock())
            c->onAmountChanged(RegisterPaymentCubit::amountOf(text));
    };
    m_amount = new GlobalAmountTextFieldWidget(amount);
    m_amount->setObjectName(QStringLiteral("registerPaymentAmount"));
    pair->addWidget(m_amount, 1, Qt::AlignTop);
    GlobalDateFieldOptions paid;
    paid.label = l.paid();
    // paidAt is 00:00 UTC of the paid day, so the date must be taken in UTC: 10 March 00:00 UTC
    // would read as 9 March in a time zone behind UTC.
    if (s.paidAt)
        paid.initialDate = s.paidAt->toQDateTime().toUTC().date();
    paid.firstDate = RegisterPaymentCubit::firstPaidDay(s.settlement);
    // An emptied field passes none on, which clears the paid day in the cubit. A date that is not
    // valid is held back, so the cubit keeps the day it had.
    paid.onChanged = [weak](std::optional<QDate> date) {
        if (auto c = weak.lock())
            if (!date || date->isValid())
                c->onPaidAtDateChanged(date);
    };
    m_paid = new GlobalDateFieldWidget(paid);
    m_paid->setObjectName(QStringLiteral("registerPaymentPaid"));
    pair->addWidget(m_paid, 1, Qt::AlignTop);
    formColumn->addLayout(pair);
    GlobalTextFieldOptions reference;
    reference.label = l.externalReference();
    reference.onChanged = [weak](const QString& text) {
        if (auto c = weak.lock())
            c->onExternalReferenceChanged(text);
    };
    m_reference = new GlobalTextFieldWidget(reference);
    m_reference->setObjectName(QStringLiteral("registerPaymentReference"));
    formColumn->addWidget(m_reference);
    ButtonOptions submit;
    submit.expandWidth = true;
    submit.disabled = s.amount <= 0;
    m_register = GlobalButtonPrimary::submit([this] { this->submit(); }, submit, l.register_());
    m_register->setObjectName(QStringLiteral("registerPaymentButton"));
    formColumn->addWidget(m_register);
    KeyboardTraversalOptions arrows;
    arrows.handleArrowLeft = true;
    arrows.handleArrowRight = true;
    auto* traversal = new GlobalKeyboardTraversalWidget(arrows, form);
    FormShortcutCallbacks keys;
    // The keyboard ends in the same submit() as the button, so its checks hold for both ways in.
    keys.onSubmit = [this] { this->submit(); };
    column->addWidget(new GlobalFormShortcuts(keys, traversal));

    // With this view as the context object, Qt drops the connection when the view is destroyed,
    // even if a running task still keeps the cubit alive.
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
}

RegisterPaymentView::~RegisterPaymentView() = default;

// Checks from the cheapest to the last: already done or running, the fields, the cubit's amount,
// and then whether to send at once or to ask first.
void RegisterPaymentView::submit()
{
    // isInProgress() turns false as soon as the registration succeeds, while the dialog may still
    // be on screen. m_registered covers that gap, in which a second press would otherwise book
    // another payment.
    if (m_registered || m_cubit->state().registerPaymentState.isInProgress())
        return;
    // The form says why first: an empty or zero amount shows its reason under the field.
    const bool amountBad = m_amount->validate().has_value();
    // Validated in a statement of its own: inside one || expression a bad amount would skip this
    // call, and the date field would not show its reason.
    const bool dateBad = m_paid->validate().has_value();
    // onSubmitted() takes no arguments, so the cubit's own amount has to be right as well as the
    // field's text; amountOf() gives 0 for text that is no number.
    if (amountBad || dateBad || m_cubit->state().amount <= 0)
        return;
    if (!m_cubit->state().earlierTryMayLand) {
        spawn(m_cubit->onSubmitted(), QStringLiteral("RegisterPaymentView.submit"));
        return;
    }
    // An earlier try may still be booked: the same payment goes again only on the user's yes.
    const AppLocalizations& l = AppLocalizations::current();
    // The callback owns a share of the cubit, so the cubit is still there when the answer comes,
    // even if this view has gone by then.
    askThenSendAgain(this, l.registerPayment(), l.registerPaymentAgainAfterLostAnswer(),
                     [cubit = m_cubit] { return cubit->onSubmitted(); });
}

void RegisterPaymentView::render()
{
    const RegisterPaymentState& s = m_cubit->state();
    // Typing raises the changed signal too, so the registration part is compared with the copy
    // from the last call. A change of the amount alone updates the button and stops at that
    // comparison. The copy must be taken before m_last is overwritten.
    const RegisterPaymentState previous = m_last;
    m_last = s;
    m_register->setButtonDisabled(s.amount <= 0);
    m_register->setWorking(s.registerPaymentState.isInProgress());
    if (previous.registerPaymentState == s.registerPaymentState)
        return;
    // One payment per dialog: nothing more registers while the frame closes it.
    if (s.registerPaymentState.isComplete())
        m_registered = true;
}

// Gives the registered payment, or none when the dialog ends without one.
QCoro::Task<std::optional<SettlementPayment>> RegisterPaymentView::open(QWidget* context, Order order,
                                                                        Settlement settlement, OrderRepository orders)
{
    auto cubit = RegisterPaymentCubit::create(std::move(order), std::move(orders), std::move(settlement));
    auto* view = new RegisterPaymentView(cubit);
    WriteDialogOptions write;
    write.frame.dialogTitle = AppLocalizations::current().registerPayment();
    write.frame.width = 600;
    write.objectName = QStringLiteral("registerPaymentDialog");
    std::weak_ptr<RegisterPaymentCubit> weak = cubit;
    // A callback rather than a finished text, because the amount comes from the registration's
    // result, which does not exist yet at this point. The weak pointer keeps the message from
    // prolonging the cubit's life.
    write.successMessage = [weak] {
        auto c = weak.lock();
        const qint64 amount =
            c && c->state().registerPaymentState.result ? c->state().registerPaymentState.result->amount : 0;
        return AppLocalizations::current().orderPaymentRegistrationSuccessBannerText(
            Price::fromInt(amount).displayable(), paymentsCurrency());
    };
    // The member pointer picks the registration's async state out of the whole form state for the
    // dialog.
    auto writing = openWriteDialog(context, cubit, view, &RegisterPaymentState::registerPaymentState, std::move(write));
    const std::optional<SettlementPayment> registered = co_await std::move(writing);
    co_return registered;
}

// ---- The list

PaymentsListView::PaymentsListView(std::shared_ptr<PaymentsListCubit> cubit,
                                   std::function<void(QString receiptUid)> onPrint, QWidget* parent)
    : QWidget(parent), m_cubit(std::move(cubit)), m_onPrint(std::move(onPrint))
{
    setObjectName(QStringLiteral("paymentsListView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    QObject::connect(m_cubit.get(), &CubitBase::changed, this, [this] { render(); });
    // The signal reports later changes only, so the first body is built by hand. m_shown is still
    // empty and cannot equal a status, so this call gets past the early return. The column layout
    // must exist by now, since render() adds the body through layout().
    render();
}

// Replaces the whole body when the load status changes: an error with retry, a working indicator,
// or the table.
void PaymentsListView::render()
{
    const AppLocalizations& l = AppLocalizations::current();
    const AsyncData<QList<SettlementPayment>>& payments = m_cubit->state().payments;
    // Only the status is compared, so a change signal that leaves it as it was keeps the body,
    // along with its scroll position.
    if (m_shown == payments.status)
        return;
    m_shown = payments.status;
    // A click on retry can lead here from inside the old error widget's own callback, so that
    // widget may only be deleted once control is back in the event loop. hide() takes it off the
    // screen at once.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    // These pointers belong to the old body and would dangle once it is deleted.
    m_rows.clear();
    QWidget* body = nullptr;
    if (payments.isError()) {
        std::weak_ptr<PaymentsListCubit> weak = m_cubit;
        auto* error = GlobalErrorWidget::retry(
            [weak] {
                if (auto c = weak.lock())
                    spawn(c->onInit(), QStringLiteral("PaymentsListView.retry"));
            },
            l.somethingWentWrong(), true, payments.error);
        error->setObjectName(QStringLiteral("paymentsListError"));
        body = error;
    } else if (!payments.isComplete()) {
        // Covers a load that has not started as well as one under way, so the dialog has something
        // to show from the beginning. The minimum height keeps it from collapsing around the
        // indicator.
        body = new QWidget;
        body->setObjectName(QStringLiteral("paymentsListWorking"));
        body->setMinimumHeight(160);
        auto* centre = new QVBoxLayout(body);
        centre->addWidget(new GlobalWorkingIndicatorWidget(40), 0, Qt::AlignCenter);
    } else {
        body = new QWidget;
        body->setObjectName(QStringLiteral("paymentsList"));
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(paymentsRow({paymentsPlain(l.amount(), true), paymentsPlain(l.datePaid(), true),
                                       paymentsPlain(l.dateRegistered(), true), paymentsPlain(l.registeredBy(), true),
                                       paymentsPlain(l.externalReference(), true), new QWidget},
                                      true));
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(4);
        // Dereferencing data rests on the isComplete() branch; under another status there may be
        // no list.
        for (const SettlementPayment& p : *payments.data) {
            QWidget* action = nullptr;
            if (!p.orderReceiptUid.isEmpty()) {
                // The click comes long after this loop, when p may no longer exist, so the button
                // keeps its own copies of the uid and the callback.
                const QString uid = p.orderReceiptUid;
                auto onPrint = m_onPrint;
                ButtonOptions o;
                o.symbol = kPaymentsPrintGlyph;
                auto* print = new GlobalButton(
                    GlobalButtonKind::icon, QString(),
                    [onPrint, uid] {
                        if (onPrint)
                            onPrint(uid);
                    },
                    o);
                print->setObjectName(QStringLiteral("paymentsPrint"));
                // The buttons show only a glyph, so the accessible name adds the row's amount and
                // paid day to tell one from another.
                nameRowButton(print, &AppLocalizations::print,
                              [row = Price::fromInt(p.amount).displayable() + QStringLiteral(", ")
                                   + formatDate(p.paidAt.toQDateTime().toTimeZone(localTimeZone()))] { return row; });
                action = print;
            } else {
                // An empty widget still fills the sixth cell, so the fixed action column keeps its
                // width and the other columns stay aligned.
                action = new QWidget;
            }
            QWidget* row =
                paymentsRow({paymentsPlain(Price::fromInt(p.amount).displayable()),
                             paymentsPlain(formatDate(p.paidAt.toQDateTime().toTimeZone(localTimeZone()))),
                             paymentsPlain(formatDateTime(this, p.createdAt.toQDateTime().toTimeZone(localTimeZone()))),
                             paymentsPlain(p.createdBy), paymentsPlain(p.externalReference), action},
                            false);
            rows->addWidget(row);
            m_rows << row;
        }
        // Takes up spare height, so that a few rows keep their natural size instead of being
        // spread apart.
        rows->addStretch(1);
        auto* scroll = new GlobalSingleChildScrollViewWidget(list);
        // Longer lists scroll within this height; the header sits outside the scroll area and
        // stays in view.
        scroll->setMaximumHeight(400);
        column->addWidget(scroll);
    }
    m_body = body;
    layout()->addWidget(body);
}

QCoro::Task<void> PaymentsListView::open(QWidget* context, Order order, Settlement settlement,
                                         OrderReceiptCopyRepositories repositories, PrinterRepository printers)
{
    auto cubit = PaymentsListCubit::create(order, repositories.orders, std::move(settlement));
    // The load runs beside the dialog instead of being awaited, so the dialog can open before the
    // answer is there.
    spawn(cubit->onInit(), QStringLiteral("PaymentsListView.onInit"));
    // The widget beneath can be deleted while the list is open. The QPointer then turns null and a
    // click on print does nothing.
    QPointer<QWidget> where(const_cast<QWidget*>(context));
    auto* view = new PaymentsListView(cubit, [where, order, repositories, printers](QString receiptUid) {
        if (!where)
            return;
        OrderReceiptCopyDialogArgs args{std::nullopt, order,        ReceiptCopyEmailKind::receipt,
                                        receiptUid,   repositories, printers};
        spawn(OrderReceiptCopyDialog::open(where, std::move(args)), QStringLiteral("PaymentsListView.print"));
    });
    GlobalDialogOptions frame;
    frame.dialogTitle = AppLocalizations::current().invoicePayments();
    frame.width = 1000;
    auto* dialog = new GlobalDialog(frame, view);
    dialog->setObjectName(QStringLiteral("paymentsListDialog"));
    auto waiting = openLayer(context, dialog->makeLayer());
    co_await std::move(waiting);
    // This coroutine has held its own share of the cubit throughout, so close() meets a live
    // object whatever has become of the view.
    cubit->close();
}

} // namespace tallyra
