/*
 * Works out from the file system alone what blocks the data folder or its store, and can rename a
 * misplaced file or folder out of the way. The diagnosis finds the nearest existing path first,
 * then looks at the store inside the folder. Its result is the input of the renaming, which acts
 * on the path found there without looking again.
 */
#include "app/main/startup_failure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/storage/file_system_preferences.h"
#include "l10n/localization_scope.h"

namespace tallyra {

namespace {

// The nearest existing path at or above the given one.
QFileInfo nearestExisting(const QString& path)
{
    QFileInfo info(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    while (!info.exists() && !info.isRoot()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            break;
        info = QFileInfo(parent);
    }
    return info;
}

bool usable(const QFileInfo& info, bool folder)
{
    // A folder also needs the execute permission, without which its entries cannot be reached.
    return info.isReadable() && info.isWritable() && (!folder || info.isExecutable());
}

QString native(const QString& path) { return QDir::toNativeSeparators(QDir::cleanPath(path)); }

} // namespace

StartupDiagnosis diagnoseStartupFailure(const QString& dataFolder)
{
    const QString folder = QDir::cleanPath(QFileInfo(dataFolder).absoluteFilePath());
    const QFileInfo nearest = nearestExisting(folder);
    // With /a/b a file and /a/b/data wanted, the walk up stops at /a/b: that is the path reported,
    // and /a the folder to open.
    if (nearest.exists() && !nearest.isDir())
        return {StartupObstacle::folderIsAFile, native(nearest.absoluteFilePath()), native(nearest.absolutePath())};
    if (nearest.absoluteFilePath() != folder) {
        // The folder is missing and cannot be made where the nearest folder above it is.
        if (!usable(nearest, true))
            return {StartupObstacle::folderNotUsable, native(nearest.absoluteFilePath()),
                    native(nearest.absoluteFilePath())};
        return {StartupObstacle::unknown, native(folder), native(nearest.absoluteFilePath())};
    }
    const QFileInfo store(QDir(folder).filePath(FileSystemPreferences::fileName()));
    if (store.isDir())
        return {StartupObstacle::storeIsAFolder, native(store.absoluteFilePath()), native(folder)};
    if (!usable(nearest, true))
        return {StartupObstacle::folderNotUsable, native(folder), native(folder)};
    // A store that does not exist yet is no obstacle, so it falls through to unknown.
    if (store.exists() && !usable(store, false))
        return {StartupObstacle::folderNotUsable, native(store.absoluteFilePath()), native(folder)};
    return {StartupObstacle::unknown, native(folder), native(folder)};
}

QString putStartupObstacleAside(const StartupDiagnosis& diagnosis)
{
    if (diagnosis.obstacle != StartupObstacle::storeIsAFolder && diagnosis.obstacle != StartupObstacle::folderIsAFile)
        return {};
    const QString path = QDir::fromNativeSeparators(diagnosis.path);
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".damaged-") + stamp;
    // The stamp counts whole seconds, so a second move within one second finds its name taken and
    // gets "-2", the next "-3".
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".damaged-") + stamp + QStringLiteral("-%1").arg(n);
    // Renaming within the same parent folder keeps the contents; a failure leaves the obstacle in
    // place and returns an empty string.
    if (!QDir().rename(path, aside))
        return {};
    return native(aside);
}

QString startupFailureLanguageCode()
{
    const QString language = environmentLanguageCode();
    for (const l10n::AppLocale& locale : LocalizationScope::supportedLocales())
        if (locale.languageCode == language)
            return language;
    return QStringLiteral("nb");
}

} // namespace tallyra
