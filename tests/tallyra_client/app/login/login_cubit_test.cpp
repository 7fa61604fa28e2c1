/*
 * Drives a LoginCubit against a scripted backend and checks the state it publishes after start-up,
 * sign-in, refusal, device reset and recheck. A fixture test scripts the answers, starts the
 * cubit, moves a virtual clock past the backend's delay, then reads both the state and the
 * script's counters. The script stays live after the start, so a test can change its answers
 * between two calls and tell a fresh read from a kept value. The LoginState tests need no cubit
 * and check copying and lookup.
 */
#include <gtest/gtest.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QUrl>

#include "app/crash_reporter/crash_reporter.h"
#include "app/login/cubit/login_cubit.h"
#include "core/enums/tenant_enums.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/auth/login_response.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

DeviceUser loginDeviceUser(const QString& uid, const QString& code, bool locked = false,
                           std::optional<api::DateTime> until = std::nullopt)
{
    DeviceUser u;
    u.tenantUserUid = uid;
    u.userCode = code;
    u.firstname = QStringLiteral("First ") + code;
    u.lastname = QStringLiteral("Last");
    u.accountType = TenantAccountTypeENUM::regular;
    u.pinLocked = locked;
    u.pinLockedUntil = until;
    return u;
}

std::exception_ptr loginRefusal(int status, const QString& message)
{
    api::HttpResponse response;
    response.statusCode = status;
    // The message goes into the JSON unescaped, so it must hold no quote or backslash. The code
    // field is the same for every status, which means a 401 and a 403 from here differ only in
    // statusCode and text.
    response.bodyBytes = QStringLiteral(R"({"code":"ErrWrongCredentials","message":"%1"})").arg(message).toUtf8();
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

// The backend of sign-in as a test scripts it.
struct LoginScript {
    bool touchDevice = false;
    bool infoFails = false;
    bool usersFail = false;
    // While set, b.login rethrows it on each call; one use does not clear it. Null means that
    // sign-in succeeds.
    std::exception_ptr loginFailure;
    QList<DeviceUser> users{loginDeviceUser(QStringLiteral("u1"), QStringLiteral("Kari")),
                            loginDeviceUser(QStringLiteral("u2"), QStringLiteral("ola"))};
    // The counters rise before a scripted failure is thrown, so failed calls count too, and they
    // run on when a second cubit uses the same script.
    int infoReads = 0;
    int userReads = 0;
    int reinits = 0;
    int resets = 0;
    QList<QList<TenantAccountTypeENUM>> askedTypes;
    QStringList passwords;
    QStringList codes;

    // The lambdas hold a pointer to this script, not copies of its fields. A flag changed later
    // affects the next call, and the script must outlive each cubit made with it.
    LoginBackend backend()
    {
        LoginBackend b;
        b.getDeviceInformation = [this]() -> QCoro::Task<DeviceInfo> {
            ++infoReads;
            // The read suspends until the virtual clock has moved by 1, so a test can act while
            // start-up is pending. After resuming, the body reaches infoFails through the closure,
            // which must still exist then.
            co_await appClock().delay(1);
            if (infoFails)
                throw NoInternetConnectionException();
            DeviceInfo info;
            info.name = QStringLiteral("Counter 1");
            info.storeInfo.storeUid = QStringLiteral("store-1");
            if (touchDevice) {
                GeneralParameterResponse touch;
                touch.key = QStringLiteral("TOUCH_MODE");
                touch.value = QStringLiteral("ALWAYS");
                info.settings.append(touch);
            }
            co_return info;
        };
        b.listDeviceUsers = [this](QList<TenantAccountTypeENUM> types) -> QCoro::Task<QList<DeviceUser>> {
            ++userReads;
            askedTypes << types;
            if (usersFail)
                throw NoInternetConnectionException();
            // Returns a copy, so later edits to users reach a cubit only through another read. The
            // refusal and recheck tests depend on that.
            co_return QList<DeviceUser>(users);
        };
        b.login = [this](QString password, QString code) -> QCoro::Task<LoginResponse> {
            passwords << password;
            codes << code;
            if (loginFailure)
                std::rethrow_exception(loginFailure);
            TallyraUser user;
            user.username = code;
            user.password = password;
            co_return LoginResponse{QStringLiteral("access-token-1"), user};
        };
        b.reinitialiseAuthentication = [this] { ++reinits; };
        b.resetDevice = [this]() -> QCoro::Task<void> {
            ++resets;
            co_return;
        };
        return b;
    }
};

class LoginCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // AppRoot is given a pointer to the fixture's own reporter, which is why TearDown puts
        // nullptr back before the member is destroyed.
        AppRoot::self().replace<CrashReporter>(&reporter);
        reporter.setTransport([this](const CrashEvent& e) { crashes << e; });
        reporter.start({}, {});
        auto reg = test::TestDeviceContext::registration(QStringLiteral("r1"), QStringLiteral("Demo"),
                                                         QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                         QStringLiteral("1"));
        context.store({reg}, reg.onboardingUid);
        runTask(context.device().init());
    }
    void TearDown() override
    {
        // A test may have closed its cubit already, so close has to bear a second call.
        if (cubit)
            cubit->close();
        setUnexpectedErrorHandler({});
        AppRoot::self().replace<CrashReporter>(nullptr);
    }
    // Flags that shape the start-up must be set before this call, because the reads are over when
    // it returns. A second call replaces the cubit but keeps the script with its counts.
    void start()
    {
        cubit = LoginCubit::create(script.backend());
        settle();
    }
    // Lets the start-up reading finish: the clock moves past the read, then the store writes.
    void settle()
    {
        // Ten is more than the 1 the device read waits. The qualified name in the loop is needed:
        // a plain settle() would find this member and recurse without end.
        vc->advance(10);
        for (int i = 0; i < 20; ++i)
            tallyra::test::settle();
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    CrashReporter reporter;
    QList<CrashEvent> crashes;
    LoginScript script;
    std::shared_ptr<LoginCubit> cubit;
};

