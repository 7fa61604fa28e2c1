#include "data/models/asset/asset_create_request.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AssetCreateRequestSchema.h"

namespace tallyra {

api::AssetCreateRequestSchema AssetCreateRequest::toTallyraCore() const
{
    api::AssetCreateRequestSchema wire;
    wire.name = name;
    wire.category = toTallyraCoreEnum(category);
    wire.assetUid = assetUid;
    wire.serviceOrderUids = serviceOrderUids;
    return wire;
}

std::size_t AssetCreateRequest::hash() const
{
    return model_hash::fields("AssetCreateRequest", name, category, description, isPublic, customerVisible, url,
                              assetUid, serviceOrderUids);
}

} // namespace tallyra
