#include "core/diagnostics/exception_text.h"

namespace tallyra {

namespace {
// The JSON parser's text ends by quoting what it last read, which may be a stored secret or a
// token of an answer: that part is left out of every text made of a failure.
QString withoutQuotedInput(QString text)
{
    const qsizetype quoted = text.indexOf(QLatin1String("; last read:"));
    if (quoted >= 0)
        text.truncate(quoted);
    return text;
}
} // namespace

QString exceptionText(const std::exception_ptr& error, const QString& fallback)
{
    if (!error)
        return fallback;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return withoutQuotedInput(QString::fromUtf8(e.what()));
    } catch (const QString& text) {
        return text;
    } catch (...) {
        return fallback;
    }
}

} // namespace tallyra
