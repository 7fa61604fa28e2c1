#pragma once

#include "http/auth_contexts.h"
#include "http/middleware_contract.h"

namespace tallyra {

// Refuses every request while the network watch says the backend cannot be reached; nothing is
// sent and the watch is told of the refusal.
class EnsureInternetConnectionHTTPMiddleware final : public MiddlewareContract {
public:
    explicit EnsureInternetConnectionHTTPMiddleware(InternetConnectionWatchAccess watch);

    QCoro::Task<void> interceptRequest(RequestData& request) override;

private:
    InternetConnectionWatchAccess m_watch;
};

} // namespace tallyra
