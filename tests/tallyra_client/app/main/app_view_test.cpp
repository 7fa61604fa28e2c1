#include <gtest/gtest.h>

#include <QMainWindow>
#include <QTest>

#include "app/api_clients.h"
#include "app/main/app_routes.h"
#include "app/main/root_navigator.h"
#include "app/main/tallyra_sales_app.h"
#include "app/main/tallyra_sales_app_view.h"
#include "auth/auth_cubit.h"
#include "core/keyboard/key_router.h"
#include "core/time/clock.h"
#include "data/models/device/device_health_status_response.h"
#include "data/models/tenant.h"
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
        co_await appClock().delay(100);
        co_return appViewDeviceInfo();
    };
    b.getHealth = []() -> QCoro::Task<DeviceHealthStatusResponse> { co_return DeviceHealthStatusResponse{}; };
    b.getTenantExtensionDetails = [](QString, QString) -> QCoro::Task<TenantExtensionResponse> {
        co_return TenantExtensionResponse{};
    };
    return b;
}

QWidget* namedTestPage(const char* name)
{
    auto* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    return page;
}

class AppViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KeyRouter::instance().install();
        auto config = std::make_shared<const api::ApiConfig>(context.devicePtr());
        ApiClients clients = ApiClients::build(*config, false);
        root = std::make_unique<TallyraSalesApp>(clients.corePublicApi, clients.deviceApi, clients.coreApi, config);
        root->provide<AuthCubit>([](TallyraSalesApp&) { return AuthCubit::create(slowAuthBackend()); },
                                 [](AuthCubit& c) { c.close(); });
        AppRoutes& routes = root->lookup<AppRoutes>();
        routes.setPage(AppRoutes::login(), [](TallyraSalesApp&) { return namedTestPage("testLoginPage"); });
        routes.setPage(AppRoutes::authenticated(), [](TallyraSalesApp&) { return namedTestPage("testSignedInApp"); });
        root->attachTo(&window);
        window.resize(1280, 800);
    }
    void TearDown() override
    {
        DialogHost::of(&window)->closeAll();
        GlobalBanner::reset();
        delete view;
        root.reset();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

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
        QObject::connect(view->navigator(), &RootNavigator::routesChanged, view, [this] { ++navigations; });
    }
    AuthCubit& auth() { return root->lookup<AuthCubit>(); }
    QString pageName() const { return view->navigator()->currentPage()->objectName(); }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    std::unique_ptr<TallyraSalesApp> root;
    QMainWindow window;
    TallyraSalesAppView* view = nullptr;
    int navigations = 0;
};

} // namespace

TEST_F(AppViewTest, NewPcOpensOnOnboardingDirectly)
{
    start();
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::home()});
    EXPECT_EQ(pageName(), QStringLiteral("onboardingPage"));
}

TEST_F(AppViewTest, RegisteredPcShowsTheSplashThenTheLoginOnce)
{
    registered();
    start();
    EXPECT_EQ(pageName(), QStringLiteral("splashPage"));
    vc->advance(100);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::login()});
    EXPECT_EQ(pageName(), QStringLiteral("testLoginPage"));
    EXPECT_EQ(navigations, 1);
}

TEST_F(AppViewTest, SignInReplacesTheLoginAfterTheReactions)
{
    registered();
    QStringList seen;
    root->lookup<AuthStatusReactions>().onAuthenticated.append(
        [&seen, this](TallyraSalesApp&) { seen << view->navigator()->currentRouteName(); });
    start();
    vc->advance(100);
    navigations = 0;
    runTask(auth().onSignedIn(QStringLiteral("access"), appViewDeviceInfo(), appViewUser()));
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::authenticated()});
    EXPECT_EQ(navigations, 1) << "savingLoginDetails changes no route";
    EXPECT_EQ(seen, QStringList{AppRoutes::login()});
}

TEST_F(AppViewTest, SignOutWithADialogOpenLeavesOnlyTheLoginPage)
{
    registered();
    start();
    vc->advance(100);
    runTask(auth().onSignedIn(QStringLiteral("access"), appViewDeviceInfo(), appViewUser()));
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
    EXPECT_EQ(view->navigator()->routeNames(), QStringList{AppRoutes::onboarding()});
    EXPECT_EQ(pageName(), QStringLiteral("onboardingPage"));
}

TEST_F(AppViewTest, NynorskRunsAsNorwegianAndUnknownLanguagesAsEnglish)
{
    struct Case {
        QString code;
        QString locale;
        QString builtInCancel;
    };
    const Case cases[] = {
        {QStringLiteral("nn"), QStringLiteral("no"), QStringLiteral("Avbryt")},
        {QStringLiteral("no"), QStringLiteral("no"), QStringLiteral("Avbryt")},
        {QStringLiteral("pl"), QStringLiteral("en"), QStringLiteral("Cancel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        const QString code = c.code;
        root->lookup<AppLanguageSource>().languageCode = [code] { return code; };
        delete view;
        start();
        EXPECT_EQ(LocalizationScope::instance().locale().languageCode, c.locale);
        EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.builtInCancel);
    }
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nn"));
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("nn"));
    // The app's own texts are the Nynorsk ones.
    EXPECT_EQ(AppLocalizations::current().registrationCheckTitle(), QStringLiteral("Stadfest med ein brukar i butikken"));
}

TEST_F(AppViewTest, CtrlShiftSOpensTheRegistrationChoiceUnlessBusy)
{
    start();
    {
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

TEST(EmptyNavigatorWatch, PopOfTheOnlyRouteReportsOncePushInTheSameTurnNone)
{
    QWidget host;
    QStringList reports;
    RootNavigator navigator([](const QString& name) { return namedTestPage(name.toLatin1().constData()); }, &host);
    navigator.observer().setReport([&reports](const QString& m) { reports << m; });
    navigator.pushNamed(QStringLiteral("/first"));
    navigator.pop();
    navigator.pushNamed(QStringLiteral("/second"));
    test::pumpEvents(20);
    EXPECT_TRUE(reports.isEmpty());
    navigator.pop();
    test::pumpEvents(20);
    EXPECT_EQ(reports, QStringList{QStringLiteral("Root Navigator became empty after \"/second\" was removed — black screen")});
}
