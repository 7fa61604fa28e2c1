#pragma once

#include <memory>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class SaleCubit;

struct ParkOrConfirmOptions {
    // False asks for the date the parked order stays valid.
    bool defaultDate = true;
    bool forceConfirm = false;
};

// What a pre-paid order's saving offers to refund (minor units); surplus 0 offers nothing.
struct PrePaymentSurplus {
    qint64 toPay = 0;
    qint64 prePaid = 0;
    qint64 surplus = 0;
};
PrePaymentSurplus prePaymentSurplusOf(qint64 unusedPrePayment, qint64 remaining);

// The ways the open order leaves the sale. Each asks through the sale's dialogs and calls the sale;
// a question closed without an answer changes nothing, and nothing goes on once context is gone.
// Failures of the sale's calls show through the sale's listeners.
QCoro::Task<void> onParkOrConfirmOrder(QWidget* context, std::shared_ptr<SaleCubit> sale,
                                       ParkOrConfirmOptions options = {});
// Saves and closes the order, first offering to refund pre-paid money beyond what is left to pay.
QCoro::Task<void> onSaveAndCloseOrder(QWidget* context, std::shared_ptr<SaleCubit> sale);
// Asks before deleting; only an order that allows deleting.
QCoro::Task<void> onDeleteOrderDialog(QWidget* context, std::shared_ptr<SaleCubit> sale);
QCoro::Task<void> onOpenCreateOfferDialog(QWidget* context, std::shared_ptr<SaleCubit> sale);

} // namespace tallyra
