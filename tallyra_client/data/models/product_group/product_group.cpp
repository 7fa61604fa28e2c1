#include "data/models/product_group/product_group.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductGroupResponseSchema.h"

namespace tallyra {

ProductGroup ProductGroup::fromTallyraCore(const api::ProductGroupResponseSchema& wire)
{
    return {wire.createdAt, wire.externalId,   wire.hasChildren,     wire.lastModifiedAt,     wire.name,
            wire.parentUid, wire.productCount, wire.productGroupUid, toClientEnum(wire.scope)};
}

std::size_t ProductGroup::hash() const
{
    return model_hash::fields("ProductGroup", createdAt, externalId, hasChildren, lastModifiedAt, name, parentUid,
                              productCount, productGroupUid, scope);
}

} // namespace tallyra
