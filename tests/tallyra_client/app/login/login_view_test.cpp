#include <gtest/gtest.h>

#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include "app/login/cubit/login_cubit.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/login/view/login_small_views.h"
#include "app/login/view/mossbit_animations.h"
#include "core/enums/tenant_enums.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/ui/display_helpers.h"
#include "data/models/auth/login_response.h"
#include "data/models/tenant.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/covers_every_pixel.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/screenshot.h"
#include "support/style_events.h"
#include "tallyra_api/api_exception.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Handed out as an exception_ptr so that the login lambda can rethrow it from inside its
// coroutine. The message in the body is the very sentence
// RefusedLockedUserIsHeldUntilTheCodeChanges expects in the banner, so the two must change
// together.
std::exception_ptr viewRefusal()
{
    api::HttpResponse response;
    response.statusCode = 401;
    response.bodyBytes = QByteArrayLiteral(R"({"code":"ErrWrongCredentials","message":"Wrong user code or password"})");
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(response)));
}

// Types digits and lower-case letters key by key into the focused control.
void typeLoginKeys(const QString& text)
{
    // A character that is no digit, letter or space is dropped without a word, so a text with a
    // hyphen would arrive shorter than it was written.
    for (QChar c : text) {
        // Qt numbers the keys 0 to 9 and A to Z in sequence, so '7' becomes Key_0 + 7 and 'c'
        // becomes Key_A + 2. That holds for ASCII alone: isLetter() also accepts 'å', which would
        // give a code beyond Key_Z.
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else if (c.isLetter())
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')),
                      c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier);
        else if (c == u' ')
            test::tap(Qt::Key_Space);
    }
}

// The order of the members matters: the virtual clock is built first and destroyed last, so device
// and root live wholly within it, and device precedes root because root is constructed from it.
class LoginViewTest : public ::testing::Test {
protected:
    // The backend has to be provided before openPage(), since the page signs in and reads its
    // users through it.
    void SetUp() override
    {
        // Many tests compare whole English sentences, so the language is fixed before any widget
        // makes its texts.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto reg = test::TestDeviceContext::registration(QStringLiteral("r1"), QStringLiteral("Demo Sport AS"),
                                                         QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                         QStringLiteral("1"));
        device.store({reg}, reg.onboardingUid);
        test::runTask(device.device().init());
        // Some of these lambdas are coroutines. Their captures live in the lambda object and not
        // in the coroutine's frame, so the backend that holds them must outlive each call still
        // under way.
        root.root().provide<LoginBackend>([this](TallyraSalesApp&) {
            LoginBackend b;
            b.getDeviceInformation = [this]() -> QCoro::Task<DeviceInfo> {
                DeviceInfo info;
                info.name = QStringLiteral("PC 1");
                info.storeInfo.name = QStringLiteral("Storgata");
                info.storeInfo.storeUid = QStringLiteral("store-demo-1");
                info.tillInfo.tlllNumber = 1;
                // Evaluated at each call, so the flag has to be set before the page is opened;
                // LoginTouchKeysTest does so ahead of the base SetUp.
                if (touchDevice) {
                    GeneralParameterResponse touch;
                    touch.key = QStringLiteral("TOUCH_MODE");
                    touch.value = QStringLiteral("ALWAYS");
                    info.settings.append(touch);
                }
                co_return info;
            };
            b.listDeviceUsers = [this](QList<TenantAccountTypeENUM>) -> QCoro::Task<QList<DeviceUser>> {
                // Counted so that a test can prove that one Enter leads to exactly one new read.
                ++userReads;
                // The page gets a copy of the list as it is now. A later change to users reaches
                // it only through another read.
                co_return QList<DeviceUser>(users);
            };
            b.login = [this](QString password, QString code) -> QCoro::Task<LoginResponse> {
                // Noted before the outcome is decided, so refused and lost sign-ins appear in sent
                // as well.
                sent << code + u'/' + password;
                // Checked ahead of lostOnce, and it stays on until a test clears it, so each
                // further sign-in is refused too.
                if (refuse)
                    std::rethrow_exception(viewRefusal());
                // std::exchange empties the field before the exception leaves, so just one sign-in
                // fails and the next goes through to the token.
                if (lostOnce)
                    std::rethrow_exception(std::exchange(lostOnce, nullptr));
                TallyraUser user;
                user.username = code;
                co_return LoginResponse{QStringLiteral("token"), user};
            };
            b.reinitialiseAuthentication = [] {};
            b.resetDevice = []() -> QCoro::Task<void> { co_return; };
            return std::make_shared<LoginBackend>(b);
        });
        openPage();
    }
    // Returns once the page has something to work with. The result of pumpUntil is not passed on,
    // so a test that needs the keyboard form asserts form() itself. A page opened earlier is not
    // deleted here; openSignedOut() does that first.
    void openPage()
    {
        page = new LoginPage(root.root());
        root.show(page);
        // The keyboard form, or in touch mode the user list.
        test::pumpUntil([&] { return page->view() && (form() || page->view()->body()->deviceUsers()); });
    }

    // Null until the view exists and while touch mode shows the user list instead. Tests ask for
    // it anew each time, as the form can come and go while the page stays open.
    LoginFormUserWidget* form() { return page->view() ? page->view()->body()->keyboardForm() : nullptr; }
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // The user, whose PIN is locked or in a wait, is refused; the form then holds it.
    bool refusedAs(const DeviceUser& user)
    {
        users = {user};
        refuse = true;
        typeLoginKeys(user.userCode);
        test::tap(Qt::Key_Return);
        typeLoginKeys(QStringLiteral("9999"));
        test::tap(Qt::Key_Return);
        return test::pumpUntil([&] { return form()->isHeld(); });
    }
    // Makes the three states the tests need: (true, 0) is a lock without end, (false, 65) a wait
    // of 65 seconds, and (false, 0) no hold at all, with pinLockedUntil left unset.
    DeviceUser lockedUser(bool locked, int waitSeconds)
    {
        DeviceUser u;
        u.tenantUserUid = QStringLiteral("user-demo-2");
        u.userCode = QStringLiteral("1002");
        u.firstname = QStringLiteral("Ola");
        u.lastname = QStringLiteral("Hansen");
        u.displayName = QStringLiteral("Ola Hansen");
        u.pinLocked = locked;
        // Measured from the application's clock, so advancing the virtual clock runs the wait down
        // without real time passing.
        if (waitSeconds > 0)
            u.pinLockedUntil = api::DateTime::fromQDateTime(appClock().now().addSecs(waitSeconds));
        return u;
    }

    // Opens a new page after the renewal of this user's access was refused.
    void openSignedOut(const DeviceUser& user)
    {
        users = {user};
        device.notifier().recordAccessTokenRefusal(user.tenantUserUid);
        // page is null before the destructor runs, so nothing that happens during the deletion can
        // reach the old page through it.
        delete std::exchange(page, nullptr);
        openPage();
        test::pumpUntil([&] { return page->cubit()->state().status == LoginStatus::ready; });
    }
    // The signed-out notice's sentence as it shows on the form; empty when none shows.
    QString shownSignedOutText()
    {
        // isVisibleTo() also counts a hidden parent between the label and the form, so a label
        // inside a hidden notice is passed over even though it still holds its text.
        for (auto* label : form()->findChildren<QLabel*>(QStringLiteral("loginSignedOutText")))
            if (label->isVisibleTo(form()))
                return label->text();
        return {};
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    LoginPage* page = nullptr;
    QList<DeviceUser> users;
    // One entry for each sign-in, in the form code/password, for example "kari/1234".
    QStringList sent;
    bool refuse = false;
    // The next sign-in's answer is lost on the way.
    std::exception_ptr lostOnce;
    bool touchDevice = false;
    int userReads = 0;
};

