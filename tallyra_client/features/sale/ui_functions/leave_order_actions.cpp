/*
 * Takes the open order out of the sale by parking, confirming, deleting or offering it. Saving
 * works out how much unused pre-payment exceeds what is left to pay and, if that is above zero,
 * puts a refund question before the shared park-or-confirm step. The functions read the order from
 * the sale's state, ask through the SaleActionDialogs opener set and then call the cubit. Dialogs
 * suspend the coroutine, so what is needed afterwards is taken first.
 */
#include "features/sale/ui_functions/leave_order_actions.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>

#include "core/money/price.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/sale/ui_functions/sale_action_dialogs.h"
#include "l10n/app_localizations.h"
#include "widgets/styled_text.h"

namespace tallyra {

namespace {

// The three label and amount rows under the refund question.
QWidget* prePaymentSurplusRows(const PrePaymentSurplus& s)
{
    const AppLocalizations& l = AppLocalizations::current();
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("prePaymentSurplusRows"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 8, 0, 0);
    grid->setHorizontalSpacing(24);
    grid->setVerticalSpacing(4);
    // Amounts stay in minor units until Price::fromInt turns them into text. The row index ends up
    // in the object name, so the surplus is prePaymentSurplusAmount2.
    const std::pair<QString, qint64> rows[] = {
        {l.toPay(), s.toPay}, {l.prePaid(), s.prePaid}, {l.prePaidBeyondOrder(), s.surplus}};
    int r = 0;
    for (const auto& [label, amount] : rows) {
        auto* name = plainLabel(label);
        name->setTextFormat(Qt::PlainText);
        auto* value = plainLabel(Price::fromInt(amount).displayable());
        value->setTextFormat(Qt::PlainText);
        value->setObjectName(QStringLiteral("prePaymentSurplusAmount%1").arg(r));
        grid->addWidget(name, r, 0);
        grid->addWidget(value, r, 1, Qt::AlignRight);
        ++r;
    }
    grid->setColumnStretch(0, 1);
    return box;
}

} // namespace

PrePaymentSurplus prePaymentSurplusOf(qint64 unusedPrePayment, qint64 remaining)
{
    PrePaymentSurplus s;
    s.prePaid = unusedPrePayment;
    s.toPay = remaining;
    // With 5000 pre-paid and 3000 remaining the surplus is 2000. A negative remaining counts as 0
    // here, so 5000 against -1000 gives 5000, yet toPay keeps the -1000. 5000 against 6000 gives
    // -1000, which becomes 0.
    qint64 surplus = std::min(unusedPrePayment - std::max<qint64>(remaining, 0), unusedPrePayment);
    if (unusedPrePayment < 1 || surplus < 1)
        surplus = 0;
    s.surplus = surplus;
    return s;
}

QCoro::Task<void> onParkOrConfirmOrder(QWidget* context, std::shared_ptr<SaleCubit> sale, ParkOrConfirmOptions options)
{
    // Tested first, so a false defaultDate leads to the date question even with forceConfirm set.
    if (!options.defaultDate) {
        auto asking = openerSet<SaleActionDialogs>().parkOrderValidUntil(context, sale);
        co_await std::move(asking);
        co_return;
    }
    if (sale->state().orderShouldBeConfirmedNotParked() || options.forceConfirm) {
        auto confirming = sale->onOrderConfirmed();
        co_await std::move(confirming);
        co_return;
    }
    auto parking = sale->onOrderParked();
    co_await std::move(parking);
}

QCoro::Task<void> onSaveAndCloseOrder(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return;
    // A copy, because open points into the cubit's state, which can change while the question is
    // up; the payment below must get the order the surplus was computed from.
    const Order order = *open;
    const PrePaymentSurplus s = prePaymentSurplusOf(order.unusedPrePaymentAmount(), order.settlementTotals.remaining);
    if (s.surplus == 0) {
        auto leaving = onParkOrConfirmOrder(context, sale);
        co_await std::move(leaving);
        co_return;
    }
    QPointer<QWidget> view(context);
    const AppLocalizations& l = AppLocalizations::current();
    GlobalConfirmDialogOptions o;
    o.title = l.prePaymentRefundSuggestionTitle();
    o.bodyText = l.prePaymentRefundSuggestionText();
    o.bodyContent = prePaymentSurplusRows(s);
    o.confirmLabel = l.refundAction();
    o.cancelLabel = l.ignore();
    // With both ways of dismissing turned off, the seller has to pick refund or ignore.
    o.canClose = false;
    o.barrierDismissible = false;
    auto asking = openerSet<SaleActionDialogs>().confirm(context, GlobalConfirmDialogType::confirm, std::move(o));
    const std::optional<bool> answer = co_await std::move(asking);
    if (!view)
        co_return;
    // The refund is for the surplus alone, 2000 of 5000 pre-paid in the example above, and this
    // path ends with the payment dialog: it neither parks nor confirms.
    if (answer == true) {
        PaymentDialogOptions payment;
        payment.type = PaymentTypeENUM::prePaymentRefund;
        payment.order = order;
        payment.amount = s.surplus;
        auto refunding = openerSet<SaleActionDialogs>().openPayment(context, std::move(payment));
        co_await std::move(refunding);
        co_return;
    }
    auto leaving = onParkOrConfirmOrder(context, sale);
    co_await std::move(leaving);
}

QCoro::Task<void> onDeleteOrderDialog(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const Order* open = sale->state().openOrder();
    if (!open || !open->isDeleteAllowed())
        co_return;
    QPointer<QWidget> view(context);
    GlobalConfirmDialogOptions o;
    o.bodyText = AppLocalizations::current().deleteOrderDialogText(open->orderNumber);
    auto asking = openerSet<SaleActionDialogs>().confirm(context, GlobalConfirmDialogType::delete_, std::move(o));
    const std::optional<bool> answer = co_await std::move(asking);
    // A no, a closed question or a context destroyed meanwhile all keep the order.
    if (answer != true || !view)
        co_return;
    auto deleting = sale->onOrderDeleted();
    co_await std::move(deleting);
}

QCoro::Task<void> onOpenCreateOfferDialog(QWidget* context, std::shared_ptr<SaleCubit> sale)
{
    const Order* open = sale->state().openOrder();
    if (!open)
        co_return;
    auto offering = openerSet<SaleActionDialogs>().createOffer(context, sale, open->orderUid);
    co_await std::move(offering);
}

} // namespace tallyra
