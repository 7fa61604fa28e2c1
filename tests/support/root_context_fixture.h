#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <stdexcept>

#include "app/api_clients.h"
#include "app/auth/auth_cubit.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "app/root/tallyra_sales_app.h"
#include "core/keyboard/key_router.h"
#include "core/state/completer.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/tenant.h"
#include "http/http_exceptions.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "tallyra_api/api_config.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"

namespace tallyra::test {

// The root context of a view test in a main window of 1280 x 720, its authentication controller
// reading the device context from the test's script instead of the backend.
class TestRootContext {
public:
    // What the device-context read answers; a failure when none.
    std::function<std::optional<DeviceInfo>()> deviceAnswer = [] { return std::optional<DeviceInfo>(DeviceInfo{}); };
    // When set, the read waits for it to complete first.
    std::optional<Completer<bool>> gate;

    explicit TestRootContext(TestDeviceContext& device)
    {
        KeyRouter::instance().install();
        auto config = std::make_shared<const api::ApiConfig>(device.devicePtr());
        ApiClients clients = ApiClients::build(*config, false);
        m_root = std::make_unique<TallyraSalesApp>(clients.corePublicApi, clients.deviceApi, clients.coreApi, config);
        m_root->provide<AuthCubit>(
            [this](TallyraSalesApp&) {
                AuthBackend b;
                b.getDeviceInformation = [this]() -> QCoro::Task<DeviceInfo> {
                    if (gate) {
                        const Completer<bool> wait = *gate;
                        co_await wait;
                    }
                    auto answer = deviceAnswer();
                    if (!answer)
                        throw NoInternetConnectionException();
                    co_return *answer;
                };
                b.getHealth = []() -> QCoro::Task<DeviceHealthStatusResponse> {
                    co_return DeviceHealthStatusResponse{};
                };
                b.getTenantExtensionDetails = [](QString, QString) -> QCoro::Task<TenantExtensionResponse> {
                    co_return TenantExtensionResponse{};
                };
                b.forgetLoggedRequests = [] { HTTPLogRepository::instance().clearForLogOut(); };
                return AuthCubit::create(b);
            },
            [](AuthCubit& c) { c.close(); });
        m_root->attachTo(&m_window);
        m_window.resize(1280, 720);
        GlobalBanner::init(&m_window);
    }
    ~TestRootContext()
    {
        DialogHost::of(&m_window)->closeAll();
        GlobalBanner::reset();
        if (QWidget* central = m_window.centralWidget())
            delete central;
        m_root.reset();
    }
    TestRootContext(const TestRootContext&) = delete;
    TestRootContext& operator=(const TestRootContext&) = delete;

    TallyraSalesApp& root() { return *m_root; }
    QMainWindow& window() { return m_window; }
    AuthCubit& auth() { return m_root->lookup<AuthCubit>(); }

    // Shows the view as the window's content, the window active.
    void show(QWidget* view)
    {
        m_window.setCentralWidget(view);
        showActive(&m_window);
    }
    DialogLayer* topLayer() { return DialogHost::of(&m_window)->top(); }

private:
    QMainWindow m_window;
    std::unique_ptr<TallyraSalesApp> m_root;
};

} // namespace tallyra::test
