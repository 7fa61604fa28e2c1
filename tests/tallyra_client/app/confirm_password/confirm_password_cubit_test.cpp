#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/tenant_user.h"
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

std::exception_ptr confirmRefusal(int status)
{
    api::HttpResponse response;
    response.statusCode = status;
    response.bodyBytes = QByteArrayLiteral(R"({"code":"ErrWrongCredentials","message":"Wrong PIN"})");
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

TallyraUser confirmUser(const QString& code)
{
    TallyraUser u;
    u.username = code;
    u.password = QStringLiteral("1234");
    u.tenantUid = QStringLiteral("tenant-demo");
    TenantUser tu;
    tu.tenantUserUid = QStringLiteral("uid-") + code;
    tu.displayName = QStringLiteral("Kari Nordmann");
    u.tenantUser = tu;
    return u;
}

// The confirmation's backend as a test scripts it.
struct ConfirmScript {
    std::exception_ptr checkFailure;
    bool lockReadFails = false;
    TenantUserPinLock lock;
    bool slow = false;
    int checks = 0;
    int lockReads = 0;
    int signOuts = 0;
    QStringList tenantUids;
    QStringList passwords;

    ConfirmPasswordBackend backend()
    {
        ConfirmPasswordBackend b;
        b.confirmPassword = [this](QString password, QString) -> QCoro::Task<QString> {
            ++checks;
            passwords << password;
            if (slow)
                co_await appClock().delay(100);
            if (checkFailure)
                std::rethrow_exception(checkFailure);
            co_return QStringLiteral("new-access-token");
        };
        b.getTenantAccountPinLock = [this](QString tenantUid) -> QCoro::Task<TenantUserPinLock> {
            ++lockReads;
            tenantUids << tenantUid;
            if (lockReadFails)
                throw NoInternetConnectionException();
            co_return TenantUserPinLock(lock);
        };
        b.signOut = [this]() -> QCoro::Task<void> {
            ++signOuts;
            co_return;
        };
        return b;
    }
};

class ConfirmPasswordCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto reg = test::TestDeviceContext::registration(QStringLiteral("r1"), QStringLiteral("Demo"),
                                                         QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                         QStringLiteral("1"));
        context.store({reg}, reg.onboardingUid);
        runTask(context.device().init());
        context.user().setUser(confirmUser(QStringLiteral("1001")));
        vc->advance(20000);
        cubit = ConfirmPasswordCubit::create(context.user().user(), script.backend());
    }
    void TearDown() override { cubit->close(); }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    ConfirmScript script;
    std::shared_ptr<ConfirmPasswordCubit> cubit;
};

TEST_F(ConfirmPasswordCubitTest, EmptyPinAsksNothing)
{
    EXPECT_FALSE(runTask(cubit->onPasswordSubmitted(QString())));
    EXPECT_EQ(script.checks, 0);
    EXPECT_EQ(cubit->state().errorMessage(), QStringLiteral("The field is required."));
}

TEST_F(ConfirmPasswordCubitTest, SuccessStoresTokenAndRestartsTheJustEnteredWindow)
{
    EXPECT_FALSE(context.user().isPasswordJustEntered());
    EXPECT_TRUE(runTask(cubit->onPasswordSubmitted(QStringLiteral("4321"))));
    EXPECT_TRUE(cubit->state().confirmState.isComplete());
    EXPECT_EQ(context.device().accessToken(), QStringLiteral("new-access-token"));
    EXPECT_EQ(context.user().user().password, QStringLiteral("4321"));
    EXPECT_TRUE(context.user().isPasswordJustEntered());
    vc->advance(10001);
    EXPECT_FALSE(context.user().isPasswordJustEntered());
}

TEST_F(ConfirmPasswordCubitTest, SecondSubmitWhileCheckingIsIgnored)
{
    script.slow = true;
    bool firstDone = false;
    bool firstResult = false;
    auto first = [&]() -> QCoro::Task<void> {
        firstResult = co_await cubit->onPasswordSubmitted(QStringLiteral("1234"));
        firstDone = true;
    };
    auto running = test::start(first());
    EXPECT_TRUE(cubit->state().isConfirming());
    EXPECT_FALSE(runTask(cubit->onPasswordSubmitted(QStringLiteral("1234"))));
    EXPECT_EQ(script.checks, 1);
    vc->advance(100);
    for (int i = 0; i < 20 && !firstDone; ++i)
        tallyra::test::settle();
    EXPECT_TRUE(firstDone);
    EXPECT_TRUE(firstResult);
}

