/*
 * Converts consent data in both directions: consents and their list pages are read from wire
 * structs, while the answers a customer gives are written to request structs. The field macros
 * match members by name, so a member has to be named in its list to cross over.
 */
#include "data/models/consent/consent.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/ConsentListResponse.h"
#include "tallyra_api/gen/CustomerConsentChangeSchema.h"
#include "tallyra_api/gen/CustomerCreateConsentSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ConsentSchema, api::ConsentSchema, consentUid, externalId, name, description, active, createdAt,
                        createdBy, lastModifiedAt, lastModifiedBy)

ConsentListResponse ConsentListResponse::fromTallyraCore(const api::ConsentListResponse& wire)
{
    // The braces build the derived page around the converted base, which works while the derived
    // struct stays an aggregate.
    return {BaseListResponse::fromTallyraCore(wire, &ConsentSchema::fromTallyraCore)};
}

TALLYRA_MODEL_TO_WIRE(CustomerCreateConsentSchema, api::CustomerCreateConsentSchema, consentUid, source, status)

std::size_t CustomerCreateConsentSchema::hash() const
{
    return model_hash::fields("CustomerCreateConsentSchema", consentUid, source, status);
}

TALLYRA_MODEL_TO_WIRE(CustomerConsentChangeSchema, api::CustomerConsentChangeSchema, source, status)

std::size_t CustomerConsentChangeSchema::hash() const
{
    return model_hash::fields("CustomerConsentChangeSchema", status, source);
}

} // namespace tallyra
