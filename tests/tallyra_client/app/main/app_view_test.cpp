/*
 * Runs the real app root and root view inside a QMainWindow, with a virtual clock and a stubbed
 * auth backend, and checks which route, page and dialogs come out of start, sign-in, sign-out,
 * reset, language changes and shortcuts. The fixture builds the root first. A test then stores a
 * registration and swaps providers as it needs, and start() creates the view last, because the
 * view picks its first page from what is stored by then. Time moves through vc, so a wait ends
 * when the test advances the clock. The last test checks the navigator alone, without the fixture.
 */
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include "app/api_clients.h"
#include "app/auth/auth_cubit.h"
#include "app/auto_logout/auto_logout_cubit.h"
#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/log_out/log_out_user.h"
#include "app/main/tallyra_sales_app_view.h"
#include "app/root/app_routes.h"
#include "app/root/root_navigator.h"
#include "app/root/tallyra_sales_app.h"
#include "core/keyboard/key_router.h"
#include "core/state/spawn.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/clock.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/tenant.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_menu_items.h"
#include "http/http_exceptions.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"
#include "widgets/banner.h"
#include "widgets/confirm_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/loading_overlay.h"
#include <QLabel>

using namespace tallyra;
using tallyra::test::runTask;

namespace {

DeviceInfo appViewDeviceInfo()
{
    DeviceInfo info;
    info.deviceIdentifier = QStringLiteral("dev-1");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.storeInfo.storeUid = QStringLiteral("store-demo-1");
    info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
    return info;
}

TallyraUser appViewUser()
{
    TallyraUser user;
    user.username = QStringLiteral("1001");
    user.tenantUser = TenantUser{};
    return user;
}

// The device context answers after 100 ms of the virtual clock.
AuthBackend slowAuthBackend()
{
    AuthBackend b;
    b.getDeviceInformation = []() -> QCoro::Task<DeviceInfo> {
        // Stays suspended until a test advances the clock by 100, which leaves the splash on
        // screen long enough to be checked.
        co_await appClock().delay(100);
        co_return appViewDeviceInfo();
    };
    // This answer and the next finish without waiting, so the 100 ms above are the whole delay of
    // this backend.
    b.getHealth = []() -> QCoro::Task<DeviceHealthStatusResponse> { co_return DeviceHealthStatusResponse{}; };
    b.getTenantExtensionDetails = [](QString, QString) -> QCoro::Task<TenantExtensionResponse> {
        co_return TenantExtensionResponse{};
    };
    return b;
}

// The page has no parent yet, so whoever asks for it takes ownership. Its object name is what
// pageName() compares.
QWidget* namedTestPage(const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    return page;
}

// Members are destroyed in reverse order, so the virtual clock, declared first, is in place before
// anything else is built and outlives the context, the root and the window.
class AppViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto config = std::make_shared<const api::ApiConfig>(context.devicePtr());
        ApiClients clients = ApiClients::build(*config, false);
        root = std::make_unique<TallyraSalesApp>(clients.corePublicApi, clients.deviceApi, clients.coreApi, config);
        // Put in place before attachTo() and before any lookup in these tests, so the cubit they
        // get is the one on the slow backend. The second function closes it.
        root->provide<AuthCubit>([](TallyraSalesApp&) { return AuthCubit::create(slowAuthBackend()); },
                                 [](AuthCubit& c) { c.close(); });
        AppRoutes& routes = root->lookup<AppRoutes>();
        // Plain named widgets stand in for the login and signed-in pages. Splash and onboarding
        // stay the app's own.
        routes.setPage(AppRoutes::login(), [](TallyraSalesApp&) { return namedTestPage("testLoginPage"); });
        routes.setPage(AppRoutes::authenticated(), [](TallyraSalesApp&) { return namedTestPage("testSignedInApp"); });
        root->attachTo(&window);
        window.resize(1280, 800);
    }
    void TearDown() override
    {
        // Dialogs go first, while their window and view still exist. The view goes before the
        // root, since it was built on a reference to it. Deleting a child widget also takes it out
        // of its parent, so the window does not delete it again, and for a test that never called
        // start() the pointer is null and nothing happens.
        DialogHost::of(&window)->closeAll();
        GlobalBanner::reset();
        delete view;
        root.reset();
        // The localization scope is a process-wide singleton, so a language set by one test would
        // otherwise carry over to the next.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    // Call it before start(): with a registration stored the view opens on the splash, without one
    // on onboarding.
    void registered()
    {
        context.store({test::TestDeviceContext::registration(QStringLiteral("1"), QStringLiteral("Demo"),
                                                             QStringLiteral("Storgata"), QStringLiteral("Kasse 1"),
                                                             QStringLiteral("1"))},
                      QStringLiteral("1"));
    }
    void start()
    {
        view = new TallyraSalesAppView(*root, &window);
        window.setCentralWidget(view);
        test::showActive(&window);
        // Connected after the view is built, so the first route is not counted: splash to login
        // gives 1. With the view as context object the connection ends when the view is deleted.
        QObject::connect(view->navigator(), &RootNavigator::routesChanged, view, [this] { ++navigations; });
    }
    AuthCubit& auth() { return root->lookup<AuthCubit>(); }
    // The root's log-out with the sale's open order and its save written down, the order calls
    // of the log-out controller too; the sign-out is the real one.
    void recordLogOut()
    {
        // Both providers are replaced before signIn() in the tests that use this, so the sequence
        // created later picks up the recording versions.
        root->provide<LogOutCubit>([this](TallyraSalesApp&) {
            LogOutBackend b;
            b.changeOrderStatus = [this](QString uid, OrderChangeStatusENUM) -> QCoro::Task<void> {
                logOutCalls << "park " + uid;
                co_return;
            };
            b.deleteOrder = [this](QString uid) -> QCoro::Task<void> {
                logOutCalls << "delete " + uid;
                co_return;
            };
            return LogOutCubit::create(b);
        });
        root->provide<LogOutSequence>([this](TallyraSalesApp& r) {
            // Starts from the root's own actions and overrides three of them, so the rest of the
            // sequence runs as in the app.
            LogOutSequenceActions a = LogOutSequenceActions::of(r);
            // Reads the member at call time, so a test may set openOrder after calling
            // recordLogOut().
            a.openOrder = [this] { return openOrder; };
            a.saveOpenOrder = [this]() -> QCoro::Task<void> {
                // Written down before the throw, so a failed save still shows up in logOutCalls.
                logOutCalls << QStringLiteral("save");
                if (saveFails)
                    throw NoInternetConnectionException();
                co_return;
            };
            // The real action has to be copied out before a.signOut is overwritten, and the
            // wrapper owns that copy because `a` is gone when create() has returned.
            auto signOut = a.signOut;
            a.signOut = [this, signOut](std::optional<QString> uid) -> QCoro::Task<void> {
                logOutCalls << QStringLiteral("signOut");
                auto real = signOut(std::move(uid));
                co_await std::move(real);
            };
            // The lookup goes through the provider above, so the sequence shares ownership of the
            // recording cubit.
            auto cubit = std::static_pointer_cast<LogOutCubit>(r.lookup<LogOutCubit>().shared_from_this());
            return LogOutSequence::create(cubit, a);
        });
    }
    // Goes the whole way from an empty window to the signed-in page: splash, 100 ms for the device
    // information, login, sign-in. Provider changes belong before this call.
    void signIn()
    {
        registered();
        start();
        vc->advance(100);
        runTask(auth().onSignedIn(QStringLiteral("access"), appViewDeviceInfo(), appViewUser()));
        ASSERT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::authenticated()});
    }
    QString pageName() const { return view->navigator()->currentPage()->objectName(); }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::unique_ptr<TallyraSalesApp> root;
    QMainWindow window;
    // Owned by the window once it is the central widget, but deleted by hand in TearDown() to keep
    // the order there.
    TallyraSalesAppView* view = nullptr;
    int navigations = 0;
    QStringList logOutCalls;
    // Empty means that no order is open.
    std::optional<LogOutOpenOrder> openOrder;
    bool saveFails = false;
};

