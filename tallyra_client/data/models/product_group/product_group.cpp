#include "data/models/product_group/product_group.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ProductGroupResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductGroup, api::ProductGroupResponseSchema, createdAt, externalId, hasChildren,
                        lastModifiedAt, name, parentUid, productCount, productGroupUid, scope)

} // namespace tallyra
