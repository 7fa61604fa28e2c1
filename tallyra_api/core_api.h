#pragma once

#include <memory>

#include "tallyra_api/api_frame.h"

namespace tallyra::api {

// The backend operations of a signed-in user. Sends on the user client (internet check, HTTP
// log, the user's bearer token). Every operation builds one ApiRequest and hands it to the frame;
// the operations catch nothing, the repositories convert failures.
class CoreApi {
public:
    CoreApi(ApiConfig config, std::shared_ptr<HttpClient> userClient);

    const ApiFrame& frame() const { return m_frame; }

protected:
    ApiFrame m_frame;
};

} // namespace tallyra::api
