#pragma once

#include <QWidget>

#include "data/models/order/order.h"

namespace tallyra {

// One row of the order handling list: number (with the deviation chip), created, customer,
// handling state, payment and delivery, in the columns of the list's header.
class ListItemBodyOrderHandlingListWidget : public QWidget {
    Q_OBJECT
public:
    explicit ListItemBodyOrderHandlingListWidget(const Order& order, QWidget* parent = nullptr);
};

} // namespace tallyra
