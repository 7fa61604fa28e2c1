#pragma once

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/receivement.h"
#include "data/repository/notification_repository.h"
#include "data/repository/order_repository.h"
#include "data/repository/template_repository.h"

class QWidget;

namespace tallyra {

struct PurchaseOrderReceivementNotifyCustomersRepositories {
    OrderRepository orders;
    NotificationRepository notifications;
    TemplateRepository templates;
};

// Offers to text the customers whose orders a confirmed delivery covers; completes when closed.
class PurchaseOrderReceivementNotifyCustomersDialog {
public:
    static QCoro::Task<void> open(QWidget* context, PurchaseOrderReceivementNotifyCustomersRepositories repositories,
                                  PurchaseOrder purchaseOrder, Receivement receivement);
};

} // namespace tallyra
