#include "core/diagnostics/named_log.h"

#include <QDebug>

#include "core/diagnostics/exception_text.h"

namespace tallyra {

namespace {
NamedLogSink& sink()
{
    static NamedLogSink s;
    return s;
}
} // namespace

void setNamedLogSink(NamedLogSink s) { sink() = std::move(s); }

void namedLog(const QLoggingCategory& area, const QString& name, const QString& message, std::exception_ptr error)
{
    const bool warning = error != nullptr;
    if (!sink() && !(warning ? area.isWarningEnabled() : area.isDebugEnabled()))
        return;
    QString line = message;
    if (error)
        line += QStringLiteral(" (") + exceptionText(error, QStringLiteral("unknown error")) + QStringLiteral(")");
    if (sink()) {
        sink()(name, line);
        return;
    }
    if (warning)
        qCWarning(area).noquote() << "[" + name + "]" << line;
    else
        qCDebug(area).noquote() << "[" + name + "]" << line;
}

} // namespace tallyra
