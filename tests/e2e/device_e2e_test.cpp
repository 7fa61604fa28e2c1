#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>

#include "core/diagnostics/exception_message.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device_info.h"
#include "data/repository/exceptions.h"
#include "data/user/user_manager.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/client_harness.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using tallyra::test::ClientHarness;
using tallyra::test::runTask;

namespace {

// What a repository does with a failure of its API call.
template <class T>
QCoro::Task<T> converted(QCoro::Task<T> call)
{
    std::exception_ptr failure;
    try {
        co_return co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    handleException(failure);
}

api::DeviceLinkRequestSchema linkRequest(const DeviceManager& device, const QString& userCode, const QString& password)
{
    api::DeviceLinkRequestSchema request;
    request.appId = api::ApiConfig::applicationId();
    request.userCode = userCode;
    request.password = password;
    request.systemInformation = device.systemInfo().description;
    return request;
}

} // namespace

TEST(DeviceEndToEnd, LinkReadContextSignInAndRenewUnnoticed)
{
    ScopedVirtualClock vc;
    TokenRefreshNotifier notifier;
    AppRoot::self().replace<TokenRefreshNotifier>(&notifier);
    ClientHarness h;
    auto& api = h.api();
    EXPECT_TRUE(h.backendUrl().endsWith("/vx"));

    // Link with the typed device code.
    const auto link =
        runTask(api.corePublicApi->linkPhysicalDevice(linkRequest(h.device(), "1001", "demo1001"), "DEMO-1234"));
    OnboardingDataChange tokens;
    tokens.deviceToken = link.token;
    tokens.deviceRefreshToken = link.refreshToken;
    runTask(h.device().saveCurrentOnboardingData(tokens));
    EXPECT_TRUE(h.device().isDeviceTokenValid());

    // The device context.
    const DeviceInfo info = DeviceInfo::fromTallyraCore(runTask(api.deviceApi->getDeviceInfo()));
    runTask(h.device().setDeviceInfo(info));
    EXPECT_EQ(info.tenantInfo.tenantUid, "tenant-demo");
    EXPECT_EQ(info.storeInfo.storeUid, "store-demo-1");
    EXPECT_TRUE(info.hasTillInfo());
    const DeviceOnboardingData registration = h.device().currentOnboardingData();
    EXPECT_EQ(registration.tenantName, "Demo Sport AS");
    EXPECT_EQ(registration.storeName, "Storgata");
    EXPECT_EQ(registration.tillName, "Kasse 1");
    EXPECT_EQ(registration.tillNumber, "1");
    // From now on the device identifier is the renewal credential.
    EXPECT_EQ(h.device().getDeviceRefreshToken(), info.deviceIdentifier);

    // Users of the device and a sign-in.
    const auto users = runTask(api.deviceApi->listDeviceUsers(
        {api::TenantAccountTypeENUM::full, api::TenantAccountTypeENUM::regular}, api::SortDirectionENUM::asc));
    // Kari, Ola, Emma and Nora; the support account is not a full or regular account.
    EXPECT_EQ(users.items.size(), 4);
    const auto signIn = runTask(api.deviceApi->accountLogin("demo1002", "1002"));
    EXPECT_EQ(signIn.tenantUser.userCode, "1002");
    runTask(h.device().saveAccessToken(signIn.accessToken));
    EXPECT_TRUE(h.device().isAccessTokenValid());

    // The device token runs out; the next call renews it on the way.
    const QString before = h.device().getDeviceToken();
    vc->advance(61'000);
    EXPECT_FALSE(h.device().isDeviceTokenValid());
    const auto again = runTask(api.deviceApi->getDeviceInfo());
    EXPECT_EQ(again.deviceIdentifier, info.deviceIdentifier);
    EXPECT_EQ(h.standin().count("POST", "/device/token"), 1);
    EXPECT_NE(h.device().getDeviceToken(), before);
    EXPECT_TRUE(h.device().isDeviceTokenValid());
    EXPECT_FALSE(notifier.deviceTokenRefreshFailed().value());

    // A wrong password: refused with the backend's own words, in the app's language.
    LocalizationScope::instance().setAppLanguageCode("sv");
    try {
        runTask(converted(api.deviceApi->accountLogin("wrong", "1002")));
        FAIL() << "accepted";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrWrongCredentials");
        EXPECT_EQ(exceptionMessage(std::current_exception()), "Fel användarkod eller PIN-kod");
    }
    LocalizationScope::instance().setAppLanguageCode("en");
    AppRoot::self().replace<TokenRefreshNotifier>(nullptr);
}

TEST(DeviceEndToEnd, OfflineFailsAtOnceAndTheWatchFollowsTheBackend)
{
    ScopedVirtualClock vc;
    ClientHarness::Options o;
    o.probeBackend = true;
    ClientHarness h(o);
    auto& watch = h.network();
    QList<NetworkState> published;
    QObject::connect(&watch, &NetworkManager::networkStateChanged, [&](const NetworkState& s) { published.append(s); });
    runTask(watch.init());
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return published.size() >= 2; }));
    EXPECT_TRUE(watch.currentNetworkState().hasInternetConnection);
    h.linkDemoDevice();
    EXPECT_EQ(runTask(h.api().deviceApi->getHealth()).version, "standin");

    // The backend goes away: a request fails at once with the no-internet failure.
    h.stopStandin();
    EXPECT_THROW(runTask(h.api().deviceApi->getHealth()), NoInternetConnectionException);

    // The watch's next probe fails; offline only after the confirmation probes.
    published.clear();
    vc->advance(10'000);
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return watch.generation() >= 3; }));
    for (int i = 0; i < 3 && published.isEmpty(); ++i) {
        EXPECT_TRUE(watch.currentNetworkState().hasInternetConnection) << "offline before the confirmation ended";
        vc->advance(800);
        tallyra::test::pumpUntil([&] { return !published.isEmpty(); }, 300);
    }
    ASSERT_EQ(published.size(), 1);
    EXPECT_FALSE(published[0].hasInternetConnection);

    // Now the client refuses before sending.
    int refusals = 0;
    QObject::connect(&watch, &NetworkManager::failedHttpRequest, [&] { ++refusals; });
    EXPECT_THROW(runTask(h.api().deviceApi->getHealth()), NoInternetConnectionException);
    tallyra::test::pumpEvents(10);
    EXPECT_EQ(refusals, 1);

    // Back again: online with the next probe.
    h.restartStandin();
    published.clear();
    vc->advance(10'000);
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return !published.isEmpty(); }));
    EXPECT_TRUE(published.last().hasInternetConnection);
    EXPECT_EQ(runTask(h.api().deviceApi->getHealth()).version, "standin");
}

