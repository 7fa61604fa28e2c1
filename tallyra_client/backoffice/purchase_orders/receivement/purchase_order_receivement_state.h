#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/lists/sort_direction.h"
#include "core/state/async_data.h"
#include "core/state/wrapped.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_item.h"
#include "data/models/purchasing/receivement.h"
#include "data/models/warehouse/warehouse_access.h"
#include "features/items_action/items_action_state.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra {

// Goods taken in (the receivement is written as received) or the supplier's confirmation of a
// coming delivery with its dates (written as confirmed).
enum class ReceivementModeENUM { receive, confirm };

enum class PurchaseOrderReceivementSortColumnENUM { productSku, productName };

// What the user entered for one purchase order line. Quantities in hundredths; 0: not selected.
struct PurchaseOrderReceivementActionInputDetails : GlobalItemsActionInputDetails {
    qint64 quantity = 0;
    QStringList serialnumbers;
    QString note;
    QList<OrderItemReservation> selectedReservations;

    // Quantity 0, no serial numbers, note "", no reservations.
    static const PurchaseOrderReceivementActionInputDetails& empty();
    PurchaseOrderReceivementActionInputDetails
    copyWith(QStringList serialnumbers, std::optional<qint64> quantity = std::nullopt,
             std::optional<QString> note = std::nullopt,
             std::optional<QList<OrderItemReservation>> selectedReservations = std::nullopt) const;
    bool operator==(const PurchaseOrderReceivementActionInputDetails&) const = default;
};

// One purchase order line of the receiving dialog with what the user entered for it.
struct PurchaseOrderReceivementActionItem : GlobalItemsActionItem<PurchaseOrderReceivementActionItem, PurchaseOrderItem,
                                                                  PurchaseOrderReceivementActionInputDetails> {
    QString itemUid() const { return item.purchaseOrderItemUid; }
    // Ordered minus received; 0 or below once the line is fully or over-received.
    qint64 quantityUnfinished() const { return item.quantityOrdered - item.quantityReceived; }
    bool isFinished() const { return item.quantityReceived >= item.quantityOrdered; }
    bool isAllowed() const { return !isFinished() && !isPackageParent(); }
    bool isSelected() const { return input.quantity != 0; }
    bool isFullySelected() const { return input.quantity == quantityUnfinished(); }
    bool requiresAdditionalInformation() const { return item.isSerialnumberRequiredOnReceive(); }
    bool isPackageParent() const { return item.isPackageProduct(); }
    bool isPackageComponent() const { return item.hasPackageParentLink(); }
    PurchaseOrderReceivementActionItem copyWith(PurchaseOrderReceivementActionInputDetails details) const;

    bool operator==(const PurchaseOrderReceivementActionItem&) const = default;
};

// A change of one row; a field left none keeps its value. No quantity deselects a selected row
// and selects the unfinished quantity of one that is not.
struct PurchaseOrderItemReceivementUpdate {
    std::optional<qint64> quantity;
    std::optional<QString> note;
    std::optional<QList<OrderItemReservation>> selectedReservations;
    bool operator==(const PurchaseOrderItemReceivementUpdate&) const = default;
};

struct PurchaseOrderReceivementStateChange;

