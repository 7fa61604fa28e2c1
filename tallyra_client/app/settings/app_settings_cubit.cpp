#include "app/settings/app_settings_cubit.h"

#include "core/diagnostics/exception_message.h"
#include "core/theme/text_theme.h"
#include "data/device/device_manager.h"
#include "data/models/auth/tenant_user_update.h"
#include "data/models/device_info.h"
#include "data/models/tallyra_user.h"
#include "data/repository/tenant_repository.h"
#include "data/user/user_manager.h"

namespace tallyra {

QString AppSettingsState::fontFamily() const { return baseFontFamily(themeSetting); }

std::shared_ptr<AppSettingsCubit> AppSettingsCubit::create()
{
    return std::shared_ptr<AppSettingsCubit>(new AppSettingsCubit());
}

AppSettingsCubit::AppSettingsCubit() : Cubit<AppSettingsState>({}) {}

void AppSettingsCubit::onInitSettingsFromUser(const TenantUser& user) { emit(state().copyWith(user.languageCode)); }

void AppSettingsCubit::onInitSettingsFromDevice()
{
    DeviceManager& device = DeviceManager::instance();
    if (!device.hasOnboardingData() || !device.hasDeviceInfo())
        return;
    emit(state().copyWith(device.deviceInfo().tenantInfo.languageCode));
}

void AppSettingsCubit::onChangeThemeToVikmo()
{
    emit(state().copyWith(std::nullopt, RetailThemeSetting::vikmoClassic));
}

void AppSettingsCubit::changeThemeToTallyraDefault()
{
    emit(state().copyWith(std::nullopt, RetailThemeSetting::tallyraDefault));
}

AppSettingsFormBackend AppSettingsFormBackend::of(const TenantRepository& tenants)
{
    AppSettingsFormBackend b;
    b.updateTenantAccountInfo = [&tenants](TenantUserUpdate update, QString tenantUid) {
        return tenants.updateTenantAccountInfo(std::move(update), std::move(tenantUid));
    };
    return b;
}

std::shared_ptr<AppSettingsFormCubit> AppSettingsFormCubit::create(AppSettingsFormBackend backend,
                                                                   const TallyraUser& user)
{
    return std::shared_ptr<AppSettingsFormCubit>(
        new AppSettingsFormCubit(std::move(backend), user.tenantUid, user.languageCode));
}

AppSettingsFormCubit::AppSettingsFormCubit(AppSettingsFormBackend backend, QString tenantUid, QString languageCode)
    : Cubit<AppSettingsFormState>({std::move(languageCode), std::nullopt, {}}), m_backend(std::move(backend)),
      m_tenantUid(std::move(tenantUid))
{}

void AppSettingsFormCubit::onLanguageCodeChanged(const QString& code) { emit(state().copyWith(code)); }

QCoro::Task<void> AppSettingsFormCubit::onSubmitted()
{
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<TenantUser>::inProgress()));
    std::optional<TenantUser> saved;
    std::exception_ptr failure;
    try {
        auto update =
            m_backend.updateTenantAccountInfo(TenantUserUpdate::newLanguageCode(state().languageCode), m_tenantUid);
        saved = co_await std::move(update);
    } catch (...) {
        failure = std::current_exception();
    }
    if (saved)
        emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<TenantUser>::complete(*saved)));
    else
        emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<TenantUser>::failed(exceptionMessage(failure))));
}

QCoro::Task<void> AppSettingsFormCubit::onChangePassword(QString password)
{
    auto self = selfPtr(this);
    emit(state().copyWith(std::nullopt, std::optional<QString>(password)));
    if (password.isEmpty())
        co_return;
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<TenantUser>::inProgress()));
    std::optional<TenantUser> saved;
    std::exception_ptr failure;
    try {
        auto update = m_backend.updateTenantAccountInfo(TenantUserUpdate::newPassword(password), m_tenantUid);
        saved = co_await std::move(update);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!saved) {
        emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<TenantUser>::failed(exceptionMessage(failure))));
        co_return;
    }
    // The backend holds the new PIN now, so the user context must too, even when the form has closed.
    UserManager& users = UserManager::instance();
    users.setUser(users.user().copyWith(*saved, password));
    emit(state().copyWith(std::nullopt, std::nullopt, AsyncState<TenantUser>::complete(*saved)));
}

} // namespace tallyra
