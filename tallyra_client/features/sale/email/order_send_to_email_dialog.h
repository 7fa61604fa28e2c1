#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class SaleCubit;

// E-mails the open order (or offer) of the sale to an address; the sale must have an open order.
// It cannot be closed while sending and closes when the mail went out.
class OrderSendToEmailDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale);
};

} // namespace tallyra
