/*
 * Queues the changed() signal, so publish() returns before listeners run.
 */
#include "app/devtools/http_log/change_notifier.h"

namespace tallyra {

void ChangeNotifier::publish()
{
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT changed(); }, Qt::QueuedConnection);
}

} // namespace tallyra
