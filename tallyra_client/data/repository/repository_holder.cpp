#include "data/repository/repository_holder.h"

#include "data/repository/auth_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/onboarding_repository.h"
#include "data/repository/till_repository.h"

namespace tallyra {

namespace {
// The repository in the slot, made with the API object the first time it is asked for.
template <class Repository, class Api>
Repository& made(std::unique_ptr<Repository>& slot, const std::shared_ptr<const Api>& api)
{
    if (!slot)
        slot = std::make_unique<Repository>(api);
    return *slot;
}
} // namespace

RepositoryHolder::RepositoryHolder(std::shared_ptr<const api::CorePublicApi> publicApi,
                                   std::shared_ptr<const api::DeviceApi> deviceApi,
                                   std::shared_ptr<const api::CoreApi> coreApi)
    : m_publicApi(std::move(publicApi)), m_deviceApi(std::move(deviceApi)), m_coreApi(std::move(coreApi))
{ }

RepositoryHolder::~RepositoryHolder() = default;

OnboardingRepository& RepositoryHolder::onboardingRepository() { return made(m_onboarding, m_publicApi); }

AuthRepository& RepositoryHolder::authRepository() { return made(m_auth, m_deviceApi); }

DeviceRepository& RepositoryHolder::deviceRepository() { return made(m_device, m_deviceApi); }

TillRepository& RepositoryHolder::tillRepository() { return made(m_till, m_coreApi); }

} // namespace tallyra
