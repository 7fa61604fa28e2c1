/*
 * Works the onboarding page through key and mouse events in a window, with a backend that records
 * the links and then answers, waits or throws as the test has set it. What is typed passes through
 * the fields to the controller, and the outcome comes back as field errors, a banner, a loading
 * overlay or the success view. Time runs on a virtual clock, which the tests advance to end a slow
 * answer or the period in which a link whose answer was lost may still land. Where an outcome
 * arrives later, the tests pump events until it shows.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "app/onboarding/onboarding_cubit.h"
#include "app/onboarding/onboarding_page.h"
#include "core/time/clock.h"
#include "data/models/device/device_link_request.h"
#include "data/models/device/device_link_response.h"
#include "data/models/device_info.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/recording_client.h"
#include "support/root_context_fixture.h"
#include "support/scoped_scan_detector.h"
#include "support/screenshot.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/api_exception.h"
#include "widgets/buttons.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Types the text key by key into the focused control.
void typeOnboardingText(const QString& text)
{
    // Some control must have the focus before the first character, since keys go to whichever one
    // has it.
    for (QChar c : text) {
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers mods;
        if (c.isLetter()) {
            // Qt numbers the keys A to Z in a row, so "d" gives Key_A + 3, which is Key_D. The
            // letter is lowered first for the sum, and its case is carried by Shift.
            key = Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
            if (c.isUpper())
                mods = Qt::ShiftModifier;
        } else if (c.isDigit()) {
            key = Qt::Key(Qt::Key_0 + (c.unicode() - u'0'));
        } else if (c == u'-') {
            key = Qt::Key_Minus;
        } else if (c == u' ') {
            key = Qt::Key_Space;
        }
        if (key == Qt::Key_unknown) {
            // Characters a plain keyboard tap does not make arrive as text.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            // Delivered before the call returns, so the event may live on the stack.
            QApplication::sendEvent(QApplication::focusWidget(), &press);
            continue;
        }
        test::tap(key, mods);
    }
}

class OnboardingViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        qputenv("TALLYRA_BACKEND", "https://production.example.test");
        // Registered before the page is built from the same root, so that the page's links run
        // through this script.
        root.root().provide<OnboardingBackend>([this](TallyraSalesApp&) {
            OnboardingBackend b;
            b.linkPhysicalDevice = [this](DeviceLinkRequest request, QString code) -> QCoro::Task<DeviceLinkResponse> {
                linked << code + u' ' + request.userCode + u' ' + request.password + u' '
                        + DeviceManager::instance().environmentUrl();
                if (slow)
                    co_await appClock().delay(500);
                // Looked at after the wait. Rethrowing keeps the exception's own type, by which a
                // refusal and a lost answer can be told apart.
                if (linkFailure)
                    std::rethrow_exception(linkFailure);
                co_return DeviceLinkResponse{3600, QStringLiteral("token"), QStringLiteral("refresh")};
            };
            b.getDeviceInformation = []() -> QCoro::Task<DeviceInfo> { co_return DeviceInfo{}; };
            return std::make_shared<OnboardingBackend>(b);
        });
        page = new OnboardingPage(root.root());
        root.show(page);
    }
    void TearDown() override { qunsetenv("TALLYRA_BACKEND"); }

    OnboardingView* view() { return page->view(); }
    // Empty while no banner is up, so it can be polled before one appears.
    QString bannerText() const { return GlobalBanner::current() ? GlobalBanner::current()->text() : QString(); }
    // Relies on Enter moving from the device code to the user code and on to the PIN. The focus
    // ends in the PIN field, from where Ctrl+Enter can link.
    void fillForm(const QString& code, const QString& user, const QString& pin)
    {
        view()->deviceCodeField()->editor()->setFocus();
        typeOnboardingText(code);
        test::tap(Qt::Key_Return);
        typeOnboardingText(user);
        test::tap(Qt::Key_Return);
        typeOnboardingText(pin);
    }

    // The clock comes first, so it is in place before the window is built and still there when the
    // window goes.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    OnboardingPage* page = nullptr;
    QStringList linked;
    std::exception_ptr linkFailure;
    // A refusal as the backend words it: status 401 with a JSON body whose `message` is the text
    // the banner has to show.
    static std::exception_ptr wrongPin()
    {
        return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(test::RecordingClient::respond(
            401, R"({"code":"ErrInvalidCredentials","message":"Feil brukerkode eller PIN"})"))));
    }
    bool slow = false;
};

} // namespace

TEST_F(OnboardingViewTest, TypingFillsTheFormAndCtrlEnterLinks)
{
    EXPECT_EQ(QApplication::focusWidget(), view()->deviceCodeField()->editor()) << "the device code has the focus";
    test::screenshot(&root.window(), QStringLiteral("onboarding"));
    // The hyphen is dropped and the 5 would be a ninth character, so "DEMO1234" remains.
    typeOnboardingText(QStringLiteral("demo1234-5"));
    EXPECT_EQ(view()->deviceCodeField()->text(), QStringLiteral("DEMO1234"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view()->userCodeField()->editor()) << "Enter moves on";
    typeOnboardingText(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), view()->pinField()->editor());
    typeOnboardingText(QStringLiteral("1234"));
    EXPECT_EQ(view()->pinField()->lineEdit()->echoMode(), QLineEdit::Password);
    QTest::mouseClick(view()->pinEyeButton(), Qt::LeftButton);
    EXPECT_EQ(view()->pinField()->lineEdit()->echoMode(), QLineEdit::Normal);
    EXPECT_EQ(QApplication::focusWidget(), view()->pinField()->editor()) << "the eye takes no focus";

    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Checked without pumping: this backend answers without waiting, so the link is over when the
    // key press returns.
    EXPECT_EQ(linked, QStringList{QStringLiteral("DEMO1234 1001 1234 https://production.example.test")});
    ASSERT_TRUE(view()->successView());
    // With the focus on the button, the plain Enter below is enough to continue.
    EXPECT_EQ(QApplication::focusWidget(), view()->successView()->continueButton());
    test::screenshot(&root.window(), QStringLiteral("onboarding_success"));

    test::tap(Qt::Key_Return);
    // Leaving the page takes some turns of the event loop. The result of the wait is not checked
    // here; the line after it reports the status that was reached.
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::unauthenticated; });
    EXPECT_EQ(root.auth().state().status, AuthStatus::unauthenticated);
}

TEST_F(OnboardingViewTest, EmptyOrShortFieldsShowTheirErrorsAndLinkNothing)
{
    // One click must mark the three fields together, not just the first one that is empty.
    QTest::mouseClick(view()->connectButton(), Qt::LeftButton);
    EXPECT_TRUE(linked.isEmpty());
    EXPECT_EQ(view()->deviceCodeField()->shownError(), QStringLiteral("The field is required."));
    EXPECT_EQ(view()->userCodeField()->shownError(), QStringLiteral("The field is required."));
    EXPECT_EQ(view()->pinField()->shownError(), QStringLiteral("The field is required."));
    view()->deviceCodeField()->editor()->setFocus();
    typeOnboardingText(QStringLiteral("DEMO"));
    // "DEMO" has four of the eight characters, so the error changes from the missing value to the
    // length, and Ctrl+Enter is held back by the same checks as the click.
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(view()->deviceCodeField()->shownError(), QStringLiteral("Device code must be 8 characters"));
    EXPECT_TRUE(linked.isEmpty());
    test::screenshot(&root.window(), QStringLiteral("onboarding_errors"));
}

// A refusal shows the backend's words; a link whose answer was lost is told as lost, never as a refusal.
TEST_F(OnboardingViewTest, LinkingHoldsTheOverlayAndAFailureShowsTheBanner)
{
    struct Case {
        const char* name;
        std::exception_ptr failure;
        QString told;
    };
    // The lost answer must come last: after it, connecting stays blocked until the link can no
    // longer land, and a further case could not send anything.
    const Case cases[] = {
        {"refused", wrongPin(), QStringLiteral("Feil brukerkode eller PIN")},
        {"answer lost", std::make_exception_ptr(RequestTimedOutException()), OnboardingCubit::lostLinkMayLandText()},
    };
    // Filled in once for both cases, which also shows that a failure leaves the form usable as it
    // is.
    fillForm(QStringLiteral("DEMO1234"), QStringLiteral("1001"), QStringLiteral("9999"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linked.clear();
        linkFailure = c.failure;
        slow = true;
        // Each round puts the focus back in the form, where Ctrl+Enter is taken.
        view()->pinField()->editor()->setFocus();
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        auto* overlay = GlobalLoadingOverlayWidget::of(&root.window());
        EXPECT_TRUE(overlay->isLoading());
        // Pressed again while the backend still waits on the clock; the overlay must keep this
        // from becoming a second link.
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        EXPECT_EQ(linked.size(), 1) << "no second link while one runs";
        // Ends the backend's 500 ms delay, after which it throws the failure of this case.
        vc->advance(500);
        test::pumpUntil([&] { return !overlay->isLoading(); });
        EXPECT_FALSE(overlay->isLoading());
        EXPECT_EQ(bannerText(), c.told);
        EXPECT_EQ(view()->pinField()->text(), QStringLiteral("9999")) << "the form stays filled in";
        EXPECT_FALSE(view()->successView());
    }
    test::screenshot(&root.window(), QStringLiteral("onboarding_link_answer_lost"));
    // The lost link's time to land passes (it would hold back the next test's page otherwise).
    vc->advance(kWriteMayLandWithinMs);
    // The button coming back shows that the hold is over and not merely that time has passed.
    EXPECT_TRUE(test::pumpUntil([&] { return view()->connectButton()->isEnabled(); }));
}

// A link whose answer was lost may still land, and landing after a second link it would make a
// second device: neither Ctrl+Enter nor a click sends one until it can no longer land; then the
// page says to connect again, and connecting links.
TEST_F(OnboardingViewTest, AfterALostLinkConnectingAgainWaitsUntilItCanNoLongerLand)
{
    fillForm(QStringLiteral("DEMO1234"), QStringLiteral("1001"), QStringLiteral("1234"));
    linkFailure = std::make_exception_ptr(RequestTimedOutException());
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // Waits for the banner, since the lost answer has to be handled before the block can be
    // tested.
    ASSERT_TRUE(test::pumpUntil([&] { return bannerText() == OnboardingCubit::lostLinkMayLandText(); }));
    EXPECT_EQ(linked.size(), 1);
    EXPECT_FALSE(view()->connectButton()->isEnabled());
    test::screenshot(&root.window(), QStringLiteral("onboarding_link_may_still_land"));

    // From here on the backend would accept a link, so one that slipped through would show both in
    // the count and as a success view.
    linkFailure = nullptr;
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    QTest::mouseClick(view()->connectButton(), Qt::LeftButton);
    // Stops 5000 ms short of the limit, to show that the block lasts until near its end.
    vc->advance(kWriteMayLandWithinMs - 5000);
    test::pumpEvents(20);
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(linked.size(), 1) << "nothing sent while the lost link may land";
    EXPECT_FALSE(view()->successView());

    // Together with the step before, this goes 5000 ms past the limit, so the block must now be
    // lifted.
    vc->advance(10000);
    ASSERT_TRUE(test::pumpUntil([&] { return bannerText() == OnboardingCubit::lostLinkText(); }));
    // Asserted before the click, because a disabled button would ignore it and the wait below
    // would fail for a less clear reason.
    ASSERT_TRUE(view()->connectButton()->isEnabled());
    QTest::mouseClick(view()->connectButton(), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return view()->successView() != nullptr; }));
    // The lost link and this one; the attempts in between left no trace.
    EXPECT_EQ(linked.size(), 2);
}

TEST_F(OnboardingViewTest, OtherServerDialogTakesShortNamesAndSafeAddresses)
{
    // With each link refused, the form stays up and "Connect" can be tried again at the end.
    linkFailure = wrongPin();
    fillForm(QStringLiteral("DEMO1234"), QStringLiteral("1001"), QStringLiteral("1234"));
    QTest::mouseClick(view()->otherServerButton(), Qt::LeftButton);
    ASSERT_TRUE(root.topLayer());
    auto* url = root.topLayer()->findChild<GlobalTextFieldWidget*>(QStringLiteral("otherServerUrl"));
    ASSERT_TRUE(url);
    EXPECT_EQ(QApplication::focusWidget(), url->editor());
    typeOnboardingText(QStringLiteral("Stage"));
    // The last letter of the short name is enough: the field turns into the full address without
    // Enter.
    EXPECT_EQ(url->text(), api::ApiConfig::getUrlForShortcut(QStringLiteral("stage")).value());
    test::screenshot(&root.window(), QStringLiteral("onboarding_other_server"));

    // Clears the address the short name has left, or the next text would be added to it.
    url->setText(QString());
    // Plain http to another machine, so Enter must leave the dialog open with an error. The colon,
    // slashes and dots take the text path of typeOnboardingText.
    typeOnboardingText(QStringLiteral("http://shop.example.test"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(url->shownError(), QStringLiteral("Invalid web address."));
    ASSERT_TRUE(root.topLayer()) << "an invalid address keeps the dialog";
    // Plain http is accepted here because the address stays on this machine.
    url->setText(QStringLiteral("http://localhost:9/vx"));
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return linked.size() == 1; });
    EXPECT_FALSE(root.topLayer());
    ASSERT_EQ(linked.size(), 1);
    // The entry starts with the form's values, so just its end is compared.
    EXPECT_TRUE(linked[0].endsWith(QStringLiteral("http://localhost:9/vx")));

    // After the failed attempt, "Connect" goes to production.
    QTest::mouseClick(view()->connectButton(), Qt::LeftButton);
    ASSERT_EQ(linked.size(), 2);
    // The address from the dialog was meant for that one attempt and must not stick.
    EXPECT_TRUE(linked[1].endsWith(QStringLiteral("https://production.example.test")));
}

// A server's address is typed by hand before the PC is linked: no scan is taken in the dialog, so
// each key reaches its field at once, at a person's pace or a program's.
TEST_F(OnboardingViewTest, TheOtherServerDialogTypesEveryKeyAtOnceWhateverItsPace)
{
    // Set up before the dialog opens, so that it is in place when the dialog decides about scans.
    test::ScopedScanDetector scans;
    QTest::mouseClick(view()->otherServerButton(), Qt::LeftButton);
    ASSERT_TRUE(root.topLayer());
    auto* url = root.topLayer()->findChild<GlobalTextFieldWidget*>(QStringLiteral("otherServerUrl"));
    ASSERT_TRUE(url);
    struct Case {
        const char* name;
        QString typed;
        // Time from one key press to the next, given to the events as timestamps; the test itself
        // does not wait.
        int gapMs;
    };
    // The same text at 60 ms and at 2 ms a key, so pace is the sole difference between those two
    // cases; the third is a short text at the fast pace.
    const Case cases[] = {
        {"anAddressAtAPersonsPace", QStringLiteral("shop.example.test"), 60},
        {"anAddressAtAScannersPace", QStringLiteral("shop.example.test"), 2},
        {"fourCharactersAtAScannersPace", QStringLiteral("shop"), 2},
    };
    quint64 at = 1000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        url->setText(QString());
        for (qsizetype i = 0; i < c.typed.size(); ++i) {
            const QChar ch = c.typed.at(i);
            const Qt::Key key = ch == u'.' ? Qt::Key_Period : Qt::Key(Qt::Key_A + (ch.unicode() - u'a'));
            test::keyDown(key, {}, at, false, QString(ch));
            // Released 1 ms after the press, so even at a 2 ms gap the key is up before the next
            // goes down: down at 1000, up at 1001, next down at 1002.
            test::keyUp(key, {}, at + 1);
            at += quint64(c.gapMs);
            // Checked after each key, "s", then "sh", then "sho": a key held back and delivered
            // later would still give the right text at the end.
            EXPECT_EQ(url->text(), c.typed.left(i + 1)) << "the key went in at once";
        }
        // Ten seconds between cases, so the keys of one are not taken as a continuation of the
        // last.
        at += 10000;
        // Nothing may be left waiting in the detector, or it could come out in the next case.
        EXPECT_FALSE(ScanDetector::instance().isHoldingKeys());
    }
    test::screenshot(&root.window(), QStringLiteral("onboarding_other_server_typed_fast"));
}
