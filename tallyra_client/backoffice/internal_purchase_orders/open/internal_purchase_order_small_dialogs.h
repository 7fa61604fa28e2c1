#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/store.h"
#include "data/models/warehouse/warehouse.h"

class QWidget;

namespace tallyra {

class WarehouseRepository;

struct InternalPurchaseOrderOpenConfirmReadyForConfirmationDialogResult {
    bool confirmed = false;
};

// Which order goes from which store to which, before it is sent for confirmation.
class InternalPurchaseOrderOpenConfirmReadyForConfirmationDialog {
public:
    // Confirmed or cancelled; none when closed otherwise.
    static QCoro::Task<std::optional<InternalPurchaseOrderOpenConfirmReadyForConfirmationDialogResult>>
    open(QWidget* context, Store fromStore, InternalPurchaseOrder order, Store toStore);
};

struct InternalPurchaseOrderConfirmSetInTransitDialogResult {
    QString trackingNumber;
};

// The lines that leave, their warehouses and whole pieces, and the tracking number.
class InternalPurchaseOrderConfirmSetInTransitDialog {
public:
    static QCoro::Task<std::optional<InternalPurchaseOrderConfirmSetInTransitDialogResult>>
    open(QWidget* context, QList<std::pair<InternalPurchaseOrderItem, Warehouse>> lines);
};

// The receiving store's warehouse the goods are booked into; its default chosen at first.
class InternalPurchaseOrderOpenSelectReceiveWarehouseDialog {
public:
    static QCoro::Task<std::optional<QString>> open(QWidget* context, Store store,
                                                    const WarehouseRepository* warehouses);
};

// The order's note; completes with the text to keep.
class InternalPurchaseOrderOpenNoteDialog {
public:
    static QCoro::Task<std::optional<QString>> open(QWidget* context, QString note);
};

// One store of the information row: the label and name, the address, postal code and city.
QWidget* internalPurchaseOrderStoreInfoWidget(const QString& label, const Store& store);

} // namespace tallyra
