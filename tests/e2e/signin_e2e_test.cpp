#include <gtest/gtest.h>

#include <QPointer>

#include <QLineEdit>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/auth/auth_cubit.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/login/view/login_device_users_widget.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/login/view/login_small_views.h"
#include "app/main/startup.h"
#include "app/main/tallyra_sales_app_view.h"
#include "app/main/view_failure.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/app_routes.h"
#include "app/root/root_navigator.h"
#include "app/root/tallyra_sales_app.h"
#include "core/state/requests_in_flight.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/network/network_manager.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "standin/server.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// The program run with the login page's two forms at hand.
class SigninProgramRun : public test::ProgramRun {
public:
    using ProgramRun::ProgramRun;

    // Looks the form up afresh at each call, since the navigator changes pages during a test. It
    // is null while there is no navigator, another page is current or the page has no view, so it
    // can serve as a wait condition.
    LoginFormUserWidget* form()
    {
        auto* page = navigator() ? qobject_cast<LoginPage*>(navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    LoginDeviceUsersWidget* deviceUsers()
    {
        auto* page = navigator() ? qobject_cast<LoginPage*>(navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->deviceUsers() : nullptr;
    }
};

// No target is passed, so the right field must already have the focus. Keys are found by their
// distance from Key_0 and Key_A, which holds for digits and the letters a to z: '4' gives Key_0 +
// 4, and 'd' or 'D' gives Key_A + 3.
void typeSigninKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

class SigninEndToEnd : public test::StandinClientTest {
protected:
    // Links the PC through the onboarding page and goes on to the sign-in.
    void link(SigninProgramRun& run, const QString& code, bool touchMode = false)
    {
        // The page goes once the PC is linked, maybe while the wait below still looks at it.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        // A failed ASSERT returns from this helper alone, so callers wrap link() in
        // ASSERT_NO_FATAL_FAILURE to stop the test too.
        ASSERT_TRUE(onboarding);
        // The three codes follow one another with Return between them, and Ctrl+Return submits the
        // form.
        typeSigninKeys(code);
        test::tap(Qt::Key_Return);
        typeSigninKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeSigninKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // The QPointer turns null when the page is deleted. Testing it first counts that as linked
        // and keeps view() from being called on a page that is gone.
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        // With the page already gone, this Return would land on the sign-in page instead.
        if (onboarding)
            test::tap(Qt::Key_Return);
        // touchMode must match the code given: touch001 leads to the chooser, demo1234 to the
        // keyboard form. The chooser must also have a button, because callers go straight on to
        // click one.
        if (touchMode)
            ASSERT_TRUE(test::pumpUntil(
                [&] { return run.deviceUsers() && !run.deviceUsers()->userButtons().isEmpty(); }, 10000));
        else
            ASSERT_TRUE(test::pumpUntil([&] { return run.form() != nullptr; }, 10000));
    }
    // Expects the focus in an empty user code field. It returns without waiting for the answer, so
    // the caller has to wait for the effect it needs.
    void signIn(const QString& code, const QString& pin)
    {
        typeSigninKeys(code);
        test::tap(Qt::Key_Return);
        typeSigninKeys(pin);
        test::tap(Qt::Key_Return);
    }
    QString folder() const { return dir.filePath(QStringLiteral("data")); }

    // Declared in the fixture, so it outlives the runs that are local to a test body and is
    // removed after they have ended.
    QTemporaryDir dir;
};

} // namespace

TEST_F(SigninEndToEnd, TheLoginPageSignsInTheDemoUser)
{
    SigninProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(link(run, QStringLiteral("demo1234")));
    // signIn() types without setting the focus, so the page must have put it here by itself.
    EXPECT_EQ(QApplication::focusWidget(), run.form()->userCodeField()->editor());
    test::screenshot(&run.window(), QStringLiteral("e2e_login_page"));
    signIn(QStringLiteral("1001"), QStringLiteral("1234"));
    // On a timeout the failure message carries the banner's text, if one is up, to show what the
    // program told the user.
    ASSERT_TRUE(test::pumpUntil([&] { return run.auth().state().status == AuthStatus::authenticated; }, 10000))
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    EXPECT_EQ(run.auth().state().user.username, QStringLiteral("1001"));
    EXPECT_EQ(UserManager::instance().user().tenantUser->tenantUserUid, QStringLiteral("user-demo-1"));
    // The route may follow the auth state a little later. The result of this wait is ignored
    // because the check below fails on the same condition and prints both names.
    test::pumpUntil([&] { return run.navigator()->currentRouteName() == AppRoutes::authenticated(); });
    EXPECT_EQ(run.navigator()->currentRouteName(), AppRoutes::authenticated());
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_signed_in"));
}

TEST_F(SigninEndToEnd, ThreeWrongPinsShowTheWait)
{
    SigninProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(link(run, QStringLiteral("demo1234")));
    for (int i = 0; i < 3; ++i) {
        // Later rounds empty the field first, so that 1002 is not added to what it still holds.
        if (i > 0) {
            run.form()->userCodeField()->editor()->setFocus();
            run.form()->userCodeField()->lineEdit()->clear();
        }
        signIn(QStringLiteral("1002"), QStringLiteral("1111"));
        ASSERT_TRUE(test::pumpUntil(
            [&] { return standin.store().userByUid(QStringLiteral("user-demo-2"))->wrongPins == i + 1; }));
        test::pumpEvents(100);
    }
    ASSERT_TRUE(test::pumpUntil([&] { return run.form()->isHeld(); }, 5000));
    const PinHold hold = run.form()->notice()->hold();
    EXPECT_EQ(hold.kind, PinHoldENUM::wait);
    // The hold counts down while the test runs, so up to five seconds may already have gone.
    EXPECT_GE(hold.seconds, 55);
    EXPECT_LE(hold.seconds, 60);
    // A minute's hold, read a few seconds in.
    const QString waitShown = hold.seconds == 60 ? QStringLiteral("1:00") : QStringLiteral("0:%1").arg(hold.seconds);
    // In the range checked above, 60 reads as 1:00 and 57 as 0:57, with no zero to pad. The text
    // is Norwegian although SetUp() chose English, so the language has changed on the way here.
    EXPECT_EQ(run.form()->notice()->text(), QStringLiteral("For mange feil forsøk. Prøv igjen om %1.").arg(waitShown));
    EXPECT_FALSE(run.form()->passwordField()->isEnabled());
    EXPECT_FALSE(run.form()->signInButton()->isEnabled());
    test::screenshot(&run.window(), QStringLiteral("e2e_login_wait"));
    EXPECT_EQ(run.auth().state().status, AuthStatus::unauthenticated);
    // The notice counts down.
    const int before = run.form()->notice()->hold().seconds;
    // The notice is asked again on each pass, as hold is a copy from earlier and does not count
    // down.
    EXPECT_TRUE(test::pumpUntil([&] { return run.form()->notice()->hold().seconds < before; }, 3000));
    // Padded to two digits here, so 9 seconds would read 0:09.
    EXPECT_EQ(run.form()->notice()->text(),
              QStringLiteral("For mange feil forsøk. Prøv igjen om 0:%1.")
                  .arg(run.form()->notice()->hold().seconds, 2, 10, QLatin1Char('0')));
}

// The PIN is entered in two ways that must end up in the same field: 2, 3 and 4 by clicks on the
// pad, then 5 from the keyboard, giving 2345.
TEST_F(SigninEndToEnd, TheTouchModePcSignsInThroughThePad)
{
    SigninProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(link(run, QStringLiteral("touch001"), true));
    test::pumpEvents(100);
    test::screenshot(&run.window(), QStringLiteral("e2e_touch_chooser"));
    DeviceUserButtonWidget* ola = nullptr;
    // Found by label, so the order of the buttons does not matter. Without a match ola stays null
    // and the test stops before the click.
    for (auto* b : run.deviceUsers()->userButtons())
        if (b->label() == u"Ola Hansen")
            ola = b;
    ASSERT_TRUE(ola);
    QTest::mouseClick(ola, Qt::LeftButton);
    LoginDeviceUserView* dialog = nullptr;
    // The dialog may open some time after the click, so each pass looks it up again and leaves the
    // pointer in dialog for the steps below.
    ASSERT_TRUE(test::pumpUntil([&] {
        auto* host = DialogHost::of(&run.window());
        dialog = host && host->top() ? host->top()->findChild<LoginDeviceUserView*>() : nullptr;
        return dialog != nullptr;
    }));
    for (int d : {2, 3, 4})
        QTest::mouseClick(dialog->numpad()->digitKey(d), Qt::LeftButton);
    test::tap(Qt::Key_5);
    EXPECT_EQ(dialog->pinField()->text(), QStringLiteral("2345"));
    QTest::mouseClick(dialog->signInButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return run.auth().state().status == AuthStatus::authenticated; }, 10000))
        << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
    EXPECT_EQ(run.auth().state().user.username, QStringLiteral("1002"));
    EXPECT_EQ(DialogHost::of(&run.window())->top(), nullptr) << "the dialog closed";
}

