#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_state.h"

class QWidget;

namespace tallyra {

// The last question before the delivery SMS goes out: how many customers, and the template with
// its placeholders as bold labels. True when the user chose Send.
class PurchaseOrderReceivementTemplatePreviewDialog {
public:
    static QCoro::Task<bool> open(const QWidget* context, int count, QList<notify_template::TemplateSpan> spans);
};

} // namespace tallyra
