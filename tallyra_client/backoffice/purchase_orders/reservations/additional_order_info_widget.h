#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "data/models/order/order.h"

namespace tallyra {

// The customer order's other lines that still wait for goods: every reserved line but the given one.
// Shows nothing (zero size) without an order or without such a line.
class AdditionalOrderInfoWidget : public QWidget {
    Q_OBJECT
public:
    AdditionalOrderInfoWidget(std::optional<Order> order, QString orderItemUid, QWidget* parent = nullptr);

    // The lines shown, in the order's item order.
    static QList<OrderItem> otherLines(const std::optional<Order>& order, const QString& orderItemUid);
};

} // namespace tallyra
