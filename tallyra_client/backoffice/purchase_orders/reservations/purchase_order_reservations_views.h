#pragma once

#include <QList>
#include <QWidget>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/reservations/purchase_order_reservations_cubit.h"
#include "features/items_action/items_action_dialog.h"

namespace tallyra {

// The follow-up's focus rule: after ticking a line, a second step down when the next line belongs
// to another customer order, so the focus passes that order's heading and lands on its first line.
class PurchaseOrderReservationsFocusManager
    : public GlobalItemsActionDialogFocusManager<PurchaseOrderReservationsCubit> {
public:
    using GlobalItemsActionDialogFocusManager::GlobalItemsActionDialogFocusManager;
    void onFocusNext(QWidget* context) override;
};

// The five columns of the follow-up table, the heading of each customer order and the rows.
QWidget* purchaseOrderReservationsTable(std::shared_ptr<PurchaseOrderReservationsCubit> cubit,
                                        PurchaseOrderReservationsFocusManager* focus);

// The summary of one submission, action by action; true when confirmed.
class PurchaseOrderReservationsSubmissionCompleteDialog {
public:
    static QCoro::Task<std::optional<bool>> open(const QWidget* context,
                                                 PurchaseOrderReservationActionSubmissionResult result);
    static QWidget* body(const PurchaseOrderReservationActionSubmissionResult& result);
};

} // namespace tallyra
