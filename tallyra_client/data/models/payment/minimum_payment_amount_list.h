#pragma once

#include <QList>

#include "data/models/payment/minimum_payment_amount.h"

namespace tallyra {

// The minimum amounts that other payment methods demand.
struct MinimumPaymentAmountList {
    QList<MinimumPaymentAmount> items;

    // The amounts added up, in minor units; 0 for no items.
    qint64 sum() const
    {
        qint64 total = 0;
        for (const MinimumPaymentAmount& m : items)
            total += m.amount;
        return total;
    }

    bool operator==(const MinimumPaymentAmountList&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const MinimumPaymentAmountList& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
