/*
 * Shows the splash page over a scripted start and checks what the user sees while it connects,
 * when it fails and once it is through. A test sets root.gate to hold the start open and
 * root.deviceAnswer to choose its outcome, and both must be set before the page is shown. It then
 * pumps events until the auth state settles and looks the widgets up by type or object name. The
 * fatal start screen is tested without the root, and the last suite checks painting and styling
 * under the themes.
 */
#include <gtest/gtest.h>

#include <QLabel>

#include "app/main/app_startup_failed_widget.h"
#include "app/splash/app_information_and_onboarding_widget.h"
#include "app/splash/splash_page.h"
#include "core/theme/app_theme.h"
#include "core/time/clock.h"
#include "l10n/localization_scope.h"
#include "support/covers_every_pixel.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "support/style_events.h"
#include "support/wrapped_text.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/registration_switch.h"

using namespace tallyra;

namespace {

// Store name, till number and device name make up the startup line, here "Storgata, 1, Kasse 1
// PC". The device name differs from the till name "Kasse 1" of the stored registration, so the
// line shows which of them was used.
DeviceInfo splashDeviceInfo()
{
    DeviceInfo info;
    info.name = QStringLiteral("Kasse 1 PC");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.storeInfo.storeUid = QStringLiteral("store-demo-1");
    info.tillInfo.tlllNumber = 1;
    return info;
}

class SplashTest : public ::testing::Test {
protected:
    // The language is set because some tests compare with English literals. The registration is
    // stored before a page is made, and the switch test passes the same "1" to onChangeOnboarding.
    void SetUp() override
    {
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        device.store({test::TestDeviceContext::registration(QStringLiteral("1"), QStringLiteral("Demo Sport AS"),
                                                            QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                            QStringLiteral("1"))},
                     QStringLiteral("1"));
    }

    // Gives an empty string when the box is missing, so a test fails on its comparison instead of
    // crashing on a null pointer.
    QString startupLine()
    {
        auto* box = root.window().findChild<AppInformationAndOnboardingWidget*>();
        return box ? box->deviceLine() : QString();
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    test::TestRootContext root{device};
};

} // namespace

TEST_F(SplashTest, ConnectingViewWithTheRegistrationRowWhileInitiating)
{
    // Stored ahead of the start, because the line is checked while the gate still holds back the
    // answer.
    test::runTask(device.device().setDeviceInfo(splashDeviceInfo()));
    Completer<bool> answer;
    // The copy in root and the local answer share one result: completing answer below lets the
    // held start go on.
    root.gate = answer;
    root.deviceAnswer = [] { return std::optional<DeviceInfo>(splashDeviceInfo()); };
    auto* page = new SplashPage(root.root());
    root.show(page);
    auto* initiating = page->findChild<AppAuthInitiatingWidget*>();
    ASSERT_TRUE(initiating);
    EXPECT_TRUE(initiating->isShowingStartup());
    auto* text = page->findChild<QLabel*>(QStringLiteral("appInitInProgressText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("Connecting to Tallyra"));
    EXPECT_EQ(startupLine(), QStringLiteral("Storgata, 1, Kasse 1 PC"));
    test::screenshot(&root.window(), QStringLiteral("splash_connecting"));

    answer.complete(true);
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::unauthenticated; });
    EXPECT_FALSE(initiating->isShowingStartup()) << "the splash has no child: an empty box";
}

TEST_F(SplashTest, InitErrorRetriesWithEnterAndRecovers)
{
    // No device info comes back, which puts the start into its error state.
    root.deviceAnswer = [] { return std::optional<DeviceInfo>(); };
    auto* page = new SplashPage(root.root());
    root.show(page);
    tallyra::test::settle();
    ASSERT_TRUE(root.auth().state().errorText);
    auto* error = page->findChild<AppInitErrorWidget*>();
    ASSERT_TRUE(error);
    ASSERT_EQ(error->errorView()->buttons().size(), 1);
    GlobalButton* retry = error->errorView()->buttons().first();
    EXPECT_EQ(retry->text(), AppLocalizations::current().retry());
    EXPECT_EQ(QApplication::focusWidget(), retry) << "the retry button has the focus";
    // Unlike the connecting test, this one stored no device info, so the line has nothing but the
    // unknown text to show.
    EXPECT_EQ(startupLine(), AppLocalizations::current().unknown());
    EXPECT_TRUE(page->findChild<GlobalSelectOrResetOnboardingWidget*>());
    test::screenshot(&root.window(), QStringLiteral("splash_init_error"));

    // Changed before the key press, because the retry asks again and must now get a device. Enter
    // goes to the retry button only through the focus checked above.
    root.deviceAnswer = [] { return std::optional<DeviceInfo>(splashDeviceInfo()); };
    test::tap(Qt::Key_Return);
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::unauthenticated; });
    EXPECT_EQ(root.auth().state().status, AuthStatus::unauthenticated);
    // The error widget may be deleted or merely hidden after the recovery; both pass.
    EXPECT_FALSE(page->findChild<AppInitErrorWidget*>(QString(), Qt::FindChildrenRecursively)
                 && page->findChild<AppInitErrorWidget*>()->isVisible());
}

