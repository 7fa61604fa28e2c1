#pragma once

#include "core/enums/payment_enums.h"

namespace tallyra::api {
struct PaymentMethodRequirementResponseSchema;
}

namespace tallyra {

// What a payment method demands of the sale.
struct PaymentMethodRequirements {
    bool requireCustomer = false;
    bool requireCustomerMobile = false;
    bool requireCustomerEmail = false;
    PaymentMethodCustomerTypeENUM requireCustomerType = PaymentMethodCustomerTypeENUM::unknown;
    bool requireCustomerContact = false;
    // No other method may pay the same order.
    bool requireExclusiveUse = false;
    bool requireRefundToSameMethod = false;

    static PaymentMethodRequirements fromTallyraCore(const api::PaymentMethodRequirementResponseSchema& wire);
    bool operator==(const PaymentMethodRequirements&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const PaymentMethodRequirements& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
