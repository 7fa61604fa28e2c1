#include "data/models/asset/asset_response.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AssetResponseSchema.h"

namespace tallyra {

AssetResponse AssetResponse::fromTallyraCore(const api::AssetResponseSchema& wire)
{
    AssetResponse a;
    a.assetUid = wire.assetUid;
    a.name = wire.name;
    a.description = wire.description;
    a.category = toClientEnum(wire.category);
    a.isPublic = wire.isPublic;
    a.customerVisible = wire.customerVisible;
    a.publicUrl = wire.publicUrl;
    a.mimeType = wire.mimeType;
    a.size = wire.size;
    a.serviceOrderUids = wire.serviceOrderUids;
    a.createdBy = wire.createdBy;
    a.createdAt = wire.createdAt;
    a.lastModifiedBy = wire.lastModifiedBy;
    a.lastModifiedAt = wire.lastModifiedAt;
    return a;
}

std::size_t AssetResponse::hash() const
{
    return model_hash::fields("AssetResponse", assetUid, name, description, category, isPublic, customerVisible,
                              publicUrl, mimeType, size, serviceOrderUids, createdBy, createdAt, lastModifiedBy,
                              lastModifiedAt);
}

} // namespace tallyra
