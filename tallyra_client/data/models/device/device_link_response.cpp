#include "data/models/device/device_link_response.h"

#include "data/models/model_hash.h"
#include "tallyra_api/gen/DeviceLinkResponseSchema.h"

namespace tallyra {

DeviceLinkResponse DeviceLinkResponse::fromTallyraCore(const api::DeviceLinkResponseSchema& wire)
{
    return {wire.expires, wire.token, wire.refreshToken};
}

std::size_t DeviceLinkResponse::hash() const
{
    return model_hash::fields("DeviceLinkResponse", expires, token, refreshToken);
}

} // namespace tallyra
