#include "app/api_clients.h"

#include "app/device/device_manager.h"
#include "app/network/network_manager.h"
#include "app/user/user_manager.h"
#include "devtools/http_log/http_logger_middleware.h"
#include "http/ensure_internet_connection_middleware.h"
#include "http/global_device_auth_middleware.h"
#include "http/global_user_auth_middleware.h"

namespace tallyra {

namespace {

RegistrationTokens& currentRegistration() { return DeviceManager::instance(); }
const SignedInUser& currentUser() { return UserManager::instance(); }
InternetConnectionWatch& currentNetworkWatch() { return NetworkManager::instance(); }

} // namespace

ApiClients ApiClients::build(const api::ApiConfig& config, bool withHttpLog, int requestTimeoutMs)
{
    auto base = [withHttpLog] {
        std::vector<std::shared_ptr<MiddlewareContract>> list{
            std::make_shared<EnsureInternetConnectionHTTPMiddleware>(currentNetworkWatch)};
        if (withHttpLog)
            list.push_back(std::make_shared<HTTPLoggerMiddleware>());
        return list;
    };
    ApiClients c;
    c.publicClient = HttpClientWithMiddleware::build(base(), requestTimeoutMs);
    c.corePublicApi = std::make_shared<api::CorePublicApi>(config, c.publicClient);

    auto deviceList = base();
    deviceList.push_back(std::make_shared<GlobalDeviceAuthHTTPMiddleware>(c.corePublicApi, currentRegistration));
    c.deviceClient = HttpClientWithMiddleware::build(std::move(deviceList), requestTimeoutMs);
    c.deviceApi = std::make_shared<api::DeviceApi>(config, c.deviceClient);

    auto userList = base();
    userList.push_back(std::make_shared<GlobalUserAuthHTTPMiddleware>(c.deviceApi, currentRegistration, currentUser));
    c.userClient = HttpClientWithMiddleware::build(std::move(userList), requestTimeoutMs);
    c.coreApi = std::make_shared<api::CoreApi>(config, c.userClient);
    return c;
}

} // namespace tallyra
