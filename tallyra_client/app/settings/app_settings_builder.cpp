#include "app/settings/app_settings_builder.h"

#include "app/settings/app_settings_cubit.h"
#include "core/theme/app_theme.h"
#include "data/user/user_manager.h"
#include "l10n/localization_scope.h"

namespace tallyra {

AppSettingsBuilder::AppSettingsBuilder(std::shared_ptr<AppSettingsCubit> settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)), m_languageCode(m_settings->state().languageCode)
{
    connect(m_settings.get(), &CubitBase::changed, this, &AppSettingsBuilder::apply);
    // The theme goes on at start even when the setting is the one the theme manager starts with.
    ThemeManager::instance().apply(m_settings->state().themeSetting);
    apply();
}

void AppSettingsBuilder::apply()
{
    const AppSettingsState& s = m_settings->state();
    if (ThemeManager::instance().setting() != s.themeSetting)
        ThemeManager::instance().apply(s.themeSetting);
    if (LocalizationScope::instance().appLanguageCode() != s.languageCode)
        LocalizationScope::instance().setAppLanguageCode(s.languageCode);
    if (s.languageCode != m_languageCode) {
        m_languageCode = s.languageCode;
        UserManager::instance().updateLanguageCode(s.languageCode);
    }
}

} // namespace tallyra
