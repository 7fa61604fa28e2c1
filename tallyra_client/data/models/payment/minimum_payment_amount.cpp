/*
 * Hashes the three members that equality compares, so equal minimums share a hash.
 */
#include "data/models/payment/minimum_payment_amount.h"

#include "data/models/model_hash.h"

namespace tallyra {

std::size_t MinimumPaymentAmount::hash() const
{
    return model_hash::fields("MinimumPaymentAmount", name, paymentMethodCode, amount);
}

} // namespace tallyra
