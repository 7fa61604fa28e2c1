#pragma once

#include "http/middleware_contract.h"

namespace tallyra {

// Refuses every request while the network watch says the backend cannot be reached; nothing is
// sent and the watch is told of the refusal.
class EnsureInternetConnectionHTTPMiddleware final : public MiddlewareContract {
public:
    QCoro::Task<void> interceptRequest(RequestData& request) override;
};

} // namespace tallyra
