#include "http/http_exceptions.h"

#include "l10n/app_localizations.h"

namespace tallyra {

std::optional<QString> NoInternetConnectionException::userMessage() const
{
    return AppLocalizations::current().deviceNotConnectedToInternetExceptionMessage();
}

std::optional<QString> RequestTimedOutException::userMessage() const
{
    return AppLocalizations::current().requestTimedOutExceptionMessage();
}

std::optional<QString> ConnectionLostException::userMessage() const
{
    return AppLocalizations::current().connectionLostExceptionMessage();
}

std::optional<QString> CertificateVerificationException::userMessage() const
{
    return AppLocalizations::current().certificateVerificationFailedExceptionMessage();
}

std::optional<QString> TransportException::userMessage() const
{
    switch (m_kind) {
    case Kind::Certificate:
        return CertificateVerificationException().userMessage();
    case Kind::Network:
        return NoInternetConnectionException().userMessage();
    case Kind::TimedOut:
        return RequestTimedOutException().userMessage();
    case Kind::ConnectionLost:
        return ConnectionLostException().userMessage();
    case Kind::Other:
        break;
    }
    return std::nullopt;
}

} // namespace tallyra