// A touch-mode PC: typing starts the keyboard form.
class LoginTouchKeysTest : public LoginViewTest {
protected:
    // The flag comes first because the base SetUp already opens the page, and the backend reports
    // TOUCH_MODE only if it is set by then.
    void SetUp() override
    {
        touchDevice = true;
        LoginViewTest::SetUp();
    }
    LoginFormWidget* body() { return page->view()->body(); }
};

// The counter is a member, so it exists before SetUp() opens the page and sees the form's first
// polish. Made inside the test body it would come too late and count none.
class LoginViewStylingTest : public LoginViewTest {
protected:
    test::NamedStyleEvents counter{QStringLiteral("loginFormUser")};
};

// A styled view moved to another parent is styled again whole: the page makes each view in place.
TEST_F(LoginViewStylingTest, TheFormIsStyledOnceInItsPlace)
{
    ASSERT_TRUE(form());
    EXPECT_EQ(counter.polishes, 1);
    EXPECT_EQ(counter.restylesAfterPolish, 0) << "styled again after it was placed";
}

// Qt paints nothing under a view that says it is opaque: it must then paint every pixel itself.
TEST_F(LoginViewTest, ThePageAndItsBackgroundSayTheyAreOpaqueOnlyWhenTheyCoverTheirWholeArea)
{
    auto* background = page->findChild<GlobalBackgroundWidget*>();
    ASSERT_TRUE(background);
    for (QWidget* view : {static_cast<QWidget*>(page), static_cast<QWidget*>(background)}) {
        SCOPED_TRACE(view->metaObject()->className());
        // A view that does not claim to be opaque may leave pixels to what lies beneath it, so
        // only a view that makes the claim is measured.
        if (!view->testAttribute(Qt::WA_OpaquePaintEvent))
            continue;
        EXPECT_EQ(test::uncoveredPixels(*view), 0);
    }
    // The claim has to follow the theme: with an alpha below 255 the background colour lets the
    // layer beneath show through, and the page may no longer call itself opaque.
    EXPECT_EQ(page->testAttribute(Qt::WA_OpaquePaintEvent),
              ThemeManager::instance().palette().background.alpha() == 255);
}

