#include "data/models/product/product_group_path.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ProductGroupPathSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductGroupPath, api::ProductGroupPathSchema, name, parentUid, productGroupUid)

} // namespace tallyra
