#pragma once

// The body of a service order update.

#include "tallyra_api/gen/ServiceOrderUpdateRequestSchema.h"

namespace tallyra::api {

// The encoded request. With clearReadyAtEstimate and no estimate given, "readyAtEstimate" is
// written as the send-null marker, so that it survives the API client's null removal and the
// backend clears the estimate; otherwise a missing estimate is left out and stays as it is.
Json serviceOrderUpdateBody(const ServiceOrderUpdateRequestSchema& request, bool clearReadyAtEstimate);

} // namespace tallyra::api