// Follows one sign-in by keyboard alone. "Kari" is typed with Shift on the K and must arrive as
// "kari"; the PIN is typed as "1234 " and must be sent without its trailing space.
TEST_F(LoginViewTest, EnterMovesOnAndSignsInWithTrimmedTexts)
{
    ASSERT_TRUE(form());
    EXPECT_EQ(QApplication::focusWidget(), form()->userCodeField()->editor()) << "the user code has the focus";
    // The mascot's intro is over after 900 ms, so the screenshot does not catch it halfway.
    vc->advance(1000);
    test::screenshot(&root.window(), QStringLiteral("login_keyboard_form"));
    typeLoginKeys(QStringLiteral("Kari"));
    EXPECT_EQ(form()->userCodeField()->text(), QStringLiteral("kari")) << "letters turn lower case";
    test::tap(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form()->passwordField()->editor());
    typeLoginKeys(QStringLiteral("1234 "));
    EXPECT_EQ(form()->passwordField()->lineEdit()->echoMode(), QLineEdit::Password);
    test::tap(Qt::Key_Return);
    EXPECT_EQ(sent, QStringList{QStringLiteral("kari/1234")});
    // The form may already be gone when the sign-in has gone through, which is as good as an
    // emptied field.
    EXPECT_TRUE(form() == nullptr || form()->passwordField()->text().isEmpty()) << "the PIN leaves the field";
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::authenticated; });
    EXPECT_EQ(root.auth().state().status, AuthStatus::authenticated);
}

// A sign-in whose answer was lost is told by its cause, not as a wrong PIN; the next one signs in.
TEST_F(LoginViewTest, ASignInWhoseAnswerWasLostIsToldByItsCauseAndTheNextSignsIn)
{
    ASSERT_TRUE(form());
    // A timeout takes the other failure path than viewRefusal(): the server's verdict is unknown,
    // so the user must not be treated as refused.
    lostOnce = std::make_exception_ptr(RequestTimedOutException());
    typeLoginKeys(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    typeLoginKeys(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] {
        return bannerText() == AppLocalizations::current().requestTimedOutExceptionMessage();
    })) << bannerText().toStdString();
    EXPECT_NE(root.auth().state().status, AuthStatus::authenticated);
    EXPECT_FALSE(form()->isHeld()) << "not held as a refused user";
    test::pumpEvents(20);
    test::screenshot(&root.window(), QStringLiteral("login_answer_lost"));
    // Focused by hand, since this test makes no claim about where the focus lies after a lost
    // answer.
    form()->passwordField()->editor()->setFocus();
    typeLoginKeys(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return root.auth().state().status == AuthStatus::authenticated; }));
    // The second entry shows that the user code stayed in its field and that the PIN field held
    // only the newly typed digits.
    EXPECT_EQ(sent, (QStringList{QStringLiteral("1001/1234"), QStringLiteral("1001/1234")}));
}

// A QLineEdit by default selects its whole text when Tab or Backtab brings the focus, and the next
// key would then replace "kari" by "x". The field has to undo that, so that typing goes on at the
// end.
TEST_F(LoginViewTest, TabbingBackToTheUserCodeKeepsItsText)
{
    ASSERT_TRUE(form());
    typeLoginKeys(QStringLiteral("kari"));
    test::tap(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form()->passwordField()->editor());
    test::tap(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), form()->userCodeField()->editor());
    EXPECT_FALSE(form()->userCodeField()->lineEdit()->hasSelectedText());
    typeLoginKeys(QStringLiteral("x"));
    EXPECT_EQ(form()->userCodeField()->text(), QStringLiteral("karix"));
}

// Validation does not stop at the first empty field: both show their error, and the focus ends in
// the last one, the PIN.
TEST_F(LoginViewTest, BothFieldsEmptyShowBothErrorsAndFocusThePin)
{
    QTest::mouseClick(form()->signInButton(), Qt::LeftButton);
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(form()->userCodeField()->shownError(), QStringLiteral("The field is required."));
    EXPECT_EQ(form()->passwordField()->shownError(), QStringLiteral("The field is required."));
    EXPECT_EQ(QApplication::focusWidget(), form()->passwordField()->editor());
    // Arrow Up goes back to the user code, Arrow Up there goes nowhere.
    test::tap(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form()->userCodeField()->editor());
    test::tap(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), form()->userCodeField()->editor());
}

