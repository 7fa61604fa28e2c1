/*
 * Links this device through the public API, converting the request to its wire form and the answer
 * back to a model.
 */
#include "data/repository/onboarding_repository.h"

#include "data/models/device/device_link_request.h"
#include "data/models/device/device_link_response.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_public_api.h"

namespace tallyra {

OnboardingRepository::OnboardingRepository(std::shared_ptr<const api::CorePublicApi> api) : m_api(std::move(api)) {}

QCoro::Task<DeviceLinkResponse> OnboardingRepository::linkPhysicalDevice(DeviceLinkRequest request,
                                                                         QString deviceCode) const
{
    // The closure shares ownership of the client and copies the arguments, so it does not depend
    // on this repository staying alive. Converting inside it puts a failed conversion under
    // `guarded` as well.
    return guarded<DeviceLinkResponse>([publicApi = m_api, request, deviceCode]() -> QCoro::Task<DeviceLinkResponse> {
        auto call = publicApi->linkPhysicalDevice(request.toTallyraCore(), deviceCode);
        const auto wire = co_await std::move(call);
        co_return DeviceLinkResponse::fromTallyraCore(wire);
    });
}

} // namespace tallyra
