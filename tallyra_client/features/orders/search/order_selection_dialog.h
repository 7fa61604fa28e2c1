#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"

namespace tallyra {

// One row per order, the first focused; the arrows move, a click or Enter chooses. None when
// closed otherwise.
class OrderSelectionDialog {
public:
    static QCoro::Task<std::optional<Order>> open(QWidget* context, QList<Order> orders, QString title);
};

} // namespace tallyra
