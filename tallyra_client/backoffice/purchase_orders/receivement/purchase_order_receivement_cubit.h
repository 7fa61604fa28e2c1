#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/receivement/purchase_order_receivement_state.h"
#include "data/models/order/order.h"
#include "data/repository/order_repository.h"
#include "data/repository/purchase_repository.h"
#include "data/repository/receivement_repository.h"
#include "data/repository/warehouse_repository.h"
#include "data/repository/write_ways.h"

namespace tallyra {

struct PurchaseOrderReceivementRepositories {
    PurchaseRepository purchases;
    ReceivementRepository receivements;
    WarehouseRepository warehouses;
    OrderRepository orders;
};

// The receiving dialog's controller: one row per purchase order line, creating a receivement or
// updating the edited one line by line, and moving the customer order lines reserved on what it
// brings. Every backend call waits for the one before it; calls go to the device's tenant.
class PurchaseOrderReceivementCubit
    : public GlobalItemsActionDialogCubit<PurchaseOrderItem, PurchaseOrderReceivementActionInputDetails,
                                          PurchaseOrderReceivementActionItem, PurchaseOrderItemReceivementUpdate,
                                          PurchaseOrderReceivementState> {
public:
    // Starts loading at once.
    static std::shared_ptr<PurchaseOrderReceivementCubit> create(PurchaseOrderReceivementRepositories repositories,
                                                                 QString purchaseOrderUid, QString storeUid,
                                                                 ReceivementModeENUM mode,
                                                                 std::optional<QString> receivementUid);
    PurchaseOrderReceivementCubit(PurchaseOrderReceivementRepositories repositories, QString purchaseOrderUid,
                                  QString storeUid, ReceivementModeENUM mode, std::optional<QString> receivementUid);

    QCoro::Task<void> onInit() override;
    QCoro::Task<void> onSubmitted() override;
    PurchaseOrderItemReceivementUpdate getToggleOnUpdate(const PurchaseOrderReceivementActionItem& row) const override
    {
        return {row.quantityUnfinished(), std::nullopt, std::nullopt};
    }
    PurchaseOrderItemReceivementUpdate toggleOffUpdate() const override
    {
        return {std::nullopt, QString(), QList<OrderItemReservation>{}};
    }
    // The changed row; none when the quantity falls below the reserved one, the serial numbers are
    // not given or no warehouse is chosen for them.
    QCoro::Task<std::optional<PurchaseOrderReceivementActionItem>>
    updateItem(PurchaseOrderReceivementActionItem row, PurchaseOrderItemReceivementUpdate update) override;

    QCoro::Task<void> onItemChanged(QString itemUid, PurchaseOrderItemReceivementUpdate update);
    void onExpectedArrivalChanged(std::optional<api::DateTime> date);
    void onExpectedDispatchChanged(std::optional<api::DateTime> date);
    void onPackageSlipChanged(QString text);
    void onSupplierOrderReferenceChanged(QString text);
    void onWarehouseChanged(WarehouseAccess warehouse);
    void onSortToggled(PurchaseOrderReceivementSortColumnENUM column);
    // The orders behind the reservations, read tenant-wide by uid: a reserved line may belong to
    // another store's order. An order that cannot be read is left out.
    QCoro::Task<QHash<QString, Order>> fetchOrdersForReservations(QList<OrderItemReservation> reservations);
    // Only an edited receivement outside mode receive: reverts the reservations it confirmed, then
    // deletes it.
    QCoro::Task<void> onDeleteReceivement();

private:
    using Groups = QList<std::pair<QString, QList<ReceivementItem>>>;

    void publishChange(PurchaseOrderReceivementStateChange change);
    QString tenantUid() const;
    QCoro::Task<void> checkAndRequestMissingSerialNumbers();
    // None: not given (cancelled, wrong count or no warehouse to ask for).
    QCoro::Task<std::optional<QStringList>> getSerialNumbersForItem(PurchaseOrderReceivementActionItem row,
                                                                    qint64 quantity);
    QCoro::Task<void> onCreate();
    QCoro::Task<void> onUpdate();
    // The update's end once its writes are in: the reservations moved (unless they were), the
    // receivement and the order read again, the save done.
    QCoro::Task<void> finishUpdate(Receivement updated, Groups original, bool reservationsMoved);
    // Whether the receivement holds what the dialog saves: the mode's status, the fields and each
    // row's quantity and serial numbers.
    bool holdsSubmitted(const Receivement& held) const;
    // finishUpdate for an update that landed after its answer was lost; a failure is told.
    QCoro::Task<void> finishLandedUpdate(Receivement updated, Groups original, bool reservationsMoved);
    // After an update whose answer was lost: read back; holding what was saved, it ends as saved;
    // else the lost text shows and a look follows the receivement while the write may land.
    QCoro::Task<void> settleLostUpdate(std::exception_ptr failure, Receivement before, Groups original,
                                       bool reservationsMoved);
    QCoro::Task<void> updateModifiedReceivementItems(Groups original);
    QCoro::Task<void> updateNonSerialItems(PurchaseOrderReceivementActionItem row, QList<ReceivementItem> loaded);
    QCoro::Task<void> updateSerialNumberItems(PurchaseOrderReceivementActionItem row, QList<ReceivementItem> loaded);
    QCoro::Task<void> deleteReceivementLine(QString receivementItemUid);
    QCoro::Task<void> updateReservations(Receivement receivement, Groups original);
    QCoro::Task<void> moveReservations(QString uid, OrderItemsReservationUpdateReservationTypeENUM type,
                                       QList<OrderItemReservation> reservations);
    QCoro::Task<void> revertReservationsOnDelete();

    PurchaseOrderReceivementRepositories m_repositories;
    QString m_purchaseOrderUid;
    QString m_storeUid;
    ReceivementModeENUM m_mode;
    std::optional<QString> m_receivementUid;
    bool m_createCompleted = false;
    LandingLook m_landingLook;
};

} // namespace tallyra
