#pragma once

#include <QString>

#include "core/enums/payment_enums.h"

namespace tallyra {

// The least amount, in minor units, that must be paid with one payment method.
struct MinimumPaymentAmount {
    QString name;
    PaymentMethodCodeENUM paymentMethodCode = PaymentMethodCodeENUM::unknown;
    qint64 amount = 0;

    bool operator==(const MinimumPaymentAmount&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const MinimumPaymentAmount& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
