#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <stdexcept>

#include "app/auth/auth_cubit.h"
#include "core/time/clock.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/tenant.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "widgets/banner.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

DeviceInfo authDeviceInfo(bool centralWarehouse = false)
{
    DeviceInfo info;
    info.deviceIdentifier = QStringLiteral("dev-7");
    info.name = QStringLiteral("Counter 7");
    info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
    info.tenantInfo.name = QStringLiteral("Demo Sport AS");
    info.storeInfo.storeUid = QStringLiteral("store-demo-1");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.tillInfo.tillUid = QStringLiteral("till-demo-1");
    info.tillInfo.name = QStringLiteral("Kasse 1");
    info.tillInfo.tlllNumber = 1;
    if (centralWarehouse) {
        TenantExtension e;
        e.active = true;
        e.extensionCode = ExtensionCodeENUM::centralWarehouse;
        e.tenantExtensionUid = QStringLiteral("ext-cw");
        info.tenantInfo.extensions.append(e);
    }
    return info;
}

TallyraUser authSignedInUser()
{
    TallyraUser user;
    user.username = QStringLiteral("1001");
    user.password = QStringLiteral("1234");
    TenantUser tenantUser;
    tenantUser.tenantUserUid = QStringLiteral("tu-1001");
    tenantUser.displayName = QStringLiteral("Kari Nordmann");
    user.tenantUser = tenantUser;
    return user;
}

// The backend as the test scripts it, with the calls it saw.
struct ScriptedAuthBackend {
    bool deviceReadFails = false;
    bool healthFails = false;
    DeviceInfo deviceInfo = authDeviceInfo();
    QList<GeneralParameterResponse> warehouseParameters;
    int deviceReads = 0;
    QStringList extensionCalls;
    // How often the controller asked for the logged requests to be forgotten.
    int logsForgotten = 0;

    AuthBackend backend()
    {
        AuthBackend b;
        b.getDeviceInformation = [this]() -> QCoro::Task<DeviceInfo> {
            ++deviceReads;
            if (deviceReadFails)
                throw NoInternetConnectionException();
            co_return deviceInfo;
        };
        b.getHealth = [this]() -> QCoro::Task<DeviceHealthStatusResponse> {
            if (healthFails)
                throw NoInternetConnectionException();
            DeviceHealthStatusResponse health;
            health.environment = EnvironmentENUM::stage;
            health.version = QStringLiteral("2.40.1");
            co_return health;
        };
        b.getTenantExtensionDetails = [this](QString extensionUid,
                                             QString tenantUid) -> QCoro::Task<TenantExtensionResponse> {
            extensionCalls << extensionUid + u'@' + tenantUid;
            TenantExtensionResponse answer;
            answer.tenantParameters = warehouseParameters;
            co_return answer;
        };
        b.forgetLoggedRequests = [this] { ++logsForgotten; };
        return b;
    }
};

class AuthCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(800, 600);
        GlobalBanner::init(&window);
    }
    void TearDown() override
    {
        for (auto& c : cubits)
            c->close();
        GlobalBanner::reset();
    }

    void storeOneRegistration()
    {
        context.store({test::TestDeviceContext::registration(QStringLiteral("100"), QStringLiteral("Demo"),
                                                             QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                             QStringLiteral("1"))},
                      QStringLiteral("100"));
    }

    // Made after the test's setup, with every published status recorded.
    AuthCubit& make()
    {
        auto cubit = AuthCubit::create(script.backend());
        AuthCubit* raw = cubit.get();
        QObject::connect(raw, &CubitBase::changed, raw, [this, raw] { published.append(raw->state()); });
        cubits.append(cubit);
        tallyra::test::settle();
        return *raw;
    }
    QList<AuthStatus> statuses() const
    {
        QList<AuthStatus> out;
        for (const auto& s : published)
            out.append(s.status);
        return out;
    }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    ScriptedAuthBackend script;
    QWidget window;
    QList<std::shared_ptr<AuthCubit>> cubits;
    QList<AuthState> published;
};

} // namespace

TEST_F(AuthCubitTest, NewPcAsksForOnboardingBeforeAnyCall)
{
    AuthCubit& auth = make();
    EXPECT_EQ(auth.state(), AuthState::onboardingRequired());
    EXPECT_EQ(script.deviceReads, 0);
}

TEST_F(AuthCubitTest, RegisteredPcReadsTheDeviceContextAndWaitsForSignIn)
{
    storeOneRegistration();
    AuthCubit& auth = make();
    EXPECT_EQ(auth.state(), AuthState::unauthenticated());
    ASSERT_TRUE(context.device().hasDeviceInfo());
    EXPECT_EQ(context.device().deviceInfo().deviceIdentifier, QStringLiteral("dev-7"));
    // The registration took the device context's names.
    EXPECT_EQ(context.device().currentOnboardingData().storeName, QStringLiteral("Storgata"));
}

