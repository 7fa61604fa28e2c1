#include "app/confirm_password/cubit/confirm_password_cubit.h"

#include "app/auth/auth_cubit.h"
#include "core/diagnostics/exception_message.h"
#include "core/diagnostics/named_log.h"
#include "core/state/token_refresh_notifier.h"
#include "data/device/device_manager.h"
#include "data/models/tenant_user.h"
#include "data/repository/auth_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/tenant_repository.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {
bool isPinRefusal(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const TallyraCoreApiException& refusal) {
        return refusal.statusCode() == 401;
    } catch (...) {}
    return false;
}
} // namespace

ConfirmPasswordBackend ConfirmPasswordBackend::of(AuthCubit& auth, const AuthRepository& authRepository,
                                                  const TenantRepository& tenants)
{
    ConfirmPasswordBackend b;
    b.confirmPassword = [&authRepository](QString password, QString userCode) {
        return authRepository.confirmPassword(std::move(password), std::move(userCode));
    };
    b.getTenantAccountPinLock = [&tenants](QString tenantUid) {
        return tenants.getTenantAccountPinLock(std::move(tenantUid));
    };
    b.signOut = [&auth] { return auth.onAuthenticationSignOutRequested(); };
    return b;
}

std::shared_ptr<ConfirmPasswordCubit> ConfirmPasswordCubit::create(TallyraUser user, ConfirmPasswordBackend backend)
{
    return std::shared_ptr<ConfirmPasswordCubit>(new ConfirmPasswordCubit(std::move(user), std::move(backend)));
}

ConfirmPasswordCubit::ConfirmPasswordCubit(TallyraUser user, ConfirmPasswordBackend backend)
    : Cubit<ConfirmPasswordState>({}), m_user(std::move(user)), m_backend(std::move(backend))
{}

bool ConfirmPasswordCubit::sameUserSignedIn() const
{
    return UserManager::instance().user().username == m_user.username;
}

QCoro::Task<bool> ConfirmPasswordCubit::onPasswordSubmitted(QString password)
{
    if (state().isConfirming())
        co_return false;
    if (password.isEmpty()) {
        emit(state().copyWith(AsyncState<>::failed(AppLocalizations::current().fieldIsRequired())));
        co_return false;
    }
    auto self = selfPtr(this);
    emit(state().copyWith(AsyncState<>::inProgress()));
    std::exception_ptr failure;
    try {
        auto check = m_backend.confirmPassword(password, m_user.username);
        QString token = co_await std::move(check);
        if (isClosed() || !sameUserSignedIn())
            co_return false;
        UserManager::instance().setUser(UserManager::instance().user().copyWith(std::nullopt, password));
        auto save = DeviceManager::instance().saveAccessToken(std::move(token));
        co_await std::move(save);
        emit(state().copyWith(AsyncState<>::complete()));
        co_return true;
    } catch (...) {
        failure = std::current_exception();
    }
    const QString text = exceptionMessage(failure);
    std::optional<AsyncData<TenantUserPinLock>> lock;
    if (isPinRefusal(failure)) {
        auto read =
            AsyncData<TenantUserPinLock>::guard([this] { return m_backend.getTenantAccountPinLock(m_user.tenantUid); });
        lock = co_await std::move(read);
    } else {
        namedLog(lcAuth(), QStringLiteral("ConfirmPasswordCubit"), QStringLiteral("confirming failed"), failure);
    }
    // Decided from the lock itself, not from the published state: a dialog closed during the check
    // publishes nothing, and a locked user is signed out all the same.
    const std::optional<TenantUserPinLock> record = lock ? lock->data : state().pinLock.data;
    emit(state().copyWith(AsyncState<>::failed(text), std::move(lock)));
    if (record && record->pinLocked && sameUserSignedIn()) {
        if (m_user.tenantUser)
            TokenRefreshNotifier::instance().recordAccessTokenRefusal(m_user.tenantUser->tenantUserUid);
        auto signOut = m_backend.signOut();
        co_await std::move(signOut);
    }
    co_return false;
}

bool isScreenLocked() { return false; }

} // namespace tallyra
