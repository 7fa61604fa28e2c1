#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class SaleCubit;
struct ItemFlowSelection;
struct OrderItem;

// Explains why the delivery of the selected lines, or of one line, cannot be changed.
class DeliveryNotAllowedDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale);
    // Only when the line's selection mixes sales and returns or refuses the line; otherwise
    // completes at once.
    static QCoro::Task<void> openForOrderItem(QWidget* context, std::shared_ptr<SaleCubit> sale, OrderItem item);
    static QCoro::Task<void> openFor(QWidget* context, ItemFlowSelection selection, bool isOneLine);
};

} // namespace tallyra