// The receiving dialog's state: one row per purchase order line, the receivement's fields and
// the create, update and delete operations.
struct PurchaseOrderReceivementState
    : GlobalItemsActionDialogState<PurchaseOrderItem, PurchaseOrderReceivementActionInputDetails,
                                   PurchaseOrderReceivementActionItem> {
    AsyncData<PurchaseOrder> purchaseOrder;
    AsyncState<Receivement> createReceivementState;
    AsyncState<Receivement> updateReceivementState;
    AsyncState<> deleteReceivementState;
    // Made for a create that has not succeeded yet; the retry sends it again.
    Wrapped<QString> pendingReceivementUid;
    QList<WarehouseAccess> warehouses;
    Wrapped<WarehouseAccess> selectedWarehouse;
    AsyncData<Receivement> existingReceivement;
    Wrapped<QString> packageSlip;
    Wrapped<api::DateTime> expectedArrival;
    Wrapped<api::DateTime> expectedDispatch;
    Wrapped<QString> supplierOrderReference;
    // The edited receivement's lines by purchase order line uid; the keys in first-seen order.
    QHash<QString, QList<ReceivementItem>> originalReceivementItems;
    QStringList originalReceivementItemOrder;
    std::optional<PurchaseOrderReceivementSortColumnENUM> sortBy = PurchaseOrderReceivementSortColumnENUM::productName;
    SortDirectionENUM sortDirection = SortDirectionENUM::asc;
    ReceivementModeENUM mode = ReceivementModeENUM::receive;
    QSet<QString> originalReservationOrderUids;

    // The dialog's starting state.
    static PurchaseOrderReceivementState initial();
    bool isExistingReceivement() const { return existingReceivement.data.has_value(); }
    // After a write: offer to tell the customers by SMS when a confirmation (not bought from another
    // store of the tenant) carries an expected arrival, covers customer lines, and its date changed
    // or it covers an order it did not cover before.
    bool shouldShowNotificationDialog(const Receivement& written, bool tenantHasSmsExtension) const;
    // Loaded data is kept unless given; every operation state not given becomes idle.
    PurchaseOrderReceivementState copyWith(PurchaseOrderReceivementStateChange change) const;

    bool operator==(const PurchaseOrderReceivementState&) const = default;
};

struct PurchaseOrderReceivementStateChange {
    std::optional<AsyncState<>> initStatus{};
    std::optional<bool> hideFinishedItems{};
    std::optional<QList<PurchaseOrderReceivementActionItem>> allItems{};
    std::optional<AsyncData<PurchaseOrder>> purchaseOrder{};
    std::optional<AsyncState<Receivement>> createReceivementState{};
    std::optional<AsyncState<Receivement>> updateReceivementState{};
    std::optional<AsyncState<>> deleteReceivementState{};
    std::optional<Wrapped<QString>> pendingReceivementUid{};
    std::optional<QList<WarehouseAccess>> warehouses{};
    std::optional<Wrapped<WarehouseAccess>> selectedWarehouse{};
    std::optional<AsyncData<Receivement>> existingReceivement{};
    std::optional<Wrapped<QString>> packageSlip{};
    std::optional<Wrapped<api::DateTime>> expectedArrival{};
    std::optional<Wrapped<api::DateTime>> expectedDispatch{};
    std::optional<Wrapped<QString>> supplierOrderReference{};
    std::optional<QHash<QString, QList<ReceivementItem>>> originalReceivementItems{};
    std::optional<QStringList> originalReceivementItemOrder{};
    std::optional<std::optional<PurchaseOrderReceivementSortColumnENUM>> sortBy{};
    std::optional<SortDirectionENUM> sortDirection{};
    std::optional<ReceivementModeENUM> mode{};
    std::optional<QSet<QString>> originalReservationOrderUids{};
};

namespace receivement_rules {

// The input of a row from the edited receivement's lines of its purchase order line.
PurchaseOrderReceivementActionInputDetails
inputDetailsForExistingReceivement(const std::optional<QList<ReceivementItem>>& items);
qint64 reservationsQuantity(const QList<OrderItemReservation>& reservations);
// The line's reservations this receivement may cover: not yet confirmed ones, and confirmed ones
// whose order line is in the set (by default the row's selected reservations).
QList<OrderItemReservation>
reservationsThatReceivementCanUse(const PurchaseOrderReceivementActionItem& row,
                                  const std::optional<QSet<QString>>& selectedOrderItemUids = {});
// Every package line followed at once by its components in sort order; the rest keep their order.
QList<PurchaseOrderReceivementActionItem> groupPackageItems(const QList<PurchaseOrderReceivementActionItem>& rows);
// By SKU or by product name, lowercased, then grouped.
QList<PurchaseOrderReceivementActionItem> sortItems(const QList<PurchaseOrderReceivementActionItem>& rows,
                                                    PurchaseOrderReceivementSortColumnENUM column,
                                                    SortDirectionENUM direction);
// The receivement's lines grouped by purchase order line, groups in first-seen order.
QList<std::pair<QString, QList<ReceivementItem>>> groupByPurchaseOrderLine(const QList<ReceivementItem>& items);

} // namespace receivement_rules

} // namespace tallyra