TEST_F(SplashTest, TheInitErrorTakesTheWholeWidthUnderTheAppTheme)
{
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    root.deviceAnswer = [] { return std::optional<DeviceInfo>(); };
    auto* page = new SplashPage(root.root());
    // Theme and window size are both set before the page is shown, so the text is wrapped with the
    // theme's font at this width.
    root.window().resize(1024, 720);
    root.show(page);
    tallyra::test::settle();
    auto* error = page->findChild<AppInitErrorWidget*>();
    ASSERT_TRUE(error);
    GlobalErrorWidget* view = error->errorView();
    test::screenshot(&root.window(), QStringLiteral("splash_init_error_1024"));
    // geometry() counts from the parent's corner and rect() from the widget's own, so equal values
    // mean that the view starts at 0,0 and leaves no margin.
    EXPECT_EQ(view->geometry(), error->rect()) << "the error view fills its place";
    auto* title = view->findChild<QLabel*>(QStringLiteral("errorMessage"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(),
              QStringLiteral("No contact with the Tallyra service. Verify that you have a working "
                             "internet connection."));
    test::expectWholeWidthAndEveryLine(view, title, true);
    ASSERT_EQ(view->buttons().size(), 1);
    // One pixel is allowed for rounding. In a view 1024 wide the centre is 511, and a button 101
    // wide has its centre at 511 or 512, depending on which way the half pixel goes.
    EXPECT_NEAR(view->buttons().first()->geometry().center().x(), view->rect().center().x(), 1);
}

TEST_F(SplashTest, ChildShowsOutsideInitiatingAndIsMadeAgainAfterIt)
{
    int built = 0;
    // The holder gets a function and not a finished widget, so it can make the child anew; built
    // counts how often it does.
    auto* holder = new AppAuthInitiatingWidget(root.root(), [&built] {
        ++built;
        auto* child = new QLabel(QStringLiteral("login view"));
        child->setObjectName(QStringLiteral("childView"));
        return child;
    });
    root.show(holder);
    tallyra::test::settle();
    ASSERT_EQ(root.auth().state().status, AuthStatus::unauthenticated);
    EXPECT_FALSE(holder->isShowingStartup());
    EXPECT_EQ(built, 1);
    // A switch of registration goes through initiating: the connecting view, then a new child.
    root.deviceAnswer = [] { return std::optional<DeviceInfo>(splashDeviceInfo()); };
    // The registration asked for is the one already stored, and the holder must still drop its
    // child and build a second one.
    test::runTask(root.auth().onChangeOnboarding(QStringLiteral("1")));
    tallyra::test::settle();
    EXPECT_FALSE(holder->isShowingStartup());
    EXPECT_EQ(built, 2);
}

// Uses neither the fixture nor a root context, so the screen has to stand without them. The path
// is only put into the text; nothing is read from it.
TEST(StartupFailedScreen, ErrorAndStackSelectable)
{
    QWidget window;
    window.resize(1280, 720);
    const QString whatToDo =
        AppLocalizations::current().startupFailedStoreWhatToDo(QStringLiteral("/var/lib/Tallyra/Tallyra"));
    auto* screen =
        new AppStartupFailedInformationWidget(QStringLiteral("Cannot read local_storage.json"),
                                              QStringLiteral("#0 DeviceStorage::init\n#1 main"), whatToDo, &window);
    // The window has no layout, so the screen is given its size by hand.
    screen->resize(window.size());
    test::showActive(&window);
    EXPECT_EQ(screen->locale(), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(screen->exceptionLabel()->text(), QStringLiteral("Exception: Cannot read local_storage.json"));
    EXPECT_TRUE(screen->stackLabel()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    ASSERT_NE(screen->whatToDoLabel(), nullptr);
    EXPECT_EQ(screen->whatToDoLabel()->text(), whatToDo);
    EXPECT_TRUE(screen->whatToDoLabel()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    EXPECT_TRUE(window.findChildren<QPushButton*>().isEmpty()) << "no buttons";
    test::screenshot(&window, QStringLiteral("startup_fatal"));
}

// Run last, as a suite of their own: a theme applied here loads the program's fonts for the tests
// after it.
class SplashStylingTest : public SplashTest {};

// Qt paints nothing under a page that says it is opaque: it must then paint every pixel itself.
TEST_F(SplashStylingTest, ThePageSaysItIsOpaqueInEachPaletteWhoseBackgroundIsAndCoversItsWholeArea)
{
    // One page lives through both palettes, so its opaque attribute has to follow a change of
    // theme and not just the theme it was made under.
    auto* page = new SplashPage(root.root());
    root.show(page);
    for (const RetailThemeSetting setting : {RetailThemeSetting::tallyraDefault, RetailThemeSetting::vikmoClassic}) {
        test::ScopedTheme theme(setting);
        const bool opaque = ThemeManager::instance().palette().background.alpha() == 255;
        EXPECT_EQ(page->testAttribute(Qt::WA_OpaquePaintEvent), opaque);
        // The pixels are counted only for an opaque background. With an alpha of 254, opaque is
        // false: the attribute must then be off, and bare pixels are allowed.
        EXPECT_TRUE(!opaque || test::uncoveredPixels(*page) == 0);
    }
}

TEST_F(SplashStylingTest, TheConnectingViewIsMadeInItsPlace)
{
    // The theme's sheet styles every widget.
    test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    Completer<bool> answer;
    // Holds the start, so that the connecting view is the one that is made and stays up for the
    // checks.
    root.gate = answer;
    // Both counters exist before the page does, because the events they count come while its
    // widgets are being made.
    test::NamedStyleEvents text(QStringLiteral("appInitInProgressText"));
    test::NamedStyleEvents screen(QStringLiteral("appStartupScreen"));
    auto* page = new SplashPage(root.root());
    root.show(page);
    // Without this label the count of 0 for the screen could simply mean that nothing was built.
    ASSERT_TRUE(page->findChild<QLabel*>(QStringLiteral("appInitInProgressText")));
    // Made with their parents (and named after): never moved; the text gets its own sheet.
    EXPECT_EQ(text.restylesBeforePolish, 1);
    EXPECT_EQ(screen.restylesBeforePolish, 0);
    answer.complete(true);
    test::pumpUntil([&] { return root.auth().state().status == AuthStatus::unauthenticated; });
}