// copyWith treats two groups of fields differently. Status, refused code, signed-out uid, the
// other-user flag and the users stay unless given; error, token and user become empty unless
// given, so a token from a success is gone in the next state.
TEST(LoginStateRules, CopyKeepsFieldsButAlwaysReplacesErrorTokenAndUser)
{
    LoginState s;
    s.status = LoginStatus::success;
    s.accessToken = QStringLiteral("t");
    s.user = TallyraUser{};
    s.error = QStringLiteral("old");
    s.refusedUserCode = QStringLiteral("1001");
    s.signedOutTenantUserUid = QStringLiteral("u1");
    s.otherUserFromTouchmode = true;
    s.deviceUsers = AsyncData<QList<DeviceUser>>::complete({});
    const LoginState next = s.copyWith({.status = LoginStatus::ready});
    EXPECT_EQ(next.status, LoginStatus::ready);
    EXPECT_FALSE(next.accessToken);
    EXPECT_FALSE(next.user);
    EXPECT_FALSE(next.error);
    EXPECT_EQ(next.refusedUserCode, QStringLiteral("1001"));
    EXPECT_EQ(next.signedOutTenantUserUid, QStringLiteral("u1"));
    EXPECT_TRUE(next.otherUserFromTouchmode);
    EXPECT_TRUE(next.deviceUsers.isComplete());
    // An empty status keeps the old one.
    EXPECT_EQ(s.copyWith({.error = QStringLiteral("x")}).status, LoginStatus::success);
}

// found says whether a record comes back, not whether the user is locked: Kari is expected to be
// found with pinLocked false.
struct RefusedLockCase {
    const char* typed;
    const char* refused;
    bool found;
};

class LoginRefusedLockTable : public ::testing::TestWithParam<RefusedLockCase> {};

