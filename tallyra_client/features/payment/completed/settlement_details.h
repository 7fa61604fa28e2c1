#pragma once

#include <QString>
#include <QWidget>

#include "features/payment/payment_data.h"

namespace tallyra {

// The amount line's title and the completion text of a completed settlement.
QString settlementAmountTitle(const PaymentData& data, const Settlement& settlement);
QString settlementCompletionText(const PaymentData& data, bool isOrderSettled);
// The amount paid with the settlement: on a receipt what it paid on it, else its amount.
qint64 settlementShownAmount(const PaymentData& data, const Settlement& settlement);

// What was paid, the change given back and what happened to the order.
class SettlementDetails : public QWidget {
    Q_OBJECT
public:
    SettlementDetails(const PaymentData& data, const Settlement& settlement, bool isOrderSettled,
                      QWidget* parent = nullptr);
};

} // namespace tallyra
