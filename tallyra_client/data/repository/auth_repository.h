#pragma once

#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class DeviceApi;
}

namespace tallyra {

struct LoginResponse;

// Signing a user in on this device and confirming a password. Passwords and tokens go to no log.
class AuthRepository {
public:
    explicit AuthRepository(std::shared_ptr<const api::DeviceApi> api);

    // Reads the device context (a device without a store fails with "Device has no store" before
    // any sign-in), signs in, stores the access token with the device context and only then
    // builds the user.
    QCoro::Task<LoginResponse> login(QString password, QString username) const;
    // Signs in again and returns the new access token; stores nothing.
    QCoro::Task<QString> confirmPassword(QString password, QString username) const;

private:
    std::shared_ptr<const api::DeviceApi> m_api;
};

} // namespace tallyra
