#include "tallyra_api/service/service_order_update_body.h"

#include <nlohmann/json.hpp>

namespace tallyra::api {

Json serviceOrderUpdateBody(const ServiceOrderUpdateRequestSchema& request, bool clearReadyAtEstimate)
{
    Json body = request.toJson();
    if (clearReadyAtEstimate && !request.readyAtEstimate)
        body["readyAtEstimate"] = wire::sendNull();
    return body;
}

} // namespace tallyra::api
