#pragma once

#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/orders/order_open_already_open/order_open_already_open_cubit.h"

namespace tallyra {

// Asks before an order open on a till is taken over: true to take it over, false to cancel, none
// when closed otherwise.
class OrderOpenAlreadyOpenDialog {
public:
    static QCoro::Task<std::optional<bool>> open(QWidget* context, Order order, OrderTillRead read);
    // The body for a cubit: the two texts with the till line between them.
    static QWidget* buildBody(std::shared_ptr<OrderOpenAlreadyOpenCubit> cubit);
};

// Whether an order must be confirmed before it is opened in the sale (it is open on a till).
bool orderNeedsTakeOverConfirmation(const Order& order);

} // namespace tallyra
