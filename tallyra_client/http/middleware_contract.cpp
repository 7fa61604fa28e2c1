#include "http/middleware_contract.h"

namespace tallyra {

namespace {
quint64 nextRequestId()
{
    static quint64 counter = 0;
    return ++counter;
}
} // namespace

RequestData::RequestData(Method method, QUrl url, std::shared_ptr<api::HttpHeaders> headers, api::HttpBody body)
    : method(method), url(std::move(url)), body(std::move(body)), m_id(nextRequestId()),
      m_headers(headers ? std::move(headers) : std::make_shared<api::HttpHeaders>())
{}

ResponseData ResponseData::fromHttpResponse(const api::HttpResponse& response)
{
    ResponseData data;
    data.url = response.requestUrl.toString();
    data.statusCode = response.statusCode;
    data.method = methodFromString(response.requestMethod);
    data.headers = response.headers;
    data.body = response.body();
    data.isRedirect = response.isRedirect;
    data.persistentConnection = response.persistentConnection;
    return data;
}

QCoro::Task<void> MiddlewareContract::interceptRequest(RequestData&) { co_return; }

QCoro::Task<void> MiddlewareContract::interceptResponse(RequestData&, ResponseData&) { co_return; }

QCoro::Task<bool> MiddlewareContract::interceptError(RequestData&) { co_return false; }

QCoro::Task<bool> MiddlewareContract::interceptAccessTokenExpired(RequestData&) { co_return false; }

QCoro::Task<void> MiddlewareContract::interceptFailure(RequestData&, std::exception_ptr) { co_return; }

} // namespace tallyra
