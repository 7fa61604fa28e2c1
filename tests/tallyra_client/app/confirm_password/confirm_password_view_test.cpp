/*
 * Drives the PIN question that guards a sale or a credit through its real dialog, with a scripted
 * backend and a virtual clock in place of server and time. The fixture registers the fakes, signs
 * a user in and shows a host widget; a test then sets the tenant's switches, starts the gate and
 * looks up the dialog in the top layer. Keys reach the backend lambdas, which record what was sent
 * and accept, refuse or fail it, and the outcome returns as an answer slot, an error text or a
 * lock. Switches and backend flags have to be set before the step that reads them. Tests that
 * leave a question open end it with Escape.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/confirm_password/confirm_password_dialog.h"
#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_small_views.h"
#include "app/root/app_routes.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/tenant.h"
#include "data/models/tenant_user.h"
#include "data/repository/exceptions.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/scoped_scan_detector.h"
#include "support/screenshot.h"
#include "tallyra_api/api_exception.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Member order matters here: the clock is constructed before the device and root contexts and
// destroyed after them, so it outlives whatever they still run. The provider lambdas capture this
// fixture and write to its counters and flags.
class ConfirmGateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // Providers are registered before the host is shown, so the dialog finds the fakes when a
        // test opens it.
        root.root().provide<ConfirmPasswordBackend>([this](TallyraSalesApp&) {
            ConfirmPasswordBackend b;
            b.confirmPassword = [this](QString password, QString) -> QCoro::Task<QString> {
                // Recorded before the outcome is chosen, so refused and failed attempts appear in
                // the list as well as accepted ones.
                typed << password;
                // Tested ahead of the PIN, so with the flag set even 1234 fails. The exception is
                // thrown inside the coroutine and reaches the caller where it awaits the task.
                if (serverError) {
                    api::HttpResponse response;
                    response.statusCode = 500;
                    response.bodyBytes = QByteArrayLiteral(R"({"code":"ErrInternal","message":"Server is busy"})");
                    throw TallyraCoreApiException(api::ApiException(response));
                }
                if (password != u"1234") {
                    api::HttpResponse response;
                    response.statusCode = 401;
                    response.bodyBytes = QByteArrayLiteral(R"({"code":"ErrWrongCredentials","message":"Wrong PIN"})");
                    throw TallyraCoreApiException(api::ApiException(response));
                }
                co_return QStringLiteral("access-2");
            };
            b.getTenantAccountPinLock = [this](QString) -> QCoro::Task<TenantUserPinLock> {
                // Counts reads, which lets a test prove that some failures do not ask for the lock
                // at all. The value is taken from the fixture at call time, so a test can set it
                // after SetUp.
                ++lockReads;
                co_return TenantUserPinLock(lockAfterRefusal);
            };
            b.signOut = []() -> QCoro::Task<void> { co_return; };
            return std::make_shared<ConfirmPasswordBackend>(b);
        });
        root.root().provide<AppIntents>([this](TallyraSalesApp&) {
            auto intents = std::make_shared<AppIntents>();
            // Logging out is reduced to a count: the user stays signed in and no layer is closed,
            // so what happens to the dialog afterwards is its own doing.
            intents->logout = [this](QWidget*) { ++logOuts; };
            return intents;
        });
        signIn(QStringLiteral("Kari Nordmann"));
        host = new QWidget;
        root.show(host);
    }
    // Signs in user 1001, outside the just-entered window; a null display name gives no tenant user.
    void signIn(const QString& displayName)
    {
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        // Null and empty differ: QString() leaves the tenant user out, while an empty literal
        // creates one whose display name is blank. isEmpty() would merge the two cases.
        if (!displayName.isNull()) {
            TenantUser tu;
            tu.tenantUserUid = QStringLiteral("user-demo-1");
            tu.displayName = displayName;
            user.tenantUser = tu;
        }
        device.user().setUser(user);
        // Eleven seconds is just past the ten in which a fresh entry spares the user the question.
        // Without this step the first gate of a test could pass unasked.
        vc->advance(11000);
    }
    // Replaces the device info and waits for the store to finish, so a gate started on the next
    // line reads the new switches.
    void settings(bool sale, bool credit)
    {
        DeviceInfo info;
        info.tenantInfo.appSettings.requirePinCodeForSale = sale;
        info.tenantInfo.appSettings.requirePinCodeForCredit = credit;
        test::runTask(device.device().setDeviceInfo(info));
    }
    // Starts the gate and returns where its answer lands.
    std::shared_ptr<std::optional<bool>> gate(bool isCredit)
    {
        // Three outcomes are told apart: no value means still waiting, true means go on, false
        // means stopped. The slot is shared because the coroutine may write to it long after this
        // method has returned.
        auto answer = std::make_shared<std::optional<bool>>();
        // Captures nothing and takes its inputs by value. A coroutine keeps its parameters in its
        // own frame but reaches captures through the lambda object, and this one dies when gate()
        // returns while the dialog is still open.
        auto run = [](QWidget* context, bool credit, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
            auto ask = onConfirmPassword(context, credit);
            *out = co_await std::move(ask);
        };
        spawn(run(host, isCredit, answer), QStringLiteral("ConfirmGateTest"));
        // Lets the dialog appear or, when no question is needed, lets the answer land, so callers
        // can check either one straight away.
        test::pumpEvents(30);
        return answer;
    }
    // Looks the dialog up afresh on each call and gives null both without a top layer and when
    // that layer holds no such view. Tests use the null to show that nothing was asked, so assert
    // it before dereferencing.
    ConfirmPasswordView* view()
    {
        return root.topLayer() ? root.topLayer()->findChild<ConfirmPasswordView*>() : nullptr;
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    QWidget* host = nullptr;
    QStringList typed;
    TenantUserPinLock lockAfterRefusal;
    bool serverError = false;
    int lockReads = 0;
    int logOuts = 0;
};

TEST_F(ConfirmGateTest, SettingsDecideWhetherToAsk)
{
    // Each switch governs its own kind of action. In the second row credit needs a PIN but the
    // action is a sale, so nothing is asked; the last row is the mirror image.
    const struct {
        bool sale;
        bool credit;
        bool isCredit;
        bool asks;
    } cases[] = {
        {false, false, false, false}, {false, true, false, false}, {false, true, true, true},
        {true, false, false, true},   {true, false, true, false},
    };
    // Rows share one fixture, so an open question must be answered before the next row, or view()
    // would find the old dialog. The third and fourth rows both ask with no time passing between
    // them: stopping with Escape does not count as a PIN entry.
    for (const auto& c : cases) {
        settings(c.sale, c.credit);
        auto answer = gate(c.isCredit);
        EXPECT_EQ(view() != nullptr, c.asks) << c.sale << c.credit << c.isCredit;
        if (c.asks) {
            EXPECT_FALSE(answer->has_value());
            test::tap(Qt::Key_Escape);
            test::pumpUntil([&] { return answer->has_value(); });
            EXPECT_EQ(*answer, std::optional<bool>(false)) << "Escape stops the action";
        } else {
            EXPECT_EQ(*answer, std::optional<bool>(true));
        }
    }
}

TEST_F(ConfirmGateTest, TheRightPinConfirmsAndTheNextActionWithinTenSecondsAsksNothing)
{
    // Both switches are on so that the later credit action would ask if the first confirmation did
    // not cover it.
    settings(true, true);
    auto first = gate(false);
    ASSERT_TRUE(view());
    EXPECT_EQ(QApplication::focusWidget(), view()->pinField()->field()->editor());
    test::screenshot(&root.window(), QStringLiteral("confirm_pin_dialog"));
    test::typeText(QStringLiteral("4321"));
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return !view()->errorLabel()->text().isEmpty(); });
    EXPECT_EQ(view()->errorLabel()->text(), QStringLiteral("Wrong PIN"));
    // The refused digits must go, or the second attempt would be sent as 43211234.
    EXPECT_TRUE(view()->pinField()->field()->text().isEmpty());
    test::pumpEvents(20);
    EXPECT_EQ(QApplication::focusWidget(), view()->pinField()->field()->editor());

    test::typeText(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return first->has_value(); });
    EXPECT_EQ(*first, std::optional<bool>(true));
    EXPECT_EQ(typed, (QStringList{QStringLiteral("4321"), QStringLiteral("1234")}));
    // Nine seconds after the right PIN is still inside the window. The first action was a sale and
    // the second is a credit, so one entry covers both kinds.
    vc->advance(9000);
    auto second = gate(true);
    EXPECT_EQ(view(), nullptr);
    EXPECT_EQ(*second, std::optional<bool>(true));
}

TEST_F(ConfirmGateTest, AWaitDisablesThePinAndConfirm)
{
    settings(true, false);
    // Taken from the app clock, which the fixture drives, so that advancing it moves the
    // countdown: 65 seconds ahead reads as 1:05. It has to be set before Enter, because the
    // refusal is what triggers the read of the lock.
    lockAfterRefusal.pinLockedUntil = api::DateTime::fromQDateTime(appClock().now().addSecs(65));
    auto answer = gate(false);
    ASSERT_TRUE(view());
    test::typeText(QStringLiteral("1111"));
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return view()->notice()->hold().isHeld(); });
    EXPECT_EQ(view()->notice()->text(), QStringLiteral("Too many wrong attempts. Try again in 1:05."));
    EXPECT_FALSE(view()->pinField()->field()->isEnabled());
    EXPECT_FALSE(view()->confirmButton()->isEnabled());
    test::pumpEvents(20);
    // Disabling the PIN field and the confirm button would leave the keyboard without a target, so
    // focus is expected on the button that still works.
    EXPECT_EQ(QApplication::focusWidget(), view()->changeUserButton());
    EXPECT_TRUE(view()->notice()->isVisible());
    test::screenshot(&root.window(), QStringLiteral("confirm_pin_dialog_wait"));
    vc->advance(1000);
    EXPECT_EQ(view()->notice()->text(), QStringLiteral("Too many wrong attempts. Try again in 1:04."));
    // 64 of the 65 seconds have now passed. The field must still be disabled with one second left,
    // and the next advance reaches the end exactly.
    vc->advance(63000);
    EXPECT_FALSE(view()->pinField()->field()->isEnabled());
    vc->advance(1000);
    test::pumpEvents(20);
    EXPECT_FALSE(view()->notice()->hold().isHeld());
    EXPECT_TRUE(view()->pinField()->field()->isEnabled());
    EXPECT_TRUE(view()->confirmButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), view()->pinField()->field()->editor())
        << "the end of the wait focuses the PIN";
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return answer->has_value(); });
}

TEST_F(ConfirmGateTest, AScannersEnterDoesNotConfirm)
{
    test::ScopedScanDetector detector;
    settings(true, false);
    auto answer = gate(false);
    ASSERT_TRUE(view());
    // A burst 10 ms apart ended by Enter is a scan: its Enter is swallowed.
    quint64 t = 5000;
    // Eight digits at 5000 to 5070 ms, with Enter at 5080. The casts work because Qt's key codes
    // for digits equal their character codes.
    for (const QChar c : QStringLiteral("12345678")) {
        const Qt::Key key = Qt::Key(c.unicode());
        test::keyDown(key, {}, t, false, QString(c));
        test::keyUp(key, {}, t + 2);
        t += 10;
    }
    test::keyDown(Qt::Key_Return, {}, t, false);
    test::keyUp(Qt::Key_Return, {}, t + 2);
    // Gives a wrongly accepted Enter time to reach the backend; checking at once could pass merely
    // because nothing had run yet.
    test::pumpEvents(20);
    EXPECT_TRUE(typed.isEmpty()) << "nothing was sent";
    EXPECT_FALSE(answer->has_value());
    // Typed by hand, Enter confirms.
    view()->pinField()->field()->setText(QString());
    // A long pause separates the typing from the burst. Digits then come at 10080, 10380, 10680
    // and 10980 ms and Enter at 11280, far too slow for a scan. The field was emptied first so
    // that only these four are sent.
    t += 5000;
    for (const QChar c : QStringLiteral("1234")) {
        const Qt::Key key = Qt::Key(c.unicode());
        test::keyDown(key, {}, t, false, QString(c));
        test::keyUp(key, {}, t + 2);
        t += 300;
    }
    test::keyDown(Qt::Key_Return, {}, t, false);
    test::pumpUntil([&] { return answer->has_value(); });
    EXPECT_EQ(typed, QStringList{QStringLiteral("1234")});
    EXPECT_EQ(*answer, std::optional<bool>(true));
}

TEST_F(ConfirmGateTest, TheNameIsTheDisplayNameElseTheUserName)
{
    settings(true, false);
    // The last two rows reach the user name by different routes: one has a tenant user with a
    // blank name, the other has no tenant user.
    const struct {
        const char* name;
        QString displayName;
        QString shown;
    } cases[] = {{"display name", QStringLiteral("Kari Nordmann"), QStringLiteral("Kari Nordmann")},
                 {"empty display name", QStringLiteral(""), QStringLiteral("1001")},
                 {"no tenant user", QString(), QStringLiteral("1001")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Signing in again also moves the clock on by 11 seconds, so each row is asked anew.
        signIn(c.displayName);
        auto answer = gate(false);
        ASSERT_TRUE(view());
        auto* name = view()->findChild<QLabel*>(QStringLiteral("confirmPasswordUserName"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), c.shown);
        test::tap(Qt::Key_Escape);
        test::pumpUntil([&] { return answer->has_value(); });
    }
}

TEST_F(ConfirmGateTest, ChangeUserLogsOutAndLeavesTheDialogOpen)
{
    settings(true, false);
    auto answer = gate(false);
    ASSERT_TRUE(view());
    QTest::mouseClick(view()->changeUserButton(), Qt::LeftButton);
    test::pumpEvents(30);
    // The click must reach the logout intent exactly once, without sending a PIN or answering the
    // waiting action.
    EXPECT_EQ(logOuts, 1);
    EXPECT_TRUE(view()) << "the dialog does not close itself";
    EXPECT_FALSE(answer->has_value());
    EXPECT_TRUE(typed.isEmpty());
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return answer->has_value(); });
}

TEST_F(ConfirmGateTest, AServerErrorShowsItsTextWithoutReadingTheLock)
{
    settings(true, false);
    // The PIN typed below is the right one, so the failure can come from this flag alone.
    serverError = true;
    auto answer = gate(false);
    ASSERT_TRUE(view());
    // Typed by hand, so that the scan detector, when running, leaves the Enter alone.
    quint64 t = 100000;
    for (const QChar c : QStringLiteral("1234")) {
        const Qt::Key key = Qt::Key(c.unicode());
        test::keyDown(key, {}, t, false, QString(c));
        test::keyUp(key, {}, t + 2);
        t += 300;
    }
    test::keyDown(Qt::Key_Return, {}, t);
    test::keyUp(Qt::Key_Return, {}, t + 2);
    test::pumpUntil([&] { return !view()->errorLabel()->text().isEmpty(); });
    EXPECT_EQ(typed, QStringList{QStringLiteral("1234")});
    EXPECT_EQ(view()->errorLabel()->text(), QStringLiteral("Server is busy"));
    EXPECT_TRUE(view()->errorLabel()->isVisibleTo(view()));
    // A refused PIN leads to a read of the lock, but a 500 says nothing about the PIN, so the
    // count must stay at zero.
    EXPECT_EQ(lockReads, 0);
    EXPECT_TRUE(view()->pinField()->field()->text().isEmpty());
    test::pumpEvents(20);
    // The user must be able to retry at once: the field is empty, enabled and focused, and the
    // action is still waiting.
    EXPECT_TRUE(view()->pinField()->field()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), view()->pinField()->field()->editor());
    EXPECT_FALSE(answer->has_value());
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return answer->has_value(); });
}

} // namespace