LogOutOpenOrder appViewOpenOrder()
{
    LogOutOpenOrder o;
    o.orderUid = QStringLiteral("order-7");
    o.orderNumber = QStringLiteral("100007");
    o.canBeSaved = true;
    return o;
}

// The sign-outs that cannot ask, each started its own way.
struct SilentSignOutPath {
    const char* name;
    // Just sets the sign-out going; the test itself waits for the login page.
    std::function<void()> start;
};

} // namespace

TEST_F(AppViewTest, NewPcOpensOnOnboardingDirectly)
{
    start();
    // With nothing stored there is no wait: onboarding is up on the home route without the clock
    // moving.
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::home()});
    EXPECT_EQ(pageName(), QStringLiteral("onboardingPage"));
}

TEST_F(AppViewTest, RegisteredPcShowsTheSplashThenTheLoginOnce)
{
    registered();
    start();
    EXPECT_EQ(pageName(), QStringLiteral("splashPage"));
    vc->advance(100);
    tallyra::test::settle();
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::login()});
    EXPECT_EQ(pageName(), QStringLiteral("testLoginPage"));
    // Exactly one change: the login replaces the splash with no route in between.
    EXPECT_EQ(navigations, 1);
}

TEST_F(AppViewTest, SignInReplacesTheLoginAfterTheReactions)
{
    registered();
    QStringList seen;
    // Added before start(), when view is still null. That works because the lambda reads the
    // member when the reaction runs, at sign-in.
    root->lookup<AuthStatusReactions>().onAuthenticated.append(
        [&seen, this](TallyraSalesApp&) { seen << view->navigator()->currentRouteName(); });
    start();
    vc->advance(100);
    // Forgets the change from splash to login, so the count below covers the sign-in alone.
    navigations = 0;
    runTask(auth().onSignedIn(QStringLiteral("access"), appViewDeviceInfo(), appViewUser()));
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::authenticated()});
    EXPECT_EQ(navigations, 1) << "savingLoginDetails changes no route";
    // The reaction still saw the login route, which shows that reactions run before the navigator
    // moves on.
    EXPECT_EQ(seen, QStringList{AppRoutes::login()});
}

