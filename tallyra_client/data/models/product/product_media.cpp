#include "data/models/product/product_media.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductMediaListResponse.h"

namespace tallyra {

ProductMedia ProductMedia::fromTallyraCore(const api::ProductMediaSchema& wire)
{
    return {wire.productMediaUid, wire.mainUrl,   wire.thumbnailUrl,   wire.position,
            wire.createdAt,       wire.createdBy, wire.lastModifiedAt, wire.lastModifiedBy};
}

std::size_t ProductMedia::hash() const
{
    return model_hash::fields("ProductMedia", productMediaUid, mainUrl, thumbnailUrl, position, createdAt, createdBy,
                              lastModifiedAt, lastModifiedBy);
}

ProductMediaListResponse ProductMediaListResponse::fromTallyraCore(const api::ProductMediaListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ProductMedia::fromTallyraCore)};
}

} // namespace tallyra
