#pragma once

#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "core/root/app_root.h"
#include "core/root/opener_slot.h"

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

struct InternalPurchaseOrder;
struct SerialHistoryDialogContext;
struct Store;
struct WarehouseHistoryDialogContext;

// What the history reports open or read that lives outside the back office; the app registers
// them. One not registered opens nothing (and logs that it is missing).
struct HistoryReportOpeners {
    // The reads of the reports and the signed-in user, from the root context.
    OpenerSlot<std::optional<SerialHistoryDialogContext>()> serialHistoryContext;
    OpenerSlot<std::optional<WarehouseHistoryDialogContext>()> warehouseHistoryContext;
    // The service case dialog; true when the case changed.
    OpenerSlot<QCoro::Task<bool>(QWidget* context, QString serviceOrderUid)> openServiceOrder;
    // The uids of the case dialogs open now.
    OpenerSlot<QSet<QString>()> openServiceOrderUids;
    // The return-to-supplier order's dialog.
    OpenerSlot<QCoro::Task<void>(QWidget* context, QString rmaOrderUid)> openRmaOrder;
    // The internal purchase order's dialog.
    OpenerSlot<QCoro::Task<void>(QWidget* context, Store sendingStore, InternalPurchaseOrder order,
                                 Store receivingStore)>
        openInternalPurchaseOrder;

    // The same, opening nothing when not registered.
    QCoro::Task<bool> serviceOrder(QWidget* context, QString serviceOrderUid) const;
    QSet<QString> serviceOrderUidsOpen() const;
    QCoro::Task<void> rmaOrder(QWidget* context, QString rmaOrderUid) const;
    QCoro::Task<void> internalPurchaseOrder(QWidget* context, Store sendingStore, InternalPurchaseOrder order,
                                            Store receivingStore) const;
};

} // namespace tallyra