TEST_F(AppViewTest, SignOutWithADialogOpenLeavesOnlyTheLoginPage)
{
    registered();
    start();
    vc->advance(100);
    runTask(auth().onSignedIn(QStringLiteral("access"), appViewDeviceInfo(), appViewUser()));
    // Nobody answers this dialog, so the sign-out has to close it itself.
    auto dialog = GlobalConfirmDialog::open(view->navigator()->currentPage(), GlobalConfirmDialogType::confirm,
                                            {.title = QStringLiteral("Open")});
    ASSERT_EQ(DialogHost::of(&window)->layers().size(), 1);
    runTask(auth().onAuthenticationSignOutRequested());
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::login()});
}

TEST_F(AppViewTest, ResetReplacesTheRouteByOnboarding)
{
    registered();
    start();
    vc->advance(100);
    runTask(auth().onResetDevice());
    // The same page as on a new PC, but under the onboarding route instead of home.
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::onboarding()});
    EXPECT_EQ(pageName(), QStringLiteral("onboardingPage"));
}

TEST_F(AppViewTest, NynorskRunsAsNorwegianAndUnknownLanguagesAsEnglish)
{
    struct Case {
        QString code;
        QString locale;
        // The text Qt's own "Cancel" gets, which depends on the translator loaded for the locale.
        QString builtInCancel;
    };
    const Case cases[] = {
        {QStringLiteral("nn"), QStringLiteral("no"), QStringLiteral("Avbryt")},
        {QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("Avbryt")},
        {QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("Cancel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        // Each round starts from English, so a Norwegian locale left by the round before cannot
        // make the next one pass.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        // Copied because the lambda stays in the root until TearDown(), when the cases array no
        // longer exists.
        const QString code = c.code;
        root->lookup<AppLanguageSource>().languageCode = [code] { return code; };
        // Null in the first round, the previous round's view later. The root stays, so the new
        // view reads the language source just set.
        delete view;
        start();
        EXPECT_EQ(LocalizationScope::instance().locale().languageCode, c.locale);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.builtInCancel);
    }
    // Setting the same code twice must not disturb the result: "nn" maps to the locale "no" for
    // Qt's texts, while the app's own texts stay Nynorsk.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nn"));
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nn"));
    // The app's own texts are the Nynorsk ones.
    EXPECT_EQ(AppLocalizations::current().registrationCheckTitle(),
              QStringLiteral("Stadfest med ein brukar i butikken"));
}

TEST_F(AppViewTest, CtrlShiftSOpensTheRegistrationChoiceUnlessBusy)
{
    start();
    {
        // The overlay is held until the closing brace, and the shortcut must do nothing for that
        // long.
        auto hold = GlobalLoadingOverlayWidget::of(&window)->hold();
        test::tap(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
    }
    test::tap(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(DialogHost::of(&window)->layers().size(), 1);
    EXPECT_TRUE(DialogHost::of(&window)->top()->findChild<QWidget*>(QStringLiteral("selectOnboarding")));
    // The other intents have no action yet and do nothing.
    test::tap(Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(DialogHost::of(&window)->layers().size(), 1);
}

TEST_F(AppViewTest, CtrlShiftLAndTheMenuRowAskToParkTheOpenOrder)
{
    recordLogOut();
    openOrder = appViewOpenOrder();
    signIn();
    // The shortcut and the menu row must lead to the same question.
    const std::function<void()> ways[] = {
        [] { test::tap(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier); },
        [this] {
            root->lookup<AppMenuTargets>().buttons.value(AppMenuAction::logOut)(view->navigator()->currentPage());
        },
    };
    for (const auto& way : ways) {
        way();
        test::pumpEvents(20);
        ASSERT_EQ(DialogHost::of(&window)->layers().size(), 1);
        auto* body = DialogHost::of(&window)->top()->findChild<QLabel*>(QStringLiteral("confirmDialogBody"));
        ASSERT_NE(body, nullptr);
        // The app runs in Norwegian until a settings language comes.
        EXPECT_EQ(body->text(), AppLocalizations::current().openOrderOnLogoutDialogText());
        // Escape cancels the whole log-out: the dialog closes and the user stays signed in.
        test::tap(Qt::Key_Escape);
        EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
        EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::authenticated()});
    }
    // Parked, then signed out: the login page.
    test::tap(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    test::pumpEvents(20);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return view->navigator()->currentRouteName() == AppRoutes::login(); }));
    // The list is exact, so it also shows that the two cancelled rounds parked nothing and that
    // parking does not save as well.
    EXPECT_EQ(logOutCalls, (QStringList{"park order-7", "signOut"}));
    EXPECT_TRUE(DialogHost::of(&window)->layers().isEmpty());
}

