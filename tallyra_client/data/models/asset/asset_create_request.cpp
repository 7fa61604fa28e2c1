#include "data/models/asset/asset_create_request.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/AssetCreateRequestSchema.h"

namespace tallyra {

TALLYRA_MODEL_TO_WIRE(AssetCreateRequest, api::AssetCreateRequestSchema, name, category, assetUid, serviceOrderUids)

std::size_t AssetCreateRequest::hash() const
{
    return model_hash::fields("AssetCreateRequest", name, category, description, isPublic, customerVisible, url,
                              assetUid, serviceOrderUids);
}

} // namespace tallyra
