#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/items_action/items_action_dialog.h"
#include "features/orders/order_credit/order_credit_cubit.h"

namespace tallyra {

class OrderCreditFocusManager : public GlobalItemsActionDialogFocusManager<OrderCreditCubit> {
    Q_OBJECT
public:
    using GlobalItemsActionDialogFocusManager::GlobalItemsActionDialogFocusManager;
};

struct OrderCreditDialogArgs {
    OrderCreditCubit::Repositories repositories;
    QString orderUid;
    QString storeUid;
    // Opens an order that already credits a line (view only); without it the number is plain text.
    std::function<void(QWidget* context, const Order& order)> onOpenOrderDetails;
};

// Takes lines of a settled order back into a new credit order; closes with that order, or none.
class OrderCreditDialog {
public:
    static QCoro::Task<std::optional<Order>> open(QWidget* context, OrderCreditDialogArgs args);
};

// Lists lines that cannot be credited with the reason.
class UnallowedCreditItemsDialog {
public:
    static QCoro::Task<void> open(const QWidget* context, Order order, QList<OrderItem> lines);
};

} // namespace tallyra
