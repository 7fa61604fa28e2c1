#include "data/device/system_info.h"

#include <QSysInfo>
#include <QThread>
#include <unistd.h>

namespace tallyra {

SystemInfo SystemInfo::fromParts(const QString& productName, const QString& displayVersion, qint64 memoryMb, int cores)
{
    return SystemInfo{
        QStringLiteral("%1, %2, %3 MB memory, %4 cores").arg(productName, displayVersion).arg(memoryMb).arg(cores)};
}

SystemInfo SystemInfo::current()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    const qint64 memoryMb = pages > 0 && pageSize > 0 ? qint64(pages) * qint64(pageSize) / (1024 * 1024) : 0;
    return fromParts(QSysInfo::prettyProductName(), QSysInfo::productVersion(), memoryMb, QThread::idealThreadCount());
}

} // namespace tallyra
