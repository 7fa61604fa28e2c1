#include <gtest/gtest.h>

#include <QPointer>

#include <QTemporaryDir>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/main/app_routes.h"
#include "app/onboarding/onboarding_page.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "standin/server.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

#include "standin_client_test.h"
#include <QLabel>

using namespace tallyra;

namespace {

void typeShellKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

class AppShellEndToEnd : public test::StandinClientTest {
protected:
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Links the PC with the code and signs in the demo user 1001.
    void linkAndSignIn(test::ProgramRun& run, const QString& code)
    {
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        typeShellKeys(code);
        test::tap(Qt::Key_Return);
        typeShellKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeShellKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        // The page goes once the PC is linked, maybe before the wait saw its success view.
        if (onboarding)
            test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return form(run) != nullptr; }, 10000));
        typeShellKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeShellKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil(
            [&] { return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage()) != nullptr; }, 10000));
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    AuthenticatedApp* signedIn(test::ProgramRun& run)
    {
        return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage());
    }
    QString folder() const { return dir.filePath(QStringLiteral("data")); }
    // A new order of the till's sale, open on the stand-in.
    QString openOrderOnTheTill(test::ProgramRun& run)
    {
        SaleCubit& sale = run.root().lookup<SaleCubit>();
        EXPECT_TRUE(test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000));
        test::runTask(sale.onCreateNewOrder(false, false));
        EXPECT_TRUE(sale.state().hasOpenOrder());
        return sale.state().hasOpenOrder() ? sale.state().order.data->orderUid : QString();
    }
    static std::optional<api::OrderOrderStateENUM> orderStateOn(standin::StandinServer& server, const QString& uid)
    {
        const auto order = server.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
        return order ? std::optional<api::OrderOrderStateENUM>(order->orderState) : std::nullopt;
    }
    bool onLoginPage(test::ProgramRun& run) { return run.navigator()->currentRouteName() == AppRoutes::login(); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(AppShellEndToEnd, DemoTillLandsOnTheSalePage)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("demo1234")));
    EXPECT_EQ(run.root().lookup<AppPageCubit>().activePageValue(), AppPageENUM::sale);
    test::screenshot(&run.window(), QStringLiteral("e2e_signed_in_till"));
}

TEST_F(AppShellEndToEnd, BackOfficePcShowsTheMenuPage)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("office01")));
    EXPECT_FALSE(run.root().lookup<AppPageCubit>().state().activePage);
    ASSERT_TRUE(signedIn(run));
    EXPECT_TRUE(qobject_cast<AppMainMenuPage*>(signedIn(run)->pageView()));
    test::screenshot(&run.window(), QStringLiteral("e2e_signed_in_back_office"));
}

TEST_F(AppShellEndToEnd, CtrlShiftLWithAnOpenOrderAsksThenParksItAndShowsTheLogin)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("demo1234")));
    const QString uid = openOrderOnTheTill(run);
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_EQ(orderStateOn(standin, uid), api::OrderOrderStateENUM::open);

    test::tap(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() != nullptr; }));
    auto* body = DialogHost::of(&run.window())->top()->findChild<QLabel*>(QStringLiteral("confirmDialogBody"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->text(), AppLocalizations::current().openOrderOnLogoutDialogText());
    test::screenshot(&run.window(), QStringLiteral("e2e_log_out_park_question"));

    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(run); }, 10000));
    EXPECT_EQ(orderStateOn(standin, uid), api::OrderOrderStateENUM::parked);
    EXPECT_TRUE(DialogHost::of(&run.window())->layers().isEmpty());
}

TEST_F(AppShellEndToEnd, AnExpiredAutoLogoutParksTheOpenOrderAndShowsTheLogin)
{
    standin::StandinServer::Options options;
    options.autoLogoutSeconds = 8;
    standin::StandinServer timed(options);
    const quint16 timedPort = timed.listen(0);
    ASSERT_NE(timedPort, 0);
    qputenv("TALLYRA_BACKEND", QStringLiteral("http://localhost:%1/vx").arg(timedPort).toUtf8());

    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("demo1234")));
    const QString uid = openOrderOnTheTill(run);
    ASSERT_FALSE(uid.isEmpty());
    ASSERT_FALSE(onLoginPage(run));
    // The last activity; nothing happens from here on.
    test::tap(Qt::Key_Shift);
    ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(run); }, 30000));
    EXPECT_EQ(orderStateOn(timed, uid), api::OrderOrderStateENUM::parked);
}
