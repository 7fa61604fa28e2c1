#include "core/state/async_status_x.h"

namespace tallyra {

QString toString(AsyncStatus status)
{
    switch (status) {
    case AsyncStatus::idle:
        return QStringLiteral("AsyncStatus.idle");
    case AsyncStatus::inProgress:
        return QStringLiteral("AsyncStatus.inProgress");
    case AsyncStatus::error:
        return QStringLiteral("AsyncStatus.error");
    case AsyncStatus::complete:
        return QStringLiteral("AsyncStatus.complete");
    }
    return QStringLiteral("AsyncStatus.idle");
}

} // namespace tallyra
