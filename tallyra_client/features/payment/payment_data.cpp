/*
 * Works out what a payment may settle, offer and show from the order, the optional receipt and the
 * payment options. Where a receipt is held, its totals, items and settlements go before those of
 * the order; without either, the plain accessors give empty or zero values. Paying off an invoice
 * and refunding a prepayment are tested first, as they follow amounts of their own. The methods
 * leave the held data unchanged and compute their answer anew on each call.
 */
#include "features/payment/payment_data.h"

#include <algorithm>

#include "features/orders/sections/order_totals.h"

namespace tallyra {

// Nothing is refunded while this payment covers less than the order still needs, since the rest of
// the order can use the prepayment. Otherwise the surplus goes back: 100 unused with 30 to pay
// gives 70. With 20 unused and 50 to pay the difference is negative and gives 0, and a negative
// amount to pay cannot raise the refund above the unused prepayment.
qint64 PrePaymentUsage::restToRefund() const
{
    if (remainingToPay < orderRemaining)
        return 0;
    return std::max<qint64>(0, std::min(unusedPrePayment - remainingToPay, unusedPrePayment));
}

// This payment must be a part of what the order needs, and the order must still be able to take up
// the whole prepayment. To pay 30 of 100 with 50 unused leaves the choice free; with 120 unused it
// does not.
bool PrePaymentUsage::canChooseFreely() const
{
    return remainingToPay < orderRemaining && orderRemaining >= unusedPrePayment;
}

bool mustUsePrePaymentFirst(bool isOrderItemsPayment, const PrePaymentUsage& usage)
{
    return !isOrderItemsPayment || !usage.canChooseFreely();
}

// Takes from the last settlement backwards until the amount is used up. For A with 50 and B with
// 30, an amount of 60 gives B 30 and A 30. If the sources hold less than the amount, the parts add
// up to less, which totalAmount() shows.
QList<PrePaymentRefundPart> splitPrePaymentRestRefund(const QList<PrePaymentRefundSource>& settlements, qint64 amount)
{
    QList<PrePaymentRefundPart> parts;
    qint64 left = amount;
    for (auto it = settlements.crbegin(); it != settlements.crend(); ++it) {
        if (left < 1)
            break;
        const qint64 part = std::min(left, it->amount);
        // A source with nothing left is passed over, so no part is below 1.
        if (part < 1)
            continue;
        parts.append({it->settlementUid, part});
        left -= part;
    }
    return parts;
}

qint64 totalAmount(const QList<PrePaymentRefundPart>& parts)
{
    qint64 sum = 0;
    for (const PrePaymentRefundPart& p : parts)
        sum += p.amount;
    return sum;
}

PaymentData PaymentData::withoutOrderReceipt() const
{
    PaymentData copy = *this;
    copy.orderReceipt.reset();
    return copy;
}

bool PaymentData::isPrePaymentAny() const
{
    return options.type == PaymentTypeENUM::prePayment || options.type == PaymentTypeENUM::prePaymentRefund;
}

OrderSettlementTotals PaymentData::settlementTotals() const
{
    if (orderReceipt)
        return orderReceipt->settlementTotals;
    if (order)
        return order->settlementTotals;
    return {};
}

qint64 PaymentData::invoiceBalanceToPay() const
{
    if (!options.invoiceSettlement)
        return 0;
    // The order's settlement is preferred to the one in the options, so a balance that changed
    // after the choice is seen. The options' copy serves when the order does not list it.
    if (order)
        for (const Settlement& s : order->settlements)
            if (s.settlementUid == options.invoiceSettlement->settlementUid)
                return s.balanceAmount();
    return options.invoiceSettlement->balanceAmount();
}

qint64 PaymentData::getTotalRemainingAmount(const OrderPaymentMethod& method) const
{
    // The sign is turned: a refund of 500 is an amount of -500 to settle.
    if (options.type == PaymentTypeENUM::prePaymentRefund)
        return -options.amount.value_or(0);
    if (options.invoiceSettlement)
        return invoiceBalanceToPay();
    const OrderSettlementTotals totals = settlementTotals();
    qint64 result = method.useRounding ? totals.remainingRounded : totals.remaining;
    // What other methods must take at least is kept back from this one: 1000 remaining with 300
    // reserved leaves 700.
    const qint64 othersMinimum = method.minimumPaymentAmountOnOthers.sum();
    if (othersMinimum != 0)
        result -= othersMinimum;
    // Has to follow the subtraction. With 200 remaining, 200 reserved for others and an own
    // minimum of 50 the result is first 0 and then 50.
    if (result == 0 && method.minimumPaymentAmount > 0)
        result = method.minimumPaymentAmount;
    if (options.type == PaymentTypeENUM::prePayment)
        result -= totals.remainingPrePayment;
    // Paying with the prepayment cannot go beyond what is left of it on the order: 700 to pay with
    // 400 left gives 400.
    if (method.paymentMethodCode == PaymentMethodCodeENUM::prePayment && !isPrePaymentAny() && order)
        result = std::min(result, order->settlementTotals.remainingPrePayment);
    return result;
}

qint64 PaymentData::initialAmountToSettleValue(const OrderPaymentMethod& method, std::optional<qint64> maxAmount) const
{
    if (method.amountInput == TenantPaymentMethodAmountInputENUM::none)
        return 0;
    const qint64 remaining = getTotalRemainingAmount(method);
    if (method.paymentMethodCode == PaymentMethodCodeENUM::loyaltyPoints)
        return remaining >= 0 ? std::min(remaining, loyaltyPointsBalanceOnOrder) : loyaltyPointsBalanceOnOrder;
    // The maximum limits from above, so 700 with a maximum of 500 gives 500, while a refund of
    // -500 stays as it is.
    return maxAmount ? std::min(remaining, *maxAmount) : remaining;
}

// An unlinked payment has no limit whatever the method. Otherwise a method that allows cashback is
// the one way to go above the amount, and not for prepayments or invoices.
bool PaymentData::hasMaxAmountToSettle(const OrderPaymentMethod& method) const
{
    if (options.type == PaymentTypeENUM::unlinkedPayment)
        return false;
    return !method.allowCashback || isPrePaymentAny() || hasInvoiceSettlementToPay()
        || method.paymentMethodCode == PaymentMethodCodeENUM::prePayment;
}

bool PaymentData::allowZeroAmount(const OrderPaymentMethod& method) const
{
    return options.type != PaymentTypeENUM::unlinkedPayment && getTotalRemainingAmount(method) == 0
        && method.paymentMethodCode == PaymentMethodCodeENUM::cash;
}

bool PaymentData::canChooseAgreement(const OrderPaymentMethod& method) const
{
    return !isPrePaymentAny() && !hasInvoiceSettlementToPay() && method.hasAgreements();
}

bool PaymentData::minimumPaymentAmountIsSettled(const OrderPaymentMethod& method) const
{
    // Settlements are matched by method code, so those of the same code count together. With a
    // minimum of 0 an empty list already passes.
    qint64 sum = 0;
    for (const Settlement& s : settlements())
        if (s.paymentMethodCode() == method.paymentMethodCode)
            sum += s.amount;
    return sum >= method.minimumPaymentAmount;
}

qint64 PaymentData::grandTotal() const
{
    if (options.type == PaymentTypeENUM::prePaymentRefund)
        return -options.amount.value_or(0);
    if (orderReceipt)
        return orderReceipt->grandTotal;
    return order ? order->orderTotals.grandTotal : 0;
}

OrderSettleStateENUM PaymentData::settleState() const
{
    if (!order)
        return OrderSettleStateENUM::notStarted;
    // For an invoice the balance of that settlement decides, not the state of the order. A partly
    // paid invoice still counts as not started, and so does one the order does not list.
    if (options.invoiceSettlement) {
        for (const Settlement& s : order->settlements)
            if (s.settlementUid == options.invoiceSettlement->settlementUid)
                return s.balanceAmount() == 0 ? OrderSettleStateENUM::complete : OrderSettleStateENUM::notStarted;
        return OrderSettleStateENUM::notStarted;
    }
    // A held receipt decides in place of the order, its states translated one by one; one without
    // a counterpart becomes unknown, which canExitPayment() does not accept.
    if (orderReceipt) {
        switch (orderReceipt->settleState) {
        case ReceiptStateENUM::notStarted:
            return OrderSettleStateENUM::notStarted;
        case ReceiptStateENUM::inProgress:
            return OrderSettleStateENUM::inProgress;
        case ReceiptStateENUM::complete:
            return OrderSettleStateENUM::complete;
        default:
            return OrderSettleStateENUM::unknown;
        }
    }
    return order->settleState;
}

bool PaymentData::blocksClosing() const
{
    return settleState() == OrderSettleStateENUM::inProgress || isSettlementInProgress || hasCaptureInDoubt;
}

bool PaymentData::hasRemainingPrePaymentAmountToSettle() const
{
    return order && order->hasPrePaymentSettlement() && order->settlementTotals.remainingPrePayment != 0;
}

PrePaymentUsage PaymentData::prePaymentUsage() const
{
    PrePaymentUsage usage;
    if (!order)
        return usage;
    usage.unusedPrePayment = order->settlementTotals.remainingPrePayment;
    // Comes from the receipt when one is held, while the other two values describe the whole
    // order. Without a receipt it equals orderRemaining, so canChooseFreely() is false.
    usage.remainingToPay = settlementTotals().remaining;
    usage.orderRemaining = order->settlementTotals.remaining;
    return usage;
}

QList<Settlement> PaymentData::usableReservations() const
{
    QList<Settlement> out;
    if (!order)
        return out;
    for (const Settlement& s : order->settlements)
        if (s.isAuthorizedReservation() && s.state == SettlementStateENUM::complete && s.reservationLeft() > 0
            && !refusedAuthorizedSettlementUids.contains(s.settlementUid))
            out.append(s);
    // Oldest first; the stable sort keeps the order's sequence for equal creation times.
    std::stable_sort(out.begin(), out.end(),
                     [](const Settlement& a, const Settlement& b) { return a.createdAt < b.createdAt; });
    return out;
}

std::optional<AuthorizedPaymentUsage> PaymentData::authorizedPaymentUsage() const
{
    if (!order || options.type != PaymentTypeENUM::openOrder || order->settlementTotals.remainingPrePayment != 0)
        return std::nullopt;
    // One live settlement that is neither on a receipt nor a reservation rules this way of paying
    // out.
    for (const Settlement& s : order->settlements)
        if (!s.isOnReceipt() && !s.isCancelled() && !s.isTerminated() && !s.isAuthorizedReservation())
            return std::nullopt;
    // A held receipt must be unsettled and have no settlement in progress. Without one, just a
    // payment of the whole order qualifies, because chosen lines are paid on a receipt.
    const bool receiptTakesReservations =
        orderReceipt ? !orderReceipt->isSettled() && !orderReceipt->hasSettlementsInProgress() : !isOrderItemsPayment();
    if (!receiptTakesReservations)
        return std::nullopt;
    const PrePaymentUsage usage = prePaymentUsage();
    if (usage.remainingToPay <= 0)
        return std::nullopt;
    const QList<Settlement> reservations = usableReservations();
    if (reservations.isEmpty())
        return std::nullopt;
    AuthorizedPaymentUsage out;
    // Reservations with 40 and 25 left give 65, which may be more or less than what remains to be
    // paid.
    for (const Settlement& s : reservations)
        out.reservationsLeft += s.reservationLeft();
    out.remainingToPay = usage.remainingToPay;
    out.orderRemaining = usage.orderRemaining;
    return out;
}

std::optional<QString> PaymentData::lastReceiptUidOnOrder() const
{
    if (!order)
        return std::nullopt;
    std::optional<QString> last;
    for (const Settlement& s : order->settlements) {
        // The last non-empty uid in the list wins: "R1", "", "R2", "" gives "R2". Without a match
        // the result is nullopt, not an empty string.
        const QString uid = s.lastOrderReceiptUid();
        if (!uid.isEmpty())
            last = uid;
    }
    return last;
}

bool PaymentData::hasLoyaltyPointsProgram() const
{
    return order && order->allowedActions.contains(AllowedOrderActionENUM::loyaltyPoints);
}

// Also true when there are no tasks at all.
bool PaymentData::allTasksComplete() const { return unfinishedTasks().isEmpty(); }

QList<BasicOrderReceiptTask> PaymentData::unfinishedTasks() const
{
    QList<BasicOrderReceiptTask> out;
    for (const BasicOrderReceiptTask& t : orderReceiptTasks)
        if (t.status != OrderReceiptTaskStatusENUM::complete)
            out.append(t);
    return out;
}

QList<QString> PaymentData::openOrderItemUids() const
{
    QList<QString> out;
    if (!order)
        return out;
    // Open lines are those not yet on a receipt; components of a package are left out.
    for (const OrderItem& item : order->items)
        if (item.orderReceiptUid.isEmpty() && !item.isPackageComponent())
            out.append(item.orderItemUid);
    return out;
}

QList<OrderItem> PaymentData::orderItems() const
{
    if (orderReceipt)
        return orderReceipt->items;
    if (order)
        return order->items;
    return {};
}

QList<Settlement> PaymentData::settlements() const
{
    if (orderReceipt)
        return orderReceipt->settlements;
    if (order)
        return order->settlements;
    return {};
}

GlobalOrderTotalsValues PaymentData::totalsValues() const
{
    // An order of type payment shows its own totals even with a receipt held. The receipt's totals
    // need the order's vatFree flag, so a receipt without an order gives empty values.
    if (orderReceipt && order && order->orderType != OrderTypeENUM::payment)
        return GlobalOrderTotalsValues::fromReceipt(*orderReceipt, order->vatFree);
    if (order)
        return GlobalOrderTotalsValues::fromOrder(*order);
    return {};
}

} // namespace tallyra
