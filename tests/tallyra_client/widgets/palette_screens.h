#pragma once

#include <QApplication>
#include <QString>
#include <functional>

#include "core/theme/app_theme.h"

namespace tallyra::test {

// Runs shoot once under each colour theme, applied to the application (views read the theme when
// they are built, so shoot builds what it shows), with the theme's name for the screenshot's
// name; the default theme is applied again afterwards.
inline void forEachPalette(const std::function<void(const QString& themeName)>& shoot)
{
    const std::pair<RetailThemeSetting, const char*> themes[] = {
        {RetailThemeSetting::tallyraDefault, "default"},
        {RetailThemeSetting::vikmoClassic, "chain"},
    };
    for (const auto& [setting, name] : themes) {
        ThemeManager::instance().apply(setting);
        shoot(QString::fromLatin1(name));
    }
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
}

} // namespace tallyra::test
