#pragma once

#include <QList>
#include <QWidget>

#include "data/models/purchasing/purchase_order_item.h"

namespace tallyra {

// The lines table of the purchase order dialog. It takes a changed list in place, so its rows keep
// their focus and state; the dialog makes it anew only for a new table key.
class PurchaseOrderItemsTableBase : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void setItems(const QList<PurchaseOrderItem>& items) = 0;
};

} // namespace tallyra
