#include "data/models/customer/customer_loyalty_points.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CompanyRegistryLookupSchema.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"

namespace tallyra {

CustomerLoyaltyPoints CustomerLoyaltyPoints::fromTallyraCore(const api::CustomerLoyaltyPointResponseSchema& wire)
{
    return {wire.customerUid, wire.balance, wire.currency, wire.expiringBalance, wire.expirationDate};
}

std::size_t CustomerLoyaltyPoints::hash() const
{
    return model_hash::fields("CustomerLoyaltyPoints", customerUid, balance, currency, expiringBalance, expirationDate);
}

api::CompanyRegistryLookupSchema CompanyRegistryLookup::toTallyraCore() const
{
    api::CompanyRegistryLookupSchema wire;
    wire.identifier = identifier;
    wire.countryCode = countryCode;
    return wire;
}

} // namespace tallyra
