#pragma once

#include <QString>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/sale/addons/order_item_addons_cubit.h"

class QWidget;

namespace tallyra {

struct OrderItemAddonsDialogArgs {
    bool hasActiveInsurance = false;
    OrderItem orderItem;
    QString orderUid;
    QString storeUid;
    QString tenantUid;
    OrderItemAddonsRead read;
};

// Offers the insurances, accessories and services of one line as tiles; the caller adds what
// was chosen. A scan's Enter is swallowed while it is open.
class OrderItemAddonsDialog {
public:
    // The choice (possibly empty) on confirm; none when closed otherwise.
    static QCoro::Task<std::optional<OrderItemAddonsDialogResult>> open(QWidget* context,
                                                                        OrderItemAddonsDialogArgs args);
};

} // namespace tallyra
