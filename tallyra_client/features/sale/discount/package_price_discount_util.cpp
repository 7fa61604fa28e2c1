/*
 * Splits one package price over several lines as a discount per unit. Lines whose price and
 * quantity are at least 1 share what the price leaves after the other lines' values. Their
 * proportional targets become truncated unit prices, one of which may be replaced to hit the
 * total. The discounts are then measured again with the rounding of lineAmount, and absorb shifts
 * them line by line to take up the difference.
 */
#include "features/sale/discount/package_price_discount_util.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tallyra {

namespace {

// Drops the fraction where lineAmount rounds it: 333 at quantity 150 gives 499 here and 500 there.
qint64 packageTruncatedAmount(qint64 unitValue, qint64 quantity) { return unitValue * quantity / 100; }

// The unit value whose line amount for the quantity lies closest to the wanted amount.
qint64 packageUnitClosestTo(qint64 wanted, qint64 quantity)
{
    if (quantity == 0)
        return 0;
    qint64 u = qint64(std::llround(double(wanted) * 100.0 / double(quantity)));
    const auto distance = [&](qint64 unit) {
        return std::llabs(PackagePriceDiscountUtil::lineAmount(unit, quantity) - wanted);
    };
    // Steps to a neighbour only while that is strictly closer, so the loop ends. For 100 at
    // quantity 300 it stays at 33 (99), since 34 gives 102.
    while (PackagePriceDiscountUtil::lineAmount(u, quantity) != wanted) {
        if (distance(u - 1) < distance(u))
            --u;
        else if (!(distance(u + 1) < distance(u)))
            break;
        else
            ++u;
    }
    return u;
}

// Points into the caller's item list, which has to outlive the calculation.
struct PackagePricedLine {
    const PackagePriceItem* item;
    qint64 share = 0;
    qint64 unitPrice = 0;
    qint64 discount = 0;
};

} // namespace

qint64 PackagePriceDiscountUtil::lineAmount(qint64 unitValue, qint64 quantity)
{
    return qint64(std::llround(double(unitValue) * double(quantity) / 100.0));
}

QMap<QString, qint64> PackagePriceDiscountUtil::calculateUnitDiscounts(const QList<PackagePriceItem>& items,
                                                                       qint64 packagePrice)
{
    QList<PackagePricedLine> priced;
    qint64 total = 0;
    qint64 fixedValue = 0;
    for (const PackagePriceItem& item : items) {
        if (item.itemPrice >= 1 && item.quantityOrdered >= 1) {
            PackagePricedLine line{&item, packageTruncatedAmount(item.itemPrice, item.quantityOrdered)};
            total += line.share;
            priced.append(line);
        } else {
            fixedValue += lineAmount(item.itemPrice, item.quantityOrdered);
        }
    }
    // Priced lines can still total zero: a price of 1 at quantity 50 truncates to 0, and the
    // shares below divide by this total.
    if (priced.isEmpty() || total == 0)
        return {};
    const qint64 diff = packagePrice - fixedValue;

    // Target line values by share; the rounding remainder goes to the first line.
    QList<qint64> targets;
    qint64 targetSum = 0;
    for (const PackagePricedLine& line : priced) {
        const double t = (double(line.share) / double(total) * 100.0) * double(diff) / 100.0;
        targets.append(qint64(std::llround(t)));
        targetSum += targets.last();
    }
    // Three equal shares of 1000 round to 333 each; the missing 1 makes the first target 334.
    targets[0] += diff - targetSum;

    for (int i = 0; i < priced.size(); ++i) {
        PackagePricedLine& line = priced[i];
        // A negative target counts as 0, and the clamp keeps a high package price from raising a
        // unit price.
        const qint64 unit = std::max<qint64>(targets[i], 0) * 100 / line.item->quantityOrdered;
        line.unitPrice = std::clamp<qint64>(unit, 0, line.item->itemPrice);
    }

    // One line's unit price may be replaced so that the truncated total meets the price exactly.
    qint64 truncatedTotal = 0;
    for (const PackagePricedLine& line : priced)
        truncatedTotal += packageTruncatedAmount(line.unitPrice, line.item->quantityOrdered);
    if (truncatedTotal != diff) {
        int winner = -1;
        qint64 winnerCandidate = 0;
        for (int i = 0; i < priced.size(); ++i) {
            const PackagePricedLine& line = priced[i];
            const qint64 q = line.item->quantityOrdered;
            // What this line must bring if the others stay. For 10 at quantity 30 the candidate 33
            // truncates to 9, so 34 is tried and gives exactly 10. Among qualifying lines the
            // highest unit price wins, the earlier one on a tie.
            const qint64 needed = diff - (truncatedTotal - packageTruncatedAmount(line.unitPrice, q));
            qint64 candidate = needed * 100 / q;
            if (packageTruncatedAmount(candidate, q) < needed)
                candidate += 1;
            const bool qualifies =
                candidate >= 0 && candidate <= line.item->itemPrice && packageTruncatedAmount(candidate, q) == needed;
            if (qualifies && (winner < 0 || line.unitPrice > priced[winner].unitPrice)) {
                winner = i;
                winnerCandidate = candidate;
            }
        }
        if (winner >= 0)
            priced[winner].unitPrice = winnerCandidate;
    }
    for (PackagePricedLine& line : priced)
        line.discount = line.item->itemPrice - line.unitPrice;

    // Absorbs what the rounded line amounts still miss.
    const auto sumAfterDiscount = [&priced] {
        qint64 sum = 0;
        for (const PackagePricedLine& line : priced)
            sum += lineAmount(line.item->itemPrice, line.item->quantityOrdered)
                - lineAmount(line.discount, line.item->quantityOrdered);
        return sum;
    };
    const auto absorb = [&](PackagePricedLine& line, bool exactOnly) {
        const qint64 after = sumAfterDiscount();
        if (diff - after == 0)
            return;
        const qint64 q = line.item->quantityOrdered;
        // A sum that is too high needs a larger discount amount: 1001 against 1000 raises it by 1.
        const qint64 wanted = lineAmount(line.discount, q) + (after - diff);
        const qint64 next = packageUnitClosestTo(wanted, q);
        if (next < 0 || next > line.item->itemPrice)
            return;
        if (exactOnly && lineAmount(next, q) != wanted)
            return;
        line.discount = next;
    };
    QList<int> firstPass;
    for (int i = 0; i + 1 < priced.size(); ++i)
        firstPass.append(i);
    std::stable_sort(firstPass.begin(), firstPass.end(),
                     [&priced](int a, int b) { return priced[a].discount > priced[b].discount; });
    // The exact passes run first, from the last line and then by falling discount; what they leave
    // goes to the closest fit in list order. Each call sums afresh, so once the price is met the
    // rest do nothing.
    absorb(priced.last(), true);
    for (int i : firstPass)
        absorb(priced[i], true);
    for (PackagePricedLine& line : priced)
        absorb(line, false);

    QMap<QString, qint64> result;
    for (const PackagePriceItem& item : items)
        result.insert(item.orderItemUid, 0);
    for (const PackagePricedLine& line : priced)
        result.insert(line.item->orderItemUid, line.discount);
    return result;
}

} // namespace tallyra
