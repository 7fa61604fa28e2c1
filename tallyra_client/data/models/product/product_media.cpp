#include "data/models/product/product_media.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ProductMediaListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductMedia, api::ProductMediaSchema, productMediaUid, mainUrl, thumbnailUrl, position,
                        createdAt, createdBy, lastModifiedAt, lastModifiedBy)

ProductMediaListResponse ProductMediaListResponse::fromTallyraCore(const api::ProductMediaListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ProductMedia::fromTallyraCore)};
}

} // namespace tallyra
