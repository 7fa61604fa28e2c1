#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order_item.h"

namespace tallyra {

class GlobalDialog;
class GlobalTextFieldWidget;

struct OrderItemChangeQuantityArgs {
    OrderItem item;
    // The new quantity in hundredths; the caller closes the dialog or reacts to the change.
    std::function<void(QWidget* context, const OrderItem& item, qint64 quantity)> onQuantityChanged;
    std::function<void(QWidget* context, const OrderItem& item)> onRemove;
    // Units, inclusive.
    std::optional<double> minimum;
    std::optional<double> maximum;
};

// Asks for a new quantity of one order line: the line, a field between minus and plus, and a
// confirm button; 0 asks to remove the line.
class OrderItemChangeQuantityDialog : public QWidget {
    Q_OBJECT
public:
    explicit OrderItemChangeQuantityDialog(OrderItemChangeQuantityArgs args, QWidget* parent = nullptr);
    static QCoro::Task<void> open(QWidget* context, OrderItemChangeQuantityArgs args);

    GlobalTextFieldWidget* field() const { return m_field; }
    QString quantityInput() const { return m_input; }
    void step(bool increase);
    void submit();

private:
    OrderItemChangeQuantityArgs m_args;
    QString m_initial;
    QString m_input;
    GlobalTextFieldWidget* m_field = nullptr;
};

} // namespace tallyra
