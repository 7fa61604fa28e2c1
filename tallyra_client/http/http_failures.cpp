#include "http/http_failures.h"

#include <QString>
#include <array>

#include "core/exception_text.h"
#include "http/http_exceptions.h"

namespace tallyra {


bool isNetworkFailureError(const std::exception_ptr& error)
{
    if (!error)
        return false;
    if (holdsException<NoInternetConnectionException>(error) || holdsException<CertificateVerificationException>(error))
        return true;
    static constexpr std::array<const char16_t*, 13> phrases{
        u"socketexception",        u"handshakeexception",       u"failed host lookup",
        u"connection refused",     u"connection reset",         u"connection closed",
        u"connection timed out",   u"connection attempt failed", u"connection terminated",
        u"connection abort",       u"network is unreachable",   u"no address associated with hostname",
        u"bad file descriptor",
    };
    const QString text = exceptionText(error).toLower();
    for (const auto* phrase : phrases) {
        if (text.contains(QStringView(phrase)))
            return true;
    }
    return false;
}

bool isCertificateVerificationError(const std::exception_ptr& error)
{
    if (!error)
        return false;
    if (holdsException<CertificateVerificationException>(error))
        return true;
    return exceptionText(error).toUpper().contains(u"CERTIFICATE_VERIFY_FAILED");
}

bool isTimeoutError(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const TransportException& e) {
        return e.kind() == TransportException::Kind::TimedOut;
    } catch (...) {
        return false;
    }
}

} // namespace tallyra