// The hold belongs to the code that was refused. It empties and disables the PIN field, and
// therefore the focus has to be in the user code, the one field that can end it.
TEST_F(LoginViewTest, RefusedLockedUserIsHeldUntilTheCodeChanges)
{
    ASSERT_TRUE(refusedAs(lockedUser(true, 0)));
    EXPECT_EQ(bannerText(), QStringLiteral("Wrong user code or password"));
    EXPECT_TRUE(form()->passwordField()->text().isEmpty());
    EXPECT_FALSE(form()->passwordField()->isEnabled());
    EXPECT_FALSE(form()->signInButton()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form()->userCodeField()->editor());
    EXPECT_TRUE(form()->notice()->isVisibleTo(form()));
    EXPECT_EQ(form()->notice()->text(),
              QStringLiteral("Your PIN is locked. An administrator can give you a new PIN in Tallyra Admin."));
    test::pumpEvents(20);
    test::screenshot(&root.window(), QStringLiteral("login_keyboard_form_locked"));
    // Enter while held re-reads the users; the lock stays, so the focus stays.
    const int reads = userReads;
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return userReads > reads; });
    // Exactly one read: a single Enter must not start a second one.
    EXPECT_EQ(userReads, reads + 1);
    EXPECT_EQ(QApplication::focusWidget(), form()->userCodeField()->editor());
    // Backspace turns 1002 into 100, which is no longer the refused code, so the hold ends at once
    // and without asking the backend.
    test::tap(Qt::Key_Backspace);
    EXPECT_FALSE(form()->isHeld());
    EXPECT_FALSE(form()->notice()->isVisibleTo(form()));
    EXPECT_TRUE(form()->passwordField()->isEnabled());
    EXPECT_TRUE(form()->signInButton()->isEnabled());
}

// Counterpart of the test above: here the re-read that Enter starts finds the user free, so the
// hold ends although the code was not changed.
TEST_F(LoginViewTest, EnterInTheUserCodeMovesToThePinOnceTheLockWasLifted)
{
    ASSERT_TRUE(refusedAs(lockedUser(true, 0)));
    ASSERT_EQ(QApplication::focusWidget(), form()->userCodeField()->editor());
    // An administrator lifts the lock; Enter re-reads the users and finds it gone.
    users[0].pinLocked = false;
    const int reads = userReads;
    test::tap(Qt::Key_Return);
    // Waits for the focus and not for the read count, because the count rises when the read starts
    // and the form can react only once the answer is in.
    test::pumpUntil([&] { return QApplication::focusWidget() == form()->passwordField()->editor(); });
    EXPECT_EQ(userReads, reads + 1);
    EXPECT_EQ(QApplication::focusWidget(), form()->passwordField()->editor());
    EXPECT_FALSE(form()->notice()->isVisibleTo(form()));
    EXPECT_TRUE(form()->passwordField()->isEnabled());
    EXPECT_TRUE(form()->signInButton()->isEnabled());
}

TEST_F(LoginViewTest, ASignedOutUserWithoutAHoldGetsNoNotice)
{
    // A pinLockedUntil that lies in the past must count as no wait. Testing merely whether the
    // field is set would fail the second case.
    const struct {
        const char* name;
        std::optional<qint64> waitEndedSecsAgo;
    } cases[] = {{"no lock and no wait", std::nullopt}, {"a wait that ended 5 s ago", 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceUser user = lockedUser(false, 0);
        if (c.waitEndedSecsAgo)
            user.pinLockedUntil = api::DateTime::fromQDateTime(appClock().now().addSecs(-*c.waitEndedSecsAgo));
        openSignedOut(user);
        ASSERT_TRUE(form());
        // Rules out the trivial reason for an empty notice, namely that the page does not know who
        // was signed out.
        ASSERT_TRUE(page->cubit()->state().signedOutDeviceUser()) << "the signed-out user is known";
        EXPECT_EQ(shownSignedOutText(), QString());
        auto* notice = form()->findChild<LoginSignedOutNoticeWidget*>();
        ASSERT_TRUE(notice);
        // The notice widget itself is there in both cases; what must be missing is the lock or
        // wait inside it.
        EXPECT_EQ(notice->findChildren<GlobalPinLockNoticeWidget*>().size(), 0);
    }
}

// Checks both sides of the limit: 64 of the 65 seconds leave the notice standing, and the 65th
// takes it away. The wait is shown as minutes and seconds, so 65 reads 1:05.
TEST_F(LoginViewTest, ASignedOutUserInAWaitIsNamedUntilTheWaitEnds)
{
    openSignedOut(lockedUser(false, 65));
    ASSERT_TRUE(form());
    EXPECT_EQ(shownSignedOutText(), QStringLiteral("Ola Hansen was signed out."));
    auto* notice = form()->findChild<LoginSignedOutNoticeWidget*>();
    ASSERT_TRUE(notice);
    auto* lock = notice->findChild<GlobalPinLockNoticeWidget*>();
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->text(), QStringLiteral("Too many wrong attempts. Try again in 1:05."));
    vc->advance(64000);
    test::pumpEvents(20);
    EXPECT_EQ(shownSignedOutText(), QStringLiteral("Ola Hansen was signed out.")) << "one second is left";
    vc->advance(1000);
    test::pumpEvents(20);
    EXPECT_EQ(shownSignedOutText(), QString());
}

