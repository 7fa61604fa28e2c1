#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CorePublicApi;
}

namespace tallyra {

struct DeviceLinkRequest;
struct DeviceLinkResponse;

// Linking this PC as a device, before it has any token.
class OnboardingRepository {
public:
    explicit OnboardingRepository(std::shared_ptr<const api::CorePublicApi> api);

    QCoro::Task<DeviceLinkResponse> linkPhysicalDevice(DeviceLinkRequest request, QString deviceCode) const;

private:
    std::shared_ptr<const api::CorePublicApi> m_api;
};

} // namespace tallyra
