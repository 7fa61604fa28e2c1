#include "data/models/product/product_gtin.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductGtinResponseSchema.h"
#include "tallyra_api/gen/ProductGtinSchema.h"

namespace tallyra {

ProductGtin ProductGtin::fromTallyraCore(const api::ProductGtinResponseSchema& wire)
{
    return {wire.gtin, wire.primary, wire.type};
}

ProductGtin ProductGtin::fromTallyraCoreSchema(const api::ProductGtinSchema& wire)
{
    return {wire.gtin.value_or(QString()), wire.primary.value_or(false), wire.type.value_or(QString())};
}

std::size_t ProductGtin::hash() const { return model_hash::fields("ProductGtin", gtin, primary, type); }

} // namespace tallyra
