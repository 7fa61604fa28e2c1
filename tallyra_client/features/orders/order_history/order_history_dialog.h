#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include "features/orders/order_history/order_history_cubit.h"

namespace tallyra {

// The history of an order as a timeline, newest first; a failed read offers a retry.
class OrderHistoryDialog {
public:
    // Completes when the dialog closes; its cubit is closed with it.
    static QCoro::Task<void> open(QWidget* context, Order order, OrderHistoryRead read);
    // The dialog's content for a cubit, as open shows it (the body follows the cubit's state).
    static QWidget* buildContent(std::shared_ptr<OrderHistoryCubit> cubit);
};

} // namespace tallyra
