#pragma once

#include <QString>

namespace tallyra {

// A one-line description of this PC, sent when the PC is linked.
struct SystemInfo {
    QString description;

    // Product name, display version, memory and processor cores:
    // "Debian GNU/Linux 12 (bookworm), 12, 15842 MB memory, 8 cores".
    static SystemInfo fromParts(const QString& productName, const QString& displayVersion, qint64 memoryMb, int cores);
    // Read from the running system.
    static SystemInfo current();

    bool operator==(const SystemInfo&) const = default;
};

} // namespace tallyra
