#include "data/models/product/label_metadata.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/LabelListResponse.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(LabelMetadata, api::LabelResponseSchema, key, name, size)

LabelMetadataListResponse LabelMetadataListResponse::fromTallyraCore(const api::LabelListResponse& wire)
{
    return {listFromTallyraCore<LabelMetadata>(wire.items)};
}

std::size_t LabelMetadataListResponse::hash() const { return model_hash::fields("LabelMetadataListResponse", items); }

} // namespace tallyra
