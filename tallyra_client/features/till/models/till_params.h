#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "data/models/till/cash_detail.h"

namespace tallyra {

// What a till is opened with: the float in minor units and the count behind it (empty when typed).
struct OpenTillParams {
    qint64 cashAmount = 0;
    QList<CashDetail> cashDetails;
};

// What a till is closed with; all absent for a close without any count.
struct CloseTillParams {
    std::optional<qint64> bankdepositAmount;
    std::optional<qint64> countedCashAmount;
    // An empty reference is sent as none.
    std::optional<QString> bankdepositReference;
    std::optional<QList<CashDetail>> cashDetails;
};

} // namespace tallyra
