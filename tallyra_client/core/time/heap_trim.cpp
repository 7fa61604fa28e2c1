/*
 * Returns freed heap memory to the system on glibc through one shared 200 ms timer that each call
 * restarts; elsewhere the call does nothing.
 */
#include "core/time/heap_trim.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tallyra {

void trimHeapSoon()
{
#ifdef __GLIBC__
    if (!qApp || QCoreApplication::closingDown())
        return;
    // Becomes null when the application deletes the timer, so no dangling pointer is reused.
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(qApp);
        timer->setSingleShot(true);
        timer->setInterval(200);
        QObject::connect(timer, &QTimer::timeout, [] { malloc_trim(0); });
    }
    timer->start();
#endif
}

} // namespace tallyra
