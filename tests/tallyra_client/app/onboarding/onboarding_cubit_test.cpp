/*
 * Runs the onboarding controller against a scripted backend and checks what a link leaves in the
 * controller's state and in the device's onboarding data. A link sends the form's values first and
 * then reads the device information with the token it has just received. The script can make
 * either step fail, or hold the first one on a virtual clock, to show what remains when the
 * sequence stops halfway.
 */
#include <gtest/gtest.h>

#include "app/onboarding/onboarding_cubit.h"
#include "core/time/clock.h"
#include "data/models/device/device_link_request.h"
#include "data/models/device/device_link_response.h"
#include "data/models/device_info.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// The backend of onboarding as a test scripts it.
struct ScriptedOnboardingBackend {
    // The flags are read while a call runs, not when backend() is called, so a test can still set
    // them after SetUp has created the controller.
    bool linkFails = false;
    bool readFails = false;
    bool slowLink = false;
    QList<DeviceLinkRequest> requests;
    QStringList deviceCodes;
    // The token the device held at the moment of the read, which shows whether the new one was
    // stored in time.
    QStringList tokensAtRead;

    // The functions capture `this`, so the script must outlive the controller that gets them; the
    // fixture declares it first for that reason.
    OnboardingBackend backend()
    {
        OnboardingBackend b;
        b.linkPhysicalDevice = [this](DeviceLinkRequest request, QString code) -> QCoro::Task<DeviceLinkResponse> {
            // Recorded before the wait and the failure, so an attempt that fails is counted too.
            requests << request;
            deviceCodes << code;
            if (slowLink)
                co_await appClock().delay(100);
            if (linkFails)
                throw NoInternetConnectionException();
            co_return DeviceLinkResponse{3600, QStringLiteral("device-token-new"), QStringLiteral("refresh-new")};
        };
        b.getDeviceInformation = [this]() -> QCoro::Task<DeviceInfo> {
            tokensAtRead << DeviceManager::instance().getDeviceToken();
            if (readFails)
                throw NoInternetConnectionException();
            DeviceInfo info;
            info.deviceIdentifier = QStringLiteral("dev-new");
            info.storeInfo.name = QStringLiteral("Storgata");
            info.storeInfo.storeUid = QStringLiteral("store-demo-1");
            co_return info;
        };
        return b;
    }
};

class OnboardingCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // Where a link goes when it is given no address of its own.
        qputenv("TALLYRA_BACKEND", "https://production.example.test");
        cubit = OnboardingCubit::create(script.backend());
        cubit->onDeviceCodeChanged(QStringLiteral("DEMO1234"));
        cubit->onUserCodeChanged(QStringLiteral("1001"));
        cubit->onUserPasswordChanged(QStringLiteral("1234"));
    }
    void TearDown() override
    {
        qunsetenv("TALLYRA_BACKEND");
        // ClosedControllerPublishesNothing has already closed the controller by now, so closing
        // must bear being done twice.
        cubit->close();
    }
    DeviceOnboardingData current() { return context.device().currentOnboardingData(); }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    ScriptedOnboardingBackend script;
    std::shared_ptr<OnboardingCubit> cubit;
};

} // namespace

TEST_F(OnboardingCubitTest, LinksTheCurrentRegistrationAgainstProduction)
{
    // Without an address the link goes to the one in TALLYRA_BACKEND.
    runTask(cubit->onLinkDevice(std::nullopt));
    EXPECT_TRUE(cubit->state().linkDeviceState.isComplete());
    ASSERT_EQ(script.requests.size(), 1);
    EXPECT_EQ(script.deviceCodes, QStringList{QStringLiteral("DEMO1234")});
    const DeviceLinkRequest& request = script.requests.first();
    EXPECT_EQ(request.userCode, QStringLiteral("1001"));
    EXPECT_EQ(request.password, QStringLiteral("1234"));
    EXPECT_EQ(request.appId, api::ApiConfig::applicationId());
    EXPECT_EQ(request.systemInformation, context.device().systemInfo().description);
    // The read comes second and already sees the link's token, so the token is stored between the
    // two steps.
    EXPECT_EQ(script.tokensAtRead, QStringList{QStringLiteral("device-token-new")}) << "read with the new token";
    EXPECT_EQ(current().environmentUrl, QStringLiteral("https://production.example.test"));
    EXPECT_EQ(current().environmentVersion, QStringLiteral("v2"));
    EXPECT_EQ(current().deviceIdentifier, QStringLiteral("dev-new"));
    // The link answered "refresh-new", but once the read has brought the identifier "dev-new",
    // that takes its place.
    EXPECT_EQ(current().deviceRefreshToken, QStringLiteral("dev-new")) << "the identifier renews from now on";
    EXPECT_TRUE(context.device().hasOnboardingData());
}

TEST_F(OnboardingCubitTest, FailedLinkKeepsOnlyTheAddressAndAnEditClearsTheError)
{
    script.linkFails = true;
    // The address is stored before the link is tried, so it outlasts the failure; the token is
    // not, and without it the device does not count as linked.
    runTask(cubit->onLinkDevice(QStringLiteral("https://other.example.test")));
    ASSERT_TRUE(cubit->state().linkDeviceState.isError());
    EXPECT_EQ(cubit->state().linkDeviceState.error,
              std::optional<QString>(QStringLiteral("The device is not connected to the internet")));
    EXPECT_EQ(current().environmentUrl, QStringLiteral("https://other.example.test"));
    EXPECT_TRUE(current().deviceToken.isEmpty());
    EXPECT_FALSE(context.device().hasOnboardingData());
    EXPECT_EQ(cubit->state().formData.deviceCode, QStringLiteral("DEMO1234")) << "the form stays filled in";

    cubit->onUserCodeChanged(QStringLiteral("1002"));
    EXPECT_TRUE(cubit->state().linkDeviceState.isIdle());

    // The next "Connect" goes to production again.
    script.linkFails = false;
    // The address kept from the failed attempt must not be taken up again when none is given.
    runTask(cubit->onLinkDevice(std::nullopt));
    EXPECT_EQ(current().environmentUrl, QStringLiteral("https://production.example.test"));
}

// The token is stored as soon as the link succeeds. A failed read therefore shows an error in the
// state while the device already counts as linked.
TEST_F(OnboardingCubitTest, ReadFailingAfterTheLinkLeavesALinkedPc)
{
    script.readFails = true;
    runTask(cubit->onLinkDevice(std::nullopt));
    EXPECT_TRUE(cubit->state().linkDeviceState.isError());
    EXPECT_EQ(current().deviceToken, QStringLiteral("device-token-new"));
    EXPECT_TRUE(context.device().hasOnboardingData()) << "the next start counts it as linked";
}

TEST_F(OnboardingCubitTest, ClosedControllerPublishesNothing)
{
    int changes = 0;
    // Connected after SetUp has filled in the form, so those edits are not counted.
    QObject::connect(cubit.get(), &CubitBase::changed, [&changes] { ++changes; });
    script.slowLink = true;
    // The task starts at once and runs up to the backend's delay, so the in-progress state is out
    // before close().
    auto link = cubit->onLinkDevice(std::nullopt);
    cubit->close();
    // Ends the 100 ms delay; the link then runs to its end on a closed controller, and its result
    // must not be published.
    vc->advance(100);
    runTask(std::move(link));
    EXPECT_EQ(changes, 1) << "only the in-progress state before the close";
}
