#include "tallyra_api/core_public_api.h"

namespace tallyra::api {

CorePublicApi::CorePublicApi(ApiConfig config, std::shared_ptr<HttpClient> publicClient)
    : m_frame(std::move(config), std::move(publicClient))
{}

QCoro::Task<DeviceLinkResponseSchema> CorePublicApi::linkPhysicalDevice(DeviceLinkRequestSchema request,
                                                                        QString deviceCode) const
{
    co_return co_await m_frame.sendForRecord<DeviceLinkResponseSchema>(ApiRequest::post(
        QStringLiteral("/device/") + pathSegment(deviceCode) + QStringLiteral("/link"), request.toJson()));
}

QCoro::Task<DeviceAuthorizationTokenResponse> CorePublicApi::requestDeviceToken(DeviceTokenRequestSchema request) const
{
    co_return co_await m_frame.sendForRecord<DeviceAuthorizationTokenResponse>(
        ApiRequest::post(QStringLiteral("/device/token"), request.toJson()));
}

} // namespace tallyra::api
