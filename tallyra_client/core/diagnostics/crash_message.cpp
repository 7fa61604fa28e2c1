#include "core/diagnostics/crash_message.h"
#include "core/diagnostics/log_areas.h"

#include <QDebug>

namespace tallyra {

namespace {
CrashMessageSink& crashMessageSink()
{
    static CrashMessageSink sink;
    return sink;
}
} // namespace

void reportCrashMessage(const QString& message)
{
    if (const CrashMessageSink& sink = crashMessageSink())
        sink(message);
    else
        qCWarning(lcApp).noquote() << "crash report message:" << message;
}

void setCrashMessageSink(CrashMessageSink sink) { crashMessageSink() = std::move(sink); }

} // namespace tallyra
