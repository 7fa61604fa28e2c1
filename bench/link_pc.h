/*
 * Stores the backend's address on the device, sends a link request and stores the tokens from the
 * answer, each step run to its end before the next. The order matters: the API clients are built
 * from the device after the address is saved, and the tokens exist only once the request is
 * answered. A temporary network manager is registered in AppRoot for the duration of the call.
 */
#pragma once

// Links the PC of the data folder (TALLYRA_DATA_DIR) to a running stand-in as onboarding does, for
// the benchmarks that start the client signed out against it.

#include <QList>
#include <QString>
#include <memory>

#include "app/api_clients.h"
#include "core/root/app_root.h"
#include "data/device/device_manager.h"
#include "data/network/network_manager.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/core_public_api.h"
#include "tallyra_api/gen/DeviceLinkRequestSchema.h"

namespace tallyra::bench {

// Answers yes without a check, so linking doesn't depend on internet access.
class AlwaysReachable final : public ReachabilityChecker {
public:
    QCoro::Task<bool> hasInternetAccess() override { co_return true; }
};

inline void linkPcToStandin(const QString& backendUrl)
{
    NetworkManager network([] { return std::make_unique<AlwaysReachable>(); },
                           [] { return QList<ConnectivityResult>{ConnectivityResult::ethernet}; });
    AppRoot::self().replace<NetworkManager>(&network);
    test::runTask(network.init());
    // The empty deleter keeps the shared pointer from deleting the singleton, which it doesn't
    // own.
    auto device = std::shared_ptr<DeviceManager>(&DeviceManager::instance(), [](DeviceManager*) {});
    test::runTask(device->init());
    const DeviceOnboardingData current = device->currentOnboardingData();
    if (!device->onboardingDataList().contains(current))
        test::runTask(device->createOnboardingData(current));
    OnboardingDataChange address;
    address.environmentUrl = backendUrl;
    address.environmentVersion = QStringLiteral("v2");
    address.apiVersion = QStringLiteral("v2");
    test::runTask(device->saveCurrentOnboardingData(address));
    ApiClients clients = ApiClients::build(api::ApiConfig(device), false);
    api::DeviceLinkRequestSchema request;
    request.appId = api::ApiConfig::applicationId();
    request.userCode = QStringLiteral("1001");
    request.password = QStringLiteral("1234");
    request.systemInformation = QStringLiteral("Benchmark PC");
    const auto answer = test::runTask(clients.corePublicApi->linkPhysicalDevice(request, QStringLiteral("DEMO1234")));
    OnboardingDataChange tokens;
    tokens.deviceToken = answer.token;
    tokens.deviceRefreshToken = answer.refreshToken;
    test::runTask(device->saveCurrentOnboardingData(tokens));
    // network is a local object, so AppRoot must let go of its pointer before the function returns
    // and destroys it.
    AppRoot::self().replace<NetworkManager>(nullptr);
}

} // namespace tallyra::bench
