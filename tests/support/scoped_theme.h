#pragma once

#include <QApplication>
#include <QString>

#include "core/theme/app_theme.h"

namespace tallyra::test {

// Applies a colour theme for a scope and then puts back the setting and the application style
// sheet it found, so later tests see the application as it was.
class ScopedTheme {
public:
    explicit ScopedTheme(RetailThemeSetting setting)
        : m_setting(ThemeManager::instance().setting()), m_styleSheet(qApp->styleSheet())
    {
        ThemeManager::instance().apply(setting);
    }
    ~ScopedTheme()
    {
        ThemeManager::instance().apply(m_setting);
        qApp->setStyleSheet(m_styleSheet);
    }
    ScopedTheme(const ScopedTheme&) = delete;
    ScopedTheme& operator=(const ScopedTheme&) = delete;

private:
    RetailThemeSetting m_setting;
    QString m_styleSheet;
};

} // namespace tallyra::test