TEST(DeviceEndToEnd, TheStandinProgramLinksAndSignsIn)
{
    const QString program = qEnvironmentVariable("TALLYRA_STANDIN");
    if (program.isEmpty())
        GTEST_SKIP() << "TALLYRA_STANDIN is not set";
    QProcess standin;
    standin.start(program, {"--port", "0", "--token-ttl", "30"});
    // A loaded machine may take seconds to start it; the bound only ends a wait that would never end.
    ASSERT_TRUE(standin.waitForStarted(60000));
    QString line;
    ASSERT_TRUE(tallyra::test::pumpUntil(
        [&] {
            line += QString::fromUtf8(standin.readAllStandardOutput());
            return line.contains(u'\n');
        },
        60000));
    const auto match = QRegularExpression("http://127\\.0\\.0\\.1:(\\d+)").match(line);
    ASSERT_TRUE(match.hasMatch()) << line.toStdString();

    ClientHarness::Options o;
    o.startStandin = false;
    ClientHarness h(o);
    h.pointAt(QStringLiteral("http://localhost:%1/vx").arg(match.captured(1)));
    const auto link =
        runTask(h.api().corePublicApi->linkPhysicalDevice(linkRequest(h.device(), "1003", "demo1003"), "DEMO-1234"));
    EXPECT_EQ(link.expires, 30);
    OnboardingDataChange tokens;
    tokens.deviceToken = link.token;
    tokens.deviceRefreshToken = link.refreshToken;
    runTask(h.device().saveCurrentOnboardingData(tokens));
    EXPECT_EQ(runTask(h.api().deviceApi->getDeviceInfo()).tenantInfo.tenantUid, "tenant-demo");
    EXPECT_EQ(runTask(h.api().deviceApi->accountLogin("demo1003", "1003")).tenantUser.languageCode, "sv");
    standin.kill();
    standin.waitForFinished(5000);
}
