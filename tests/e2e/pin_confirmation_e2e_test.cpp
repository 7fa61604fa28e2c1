#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>
#include <QWindow>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

#include "app/auth/auth_cubit.h"
#include "app/confirm_password/confirm_password_dialog.h"
#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/login/view/login_small_views.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/app_routes.h"
#include "core/keyboard/scan_detector.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/auth/pin_hold.h"
#include "data/repository/repository_holder.h"
#include "features/navigation/app_page_cubit.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "service/service_order_case/dialog/service_order_case_dialog.h"
#include "service/service_order_case/sales/service_order_case_sales_orders.h"
#include "service/service_order_case/state/service_order_case_cubit.h"
#include "standin/server.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// The stand-in's refusal of a wrong PIN.
const QString kWrongPinText = QStringLiteral("Feil brukerkode eller PIN");

// The stand-in on the test's virtual clock, so that its PIN waits run out when the client's do.
standin::StandinServer::Options onTheAppClock()
{
    standin::StandinServer::Options o;
    o.now = [] { return appClock().nowUtc(); };
    return o;
}

QCoro::Task<void> gateInto(QWidget* context, bool isCredit, std::shared_ptr<std::optional<bool>> answer)
{
    auto asking = openerSet<FeatureDialogOpeners>().onConfirmPassword(context, isCredit);
    *answer = co_await std::move(asking);
}

// Asks the gate the sale's actions ask; the answer lands in the returned slot.
std::shared_ptr<std::optional<bool>> askGate(QWidget* context, bool isCredit)
{
    auto answer = std::make_shared<std::optional<bool>>();
    spawn(gateInto(context, isCredit, answer), QStringLiteral("PinConfirmationEndToEnd"));
    return answer;
}

class PinConfirmationEndToEnd : public test::StandinClientTest {
protected:
    PinConfirmationEndToEnd() : test::StandinClientTest(onTheAppClock()) {}

    // Runs the event loop, the virtual clock keeping pace with real time, until done holds.
    bool settle(const std::function<bool()>& done, int timeoutMs = 10000)
    {
        QElapsedTimer t;
        t.start();
        qint64 last = 0;
        while (!done()) {
            if (t.elapsed() > timeoutMs)
                return false;
            test::waitForEvents(5);
            const qint64 now = t.elapsed();
            clock->advance(now - last);
            last = now;
        }
        return true;
    }
    // Keys as a person types them, a fifth of a second apart: a fast burst ending in Enter is a
    // scan, which the dialog does not take.
    void type(const QString& text)
    {
        for (const QChar c : text) {
            const Qt::Key key =
                c.isDigit() ? Qt::Key(Qt::Key_0 + c.digitValue()) : Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a'));
            press(key);
        }
    }
    // The same as a scanner sends it: ten milliseconds apart, then Enter.
    void scan(const QString& digits)
    {
        keyTime += 200;
        for (const QChar c : digits) {
            keyTime += 10;
            test::tap(Qt::Key(Qt::Key_0 + c.digitValue()), {}, keyTime);
        }
        keyTime += 10;
        test::tap(Qt::Key_Return, {}, keyTime);
    }
    // Digits as a fast typist sends them, 40 ms apart, and Enter 40 ms after the last.
    void typeFast(const QString& digits)
    {
        keyTime += 200;
        for (const QChar c : digits) {
            keyTime += 40;
            test::tap(Qt::Key(Qt::Key_0 + c.digitValue()), {}, keyTime);
        }
        keyTime += 40;
        test::tap(Qt::Key_Return, {}, keyTime);
    }
    void press(Qt::Key key, Qt::KeyboardModifiers mods = {})
    {
        keyTime += 200;
        test::tap(key, mods, keyTime);
    }
    void settleFor(int iterations)
    {
        int n = 0;
        settle([&] { return ++n > iterations; });
    }

