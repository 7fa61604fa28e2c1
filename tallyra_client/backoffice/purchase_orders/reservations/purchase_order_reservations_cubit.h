#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/reservations/purchase_order_reservations_dialog.h"
#include "backoffice/purchase_orders/reservations/purchase_order_reservations_state.h"

namespace tallyra {

// The follow-up of a received purchase order: one line per customer order line reserved on it,
// grouped by customer order, and the actions run on the ticked lines one after the other.
class PurchaseOrderReservationsCubit
    : public GlobalItemsActionDialogCubit<
          PurchaseOrderReservationItemEntity, PurchaseOrderItemReservationActionInputDetails,
          PurchaseOrderReservationActionItem, PurchaseOrderItemReservationUpdate, PurchaseOrderReservationsState> {
public:
    // Starts loading at once.
    static std::shared_ptr<PurchaseOrderReservationsCubit>
    create(PurchaseOrderReservationsRepositories repositories, PurchaseOrder purchaseOrder,
           QList<PurchaseOrderReservationsActionTypeENUM> initialSelectedActionTypes);
    PurchaseOrderReservationsCubit(PurchaseOrderReservationsRepositories repositories, PurchaseOrder purchaseOrder,
                                   QList<PurchaseOrderReservationsActionTypeENUM> initialSelectedActionTypes);

    QCoro::Task<void> onInit() override;
    QCoro::Task<void> onSubmitted() override;
    PurchaseOrderItemReservationUpdate getToggleOnUpdate(const PurchaseOrderReservationActionItem&) const override
    {
        return {true};
    }
    PurchaseOrderItemReservationUpdate toggleOffUpdate() const override { return {false}; }
    QCoro::Task<std::optional<PurchaseOrderReservationActionItem>>
    updateItem(PurchaseOrderReservationActionItem line, PurchaseOrderItemReservationUpdate update) override;

    void onActionTypeToggled(PurchaseOrderReservationsActionTypeENUM type);
    void onWarehouseChanged(WarehouseAccess warehouse);
    // Confirm can run: something ticked, and a warehouse when the move is among the actions.
    bool canSubmit() const;

private:
    // Every other change clears a finished submission.
    void publishChange(PurchaseOrderReservationsState next);
    QCoro::Task<std::optional<QString>> moveToWarehouse(PurchaseOrder& toReturn);
    QCoro::Task<std::optional<QString>> notifyCustomers();
    QCoro::Task<std::optional<QString>> printPickupLabels();

    PurchaseOrderReservationsRepositories m_repositories;
    PurchaseOrder m_purchaseOrder;
    bool m_pickupLabelsMayHaveGone = false;
};

} // namespace tallyra