TEST_F(AppViewTest, EverySignOutThatCannotAskSavesTheOpenOrderFirstEvenWhenThatFails)
{
    // The auto logout waits 6000 ms against a limit of 5 seconds.
    const SilentSignOutPath paths[] = {
        {"auto logout", [this] { vc->advance(6000); }},
        {"token renewal failed", [] { TokenRefreshNotifier::instance().accessTokenRefreshFailed().setValue(true); }},
        {"PIN found locked",
         [this] { spawn(root->lookup<ConfirmPasswordBackend>().signOut(), QStringLiteral("test")); }},
    };
    for (const auto& path : paths) {
        for (bool fails : {false, true}) {
            SCOPED_TRACE(std::string(path.name) + (fails ? " / save failed" : ""));
            // Three paths with two outcomes make six rounds, each on a new root and view. The
            // other members live on, so the loop sets or clears them itself; gtest's own
            // TearDown() ends the last round.
            TearDown();
            SetUp();
            // Five seconds without activity sign out.
            root->provide<AutoLogoutCubit>(
                [](TallyraSalesApp&) {
                    AutoLogoutCubit::Sources s;
                    s.totalSeconds = [] { return qint64(5); };
                    s.isSignedIn = [] { return UserManager::instance().hasUser(); };
                    return AutoLogoutCubit::create(s);
                },
                [](AutoLogoutCubit& c) { c.close(); });
            recordLogOut();
            openOrder = appViewOpenOrder();
            saveFails = fails;
            navigations = 0;
            signIn();
            logOutCalls.clear();
            path.start();
            ASSERT_TRUE(test::pumpUntil([&] { return view->navigator()->currentRouteName() == AppRoutes::login(); }));
            // The same list for both outcomes: a failed save is noted and the sign-out follows all
            // the same.
            EXPECT_EQ(logOutCalls, (QStringList{"save", "signOut"}));
            EXPECT_FALSE(GlobalLoadingOverlayWidget::of(&window)->isLoading());
            // The notifier is a singleton, so a flag left at true would reach the following rounds
            // and tests.
            EXPECT_FALSE(TokenRefreshNotifier::instance().accessTokenRefreshFailed().value());
        }
    }
}

TEST(EmptyNavigatorWatch, PopOfTheOnlyRouteReportsOncePushInTheSameTurnNone)
{
    QWidget host;
    QStringList reports;
    RootNavigator navigator([](const QString& name) { return namedTestPage(name.toLatin1().constData()); }, &host);
    navigator.observer().setReport([&reports](const QString& m) { reports << m; });
    navigator.pushNamed(QStringLiteral("/first"));
    // Empties the navigator, but the push follows before the event loop turns, so the delayed
    // check finds a route again.
    navigator.pop();
    navigator.pushNamed(QStringLiteral("/second"));
    test::pumpEvents(20);
    EXPECT_TRUE(reports.isEmpty());
    // Nothing is pushed this time. Once events are pumped, a single report names the route removed
    // last.
    navigator.pop();
    test::pumpEvents(20);
    EXPECT_EQ(reports,
              QStringList{QStringLiteral("Root Navigator became empty after \"/second\" was removed — black screen")});
}
