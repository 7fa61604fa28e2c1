#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "support/pump.h"
#include "support/test_paths.h"

namespace {

QString installRun(QProcess& process, const QString& program, const QStringList& arguments,
                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment())
{
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(120000))
        return QStringLiteral("did not end");
    return QString::fromLocal8Bit(process.readAll());
}

} // namespace

// `cmake --install` of the build into a folder of its own gives the program, which runs from there
// with the layers installed beside it (none from the build), its desktop entry and its icons.
TEST(HostInstall, AnInstallIntoAPrefixGivesTheProgramItsDesktopEntryAndItsIcons)
{
    QTemporaryDir prefix;
    const QString build = QString::fromUtf8(tallyra::test::binaryDir());
    {
        QProcess cmake;
        const QString output =
            installRun(cmake, QStringLiteral("cmake"),
                       {QStringLiteral("--install"), build, QStringLiteral("--prefix"), prefix.path()});
        ASSERT_EQ(cmake.exitCode(), 0) << output.toStdString();
    }
    const QDir root(prefix.path());
    const QString program = root.filePath(QStringLiteral("bin/tallyra_beta"));
    ASSERT_TRUE(QFileInfo(program).isExecutable());

    const QString entry = root.filePath(QStringLiteral("share/applications/tallyra-beta.desktop"));
    ASSERT_TRUE(QFile::exists(entry));
    const QString validator = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    ASSERT_FALSE(validator.isEmpty()) << "scripts/install-deps installs desktop-file-utils";
    {
        QProcess validate;
        const QString output = installRun(validate, validator, {entry});
        EXPECT_EQ(validate.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();
    }
    QFile entryFile(entry);
    ASSERT_TRUE(entryFile.open(QIODevice::ReadOnly));
    const QString entryText = QString::fromUtf8(entryFile.readAll());
    EXPECT_TRUE(entryText.contains(QStringLiteral("\nExec=tallyra_beta\n")));
    EXPECT_TRUE(entryText.contains(QStringLiteral("\nIcon=tallyra-beta\n")));
    for (const char* language : {"da", "de", "fi", "nb", "nn", "sv"})
        EXPECT_TRUE(entryText.contains(QStringLiteral("\nComment[%1]=").arg(QLatin1String(language)))) << language;

    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage icon(root.filePath(QStringLiteral("share/icons/hicolor/%1x%1/apps/tallyra-beta.png").arg(size)));
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.size(), QSize(size, size));
        EXPECT_TRUE(icon.hasAlphaChannel());
    }

    // It answers without a display, the layers found beside it.
    {
        QProcess version;
        const QString output = installRun(version, program, {QStringLiteral("--version")});
        EXPECT_EQ(version.exitCode(), 0) << output.toStdString();
        EXPECT_TRUE(output.startsWith(QStringLiteral("tallyra_beta 0.1.0"))) << output.toStdString();
    }
    // And it starts: its window up, every layer it maps the installed one.
    QTemporaryDir home;
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("TALLYRA_DATA_DIR"), home.filePath(QStringLiteral("registrations")));
    env.insert(QStringLiteral("TALLYRA_BACKEND"), QStringLiteral("http://127.0.0.1:9/vx"));
    env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("tallyra.host.info=true"));
    env.remove(QStringLiteral("LD_LIBRARY_PATH"));
    QProcess running;
    running.setProcessEnvironment(env);
    running.setProcessChannelMode(QProcess::MergedChannels);
    QString output;
    QObject::connect(&running, &QProcess::readyRead, [&] { output += QString::fromLocal8Bit(running.readAll()); });
    running.start(program, {});
    const bool up = tallyra::test::pumpUntil(
        [&] {
            return output.contains(QStringLiteral("Listening for later starts"))
                || running.state() == QProcess::NotRunning;
        },
        30000);
    QStringList layers;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(running.processId()));
    if (maps.open(QIODevice::ReadOnly))
        for (const QByteArray& line : maps.readAll().split('\n'))
            if (line.contains("libtallyra_") || line.endsWith("/libapp.so"))
                layers << QString::fromLocal8Bit(line.mid(line.indexOf('/')));
    running.kill();
    running.waitForFinished(5000);
    ASSERT_TRUE(up && output.contains(QStringLiteral("Listening for later starts"))) << output.toStdString();
    ASSERT_FALSE(layers.isEmpty());
    for (const QString& layer : layers)
        EXPECT_TRUE(layer.startsWith(root.absolutePath() + u'/')) << layer.toStdString();
    EXPECT_TRUE(layers.join(u'\n').contains(QStringLiteral("/libapp.so")));
}
