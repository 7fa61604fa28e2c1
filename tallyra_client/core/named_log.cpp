/*
 * Builds one line from a message and an optional exception, and hands it to the installed sink, or
 * to qDebug while none is set.
 */
#include "core/named_log.h"

#include <QDebug>


namespace tallyra {

namespace {
QString errorText(const std::exception_ptr& error)
{
    // An exception_ptr can be read only by rethrowing it; it must not be null, which namedLog
    // checks first.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

NamedLogSink& sink()
{
    // Made on first use, so it is ready even for a call during static initialisation.
    static NamedLogSink s;
    return s;
}
} // namespace

void setNamedLogSink(NamedLogSink s) { sink() = std::move(s); }

void namedLog(const QString& name, const QString& message, std::exception_ptr error)
{
    QString line = message;
    if (error)
        line += QStringLiteral(" (") + errorText(error) + QStringLiteral(")");
    if (sink()) {
        sink()(name, line);
        return;
    }
    qDebug().noquote() << "[" + name + "]" << line;
}

} // namespace tallyra
