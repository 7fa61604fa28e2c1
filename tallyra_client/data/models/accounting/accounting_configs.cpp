#include "data/models/accounting/accounting_configs.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AccountingConfigsCustomerSchema.h"

namespace tallyra {

AccountingConfigs AccountingConfigs::fromTallyraCore(const api::AccountingConfigsCustomerSchema& wire)
{
    return {wire.ledgerNumber};
}

api::AccountingConfigsCustomerSchema AccountingConfigs::toTallyraCore() const
{
    api::AccountingConfigsCustomerSchema wire;
    wire.ledgerNumber = ledgerNumber;
    return wire;
}

std::size_t AccountingConfigs::hash() const { return model_hash::fields("AccountingConfigs", ledgerNumber); }

} // namespace tallyra