// Codes are compared trimmed and without regard to case, so "  ab12 " matches a refused "AB12" and
// then the listed user. The lookup also needs a code that is not blank and a user who has it;
// "nobody" fails on the last condition.
TEST_P(LoginRefusedLockTable, FindsTheLockOnlyForTheRefusedCode)
{
    const RefusedLockCase c = GetParam();
    LoginState s;
    s.refusedUserCode = QString::fromUtf8(c.refused);
    s.deviceUsers =
        AsyncData<QList<DeviceUser>>::complete({loginDeviceUser(QStringLiteral("u1"), QStringLiteral("Kari")),
                                                loginDeviceUser(QStringLiteral("u2"), QStringLiteral("AB12"), true)});
    const auto lock = s.refusedPinLockFor(QString::fromUtf8(c.typed));
    EXPECT_EQ(lock.has_value(), c.found) << c.typed << " / " << c.refused;
    // Only AB12 is locked in this list, so the check is limited to rows that typed that code;
    // Kari's row would fail it.
    if (lock && QString::fromUtf8(c.typed).trimmed().toLower() == u"ab12") {
        EXPECT_TRUE(lock->pinLocked);
    }
}

INSTANTIATE_TEST_SUITE_P(
    LoginState, LoginRefusedLockTable,
    ::testing::Values(RefusedLockCase{"ab12", "ab12", true}, RefusedLockCase{"  ab12 ", "AB12", true},
                      RefusedLockCase{"AB12", " ab12", true}, RefusedLockCase{"kari", "kari", true},
                      RefusedLockCase{"ab13", "ab12", false}, RefusedLockCase{"kari", "ab12", false},
                      RefusedLockCase{"", "", false}, RefusedLockCase{"  ", "  ", false},
                      RefusedLockCase{"nobody", "nobody", false}));

TEST(LoginStateRules, NoLockWithoutDeviceUsers)
{
    LoginState s;
    s.refusedUserCode = QStringLiteral("kari");
    EXPECT_FALSE(s.refusedPinLockFor(QStringLiteral("kari")));
    EXPECT_FALSE(s.deviceUserByUid(QStringLiteral("u1")));
}

// The idle deviceUsers tells a list that was not asked for from one that came back empty.
TEST_F(LoginCubitTest, KeyboardStartReadsTheDeviceButNoUsers)
{
    start();
    EXPECT_EQ(cubit->state().status, LoginStatus::ready);
    ASSERT_TRUE(cubit->state().deviceInfo);
    EXPECT_EQ(cubit->state().deviceInfo->name, QStringLiteral("Counter 1"));
    EXPECT_EQ(script.userReads, 0);
    EXPECT_TRUE(cubit->state().deviceUsers.isIdle());
    EXPECT_FALSE(cubit->state().showDeviceUserList());
    EXPECT_TRUE(context.device().hasDeviceInfo());
}

TEST_F(LoginCubitTest, TouchStartSwitchesTouchModeOnAndListsUsers)
{
    script.touchDevice = true;
    start();
    EXPECT_TRUE(context.device().isTouchMode());
    EXPECT_EQ(cubit->state().status, LoginStatus::ready);
    ASSERT_TRUE(cubit->state().deviceUsers.isComplete());
    EXPECT_EQ(cubit->state().deviceUsers.data->size(), 2);
    EXPECT_TRUE(cubit->state().showDeviceUserList());
    cubit->onOtherUserSeleted();
    EXPECT_FALSE(cubit->state().showDeviceUserList());
}

// The first request is compared as an ordered list, so full before regular is part of the
// expectation. The second start is needed to make a new request after the setting is saved; it
// lands at index 1 because the script is shared.
TEST_F(LoginCubitTest, SupportAccountsOnlyWithLabFeatures)
{
    script.touchDevice = true;
    start();
    ASSERT_EQ(script.askedTypes.size(), 1);
    EXPECT_EQ(script.askedTypes[0],
              (QList<TenantAccountTypeENUM>{TenantAccountTypeENUM::full, TenantAccountTypeENUM::regular}));
    cubit->close();
    runTask(context.device().saveLabFeaturesEnabled(true));
    start();
    ASSERT_EQ(script.askedTypes.size(), 2);
    EXPECT_TRUE(script.askedTypes[1].contains(TenantAccountTypeENUM::support));
}

