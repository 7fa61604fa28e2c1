#pragma once

#include "tallyra_api/http_client.h"

namespace tallyra {

// The abort token that a search hands through its repository and API call to the client.
using api::AbortTrigger;
using api::HttpRequestAbortContext;

} // namespace tallyra
