#pragma once

#include <memory>

#include "core/state/single_flight.h"
#include "http/auth_contexts.h"
#include "http/middleware_contract.h"
#include "tallyra_api/core_public_api.h"

namespace tallyra {

// Puts the device token on every request of the device client and renews it through the public
// API: before sending when it is empty, expired or malformed, and after a 401 answer asking for
// a renewal. Requests that need a renewal at the same time share one.
class GlobalDeviceAuthHTTPMiddleware final : public MiddlewareContract {
public:
    GlobalDeviceAuthHTTPMiddleware(std::shared_ptr<const api::CorePublicApi> publicApi,
                                   RegistrationTokensAccess registration);

    QCoro::Task<void> interceptRequest(RequestData& request) override;
    QCoro::Task<void> interceptResponse(RequestData& request, ResponseData& response) override;
    QCoro::Task<bool> interceptError(RequestData& request) override;

private:
    QCoro::Task<void> verifyDeviceTokenValid(RequestData& request);
    QCoro::Task<void> tryRefreshDeviceToken(RequestData& request);
    QCoro::Task<void> renewDeviceToken();

    std::shared_ptr<const api::CorePublicApi> m_publicApi;
    RegistrationTokensAccess m_registration;
    SingleFlight m_renewal;
    // Expires with the middleware: a renewal whose answer comes after the client went touches
    // nothing of it.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace tallyra
