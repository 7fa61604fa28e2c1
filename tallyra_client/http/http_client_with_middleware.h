#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <vector>

#include "http/middleware_contract.h"
#include "tallyra_api/http_client.h"

namespace tallyra {

// A request ready for the transport.
struct OutgoingRequest {
    QString method;
    QUrl url;
    api::HttpHeaders headers;
    QByteArray body;
    bool hasBody = false;
    api::HttpRequestAbortContext abort;
};

// Builds the outgoing request: the given headers, and the body as UTF-8 text (its content type
// then names charset=utf-8) or as bytes.
OutgoingRequest createHttpRequest(const QString& method, const QUrl& url, const api::HttpBody& body,
                                  const api::HttpHeaders& headers, api::HttpRequestAbortContext abort = {});

// The HTTP client under every backend call: runs its middlewares in order around each request
// and turns transport failures into NoInternetConnectionException (also on a time-out),
// CertificateVerificationException, RequestAbortedException or HttpClientException.
class HttpClientWithMiddleware : public api::HttpClient, public std::enable_shared_from_this<HttpClientWithMiddleware> {
public:
    // A request that transfers nothing for this long fails with NoInternetConnectionException.
    static constexpr int kDefaultRequestTimeoutMs = 30000;
    // Sending again after a device token renewal, at most this many times in a row.
    static constexpr int kMaxResends = 3;
    // The 401 codes of the backend that a renewal of a token answers.
    static constexpr const char* kDeviceTokenRefreshCode = "RequestDeviceTokenRefresh";
    static constexpr const char* kAccessTokenExpiredCode = "ErrTokenExpired";

    static std::shared_ptr<HttpClientWithMiddleware> build(std::vector<std::shared_ptr<MiddlewareContract>> middlewares,
                                                           int requestTimeoutMs = kDefaultRequestTimeoutMs);

    QCoro::Task<api::HttpResponse> get(QUrl url, api::HttpHeaders headers,
                                       api::HttpRequestAbortContext abort = {}) override;
    QCoro::Task<api::HttpResponse> post(QUrl url, api::HttpHeaders headers, api::HttpBody body,
                                        api::HttpRequestAbortContext abort = {}) override;
    QCoro::Task<api::HttpResponse> put(QUrl url, api::HttpHeaders headers, api::HttpBody body,
                                       api::HttpRequestAbortContext abort = {}) override;
    QCoro::Task<api::HttpResponse> del(QUrl url, api::HttpHeaders headers,
                                       api::HttpRequestAbortContext abort = {}) override;

    // Hands a ready request to the shared transport, without middlewares. Fails with
    // TransportException or RequestAbortedException.
    QCoro::Task<api::HttpResponse> send(OutgoingRequest request);

    const std::vector<std::shared_ptr<MiddlewareContract>>& middlewares() const { return m_middlewares; }
    int requestTimeoutMs() const { return m_requestTimeoutMs; }

private:
    HttpClientWithMiddleware(std::vector<std::shared_ptr<MiddlewareContract>> middlewares, int requestTimeoutMs);

    // How often one call was sent again after a renewal.
    struct Resends {
        int deviceToken = 0;
        bool accessToken = false;
    };
    QCoro::Task<api::HttpResponse> sendUnstreamed(QString method, QUrl url, std::shared_ptr<api::HttpHeaders> headers,
                                                  api::HttpBody body, api::HttpRequestAbortContext abort,
                                                  Resends resends);
    QCoro::Task<void> notifyFailure(RequestData& request, std::exception_ptr error);

    const std::vector<std::shared_ptr<MiddlewareContract>> m_middlewares;
    const int m_requestTimeoutMs;
};

} // namespace tallyra
