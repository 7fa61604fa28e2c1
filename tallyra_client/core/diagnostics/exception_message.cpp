#include "core/diagnostics/exception_message.h"

#include <QStringList>
#include <execinfo.h>
#include <stdexcept>

#include "core/diagnostics/exception_text.h"
#include "core/diagnostics/unexpected_error.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

QString stackHere()
{
    void* frames[48];
    const int n = backtrace(frames, 48);
    QStringList lines{QStringLiteral("exceptionMessage")};
    if (char** symbols = backtrace_symbols(frames, n)) {
        for (int i = 1; i < n; ++i)
            lines << QString::fromLocal8Bit(symbols[i]);
        free(symbols);
    }
    return lines.join(u'\n');
}

} // namespace

QString errorText(const std::exception_ptr& error)
{
    if (!error)
        return {};
    return exceptionText(error, QStringLiteral("unknown failure"));
}

QString exceptionMessage(const std::exception_ptr& error)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!error)
        return l.somethingWentWrong();
    try {
        std::rethrow_exception(error);
    } catch (const UserFacingFailure& failure) {
        if (auto text = failure.userMessage())
            return *std::move(text);
    } catch (...) {}
    reportUnexpectedError(error, stackHere());
    return l.somethingWentWrong();
}

} // namespace tallyra
