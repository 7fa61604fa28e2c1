/*
 * Defines the field-by-field conversions for two unrelated values: loyalty points are read from
 * the wire, while a company registry lookup is only written to it.
 */
#include "data/models/customer/customer_loyalty_points.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/CompanyRegistryLookupSchema.h"
#include "tallyra_api/gen/CustomerLoyaltyPointResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(CustomerLoyaltyPoints, api::CustomerLoyaltyPointResponseSchema, customerUid, balance, currency,
                        expiringBalance, expirationDate)

TALLYRA_MODEL_TO_WIRE(CompanyRegistryLookup, api::CompanyRegistryLookupSchema, identifier, countryCode)

} // namespace tallyra