TEST_F(LoginViewTest, ForgotButtonsOpenTheirHelp)
{
    auto* button = form()->findChild<LoginForgotPinCodeButton*>();
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    test::pumpUntil([&] { return root.topLayer() != nullptr; });
    ASSERT_TRUE(root.topLayer());
    auto* text = root.topLayer()->findChild<QLabel*>(QStringLiteral("forgotLoginDetailsText"));
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Your PIN code is most likely")));
    auto* close = root.topLayer()->findChild<GlobalButton*>(QStringLiteral("forgotLoginDetailsClose"));
    ASSERT_TRUE(close);
    // With the focus on the close button, the Return further down is enough to close the dialog
    // without the mouse.
    EXPECT_EQ(QApplication::focusWidget(), close);
    test::screenshot(&root.window(), QStringLiteral("login_forgot_pin_dialog"));
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return root.topLayer() == nullptr; });
    EXPECT_EQ(root.topLayer(), nullptr);
}

// Each field has its own animation and controller, and the field with the focus decides which one
// is shown. The intro is the exception: it plays to its end first and only then follows the focus.
TEST_F(LoginViewTest, MascotFollowsTheUserCode)
{
    LoginMossbitFormUserWidget* mascot = form()->mascot();
    EXPECT_TRUE(mascot->isIntro());
    // A focus change during the intro moves nothing.
    form()->passwordField()->editor()->setFocus();
    EXPECT_TRUE(mascot->showsUserCodeAnimation());
    EXPECT_EQ(mascot->passwordController()->value(), 0.0);
    vc->advance(900);
    EXPECT_FALSE(mascot->isIntro());
    EXPECT_FALSE(mascot->showsUserCodeAnimation()) << "the intro ends on the animation of the focus";
    // The intro belongs to the user code animation, so that controller rests at 0.15 even though
    // the PIN has the focus by now.
    EXPECT_DOUBLE_EQ(mascot->userCodeController()->value(), 0.15);

    form()->userCodeField()->editor()->setFocus();
    vc->advance(500);
    EXPECT_TRUE(mascot->showsUserCodeAnimation());
    // The positions fit length / 30 kept between 0.15 and 0.64: 10 characters give 10 / 30, 25
    // would give 0.83 and stop at 0.64, and an empty field stops at 0.15.
    const struct {
        const char* typed;
        double position;
    } positions[] = {{"abcdefghij", 1.0 / 3.0}, {"abcdefghijabcdefghijabcde", 0.64}, {"", 0.15}};
    for (const auto& c : positions) {
        form()->userCodeField()->lineEdit()->setText(QString::fromLatin1(c.typed));
        // No time is advanced after setText(), so the mascot has to follow the text at once and
        // not through an animation.
        EXPECT_NEAR(mascot->userCodeController()->value(), c.position, 1e-9) << c.typed;
    }
    form()->passwordField()->editor()->setFocus();
    vc->advance(500);
    EXPECT_FALSE(mascot->showsUserCodeAnimation());
    EXPECT_DOUBLE_EQ(mascot->passwordController()->value(), 0.3);
    // The animation that is left goes back to its start, so that it begins from there when the
    // user code gets the focus again.
    EXPECT_DOUBLE_EQ(mascot->userCodeController()->value(), 0.0);
}

// Two idle animations take turns, with a pause of about ten seconds before the first. The timer
// must keep running after each one ends, or the sequence would stop there.
TEST_F(LoginViewTest, IdleMascotKnocksThenWatchesAndStopsInThePinField)
{
    MossbitIdleAnimationWidget* idle = form()->mascot()->idle();
    // 9990 ms and then 20 ms more put the two checks on either side of the ten-second mark.
    vc->advance(9990);
    EXPECT_FALSE(idle->isKnocking());
    vc->advance(20);
    EXPECT_TRUE(idle->isKnocking());
    vc->advance(2400);
    EXPECT_DOUBLE_EQ(idle->knockController()->value(), 0.15) << "the knock ends at 0.8 and comes back from 0.15";
    vc->advance(20000);
    EXPECT_TRUE(idle->isWatching());
    EXPECT_FALSE(idle->isKnocking());
    vc->advance(2500);
    EXPECT_TRUE(idle->isWatching()) << "the last animation stays shown while waiting";
    EXPECT_TRUE(idle->isIdleTimerRunning());

    form()->passwordField()->editor()->setFocus();
    // Checked without advancing the clock: the focus change itself has to end the animation and
    // stop the timer.
    EXPECT_FALSE(idle->isWatching());
    EXPECT_FALSE(idle->isIdleTimerRunning()) << "no idle animation while the PIN field has the focus";
    // Three times the idle pause, so a timer that was still alive would have started a knock by
    // now.
    vc->advance(30000);
    EXPECT_FALSE(idle->isKnocking());
    form()->userCodeField()->editor()->setFocus();
    EXPECT_TRUE(idle->isIdleTimerRunning());
}