    LoginPage* loginPage(test::ProgramRun& run) { return qobject_cast<LoginPage*>(run.navigator()->currentPage()); }
    LoginFormUserWidget* loginForm(test::ProgramRun& run)
    {
        auto* page = loginPage(run);
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Links the demo PC and signs in 1001 with PIN 1234 through the keyboard.
    void linkAndSignIn(test::ProgramRun& run)
    {
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        type(QStringLiteral("demo1234"));
        press(Qt::Key_Return);
        type(QStringLiteral("1001"));
        press(Qt::Key_Return);
        type(QStringLiteral("1234"));
        press(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(settle([&] { return !onboarding || onboarding->view()->successView() != nullptr; }));
        // The page goes once the PC is linked, maybe before the wait saw its success view.
        if (onboarding)
            press(Qt::Key_Return);
        ASSERT_TRUE(settle([&] { return loginForm(run) != nullptr; }));
        type(QStringLiteral("1001"));
        press(Qt::Key_Return);
        type(QStringLiteral("1234"));
        press(Qt::Key_Return);
        ASSERT_TRUE(settle([&] { return run.auth().state().status == AuthStatus::authenticated; }));
        ASSERT_TRUE(settle([&] {
            return run.navigator()->currentRouteName() == AppRoutes::authenticated()
                && run.root().lookup<AppPageCubit>().state().initState.isComplete();
        }));
        settleFor(10);
    }
    QWidget* page(test::ProgramRun& run) { return run.navigator()->currentPage(); }
    ConfirmPasswordView* dialog(test::ProgramRun& run)
    {
        auto* host = DialogHost::of(&run.window());
        return host && host->top() ? host->top()->findChild<ConfirmPasswordView*>() : nullptr;
    }
    bool noDialog(test::ProgramRun& run)
    {
        auto* host = DialogHost::of(&run.window());
        return !host || !host->top();
    }
    int pinChecks() const { return standin.count("POST", "/account"); }
    QString folder() const { return dir.filePath(QStringLiteral("data")); }

    ScopedVirtualClock clock;
    QTemporaryDir dir;
    quint64 keyTime = 1000;
};

} // namespace

TEST_F(PinConfirmationEndToEnd, TheSaleGateAsksOnlyWhenThePinIsTenSecondsOld)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // Within ten seconds of the sign-in PIN the sale goes on without asking.
    auto early = askGate(page(run), false);
    ASSERT_TRUE(settle([&] { return early->has_value(); }));
    EXPECT_TRUE(**early);
    EXPECT_TRUE(noDialog(run));

    clock->advance(10000);
    const int checksBefore = pinChecks();
    // The tenant asks nothing before a credit.
    auto credit = askGate(page(run), true);
    ASSERT_TRUE(settle([&] { return credit->has_value(); }));
    EXPECT_TRUE(**credit);
    EXPECT_TRUE(noDialog(run));

    auto sale = askGate(page(run), false);
    ConfirmPasswordView* view = nullptr;
    ASSERT_TRUE(settle([&] { return (view = dialog(run)) != nullptr; }));
    settleFor(5);
    EXPECT_FALSE(sale->has_value());
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("confirmPasswordUserName"))->text(), u"Kari Nordmann");
    EXPECT_EQ(QApplication::focusWidget(), view->pinField()->field()->editor());

    // An empty PIN is refused here, without the backend.
    press(Qt::Key_Return);
    settleFor(5);
    EXPECT_TRUE(view->errorLabel()->isVisible());
    EXPECT_EQ(view->errorLabel()->text(), AppLocalizations::current().fieldIsRequired());
    EXPECT_EQ(pinChecks(), checksBefore);
    EXPECT_FALSE(sale->has_value());

    // A scanned code neither confirms nor stays in the PIN field.
    scan(QStringLiteral("7090020000770"));
    settleFor(5);
    EXPECT_EQ(view->pinField()->field()->text(), u"");
    EXPECT_EQ(pinChecks(), checksBefore);
    EXPECT_FALSE(sale->has_value());
    // A wrong PIN typed fast, 40 ms a key, and Enter at once is checked and refused; the right one
    // typed as fast right after confirms.
    typeFast(QStringLiteral("1111"));
    ASSERT_TRUE(settle([&] { return pinChecks() == checksBefore + 1 && !view->cubit()->state().isConfirming(); }));
    settleFor(5);
    EXPECT_EQ(view->errorLabel()->text(), kWrongPinText);
    EXPECT_FALSE(sale->has_value());
    ASSERT_EQ(QApplication::focusWidget(), view->pinField()->field()->editor());
    typeFast(QStringLiteral("1234"));
    ASSERT_TRUE(settle([&] { return sale->has_value(); }));
    const QDateTime confirmedAt = appClock().now();
    EXPECT_TRUE(**sale);
    EXPECT_EQ(pinChecks(), checksBefore + 2);
    EXPECT_TRUE(settle([&] { return noDialog(run); }));
    EXPECT_EQ(run.auth().state().status, AuthStatus::authenticated);

    // The confirmed PIN counts as just typed for ten seconds.
    clock->advance(9000 - confirmedAt.msecsTo(appClock().now()));
    auto within = askGate(page(run), false);
    ASSERT_TRUE(settle([&] { return within->has_value(); }));
    EXPECT_TRUE(**within);
    EXPECT_TRUE(noDialog(run));

    clock->advance(10000 - confirmedAt.msecsTo(appClock().now()));
    auto after = askGate(page(run), false);
    ASSERT_TRUE(settle([&] { return dialog(run) != nullptr; }));
    settleFor(5);
    // Escape closes the dialog, and the sale does not start.
    press(Qt::Key_Escape);
    ASSERT_TRUE(settle([&] { return after->has_value(); }));
    EXPECT_FALSE(**after);
    EXPECT_TRUE(settle([&] { return noDialog(run); }));
    EXPECT_EQ(pinChecks(), checksBefore + 2);
}

