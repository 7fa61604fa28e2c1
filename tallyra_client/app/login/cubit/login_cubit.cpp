#include "app/login/cubit/login_cubit.h"

#include "app/auth/auth_cubit.h"
#include "app/crash_reporter/crash_reporter.h"
#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/exception_text.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/auth/login_response.h"
#include "data/repository/auth_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "tallyra_api/api_exception.h"

namespace tallyra {

namespace {
const QString kLoginCubitLog = QStringLiteral("LoginCubit");

bool labFeaturesOn()
{
    const auto& data = DeviceManager::instance().storage().data();
    return data && data->labFeaturesEnabled;
}
} // namespace

LoginBackend LoginBackend::of(AuthCubit& auth, const AuthRepository& authRepository, const DeviceRepository& device)
{
    LoginBackend b;
    // The page opened right after the authentication controller read the device takes that read.
    b.getDeviceInformation = [&auth, &device]() -> QCoro::Task<DeviceInfo> {
        if (std::optional<DeviceInfo> fresh = auth.takeFreshDeviceInfo())
            co_return std::move(*fresh);
        auto read = device.getDeviceInformation();
        co_return co_await std::move(read);
    };
    b.listDeviceUsers = [&device](QList<TenantAccountTypeENUM> types) -> QCoro::Task<QList<DeviceUser>> {
        auto list = device.listDeviceUsers(std::move(types));
        DeviceUserListResponse page = co_await std::move(list);
        co_return page.items;
    };
    b.login = [&authRepository](QString password, QString userCode) {
        return authRepository.login(std::move(password), std::move(userCode));
    };
    b.reinitialiseAuthentication = [&auth] { spawn(auth.onInit(), kLoginCubitLog); };
    b.resetDevice = [&auth] { return auth.onResetDevice(); };
    return b;
}

std::shared_ptr<LoginCubit> LoginCubit::create(LoginBackend backend)
{
    std::shared_ptr<LoginCubit> cubit(new LoginCubit(std::move(backend)));
    spawn(cubit->onGetDeviceInfo(), kLoginCubitLog);
    return cubit;
}

LoginCubit::LoginCubit(LoginBackend backend) : Cubit<LoginState>({}), m_backend(std::move(backend)) {}

QCoro::Task<void> LoginCubit::onGetDeviceInfo()
{
    auto self = selfPtr(this);
    const QString refusedUid = TokenRefreshNotifier::instance().takeAccessTokenRefusedTenantUserUid();
    publish({.status = LoginStatus::initiating, .signedOutTenantUserUid = refusedUid});
    std::exception_ptr failure;
    try {
        auto read = m_backend.getDeviceInformation();
        DeviceInfo info = co_await std::move(read);
        auto store = DeviceManager::instance().setDeviceInfo(info);
        co_await std::move(store);
        auto touch = DeviceManager::instance().setTouchModeDefault();
        co_await std::move(touch);
        if (DeviceManager::instance().isTouchMode()) {
            auto users = getDeviceUsers();
            QList<DeviceUser> list = co_await std::move(users);
            publish({.deviceUsers = AsyncData<QList<DeviceUser>>::complete(std::move(list))});
        } else if (!refusedUid.isEmpty()) {
            const LoginState before = state();
            auto users = readDeviceUsersKeepingLast();
            AsyncData<QList<DeviceUser>> read = co_await std::move(users);
            emit(before.copyWith({.deviceUsers = std::move(read)}));
        }
        publish({.status = LoginStatus::ready, .deviceInfo = std::move(info)});
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (m_backend.reinitialiseAuthentication && !isClosed())
        m_backend.reinitialiseAuthentication();
    publish({.status = LoginStatus::error, .error = exceptionMessage(failure)});
}

QCoro::Task<QList<DeviceUser>> LoginCubit::getDeviceUsers()
{
    QList<TenantAccountTypeENUM> types{TenantAccountTypeENUM::full, TenantAccountTypeENUM::regular};
    if (labFeaturesOn())
        types.append(TenantAccountTypeENUM::support);
    auto list = m_backend.listDeviceUsers(std::move(types));
    co_return co_await std::move(list);
}

QCoro::Task<AsyncData<QList<DeviceUser>>> LoginCubit::readDeviceUsersKeepingLast()
{
    auto self = selfPtr(this);
    std::exception_ptr failure;
    try {
        auto users = getDeviceUsers();
        QList<DeviceUser> list = co_await std::move(users);
        co_return AsyncData<QList<DeviceUser>>::complete(std::move(list));
    } catch (...) {
        failure = std::current_exception();
    }
    namedLog(lcAuth(), kLoginCubitLog, QStringLiteral("reading the device users failed"), failure);
    co_return state().deviceUsers;
}

QCoro::Task<void> LoginCubit::onLoginSubmitted(QString password, QString userCode)
{
    auto self = selfPtr(this);
    publish({.status = LoginStatus::inProgress});
    std::exception_ptr failure;
    try {
        auto login = m_backend.login(std::move(password), userCode);
        LoginResponse response = co_await std::move(login);
        publish({.status = LoginStatus::success, .accessToken = response.accessToken, .user = response.user});
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (holdsException<OnboardingRequiredException>(failure)
        || holdsException<api::InvalidDeviceTokenException>(failure)) {
        namedLog(lcAuth(), kLoginCubitLog, QStringLiteral("sign-in needs a new registration"), failure);
        CrashReporter::instance().captureExceptionWithContext(
            failure, {{QStringLiteral("where"), kLoginCubitLog}, {QStringLiteral("username"), userCode}},
            currentStackTrace());
        if (m_backend.resetDevice && !isClosed()) {
            auto reset = m_backend.resetDevice();
            co_await std::move(reset);
        }
        co_return;
    }
    namedLog(lcAuth(), kLoginCubitLog, QStringLiteral("sign-in failed"), failure);
    LoginStateChange change{.status = LoginStatus::error};
    bool refused = false;
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& refusal) {
        refused = refusal.statusCode() == 401;
    } catch (...) {}
    if (refused) {
        auto users = readDeviceUsersKeepingLast();
        change.deviceUsers = co_await std::move(users);
        change.refusedUserCode = userCode;
    }
    // A sign-in whose answer was lost books nothing a new one would book twice: the text names the
    // cause (the connection, the time-out, the server's error) and the user signs in again.
    change.error = exceptionMessage(failure);
    publish(std::move(change));
}

QCoro::Task<void> LoginCubit::onPinHoldRechecked()
{
    auto self = selfPtr(this);
    const LoginState before = state();
    auto users = readDeviceUsersKeepingLast();
    AsyncData<QList<DeviceUser>> read = co_await std::move(users);
    emit(before.copyWith({.status = LoginStatus::ready, .deviceUsers = std::move(read)}));
}

void LoginCubit::onOtherUserSeleted() { publish({.otherUserFromTouchmode = true}); }

} // namespace tallyra