TEST_F(LoginViewTest, ASplashThatDoesNotLoadShowsOneOfTheShopPhotos)
{
    EXPECT_EQ(page->view()->body()->imageLayer(), nullptr) << "no splash, no picture layer";
    DeviceInfo info = device.device().deviceInfo();
    // The fallback shows only if this load fails, so the test relies on no server answering there.
    info.tenantInfo.assets.splash.url = QStringLiteral("http://127.0.0.1:9/splash.png");
    test::runTask(device.device().setDeviceInfo(info));
    // A second body is needed because the page made its own before the splash was set, and that
    // one has no picture layer.
    auto body = std::make_unique<LoginFormWidget>(root.root(), page->cubit());
    ASSERT_TRUE(body->imageLayer());
    ASSERT_TRUE(test::pumpUntil([&] { return body->imageLayer()->hasPicture(); }, 8000));
    // Any photo of the list will do, so the test does not depend on which one is picked.
    EXPECT_TRUE(loginBackgroundImages().contains(body->imageLayer()->fallbackPath()));
}

// onGlobalKey() answers true only for a key it takes as the start of a user code. The ignored keys
// are passed to it directly, because a tap would not show that answer.
TEST_F(LoginTouchKeysTest, OnlyAPlainCharacterOpensTheKeyboardFormWithIt)
{
    ASSERT_TRUE(page->cubit()->state().showDeviceUserList());
    // Not with a modifier, not traversal keys, not while a device user dialog is open.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } ignored[] = {{Qt::Key_K, Qt::ShiftModifier},
                   {Qt::Key_K, Qt::ControlModifier},
                   {Qt::Key_Down, {}},
                   {Qt::Key_Tab, {}},
                   {Qt::Key_Return, {}}};
    for (const auto& k : ignored) {
        QKeyEvent press(QEvent::KeyPress, k.key, k.mods, test::keyText(k.key, k.mods));
        EXPECT_FALSE(body()->onGlobalKey(press)) << k.key;
    }
    // This flag blocks the keys by itself: K without a modifier, which opens the form further
    // down, is turned away while it is set.
    body()->setDeviceUserDialogOpen(true);
    QKeyEvent k(QEvent::KeyPress, Qt::Key_K, Qt::NoModifier, QStringLiteral("k"));
    EXPECT_FALSE(body()->onGlobalKey(k));
    body()->setDeviceUserDialogOpen(false);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_K, Qt::NoModifier, QString());
    EXPECT_FALSE(body()->onGlobalKey(release));
    EXPECT_TRUE(page->cubit()->state().showDeviceUserList());

    test::tap(Qt::Key_K);
    EXPECT_FALSE(page->cubit()->state().showDeviceUserList());
    // The form does not exist yet when K is pressed, so the character has to be kept and put into
    // the user code once the form is there. Otherwise the cashier would lose the first letter.
    test::pumpUntil([&] { return form() && form()->userCodeField()->text() == u"k"; });
    ASSERT_TRUE(form());
    EXPECT_EQ(form()->userCodeField()->text(), QStringLiteral("k"));
    EXPECT_EQ(QApplication::focusWidget(), form()->userCodeField()->editor());
    // From now on the keys are the form's.
    test::tap(Qt::Key_A);
    EXPECT_EQ(form()->userCodeField()->text(), QStringLiteral("ka"));
}

// A key the platform delivers with the given character.
void keyWithText(Qt::Key key, Qt::KeyboardModifiers mods, const QString& text)
{
    test::keyDown(key, mods, 0, false, text);
    test::keyUp(key, mods);
}

TEST_F(LoginTouchKeysTest, AltMetaArrowsAndNumpadEnterDoNotOpenTheKeyboardForm)
{
    ASSERT_TRUE(page->cubit()->state().showDeviceUserList());
    // Each with a printable character, so that only the key or the modifier decides.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QString text;
    } ignored[] = {
        {"Alt+K", Qt::Key_K, Qt::AltModifier, QStringLiteral("k")},
        {"Meta+K", Qt::Key_K, Qt::MetaModifier, QStringLiteral("k")},
        {"numpad Enter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")},
        {"Arrow Up", Qt::Key_Up, {}, QStringLiteral("8")},
        {"Arrow Left", Qt::Key_Left, {}, QStringLiteral("4")},
        {"Arrow Right", Qt::Key_Right, {}, QStringLiteral("6")},
    };
    for (const auto& k : ignored) {
        SCOPED_TRACE(k.name);
        keyWithText(k.key, k.mods, k.text);
        // Checked after each key, since once the form is open the remaining cases would prove
        // nothing.
        EXPECT_TRUE(page->cubit()->state().showDeviceUserList());
        EXPECT_EQ(root.topLayer(), nullptr);
    }
    // The numpad is no modifier that is held: its digit starts the form.
    keyWithText(Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"));
    // Qt marks numpad keys with KeypadModifier, so a check for no modifiers at all would turn this
    // digit away.
    EXPECT_FALSE(page->cubit()->state().showDeviceUserList());
    test::pumpUntil([&] { return form() != nullptr; });
    ASSERT_TRUE(form());
    EXPECT_EQ(form()->userCodeField()->text(), QStringLiteral("5"));
}

