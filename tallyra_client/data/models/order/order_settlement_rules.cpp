/*
 * Answers questions about an order's receipts and settlements from the items and settlements it
 * holds: which receipts there are, what was prepaid and is still unused, which invoices are open,
 * and which gift and store credit cards were used. The small predicates at the top fix what counts
 * as a completed prepayment, gift card or store credit, and the Order methods scan the lists with
 * them. The methods are const and keep no results, so each call works from the lists as they
 * stand.
 */
#include <algorithm>

#include "data/models/giftcard/giftcard_meta_data.h"
#include "data/models/order/order.h"

namespace tallyra {

namespace {

// Date-times compared as instants, whichever clock they were sent on.
std::int64_t orderSettlementInstant(const api::DateTime& t) { return t.toUtc().micros(); }

// The sign of the amount is not tested: negative and positive prepayments both pass, and the
// callers tell them apart.
bool isCompletedPrePayment(const Settlement& s)
{
    return s.settlementCode == SettlementCodeENUM::prePayment && s.state == SettlementStateENUM::complete;
}

// Store credit is not among these codes; it has its own predicate because its card number is
// looked up under different parameters.
bool isCompletedGiftcard(const Settlement& s)
{
    if (s.state != SettlementStateENUM::complete)
        return false;
    switch (s.settlementCode) {
    case SettlementCodeENUM::tallyragiftcard:
    case SettlementCodeENUM::britannia:
    case SettlementCodeENUM::payexGiftcard:
        return true;
    default:
        return false;
    }
}

bool isCompletedStoreCredit(const Settlement& s)
{
    return s.settlementCode == SettlementCodeENUM::storecredit && s.state == SettlementStateENUM::complete;
}

// Both callers pass only codes that the predicates above let through, so they never get unknown. A
// code added to isCompletedGiftcard needs a case here as well, or its cards would be listed with
// an unknown system.
ExtendedGiftcardExtensionCodeENUM giftcardSystemOfSettlementCode(SettlementCodeENUM code)
{
    switch (code) {
    case SettlementCodeENUM::tallyragiftcard:
        return ExtendedGiftcardExtensionCodeENUM::tallyragiftcard;
    case SettlementCodeENUM::payexGiftcard:
        return ExtendedGiftcardExtensionCodeENUM::payexGiftcard;
    case SettlementCodeENUM::storecredit:
        return ExtendedGiftcardExtensionCodeENUM::storeCredit;
    case SettlementCodeENUM::britannia:
        return ExtendedGiftcardExtensionCodeENUM::britannia;
    default:
        return ExtendedGiftcardExtensionCodeENUM::unknown;
    }
}

// Numbers are compared exactly and without regard to the card system, so the same number in two
// systems counts as one card.
bool giftcardListHasNumber(const QList<GiftcardMetaData>& cards, const QString& number)
{
    return std::any_of(cards.begin(), cards.end(), [&](const GiftcardMetaData& c) { return c.cardNumber == number; });
}

// Gives a copy of the first match in list order, which need not be the earliest in time.
template <class Pred>
std::optional<Settlement> firstOrderSettlementWhere(const QList<Settlement>& settlements, Pred pred)
{
    const auto it = std::find_if(settlements.begin(), settlements.end(), pred);
    if (it == settlements.end())
        return std::nullopt;
    return *it;
}

} // namespace

// Each uid comes once, in the order first seen, items before settlements. Items with A, A and an
// empty uid and settlements with B and A give A, B.
QList<QString> Order::uniqueReceiptUids() const
{
    QList<QString> uids;
    for (const OrderItem& item : items) {
        if (!item.orderReceiptUid.isEmpty() && !uids.contains(item.orderReceiptUid))
            uids.append(item.orderReceiptUid);
    }
    for (const Settlement& s : settlements) {
        if (!s.orderReceiptUid.isEmpty() && !uids.contains(s.orderReceiptUid))
            uids.append(s.orderReceiptUid);
    }
    return uids;
}

bool Order::itemsHasReceipts() const
{
    return std::any_of(items.begin(), items.end(), [](const OrderItem& i) { return i.hasReceipt(); });
}

std::optional<Settlement> Order::getLastOrderItemReceiptSettlement(const OrderItem& item) const
{
    if (item.orderReceiptUid.isEmpty())
        return std::nullopt;
    // Points into settlements, which does not change during the loop, so only the final choice is
    // copied.
    const Settlement* last = nullptr;
    for (const Settlement& s : settlements) {
        // Skipping settlements without a settledAt is also what makes the dereferences below
        // valid. Rounding and cashback lines are never taken as the receipt's settlement.
        if (s.orderReceiptUid != item.orderReceiptUid || !s.settledAt
            || s.settlementCode == SettlementCodeENUM::rounding || s.settlementCode == SettlementCodeENUM::cashback)
            continue;
        // Of equal times the one sent last, as a stable sort by time would leave it.
        if (!last || orderSettlementInstant(*s.settledAt) >= orderSettlementInstant(*last->settledAt))
            last = &s;
    }
    if (!last)
        return std::nullopt;
    return *last;
}

bool Order::hasSettlementsInProgress() const
{
    return std::any_of(settlements.begin(), settlements.end(),
                       [](const Settlement& s) { return s.state == SettlementStateENUM::inProgress; });
}

bool Order::hasCompletedSettlements() const
{
    return std::any_of(settlements.begin(), settlements.end(),
                       [](const Settlement& s) { return s.state == SettlementStateENUM::complete; });
}

std::optional<Settlement> Order::prePaymentSettlement() const
{
    return firstOrderSettlementWhere(settlements, isCompletedPrePayment);
}

qint64 Order::totalPrePaidAmount() const
{
    qint64 sum = 0;
    for (const Settlement& s : settlements) {
        if (isCompletedPrePayment(s))
            sum += s.amount;
    }
    // The sign is removed from the net sum, not from each amount: -500 and 200 give 300, not 700.
    return sum < 0 ? -sum : sum;
}

qint64 Order::unusedPrePaymentAmount() const
{
    // Once the order is completely settled, the remaining prepayment comes from its totals and the
    // settlement list is not read.
    if (settleState == OrderSettleStateENUM::complete)
        return std::max<qint64>(0, settlementTotals.remainingPrePayment);
    qint64 sum = 0;
    for (const Settlement& s : settlements) {
        if (isCompletedPrePayment(s))
            sum += s.amount;
    }
    // A negative amount adds to what is unused and a positive one takes from it: -500 and 200
    // leave 300. A net above zero gives 0, where totalPrePaidAmount would give its size.
    return std::max<qint64>(0, -sum);
}

// Returns the negative prepayments that no later positive one of the same size cancels, oldest
// first.
QList<Settlement> Order::completedPrePaymentSettlements() const
{
    QList<Settlement> positive;
    QList<Settlement> negative;
    for (const Settlement& s : settlements) {
        if (!isCompletedPrePayment(s))
            continue;
        // Zero amounts go in neither list and so are never returned.
        if (s.amount > 0)
            positive.append(s);
        else if (s.amount < 0)
            negative.append(s);
    }
    const auto byCreation = [](const Settlement& a, const Settlement& b) {
        return orderSettlementInstant(a.createdAt) < orderSettlementInstant(b.createdAt);
    };
    // With both lists oldest first, each positive amount takes the oldest negative one that fits.
    // Equal creation times keep their list order.
    std::stable_sort(positive.begin(), positive.end(), byCreation);
    std::stable_sort(negative.begin(), negative.end(), byCreation);

    QSet<QString> matched;
    for (const Settlement& p : positive) {
        for (const Settlement& n : negative) {
            // The amounts must cancel exactly and the negative one must be strictly older. With
            // -500 at 10:00, -500 at 11:00 and 500 at 12:00, the first is matched and the second
            // is left; a 200 at 12:00 would match neither.
            if (-n.amount == p.amount && !matched.contains(n.settlementUid)
                && orderSettlementInstant(n.createdAt) < orderSettlementInstant(p.createdAt)) {
                // Remembered by uid so that a later positive amount cannot use the same settlement
                // again; this relies on settlementUid being distinct.
                matched.insert(n.settlementUid);
                // One positive amount cancels one negative. Without the break, a single 500 would
                // remove every older -500.
                break;
            }
        }
    }
    QList<Settlement> left;
    for (const Settlement& n : negative) {
        if (!matched.contains(n.settlementUid))
            left.append(n);
    }
    return left;
}

std::optional<Settlement> Order::invoiceSettlement() const
{
    return firstOrderSettlementWhere(settlements, [](const Settlement& s) {
        return s.settlementCode == SettlementCodeENUM::invoice && s.state == SettlementStateENUM::complete;
    });
}

std::optional<Settlement> Order::unpaidInvoiceSettlement() const
{
    return firstOrderSettlementWhere(settlements, [](const Settlement& s) {
        // Unlike in invoiceSettlement, the state is not tested; the balance alone decides whether
        // an invoice is unpaid.
        return s.settlementCode == SettlementCodeENUM::invoice && s.balanceAmount() > 0;
    });
}

qint64 Order::outstandingInvoiceAmount() const
{
    qint64 sum = 0;
    // No filter on code or state here: each settlement reports its own share through
    // outstandingInvoiceBalance.
    for (const Settlement& s : settlements)
        sum += s.outstandingInvoiceBalance();
    return sum;
}

bool Order::hasSettlementsWithGiftcard() const
{
    return std::any_of(settlements.begin(), settlements.end(), isCompletedGiftcard);
}

bool Order::hasSettlementsWithStoreCredit() const
{
    return std::any_of(settlements.begin(), settlements.end(), isCompletedStoreCredit);
}

// Gift cards are collected before store credits into one list without repeated numbers, so a
// number found in both keeps its gift card entry.
QList<GiftcardMetaData> Order::settlementGiftcardAndStoreCreditCardsMetaData() const
{
    QList<GiftcardMetaData> cards;
    for (const Settlement& s : settlements) {
        if (!isCompletedGiftcard(s))
            continue;
        const std::optional<QString> number = s.parameterValue(QLatin1String("REFERENCE"));
        // Trimming serves only to detect a blank number; the number is stored and compared as it
        // was sent.
        if (!number || number->trimmed().isEmpty() || giftcardListHasNumber(cards, *number))
            continue;
        cards.append(
            {*number, giftcardSystemOfSettlementCode(s.settlementCode), s.parameterValue(QLatin1String("CVC"))});
    }
    for (const Settlement& s : settlements) {
        if (!isCompletedStoreCredit(s))
            continue;
        // Both keys are read, not just the first that is set: a store credit with two different
        // numbers adds two cards, and with the same number twice adds one.
        for (const QLatin1String key : {QLatin1String("STORECREDIT_NUMBER"), QLatin1String("REFERENCE")}) {
            const std::optional<QString> number = s.parameterValue(key);
            if (number && !number->trimmed().isEmpty() && !giftcardListHasNumber(cards, *number))
                cards.append({*number, giftcardSystemOfSettlementCode(s.settlementCode), std::nullopt});
        }
    }
    return cards;
}

bool Order::hasDeliveredTallyraGiftcard() const
{
    return std::any_of(items.begin(), items.end(), [](const OrderItem& i) {
        // Lines with a negative quantity are left out, so they cannot count as a delivered gift
        // card.
        return i.isTallyraGiftcard() && i.quantityOrdered >= 0 && i.isFullyDelivered();
    });
}

} // namespace tallyra
