#pragma once

#include <cstddef>

#include "data/models/accounting/accounting_configs.h"
#include "data/models/customer/customer.h"

namespace tallyra::api {
struct AccountingConfigsFullCustomerResponseSchema;
}

namespace tallyra {

// A customer with its accounting settings in a store.
struct AccountingConfigsFullCustomerResponse {
    AccountingConfigs accounting;
    Customer customer;

    static AccountingConfigsFullCustomerResponse
    fromTallyraCore(const api::AccountingConfigsFullCustomerResponseSchema& wire);

    bool operator==(const AccountingConfigsFullCustomerResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const AccountingConfigsFullCustomerResponse& v, std::size_t seed = 0)
{
    return v.hash() ^ seed;
}

} // namespace tallyra
