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

void namedLog(const QString& name, const QString& message, std::exception_ptr error)
{
    QString line = message;
    if (error)
        line += QStringLiteral(" (") + exceptionText(error, QStringLiteral("unknown error")) + QStringLiteral(")");
    if (sink()) {
        sink()(name, line);
        return;
    }
    qDebug().noquote() << "[" + name + "]" << line;
}

} // namespace tallyra
