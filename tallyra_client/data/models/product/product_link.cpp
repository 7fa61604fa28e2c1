#include "data/models/product/product_link.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/ProductLinkResponseSchema.h"

namespace tallyra {

ProductLink ProductLink::fromTallyraCore(const api::ProductLinkResponseSchema& wire)
{
    return {toClientEnum(wire.linkType), wire.productUid};
}

std::size_t ProductLink::hash() const { return model_hash::fields("ProductLink", productLinkType, productUid); }

} // namespace tallyra