TEST_F(LoginCubitTest, FailedStartRerunsTheAuthenticationStartAndShowsTheText)
{
    script.infoFails = true;
    start();
    EXPECT_EQ(script.reinits, 1);
    EXPECT_EQ(cubit->state().status, LoginStatus::error);
    ASSERT_TRUE(cubit->state().error);
    EXPECT_EQ(*cubit->state().error, QStringLiteral("The device is not connected to the internet"));
}

// The device read succeeds here and the second step fails. The outcome must be the same as for a
// failed device read, not ready without a list.
TEST_F(LoginCubitTest, FailedUserListFailsTheTouchStart)
{
    script.touchDevice = true;
    script.usersFail = true;
    start();
    EXPECT_EQ(script.reinits, 1);
    EXPECT_EQ(cubit->state().status, LoginStatus::error);
}

TEST_F(LoginCubitTest, SignedOutUserIsSeenOnceAndGoneAfterARefusal)
{
    // The refusal is recorded before the cubit exists because start-up collects it. Collecting
    // also uses it up, as the second cubit below shows.
    context.notifier().recordAccessTokenRefusal(QStringLiteral("u2"));
    start();
    EXPECT_EQ(cubit->state().signedOutTenantUserUid, QStringLiteral("u2"));
    // A keyboard start otherwise reads no users; this one read turns the uid u2 into a user
    // record.
    EXPECT_EQ(script.userReads, 1);
    ASSERT_TRUE(cubit->state().signedOutDeviceUser());
    EXPECT_EQ(cubit->state().signedOutDeviceUser()->userCode, QStringLiteral("ola"));

    // A second controller (a device user dialog) sees no signed-out user.
    auto second = LoginCubit::create(script.backend());
    settle();
    EXPECT_EQ(second->state().signedOutTenantUserUid, QString());
    second->close();

    script.loginFailure = loginRefusal(401, QStringLiteral("Wrong user code or password"));
    runTask(cubit->onLoginSubmitted(QStringLiteral("9"), QStringLiteral("kari")));
    EXPECT_EQ(cubit->state().signedOutTenantUserUid, QStringLiteral("u2"));
    // The uid is kept after the refusal but no longer yields a user, so a view has to ask
    // signedOutDeviceUser and not test the uid.
    EXPECT_FALSE(cubit->state().signedOutDeviceUser());
}

TEST_F(LoginCubitTest, SuccessCarriesTokenAndUserOnlyInThatState)
{
    start();
    runTask(cubit->onLoginSubmitted(QStringLiteral("1234"), QStringLiteral("1001")));
    EXPECT_EQ(cubit->state().status, LoginStatus::success);
    EXPECT_EQ(cubit->state().accessToken, QStringLiteral("access-token-1"));
    ASSERT_TRUE(cubit->state().user);
    EXPECT_EQ(cubit->state().user->username, QStringLiteral("1001"));
    cubit->onOtherUserSeleted();
    EXPECT_FALSE(cubit->state().accessToken);
    EXPECT_FALSE(cubit->state().user);
}

TEST_F(LoginCubitTest, RefusalRereadsUsersAndKeepsTheCode)
{
    start();
    // Set after the start, so the end time can reach the state only through the re-read that a 401
    // causes. The keyboard start read nothing, which makes that read number 1.
    script.users[0].pinLockedUntil = api::DateTime::fromQDateTime(appClock().now().addSecs(60));
    script.loginFailure = loginRefusal(401, QStringLiteral("Wrong user code or password"));
    runTask(cubit->onLoginSubmitted(QStringLiteral("1"), QStringLiteral(" Kari")));
    EXPECT_EQ(script.userReads, 1);
    EXPECT_EQ(cubit->state().status, LoginStatus::error);
    EXPECT_EQ(cubit->state().error, QStringLiteral("Wrong user code or password"));
    EXPECT_EQ(cubit->state().refusedUserCode, QStringLiteral(" Kari"));
    const auto lock = cubit->state().refusedPinLockFor(QStringLiteral("kari"));
    ASSERT_TRUE(lock);
    EXPECT_TRUE(lock->pinLockedUntil);

    // Another status keeps the refused code and reads nothing.
    script.loginFailure = loginRefusal(403, QStringLiteral("No access"));
    runTask(cubit->onLoginSubmitted(QStringLiteral("1"), QStringLiteral("ola")));
    EXPECT_EQ(script.userReads, 1);
    EXPECT_EQ(cubit->state().refusedUserCode, QStringLiteral(" Kari"));
    EXPECT_EQ(cubit->state().error, QStringLiteral("No access"));

    // A failed re-read keeps the last list.
    script.usersFail = true;
    script.loginFailure = loginRefusal(401, QStringLiteral("Wrong user code or password"));
    runTask(cubit->onLoginSubmitted(QStringLiteral("1"), QStringLiteral("ola")));
    EXPECT_TRUE(cubit->state().deviceUsers.isComplete());
    EXPECT_EQ(cubit->state().refusedUserCode, QStringLiteral("ola"));
}

