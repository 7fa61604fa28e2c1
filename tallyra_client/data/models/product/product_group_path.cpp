#include "data/models/product/product_group_path.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductGroupPathSchema.h"

namespace tallyra {

ProductGroupPath ProductGroupPath::fromTallyraCore(const api::ProductGroupPathSchema& wire)
{
    return {wire.name, wire.parentUid, wire.productGroupUid};
}

std::size_t ProductGroupPath::hash() const
{
    return model_hash::fields("ProductGroupPath", name, parentUid, productGroupUid);
}

} // namespace tallyra
