#include "data/models/product/product_cover_image.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/CoverImageSchema.h"

namespace tallyra {

ProductCoverImage ProductCoverImage::fromTallyraCore(const api::CoverImageSchema& wire)
{
    return {wire.productMediaUid, wire.mainUrl, wire.thumbnailUrl};
}

std::size_t ProductCoverImage::hash() const
{
    return model_hash::fields("ProductCoverImage", productMediaUid, mainUrl, thumbnailUrl);
}

} // namespace tallyra