TEST_F(AuthCubitTest, TheDeviceContextJustReadIsHandedOverOnce)
{
    storeOneRegistration();
    AuthCubit& auth = make();
    const std::optional<DeviceInfo> fresh = auth.takeFreshDeviceInfo();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->deviceIdentifier, QStringLiteral("dev-7"));
    EXPECT_FALSE(auth.takeFreshDeviceInfo()) << "only the first reader gets it";

    script.deviceReadFails = true;
    runTask(auth.onInit());
    EXPECT_FALSE(auth.takeFreshDeviceInfo()) << "a failed read hands over nothing";

    script.deviceReadFails = false;
    runTask(auth.onInit());
    runTask(auth.onSignedIn(QStringLiteral("access-1"), script.deviceInfo, authSignedInUser()));
    EXPECT_FALSE(auth.takeFreshDeviceInfo()) << "a sign-in drops one nobody took";
    EXPECT_EQ(script.deviceReads, 3);
}

TEST_F(AuthCubitTest, FailedReadShowsTheErrorUntilRetrySucceeds)
{
    storeOneRegistration();
    script.deviceReadFails = true;
    AuthCubit& auth = make();
    EXPECT_EQ(auth.state().status, AuthStatus::initiating);
    EXPECT_EQ(auth.state().errorText, AppLocalizations::current().authenticationInitializationError());
    EXPECT_EQ(context.device().onboardingDataList().size(), 1) << "the registrations are untouched";

    published.clear();
    script.deviceReadFails = false;
    runTask(auth.onInit());
    EXPECT_EQ(statuses(), (QList<AuthStatus>{AuthStatus::initiating, AuthStatus::unauthenticated}));
    EXPECT_FALSE(published.first().errorText) << "retry clears the error first";
}

TEST_F(AuthCubitTest, SignInStoresWhatItProducedAndTheHealthAnswer)
{
    storeOneRegistration();
    AuthCubit& auth = make();
    published.clear();
    runTask(auth.onSignedIn(QStringLiteral("access-1"), script.deviceInfo, authSignedInUser()));
    EXPECT_EQ(statuses(), (QList<AuthStatus>{AuthStatus::savingLoginDetails, AuthStatus::authenticated}));
    EXPECT_EQ(auth.state(), AuthState::authenticated(authSignedInUser(), script.deviceInfo));
    EXPECT_EQ(context.device().accessToken(), QStringLiteral("access-1"));
    EXPECT_EQ(context.user().user().username, QStringLiteral("1001"));
    EXPECT_EQ(context.device().environment(), EnvironmentENUM::stage);
    EXPECT_EQ(context.device().apiVersion(), QStringLiteral("2.40.1"));
}

TEST_F(AuthCubitTest, FailedSignInReturnsToSignInWithTheBannerAndNoToken)
{
    storeOneRegistration();
    AuthCubit& auth = make();
    script.healthFails = true;
    published.clear();
    runTask(auth.onSignedIn(QStringLiteral("access-1"), script.deviceInfo, authSignedInUser()));
    EXPECT_EQ(statuses(), (QList<AuthStatus>{AuthStatus::savingLoginDetails, AuthStatus::unauthenticated}));
    EXPECT_EQ(context.device().accessToken(), QString());
    EXPECT_FALSE(context.user().hasUser());
    EXPECT_EQ(bannerText(), AppLocalizations::current().deviceNotConnectedToInternetExceptionMessage());
}

TEST_F(AuthCubitTest, CentralWarehouseFollowsTheTenantAtEverySignIn)
{
    storeOneRegistration();
    AuthCubit& auth = make();
    GeneralParameterResponse parameter;
    parameter.key = QStringLiteral("CENTRAL_WAREHOUSE_WAREHOUSE_UID");
    parameter.value = QStringLiteral("wh-central");
    script.warehouseParameters = {parameter};
    runTask(auth.onSignedIn(QStringLiteral("a"), authDeviceInfo(true), authSignedInUser()));
    EXPECT_EQ(script.extensionCalls, QStringList{QStringLiteral("ext-cw@tenant-demo")});
    EXPECT_EQ(context.device().centralWarehouseUid(), std::optional<QString>(QStringLiteral("wh-central")));

    // A tenant without the extension: none held, though one was before.
    runTask(auth.onSignedIn(QStringLiteral("b"), authDeviceInfo(false), authSignedInUser()));
    EXPECT_FALSE(context.device().centralWarehouse());
    EXPECT_EQ(script.extensionCalls.size(), 1);
}

// Each operation from a signed-in registered PC, and what it publishes.
struct AuthTransitionCase {
    const char* name;
    std::function<QCoro::Task<void>(AuthCubit&)> operation;
    QList<AuthStatus> published;
    bool signsOut;
};

