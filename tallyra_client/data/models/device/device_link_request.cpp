#include "data/models/device/device_link_request.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/DeviceLinkRequestSchema.h"

namespace tallyra {

api::DeviceLinkRequestSchema DeviceLinkRequest::toTallyraCore() const
{
    api::DeviceLinkRequestSchema wire;
    wire.appId = appId;
    wire.userCode = userCode;
    wire.password = password;
    wire.systemInformation = systemInformation;
    return wire;
}

std::size_t DeviceLinkRequest::hash() const
{
    return model_hash::fields("DeviceLinkRequest", appId, userCode, password, systemInformation);
}

} // namespace tallyra
