#include "data/models/product/label_metadata.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/LabelListResponse.h"

namespace tallyra {

LabelMetadata LabelMetadata::fromTallyraCore(const api::LabelResponseSchema& wire)
{
    return {toClientEnum(wire.key), wire.name, toClientEnum(wire.size)};
}

std::size_t LabelMetadata::hash() const { return model_hash::fields("LabelMetadata", key, name, size); }

LabelMetadataListResponse LabelMetadataListResponse::fromTallyraCore(const api::LabelListResponse& wire)
{
    return {listFromTallyraCore<LabelMetadata>(wire.items)};
}

std::size_t LabelMetadataListResponse::hash() const { return model_hash::fields("LabelMetadataListResponse", items); }

} // namespace tallyra
