/*
 * Writes the link request to its wire schema and hashes it.
 */
#include "data/models/device/device_link_request.h"

#include "data/models/model_fields.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/DeviceLinkRequestSchema.h"

namespace tallyra {

TALLYRA_MODEL_TO_WIRE(DeviceLinkRequest, api::DeviceLinkRequestSchema, appId, userCode, password, systemInformation)

std::size_t DeviceLinkRequest::hash() const
{
    // Covers the same four fields as the equality, so equal requests hash alike.
    return model_hash::fields("DeviceLinkRequest", appId, userCode, password, systemInformation);
}

} // namespace tallyra
