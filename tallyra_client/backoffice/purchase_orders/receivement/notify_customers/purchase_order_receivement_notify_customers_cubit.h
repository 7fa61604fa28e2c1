#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_dialog.h"
#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_state.h"
#include "core/state/cubit.h"

namespace tallyra {

// Loads the customer orders a confirmed delivery covers that can be texted, and sends the
// tenant's delivery-confirmation SMS to the ticked ones, one order after the other.
class PurchaseOrderReceivementNotifyCustomersCubit : public Cubit<PurchaseOrderReceivementNotifyCustomersState> {
    Q_OBJECT
public:
    // Starts loading at once.
    static std::shared_ptr<PurchaseOrderReceivementNotifyCustomersCubit>
    create(PurchaseOrderReceivementNotifyCustomersRepositories repositories, PurchaseOrder purchaseOrder,
           Receivement receivement);
    PurchaseOrderReceivementNotifyCustomersCubit(PurchaseOrderReceivementNotifyCustomersRepositories repositories,
                                                 PurchaseOrder purchaseOrder, Receivement receivement);

    QCoro::Task<void> init();
    void onToggleOrderSelection(const QString& orderUid);
    QCoro::Task<void> sendNotifications();
    void markOrderAsNotified(const QString& orderUid);

private:
    PurchaseOrderReceivementNotifyCustomersRepositories m_repositories;
};

} // namespace tallyra
