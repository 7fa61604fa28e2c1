/*
 * Turns the backend's asset schema into an AssetResponse through a list naming every member the
 * struct declares; a new member belongs here too.
 */
#include "data/models/asset/asset_response.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/AssetResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(AssetResponse, api::AssetResponseSchema, assetUid, name, description, category, isPublic,
                        customerVisible, publicUrl, mimeType, size, serviceOrderUids, createdBy, createdAt,
                        lastModifiedBy, lastModifiedAt)

} // namespace tallyra
