#include <gtest/gtest.h>

#include <QLabel>
#include <QMainWindow>
#include <QTemporaryDir>
#include <QTest>

#include "app/crash_reporter/crash_reporter.h"
#include "app/device/device_manager.h"
#include "app/device/device_storage.h"
#include "app/main/app_routes.h"
#include "app/main/root_navigator.h"
#include "app/main/startup.h"
#include "app/main/tallyra_sales_app.h"
#include "app/main/tallyra_sales_app_view.h"
#include "app/main/view_failure.h"
#include "app/network/network_manager.h"
#include "app/onboarding/onboarding_page.h"
#include "app/splash/splash_page.h"
#include "app/user/user_manager.h"
#include "auth/auth_cubit.h"
#include "core/state/token_refresh_notifier.h"
#include "core/time/date_utils.h"
#include "l10n/localization_scope.h"
#include "standin/server.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/error_view.h"
#include "widgets/text_field.h"

using namespace tallyra;
using tallyra::test::ProgramRun;
using tallyra::test::runTask;

namespace {

void typeIntoFocus(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

class StartupEndToEnd : public test::StandinClientTest {
protected:
    QString folder() const { return dir.filePath(QStringLiteral("data")); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(StartupEndToEnd, NewPcLinksWithTheDemoCodeAndRestartsThroughTheConnectingScreen)
{
    {
        ProgramRun run(folder());
        ASSERT_TRUE(run.navigator());
        auto* onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding) << "a new PC opens on onboarding";
        EXPECT_EQ(run.auth().state().status, AuthStatus::onboardingRequired);
        EXPECT_EQ(QApplication::focusWidget(), onboarding->view()->deviceCodeField()->editor());

        typeIntoFocus(QStringLiteral("demo1234"));
        test::tap(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return onboarding->view()->successView() != nullptr; }, 10000))
            << (GlobalBanner::current() ? GlobalBanner::current()->text().toStdString() : std::string());
        test::screenshot(&run.window(), QStringLiteral("e2e_linked"));
        EXPECT_TRUE(run.device().hasOnboardingData());
        EXPECT_EQ(run.device().currentOnboardingData().storeName, QStringLiteral("Storgata"));
        EXPECT_EQ(run.device().currentOnboardingData().tillName, QStringLiteral("Kasse 1"));

        test::tap(Qt::Key_Return);
        ASSERT_TRUE(run.waitForStatus(AuthStatus::unauthenticated));
        test::pumpUntil([&] { return run.navigator()->currentRouteName() == AppRoutes::login(); });
        EXPECT_EQ(run.navigator()->routeNames(), QStringList{AppRoutes::login()});
    }
    {
        // The same PC starts again: the connecting screen, then the sign-in.
        ProgramRun run(folder());
        ASSERT_TRUE(run.navigator());
        EXPECT_EQ(run.auth().state().status, AuthStatus::initiating);
        auto* splash = qobject_cast<SplashPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(splash);
        EXPECT_TRUE(splash->findChild<QLabel*>(QStringLiteral("appInitInProgressText")));
        ASSERT_TRUE(run.waitForStatus(AuthStatus::unauthenticated));
        test::pumpUntil([&] { return run.navigator()->currentRouteName() == AppRoutes::login(); });
        EXPECT_EQ(run.navigator()->routeNames(), QStringList{AppRoutes::login()});
        EXPECT_EQ(run.device().deviceInfo().storeName(), QStringLiteral("Storgata"));
    }
}

TEST_F(StartupEndToEnd, StoppedBackendShowsTheErrorAndRetryRecovers)
{
    {
        ProgramRun run(folder());
        auto* onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeIntoFocus(QStringLiteral("demo1234"));
        test::tap(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeIntoFocus(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return onboarding->view()->successView() != nullptr; }, 10000));
    }
    standin.close();
    ProgramRun run(folder());
    ASSERT_TRUE(test::pumpUntil([&] { return run.auth().state().errorText.has_value(); }, 10000));
    auto* error = run.window().findChild<AppInitErrorWidget*>();
    ASSERT_TRUE(error);
    test::pumpUntil([&] { return QApplication::focusWidget() == error->errorView()->buttons().value(0); });
    test::screenshot(&run.window(), QStringLiteral("e2e_backend_stopped"));

    ASSERT_EQ(standin.listen(port), port);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(run.waitForStatus(AuthStatus::unauthenticated));
    EXPECT_FALSE(run.auth().state().errorText);
}
