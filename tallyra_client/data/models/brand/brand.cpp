#include "data/models/brand/brand.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/BrandListResponse.h"

namespace tallyra {

Brand Brand::fromTallyraCore(const api::BrandResponseSchema& wire)
{
    return {wire.brandUid, wire.createdAt, wire.externalId, wire.lastModifiedAt, wire.name};
}

std::size_t Brand::hash() const
{
    return model_hash::fields("Brand", brandUid, createdAt, externalId, lastModifiedAt, name);
}

BrandListResponse BrandListResponse::fromTallyraCore(const api::BrandListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &Brand::fromTallyraCore)};
}

} // namespace tallyra
