#include "app/auth/auth_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "data/device/device_manager.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/tenant.h"
#include "data/repository/repository_frame.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "widgets/banner.h"

namespace tallyra {

namespace {
const QString kAuthLogName = QStringLiteral("AuthCubit");

// Shows what failed in the app-wide error banner.
void showAuthFailure(const std::exception_ptr& error)
{
    namedLog(lcAuth(), kAuthLogName, QStringLiteral("a step failed"), error);
    GlobalBanner::showErrorBanner(exceptionMessage(error));
}
} // namespace

QString toString(AuthStatus status)
{
    switch (status) {
    case AuthStatus::initiating:
        return QStringLiteral("initiating");
    case AuthStatus::enviromentRequired:
        return QStringLiteral("enviromentRequired");
    case AuthStatus::onboardingRequired:
        return QStringLiteral("onboardingRequired");
    case AuthStatus::unauthenticated:
        return QStringLiteral("unauthenticated");
    case AuthStatus::savingLoginDetails:
        return QStringLiteral("savingLoginDetails");
    case AuthStatus::authenticated:
        return QStringLiteral("authenticated");
    }
    return {};
}

std::shared_ptr<AuthCubit> AuthCubit::create(AuthBackend backend)
{
    std::shared_ptr<AuthCubit> cubit(new AuthCubit(std::move(backend)));
    cubit->listenToTokenFailures();
    spawn(cubit->onInit(), kAuthLogName);
    return cubit;
}

AuthCubit::AuthCubit(AuthBackend backend) : Cubit<AuthState>(AuthState::initiating()), m_backend(std::move(backend)) {}

void AuthCubit::forgetLoggedRequests()
{
    if (m_backend.forgetLoggedRequests)
        m_backend.forgetLoggedRequests();
}

AuthCubit::~AuthCubit()
{
    if (!isClosed())
        close();
}

void AuthCubit::listenToTokenFailures()
{
    TokenRefreshNotifier& notifier = TokenRefreshNotifier::instance();
    const std::weak_ptr<AuthCubit> weak = self();
    m_deviceHandler = notifier.addDeviceTokenRefreshFailedHandler([weak] {
        if (auto cubit = weak.lock())
            cubit->onTokenFlagChanged(TokenRefreshNotifier::instance().deviceTokenRefreshFailed());
    });
    m_accessHandler = notifier.addAccessTokenRefreshFailedHandler([weak] {
        if (auto cubit = weak.lock())
            cubit->onTokenFlagChanged(TokenRefreshNotifier::instance().accessTokenRefreshFailed());
    });
}

void AuthCubit::onTokenFlagChanged(const ObservableBool& flag)
{
    // Lowering a flag calls the handlers too: only a raised flag signs out.
    if (!flag.value() || isClosed() || m_signingOut)
        return;
    if (m_signOutWithoutAsking) {
        m_signOutWithoutAsking();
        return;
    }
    spawn(onAuthenticationSignOutRequested(), kAuthLogName);
}

void AuthCubit::close()
{
    if (isClosed())
        return;
    TokenRefreshNotifier& notifier = TokenRefreshNotifier::instance();
    if (m_deviceHandler)
        notifier.removeDeviceTokenRefreshFailedHandler(std::exchange(m_deviceHandler, 0));
    if (m_accessHandler)
        notifier.removeAccessTokenRefreshFailedHandler(std::exchange(m_accessHandler, 0));
    Cubit<AuthState>::close();
}

QCoro::Task<void> AuthCubit::onInit()
{
    auto keep = self();
    m_freshDeviceInfo.reset();
    emit(AuthState::initiating());
    DeviceManager& device = DeviceManager::instance();
    if (!device.hasOnboardingData()) {
        emit(AuthState::onboardingRequired());
        co_return;
    }
    bool read = false;
    try {
        auto info = m_backend.getDeviceInformation();
        DeviceInfo deviceInfo = co_await std::move(info);
        if (!isClosed()) {
            auto store = DeviceManager::instance().setDeviceInfo(deviceInfo);
            co_await std::move(store);
            m_freshDeviceInfo = std::move(deviceInfo);
        }
        read = true;
    } catch (...) {
        namedLog(lcAuth(), kAuthLogName, QStringLiteral("onInit: reading the device context failed"),
                 std::current_exception());
    }
    if (read)
        emit(AuthState::unauthenticated());
    else
        emit(AuthState::initiatingWithError(AppLocalizations::current().authenticationInitializationError()));
}

QCoro::Task<void> AuthCubit::onSignedIn(QString accessToken, DeviceInfo deviceInfo, TallyraUser user)
{
    auto keep = self();
    m_freshDeviceInfo.reset();
    emit(AuthState::savingLoginDetails());
    std::exception_ptr failure;
    try {
        DeviceManager& device = DeviceManager::instance();
        auto saveToken = device.saveAccessToken(accessToken);
        co_await std::move(saveToken);
        UserManager::instance().setUser(user);
        auto healthCall = m_backend.getHealth();
        const DeviceHealthStatusResponse health = co_await std::move(healthCall);
        OnboardingDataChange change;
        change.environment = health.environment;
        change.apiVersion = health.version;
        auto saveHealth = DeviceManager::instance().saveCurrentOnboardingData(change);
        co_await std::move(saveHealth);
        auto saveInfo = DeviceManager::instance().setDeviceInfo(deviceInfo);
        co_await std::move(saveInfo);
        auto warehouse = setCentralWarehouseIfPresent();
        co_await std::move(warehouse);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        emit(AuthState::authenticated(std::move(user), std::move(deviceInfo)));
        co_return;
    }
    // Nobody stays half signed in: back to the sign-in with the reason in the banner.
    UserManager::instance().clearUser();
    emit(AuthState::unauthenticated());
    try {
        auto drop = DeviceManager::instance().deleteAccessToken();
        co_await std::move(drop);
    } catch (...) {
        namedLog(lcAuth(), kAuthLogName, QStringLiteral("onSignedIn: the access token could not be deleted"),
                 std::current_exception());
    }
    showAuthFailure(failure);
}

QCoro::Task<void> AuthCubit::setCentralWarehouseIfPresent()
{
    auto keep = self();
    DeviceManager& device = DeviceManager::instance();
    device.setCentralWarehouse(std::nullopt);
    const DeviceInfo& info = device.deviceInfo();
    if (!info.tenantHasCentralWarehouseExtension())
        co_return;
    const QString extensionUid = info.tenantHasCentralWarehouseExtensionUid();
    const QString tenantUid = info.tenantInfo.tenantUid;
    std::exception_ptr failure;
    try {
        auto call = m_backend.getTenantExtensionDetails(extensionUid, tenantUid);
        TenantExtensionResponse extension = co_await std::move(call);
        if (!extension.tenantParameters.isEmpty())
            DeviceManager::instance().setCentralWarehouse(std::move(extension));
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        handleException(failure);
}

QCoro::Task<void> AuthCubit::onAuthenticationSignOutRequested(std::optional<QString> loginToOnboardingUid)
{
    if (m_signingOut)
        co_return;
    auto keep = self();
    m_signingOut = true;
    m_freshDeviceInfo.reset();
    std::exception_ptr failure;
    forgetLoggedRequests();
    try {
        auto touch = DeviceManager::instance().setTouchModeDefault();
        co_await std::move(touch);
    } catch (...) {
        failure = std::current_exception();
    }
    emit(AuthState::unauthenticated());
    UserManager::instance().clearUser();
    try {
        auto drop = DeviceManager::instance().deleteAccessToken();
        co_await std::move(drop);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    forgetLoggedRequests();
    // Both flags go down, so the next failure of either token signs out again.
    TokenRefreshNotifier& notifier = TokenRefreshNotifier::instance();
    notifier.accessTokenRefreshFailed().setValue(false);
    notifier.deviceTokenRefreshFailed().setValue(false);
    bool switched = false;
    if (loginToOnboardingUid) {
        try {
            auto makeCurrent = DeviceManager::instance().setCurrentOnboardingUid(*loginToOnboardingUid);
            co_await std::move(makeCurrent);
            switched = true;
        } catch (...) {
            if (!failure)
                failure = std::current_exception();
        }
    }
    m_signingOut = false;
    if (switched)
        spawn(onInit(), kAuthLogName);
    if (failure)
        showAuthFailure(failure);
}

QCoro::Task<void> AuthCubit::onResetDevice()
{
    auto keep = self();
    forgetLoggedRequests();
    UserManager::instance().clearUser();
    std::exception_ptr failure;
    try {
        auto clear = DeviceManager::instance().clearStorage();
        co_await std::move(clear);
    } catch (...) {
        failure = std::current_exception();
    }
    forgetLoggedRequests();
    if (failure) {
        // The registrations may still be there: show what the store holds now.
        showAuthFailure(failure);
        spawn(onInit(), kAuthLogName);
        co_return;
    }
    emit(AuthState::onboardingRequired());
    TokenRefreshNotifier::instance().deviceTokenRefreshFailed().setValue(false);
}

QCoro::Task<void> AuthCubit::onChangeOnboarding(QString uid)
{
    auto keep = self();
    std::exception_ptr failure;
    try {
        auto makeCurrent = DeviceManager::instance().setCurrentOnboardingUid(uid);
        co_await std::move(makeCurrent);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        showAuthFailure(failure);
        co_return;
    }
    spawn(onInit(), kAuthLogName);
}

QCoro::Task<void> AuthCubit::onOnboarded()
{
    emit(AuthState::initiating());
    emit(AuthState::unauthenticated());
    co_return;
}

} // namespace tallyra
