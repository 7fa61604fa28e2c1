/*
 * Builds the three HTTP clients as a chain in which each level serves the next. The public API
 * comes first because the device client's middleware renews its token through it, and the device
 * API comes before the user client, whose middleware signs in through it.
 */
#include "http/api_clients.h"

#include "devtools/http_log/http_logger_middleware.h"
#include "http/ensure_internet_connection_middleware.h"
#include "http/global_device_auth_middleware.h"
#include "http/global_user_auth_middleware.h"

namespace tallyra {

ApiClients ApiClients::build(const api::ApiConfig& config, bool withHttpLog)
{
    // Makes new middleware objects at each call, so the clients share none. The connection check
    // stands first, so an offline request is refused before a token renewal begins.
    auto base = [withHttpLog] {
        std::vector<std::shared_ptr<MiddlewareContract>> list{std::make_shared<EnsureInternetConnectionHTTPMiddleware>()};
        if (withHttpLog)
            list.push_back(std::make_shared<HTTPLoggerMiddleware>());
        return list;
    };
    ApiClients c;
    c.publicClient = HttpClientWithMiddleware::build(base());
    c.corePublicApi = std::make_shared<api::CorePublicApi>(config, c.publicClient);

    auto deviceList = base();
    deviceList.push_back(std::make_shared<GlobalDeviceAuthHTTPMiddleware>(c.corePublicApi));
    c.deviceClient = HttpClientWithMiddleware::build(std::move(deviceList));
    c.deviceApi = std::make_shared<api::DeviceApi>(config, c.deviceClient);

    auto userList = base();
    userList.push_back(std::make_shared<GlobalUserAuthHTTPMiddleware>(c.deviceApi));
    c.userClient = HttpClientWithMiddleware::build(std::move(userList));
    c.coreApi = std::make_shared<api::CoreApi>(config, c.userClient);
    return c;
}

} // namespace tallyra
