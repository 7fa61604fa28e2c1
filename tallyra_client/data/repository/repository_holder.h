#pragma once

#include <memory>

namespace tallyra::api {
class CoreApi;
class CorePublicApi;
class DeviceApi;
} // namespace tallyra::api

namespace tallyra {

class AuthRepository;
class DeviceRepository;
class OnboardingRepository;
class TillRepository;

// Owns the repositories of the root context for the whole run, one of each, each made on first
// use with the one API object it holds. To add a repository: forward-declare it here, give it an
// accessor and a slot below, and make it in the .cpp through made() with its API object.
class RepositoryHolder {
public:
    RepositoryHolder(std::shared_ptr<const api::CorePublicApi> publicApi,
                     std::shared_ptr<const api::DeviceApi> deviceApi, std::shared_ptr<const api::CoreApi> coreApi);
    ~RepositoryHolder();
    RepositoryHolder(const RepositoryHolder&) = delete;
    RepositoryHolder& operator=(const RepositoryHolder&) = delete;

    // With the public API object.
    OnboardingRepository& onboardingRepository();
    // With the device API object.
    AuthRepository& authRepository();
    DeviceRepository& deviceRepository();
    // With the user API object.
    TillRepository& tillRepository();

private:
    std::shared_ptr<const api::CorePublicApi> m_publicApi;
    std::shared_ptr<const api::DeviceApi> m_deviceApi;
    std::shared_ptr<const api::CoreApi> m_coreApi;

    std::unique_ptr<OnboardingRepository> m_onboarding;
    std::unique_ptr<AuthRepository> m_auth;
    std::unique_ptr<DeviceRepository> m_device;
    std::unique_ptr<TillRepository> m_till;
};

} // namespace tallyra
