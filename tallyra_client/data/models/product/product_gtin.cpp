#include "data/models/product/product_gtin.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/ProductGtinResponseSchema.h"
#include "tallyra_api/gen/ProductGtinSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(ProductGtin, api::ProductGtinResponseSchema, gtin, primary, type)

ProductGtin ProductGtin::fromTallyraCoreSchema(const api::ProductGtinSchema& wire)
{
    return {wire.gtin.value_or(QString()), wire.primary.value_or(false), wire.type.value_or(QString())};
}

} // namespace tallyra
