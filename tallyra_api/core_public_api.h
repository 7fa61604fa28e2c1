#pragma once

#include <memory>

#include "tallyra_api/api_frame.h"
#include "tallyra_api/gen/DeviceAuthorizationTokenResponse.h"
#include "tallyra_api/gen/DeviceLinkRequestSchema.h"
#include "tallyra_api/gen/DeviceLinkResponseSchema.h"
#include "tallyra_api/gen/DeviceTokenRequestSchema.h"

namespace tallyra::api {

// The operations before a device exists: linking this PC and renewing the device token. Sends on
// the public client (internet check and HTTP log, no token).
class CorePublicApi {
public:
    CorePublicApi(ApiConfig config, std::shared_ptr<HttpClient> publicClient);

    // POST /device/{deviceCode}/link; the typed device code goes in as one path segment.
    QCoro::Task<DeviceLinkResponseSchema> linkPhysicalDevice(DeviceLinkRequestSchema request, QString deviceCode) const;
    // POST /device/token.
    QCoro::Task<DeviceAuthorizationTokenResponse> requestDeviceToken(DeviceTokenRequestSchema request) const;

    const ApiFrame& frame() const { return m_frame; }

private:
    ApiFrame m_frame;
};

} // namespace tallyra::api
