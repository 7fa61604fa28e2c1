#include "core/storage/atomic_file.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "core/storage/key_value_store.h"
#include "core/time/clock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool restrictToOwner(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0 || (st.st_mode & (S_IRWXG | S_IRWXO)) == 0)
        return false;
    if (S_ISDIR(st.st_mode))
        return ::chmod(name.constData(), S_IRWXU) == 0;
    if (S_ISREG(st.st_mode))
        return ::chmod(name.constData(), S_IRUSR | S_IWUSR) == 0;
    return false;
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

namespace {
// A name beside the file that nothing holds yet.
QString freeDamagedName(const QString& path)
{
    const QString base =
        path + QStringLiteral(".damaged-") + appClock().nowUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString candidate = base;
    struct stat st {};
    for (int n = 2; ::lstat(QFile::encodeName(candidate).constData(), &st) == 0; ++n)
        candidate = base + QStringLiteral("-%1").arg(n);
    return candidate;
}

[[noreturn]] void notKept(const QString& path, int error)
{
    throw PreferencesException(QStringLiteral("Cannot keep the damaged %1 aside: %2")
                                   .arg(path, QString::fromLocal8Bit(std::strerror(error)))
                                   .toStdString());
}
} // namespace

QString keepDamagedFileAside(const QString& path, bool move)
{
    const QString kept = freeDamagedName(path);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(kept);
    if (move) {
        struct stat st {};
        if (::lstat(from.constData(), &st) != 0)
            notKept(path, errno);
        if (::rename(from.constData(), to.constData()) != 0)
            notKept(path, errno);
        if (S_ISDIR(st.st_mode))
            ::chmod(to.constData(), S_IRWXU);
        else if (S_ISREG(st.st_mode))
            ::chmod(to.constData(), S_IRUSR | S_IWUSR);
        return kept;
    }
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly))
        throw PreferencesException(
            QStringLiteral("Cannot keep the damaged %1 aside: %2").arg(path, source.errorString()).toStdString());
    const QByteArray bytes = source.readAll();
    const int fd = ::open(to.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0)
        notKept(path, errno);
    ::fchmod(fd, S_IRUSR | S_IWUSR);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const auto n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += n;
    }
    const int error = errno;
    const bool synced = done == bytes.size() && ::fsync(fd) == 0;
    ::close(fd);
    if (!synced) {
        ::unlink(to.constData());
        notKept(path, error);
    }
    return kept;
}

} // namespace tallyra
