#include "http/http_failures.h"

#include "core/diagnostics/exception_text.h"
#include "http/http_exceptions.h"

namespace tallyra {

namespace {

// The transport's kind of the failure; none for a failure the transport did not raise.
std::optional<TransportException::Kind> transportKind(const std::exception_ptr& error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const TransportException& e) {
        return e.kind();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

bool isNetworkFailureError(const std::exception_ptr& error)
{
    if (holdsException<NoInternetConnectionException>(error) || holdsException<CertificateVerificationException>(error))
        return true;
    const auto kind = transportKind(error);
    return kind && *kind != TransportException::Kind::Other;
}

bool isCertificateVerificationError(const std::exception_ptr& error)
{
    return holdsException<CertificateVerificationException>(error)
        || transportKind(error) == TransportException::Kind::Certificate;
}

bool isTimeoutError(const std::exception_ptr& error)
{
    return holdsException<RequestTimedOutException>(error)
        || transportKind(error) == TransportException::Kind::TimedOut;
}

bool isAnswerLostError(const std::exception_ptr& error)
{
    if (isTimeoutError(error) || holdsException<ConnectionLostException>(error))
        return true;
    return transportKind(error) == TransportException::Kind::ConnectionLost;
}

} // namespace tallyra