TEST_F(PinConfirmationEndToEnd, TheEnterThatStartsTheSaleDoesNotSubmitTheEmptyPin)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    clock->advance(10000);
    const int checksBefore = pinChecks();
    // Enter on Sale as the platform delivers it, through the window: the same key press must not
    // go on into the PIN field the prompt has just focused.
    ASSERT_TRUE(run.window().windowHandle());
    QTest::keyClick(run.window().windowHandle(), Qt::Key_Return);
    ConfirmPasswordView* view = nullptr;
    ASSERT_TRUE(settle([&] { return (view = dialog(run)) != nullptr; }));
    settleFor(10);
    EXPECT_EQ(QApplication::focusWidget(), view->pinField()->field()->editor());
    EXPECT_FALSE(view->errorLabel()->isVisible()) << view->errorLabel()->text().toStdString();
    EXPECT_EQ(pinChecks(), checksBefore);

    // The PIN and an Enter by hand confirm it, and the sale opens.
    type(QStringLiteral("1234"));
    keyTime += 1000;
    test::tap(Qt::Key_Return, {}, keyTime);
    EXPECT_TRUE(settle([&] { return OpenSaleDialog::currentView() != nullptr; }));
    EXPECT_EQ(pinChecks(), checksBefore + 1);
}

TEST_F(PinConfirmationEndToEnd, WrongPinsInTheDialogWaitAndTheLockSignsOut)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    clock->advance(10000);
    auto sale = askGate(page(run), false);
    ConfirmPasswordView* view = nullptr;
    ASSERT_TRUE(settle([&] { return (view = dialog(run)) != nullptr; }));
    settleFor(5);
    // Looked up each time: a refused request puts the stand-in's store back.
    auto kari = [&] { return standin.store().userByUid(QStringLiteral("user-demo-1")); };
    ASSERT_TRUE(kari());

    // The stand-in's hold after each of the first five wrong PINs in a row.
    const PinHoldENUM holdAfter[] = {PinHoldENUM::none, PinHoldENUM::none, PinHoldENUM::wait, PinHoldENUM::wait,
                                     PinHoldENUM::wait};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_EQ(QApplication::focusWidget(), view->pinField()->field()->editor());
        type(QStringLiteral("1111"));
        press(Qt::Key_Return);
        ASSERT_TRUE(settle([&] { return kari()->wrongPins == i + 1 && !view->cubit()->state().isConfirming(); }));
        settleFor(5);
        EXPECT_EQ(view->errorLabel()->text(), kWrongPinText);
        EXPECT_TRUE(view->errorLabel()->isVisible());
        EXPECT_TRUE(view->pinField()->field()->text().isEmpty());
        EXPECT_EQ(run.auth().state().status, AuthStatus::authenticated);
        EXPECT_FALSE(sale->has_value());
        const PinHold hold = view->notice()->hold();
        EXPECT_EQ(hold.kind, holdAfter[i]);
        if (hold.kind == PinHoldENUM::none) {
            EXPECT_TRUE(view->pinField()->field()->isEnabled());
            EXPECT_EQ(QApplication::focusWidget(), view->pinField()->field()->editor());
            continue;
        }
        // The wait: the field and Confirm are off and the focus is on Change user.
        EXPECT_GE(hold.seconds, 59);
        EXPECT_LE(hold.seconds, 60);
        EXPECT_FALSE(view->pinField()->field()->isEnabled());
        EXPECT_FALSE(view->confirmButton()->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), view->changeUserButton());
        // The notice counts down in whole seconds, rounded up.
        ASSERT_TRUE(kari()->pinLockedUntil);
        const QDateTime until = *kari()->pinLockedUntil;
        clock->advance(appClock().now().msecsTo(until) - 30500);
        settleFor(2);
        EXPECT_EQ(view->notice()->hold().seconds, 31);
        EXPECT_EQ(view->notice()->text(), AppLocalizations::current().pinWaitNotice(QStringLiteral("0:31")));
        EXPECT_FALSE(view->pinField()->field()->isEnabled());
        // Past the wait the PIN field takes the focus again.
        clock->advance(appClock().now().msecsTo(until) + 1);
        ASSERT_TRUE(settle([&] { return !view->notice()->hold().isHeld(); }));
        settleFor(5);
        EXPECT_TRUE(view->pinField()->field()->isEnabled());
        EXPECT_TRUE(view->confirmButton()->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), view->pinField()->field()->editor());
    }

    // The sixth locks the PIN: the user is signed out and the login page names them.
    type(QStringLiteral("1111"));
    press(Qt::Key_Return);
    ASSERT_TRUE(settle([&] { return run.auth().state().status != AuthStatus::authenticated; }));
    EXPECT_TRUE(kari()->pinLocked);
    EXPECT_EQ(kari()->wrongPins, 6);
    ASSERT_TRUE(settle([&] { return sale->has_value(); }));
    EXPECT_FALSE(**sale);
    ASSERT_TRUE(settle([&] { return loginForm(run) != nullptr && noDialog(run); }));
    LoginSignedOutNoticeWidget* notice = nullptr;
    ASSERT_TRUE(settle([&] {
        notice = loginPage(run)->findChild<LoginSignedOutNoticeWidget*>();
        return notice && notice->isShowing();
    }));
    EXPECT_TRUE(notice->text().contains(u"Kari Nordmann")) << notice->text().toStdString();
}

