/*
 * Matches demanded products with purchase order lines, where a demand is met in full by one line
 * or not at all. Both entry points turn product uids into small integer keys, let lines with the
 * same uid share one quantity through allocationSlots(), and then call run().
 * allocatePurchaseOrderLines() returns only the chosen uids, while purchaseOrderCoverage() first
 * leaves out records that may not be reserved on yet and then adds what a table row displays.
 * Results keep the order of the demands.
 */
#include "features/purchase_orders/items_for_product/purchase_order_line_allocation.h"

#include "core/time/date_utils.h"

#include "core/time/clock.h"

#include <QDateTime>
#include <algorithm>
#include <numeric>
#include <vector>

namespace tallyra {

// Counts covered products, not distinct lines: one line that covers two products counts twice.
int PurchaseOrderCoverage::coveredCount() const
{
    return int(std::count_if(coveringLines.begin(), coveringLines.end(), [](const auto& l) { return l.has_value(); }));
}

// Keeps the product order and skips uncovered products; a line that covers two products appears
// twice.
QList<PurchaseOrderItemWithOrderInfo> PurchaseOrderCoverage::chosenLines() const
{
    QList<PurchaseOrderItemWithOrderInfo> out;
    for (const auto& line : coveringLines)
        if (line)
            out.append(*line);
    return out;
}

namespace {

// The allocation over small integer keys: a line's and a demand's product as an index into the
// demanded products (-1 for another product), each line's quantity kept at its uid's first line.
struct AllocationByKeys {
    // lineKeys and slots have one entry per line. remaining is indexed by slot, so it must be read
    // as remaining[slots[i]]. The two demand vectors run parallel to each other.
    std::vector<int> lineKeys;
    std::vector<qsizetype> slots;
    std::vector<qint64> remaining;
    std::vector<int> demandKeys;
    std::vector<qint64> demandQuantities;

