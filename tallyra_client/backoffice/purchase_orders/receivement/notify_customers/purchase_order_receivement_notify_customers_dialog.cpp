#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_dialog.h"

namespace tallyra {

QCoro::Task<void> PurchaseOrderReceivementNotifyCustomersDialog::open(
    QWidget* context, PurchaseOrderReceivementNotifyCustomersRepositories repositories, PurchaseOrder purchaseOrder,
    Receivement receivement)
{
    (void)context;
    (void)repositories;
    (void)purchaseOrder;
    (void)receivement;
    co_return;
}

} // namespace tallyra
