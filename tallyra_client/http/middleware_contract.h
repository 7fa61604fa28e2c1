#pragma once

#include <QString>
#include <QUrl>
#include <exception>
#include <memory>

#include <qcoro/qcorotask.h>

#include "http/method.h"
#include "tallyra_api/http_client.h"

namespace tallyra {

// A request as the middlewares see it. One object per attempt, handed by reference to every
// middleware call of that attempt; middlewares may key state by its id(). Never copied.
class RequestData {
public:
    RequestData(Method method, QUrl url, std::shared_ptr<api::HttpHeaders> headers, api::HttpBody body);
    RequestData(const RequestData&) = delete;
    RequestData& operator=(const RequestData&) = delete;

    // Unique for the run.
    quint64 id() const { return m_id; }

    Method method;
    QUrl url;
    api::HttpBody body;

    // The caller's header map; additions by middlewares survive into a resend.
    api::HttpHeaders& headers() { return *m_headers; }
    const api::HttpHeaders& headers() const { return *m_headers; }
    const std::shared_ptr<api::HttpHeaders>& sharedHeaders() const { return m_headers; }

private:
    quint64 m_id;
    std::shared_ptr<api::HttpHeaders> m_headers;
};

// An answer as the middlewares see it.
struct ResponseData {
    QString url;
    int statusCode = 0;
    Method method = Method::GET;
    api::HttpHeaders headers;
    QString body;
    bool isRedirect = false;
    bool persistentConnection = true;

    static ResponseData fromHttpResponse(const api::HttpResponse& response);
};

// A step around every request of an HTTP client. Each operation left out does nothing
// (interceptError answers false).
class MiddlewareContract {
public:
    virtual ~MiddlewareContract() = default;

    // Before sending; may add headers or fail the request.
    virtual QCoro::Task<void> interceptRequest(RequestData& request);
    // After the answer was read; may change the answer.
    virtual QCoro::Task<void> interceptResponse(RequestData& request, ResponseData& response);
    // After a 401 asking for a device token renewal: true when repaired and to be sent again.
    virtual QCoro::Task<bool> interceptError(RequestData& request);
    // After a 401 saying the user's access token has expired, whatever its own expiry says: true
    // when it was renewed and the request may go again as it stands.
    virtual QCoro::Task<bool> interceptAccessTokenExpired(RequestData& request);
    // Told of every failure of the request.
    virtual QCoro::Task<void> interceptFailure(RequestData& request, std::exception_ptr error);
};

} // namespace tallyra
