#pragma once

#include <QApplication>
#include <QString>
#include <functional>

#include "core/theme/app_theme.h"

namespace tallyra::test {

// Runs shoot once under each colour theme, applied to the application (views read the theme when
// they are built, so shoot builds what it shows), with the theme's name for the screenshot's
// name. Afterwards the default theme is current again and the application has the style sheet,
// palette and font it had before, so later tests see what they saw without the themes.
inline void forEachPalette(const std::function<void(const QString& themeName)>& shoot)
{
    const QString sheet = qApp->styleSheet();
    const QPalette palette = QApplication::palette();
    const QFont font = QApplication::font();
    const std::pair<RetailThemeSetting, const char*> themes[] = {
        {RetailThemeSetting::tallyraDefault, "default"},
        {RetailThemeSetting::vikmoClassic, "chain"},
    };
    for (const auto& [setting, name] : themes) {
        ThemeManager::instance().apply(setting);
        shoot(QString::fromLatin1(name));
    }
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    qApp->setStyleSheet(sheet);
    QApplication::setPalette(palette);
    QApplication::setFont(font);
}

} // namespace tallyra::test
