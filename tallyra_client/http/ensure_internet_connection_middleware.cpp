/*
 * Throws before anything is sent when the watch reports no connection, telling the watch first;
 * the watch is looked up for each request, so a replaced one counts at once.
 */
#include "http/ensure_internet_connection_middleware.h"

#include "http/http_exceptions.h"

namespace tallyra {

EnsureInternetConnectionHTTPMiddleware::EnsureInternetConnectionHTTPMiddleware(InternetConnectionWatchAccess watch)
    : m_watch(std::move(watch))
{}

QCoro::Task<void> EnsureInternetConnectionHTTPMiddleware::interceptRequest(RequestData&)
{
    InternetConnectionWatch& watch = m_watch();
    if (watch.hasInternetConnection())
        co_return;
    watch.notifyFailedHttpRequest();
    throw NoInternetConnectionException();
}

} // namespace tallyra
