#pragma once

#include <QString>
#include <QUrl>
#include <stdexcept>

#include "core/diagnostics/exception_message.h"

namespace tallyra {

// No connection to the backend: the network watch says offline, the connection failed or
// the request timed out.
class NoInternetConnectionException : public std::runtime_error, public UserFacingFailure {
public:
    NoInternetConnectionException() : std::runtime_error("NoInternetConnectionException") {}
    std::optional<QString> userMessage() const override;

protected:
    explicit NoInternetConnectionException(const char* what) : std::runtime_error(what) {}
};

// The request went out and no answer came in time: whether the backend did it is not known.
class RequestTimedOutException : public NoInternetConnectionException {
public:
    RequestTimedOutException() : NoInternetConnectionException("RequestTimedOutException") {}
    std::optional<QString> userMessage() const override;
};

// The connection broke after the request went out, before the whole answer came: whether the
// backend did it is not known.
class ConnectionLostException : public NoInternetConnectionException {
public:
    ConnectionLostException() : NoInternetConnectionException("ConnectionLostException") {}
    std::optional<QString> userMessage() const override;
};

// The backend's TLS certificate could not be verified.
class CertificateVerificationException : public std::runtime_error, public UserFacingFailure {
public:
    CertificateVerificationException() : std::runtime_error("CertificateVerificationException") {}
    std::optional<QString> userMessage() const override;
};

// The request's abort trigger fired before the answer was read.
class RequestAbortedException : public std::runtime_error {
public:
    explicit RequestAbortedException(QUrl url) : std::runtime_error("Request aborted"), m_url(std::move(url)) {}
    const QUrl& url() const { return m_url; }

private:
    QUrl m_url;
};

// Any other failure of the HTTP client after a request was sent.
class HttpClientException : public std::runtime_error {
public:
    HttpClientException(const QString& message, QUrl url)
        : std::runtime_error(message.toStdString()), m_message(message), m_url(std::move(url))
    {}
    const QString& message() const { return m_message; }
    const QUrl& url() const { return m_url; }

private:
    QString m_message;
    QUrl m_url;
};

// The device token could not be renewed: the PC must be linked again.
class OnboardingRequiredException : public std::runtime_error {
public:
    OnboardingRequiredException(const QString& cause, const QString& method, const QUrl& url)
        : std::runtime_error(textOf(cause, method, url).toStdString()), m_cause(cause), m_method(method), m_url(url)
    {}

    const QString& cause() const { return m_cause; }
    const QString& method() const { return m_method; }
    const QUrl& url() const { return m_url; }
    QString toString() const { return textOf(m_cause, m_method, m_url); }

private:
    static QString textOf(const QString& cause, const QString& method, const QUrl& url)
    {
        return QStringLiteral("OnboardingRequiredException{cause: %1, request: %2 %3}")
            .arg(cause, method, url.toString());
    }

    QString m_cause;
    QString m_method;
    QUrl m_url;
};

} // namespace tallyra

namespace tallyra {

// A failure of the transport itself, before or while an answer was read. Its kind says what
// failed (isNetworkFailureError and isCertificateVerificationError read it); its text is for logs.
class TransportException : public std::runtime_error, public UserFacingFailure {
public:
    // ConnectionLost: the connection broke after the request went out.
    enum class Kind { Network, TimedOut, ConnectionLost, Certificate, Other };

    TransportException(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }
    // The certificate text, the no-connection text, none for any other failure.
    std::optional<QString> userMessage() const override;

private:
    Kind m_kind;
};

} // namespace tallyra
