#include "data/models/accounting/accounting_configs_full_customer_response.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AccountingConfigsFullCustomerResponseSchema.h"

namespace tallyra {

AccountingConfigsFullCustomerResponse
AccountingConfigsFullCustomerResponse::fromTallyraCore(const api::AccountingConfigsFullCustomerResponseSchema& wire)
{
    return {AccountingConfigs::fromTallyraCore(wire.accounting), Customer::fromTallyraCore(wire.customer)};
}

std::size_t AccountingConfigsFullCustomerResponse::hash() const
{
    return model_hash::fields("AccountingConfigsFullCustomerResponse", accounting, customer);
}

} // namespace tallyra
