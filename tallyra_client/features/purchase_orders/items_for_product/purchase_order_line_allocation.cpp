#include "features/purchase_orders/items_for_product/purchase_order_line_allocation.h"

#include <QHash>
#include <algorithm>
#include <numeric>
#include <vector>

namespace tallyra {

int PurchaseOrderCoverage::coveredCount() const
{
    return int(std::count_if(coveringLines.begin(), coveringLines.end(), [](const auto& l) { return l.has_value(); }));
}

QList<PurchaseOrderItemWithOrderInfo> PurchaseOrderCoverage::chosenLines() const
{
    QList<PurchaseOrderItemWithOrderInfo> out;
    for (const auto& line : coveringLines)
        if (line)
            out.append(*line);
    return out;
}

QList<std::optional<QString>> allocatePurchaseOrderLines(const QList<PurchaseOrderAllocatableLine>& lines,
                                                         const QList<PurchaseOrderLineDemand>& demands)
{
    QHash<QString, qint64> remaining;
    for (const PurchaseOrderAllocatableLine& line : lines)
        remaining.insert(line.purchaseOrderItemUid, line.quantityAvailable);
    std::vector<int> order(size_t(demands.size()));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return demands[a].quantity > demands[b].quantity; });
    QList<std::optional<QString>> chosen(demands.size());
    for (int at : order) {
        const PurchaseOrderLineDemand& demand = demands[at];
        const PurchaseOrderAllocatableLine* best = nullptr;
        qint64 bestLeft = 0;
        for (const PurchaseOrderAllocatableLine& line : lines) {
            if (line.productUid != demand.productUid)
                continue;
            const qint64 left = remaining.value(line.purchaseOrderItemUid);
            if (left < demand.quantity)
                continue;
            if (!best || left < bestLeft) {
                best = &line;
                bestLeft = left;
            }
        }
        if (!best)
            continue;
        chosen[at] = best->purchaseOrderItemUid;
        remaining[best->purchaseOrderItemUid] = bestLeft - demand.quantity;
    }
    return chosen;
}

std::optional<PurchaseOrderCoverage> purchaseOrderCoverage(const QList<PurchaseOrderLineRecord>& records,
                                                           const QList<PurchaseOrderProductEntry>& products)
{
    if (records.isEmpty())
        return std::nullopt;
    QList<const PurchaseOrderLineRecord*> usable;
    QList<PurchaseOrderAllocatableLine> lines;
    for (const PurchaseOrderLineRecord& r : records) {
        if (!r.info.isAvailableForReservation())
            continue;
        usable.append(&r);
        lines.append({r.productUid, r.info.purchaseOrderItemUid, r.info.quantityAvailable});
    }
    QList<PurchaseOrderLineDemand> demands;
    demands.reserve(products.size());
    for (const PurchaseOrderProductEntry& p : products)
        demands.append({p.productUid, p.quantity.value_or(0)});
    const QList<std::optional<QString>> allocated = allocatePurchaseOrderLines(lines, demands);

    PurchaseOrderCoverage coverage;
    coverage.order = records.first().info;
    for (int i = 0; i < products.size(); ++i) {
        const PurchaseOrderLineRecord* chosen = nullptr;
        if (allocated[i]) {
            for (const PurchaseOrderLineRecord* r : usable)
                if (r->info.purchaseOrderItemUid == *allocated[i]) {
                    chosen = r;
                    break;
                }
        }
        const PurchaseOrderLineRecord* shown = chosen;
        if (!shown) {
            for (const PurchaseOrderLineRecord& r : records)
                if (r.productUid == products[i].productUid
                    && (!shown || r.info.quantityAvailable > shown->info.quantityAvailable))
                    shown = &r;
        }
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
