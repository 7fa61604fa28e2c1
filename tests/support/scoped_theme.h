#pragma once

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QString>

#include "core/theme/app_theme.h"

namespace tallyra::test {

// Keeps the colour theme setting and the application style sheet, font and palette as they are
// at its making, and puts them back when it goes: around work that applies a theme of its own (a
// start of the program).
class KeptTheme {
public:
    KeptTheme()
        : m_setting(ThemeManager::instance().setting()), m_styleSheet(qApp->styleSheet()), m_font(QApplication::font()),
          m_palette(QApplication::palette())
    {}
    ~KeptTheme()
    {
        ThemeManager::instance().apply(m_setting);
        qApp->setStyleSheet(m_styleSheet);
        QApplication::setFont(m_font);
        QApplication::setPalette(m_palette);
    }
    KeptTheme(const KeptTheme&) = delete;
    KeptTheme& operator=(const KeptTheme&) = delete;

private:
    RetailThemeSetting m_setting;
    QString m_styleSheet;
    QFont m_font;
    QPalette m_palette;
};

// Applies a colour theme for a scope and then puts back the setting and the application style
// sheet, font and palette it found, so later tests see the application as it was.
class ScopedTheme {
public:
    explicit ScopedTheme(RetailThemeSetting setting) { ThemeManager::instance().apply(setting); }
    ScopedTheme(const ScopedTheme&) = delete;
    ScopedTheme& operator=(const ScopedTheme&) = delete;

private:
    KeptTheme m_kept;
};

} // namespace tallyra::test