TEST_F(ConfirmPasswordCubitTest, AnotherUserSignedInMeanwhileChangesNothing)
{
    script.slow = true;
    bool done = false;
    bool result = true;
    auto run = [&]() -> QCoro::Task<void> {
        result = co_await cubit->onPasswordSubmitted(QStringLiteral("1234"));
        done = true;
    };
    auto running = test::start(run());
    context.user().setUser(confirmUser(QStringLiteral("1002")));
    vc->advance(100);
    for (int i = 0; i < 20 && !done; ++i)
        tallyra::test::settle();
    EXPECT_TRUE(done);
    EXPECT_FALSE(result);
    EXPECT_NE(context.device().accessToken(), QStringLiteral("new-access-token"));
}

TEST_F(ConfirmPasswordCubitTest, RefusalRereadsTheLockAndLockedSignsOut)
{
    script.checkFailure = confirmRefusal(401);
    script.lock.pinLocked = true;
    EXPECT_FALSE(runTask(cubit->onPasswordSubmitted(QStringLiteral("9999"))));
    EXPECT_EQ(script.lockReads, 1);
    EXPECT_EQ(script.tenantUids, QStringList{QStringLiteral("tenant-demo")});
    EXPECT_EQ(cubit->state().errorMessage(), QStringLiteral("Wrong PIN"));
    ASSERT_TRUE(cubit->state().lockRecord());
    EXPECT_TRUE(cubit->state().lockRecord()->pinLocked);
    EXPECT_EQ(script.signOuts, 1);
    EXPECT_EQ(context.notifier().takeAccessTokenRefusedTenantUserUid(), QStringLiteral("uid-1001"));
}

TEST_F(ConfirmPasswordCubitTest, LockFoundAfterTheDialogClosedStillSignsOut)
{
    script.checkFailure = confirmRefusal(401);
    script.lock.pinLocked = true;
    script.slow = true;
    bool done = false;
    auto run = [&]() -> QCoro::Task<void> {
        co_await cubit->onPasswordSubmitted(QStringLiteral("9999"));
        done = true;
    };
    auto running = test::start(run());
    cubit->close();
    vc->advance(100);
    for (int i = 0; i < 20 && !done; ++i)
        tallyra::test::settle();
    ASSERT_TRUE(done);
    EXPECT_EQ(script.lockReads, 1);
    EXPECT_EQ(script.signOuts, 1);
    EXPECT_EQ(context.notifier().takeAccessTokenRefusedTenantUserUid(), QStringLiteral("uid-1001"));
    // Nothing is published once closed.
    EXPECT_TRUE(cubit->state().confirmState.isInProgress());
}

TEST_F(ConfirmPasswordCubitTest, RefusalWithAWaitKeepsTheUserSignedIn)
{
    script.checkFailure = confirmRefusal(401);
    script.lock.pinLockedUntil = api::DateTime::fromQDateTime(appClock().now().addSecs(60));
    EXPECT_FALSE(runTask(cubit->onPasswordSubmitted(QStringLiteral("9999"))));
    ASSERT_TRUE(cubit->state().lockRecord());
    EXPECT_TRUE(cubit->state().lockRecord()->pinLockedUntil);
    EXPECT_EQ(script.signOuts, 0);
}

TEST_F(ConfirmPasswordCubitTest, OtherFailuresKeepTheLastLock)
{
    script.checkFailure = confirmRefusal(401);
    script.lock.pinLockedUntil = api::DateTime::fromQDateTime(appClock().now().addSecs(60));
    runTask(cubit->onPasswordSubmitted(QStringLiteral("9999")));
    const auto before = cubit->state().pinLock;

    script.checkFailure = std::make_exception_ptr(NoInternetConnectionException());
    runTask(cubit->onPasswordSubmitted(QStringLiteral("9999")));
    EXPECT_EQ(script.lockReads, 1);
    EXPECT_EQ(cubit->state().pinLock, before);
    EXPECT_EQ(cubit->state().errorMessage(), QStringLiteral("The device is not connected to the internet"));

    // A failed lock read keeps the refusal's text and gives no lock.
    script.checkFailure = confirmRefusal(401);
    script.lockReadFails = true;
    runTask(cubit->onPasswordSubmitted(QStringLiteral("9999")));
    EXPECT_TRUE(cubit->state().pinLock.isError());
    EXPECT_FALSE(cubit->state().lockRecord());
    EXPECT_EQ(cubit->state().errorMessage(), QStringLiteral("Wrong PIN"));
    EXPECT_EQ(script.signOuts, 0);
}

TEST(ConfirmPasswordScreen, ScreenIsNeverLocked) { EXPECT_FALSE(isScreenLocked()); }

} // namespace
