/*
 * Writes an asset change into its wire schema and hashes the request.
 */
#include "data/models/asset/asset_update_request.h"
#include "data/models/model_fields.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/AssetUpdateRequestSchema.h"

namespace tallyra {

// A category, url or service order list set on the request does not reach the wire.
TALLYRA_MODEL_TO_WIRE(AssetUpdateRequest, api::AssetUpdateRequestSchema, name, customerVisible)

std::size_t AssetUpdateRequest::hash() const
{
    // Takes in the unsent fields too, matching operator==, which compares all members.
    return model_hash::fields("AssetUpdateRequest", name, category, description, isPublic, customerVisible, url,
                              serviceOrderUids);
}

} // namespace tallyra
