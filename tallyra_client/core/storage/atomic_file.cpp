#include "core/storage/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/storage/key_value_store.h"

namespace tallyra {

namespace {
constexpr QFileDevice::Permissions kOwnerOnlyFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr QFileDevice::Permissions kOwnerOnlyFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
} // namespace

void writeFileAtomically(const QString& path, const QByteArray& bytes,
                         const std::function<void(QSaveFile&)>& beforeCommit)
{
    QSaveFile file(path);
    // Writing in place would lose the old content on a crash: never fall back to it.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw PreferencesException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
    file.setPermissions(kOwnerOnlyFile);
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw PreferencesException(QStringLiteral("Cannot write %1: %2").arg(path, reason).toStdString());
    }
    if (beforeCommit)
        beforeCommit(file);
    if (!file.commit())
        throw PreferencesException(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

void ensureOwnerFolder(const QString& path)
{
    QDir dir(path);
    if (dir.exists())
        return;
    // Make the missing parents one by one so that each folder made here is owner-only.
    QStringList missing;
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(current)) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).absolutePath();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString& folder : missing) {
        if (!QDir().mkdir(folder) && !QFileInfo(folder).isDir())
            throw PreferencesException(QStringLiteral("Cannot create the folder %1").arg(folder).toStdString());
        QFile::setPermissions(folder, kOwnerOnlyFolder);
    }
}

} // namespace tallyra