// Unlike the test with setDeviceUserDialogOpen(), no flag is set by hand here: the open dialog
// alone must keep K from reaching the page, and closing it must give the page its keys back.
TEST_F(LoginTouchKeysTest, AnyDialogOverThePageKeepsTheTypedKeys)
{
    ForgotLoginDetailsDialog::open(page, QStringLiteral("Help"), QStringLiteral("Title"));
    test::pumpUntil([&] { return root.topLayer() != nullptr; });
    ASSERT_TRUE(root.topLayer());
    test::tap(Qt::Key_K);
    EXPECT_TRUE(page->cubit()->state().showDeviceUserList());
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return root.topLayer() == nullptr; });
    ASSERT_EQ(root.topLayer(), nullptr);
    test::tap(Qt::Key_K);
    EXPECT_FALSE(page->cubit()->state().showDeviceUserList()) << "with the dialog gone the key starts the form";
}

// The hold ends through the clock alone: 65 seconds show as 1:05, one second later as 1:04, and
// after 64 more the PIN field is free, with no key pressed.
TEST_F(LoginViewTest, AWaitCountsDownAndThenFocusesThePin)
{
    refusedAs(lockedUser(false, 65));
    EXPECT_EQ(form()->notice()->text(), QStringLiteral("Too many wrong attempts. Try again in 1:05."));
    vc->advance(1000);
    EXPECT_EQ(form()->notice()->text(), QStringLiteral("Too many wrong attempts. Try again in 1:04."));
    vc->advance(64000);
    test::pumpEvents(20);
    EXPECT_FALSE(form()->isHeld());
    EXPECT_TRUE(form()->passwordField()->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form()->passwordField()->editor()) << "the end of the wait focuses the PIN";
}

// An inset of 80 is ignored and one of 300 counts as a keyboard. The slide is animated, so it is
// under way after 100 ms and is measured after 300.
TEST_F(LoginViewTest, AnOnScreenKeyboardSlidesTheContentUp)
{
    LoginFormWidget* body = page->view()->body();
    const int formTop = form()->mapTo(&root.window(), QPoint()).y();
    body->setBottomInset(80);
    vc->advance(300);
    EXPECT_EQ(body->slideOffset(), 0) << "a small inset is no keyboard";
    body->setBottomInset(300);
    vc->advance(100);
    EXPECT_GT(body->slideOffset(), 0);
    vc->advance(200);
    const int slid = body->slideOffset();
    EXPECT_GT(slid, 100);
    // The form must move up by exactly slideOffset(), which ties the reported number to what is
    // really on the screen.
    EXPECT_EQ(form()->mapTo(&root.window(), QPoint()).y(), formTop - slid);
    body->setBottomInset(0);
    vc->advance(300);
    EXPECT_EQ(body->slideOffset(), 0);
    EXPECT_EQ(form()->mapTo(&root.window(), QPoint()).y(), formTop);
}

// Black on the left half, white on the right.
class LoginHalvesBackdrop final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), Qt::black);
        // The right half takes what the left one leaves, so an odd width has no unpainted column:
        // 601 splits into 300 and 301.
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), Qt::white);
    }
};

TEST(LoginContentBox, TheBackdropShowsBlurredBehindThePanel)
{
    QWidget window;
    window.resize(600, 400);
    auto* backdrop = new LoginHalvesBackdrop;
    auto* box = new LoginContentBoxWidget(new QWidget);
    auto* grid = new QGridLayout(&window);
    grid->setContentsMargins(0, 0, 0, 0);
    // Both widgets share one cell and so overlap; the box is added second and lies on top. With no
    // margins both fill the window, which puts the edge between the halves at x = 300.
    grid->addWidget(backdrop, 0, 0);
    grid->addWidget(box, 0, 0);
    box->setBackdrop(backdrop);
    test::showActive(&window);
    // Grabbing the window forces it to paint, so that the blurred picture can be examined right
    // afterwards.
    window.grab();
    const QImage& blurred = box->blurredBackdrop();
    ASSERT_FALSE(blurred.isNull());
    // The panel is inset by 36 on each side, hence 72 in each direction: a box of 600 x 400 leaves
    // 528 x 328.
    EXPECT_EQ(blurred.size(), box->size() - QSize(72, 72)) << "the part behind the panel";
    // The panel starts at 36: the edge between the halves lies at x = 300 - 36.
    const int edge = 300 - 36;
    const int y = blurred.height() / 2;
    // Ten pixels in from either end the colours must still be nearly pure black and white, so the
    // blur must not spread over the whole panel.
    EXPECT_LT(qGray(blurred.pixel(10, y)), 10);
    EXPECT_GT(qGray(blurred.pixel(blurred.width() - 10, y)), 245);
    // An even mix of black and white is about 127. The bounds of 60 and 195 leave room for
    // rounding but exclude a hard edge.
    const int atEdge = qGray(blurred.pixel(edge, y));
    EXPECT_GT(atEdge, 60) << "the edge is soft";
    EXPECT_LT(atEdge, 195);
    EXPECT_GT(qGray(blurred.pixel(edge - 4, y)), 10) << "the blur reaches a few pixels";
    // Without a backdrop nothing is blurred.
    box->setBackdrop(nullptr);
    window.grab();
    EXPECT_TRUE(box->blurredBackdrop().isNull());
}

