#include "data/repository/auth_repository.h"

#include <stdexcept>

#include "data/device/device_manager.h"
#include "data/models/auth/login_response.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_device_api.h"

namespace tallyra {

AuthRepository::AuthRepository(std::shared_ptr<const api::DeviceApi> api) : m_api(std::move(api)) {}

QCoro::Task<LoginResponse> AuthRepository::login(QString password, QString username) const
{
    return guarded<LoginResponse>([deviceApi = m_api, password, username]() -> QCoro::Task<LoginResponse> {
        auto readDevice = deviceApi->getDeviceInfo();
        const auto device = co_await std::move(readDevice);
        if (!device.storeInfo)
            throw std::runtime_error("Device has no store");

        auto signIn = deviceApi->accountLogin(password, username);
        const auto answer = co_await std::move(signIn);

        auto save = DeviceManager::instance().saveAccessToken(answer.accessToken);
        co_await std::move(save);

        LoginResponse response;
        response.accessToken = answer.accessToken;
        response.user.tenantUser = TenantUser::fromTallyraCore(answer.tenantUser);
        response.user.tenantUid = device.tenantInfo.tenantUid;
        response.user.storeUid = device.storeInfo->storeUid;
        response.user.username = username;
        response.user.password = password;
        response.user.languageCode = answer.tenantUser.languageCode;
        co_return response;
    });
}

QCoro::Task<QString> AuthRepository::confirmPassword(QString password, QString username) const
{
    return guarded<QString>([deviceApi = m_api, password, username]() -> QCoro::Task<QString> {
        auto signIn = deviceApi->accountLogin(password, username);
        const auto answer = co_await std::move(signIn);
        co_return answer.accessToken;
    });
}

} // namespace tallyra
