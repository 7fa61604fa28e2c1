#include <gtest/gtest.h>

#include "core/diagnostics/named_log.h"
#include "core/time/clock.h"
#include "data/models/auth/device_user.h"
#include "data/models/auth/login_response.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/device/device_link_request.h"
#include "data/models/device/device_link_response.h"
#include "data/models/device_info.h"
#include "data/repository/auth_repository.h"
#include "data/repository/device_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/onboarding_repository.h"
#include "data/repository/repository_holder.h"
#include "l10n/localization_scope.h"
#include "support/client_harness.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

TEST(DeviceRepositoriesEndToEnd, LinkReadSignInAndConfirmThePassword)
{
    ScopedVirtualClock vc;
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    QStringList logs;
    setNamedLogSink([&](const QString& name, const QString& message) { logs.append(name + u'|' + message); });
    ClientHarness h;
    RepositoryHolder repositories(h.api().corePublicApi, h.api().deviceApi, h.api().coreApi);

    // Link with the demo device code and keep the device's tokens.
    DeviceLinkRequest request;
    request.userCode = "1001";
    request.password = "demo1001";
    request.systemInformation = h.device().systemInfo().description;
    const DeviceLinkResponse link =
        runTask(repositories.onboardingRepository().linkPhysicalDevice(request, "DEMO-1234"));
    EXPECT_FALSE(link.token.isEmpty());
    EXPECT_FALSE(link.refreshToken.isEmpty());
    OnboardingDataChange tokens;
    tokens.deviceToken = link.token;
    tokens.deviceRefreshToken = link.refreshToken;
    runTask(h.device().saveCurrentOnboardingData(tokens));

    // The device context and the backend's health.
    DeviceRepository& device = repositories.deviceRepository();
    const DeviceInfo info = runTask(device.getDeviceInformation());
    EXPECT_EQ(info.tenantInfo.tenantUid, "tenant-demo");
    EXPECT_EQ(info.storeUid(), "store-demo-1");
    EXPECT_EQ(info.tillInfo.tillUid, "till-demo-1");
    const DeviceHealthStatusResponse health = runTask(device.getHealth());
    EXPECT_EQ(health.status, HealthStatusENUM::ok);
    EXPECT_EQ(health.version, "standin");

    // The users who may sign in here.
    const DeviceUserListResponse users =
        runTask(device.listDeviceUsers({TenantAccountTypeENUM::full, TenantAccountTypeENUM::regular}));
    ASSERT_EQ(users.items.size(), 4);
    QStringList names;
    for (const auto& u : users.items)
        names << u.name();
    EXPECT_EQ(names, (QStringList{"Emma Svensson", "Kari Nordmann", "Nora Bakken", "Ola Hansen"}));

    // Sign in: the token is saved with the device context.
    AuthRepository& auth = repositories.authRepository();
    const LoginResponse signedIn = runTask(auth.login("demo1002", "1002"));
    EXPECT_EQ(h.device().accessToken(), signedIn.accessToken);
    EXPECT_TRUE(h.device().isAccessTokenValid());
    EXPECT_EQ(signedIn.user.tenantUid, "tenant-demo");
    EXPECT_EQ(signedIn.user.storeUid, "store-demo-1");
    EXPECT_EQ(signedIn.user.username, "1002");
    EXPECT_EQ(signedIn.user.password, "demo1002");
    EXPECT_EQ(signedIn.user.displayName(), "Ola Hansen");

    // A wrong password: the backend's refusal in its own words, and no new token.
    try {
        runTask(auth.login("wrong", "1002"));
        FAIL() << "signed in with a wrong password";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrWrongCredentials");
        // In the language the app asks for.
        EXPECT_EQ(e.errorMessage(), "Wrong user code or PIN");
    }
    EXPECT_EQ(h.device().accessToken(), signedIn.accessToken);

    // Confirming the password signs in again and stores nothing.
    vc->advance(2'000);
    const QString confirmed = runTask(auth.confirmPassword("demo1002", "1002"));
    EXPECT_FALSE(confirmed.isEmpty());
    EXPECT_NE(confirmed, signedIn.accessToken);
    EXPECT_EQ(h.device().accessToken(), signedIn.accessToken);
    EXPECT_THROW(runTask(auth.confirmPassword("wrong", "1002")), TallyraCoreApiException);

    for (const QString& line : logs) {
        for (const QString& secret : {QString("demo1001"), QString("demo1002"), signedIn.accessToken, confirmed})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
    setNamedLogSink({});
}
