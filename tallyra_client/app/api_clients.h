#pragma once

#include <memory>

#include "http/http_client_with_middleware.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/core_public_api.h"

namespace tallyra {

// The three HTTP clients and the API objects they serve:
//  - public: internet check, HTTP log; serves CorePublicApi;
//  - device: internet check, HTTP log, device token; serves DeviceApi;
//  - user: internet check, HTTP log, the user's access token; serves CoreApi.
// Each client has its own middleware instances; they read the process-wide device context, user
// context and network watch in effect at each request.
struct ApiClients {
    std::shared_ptr<HttpClientWithMiddleware> publicClient;
    std::shared_ptr<HttpClientWithMiddleware> deviceClient;
    std::shared_ptr<HttpClientWithMiddleware> userClient;
    std::shared_ptr<const api::CorePublicApi> corePublicApi;
    std::shared_ptr<const api::DeviceApi> deviceApi;
    std::shared_ptr<const api::CoreApi> coreApi;

    // withHttpLog false leaves the HTTP log's middleware out (tests without the log); the time-out
    // is that of each request on all three clients.
    static ApiClients build(const api::ApiConfig& config, bool withHttpLog = true,
                            int requestTimeoutMs = HttpClientWithMiddleware::kDefaultRequestTimeoutMs);
};

} // namespace tallyra
