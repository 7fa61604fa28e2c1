/*
 * Converts brands from the wire, singly or as a list page whose entries go through Brand's own
 * converter.
 */
#include "data/models/brand/brand.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/BrandListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(Brand, api::BrandResponseSchema, brandUid, createdAt, externalId, lastModifiedAt, name)

BrandListResponse BrandListResponse::fromTallyraCore(const api::BrandListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Brand::fromTallyraCore)};
}

} // namespace tallyra
