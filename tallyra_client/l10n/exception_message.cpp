/*
 * Turns a caught failure into text, for the user or in a raw form. Both functions rethrow the
 * stored exception inside a try block to find its type. The user's version goes from known types
 * to certificate and network checks, and reports what is left as unexpected before giving a
 * general text.
 */
#include "l10n/exception_message.h"

#include <QStringList>
#include <execinfo.h>
#include <stdexcept>

#include "core/spawn.h"
#include "data/repository/exceptions.h"
#include "features/printer/no_printer_available_exception.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_exception.h"

namespace tallyra {

namespace {

// Frame 0, this function's own, gives way to a fixed label. The symbols come in one malloc block,
// so a single free releases them all; if that allocation fails, only the label is returned.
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
    // Handlers are tried in order, so a failure that is also a std::exception gives its message()
    // and not what().
    try {
        std::rethrow_exception(error);
    } catch (const api::ApiException& e) {
        return e.message();
    } catch (const HttpClientException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

QString exceptionMessage(const std::exception_ptr& error)
{
    const AppLocalizations& l = AppLocalizations::current();
    if (!error)
        return l.somethingWentWrong();
    try {
        std::rethrow_exception(error);
    } catch (const TallyraCoreApiException& e) {
        // The backend's own words, in whatever language it wrote them.
        if (const auto message = e.errorMessage())
            return *message;
        if (const auto code = e.errorCode())
            return *code;
        return e.apiException().message();
    } catch (const NoPrinterAvailableException& e) {
        return e.message();
    } catch (...) {
    }
    // The order matters: a failure that meets both checks is shown as a certificate failure.
    if (isCertificateVerificationError(error))
        return l.certificateVerificationFailedExceptionMessage();
    if (isNetworkFailureError(error))
        return l.deviceNotConnectedToInternetExceptionMessage();
    reportUnexpectedError(error, stackHere());
    return l.somethingWentWrong();
}

} // namespace tallyra