    // The line index chosen per demand, -1 for none.
    std::vector<qsizetype> run()
    {
        // Serves the largest demand first and gives it the tightest line that fits. With lines of
        // 5 and 6 and demands of 2, 4 and 5, the 5 empties the first line, the 4 leaves 2 on the
        // second, and the 2 takes that. In the given order the 2 and the 4 would leave 3 and 2,
        // too little for the 5.
        const qsizetype n = qsizetype(lineKeys.size());
        std::vector<int> order(demandKeys.size());
        std::iota(order.begin(), order.end(), 0);
        // Stable, so equal quantities are served in the order of the demands.
        std::stable_sort(order.begin(), order.end(),
                         [&](int a, int b) { return demandQuantities[size_t(a)] > demandQuantities[size_t(b)]; });
        std::vector<qsizetype> chosen(demandKeys.size(), -1);
        for (int at : order) {
            const int key = demandKeys[size_t(at)];
            const qint64 quantity = demandQuantities[size_t(at)];
            qsizetype best = -1;
            for (qsizetype i = 0; i < n; ++i) {
                if (lineKeys[size_t(i)] != key)
                    continue;
                const qint64 left = remaining[size_t(slots[size_t(i)])];
                // A demand is never split over several lines.
                if (left < quantity)
                    continue;
                // The strict comparison keeps the earlier line when two have the same quantity
                // left.
                if (best < 0 || left < remaining[size_t(slots[size_t(best)])])
                    best = i;
            }
            if (best < 0)
                continue;
            chosen[size_t(at)] = best;
            // Lowers the shared quantity, so other lines of the same uid see it too. This uses up
            // remaining, so the struct has to be filled anew for another run.
            remaining[size_t(slots[size_t(best)])] -= quantity;
        }
        return chosen;
    }
};

int allocationKeyOf(const QList<QString>& keys, const QString& productUid)
{
    for (int k = 0; k < keys.size(); ++k)
        if (keys[k] == productUid)
            return k;
    return -1;
}

// Each uid's quantity at its first line; a later line of the same uid sets it. A purchase order
// has few lines, so a scan beats a hash.
template <class UidOf, class QuantityOf>
void allocationSlots(AllocationByKeys& a, qsizetype n, UidOf uidOf, QuantityOf quantityOf)
{
    a.slots.assign(size_t(n), 0);
    a.remaining.assign(size_t(n), 0);
    // Uids A, B, A with quantities 5, 2 and 7 give slots 0, 1, 0 and remaining 7, 2, 0; the last
    // entry is not referred to by any slot.
    for (qsizetype i = 0; i < n; ++i) {
        qsizetype first = i;
        for (qsizetype j = 0; j < i; ++j)
            if (uidOf(j) == uidOf(i)) {
                first = a.slots[size_t(j)];
                break;
            }
        a.slots[size_t(i)] = first;
        a.remaining[size_t(first)] = quantityOf(i);
    }
}

} // namespace

QList<std::optional<QString>> allocatePurchaseOrderLines(const QList<PurchaseOrderAllocatableLine>& lines,
                                                         const QList<PurchaseOrderLineDemand>& demands)
{
    QList<QString> keys;
    AllocationByKeys a;
    for (const PurchaseOrderLineDemand& d : demands) {
        // Demands for the same product share a key and so compete for the same lines.
        int key = allocationKeyOf(keys, d.productUid);
        if (key < 0) {
            key = int(keys.size());
            keys.append(d.productUid);
        }
        a.demandKeys.push_back(key);
        a.demandQuantities.push_back(d.quantity);
    }
    // Must follow the loop above: the keys have to be complete before a line's product can be
    // judged as not demanded.
    for (const PurchaseOrderAllocatableLine& l : lines)
        a.lineKeys.push_back(allocationKeyOf(keys, l.productUid));
    allocationSlots(
        a, lines.size(), [&](qsizetype i) -> const QString& { return lines[i].purchaseOrderItemUid; },
        [&](qsizetype i) { return lines[i].quantityAvailable; });
    const std::vector<qsizetype> chosen = a.run();
    // Starts with no uid for each demand, which is what an unmet demand keeps.
    QList<std::optional<QString>> out(demands.size());
    for (qsizetype d = 0; d < demands.size(); ++d)
        if (chosen[size_t(d)] >= 0)
            out[d] = lines[chosen[size_t(d)]].purchaseOrderItemUid;
    return out;
}

std::optional<PurchaseOrderCoverage> purchaseOrderCoverage(const QList<PurchaseOrderLineRecord>& records,
                                                           const QList<PurchaseOrderProductEntry>& products)
{
    // Today on the store's clock, not the PC's.
    return purchaseOrderCoverage(records, products, QDateTime(localNow().date(), QTime(0, 0), localTimeZone()));
}

std::optional<PurchaseOrderCoverage> purchaseOrderCoverage(const QList<PurchaseOrderLineRecord>& records,
                                                           const QList<PurchaseOrderProductEntry>& products,
                                                           const QDateTime& startOfToday)
{
    // The order's details are taken from the first record below, so at least one is needed.
    if (records.isEmpty())
        return std::nullopt;
    QList<QString> keys;
    AllocationByKeys a;
    for (const PurchaseOrderProductEntry& p : products) {
        int key = allocationKeyOf(keys, p.productUid);
        if (key < 0) {
            key = int(keys.size());
            keys.append(p.productUid);
        }
        a.demandKeys.push_back(key);
        // A missing quantity counts as 0, which even a line with nothing left satisfies, but the
        // product must still have a usable line.
        a.demandQuantities.push_back(p.quantity.value_or(0));
    }
    // The usable records: those whose order may be reserved on before today ends. The lines of one
    // order share its reserve-after day.
    std::vector<qsizetype> usable;
    // The outer level tells that no record has been seen yet, the inner one that the last record
    // had no date.
    std::optional<std::optional<api::DateTime>> lastAfter;
    bool lastUsable = true;
    std::vector<int> recordKeys;
    recordKeys.reserve(size_t(records.size()));
    for (qsizetype i = 0; i < records.size(); ++i) {
        const PurchaseOrderLineRecord& r = records[i];
        // Kept for unusable records as well, because the fallback for uncovered products searches
        // all of them.
        recordKeys.push_back(allocationKeyOf(keys, r.productUid));
        if (!lastAfter || *lastAfter != r.info.reserveAfter) {
            lastAfter = r.info.reserveAfter;
            // No date means usable. The comparison is strict: a time yesterday passes, today at
            // 00:00 does not.
            lastUsable = !r.info.reserveAfter || r.info.reserveAfter->toQDateTime() < startOfToday;
        }
        if (!lastUsable)
            continue;
        // usable and a.lineKeys grow together, so the indexes run() returns refer to usable and
        // must be mapped through it to reach a record.
        usable.push_back(i);
        a.lineKeys.push_back(recordKeys.back());
    }
    allocationSlots(
        a, qsizetype(usable.size()),
        [&](qsizetype i) -> const QString& { return records[usable[size_t(i)]].info.purchaseOrderItemUid; },
        [&](qsizetype i) { return records[usable[size_t(i)]].info.quantityAvailable; });
    const std::vector<qsizetype> chosenLine = a.run();

    PurchaseOrderCoverage coverage;
    // Taken from the first record whether or not it is usable; the records are expected to belong
    // to one order.
    coverage.order = records.first().info;
    coverage.coveringLines.reserve(products.size());
    coverage.coverageLines.reserve(products.size());
    for (qsizetype i = 0; i < products.size(); ++i) {
        // The first usable record of the chosen uid.
        const PurchaseOrderLineRecord* chosen = nullptr;
        if (chosenLine[size_t(i)] >= 0) {
            const QString& uid = records[usable[size_t(chosenLine[size_t(i)])]].info.purchaseOrderItemUid;
            for (qsizetype u : usable)
                if (records[u].info.purchaseOrderItemUid == uid) {
                    chosen = &records[u];
                    break;
                }
        }
        // An uncovered product shows its record with the largest available quantity, usable or
        // not. For a demand of 10 and records of 4 and 7, the row shows 7 and stays uncovered.
        const PurchaseOrderLineRecord* shown = chosen;
        if (!shown) {
            const int key = a.demandKeys[size_t(i)];
            for (qsizetype r = 0; r < records.size(); ++r)
                if (recordKeys[size_t(r)] == key
                    && (!shown || records[r].info.quantityAvailable > shown->info.quantityAvailable))
                    shown = &records[r];
        }
        // Both lists get one entry per product, so the same index refers to the same product in
        // each.
        coverage.coveringLines.append(chosen ? std::optional(chosen->info) : std::nullopt);
        PurchaseOrderCoverageLine line;
        line.productName = shown && !shown->productName.isEmpty() ? shown->productName : products[i].name;
        if (shown) {
            line.quantityAvailable = shown->info.quantityAvailable;
            line.expectedDeliveryDate = shown->info.expectedDeliveryDate;
            line.note = shown->info.note;
        }
        line.covered = chosen != nullptr;
        coverage.coverageLines.append(std::move(line));
    }
    return coverage;
}

} // namespace tallyra
