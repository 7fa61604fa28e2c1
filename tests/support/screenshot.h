#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QWidget>

namespace tallyra::test {

// Saves the widget as <name>.png in the folder TALLYRA_SCREENSHOT_DIR names; nothing when unset.
inline void screenshot(QWidget* widget, const QString& name)
{
    const QString dir = qEnvironmentVariable("TALLYRA_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    EXPECT_TRUE(widget->grab().save(QDir(dir).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

} // namespace tallyra::test
