#include "http/http_failures.h"

#include <QString>
#include <array>

#include "http/http_exceptions.h"

namespace tallyra {

namespace {
QString textOf(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (const QString& text) {
        return text;
    } catch (...) {
        return {};
    }
}

template <class T>
bool isA(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const T&) {
        return true;
    } catch (...) {
        return false;
    }
}
} // namespace

bool isNetworkFailureError(const std::exception_ptr& error)
{
    if (!error)
        return false;
    if (isA<NoInternetConnectionException>(error) || isA<CertificateVerificationException>(error))
        return true;
    static constexpr std::array<const char16_t*, 13> phrases{
        u"socketexception",        u"handshakeexception",       u"failed host lookup",
        u"connection refused",     u"connection reset",         u"connection closed",
        u"connection timed out",   u"connection attempt failed", u"connection terminated",
        u"connection abort",       u"network is unreachable",   u"no address associated with hostname",
        u"bad file descriptor",
    };
    const QString text = textOf(error).toLower();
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
    if (isA<CertificateVerificationException>(error))
        return true;
    return textOf(error).toUpper().contains(u"CERTIFICATE_VERIFY_FAILED");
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
