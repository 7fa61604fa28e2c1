#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class SaleCubit;
struct OrderLine;

// The quantity of a line of the open sale in touch mode; 0 removes the line. A line limited to
// one piece takes -1 to 1. It closes when the sale reports the change.
class OrderItemChangeQuantityTouchDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderLine line);
};

} // namespace tallyra