// A run that ends while the sale it just opened is still reading leaves nothing behind: the next
// run, a PC not linked yet, sends no request and meets none of the ended run's answers.
TEST_F(SigninEndToEnd, ARunEndedAtTheSignInLeavesNoRequestToTheNextRun)
{
    struct EndCase {
        const char* name;
        // An operation the stand-in holds past the run's end, if any.
        QString held;
    };
    const EndCase cases[] = {
        {"the sale's first reads under way", {}},
        {"the till read held by the stand-in", QStringLiteral("getTillStatusByDeviceInToken")},
    };
    int index = 0;
    for (const EndCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++index;
        {
            SigninProgramRun run(dir.filePath(QStringLiteral("a-%1").arg(index)));
            ASSERT_NO_FATAL_FAILURE(link(run, QStringLiteral("touch001"), true));
            // Set after the linking, so that the linking itself is not slowed. The 5000 ms are
            // longer than the 1500 ms the next run is watched for, which leaves the answer
            // outstanding throughout.
            if (!c.held.isEmpty()) {
                standin::RouteFault held;
                held.kind = standin::RouteFault::Kind::Late;
                held.delayMs = 5000;
                standin.faultRoute(c.held, held);
            }
            DeviceUserButtonWidget* ola = nullptr;
            for (auto* b : run.deviceUsers()->userButtons())
                if (b->label() == u"Ola Hansen")
                    ola = b;
            ASSERT_TRUE(ola);
            QTest::mouseClick(ola, Qt::LeftButton);
            LoginDeviceUserView* dialog = nullptr;
            ASSERT_TRUE(test::pumpUntil([&] {
                auto* host = DialogHost::of(&run.window());
                dialog = host && host->top() ? host->top()->findChild<LoginDeviceUserView*>() : nullptr;
                return dialog != nullptr;
            }));
            for (int d : {2, 3, 4, 5})
                QTest::mouseClick(dialog->numpad()->digitKey(d), Qt::LeftButton);
            QTest::mouseClick(dialog->signInButton(), Qt::LeftButton);
            ASSERT_TRUE(test::pumpUntil([&] { return run.auth().state().status == AuthStatus::authenticated; }, 10000));
        }
        // Asked before the test pumps any more events, so the run must have ended its requests
        // while it was being destroyed.
        EXPECT_EQ(RequestsInFlight::instance().count(), 0) << "the run's requests ended with it";
        const qsizetype answeredBefore = standin.received().size();
        int requestsEnded = 0;
        // count() alone would miss a request that starts and ends while the next run is up, since
        // it would be back at 0. The signal leaves a trace of it.
        const QMetaObject::Connection counting = QObject::connect(
            &RequestsInFlight::instance(), &RequestsInFlight::allEnded, [&requestsEnded] { ++requestsEnded; });
        {
            // A folder of its own makes this a PC that is not linked, and the pumping gives
            // leftover work time to show itself.
            test::ProgramRun next(dir.filePath(QStringLiteral("b-%1").arg(index)));
            test::pumpEvents(1500);
            EXPECT_FALSE(next.device().hasOnboardingData());
        }
        // The sender is a singleton and the lambda refers to a local of this pass, so the
        // connection must go before the pass ends.
        QObject::disconnect(counting);
        EXPECT_EQ(requestsEnded, 0) << "requests made while the next run was up";
        QStringList reached;
        // Requests are listed by operation, or by method and path where there is none, so a
        // failure prints which ones came.
        for (qsizetype i = answeredBefore; i < standin.received().size(); ++i) {
            const auto& r = standin.received()[i];
            reached << (r.operationId.isEmpty() ? QString::fromLatin1(r.method) + u' ' + r.path : r.operationId);
        }
        EXPECT_EQ(reached, QStringList{}) << "the stand-in heard from the ended run";
    }
}
