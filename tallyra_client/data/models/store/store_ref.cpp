#include "data/models/store/store_ref.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/OrganizationNameResponseSchema.h"
#include "tallyra_api/gen/OrganizationResponseSchema.h"
#include "tallyra_api/gen/StoreNameResponseSchema.h"

namespace tallyra {

StoreRef StoreRef::fromTallyraCore(const api::StoreNameResponseSchema& wire) { return {wire.storeUid, wire.name}; }

std::size_t StoreRef::hash() const { return model_hash::fields("StoreRef", storeUid, name); }

OrganizationRef OrganizationRef::fromTallyraCore(const api::OrganizationNameResponseSchema& wire)
{
    return {wire.organizationUid, wire.name};
}

OrganizationRef OrganizationRef::fromTallyraCoreOrganization(const api::OrganizationResponseSchema& wire)
{
    return {wire.organizationUid, wire.name};
}

std::size_t OrganizationRef::hash() const { return model_hash::fields("OrganizationRef", organizationUid, name); }

} // namespace tallyra
