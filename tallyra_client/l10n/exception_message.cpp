#include "l10n/exception_message.h"

#include <QStringList>
#include <execinfo.h>
#include <stdexcept>

#include "core/spawn.h"
#include "features/printer/no_printer_available_exception.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "tallyra_api/api_exception.h"

namespace tallyra {

namespace {

bool isCertificateFailure(const std::exception_ptr& error, const QString& text)
{
    try {
        std::rethrow_exception(error);
    } catch (const CertificateVerificationException&) {
        return true;
    } catch (...) {
    }
    return text.toUpper().contains(QStringLiteral("CERTIFICATE_VERIFY_FAILED"));
}

bool isNetworkFailure(const std::exception_ptr& error, const QString& text)
{
    try {
        std::rethrow_exception(error);
    } catch (const NoInternetConnectionException&) {
        return true;
    } catch (const CertificateVerificationException&) {
        return true;
    } catch (...) {
    }
    static const char* const phrases[] = {
        "socketexception", "handshakeexception", "failed host lookup", "connection refused",
        "connection reset", "connection closed", "connection timed out", "connection attempt failed",
        "connection terminated", "connection abort", "network is unreachable",
        "no address associated with hostname", "bad file descriptor",
    };
    const QString lower = text.toLower();
    for (const char* p : phrases) {
        if (lower.contains(QLatin1String(p)))
            return true;
    }
    return false;
}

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
    } catch (const NoPrinterAvailableException& e) {
        return e.message();
    } catch (...) {
    }
    const QString text = errorText(error);
    if (isCertificateFailure(error, text))
        return l.certificateVerificationFailedExceptionMessage();
    if (isNetworkFailure(error, text))
        return l.deviceNotConnectedToInternetExceptionMessage();
    reportUnexpectedError(error, stackHere());
    return l.somethingWentWrong();
}

} // namespace tallyra
