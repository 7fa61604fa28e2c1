#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/models/purchasing/purchase_order.h"
#include "data/repository/purchase_repository.h"

class QWidget;

namespace tallyra {

// The order's e-mail to one address, by default the supplier's; the backend writes the message. The
// dialog owns its controller and cannot close while the e-mail is being sent.
class PurchaseOrderSendToEmailDialog {
public:
    static QCoro::Task<void> open(QWidget* context, QString email, PurchaseOrder purchaseOrder,
                                  PurchaseRepository purchases);
};

} // namespace tallyra
