#pragma once

#include <optional>

#include "tallyra_api/gen/ServiceEventResponseSchema.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

namespace tallyra::api {

// The answer to a new service event: the event when the backend created it (201), else the
// whole service order as it now stands. Exactly one is set.
struct ServiceEventCreateAnswer {
    std::optional<ServiceEventResponseSchema> event;
    std::optional<ServiceOrderResponseSchema> serviceOrder;
};

} // namespace tallyra::api
