#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/sale/offer/create_offer_cubit.h"

class QWidget;

namespace tallyra {

class SaleCubit;

struct CreateOfferDialogArgs {
    QString orderUid;
    QString storeUid;
    QString tenantUid;
    OfferBackend backend;
    // Takes the offer as its open order.
    std::shared_ptr<SaleCubit> sale;
};

// Turns the order into an offer with an expiration date, and may e-mail it to the customer.
// Completes when the dialog closes.
QCoro::Task<void> createOfferDialog(QWidget* context, CreateOfferDialogArgs args);

// Sets a new expiration date on the sale's open offer (the sale must have an open order).
class OfferChangeExpirationDateDialog {
public:
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<SaleCubit> sale);
};

// Asks whether the offer about to be paid may become an order and converts it: the converted
// order, or none when the seller answered No or closed the question.
QCoro::Task<std::optional<Order>> openChangeOfferToOrderDialog(QWidget* context, QString orderUid, QString storeUid,
                                                               QString tenantUid, OfferBackend backend);

} // namespace tallyra
