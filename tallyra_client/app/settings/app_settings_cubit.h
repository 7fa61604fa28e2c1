#pragma once

#include <QString>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/theme/color_theme.h"
#include "data/models/tenant_user.h"

namespace tallyra {

class TenantRepository;
struct TallyraUser;
struct TenantUserUpdate;

// The interface language and the colour theme of the whole client.
struct AppSettingsState {
    QString languageCode = QStringLiteral("nb");
    RetailThemeSetting themeSetting = RetailThemeSetting::tallyraDefault;

    const ColorTheme& colorTheme() const { return ColorTheme::of(themeSetting); }
    // "IBMPlexMono" for the chain's theme, else "IBMPlexSans".
    QString fontFamily() const;

    AppSettingsState copyWith(std::optional<QString> code,
                              std::optional<RetailThemeSetting> setting = std::nullopt) const
    {
        return {code.value_or(languageCode), setting.value_or(themeSetting)};
    }
    bool operator==(const AppSettingsState&) const = default;
};

// Made once for the run: "nb" and the default theme until a user signs in.
class AppSettingsCubit : public Cubit<AppSettingsState> {
    Q_OBJECT
public:
    static std::shared_ptr<AppSettingsCubit> create();

    void onInitSettingsFromUser(const TenantUser& user);
    // The language of the device's tenant when this PC has a registration; else nothing.
    void onInitSettingsFromDevice();
    void onChangeThemeToVikmo();
    void changeThemeToTallyraDefault();

private:
    AppSettingsCubit();
};

// The account update of the signed-in user.
struct AppSettingsFormBackend {
    std::function<QCoro::Task<TenantUser>(TenantUserUpdate update, QString tenantUid)> updateTenantAccountInfo;
    // The repository outlives every form (the root context holds it).
    static AppSettingsFormBackend of(const TenantRepository& tenants);
};

struct AppSettingsFormState {
    QString languageCode;
    std::optional<QString> password;
    AsyncState<TenantUser> saveSettingsState;

    AppSettingsFormState copyWith(std::optional<QString> code,
                                  std::optional<std::optional<QString>> newPassword = std::nullopt,
                                  std::optional<AsyncState<TenantUser>> save = std::nullopt) const
    {
        return {code.value_or(languageCode), newPassword.value_or(password), save.value_or(saveSettingsState)};
    }
    // A missing password compares as the empty one.
    bool operator==(const AppSettingsFormState& o) const
    {
        return languageCode == o.languageCode && password.value_or(QString()) == o.password.value_or(QString())
            && saveSettingsState == o.saveSettingsState;
    }
};

// The settings form and the PIN change: writes the language or the new password to the user's account.
class AppSettingsFormCubit : public Cubit<AppSettingsFormState> {
    Q_OBJECT
public:
    // user: the signed-in user when the form opens.
    static std::shared_ptr<AppSettingsFormCubit> create(AppSettingsFormBackend backend, const TallyraUser& user);

    void onLanguageCodeChanged(const QString& code);
    QCoro::Task<void> onSubmitted();
    QCoro::Task<void> onChangePassword(QString password);

private:
    AppSettingsFormCubit(AppSettingsFormBackend backend, QString tenantUid, QString languageCode);
    AppSettingsFormBackend m_backend;
    QString m_tenantUid;
};

} // namespace tallyra
