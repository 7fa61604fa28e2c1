#pragma once

#include <QList>
#include <QString>

class QDateTime;
#include <optional>

#include "data/models/purchasing/inter_store_purchase.h"

namespace tallyra {

// One sales line to cover, quantity in hundredths.
struct PurchaseOrderLineDemand {
    QString productUid;
    qint64 quantity = 0;
};

// One purchase order line that may serve demands; its free quantity in hundredths.
struct PurchaseOrderAllocatableLine {
    QString productUid;
    QString purchaseOrderItemUid;
    qint64 quantityAvailable = 0;
};

// One line of the purchase order under study, with its product.
struct PurchaseOrderLineRecord {
    PurchaseOrderItemWithOrderInfo info;
    QString productName;
    QString productUid;
};

// One demanded product as the caller gave it; quantity in hundredths.
struct PurchaseOrderProductEntry {
    QString name;
    QString productUid;
    std::optional<qint64> quantity;

    bool operator==(const PurchaseOrderProductEntry&) const = default;
};

// What the coverage table shows for one demanded product.
struct PurchaseOrderCoverageLine {
    QString productName;
    std::optional<qint64> quantityAvailable;
    std::optional<api::DateTime> expectedDeliveryDate;
    QString note;
    bool covered = false;

    bool operator==(const PurchaseOrderCoverageLine&) const = default;
};

// How one purchase order covers the demanded products, one entry per product in the caller's order.
struct PurchaseOrderCoverage {
    // Stands for the purchase order: its first line.
    PurchaseOrderItemWithOrderInfo order;
    QList<std::optional<PurchaseOrderItemWithOrderInfo>> coveringLines;
    QList<PurchaseOrderCoverageLine> coverageLines;

    int coveredCount() const;
    bool coversAll() const { return coveredCount() == coveringLines.size(); }
    // The covering lines in product order; only meaningful when every product is covered.
    QList<PurchaseOrderItemWithOrderInfo> chosenLines() const;

    bool operator==(const PurchaseOrderCoverage&) const = default;
};

// Best fit, largest demand first: for each demand, in the demands' order, the uid of the line that
// serves it, or none.
QList<std::optional<QString>> allocatePurchaseOrderLines(const QList<PurchaseOrderAllocatableLine>& lines,
                                                         const QList<PurchaseOrderLineDemand>& demands);

// None when the order has no record of the demanded products. A line may be reserved on when its
// order has no reserve-after day or one before the start of today (on the app clock, or given).
std::optional<PurchaseOrderCoverage> purchaseOrderCoverage(const QList<PurchaseOrderLineRecord>& records,
                                                           const QList<PurchaseOrderProductEntry>& products);
std::optional<PurchaseOrderCoverage> purchaseOrderCoverage(const QList<PurchaseOrderLineRecord>& records,
                                                           const QList<PurchaseOrderProductEntry>& products,
                                                           const QDateTime& startOfToday);

} // namespace tallyra