// The idle sequence chains its steps on done: a run that has nowhere to go must still finish.
TEST(LoginMascotController, DoneRunsWhenTheTargetIsReached)
{
    ScopedVirtualClock vc;
    // With no duration given, the run takes its share of the controller's 1000 ms: from 0.15 to
    // 0.8 is 0.65, so 650 ms. A distance of 1e-5 would be 0.01 ms, which comes to no time at all.
    const struct {
        const char* name;
        double start;
        double target;
        std::optional<int> durationMs;
        qint64 runMs;
    } cases[] = {
        {"a run of some length", 0.15, 0.8, std::nullopt, 650},
        {"already at the target", 0.8, 0.8, std::nullopt, 0},
        {"a distance too short for a millisecond", 0.8, 0.8 + 1e-5, std::nullopt, 0},
        {"a run of no time", 0.0, 1.0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MossbitController controller(1000);
        controller.jumpTo(c.start);
        int done = 0;
        controller.animateTo(c.target, c.durationMs, QEasingCurve::Linear, [&] { ++done; });
        // A run of no length must call done before animateTo() returns, as no later tick would do
        // it; a longer run must not have called it yet.
        EXPECT_EQ(done, c.runMs == 0 ? 1 : 0);
        // The extra 100 ms go past the end of the run and would also reveal a second call of done.
        vc->advance(c.runMs + 100);
        EXPECT_EQ(done, 1);
        EXPECT_DOUBLE_EQ(controller.value(), c.target);
        EXPECT_FALSE(controller.isAnimating());
    }
}

// Where an animation rests (its start, the ends of its runs, the user code's range) nothing of
// the mascot is cut by the edge of its box: no paw or watch sticks halfway out at the bottom.
TEST(LoginMascotDrawing, EveryAnimationRestsWithNothingCutAtTheEdgesOfItsBox)
{
    const struct {
        QString asset;
        double value;
    } cases[] = {
        {LoginMossbitUsernameAnimation::asset(), 0.0},  {LoginMossbitUsernameAnimation::asset(), 0.15},
        {LoginMossbitUsernameAnimation::asset(), 0.64}, {LoginMossbitPasswordAnimation::asset(), 0.0},
        {LoginMossbitPasswordAnimation::asset(), 0.3},  {LoginMossbitKnockingAnimation::asset(), 0.0},
        {LoginMossbitKnockingAnimation::asset(), 0.15}, {LoginMossbitKnockingAnimation::asset(), 0.8},
        {LoginMossbitWatchAnimation::asset(), 0.0},     {LoginMossbitWatchAnimation::asset(), 1.0},
    };
    // A pixel counts as drawn when it differs from this colour, so it has to be one the mascot
    // itself does not use.
    const QColor backdrop(Qt::magenta);
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 at %2").arg(c.asset).arg(c.value).toStdString());
        MossbitController controller(1000);
        controller.jumpTo(c.value);
        MossbitLottieView view(c.asset, &controller, 150);
        ASSERT_TRUE(view.hasAnimation());
        QPalette palette = view.palette();
        palette.setColor(QPalette::Window, backdrop);
        view.setPalette(palette);
        view.setAutoFillBackground(true);
        // RGB32 has no alpha channel, so an untouched pixel compares equal to the opaque backdrop
        // colour.
        const QImage image = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // An image's size is in device pixels, so this holds only at a device pixel ratio of 1; at
        // 2 the same view would give 300 x 300.
        ASSERT_EQ(image.size(), QSize(150, 150));
        int drawn = 0, onEdge = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) != backdrop) {
                    ++drawn;
                    if (x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1)
                        ++onEdge;
                }
        // Guards the edge check below, which an empty picture would pass. The box has 22500
        // pixels, so more than a fifth must be drawn.
        EXPECT_GT(drawn, 5000) << "the mascot is drawn";
        EXPECT_EQ(onEdge, 0) << "pixels of the drawing on the edge of the box";
    }
}

TEST(LoginNotice, WaitAndLockTexts)
{
    // No fixture sets the language here, so the test does it before the notice makes its text.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    QWidget holder;
    auto* notice = new GlobalPinLockNoticeWidget({PinHoldENUM::wait, 65}, &holder);
    EXPECT_EQ(notice->text(), QStringLiteral("Too many wrong attempts. Try again in 1:05."));
    // The same widget is switched from one hold to another, so the countdown sentence must be
    // replaced and not left standing.
    notice->setHold({PinHoldENUM::locked, 0});
    EXPECT_EQ(notice->text(),
              QStringLiteral("Your PIN is locked. An administrator can give you a new PIN in Tallyra Admin."));
    // A default hold means that there is none: the notice hides and also clears its text, so no
    // old sentence can be read from it.
    notice->setHold({});
    EXPECT_TRUE(notice->isHidden());
    EXPECT_EQ(notice->text(), QString());
}

} // namespace