// From a service case's unpaid order, paying opens the PIN prompt over the case; a PIN typed fast
// and Enter at once open that order in the sale.
TEST_F(PinConfirmationEndToEnd, ACaseOrderOpensInTheSaleOnEnterAfterAPinTypedFast)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    clock->advance(10000);
    RepositoryHolder& r = run.root().repositories();
    const ServiceOrderCaseRepositories repositories{r.serviceRepository(), r.customerRepository(), r.orderRepository(),
                                                    r.productRepository()};
    spawn(ServiceOrderCaseDialog::open(page(run), repositories, false, QStringLiteral("service-case-demo-5")),
          QStringLiteral("PinConfirmationEndToEnd"));
    ServiceOrderCaseDialog* caseDialog = nullptr;
    ASSERT_TRUE(settle([&] {
        caseDialog = run.window().findChild<ServiceOrderCaseDialog*>();
        return caseDialog && caseDialog->caseView() && caseDialog->cubit()->state().salesOrders.data
            && !caseDialog->cubit()->state().salesOrders.data->isEmpty();
    }));
    const Order order = caseDialog->cubit()->state().salesOrders.data->first();
    ASSERT_EQ(order.orderNumber, u"70001");
    const int checksBefore = pinChecks();
    spawn(onPayServiceOrderCaseSalesOrder(caseDialog->caseView(), caseDialog->cubit(), order),
          QStringLiteral("PinConfirmationEndToEnd"));
    ConfirmPasswordView* view = nullptr;
    ASSERT_TRUE(settle([&] { return (view = dialog(run)) != nullptr; }));
    settleFor(10);
    EXPECT_EQ(QApplication::focusWidget(), view->pinField()->field()->editor());

    typeFast(QStringLiteral("1234"));
    ASSERT_TRUE(settle([&] { return OpenSaleDialog::currentView() != nullptr; }))
        << "the PIN field holds " << view->pinField()->field()->text().size() << " characters";
    EXPECT_EQ(pinChecks(), checksBefore + 1);
    ASSERT_TRUE(settle([&] {
        const SaleState& sale = run.root().lookup<SaleCubit>().state();
        return sale.order.data && sale.order.data->orderUid == order.orderUid;
    }));
}
