#pragma once

#include <QUrl>
#include <functional>
#include <memory>

#include "core/state/single_flight.h"
#include "http/auth_contexts.h"
#include "http/method.h"
#include "http/middleware_contract.h"
#include "tallyra_api/core_device_api.h"

namespace tallyra {

// Whether a request the backend refused before doing anything may be sent again as it stands, its
// token renewed: a read, or a write the backend refuses to book twice.
using SendsAgainSafely = std::function<QCoro::Task<bool>(Method method, QUrl url)>;

// Puts the signed-in user's access token on every request of the user client. An empty, expired
// or malformed token is renewed first by signing in again with the credentials held in memory;
// requests that find it so at the same time share one sign-in. A refused sign-in is told to the
// token-refresh notifier and the request goes on with the old token. A token the backend calls
// expired (its clock ahead of this PC's) is renewed the same way, and the request sent again when
// sendsAgain allows it (without: reads only); otherwise the refusal reaches the caller.
class GlobalUserAuthHTTPMiddleware final : public MiddlewareContract {
public:
    GlobalUserAuthHTTPMiddleware(std::shared_ptr<const api::DeviceApi> deviceApi, RegistrationTokensAccess registration,
                                 SignedInUserAccess user, SendsAgainSafely sendsAgain = {});

    QCoro::Task<void> interceptRequest(RequestData& request) override;
    QCoro::Task<bool> interceptAccessTokenExpired(RequestData& request) override;

private:
    QCoro::Task<void> verifyAccessTokenValid();
    QCoro::Task<void> renewAccessToken();

    std::shared_ptr<const api::DeviceApi> m_deviceApi;
    RegistrationTokensAccess m_registration;
    SignedInUserAccess m_user;
    SendsAgainSafely m_sendsAgain;
    SingleFlight m_renewal;
    // Expires with the middleware: a renewal whose answer comes after the client went touches
    // nothing of it.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

} // namespace tallyra
