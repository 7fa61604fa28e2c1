#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

class QWidget;

namespace tallyra {

class AuthRepository;
class DeviceRepository;

// The backend calls of the check: whether the backend answers for this PC (its health), and
// whether it accepts a username and PIN.
struct RegistrationCheckBackend {
    std::function<QCoro::Task<void>()> checkBackend;
    std::function<QCoro::Task<void>(QString password, QString username)> confirmPassword;

    // The repositories outlive the check (the root context holds them).
    static RegistrationCheckBackend of(const DeviceRepository& device, const AuthRepository& auth);
};

// Before registrations are removed while nobody is signed in: asks for the username and PIN of a
// user that the current registration's backend accepts. True when it did, or when there is nobody
// to ask: a user is signed in, the current registration has no backend, or its backend cannot be
// reached (or no longer knows this PC), so that a PC whose backend is gone can be registered again.
// False when the person closed the check.
QCoro::Task<bool> confirmRegistrationChange(QWidget* context);

// "Delete all" and the registration switch's long press, after their own confirmation: the check
// above, then every registration of this PC is forgotten. While a user is signed in the log-out
// runs first (it may ask about the open order) and the reset follows its sign-out; false then.
QCoro::Task<bool> resetDeviceAfterCheck(QWidget* context);

} // namespace tallyra
