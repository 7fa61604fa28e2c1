#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "app/login/cubit/login_state.h"
#include "core/state/cubit.h"

namespace tallyra {

class AuthCubit;
class AuthRepository;
class DeviceRepository;
struct LoginResponse;
enum class TenantAccountTypeENUM;

// The calls of sign-in: the device context and its users, the account login, and the two steps
// of the authentication controller that a failure starts.
struct LoginBackend {
    std::function<QCoro::Task<DeviceInfo>()> getDeviceInformation;
    std::function<QCoro::Task<QList<DeviceUser>>(QList<TenantAccountTypeENUM> accountTypes)> listDeviceUsers;
    std::function<QCoro::Task<LoginResponse>(QString password, QString userCode)> login;
    // Re-reads the device and moves the authentication status; not awaited.
    std::function<void()> reinitialiseAuthentication;
    // Forgets every registration of this PC.
    std::function<QCoro::Task<void>()> resetDevice;

    // The repositories and the controller outlive every login controller (the root context
    // holds them).
    static LoginBackend of(AuthCubit& auth, const AuthRepository& authRepository, const DeviceRepository& device);
};

// Behind the login page and each device user dialog: reads the device context when made, lists
// the device's users when needed, and sends a sign-in. The listening view hands a success to
// the authentication controller.
class LoginCubit : public Cubit<LoginState> {
    Q_OBJECT
public:
    // Starts the start-up reading at once.
    static std::shared_ptr<LoginCubit> create(LoginBackend backend);

    QCoro::Task<void> onLoginSubmitted(QString password, QString userCode);
    // Re-reads the device users, so that a lifted or run-out lock shows.
    QCoro::Task<void> onPinHoldRechecked();
    // Touch mode: the keyboard form instead of the user list.
    void onOtherUserSeleted();

private:
    explicit LoginCubit(LoginBackend backend);
    QCoro::Task<void> onGetDeviceInfo();
    QCoro::Task<QList<DeviceUser>> getDeviceUsers();
    QCoro::Task<AsyncData<QList<DeviceUser>>> readDeviceUsersKeepingLast();
    void publish(LoginStateChange change) { emit(state().copyWith(std::move(change))); }

    LoginBackend m_backend;
};

} // namespace tallyra
