#include "app/api_clients.h"

#include "app/devtools/http_log/http_logger_middleware.h"
#include "data/device/device_manager.h"
#include "data/network/network_manager.h"
#include "data/user/user_manager.h"
#include "http/ensure_internet_connection_middleware.h"
#include "http/global_device_auth_middleware.h"
#include "http/global_user_auth_middleware.h"
#include "tallyra_api/parse_api_description_details.h"

namespace tallyra {

namespace {

RegistrationTokens& currentRegistration() { return DeviceManager::instance(); }
const SignedInUser& currentUser() { return UserManager::instance(); }
InternetConnectionWatch& currentNetworkWatch() { return NetworkManager::instance(); }

// The operations the API description has, read from the application's asset once.
QCoro::Task<std::shared_ptr<const api::ApiSpecDetails>> apiOperations()
{
    static std::shared_ptr<const api::ApiSpecDetails> read;
    if (!read) {
        auto parsing = api::parseApiSpecDetails();
        api::ApiSpecDetails details = co_await std::move(parsing);
        read = std::make_shared<const api::ApiSpecDetails>(std::move(details));
    }
    co_return read;
}

// A POST of the API description that books nothing: it searches, lists, counts, reports or renders
// a file.
bool postOnlyReads(QStringView operationId)
{
    for (const char* reading : {"search", "list", "count", "get", "download"})
        if (operationId.startsWith(QLatin1String(reading), Qt::CaseInsensitive))
            return true;
    return false;
}

// Whether a request of the user client that the backend refused for its expired token goes again
// as it stands once the token is renewed: a read (a GET, or a POST that only reads), or a change
// that is the same when made twice (a PUT or a DELETE, a status change or a line's removal). A
// POST that makes a record goes back to the user: the try the backend refused booked nothing, and
// sending it again is theirs.
QCoro::Task<bool> sendsAgainAfterRenewal(api::ApiConfig config, Method method, QUrl url)
{
    if (method == Method::GET || method == Method::HEAD || method == Method::PUT || method == Method::DELETE)
        co_return true;
    if (method != Method::POST)
        co_return false;
    std::shared_ptr<const api::ApiSpecDetails> operations;
    try {
        auto reading = apiOperations();
        operations = co_await std::move(reading);
    } catch (...) {
        co_return false;
    }
    api::ApiSpecDetails under = *operations;
    under.baseUrl = config.getBaseUrl();
    const std::optional<api::ApiSpecOperationDetails> operation =
        under.getApiSpecOperationFromHttpRequestDetails(methodName(method), url);
    co_return operation&& postOnlyReads(operation->operationId);
}

} // namespace

ApiClients ApiClients::build(const api::ApiConfig& config, bool withHttpLog, int requestTimeoutMs)
{
    auto base = [withHttpLog] {
        std::vector<std::shared_ptr<MiddlewareContract>> list{
            std::make_shared<EnsureInternetConnectionHTTPMiddleware>(currentNetworkWatch)};
        if (withHttpLog)
            list.push_back(std::make_shared<HTTPLoggerMiddleware>());
        return list;
    };
    ApiClients c;
    c.publicClient = HttpClientWithMiddleware::build(base(), requestTimeoutMs);
    c.corePublicApi = std::make_shared<api::CorePublicApi>(config, c.publicClient);

    auto deviceList = base();
    deviceList.push_back(std::make_shared<GlobalDeviceAuthHTTPMiddleware>(c.corePublicApi, currentRegistration));
    c.deviceClient = HttpClientWithMiddleware::build(std::move(deviceList), requestTimeoutMs);
    c.deviceApi = std::make_shared<api::DeviceApi>(config, c.deviceClient);

    auto userList = base();
    userList.push_back(std::make_shared<GlobalUserAuthHTTPMiddleware>(
        c.deviceApi, currentRegistration, currentUser,
        [config](Method method, QUrl url) { return sendsAgainAfterRenewal(config, method, std::move(url)); }));
    c.userClient = HttpClientWithMiddleware::build(std::move(userList), requestTimeoutMs);
    c.coreApi = std::make_shared<api::CoreApi>(config, c.userClient);
    return c;
}

} // namespace tallyra
