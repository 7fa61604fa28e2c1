#include "data/models/asset/asset_update_request.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AssetUpdateRequestSchema.h"

namespace tallyra {

api::AssetUpdateRequestSchema AssetUpdateRequest::toTallyraCore() const
{
    api::AssetUpdateRequestSchema wire;
    wire.name = name;
    wire.customerVisible = customerVisible;
    return wire;
}

std::size_t AssetUpdateRequest::hash() const
{
    return model_hash::fields("AssetUpdateRequest", name, category, description, isPublic, customerVisible, url,
                              serviceOrderUids);
}

} // namespace tallyra
