#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QPixmap>
#include <QWidget>

#include "core/theme/app_theme.h"
#include "support/drawn_text.h"

namespace tallyra::test {

// Lets the layouts take in what changed (a style sheet, a font) before a widget is drawn:
// nested layouts ask again after each other.
inline void settleLayouts()
{
    for (int round = 0; round < 6; ++round)
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

// The application in the app's look: the client's test programs start in it (support/app_look.cpp);
// when a test has taken the theme's style sheet away, the current theme is applied again with its
// fonts, palette and sheet. It stays applied: a sheet taken off again leaves the widgets it
// sized without their own sizes.
inline void ensureAppLook()
{
    if (qApp->styleSheet() == ThemeManager::instance().theme().styleSheet() && !qApp->styleSheet().isEmpty())
        return;
    ThemeManager::instance().apply(ThemeManager::instance().setting());
    settleLayouts();
}

// The texts of the widget that its picture shows cut (clippedTexts): none, or the test fails naming
// each. checks are the caller's checks of the views that draw their own texts.
inline void expectTextsFit(QWidget* widget, const QString& name, const QList<DrawnTextCheck>& checks = {})
{
    const QStringList clipped = clippedTexts(widget, checks);
    EXPECT_TRUE(clipped.isEmpty()) << name.toStdString() << ": " << clipped.join(QStringLiteral("; ")).toStdString();
}

// Saves the widget as <name>.png in the folder TALLYRA_SCREENSHOT_DIR names (nothing is saved when it
// is unset), drawn in the app's look (ensureAppLook), with or without the folder.
inline void screenshot(QWidget* widget, const QString& name)
{
    ensureAppLook();
    const QString dir = qEnvironmentVariable("TALLYRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

// The same for a picture that is read: drawn in every run (a widget not shown yet is laid out for
// it), the test fails on each text it shows cut (expectTextsFit), whether or not it is saved.
inline void checkedScreenshot(QWidget* widget, const QString& name, const QList<DrawnTextCheck>& checks = {})
{
    ensureAppLook();
    const QPixmap picture = widget->grab();
    expectTextsFit(widget, name, checks);
    const QString dir = qEnvironmentVariable("TALLYRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(picture.save(QDir(dir).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

} // namespace tallyra::test
