#include "support/client_harness.h"
#include "core/root/app_root.h"

#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"

namespace tallyra::test {

namespace {

// A watch that is always online.
class AlwaysReachable final : public ReachabilityChecker {
public:
    QCoro::Task<bool> hasInternetAccess() override { co_return true; }
};

} // namespace

ClientHarness::ClientHarness() : ClientHarness(Options{}) {}

ClientHarness::ClientHarness(Options options) : m_options(options)
{
    if (m_options.startStandin) {
        standin::StandinServer::Options o;
        o.deviceTokenTtlSeconds = m_options.tokenTtlSeconds;
        o.accessTokenTtlSeconds = m_options.tokenTtlSeconds;
        // Asked at each call, so the server's time follows the app's clock when a test moves it.
        o.now = [] { return appClock().nowUtc(); };
        o.autoLogoutSeconds = m_options.autoLogoutSeconds;
        o.deviceAutoLogout = m_options.deviceAutoLogout;
        m_standin = std::make_unique<standin::StandinServer>(o);
        m_port = m_standin->listen(0);
    }

    DeviceStorage::Options s;
    s.folder = m_dir.filePath(QStringLiteral("data"));
    s.appVersion = QStringLiteral("2.0.0");
    m_storage = std::make_shared<DeviceStorage>(s);
    std::shared_ptr<DeviceStorage> storage = m_storage;
    m_device = std::shared_ptr<DeviceManager>(new DeviceManager(m_storage.get(), BuildStageENUM::beta),
                                              [storage](DeviceManager* device) { delete device; });
    AppRoot::self().replace<DeviceManager>(m_device.get());
    runTask(m_device->init());

    if (m_options.probeBackend) {
        m_network = std::make_unique<NetworkManager>();
    } else {
        // Both the reachability and the connection type are fixed answers here, so the watch does
        // not hang on the network of the machine that runs the test.
        m_network =
            std::make_unique<NetworkManager>([] { return std::make_unique<AlwaysReachable>(); },
                                             [] { return QList<ConnectivityResult>{ConnectivityResult::ethernet}; });
    }
    AppRoot::self().replace<NetworkManager>(m_network.get());

    if (m_standin)
        pointAt(backendUrl());
    if (!m_options.probeBackend)
        runTask(m_network->init());

    // The device context is the registration the API configuration reads.
    m_clients = ApiClients::build(api::ApiConfig(m_device), m_options.withHttpLog, m_options.requestTimeoutMs);
}

ClientHarness::~ClientHarness()
{
    // The device context set the local calendar to the tenant's zone.
    setLocalTimeZone(QTimeZone());
    AppRoot::self().replace<NetworkManager>(nullptr);
    AppRoot::self().replace<DeviceManager>(nullptr);
}

QString ClientHarness::backendUrl() const { return QStringLiteral("http://localhost:%1/vx").arg(m_port); }

// Needs startStandin: without it m_standin is null.
void ClientHarness::stopStandin() { m_standin->close(); }

void ClientHarness::restartStandin()
{
    // Asks for the old port and not for 0, because the address saved in the registration carries
    // it; on another port the clients would call an address where nothing listens, hence the
    // throw.
    const quint16 port = m_standin->listen(m_port);
    if (port != m_port)
        throw std::runtime_error("the stand-in could not listen on its port again");
}

void ClientHarness::pointAt(const QString& environmentUrl)
{
    const DeviceOnboardingData current = m_device->currentOnboardingData();
    // An entry is created only when the list does not hold the current registration yet; one
    // already stored is just changed by the save below.
    if (!m_device->onboardingDataList().contains(current))
        runTask(m_device->createOnboardingData(current));
    OnboardingDataChange change;
    change.environmentUrl = environmentUrl;
    change.environmentVersion = QStringLiteral("v2");
    change.apiVersion = QStringLiteral("v2");
    runTask(m_device->saveCurrentOnboardingData(change));
}

void ClientHarness::linkDemoDevice(const QString& deviceCode)
{
    api::DeviceLinkRequestSchema request;
    request.appId = api::ApiConfig::applicationId();
    request.userCode = QStringLiteral("1001");
    request.password = QStringLiteral("demo1001");
    request.systemInformation = m_device->systemInfo().description;
    // Goes through the API clients, so the registration must already point at a running server. If
    // runTask throws, the tokens below are not saved and the registration keeps what it had.
    const auto answer = runTask(m_clients.corePublicApi->linkPhysicalDevice(request, deviceCode));
    OnboardingDataChange change;
    change.deviceToken = answer.token;
    change.deviceRefreshToken = answer.refreshToken;
    runTask(m_device->saveCurrentOnboardingData(change));
}

} // namespace tallyra::test
