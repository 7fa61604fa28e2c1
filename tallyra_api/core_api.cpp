/*
 * Builds the API object by moving configuration and client into its frame.
 */
#include "tallyra_api/core_api.h"

namespace tallyra::api {

CoreApi::CoreApi(ApiConfig config, std::shared_ptr<HttpClient> userClient)
    : m_frame(std::move(config), std::move(userClient))
{}

} // namespace tallyra::api
