#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/order/order.h"

class QWidget;

namespace tallyra {

class SaleCubit;

// Asks for the activation code of a digital product on an order line.
class DigitalProductActivationCodeDialog {
public:
    // The code as typed (not trimmed), or none when the dialog was closed.
    static QCoro::Task<std::optional<QString>> open(QWidget* context, OrderItem item);
};

// Asks for the line's code and stores a given one on the line of the open sale.
QCoro::Task<void> onRequestDigitalProductActivationCode(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                                        OrderItem item);

} // namespace tallyra