struct ResetCase {
    const char* name;
    std::exception_ptr failure;
};

// Neither exception may end as an error state: the cubit resets the device, reports a crash and
// stays inProgress with no text. The report carries the user name, but its message must not
// contain the password.
TEST_F(LoginCubitTest, RegistrationFailuresResetTheDeviceWithoutAText)
{
    const ResetCase cases[] = {
        {"onboarding required",
         std::make_exception_ptr(
             OnboardingRequiredException(QStringLiteral("no device token"), QStringLiteral("POST"),
                                         QUrl(QStringLiteral("https://core.example.test/account"))))},
        {"invalid device token", std::make_exception_ptr(api::InvalidDeviceTokenException())},
    };
    start();
    // One cubit serves both cases, so resets adds up to 1 and then 2, while crashes is cleared
    // each round and must hold exactly one.
    int expectedResets = 0;
    for (const ResetCase& c : cases) {
        script.loginFailure = c.failure;
        crashes.clear();
        runTask(cubit->onLoginSubmitted(QStringLiteral("1234"), QStringLiteral("1001")));
        EXPECT_EQ(script.resets, ++expectedResets) << c.name;
        EXPECT_EQ(cubit->state().status, LoginStatus::inProgress) << c.name;
        EXPECT_FALSE(cubit->state().error) << c.name;
        ASSERT_EQ(crashes.size(), 1) << c.name;
        EXPECT_EQ(crashes[0].context.value(QStringLiteral("where")), QStringLiteral("LoginCubit"));
        EXPECT_EQ(crashes[0].context.value(QStringLiteral("username")), QStringLiteral("1001"));
        EXPECT_FALSE(crashes[0].message.contains(QStringLiteral("1234"))) << c.name;
    }
}

TEST_F(LoginCubitTest, RecheckPublishesReadyWithTheNewList)
{
    start();
    script.loginFailure = loginRefusal(401, QStringLiteral("Wrong"));
    runTask(cubit->onLoginSubmitted(QStringLiteral("1"), QStringLiteral("kari")));
    // Changed after the refusal's own re-read, so only the read made by onPinHoldRechecked can
    // show the lock. The refused code has to survive that call, or the lookup would find nothing.
    script.users[0].pinLocked = true;
    runTask(cubit->onPinHoldRechecked());
    EXPECT_EQ(cubit->state().status, LoginStatus::ready);
    EXPECT_FALSE(cubit->state().error);
    ASSERT_TRUE(cubit->state().refusedPinLockFor(QStringLiteral("kari")));
    EXPECT_TRUE(cubit->state().refusedPinLockFor(QStringLiteral("kari"))->pinLocked);
}

TEST_F(LoginCubitTest, ClosedControllerPublishesNothing)
{
    cubit = LoginCubit::create(script.backend());
    // The clock has not moved yet, so the device read cannot have finished. Whatever settle
    // completes afterwards reaches a closed cubit, which must neither change its state nor rerun
    // the authentication start.
    cubit->close();
    settle();
    EXPECT_EQ(cubit->state().status, LoginStatus::initiating);
    EXPECT_EQ(script.reinits, 0);
}

} // namespace
