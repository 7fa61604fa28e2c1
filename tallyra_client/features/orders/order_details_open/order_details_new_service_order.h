#pragma once

// The order details' "New service order": the workshop's intake for the order, then the one case
// it made, then the caller told that the order's cases changed.

#include <QPointer>
#include <functional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"

class QWidget;

namespace tallyra {

// Whether the order offers a new service order to the signed-in user, given its known linked
// cases (none while they are not known); false without the workshop.
bool orderDetailsOffersNewServiceOrder(const Order& order, std::optional<qsizetype> linkedServiceOrderCount);

// Opens the intake for the order. When something was registered: opens the one case it made while
// isShown holds, waited for, then calls onServiceOrderChanged while the context lives. Answers
// whether something was registered.
QCoro::Task<bool> onOrderDetailsNewServiceOrder(QWidget* context, Order order, std::function<bool()> isShown,
                                                std::function<void()> onServiceOrderChanged);

} // namespace tallyra
