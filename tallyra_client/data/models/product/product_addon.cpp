#include "data/models/product/product_addon.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ProductAddonListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductAddon, api::ProductAddonResponseSchema, TALLYRA_PRODUCT_ADDON_FIELD_NAMES)

ProductAddonListResponse ProductAddonListResponse::fromTallyraCore(const api::ProductAddonListResponse& wire)
{
    return {BaseListResponse::fromTallyraCore(wire, &ProductAddon::fromTallyraCore)};
}

} // namespace tallyra
