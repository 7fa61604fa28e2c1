/*
 * Runs the login page in a test window with key presses and clicks, and checks the user chooser,
 * the PIN dialog and the keyboard form. The fixture registers a device and provides a LoginBackend
 * whose lambdas read the fixture's fields, so a test steers answers, delays and failures by
 * setting a field before the call it should affect. Attempted sign-ins are logged in sent as
 * code/password, which shows whether a key signed in or not. Backend delays run on a virtual clock
 * that tests advance themselves, while pumping lets events and coroutines proceed.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "app/login/cubit/login_cubit.h"
#include "app/login/view/login_device_users_widget.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/login/view/login_small_views.h"
#include "core/enums/tenant_enums.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/auth/login_response.h"
#include "data/models/tenant.h"
#include "data/repository/exceptions.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/scoped_scan_detector.h"
#include "support/screenshot.h"
#include "tallyra_api/api_exception.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"
#include "widgets/text_field.h"
#include "widgets/touch/touch_controls.h"

using namespace tallyra;

namespace {

// Builds displayName from both names and keeps the space when only one is given: "Emma" with an
// empty last name becomes "Emma ". A test that needs another displayName overwrites it afterwards.
DeviceUser touchUser(const QString& uid, const QString& code, const QString& first, const QString& last,
                     const QDateTime& lastAccessed)
{
    DeviceUser u;
    u.tenantUserUid = uid;
    u.userCode = code;
    u.firstname = first;
    u.lastname = last;
    u.displayName = first.isEmpty() && last.isEmpty() ? QString() : first + u' ' + last;
    u.accountType = TenantAccountTypeENUM::regular;
    u.lastAccessed = api::DateTime::fromQDateTime(lastAccessed);
    return u;
}

// A touch-mode PC with its users; sign-ins answer as the test says.
class LoginTouchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        auto reg = test::TestDeviceContext::registration(QStringLiteral("r1"), QStringLiteral("Demo Sport AS"),
                                                         QStringLiteral("Storgata"), QStringLiteral("Kasse 3"),
                                                         QStringLiteral("4"));
        device.store({reg}, reg.onboardingUid);
        test::runTask(device.device().init());
        // Taken from the virtual clock. Kari signed in ten minutes ago, Ola six days ago and Emma
        // four. Ola is listed before Emma although Emma was in more recently, so a chooser that
        // sorted by last sign-in would be noticed.
        const QDateTime now = appClock().now();
        users = {touchUser(QStringLiteral("u1"), QStringLiteral("1001"), QStringLiteral("Kari"),
                           QStringLiteral("Nordmann"), now.addSecs(-600)),
                 touchUser(QStringLiteral("u2"), QStringLiteral("1002"), QStringLiteral("Ola"),
                           QStringLiteral("Hansen"), now.addDays(-6)),
                 touchUser(QStringLiteral("u3"), QStringLiteral("1003"), QStringLiteral("Emma"),
                           QStringLiteral("Svensson"), now.addDays(-4))};
        // The page takes its backend from the root, so this must be provided before a LoginPage is
        // made. The lambdas capture the fixture and not values, which lets a test change users,
        // offline or a delay while the page is open.
        root.root().provide<LoginBackend>([this](TallyraSalesApp&) {
            LoginBackend b;
            b.getDeviceInformation = [this]() -> QCoro::Task<DeviceInfo> {
                DeviceInfo info;
                info.name = QStringLiteral("PC 4");
                info.storeInfo.storeUid = QStringLiteral("store-demo-1");
                info.tenantInfo.timezone = timezone;
                GeneralParameterResponse touch;
                touch.key = QStringLiteral("TOUCH_MODE");
                touch.value = touchMode;
                info.settings.append(touch);
                co_return info;
            };
            b.listDeviceUsers = [this](QList<TenantAccountTypeENUM>) -> QCoro::Task<QList<DeviceUser>> {
                // The delay is looked at when a call begins, so a test can let the chooser load at
                // once and slow down only the dialog's own reading.
                if (usersDelayMs > 0)
                    co_await appClock().delay(usersDelayMs);
                co_return QList<DeviceUser>(users);
            };
            // The order of the checks is fixed: log, wait, network, then password. 0000 ends in a
            // demand for onboarding, 1234 signs in and other PINs get a 401. The parameters are
            // taken by value, so password and code survive the wait.
            b.login = [this](QString password, QString code) -> QCoro::Task<LoginResponse> {
                sent << code + u'/' + password;
                if (loginDelayMs > 0)
                    co_await appClock().delay(loginDelayMs);
                if (offline)
                    throw NoInternetConnectionException();
                if (password == u"0000")
                    throw OnboardingRequiredException(QStringLiteral("Unable to refresh device token"),
                                                      QStringLiteral("POST"), QUrl(QStringLiteral("/account")));
                if (password != u"1234") {
                    // users[1] is Ola, whom the tests open with button 2. The end time is written
                    // before the throw, so the re-read that follows a 401 already finds it. The
                    // list must hold at least two users.
                    if (lockOnRefusal)
                        users[1].pinLockedUntil = api::DateTime::fromQDateTime(appClock().now().addSecs(60));
                    api::HttpResponse response;
                    response.statusCode = 401;
                    response.bodyBytes =
                        QByteArrayLiteral(R"({"code":"ErrWrongCredentials","message":"Wrong user code or password"})");
                    throw TallyraCoreApiException(api::ApiException(response));
                }
                TallyraUser user;
                user.username = code;
                co_return LoginResponse{QStringLiteral("token"), user};
            };
            b.reinitialiseAuthentication = [] {};
            b.resetDevice = [this]() -> QCoro::Task<void> {
                ++resets;
                co_return;
            };
            return std::make_shared<LoginBackend>(b);
        });
    }
    // Waits until the chooser has user buttons, so it suits touch mode with at least one user.
    // Tests without users or with the keyboard form build the page themselves.
    void openPage()
    {
        page = new LoginPage(root.root());
        root.show(page);
        test::pumpUntil([&] { return chooser() && !chooser()->userButtons().isEmpty(); });
    }
    LoginDeviceUsersWidget* chooser() { return page && page->view() ? page->view()->body()->deviceUsers() : nullptr; }
    // Opens the dialog of the chooser's button at index by a click.
    LoginDeviceUserView* openDialog(int index)
    {
        // The index counts today's section too: with the default users Kari is both 0 and 1, Ola 2
        // and Emma 3. If no dialog opens the result is null, which the caller has to assert.
        QTest::mouseClick(chooser()->userButtons().at(index), Qt::LeftButton);
        test::pumpUntil([&] { return dialogView() != nullptr; });
        return dialogView();
    }
    // Null also covers the case where no layer is open, so it can be polled before the dialog
    // exists.
    LoginDeviceUserView* dialogView()
    {
        return root.topLayer() ? root.topLayer()->findChild<LoginDeviceUserView*>() : nullptr;
    }

    // The order matters: root is built from device, and both are made after the virtual clock and
    // destroyed before it.
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    // A test that deletes the page exchanges this for null, so chooser() can still be called
    // afterwards.
    LoginPage* page = nullptr;
    QList<DeviceUser> users;
    QStringList sent;
    bool lockOnRefusal = false;
    int loginDelayMs = 0; // virtual time a sign-in takes
    int usersDelayMs = 0; // virtual time a reading of the device users takes
    bool offline = false; // sign-ins fail without a network
    int resets = 0;
    QString timezone;                             // the tenant's, which the device context makes the local zone
    QString touchMode = QStringLiteral("ALWAYS"); // "NEVER": the keyboard sign-in
};

TEST(LoginTouchColumns, ColumnsFitTheWidth)
{
    // By the sums used further down, n columns need n * 300 + (n - 1) * 14 + 4, that is 304, 618
    // and 932. At 700 two fit, and at 1200 three, since four would need 1246. Few users lower the
    // count: none gives 1 and one gives 2. At 300 not even one column fits, and the expected
    // answer is then 3.
    const struct {
        int users;
        int width;
        int columns;
    } cases[] = {{5, 700, 2}, {0, 1200, 1}, {1, 1200, 2}, {5, 1200, 3}, {5, 300, 3}, {5, 304, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(LoginDeviceUsersWidget::columnsFor(c.users, c.width), c.columns) << c.users << " " << c.width;
}

TEST(LoginTouchColumns, LabelsFallBackToTheNames)
{
    DeviceUser u;
    u.firstname = QStringLiteral("Kari");
    u.lastname = QStringLiteral("Nordmann");
    // A set displayName wins. Otherwise both names are joined by a space, which leaves a single
    // space for a user with no names.
    EXPECT_EQ(LoginDeviceUsersWidget::buttonLabel(u), QStringLiteral("Kari Nordmann"));
    u.displayName = QStringLiteral("Kari N.");
    EXPECT_EQ(LoginDeviceUsersWidget::buttonLabel(u), QStringLiteral("Kari N."));
    EXPECT_EQ(LoginDeviceUsersWidget::buttonLabel(DeviceUser{}), QStringLiteral(" "));
}

TEST_F(LoginTouchTest, SevenHundredWideGivesTwoColumns)
{
    openPage();
    ASSERT_TRUE(chooser());
    EXPECT_EQ(chooser()->columns(), 3) << "the page is wide enough for three";
    EXPECT_EQ(chooser()->userArea()->width(), 3 * 300 + 2 * 14 + 4);
    // A second chooser on the page's cubit shows the same users at another width without a new
    // start-up. It borrows that cubit, so the page must stay alive while narrow exists.
    LoginDeviceUsersWidget narrow(root.root(), page->cubit(), {});
    narrow.resize(700, 500);
    narrow.show();
    test::pumpEvents(5);
    EXPECT_EQ(narrow.columns(), 2);
    ASSERT_TRUE(narrow.userArea());
    EXPECT_EQ(narrow.userArea()->width(), 618);
    // The first row holds two buttons side by side, the third starts the next row.
    const QList<DeviceUserButtonWidget*> buttons = narrow.userButtons();
    // Four buttons for three users: button 0 is Kari in today's section, and the list itself
    // begins at 1.
    ASSERT_EQ(buttons.size(), 4);
    EXPECT_EQ(buttons[1]->y(), buttons[2]->y());
    EXPECT_GT(buttons[2]->x(), buttons[1]->x());
    EXPECT_GT(buttons[3]->y(), buttons[2]->y());
}

// The app's style sheet gives every push button a minimum size of its own; the user buttons keep
// theirs under it, with the whole name beside the initials.
TEST_F(LoginTouchTest, TheUserButtonsKeepTheirSizeUnderTheAppStyleSheet)
{
    // The style sheet belongs to the whole application and would carry over into later tests, so
    // it is put back at the end.
    const QString sheet = qApp->styleSheet();
    ThemeManager::instance().apply(RetailThemeSetting::tallyraDefault);
    openPage();
    test::pumpEvents(5);
    const QList<DeviceUserButtonWidget*> buttons = chooser()->userButtons();
    ASSERT_EQ(buttons.size(), 4);
    for (DeviceUserButtonWidget* button : buttons) {
        EXPECT_EQ(button->size(), QSize(300, 72)) << button->label().toStdString();
        auto* name = button->findChild<QLabel*>(QStringLiteral("deviceUserLabel"));
        ASSERT_TRUE(name);
        EXPECT_EQ(name->text(), button->label());
        // horizontalAdvance is the width the whole text needs; a narrower label would cut the
        // name.
        EXPECT_GE(name->width(), name->fontMetrics().horizontalAdvance(name->text()));
        EXPECT_GE(name->geometry().left(), 8 + 40) << "the name starts right of the initials";
    }
    test::screenshot(&root.window(), QStringLiteral("login_touch_chooser_app_style"));
    qApp->setStyleSheet(sheet);
}

TEST_F(LoginTouchTest, TodaysUsersComeFirstAndAgainInTheList)
{
    openPage();
    ASSERT_TRUE(chooser());
    EXPECT_TRUE(chooser()->hasTodaySection());
    QStringList labels;
    for (auto* b : chooser()->userButtons())
        labels << b->label();
    EXPECT_EQ(labels,
              (QStringList{QStringLiteral("Kari Nordmann"), QStringLiteral("Kari Nordmann"),
                           QStringLiteral("Ola Hansen"), QStringLiteral("Emma Svensson")}));
    test::pumpEvents(20);
    test::screenshot(&root.window(), QStringLiteral("login_touch_chooser"));
}

TEST_F(LoginTouchTest, TodayIsTheLocalDateOfTheLastSignIn)
{
    // Each last sign-in comes from the backend as a UTC instant.
    const struct {
        const char* zone;
        QDateTime now;
        QDateTime lastAccessed;
        bool today;
    } cases[] = {
        // 00:30 in Oslo on 10 March is 23:30 UTC the day before.
        {"Europe/Oslo", QDateTime({2026, 3, 10}, {11, 0}, Qt::UTC), QDateTime({2026, 3, 9}, {23, 30}, Qt::UTC), true},
        {"Europe/Oslo", QDateTime({2026, 3, 10}, {11, 0}, Qt::UTC), QDateTime({2026, 3, 9}, {22, 30}, Qt::UTC), false},
        // 21:00 in New York on 9 March is already 10 March in UTC.
        {"America/New_York", QDateTime({2026, 3, 11}, {0, 0}, Qt::UTC), QDateTime({2026, 3, 10}, {1, 0}, Qt::UTC),
         false},
        {"America/New_York", QDateTime({2026, 3, 11}, {0, 0}, Qt::UTC), QDateTime({2026, 3, 10}, {23, 0}, Qt::UTC),
         true},
    };
    // Opening the page makes the tenant's zone the local one, so the zone in force before the loop
    // is put back when the test ends.
    const ScopedLocalTimeZone restore(localTimeZone());
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.lastAccessed.toString(Qt::ISODate).toStdString());
        // Zone, clock and users must be set before openPage, since the page takes them in while it
        // starts.
        timezone = QString::fromLatin1(c.zone);
        vc->setNow(c.now);
        users = {touchUser(QStringLiteral("u1"), QStringLiteral("1001"), QStringLiteral("Kari"),
                           QStringLiteral("Nordmann"), c.lastAccessed)};
        ASSERT_TRUE(users[0].lastAccessed.isUtc());
        openPage();
        ASSERT_TRUE(chooser());
        // Oslo is one hour ahead of UTC here, so 22:30 UTC is 23:30 on the 9th and not today. New
        // York is four hours behind: 23:00 UTC is 19:00 on the 10th, the same local day as the
        // clock's 00:00 UTC on the 11th, although the UTC dates differ.
        EXPECT_EQ(chooser()->hasTodaySection(), c.today);
        delete std::exchange(page, nullptr);
    }
}

TEST_F(LoginTouchTest, NoUsersLeaveOnlyOtherUser)
{
    users.clear();
    page = new LoginPage(root.root());
    root.show(page);
    // openPage would wait for a user button that never comes, so this waits for the other-user
    // button instead.
    test::pumpUntil([&] { return chooser() && chooser()->otherUserButton(); });
    ASSERT_TRUE(chooser());
    EXPECT_FALSE(chooser()->hasTodaySection());
    EXPECT_TRUE(chooser()->userButtons().isEmpty());
    EXPECT_EQ(chooser()->columns(), 1);
    QTest::mouseClick(chooser()->otherUserButton(), Qt::LeftButton);
    EXPECT_FALSE(page->cubit()->state().showDeviceUserList());
}

// Nothing on the chooser acts on a stray Enter (a scanner's, say): no button holds the focus. Tab
// then walks the page's controls, the registration switch and the users, with no stop between.
TEST_F(LoginTouchTest, EnterOnTheChooserOpensNothingAndTabWalksTheControls)
{
    auto r1 = test::TestDeviceContext::registration(QStringLiteral("r1"), QStringLiteral("Demo Sport AS"),
                                                    QStringLiteral("Storgata"), QStringLiteral("Kasse 3"),
                                                    QStringLiteral("4"));
    auto r2 =
        test::TestDeviceContext::registration(QStringLiteral("r2"), QStringLiteral("Demo Sport AS"),
                                              QStringLiteral("Torget"), QStringLiteral("Kasse 1"), QStringLiteral("5"));
    // The page needs a second registration to have something to switch to. SetUp already ran init
    // with one, so init has to run again after the new store.
    device.store({r1, r2}, r1.onboardingUid);
    test::runTask(device.device().init());
    openPage();
    // Return and the keypad's Enter are different key codes in Qt, so each is tried.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        test::tap(key);
        test::pumpEvents();
        EXPECT_EQ(root.topLayer(), nullptr) << key;
    }
    auto focusName = [] {
        QWidget* w = QApplication::focusWidget();
        return w ? w->objectName() : QString();
    };
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(focusName(), QStringLiteral("selectOnboarding"));
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chooser()->userButtons().first()) << focusName().toStdString();
    test::tap(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), chooser()->userButtons().at(1)) << focusName().toStdString();
}

TEST_F(LoginTouchTest, ThePadTypesThePinAndSignsIn)
{
    openPage();
    openDialog(2);
    ASSERT_TRUE(dialogView());
    EXPECT_EQ(QApplication::focusWidget(), dialogView()->focusHolder());
    vc->advance(1100);
    // Keyboard, clicked pad and keypad keys all edit one field: 1, 2 and 9 are entered, Backspace
    // removes the 9, then 3 and 4 complete 1234.
    test::tap(Qt::Key_1);
    QTest::mouseClick(dialogView()->numpad()->digitKey(2), Qt::LeftButton);
    test::tap(Qt::Key_9);
    test::tap(Qt::Key_Backspace);
    test::tap(Qt::Key_3);
    test::tap(Qt::Key_4, Qt::KeypadModifier);
    EXPECT_EQ(dialogView()->pinField()->text(), QStringLiteral("1234"));
    EXPECT_EQ(dialogView()->pinField()->lineEdit()->echoMode(), QLineEdit::Password);
    test::pumpEvents(20);
    test::screenshot(&root.window(), QStringLiteral("login_touch_device_user_dialog"));
    test::tap(Qt::Key_Return);
    EXPECT_EQ(sent, QStringList{QStringLiteral("1002/1234")});
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::authenticated; });
    EXPECT_EQ(root.auth().state().status, AuthStatus::authenticated);
}

TEST_F(LoginTouchTest, AWaitAfterARefusalHoldsThePadUntilItEnds)
{
    // Makes the refusal put a wait of 60 seconds on Ola. The dialog learns of it from the reading
    // that follows the refusal, not from the refusal itself, hence the pumping until isHeld below.
    lockOnRefusal = true;
    openPage();
    openDialog(2);
    ASSERT_TRUE(dialogView());
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty()) << "Enter with an empty PIN sends nothing";
    test::tap(Qt::Key_5);
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(dialogView()->pinField()->text().isEmpty());
    test::pumpUntil([&] { return dialogView()->isHeld(); });
    ASSERT_TRUE(dialogView()->isHeld());
    EXPECT_FALSE(dialogView()->numpad()->keysEnabled());
    EXPECT_FALSE(dialogView()->signInButton()->isEnabled());
    // These two keys must leave no trace: the field stays empty and sent keeps its one entry.
    test::tap(Qt::Key_7);
    test::tap(Qt::Key_Return);
    EXPECT_TRUE(dialogView()->pinField()->text().isEmpty());
    EXPECT_EQ(sent.size(), 1);
    vc->advance(1000);
    test::pumpEvents(20);
    test::screenshot(&root.window(), QStringLiteral("login_touch_device_user_wait"));
    // With the 1000 before it, the clock is now 61 seconds past the refusal and beyond the wait.
    // The hold ends by time alone, with no key or click.
    vc->advance(60000);
    test::pumpEvents(20);
    EXPECT_FALSE(dialogView()->isHeld());
    EXPECT_TRUE(dialogView()->numpad()->keysEnabled());
    EXPECT_TRUE(dialogView()->signInButton()->isEnabled());
}

TEST_F(LoginTouchTest, ASignInThatResetsTheDeviceClosesTheDialogWithThePage)
{
    openPage();
    // The overlay is read again after the page is deleted, so the test relies on it outliving the
    // page.
    GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(page);
    ASSERT_TRUE(overlay);
    openDialog(2);
    // 0000 makes the scripted backend demand onboarding, which leads to resetDevice instead of a
    // refusal.
    for (Qt::Key key : {Qt::Key_0, Qt::Key_0, Qt::Key_0, Qt::Key_0})
        test::tap(key);
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return resets == 1; });
    ASSERT_EQ(resets, 1);
    // The device is reset and nothing is published: the sign-in still holds the overlay.
    EXPECT_TRUE(overlay->isLoading());
    EXPECT_TRUE(dialogView());

    // The app leaves the login page, as the route to onboarding replaces it.
    delete std::exchange(page, nullptr);
    // With the page gone no further state will arrive, so deleting it has to take down both the
    // dialog layer and the overlay's loading. The predicate does part of the work, as it delivers
    // the pending deletions on each poll.
    test::pumpUntil([&] {
        // The closed layer goes as the event loop would delete it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return root.topLayer() == nullptr && !overlay->isLoading();
    });
    EXPECT_EQ(root.topLayer(), nullptr);
    EXPECT_FALSE(overlay->isLoading());
}

TEST_F(LoginTouchTest, KeysJustAfterTheDialogClosedDoNotOpenTheForm)
{
    openPage();
    openDialog(2);
    test::tap(Qt::Key_Escape);
    test::pumpUntil([&] { return root.topLayer() == nullptr; });
    // The same key is tried twice. Right after the close it is ignored, and 500 later on the
    // virtual clock it leaves the chooser, so the clock must not be advanced between the close and
    // the first try.
    test::tap(Qt::Key_K);
    EXPECT_TRUE(page->cubit()->state().showDeviceUserList());
    vc->advance(500);
    test::tap(Qt::Key_K);
    EXPECT_FALSE(page->cubit()->state().showDeviceUserList());
}

TEST_F(LoginTouchTest, ASignedOutUserIsNamedWhileItsPinIsHeld)
{
    // The lock and the token refusal must both be in place before the page starts, because
    // start-up picks them up.
    users[0].pinLocked = true;
    device.notifier().recordAccessTokenRefusal(QStringLiteral("u1"));
    openPage();
    auto* notice = chooser()->findChild<LoginSignedOutNoticeWidget*>();
    ASSERT_TRUE(notice);
    EXPECT_TRUE(notice->isShowing());
    auto* text = notice->findChild<QLabel*>(QStringLiteral("loginSignedOutText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Kari Nordmann was signed out."));
    test::pumpEvents(20);
    test::screenshot(&root.window(), QStringLiteral("login_signed_out_notice"));
    // The wrapped lock text gets the height it needs at the notice's width.
    auto* lockText = notice->findChild<GlobalPinLockNoticeWidget*>();
    ASSERT_TRUE(lockText);
    // Wrapped text needs more height the narrower it gets, so the height is judged against
    // heightForWidth at the actual width of 300.
    EXPECT_EQ(lockText->width(), 300);
    EXPECT_GE(lockText->height(), lockText->heightForWidth(300));
}

TEST_F(LoginTouchTest, NumpadEnterSignsIn)
{
    openPage();
    ASSERT_TRUE(openDialog(2));
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4})
        test::tap(key, Qt::KeypadModifier);
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(sent, QStringList{QStringLiteral("1002/1234")});
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::authenticated; });
    EXPECT_EQ(root.auth().state().status, AuthStatus::authenticated);
}

TEST_F(LoginTouchTest, AHeldUserTypesNothingAndSignsInNothing)
{
    const QString locked =
        QStringLiteral("Your PIN is locked. An administrator can give you a new PIN in Tallyra Admin.");
    const struct {
        const char* name;
        bool pinLocked;
        int waitSeconds;     // 0: no wait
        bool heldWhenOpened; // else the dialog's own reading brings the hold after "12" was typed
        QString typed;
        QString notice;
    } cases[] = {
        {"locked when opened", true, 0, true, QString(), locked},
        {"locked by the dialog's reading", true, 0, false, QStringLiteral("12"), locked},
        {"wait from the dialog's reading", false, 60, false, QStringLiteral("12"),
         QStringLiteral("Too many wrong attempts. Try again in 1:00.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // How long the dialog's own reading takes. At 0 the hold is already known from the
        // chooser's reading.
        const int readingMs = c.heldWhenOpened ? 0 : 1000;
        // The end time counts from the moment the reading ends: now + 1000 + 60000 leaves exactly
        // 60 seconds once the clock has moved by 1000, so the notice says 1:00.
        auto lock = [&](DeviceUser& u) {
            u.pinLocked = c.pinLocked;
            if (c.waitSeconds > 0)
                u.pinLockedUntil =
                    api::DateTime::fromQDateTime(appClock().now().addMSecs(readingMs + c.waitSeconds * 1000));
        };
        // users and sent outlive a round, so the previous case's lock and log are cleared first.
        users[1].pinLocked = false;
        users[1].pinLockedUntil.reset();
        sent.clear();
        if (c.heldWhenOpened)
            lock(users[1]);
        openPage();
        // The page has loaded an unlocked Ola by now. Locking only at this point, and slowing the
        // readings from here on, leaves time to type 12 before the dialog learns of the hold.
        if (!c.heldWhenOpened) {
            lock(users[1]);
            usersDelayMs = readingMs;
        }
        LoginDeviceUserView* view = openDialog(2);
        ASSERT_TRUE(view);
        if (!c.heldWhenOpened) {
            ASSERT_FALSE(view->isHeld());
            test::tap(Qt::Key_1);
            test::tap(Qt::Key_2);
            vc->advance(readingMs);
            test::pumpUntil([&] { return view->isHeld(); });
        }
        ASSERT_TRUE(view->isHeld());

        // Tries the ways to edit the field and to send it: digits, Backspace, both Enter keys, two
        // pad buttons and the sign-in button. A hold that came late must keep the 12 already
        // typed, with nothing added or removed.
        test::tap(Qt::Key_3);
        test::tap(Qt::Key_4, Qt::KeypadModifier);
        test::tap(Qt::Key_Backspace);
        test::tap(Qt::Key_Return);
        test::tap(Qt::Key_Enter, Qt::KeypadModifier);
        QTest::mouseClick(view->numpad()->digitKey(5), Qt::LeftButton);
        QTest::mouseClick(view->numpad()->backKey(), Qt::LeftButton);
        QTest::mouseClick(view->signInButton(), Qt::LeftButton);
        test::pumpEvents(5);
        EXPECT_EQ(view->pinField()->text(), c.typed);
        EXPECT_TRUE(sent.isEmpty());

        EXPECT_FALSE(view->pinField()->isEnabled());
        EXPECT_FALSE(view->signInButton()->isEnabled());
        EXPECT_FALSE(view->numpad()->keysEnabled());
        // A replaced notice lingers hidden until it is deleted.
        QStringList notices;
        for (auto* notice : view->findChildren<GlobalPinLockNoticeWidget*>())
            if (notice->isVisible())
                notices << notice->text();
        EXPECT_EQ(notices, QStringList{c.notice});

        test::tap(Qt::Key_Escape);
        test::pumpUntil([&] { return root.topLayer() == nullptr; });
        delete std::exchange(page, nullptr);
        // openPage does not move the virtual clock, so a delay left in place would keep the next
        // round's chooser from loading.
        usersDelayMs = 0;
    }
}

TEST_F(LoginTouchTest, KeysDoNothingWhileASignInRuns)
{
    // Keeps the sign-in running until the clock is moved, so the test can press keys in the
    // meantime.
    loginDelayMs = 2000;
    openPage();
    GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(page);
    LoginDeviceUserView* view = openDialog(2);
    ASSERT_TRUE(view);
    for (Qt::Key key : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4})
        test::tap(key);
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return overlay->isLoading(); });
    ASSERT_TRUE(overlay->isLoading());

    // Sending emptied the field, so a digit that got through would show.
    test::tap(Qt::Key_5);
    test::tap(Qt::Key_6, Qt::KeypadModifier);
    EXPECT_EQ(view->pinField()->text(), QString());
    // A PIN in the field, so that Backspace and Enter would show.
    view->pinField()->setText(QStringLiteral("12"));
    test::tap(Qt::Key_Backspace);
    test::tap(Qt::Key_Return);
    test::tap(Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(view->pinField()->text(), QStringLiteral("12"));
    EXPECT_EQ(sent, QStringList{QStringLiteral("1002/1234")});

    // Only now does the backend answer. The single entry in sent shows that none of the keys
    // pressed meanwhile was saved up for a second attempt.
    vc->advance(2000);
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::authenticated; });
    EXPECT_EQ(root.auth().state().status, AuthStatus::authenticated);
    EXPECT_EQ(sent.size(), 1);
}

TEST_F(LoginTouchTest, AFailedSignInShowsTheBannerAndKeepsTheDialog)
{
    const struct {
        const char* name;
        bool offline;
        QString banner;
    } cases[] = {
        {"wrong PIN", false, QStringLiteral("Wrong user code or password")},
        {"no network", true, QStringLiteral("The device is not connected to the internet")},
    };
    // Both cases share one page and one dialog, so the second also shows that the dialog still
    // works after a first failure.
    openPage();
    GlobalLoadingOverlayWidget* overlay = GlobalLoadingOverlayWidget::of(page);
    LoginDeviceUserView* view = openDialog(2);
    ASSERT_TRUE(view);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        offline = c.offline;
        // Without this, the first case's banner could satisfy the wait in the second round.
        GlobalBanner::clearBanner();
        test::tap(Qt::Key_5);
        test::tap(Qt::Key_5);
        test::tap(Qt::Key_Return);
        test::pumpUntil([&] { return GlobalBanner::current() != nullptr && !overlay->isLoading(); });
        ASSERT_TRUE(GlobalBanner::current());
        EXPECT_EQ(GlobalBanner::current()->type(), BannerType::error);
        EXPECT_EQ(GlobalBanner::current()->text(), c.banner);
        EXPECT_FALSE(overlay->isLoading());
        ASSERT_EQ(dialogView(), view);
        EXPECT_TRUE(view->pinField()->text().isEmpty());
        // The dialog takes keys again.
        test::tap(Qt::Key_7);
        EXPECT_EQ(view->pinField()->text(), QStringLiteral("7"));
        // Leaves the field empty again for the next round.
        test::tap(Qt::Key_Backspace);
    }
    EXPECT_EQ(sent.size(), 2);
}

// What comes from the keys on the chooser or in a user's PIN dialog: a scanner's burst, a person
// typing fast or slowly.
struct TouchKeysCase {
    const char* name;
    bool inDialog; // in the PIN dialog of a user, else on the chooser
    QString keys;
    // The pause after each key, the last one included. It moves both the event timestamps and the
    // virtual clock.
    int gapMs;
    int stallMs;     // the keys stop once, this long, after the fifth
    bool withReturn; // a Return after the last key
    bool scan;       // a scanner's: nothing of it goes on, it is told once
};

// Adds the table row to the touch fixture, so these tests share its SetUp, backend and helpers.
class LoginTouchKeysCases : public LoginTouchTest, public ::testing::WithParamInterface<TouchKeysCase> {};

// A scan never opens the keyboard form with its first character, never becomes a PIN and signs
// nobody in; a person's keys still open the form or type the PIN.
TEST_P(LoginTouchKeysCases, AScanIsJudgedBeforeAnyOfItsKeysGoesOn)
{
    const TouchKeysCase& c = GetParam();
    test::ScopedScanDetector scans;
    QList<QStringList> refusals;
    scans.detector().setRefusedScanHandler([&](const QStringList& codes) { refusals << codes; });
    openPage();
    if (c.inDialog) {
        ASSERT_TRUE(openDialog(2));
        vc->advance(1100);
    }
    // Timestamps for the key events. They advance in step with the virtual clock, so the typing
    // speed is the same by either measure.
    quint64 at = 5000;
    int n = 0;
    for (const QChar ch : c.keys) {
        // Qt's codes for digits and letters equal the Unicode values of the digits and capitals.
        // The upper-case character therefore gives the key, while the event's text keeps the
        // character as written.
        const Qt::Key key = Qt::Key(ch.toUpper().unicode());
        test::keyDown(key, {}, at, false, QString(ch));
        test::keyUp(key, {}, at + 1);
        // The stall replaces the gap after the fifth key only. For 13 keys with a gap of 2 and a
        // stall of 30 the pauses add up to 12 * 2 + 30 = 54, so the Return comes at 5054.
        const int gap = ++n == 5 && c.stallMs > 0 ? c.stallMs : c.gapMs;
        vc->advance(gap);
        QCoreApplication::processEvents();
        at += quint64(gap);
    }
    if (c.withReturn)
        test::tap(Qt::Key_Return, {}, at);
    // A person's keys go on within a moment; a scanner's burst may wait for the rest of its code.
    vc->advance(c.scan ? ScanDetector::kScannerBurstWaitMs + 1000 : 300);
    test::pumpEvents();
    // No key may still be held back, whichever way the keys were judged.
    EXPECT_FALSE(scans.detector().isHoldingKeys());
    auto* form = page->findChild<LoginFormUserWidget*>();
    if (c.scan) {
        // One refusal with one code: the burst is reported once and whole, without its Return.
        EXPECT_EQ(refusals, QList<QStringList>{{c.keys}});
        EXPECT_TRUE(sent.isEmpty()) << sent.join(u',').toStdString();
        if (c.inDialog) {
            ASSERT_TRUE(dialogView());
            EXPECT_EQ(dialogView()->pinField()->text(), QString()) << "no digit of it in the PIN";
        } else {
            EXPECT_TRUE(page->cubit()->state().showDeviceUserList()) << "the chooser stays";
            EXPECT_EQ(form, nullptr);
            EXPECT_EQ(root.topLayer(), nullptr);
        }
        return;
    }
    EXPECT_TRUE(refusals.isEmpty());
    if (c.inDialog) {
        // The rows where a person types a PIN all end with a Return, so a sign-in is expected
        // here.
        EXPECT_EQ(sent, QStringList{QStringLiteral("1002/") + c.keys});
        return;
    }
    ASSERT_TRUE(form) << "the first key opened the keyboard form";
    // The text must include the first character too: the key that opened the form is also typed
    // into it.
    EXPECT_EQ(form->userCodeField()->text(), c.keys);
}

// Speed alone does not make a scan: four digits at gaps of 2 or 5 count as a person's, while
// bursts of 10 or 13 characters count as scans, even with a stop of 60 inside. The lambda turns
// the row's name into a test name, so names must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    TouchKeys, LoginTouchKeysCases,
    ::testing::Values(
        TouchKeysCase{"chooserBarcode", false, QStringLiteral("7090020000886"), 2, 0, true, true},
        TouchKeysCase{"chooserBarcodeStops30Ms", false, QStringLiteral("7090020000886"), 2, 30, true, true},
        TouchKeysCase{"chooserBarcodeStops60Ms", false, QStringLiteral("7090020000886"), 2, 60, true, true},
        TouchKeysCase{"chooserBarcodeWithoutItsReturn", false, QStringLiteral("7090020000886"), 2, 0, false, true},
        TouchKeysCase{"chooserBarcodeStops60MsWithoutItsReturn", false, QStringLiteral("7090020000886"), 2, 60, false,
                      true},
        TouchKeysCase{"chooserOrderNumberLetters", false, QStringLiteral("SO12345678"), 2, 0, true, true},
        TouchKeysCase{"chooserUserNumberTypedSlowly", false, QStringLiteral("1001"), 150, 0, false, false},
        TouchKeysCase{"chooserUserNumberTypedFast", false, QStringLiteral("1001"), 60, 0, true, false},
        TouchKeysCase{"chooserUserNumberTypedFastWithoutReturn", false, QStringLiteral("1001"), 40, 0, false, false},
        TouchKeysCase{"chooserUserNumberAtAScannersSpeed", false, QStringLiteral("1001"), 5, 0, true, false},
        TouchKeysCase{"pinBarcode", true, QStringLiteral("7090020000886"), 2, 0, true, true},
        TouchKeysCase{"pinBarcodeStops30Ms", true, QStringLiteral("7090020000886"), 2, 30, true, true},
        TouchKeysCase{"pinBarcodeStops60Ms", true, QStringLiteral("7090020000886"), 2, 60, true, true},
        TouchKeysCase{"pinBarcodeWithoutItsReturn", true, QStringLiteral("7090020000886"), 2, 0, false, true},
        TouchKeysCase{"pinTypedSlowly", true, QStringLiteral("1234"), 150, 0, true, false},
        TouchKeysCase{"pinTypedFast", true, QStringLiteral("1234"), 40, 0, true, false},
        TouchKeysCase{"pinAtAScannersSpeed", true, QStringLiteral("1234"), 2, 0, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Where a person signs in by typing quickly, each field ended by its Return.
enum class SignInScreen { chooser, pinDialog, keyboard };

struct FastTypingCase {
    const char* name;
    SignInScreen screen;
    int gapMs; // between keys, and before each Return
};

class LoginFastTypingCases : public LoginTouchTest, public ::testing::WithParamInterface<FastTypingCase> {};

// A person's Return after keys typed fast does what it does after slow typing: on the chooser it
// leaves the user number for the PIN, in a PIN it signs in. None is lost while the keys are judged.
TEST_P(LoginFastTypingCases, EveryReturnAPersonTypesTakesEffect)
{
    const FastTypingCase& c = GetParam();
    test::ScopedScanDetector scans;
    QList<QStringList> refusals;
    scans.detector().setRefusedScanHandler([&](const QStringList& codes) { refusals << codes; });
    // The page reads the mode while it starts, so this must come before the page is made.
    if (c.screen == SignInScreen::keyboard)
        touchMode = QStringLiteral("NEVER");
    page = new LoginPage(root.root());
    root.show(page);
    // Searched anew on each use, because on the chooser the form appears only after a key has
    // opened it.
    auto form = [&] { return page->findChild<LoginFormUserWidget*>(); };
    if (c.screen == SignInScreen::keyboard) {
        // Key presses go to the widget with the focus, so the form's existence is not enough to
        // begin typing.
        ASSERT_TRUE(test::pumpUntil(
            [&] { return form() && QApplication::focusWidget() == form()->userCodeField()->editor(); }));
    } else {
        ASSERT_TRUE(test::pumpUntil([&] { return chooser() && !chooser()->userButtons().isEmpty(); }));
    }
    if (c.screen == SignInScreen::pinDialog) {
        ASSERT_TRUE(openDialog(2));
        vc->advance(1100);
    }
    quint64 at = 5000;
    // The Return keeps the rhythm: it comes one gap after the last key, with no pause for the keys
    // to be judged first. at runs on between calls, so the PIN continues the time line of the user
    // number.
    auto typeField = [&](const QString& keys) {
        for (const QChar ch : keys) {
            const Qt::Key key = Qt::Key(ch.toUpper().unicode());
            test::keyDown(key, {}, at, false, QString(ch));
            test::keyUp(key, {}, at + 1);
            vc->advance(c.gapMs);
            QCoreApplication::processEvents();
            at += quint64(c.gapMs);
        }
        test::keyDown(Qt::Key_Return, {}, at);
        test::keyUp(Qt::Key_Return, {}, at + 1);
        vc->advance(c.gapMs);
        QCoreApplication::processEvents();
        at += quint64(c.gapMs);
    };
    // In the dialog the user is already chosen, so only the PIN is typed and the code is Ola's
    // 1002. The other two screens type 1001 first.
    QString expected = QStringLiteral("1002/1234");
    if (c.screen != SignInScreen::pinDialog) {
        typeField(QStringLiteral("1001"));
        // The test must stop if the focus has not moved, since the PIN would then be typed
        // somewhere other than the password field.
        ASSERT_TRUE(test::pumpUntilOnClock(
            *vc, [&] { return form() && QApplication::focusWidget() == form()->passwordField()->editor(); }))
            << "the user number's Return moved on to the PIN; focus: "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        EXPECT_EQ(form()->userCodeField()->text(), QStringLiteral("1001"));
        expected = QStringLiteral("1001/1234");
    }
    typeField(QStringLiteral("1234"));
    test::pumpUntilOnClock(*vc, [&] { return !sent.isEmpty(); });
    // Exactly one entry: the Return was neither lost nor applied twice.
    EXPECT_EQ(sent, QStringList{expected});
    EXPECT_TRUE(refusals.isEmpty());
    EXPECT_FALSE(scans.detector().isHoldingKeys());
}

// The three screens run at the same four speeds, so a failure at one speed points to the judging
// of keys and a failure at all four to the screen.
INSTANTIATE_TEST_SUITE_P(FastTyping, LoginFastTypingCases,
                         ::testing::Values(FastTypingCase{"chooserAt40Ms", SignInScreen::chooser, 40},
                                           FastTypingCase{"chooserAt60Ms", SignInScreen::chooser, 60},
                                           FastTypingCase{"chooserAt80Ms", SignInScreen::chooser, 80},
                                           FastTypingCase{"chooserAt120Ms", SignInScreen::chooser, 120},
                                           FastTypingCase{"pinDialogAt40Ms", SignInScreen::pinDialog, 40},
                                           FastTypingCase{"pinDialogAt60Ms", SignInScreen::pinDialog, 60},
                                           FastTypingCase{"pinDialogAt80Ms", SignInScreen::pinDialog, 80},
                                           FastTypingCase{"pinDialogAt120Ms", SignInScreen::pinDialog, 120},
                                           FastTypingCase{"keyboardAt40Ms", SignInScreen::keyboard, 40},
                                           FastTypingCase{"keyboardAt60Ms", SignInScreen::keyboard, 60},
                                           FastTypingCase{"keyboardAt80Ms", SignInScreen::keyboard, 80},
                                           FastTypingCase{"keyboardAt120Ms", SignInScreen::keyboard, 120}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LoginTouchTest, TheDialogIsTitledWithTheUsersName)
{
    // A week ago keeps the users out of today's section, so button i belongs to case i and five
    // users give five buttons.
    const QDateTime lastWeek = appClock().now().addDays(-7);
    const struct {
        QString displayName;
        QString first;
        QString last;
        QString title;
    } cases[] = {
        {QStringLiteral("Kari N."), QStringLiteral("Kari"), QStringLiteral("Nordmann"),
         QStringLiteral("Sign in as Kari N.")},
        {QString(), QStringLiteral("Ola"), QStringLiteral("Hansen"), QStringLiteral("Sign in as Ola Hansen")},
        {QString(), QStringLiteral("Emma"), QString(), QStringLiteral("Sign in as Emma")},
        {QString(), QString(), QStringLiteral("Svensson"), QStringLiteral("Sign in as Svensson")},
        {QString(), QString(), QString(), QStringLiteral("Sign in as ")},
    };
    users.clear();
    for (const auto& c : cases) {
        // The size is taken before the user is added, which gives u0 with code 100 up to u4 with
        // code 104.
        DeviceUser u = touchUser(QStringLiteral("u%1").arg(users.size()), QStringLiteral("10%1").arg(users.size()),
                                 c.first, c.last, lastWeek);
        // Overwrites what touchUser composed, so the rows without a displayName really test the
        // fallback to the names.
        u.displayName = c.displayName;
        users << u;
    }
    openPage();
    ASSERT_EQ(chooser()->userButtons().size(), std::size(cases));
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].title.toStdString());
        ASSERT_TRUE(openDialog(i));
        auto* title = root.topLayer()->findChild<QLabel*>(QStringLiteral("globalDialogTitle"));
        ASSERT_TRUE(title);
        // A missing name is left out together with its space, so Emma without a last name gives
        // "Sign in as Emma". With no name at all, the space after "as" remains.
        EXPECT_EQ(title->text(), cases[i].title);
        test::tap(Qt::Key_Escape);
        // The layer must be gone before the next click: openDialog waits only until some dialog
        // exists and would otherwise return the old one.
        test::pumpUntil([&] { return root.topLayer() == nullptr; });
    }
}

} // namespace
