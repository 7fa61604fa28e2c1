/*
 * Reads the three fields of the link answer from its wire schema.
 */
#include "data/models/device/device_link_response.h"

#include "data/models/model_fields.h"
#include "tallyra_api/gen/DeviceLinkResponseSchema.h"

namespace tallyra {

TALLYRA_MODEL_FROM_WIRE(DeviceLinkResponse, api::DeviceLinkResponseSchema, expires, token, refreshToken)

} // namespace tallyra