TEST_F(AuthCubitTest, TransitionTable)
{
    const AuthTransitionCase cases[] = {
        {"sign-out",
         [](AuthCubit& a) { return a.onAuthenticationSignOutRequested(); },
         {AuthStatus::unauthenticated},
         true},
        {"sign-out to another registration",
         [](AuthCubit& a) { return a.onAuthenticationSignOutRequested(QStringLiteral("200")); },
         {AuthStatus::unauthenticated, AuthStatus::initiating, AuthStatus::unauthenticated},
         true},
        {"change of registration",
         [](AuthCubit& a) { return a.onChangeOnboarding(QStringLiteral("200")); },
         {AuthStatus::initiating, AuthStatus::unauthenticated},
         false},
        {"onboarded",
         [](AuthCubit& a) { return a.onOnboarded(); },
         {AuthStatus::initiating, AuthStatus::unauthenticated},
         false},
        {"reset", [](AuthCubit& a) { return a.onResetDevice(); }, {AuthStatus::onboardingRequired}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context.store({test::TestDeviceContext::registration(QStringLiteral("100"), QStringLiteral("Demo"),
                                                             QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                             QStringLiteral("1")),
                       test::TestDeviceContext::registration(QStringLiteral("200"), QStringLiteral("Demo"),
                                                             QStringLiteral("Bryggen"), QStringLiteral("Kasse 1"),
                                                             QStringLiteral("3"))},
                      QStringLiteral("100"));
        AuthCubit& auth = make();
        runTask(auth.onSignedIn(QStringLiteral("access"), script.deviceInfo, authSignedInUser()));
        published.clear();
        script.logsForgotten = 0;
        runTask(c.operation(auth));
        tallyra::test::settle();
        EXPECT_EQ(statuses(), c.published);
        if (c.signsOut) {
            EXPECT_FALSE(context.user().hasUser());
            EXPECT_EQ(context.device().accessToken(), QString());
            // Once before the stores are cleared and once after, for a request answered between.
            EXPECT_EQ(script.logsForgotten, 2) << "the next user sees no request of this one";
        } else {
            EXPECT_EQ(script.logsForgotten, 0);
        }
        if (QByteArray(c.name).contains("registration")) {
            EXPECT_EQ(context.device().currentOnboardingUid(), QStringLiteral("200"));
        }
        auth.close();
    }
    EXPECT_EQ(context.device().onboardingDataList().size(), 1) << "the reset left one empty registration";
    EXPECT_FALSE(context.device().hasOnboardingData());
}

TEST_F(AuthCubitTest, EveryRaisedTokenFlagSignsOutAgain)
{
    storeOneRegistration();
    AuthCubit& auth = make();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        runTask(auth.onSignedIn(QStringLiteral("access"), script.deviceInfo, authSignedInUser()));
        ASSERT_EQ(auth.state().status, AuthStatus::authenticated);
        context.notifier().deviceTokenRefreshFailed().setValue(true);
        test::pumpUntil([&] { return auth.state().status == AuthStatus::unauthenticated; });
        EXPECT_EQ(auth.state().status, AuthStatus::unauthenticated);
        EXPECT_FALSE(context.user().hasUser());
        EXPECT_FALSE(context.notifier().deviceTokenRefreshFailed().value()) << "lowered for the next failure";
    }
    runTask(auth.onSignedIn(QStringLiteral("access"), script.deviceInfo, authSignedInUser()));
    context.notifier().accessTokenRefreshFailed().setValue(true);
    test::pumpUntil([&] { return auth.state().status == AuthStatus::unauthenticated; });
    EXPECT_EQ(auth.state().status, AuthStatus::unauthenticated);
    EXPECT_FALSE(context.notifier().accessTokenRefreshFailed().value());
}

TEST_F(AuthCubitTest, ClosedControllerHearsNoFlag)
{
    storeOneRegistration();
    AuthCubit& auth = make();
    runTask(auth.onSignedIn(QStringLiteral("access"), script.deviceInfo, authSignedInUser()));
    auth.close();
    context.notifier().deviceTokenRefreshFailed().setValue(true);
    tallyra::test::settle();
    EXPECT_TRUE(context.user().hasUser());
}

TEST_F(AuthCubitTest, UnwritableStoreOnSwitchShowsTheBanner)
{
    storeOneRegistration();
    AuthCubit& auth = make();
    // The store's folder becomes a file: every write fails.
    ASSERT_TRUE(QDir(context.folder()).removeRecursively());
    QFile blocker(context.folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    published.clear();
    runTask(auth.onChangeOnboarding(QStringLiteral("200")));
    EXPECT_TRUE(published.isEmpty());
    EXPECT_FALSE(bannerText().isEmpty());
    EXPECT_EQ(context.device().currentOnboardingUid(), QStringLiteral("100"));
}
