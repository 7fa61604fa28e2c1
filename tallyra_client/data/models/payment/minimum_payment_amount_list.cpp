/*
 * Hashes the list through its items, the one member that equality compares.
 */
#include "data/models/payment/minimum_payment_amount_list.h"

#include "data/models/model_hash.h"

namespace tallyra {

std::size_t MinimumPaymentAmountList::hash() const { return model_hash::fields("MinimumPaymentAmountList", items); }

} // namespace tallyra
