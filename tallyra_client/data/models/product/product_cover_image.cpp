#include "data/models/product/product_cover_image.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/CoverImageSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductCoverImage, api::CoverImageSchema, productMediaUid, mainUrl, thumbnailUrl)

} // namespace tallyra
