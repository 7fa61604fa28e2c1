#pragma once

#include <QString>
#include <QUrl>
#include <stdexcept>

namespace tallyra {

// No connection to the backend: the network watch says offline, the connection failed or
// the request timed out.
class NoInternetConnectionException : public std::runtime_error {
public:
    NoInternetConnectionException() : std::runtime_error("NoInternetConnectionException") {}
};

// The backend's TLS certificate could not be verified.
class CertificateVerificationException : public std::runtime_error {
public:
    CertificateVerificationException() : std::runtime_error("CertificateVerificationException") {}
};

// The request's abort trigger fired before the answer was read.
class RequestAbortedException : public std::runtime_error {
public:
    explicit RequestAbortedException(QUrl url)
        : std::runtime_error("Request aborted"), m_url(std::move(url)) {}
    const QUrl& url() const { return m_url; }

private:
    QUrl m_url;
};

// Any other failure of the HTTP client after a request was sent.
class HttpClientException : public std::runtime_error {
public:
    HttpClientException(const QString& message, QUrl url)
        : std::runtime_error(message.toStdString()), m_message(message), m_url(std::move(url)) {}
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
        : std::runtime_error(textOf(cause, method, url).toStdString()),
          m_cause(cause), m_method(method), m_url(url) {}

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

// A failure of the transport itself, before or while an answer was read. Its text names the
// failure the way isNetworkFailureError and isCertificateVerificationError recognise it.
class TransportException : public std::runtime_error {
public:
    enum class Kind { Network, TimedOut, Certificate, Other };

    TransportException(Kind kind, const QString& text) : std::runtime_error(text.toStdString()), m_kind(kind) {}
    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

} // namespace tallyra
