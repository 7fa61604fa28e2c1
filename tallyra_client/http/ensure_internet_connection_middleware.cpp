#include "http/ensure_internet_connection_middleware.h"

#include "app/network/network_manager.h"
#include "http/http_exceptions.h"

namespace tallyra {

QCoro::Task<void> EnsureInternetConnectionHTTPMiddleware::interceptRequest(RequestData&)
{
    NetworkManager& watch = NetworkManager::instance();
    if (watch.currentNetworkState().hasInternetConnection)
        co_return;
    watch.notifyFailedHttpRequest();
    throw NoInternetConnectionException();
}

} // namespace tallyra
