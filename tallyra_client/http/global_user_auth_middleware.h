#pragma once

#include <memory>

#include "core/state/single_flight.h"
#include "http/auth_contexts.h"
#include "http/middleware_contract.h"
#include "tallyra_api/core_device_api.h"

namespace tallyra {

// Puts the signed-in user's access token on every request of the user client. An empty, expired
// or malformed token is renewed first by signing in again with the credentials held in memory;
// requests that find it so at the same time share one sign-in. A refused sign-in is told to the
// token-refresh notifier and the request goes on with the old token.
class GlobalUserAuthHTTPMiddleware final : public MiddlewareContract {
public:
    GlobalUserAuthHTTPMiddleware(std::shared_ptr<const api::DeviceApi> deviceApi, RegistrationTokensAccess registration,
                                 SignedInUserAccess user);

    QCoro::Task<void> interceptRequest(RequestData& request) override;

private:
    QCoro::Task<void> verifyAccessTokenValid();
    QCoro::Task<void> renewAccessToken();

    std::shared_ptr<const api::DeviceApi> m_deviceApi;
    RegistrationTokensAccess m_registration;
    SignedInUserAccess m_user;
    SingleFlight m_renewal;
    // Expires with the middleware: a renewal whose answer comes after the client went touches
    // nothing of it.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace tallyra
