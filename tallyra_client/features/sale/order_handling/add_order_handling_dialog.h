#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class SaleCubit;

// Gives the open order of the sale one of the tenant's handlings, or none. The order's present
// handling is chosen when it opens; saving replaces the order's handlings with the choice.
class AddOrderHandlingDialog {
public:
    // Completes when the dialog closes.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale);
};

// Reads the tenant's handlings (once per sale) while the dialog opens.
QCoro::Task<void> onOpenAddOrderHandlingDialog(QWidget* context, std::shared_ptr<SaleCubit> sale);

} // namespace tallyra
