/*
 * Runs requests through a list of middlewares and one shared Qt transport. The core is
 * sendUnstreamed: its request stage lets the middlewares set headers or throw, sendOnTransport
 * makes the exchange and hands failures back as values, and the response stage either asks for a
 * resend after a 401 or rebuilds the answer. A resend is a recursive call that carries the shared
 * headers and a record of the resends made, which bounds the recursion. Failures are shown to the
 * middlewares and then turned into the exceptions callers handle.
 */
#include "http/http_client_with_middleware.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkReply>
#include <QPointer>
#include <QSslError>
#include <QTimer>

#include <cstring>

#include <nlohmann/json.hpp>
#include <qcoro/qcorosignal.h>

#include "core/diagnostics/exception_text.h"
#include "core/state/requests_in_flight.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "http/certificate_warm_up.h"
#include "http/http_exceptions.h"
#include "http/http_failures.h"
#include "l10n/localization_scope.h"

namespace tallyra {

using api::HttpHeaders;
using api::HttpResponse;

OutgoingRequest createHttpRequest(const QString& method, const QUrl& url, const api::HttpBody& body,
                                  const HttpHeaders& headers, api::HttpRequestAbortContext abort)
{
    OutgoingRequest request;
    request.method = method;
    request.url = url;
    request.headers = headers;
    request.abort = std::move(abort);
    if (const auto* text = std::get_if<QString>(&body)) {
        request.body = text->toUtf8();
        request.hasBody = true;
        // The text was encoded as UTF-8 above, so a type that names no charset gets one:
        // "application/json" goes out as "application/json; charset=utf-8". A byte body keeps its
        // headers as they came, even without a content type.
        const QString contentType = request.headers.valueOr(u"content-type");
        if (contentType.isEmpty()) {
            request.headers.set(QStringLiteral("content-type"), QStringLiteral("text/plain; charset=utf-8"));
        } else if (!api::charsetOfContentType(contentType)) {
            request.headers.set(QStringLiteral("content-type"), contentType + QStringLiteral("; charset=utf-8"));
        }
    } else if (const auto* bytes = std::get_if<QByteArray>(&body)) {
        request.body = *bytes;
        request.hasBody = true;
    }
    return request;
}

namespace {

// What the transport gave: an answer, or a failure and whether the answer had begun.
struct TransportResult {
    // Exactly one of response and failure is set when sendOnTransport returns. Callers rely on it:
    // they test failure and then dereference response without a further check.
    std::optional<HttpResponse> response;
    std::exception_ptr failure;
    // True once a status was seen. A failure after that means that the request did reach the
    // backend, which changes the exception the caller gets.
    bool answerStarted = false;
};

// Qt reports a 4xx or 5xx answer as an error; a 400 counts among its protocol errors.
bool isHttpStatusError(QNetworkReply::NetworkError error)
{
    // The ranges follow the numeric order of Qt's enum. ContentReSendError lies inside the first
    // one although it is no HTTP status, so sendOnTransport also asks for a valid status attribute
    // before it takes an error for an answer.
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
        || error == QNetworkReply::ProtocolInvalidOperationError
        || (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

TransportException transportFailure(QNetworkReply::NetworkError error, const QString& qtText,
                                    const QList<QSslError>& sslErrors)
{
    using Kind = TransportException::Kind;
    auto socket = [&](const char* phrase) {
        return TransportException(Kind::Network,
                                  QStringLiteral("SocketException: %1 (%2)").arg(QLatin1String(phrase), qtText));
    };
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return socket("Connection refused");
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionClosedError:
    // The transport wanted to send a write again after its connection closed, and may not.
    case QNetworkReply::ContentReSendError:
        // Kept apart from a refused connection: here the backend may have acted on the request
        // before the connection closed.
        return TransportException(Kind::ConnectionLost,
                                  QStringLiteral("SocketException: Connection closed (%1)").arg(qtText));
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return socket("Failed host lookup");
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return TransportException(Kind::TimedOut,
                                  QStringLiteral("SocketException: Connection timed out (%1)").arg(qtText));
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
        return socket("Network is unreachable");
    case QNetworkReply::SslHandshakeFailedError: {
        // The errors gathered from the sslErrors signal split handshake failures in two. With them
        // the certificate was rejected; without them, for instance when the peer broke off the
        // handshake, it is an ordinary network failure.
        if (!sslErrors.isEmpty()) {
            QStringList texts;
            for (const auto& e : sslErrors)
                texts.append(e.errorString());
            return TransportException(Kind::Certificate,
                                      QStringLiteral("HandshakeException: CERTIFICATE_VERIFY_FAILED: %1")
                                          .arg(texts.join(QStringLiteral("; "))));
        }
        return TransportException(Kind::Network, QStringLiteral("HandshakeException: %1").arg(qtText));
    }
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return TransportException(Kind::Network, QStringLiteral("SocketException: %1").arg(qtText));
    default:
        // Codes not listed above, such as OperationCanceledError, end here. Aborts made by
        // sendOnTransport itself do not, because it tests its own flags before it calls this
        // function.
        return TransportException(Kind::Other, QStringLiteral("HttpException: %1").arg(qtText));
    }
}

HttpHeaders headersOf(const QNetworkReply& reply)
{
    HttpHeaders headers;
    for (const auto& [name, value] : reply.rawHeaderPairs()) {
        const QString key = QString::fromLatin1(name);
        const QString text = QString::fromLatin1(value);
        // A name that comes twice is joined into one value: "Vary: A" followed by "Vary: B"
        // becomes "A, B".
        if (const auto existing = headers.value(key))
            headers.set(key, *existing + QStringLiteral(", ") + text);
        else
            headers.set(key, text);
    }
    return headers;
}

// The body of a write, readable once. Qt's HTTP layer sends a request again on its own when its
// connection closes before the answer; for a write it cannot, since this body does not rewind
// (QNetworkRequest::DoNotBufferUploadDataAttribute keeps Qt from keeping a copy), and the reply
// ends with ContentReSendError instead. Sending a write again is the caller's choice.
class OneShotUploadBody final : public QIODevice {
public:
    // Opened at once, because Qt reads upload data only from a device that is already open.
    explicit OneShotUploadBody(QByteArray bytes) : m_bytes(std::move(bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    // QIODevice may have pulled bytes into its own buffer that m_read already counts as read; the
    // base class adds them back. With 100 bytes, 60 pulled and 16 of those still buffered, the
    // answer is 40 + 16 = 56.
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 n = std::min<qint64>(maxSize, m_bytes.size() - m_read);
        // For a sequential device -1 means the end of the data, while 0 would mean that more may
        // follow. An empty body ends at the first read.
        if (n <= 0)
            return -1;
        std::memcpy(data, m_bytes.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

// Only these methods hand Qt a body it may send again by itself. Everything else, DELETE included,
// counts as a write and goes through OneShotUploadBody.
bool isReadingMethod(const QString& method) { return method == u"GET" || method == u"HEAD"; }

struct ReplyDeleter {
    void operator()(QNetworkReply* reply) const
    {
        if (!reply)
            return;
        // The connected lambdas refer to locals of sendOnTransport's frame, so they are cut off
        // before the frame ends. The reply is deleted later and not at once, because the coroutine
        // may have been resumed from inside the reply's own finished signal.
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->deleteLater();
    }
};

// Makes one exchange and reports an abort, a timeout or a transport error in the result, so the
// caller can weigh it together with answerStarted. The request is taken by value because the
// coroutine needs it after its wait, when the caller's object may be gone.
QCoro::Task<TransportResult> sendOnTransport(OutgoingRequest request, int timeoutMs)
{
    TransportResult result;
    // Tested before anything is created, so a request aborted during the request stage never
    // reaches the network.
    if (request.abort.isAborted()) {
        result.failure = std::make_exception_ptr(RequestAbortedException(request.url));
        co_return result;
    }

    SharedTransport& transport = sharedTransport();
    QNetworkRequest networkRequest(request.url);
    for (const auto& [name, value] : request.headers)
        networkRequest.setRawHeader(name.toUtf8(), value.toUtf8());
    // The backend answers its messages in the app's language.
    if (!request.headers.contains(u"accept-language")) {
        const QString language = LocalizationScope::instance().appLanguageCode();
        if (!language.isEmpty())
            networkRequest.setRawHeader("Accept-Language", language.toLatin1());
    }
    applyTransportTls(transport, networkRequest);

    std::unique_ptr<QNetworkReply, ReplyDeleter> reply;
    if (isReadingMethod(request.method)) {
        reply.reset(request.hasBody
                        ? transport.manager->sendCustomRequest(networkRequest, request.method.toLatin1(), request.body)
                        : transport.manager->sendCustomRequest(networkRequest, request.method.toLatin1()));
    } else {
        networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        // A sequential device cannot tell its total size, and Qt needs the length in advance when
        // it may not buffer the upload.
        networkRequest.setHeader(QNetworkRequest::ContentLengthHeader, request.body.size());
        auto* body = new OneShotUploadBody(request.body);
        reply.reset(transport.manager->sendCustomRequest(networkRequest, request.method.toLatin1(), body));
        // Qt does not take ownership of an upload device. As a child of the reply the body lasts
        // as long as the transfer and is deleted with it.
        body->setParent(reply.get());
    }
    // A queued abort may come due after the reply was deleted; this pointer then reads null.
    QPointer<QNetworkReply> guard(reply.get());

    bool timedOut = false;
    bool aborted = false;
    bool answerStarted = false;
    QList<QSslError> sslErrors;

    // Abort from a queued call: the reply's finished signal then never runs inside a timer or
    // trigger callback that this frame owns.
    auto abortLater = [guard] {
        if (!guard)
            return;
        QTimer::singleShot(0, guard.data(), [guard] {
            if (guard)
                guard->abort();
        });
    };

    TimerHandle timer;
    auto restartTimer = [&] {
        // Started anew at every sign of progress, so the limit applies to silence and not to the
        // whole exchange. With 30000 ms, a download that brings data every 20 seconds may run for
        // minutes, while one that stalls is aborted 30 seconds after its last data.
        timer = appClock().singleShot(timeoutMs, [&timedOut, abortLater] {
            timedOut = true;
            abortLater();
        });
    };
    restartTimer();

    // Held in the frame during the wait, because the callback writes the frame's own aborted flag.
    api::AbortTrigger::Listener abortListener;
    if (const auto& trigger = request.abort.currentAbortTrigger()) {
        abortListener = trigger->onFire([&aborted, abortLater] {
            aborted = true;
            abortLater();
        });
    }

    QObject::connect(reply.get(), &QNetworkReply::sslErrors,
                     [&sslErrors](const QList<QSslError>& errors) { sslErrors.append(errors); });
    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, [&] {
        // Remembers that a status arrived, so a connection that breaks in the middle of the body
        // is still known to have reached the backend.
        if (guard && guard->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            answerStarted = true;
        restartTimer();
    });
    QObject::connect(reply.get(), &QNetworkReply::uploadProgress, [&](qint64, qint64) { restartTimer(); });
    QObject::connect(reply.get(), &QNetworkReply::downloadProgress, [&](qint64, qint64) { restartTimer(); });

    // A reply can be finished already, and waiting for a signal that has been emitted would never
    // end.
    if (!reply->isFinished())
        co_await qCoro(reply.get(), &QNetworkReply::finished);
    // Stopped before the frame ends, since its callback writes timedOut by reference.
    timer.cancel();

    const auto error = reply->error();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    answerStarted = answerStarted || status.isValid();
    result.answerStarted = answerStarted;

    // The frame's own flags are tested before Qt's error: both kinds of abort look like a
    // cancelled operation to Qt, and only the flags tell them apart. When both are set, the
    // caller's abort wins over the timeout.
    if (aborted) {
        result.failure = std::make_exception_ptr(RequestAbortedException(request.url));
        co_return result;
    }
    if (timedOut) {
        result.failure = std::make_exception_ptr(TransportException(
            TransportException::Kind::TimedOut, QStringLiteral("TimeoutException: no data for %1 ms").arg(timeoutMs)));
        co_return result;
    }
    // A 404 or 500 is an answer and goes on with its status and body. A connection closed in the
    // middle of a 200 answer has a valid status too, but its error is no HTTP status error, so it
    // is a failure and the partial body is dropped.
    if (error != QNetworkReply::NoError && !(status.isValid() && isHttpStatusError(error))) {
        result.failure = std::make_exception_ptr(transportFailure(error, reply->errorString(), sslErrors));
        co_return result;
    }

    HttpResponse response;
    response.statusCode = status.toInt();
    response.headers = headersOf(*reply);
    response.bodyBytes = reply->readAll();
    response.requestMethod = request.method;
    response.requestUrl = request.url;
    // Both the range and a Location header are needed: a 302 with one is a redirect, a 304 without
    // one is not.
    response.isRedirect =
        response.statusCode >= 300 && response.statusCode < 400 && response.headers.contains(u"location");
    response.persistentConnection = response.headers.valueOr(u"connection").compare(u"close", Qt::CaseInsensitive) != 0;
    result.response = std::move(response);
    co_return result;
}

// The code of a 401 answer's error record; empty when it has none.
std::string unauthorizedCode(const HttpResponse& response)
{
    // A body that is not a JSON object fails the call. The message quotes nothing of the body.
    const auto json = nlohmann::ordered_json::parse(response.bodyBytes.toStdString(), nullptr, false);
    // The parser is called with exceptions off and marks bad input as discarded. An empty body
    // lands here too.
    if (json.is_discarded())
        throw std::invalid_argument("FormatException: the 401 answer's body is not JSON");
    if (!json.is_object())
        throw std::invalid_argument("FormatException: the 401 answer's body is not a JSON object");
    const auto code = json.find("code");
    // A code of another type, such as a number, counts as none and does not fail the call.
    return code != json.end() && code->is_string() ? code->get<std::string>() : std::string();
}

HttpResponse rebuildAnswer(const HttpResponse& received, const ResponseData& data, const QString& receivedText)
{
    HttpResponse answer;
    answer.statusCode = data.statusCode;
    answer.headers = data.headers;
    // Text no middleware changed goes back as the received bytes, since decoding and encoding
    // again could damage a binary body. Only changed text is encoded anew, by the content type the
    // middlewares left.
    answer.bodyBytes = data.body == receivedText
        ? received.bodyBytes
        : api::encodeBodyText(data.body, data.headers.valueOr(u"content-type"));
    answer.isRedirect = data.isRedirect;
    answer.persistentConnection = data.persistentConnection;
    answer.requestMethod = methodName(data.method);
    answer.requestUrl = QUrl(data.url);
    return answer;
}

} // namespace

HttpClientWithMiddleware::HttpClientWithMiddleware(std::vector<std::shared_ptr<MiddlewareContract>> middlewares,
                                                   int requestTimeoutMs)
    : m_middlewares(std::move(middlewares)), m_requestTimeoutMs(requestTimeoutMs)
{}

std::shared_ptr<HttpClientWithMiddleware>
HttpClientWithMiddleware::build(std::vector<std::shared_ptr<MiddlewareContract>> middlewares, int requestTimeoutMs)
{
    // The client has to be owned by a shared_ptr: sendUnstreamed calls shared_from_this, which
    // throws on an object without such an owner.
    return std::shared_ptr<HttpClientWithMiddleware>(
        new HttpClientWithMiddleware(std::move(middlewares), requestTimeoutMs));
}

QCoro::Task<HttpResponse> HttpClientWithMiddleware::get(QUrl url, HttpHeaders headers,
                                                        api::HttpRequestAbortContext abort)
{
    // The headers move into a shared object because middlewares change them through RequestData
    // and a resend carries them on. The last argument starts a fresh record of resends for each
    // call.
    return sendUnstreamed(QStringLiteral("GET"), std::move(url), std::make_shared<HttpHeaders>(std::move(headers)), {},
                          std::move(abort), {});
}

QCoro::Task<HttpResponse> HttpClientWithMiddleware::post(QUrl url, HttpHeaders headers, api::HttpBody body,
                                                         api::HttpRequestAbortContext abort)
{
    return sendUnstreamed(QStringLiteral("POST"), std::move(url), std::make_shared<HttpHeaders>(std::move(headers)),
                          std::move(body), std::move(abort), {});
}

QCoro::Task<HttpResponse> HttpClientWithMiddleware::put(QUrl url, HttpHeaders headers, api::HttpBody body,
                                                        api::HttpRequestAbortContext abort)
{
    return sendUnstreamed(QStringLiteral("PUT"), std::move(url), std::make_shared<HttpHeaders>(std::move(headers)),
                          std::move(body), std::move(abort), {});
}

QCoro::Task<HttpResponse> HttpClientWithMiddleware::del(QUrl url, HttpHeaders headers,
                                                        api::HttpRequestAbortContext abort)
{
    return sendUnstreamed(QStringLiteral("DELETE"), std::move(url), std::make_shared<HttpHeaders>(std::move(headers)),
                          {}, std::move(abort), {});
}

// Goes straight to the transport: no middleware runs, so there is no connection check, no token
// and no resend, and a failure keeps the type the transport gave it.
QCoro::Task<HttpResponse> HttpClientWithMiddleware::send(OutgoingRequest request)
{
    auto result = co_await sendOnTransport(std::move(request), m_requestTimeoutMs);
    if (result.failure)
        std::rethrow_exception(result.failure);
    co_return std::move(*result.response);
}

// Shows the failure to the middlewares in list order and swallows what they throw, so the error
// that reaches the caller stems from the request itself.
QCoro::Task<void> HttpClientWithMiddleware::notifyFailure(RequestData& request, std::exception_ptr error)
{
    for (const auto& middleware : m_middlewares) {
        try {
            co_await middleware->interceptFailure(request, error);
        } catch (...) {
            // A failing failure step never stops the others.
        }
    }
}

QCoro::Task<HttpResponse> HttpClientWithMiddleware::sendUnstreamed(QString method, QUrl url,
                                                                   std::shared_ptr<HttpHeaders> headers,
                                                                   api::HttpBody body,
                                                                   api::HttpRequestAbortContext abort, Resends resends)
{
    // Keeps the client and its middleware list alive through the waits below, even if the caller
    // lets go of its last pointer.
    auto self = shared_from_this();
    // Under way until this call ends, its resends included.
    const RequestsInFlight::Scope inFlight;

    // Takes a copy of the headers before the middlewares run; what they add to data is merged into
    // it after the request stage.
    OutgoingRequest outgoing = createHttpRequest(method, url, body, *headers, abort);
    RequestData data(methodFromString(method), url, headers, body);

    // Request stage. Middlewares get no abort trigger: a renewal made here is never abandoned.
    std::exception_ptr failure;
    try {
        // The order of the list matters: the first middleware that throws ends the stage, the
        // later ones do not run and nothing is sent.
        for (const auto& middleware : m_middlewares)
            co_await middleware->interceptRequest(data);
    } catch (...) {
        failure = std::current_exception();
    }
    // Handled outside the catch block, because C++ allows no co_await inside a handler.
    if (failure) {
        co_await notifyFailure(data, failure);
        std::rethrow_exception(failure);
    }

    // Headers added by middlewares reach the wire; a non-empty caller header keeps its value.
    for (const auto& [name, value] : data.headers()) {
        // On a resend the copy already holds the renewed Authorization header, which the
        // middleware wrote into the shared headers, so that value is the one sent.
        if (outgoing.headers.valueOr(name).isEmpty())
            outgoing.headers.set(name, value);
    }

    auto result = co_await sendOnTransport(std::move(outgoing), m_requestTimeoutMs);

    // Handles only failures without a status. One that came after the answer had begun goes on to
    // the next stage, where it is reported differently.
    if (result.failure && !result.answerStarted) {
        co_await notifyFailure(data, result.failure);
        if (isCertificateVerificationError(result.failure)) {
            // Reloading the trust store runs after this request has failed, never delaying it.
            QTimer::singleShot(0, QCoreApplication::instance(), [url] {
                // An exception must not escape into Qt's event loop. The lambda holds its own copy
                // of the URL because this frame is gone by the time it runs.
                try {
                    warmUpCertificates(url);
                } catch (...) {
                    reportUnexpectedError(std::current_exception(), QStringLiteral("warmUpCertificates"));
                }
            });
            throw CertificateVerificationException();
        }
        // The narrower kinds are tested before the general network failure, so a timeout or a lost
        // connection is not reported as missing internet.
        if (isTimeoutError(result.failure))
            throw RequestTimedOutException();
        if (isAnswerLostError(result.failure))
            throw ConnectionLostException();
        if (isNetworkFailureError(result.failure))
            throw NoInternetConnectionException();
        std::rethrow_exception(result.failure);
    }

    // Reading the answer and the response stage.
    std::optional<HttpResponse> answer;
    bool resend = false;
    try {
        if (result.failure)
            std::rethrow_exception(result.failure);
        const HttpResponse& received = *result.response;
        ResponseData responseData = ResponseData::fromHttpResponse(received);
        const QString receivedText = responseData.body;

        const std::string refusal = received.statusCode == 401 ? unauthorizedCode(received) : std::string();
        // The record travels with each resend and bounds the recursion. Once kMaxResends is
        // reached, a further 401 with this code passes through the response stage and reaches the
        // caller as an ordinary answer.
        if (refusal == kDeviceTokenRefreshCode && resends.deviceToken < kMaxResends) {
            for (const auto& middleware : m_middlewares) {
                // The first middleware that answers true ends the search, so the others are not
                // asked. If a renewal throws, the exception is caught below and fails the call.
                if (co_await middleware->interceptError(data)) {
                    resend = true;
                    ++resends.deviceToken;
                    break;
                }
            }
        } else if (refusal == kAccessTokenExpiredCode && !resends.accessToken) {
            // Renewed once, whatever this PC's clock says of the token; sent again only when the
            // middleware says the request may go as it stands.
            for (const auto& middleware : m_middlewares) {
                if (co_await middleware->interceptAccessTokenExpired(data)) {
                    resend = true;
                    resends.accessToken = true;
                    break;
                }
            }
        }
        // Skipped for a resend: the recursive call runs this stage on its own answer, so
        // interceptResponse sees only the answer that is handed back.
        if (!resend) {
            for (const auto& middleware : m_middlewares)
                co_await middleware->interceptResponse(data, responseData);
            answer = rebuildAnswer(received, responseData, receivedText);
        }
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        // A dropped request goes straight to the caller; the middlewares' failure step is not run
        // for it.
        if (holdsException<RequestAbortedException>(failure))
            std::rethrow_exception(failure);
        co_await notifyFailure(data, failure);
        // Equal pointers mean the same exception object, so this is the transport's failure
        // rethrown above. A network failure raised by a middleware, say while it renewed a token,
        // takes the other branch and is reported as missing internet.
        if (failure == result.failure) {
            // The answer had begun, so the request reached the backend.
            if (isTimeoutError(failure))
                throw RequestTimedOutException();
            if (isNetworkFailureError(failure))
                throw ConnectionLostException();
        } else if (isNetworkFailureError(failure)) {
            if (holdsException<NoInternetConnectionException>(failure))
                std::rethrow_exception(failure);
            throw NoInternetConnectionException();
        }
        // What is left, such as a 401 whose body is not JSON, reaches the caller as one type that
        // carries the text and the URL.
        QString message = exceptionText(failure, QStringLiteral("Unknown error"));
        message.remove(QStringLiteral("Exception:"));
        throw HttpClientException(message, url);
    }

    if (resend) {
        // Runs the whole path again, request stage included. A write can be repeated here because
        // sendOnTransport makes a new one-shot body from the bytes for each exchange.
        co_return co_await sendUnstreamed(method, url, data.sharedHeaders(), data.body, abort, resends);
    }
    // Set whenever this line is reached: without a failure and without a resend, the response
    // stage has filled it.
    co_return std::move(*answer);
}

} // namespace tallyra
