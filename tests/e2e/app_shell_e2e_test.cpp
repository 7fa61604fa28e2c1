#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPointer>

#include <QTemporaryDir>
#include <QTest>

#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/onboarding/onboarding_page.h"
#include "app/root/app_routes.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_page_cubit.h"
#include "features/navigation/main_menu.h"
#include "features/sale/sale_cubit/sale_cubit.h"
#include "features/typeahead/typeahead_search_fields.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "pages/sale/keyboard/open_sale_dialog.h"
#include "pages/sale/keyboard/order_view_focus.h"
#include "pages/sale/keyboard/sale_keyboard_mode_view.h"
#include "sale_pin_gate.h"
#include "standin/route_faults.h"
#include "standin/server.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/screenshot.h"
#include "support/uncovered_keys.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

#include "standin_client_test.h"
#include <QLabel>

using namespace tallyra;

namespace {

// Sends one key tap per character, found by its offset from '0' or 'a': 'd' is 3 past 'a' and
// becomes Key_A + 3, Key_D. Whatever is not a digit goes through the letter branch, so the text
// may hold only digits and the letters a to z. Capitals are lowered first and no Shift is sent.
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
    // Null until the login page is the current page and has built its view, so it can be polled
    // while the program is still moving between pages. Tests use it to see that the login form is
    // there to type into.
    LoginFormUserWidget* form(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // Links the PC with the code and signs in the demo user 1001.
    void linkAndSignIn(test::ProgramRun& run, const QString& code)
    {
        // A QPointer, because the program may delete the page while the wait below is still
        // looking at it; it then turns null instead of dangling.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        // The keys go to whatever has the focus: the code, then user and PIN, with Return moving
        // on and Ctrl+Return sending the form. The login form further down takes the same user and
        // PIN but ends with a plain Return.
        typeShellKeys(code);
        test::tap(Qt::Key_Return);
        typeShellKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeShellKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        // Either outcome ends the wait: the page is gone, or its success view is up. An ASSERT
        // only leaves this function, which is why callers wrap the call in ASSERT_NO_FATAL_FAILURE
        // to stop as well.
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
        // The signed-in page can be current before the page cubit has loaded its state, and tests
        // read the active page right after this returns.
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    AuthenticatedApp* signedIn(test::ProgramRun& run)
    {
        return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage());
    }
    // The same path for each run in one test, inside the fixture's own temporary directory. Every
    // test gets a new fixture, so it starts with no registration from another test.
    QString folder() const { return dir.filePath(QStringLiteral("data")); }
    // A new order of the till's sale, open on the stand-in.
    QString openOrderOnTheTill(test::ProgramRun& run)
    {
        // Creating an order needs the cubit's first load to be complete. The checks are EXPECT
        // since a function returning a value cannot use ASSERT; a failure shows as an empty uid,
        // which callers must test before going on.
        SaleCubit& sale = run.root().lookup<SaleCubit>();
        EXPECT_TRUE(test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000));
        test::runTask(sale.onCreateNewOrder(false, false));
        EXPECT_TRUE(sale.state().hasOpenOrder());
        return sale.state().hasOpenOrder() ? sale.state().order.data->orderUid : QString();
    }
    // Takes the server as an argument because the idle tests run their own instead of the
    // fixture's. An unknown uid gives nullopt, which equals no state, so a comparison with open or
    // parked then fails rather than crashes.
    static std::optional<api::OrderOrderStateENUM> orderStateOn(standin::StandinServer& server, const QString& uid)
    {
        const auto order = server.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
        return order ? std::optional<api::OrderOrderStateENUM>(order->orderState) : std::nullopt;
    }
    bool onLoginPage(test::ProgramRun& run) { return run.navigator()->currentRouteName() == AppRoutes::login(); }
    template <class T = QWidget>
    T* inTopDialog(test::ProgramRun& run, const char* name)
    {
        // Searches the topmost dialog only, by object name. A dialog lying under another one is
        // not found, which lets tests tell which of two stacked dialogs is in front; with no
        // dialog open the result is null.
        auto* top = DialogHost::of(&run.window())->top();
        return top ? top->findChild<T*>(QLatin1String(name)) : nullptr;
    }

    // Outlives the ProgramRun, which is a local of the test body, so the folder is still there
    // while the program shuts down.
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
    // A registration with this code signs in without an active page, and the menu takes the place
    // of the sale page that the till test expects.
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
    // Confirms the starting point on the backend, so that the parked state checked at the end is
    // known to come from the sign-out.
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
    // The login page must not come up with a leftover dialog layer above it.
    EXPECT_TRUE(DialogHost::of(&run.window())->layers().isEmpty());
}

// An open order the backend refuses to park never keeps the seller from leaving: the refusal is
// said with the choice to sign out all the same, the order left open; no keeps the seller in.
TEST_F(AppShellEndToEnd, AnOrderThatCannotBeParkedStillLetsTheSellerSignOut)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("demo1234")));
    const QString uid = openOrderOnTheTill(run);
    ASSERT_FALSE(uid.isEmpty());
    // Gives an empty string when no dialog or no body label is there, so polling goes on smoothly
    // while one question closes and the next opens.
    const auto bodyText = [&]() -> QString {
        auto* top = DialogHost::of(&run.window())->top();
        auto* body = top ? top->findChild<QLabel*>(QStringLiteral("confirmDialogBody")) : nullptr;
        return body ? body->text() : QString();
    };
    const QString refusal = QStringLiteral("The order cannot be parked now");
    // The refusal's own text is part of the expected question, so a match shows that the backend's
    // message reached the seller.
    const QString asked = AppLocalizations::current().logOutOrderNotSavedSignOutAnyway(refusal);
    // Both answers are tried on the same order. Staying comes first, since it must leave the order
    // open and the seller signed in for the second round to ask again.
    for (const bool signOut : {false, true}) {
        SCOPED_TRACE(signOut ? "log out" : "stay");
        // Set anew in each round, before the shortcut, so that the park request of that round
        // meets the refusal.
        standin.faultRoute(QStringLiteral("changeOrderStatus"),
                           {standin::RouteFault::Kind::Refuse, 409, QStringLiteral("ErrOrderLocked"), refusal});
        test::tap(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return bodyText() == AppLocalizations::current().openOrderOnLogoutDialogText(); }));
        test::tap(Qt::Key_Return);
        ASSERT_TRUE(test::pumpUntil([&] { return bodyText() == asked; }, 10000)) << bodyText().toStdString();
        EXPECT_EQ(orderStateOn(standin, uid), api::OrderOrderStateENUM::open);
        if (!signOut) {
            test::screenshot(&run.window(), QStringLiteral("e2e_log_out_park_refused"));
            test::tapUncovered(Qt::Key_Escape);
            ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(&run.window())->top() == nullptr; }));
            // Gives a sign-out that would wrongly follow the closed dialog time to show itself
            // before the page is checked.
            test::pumpEvents(200);
            EXPECT_FALSE(onLoginPage(run));
            EXPECT_TRUE(run.root().lookup<SaleCubit>().state().hasOpenOrder());
        } else {
            test::tap(Qt::Key_Return);
            ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(run); }, 10000));
            EXPECT_TRUE(DialogHost::of(&run.window())->layers().isEmpty());
        }
    }
    EXPECT_EQ(orderStateOn(standin, uid), api::OrderOrderStateENUM::open) << "left as it was";
}

TEST_F(AppShellEndToEnd, AnExpiredAutoLogoutParksTheOpenOrderAndShowsTheLogin)
{
    standin::StandinServer::Options options;
    // Idle time in seconds. It has to be longer than the pauses during setup, and well under the
    // 30 second wait for the login page below.
    options.autoLogoutSeconds = 8;
    standin::StandinServer timed(options);
    const quint16 timedPort = timed.listen(0);
    ASSERT_NE(timedPort, 0);
    // Points the program at this server, and so has to be set before the ProgramRun is built. The
    // server is declared before the run and therefore destroyed after it.
    qputenv("TALLYRA_BACKEND", QStringLiteral("http://localhost:%1/vx").arg(timedPort).toUtf8());

    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("demo1234")));
    const QString uid = openOrderOnTheTill(run);
    ASSERT_FALSE(uid.isEmpty());
    // Rules out that the idle time already ran out during setup, which would let the wait below
    // pass at once.
    ASSERT_FALSE(onLoginPage(run));
    // The last activity; nothing happens from here on.
    test::tap(Qt::Key_Shift);
    ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(run); }, 30000));
    EXPECT_EQ(orderStateOn(timed, uid), api::OrderOrderStateENUM::parked);
}

// A scanner's codes are activity: scanning a sale for longer than the idle time keeps the seller
// signed in, every scan a line on the stand-in's order; left alone, the till signs out.
TEST_F(AppShellEndToEnd, ScanningLongerThanTheIdleTimeKeepsTheSellerSignedIn)
{
    standin::StandinServer::Options options;
    options.autoLogoutSeconds = 12;
    standin::StandinServer timed(options);
    const quint16 timedPort = timed.listen(0);
    ASSERT_NE(timedPort, 0);
    qputenv("TALLYRA_BACKEND", QStringLiteral("http://localhost:%1/vx").arg(timedPort).toUtf8());

    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("demo1234")));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000));
    // The Return that opens the sale must reach the keyboard view, so the view has to exist first.
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000));
    test::pumpEvents(100);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::passSalePinGate(run.window()));
    OpenSaleView* view = OpenSaleDialog::currentView();
    ASSERT_TRUE(view);
    // A scan is nothing but key presses, so its digits land in the product search only if that
    // field already has the focus.
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));

    // A scan every three seconds for twice the idle time, the keys as fast as a scanner types them.
    QElapsedTimer scanning;
    scanning.start();
    QElapsedTimer sinceLastScan;
    int scans = 0;
    // 24 seconds is twice the 12 second idle time. With a scan every 3 seconds the loop makes
    // about eight scans, and a sign-out that ignored them would strike near the fourth or fifth.
    while (scanning.elapsed() < 24000) {
        // Counted before each scan, so that the wait below asks for exactly one more line although
        // the same code is scanned every time.
        const qsizetype before = sale.state().getOrderLines().size();
        typeShellKeys(QStringLiteral("7090020000770"));
        test::tap(Qt::Key_Return);
        sinceLastScan.start();
        ++scans;
        ASSERT_TRUE(test::untilDoneAnsweringThePin(
            run.window(), [&] { return sale.state().getOrderLines().size() == before + 1; }, 15000))
            << "scan " << scans;
        ASSERT_FALSE(onLoginPage(run)) << "signed out after " << scanning.elapsed() << " ms of scanning";
        // On schedule the sixth scan starts at about 15 seconds, already past the idle time.
        if (scans == 6)
            test::screenshot(&run.window(), QStringLiteral("e2e_scanning_longer_than_the_idle_time"));
        // Due times count from the start of the loop, 3000 ms after one scan and 6000 after two,
        // so a slow answer does not push back all later scans. The wait also ends early on the
        // login page, which keeps the time in the failure message close to the real one.
        const qint64 next = qint64(scans) * 3000;
        test::pumpUntil([&] { return onLoginPage(run) || scanning.elapsed() >= next; }, 4000);
        ASSERT_FALSE(onLoginPage(run)) << "signed out after " << scanning.elapsed() << " ms of scanning";
    }
    ASSERT_TRUE(sale.state().hasOpenOrder());
    const QString uid = sale.state().order.data->orderUid;
    const auto stored = timed.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
    ASSERT_TRUE(stored);
    // One stored item per scan shows that no scan was lost and none was sent twice.
    EXPECT_EQ(stored->items.size(), qsizetype(scans));

    // Nothing from here on: the idle time runs out and the till parks the order and signs out.
    ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(run); }, 30000));
    // One second below the 12 second idle time, as slack. The timer was restarted at each scan, so
    // a count running from an earlier point would end too soon and fail here.
    EXPECT_GE(sinceLastScan.elapsed(), 11000) << "the idle time counts from the last scan";
    EXPECT_EQ(orderStateOn(timed, uid), api::OrderOrderStateENUM::parked);
}

// The idle time runs out while the backend still answers the seller's scan (a busy machine): the
// seller, waiting for the line, stays signed in, the line lands on the open order, and the count
// starts again at the answer; left alone after it, the till parks the order and signs out.
TEST_F(AppShellEndToEnd, AScanAnsweredAfterTheIdleTimeKeepsTheSellerSignedInUntilTheTimeRunsOutAfterIt)
{
    standin::StandinServer::Options options;
    options.autoLogoutSeconds = 8;
    standin::StandinServer timed(options);
    const quint16 timedPort = timed.listen(0);
    ASSERT_NE(timedPort, 0);
    qputenv("TALLYRA_BACKEND", QStringLiteral("http://localhost:%1/vx").arg(timedPort).toUtf8());

    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("demo1234")));
    SaleCubit& sale = run.root().lookup<SaleCubit>();
    ASSERT_TRUE(test::pumpUntil([&] { return sale.state().initState.isComplete(); }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return run.window().findChild<SaleKeyboardModeView*>() != nullptr; }, 10000));
    test::pumpEvents(100);
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::passSalePinGate(run.window()));
    OpenSaleView* view = OpenSaleDialog::currentView();
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
    typeShellKeys(QStringLiteral("7090020000770"));
    test::tap(Qt::Key_Return);
    ASSERT_TRUE(test::untilDoneAnsweringThePin(
        run.window(), [&] { return sale.state().getOrderLines().size() == 1; }, 15000));
    // The focus must be back in the search field, or the second scan would be typed elsewhere.
    ASSERT_TRUE(test::pumpUntil([&] { return view->focus()->productSearch()->hasFocus(); }, 5000));
    const QString uid = sale.state().order.data->orderUid;

    // The second line's answer comes after the idle time.
    timed.faultRoute(QStringLiteral("createOrderItem"), {standin::RouteFault::Kind::Late, 0, {}, {}, 1, 11000});
    typeShellKeys(QStringLiteral("7090020000886"));
    test::tap(Qt::Key_Return);
    QElapsedTimer sinceScan;
    sinceScan.start();
    // Ends on a sign-out as well, so that a wrong one is reported at once with its time instead of
    // as a plain timeout.
    ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(run) || sale.state().getOrderLines().size() == 2; }, 20000));
    ASSERT_FALSE(onLoginPage(run)) << "signed out after " << sinceScan.elapsed() << " ms waiting for the line";
    // Proves that the delay took effect: with an answer before 8 seconds the idle time would never
    // have run out during the wait.
    ASSERT_GE(sinceScan.elapsed(), 10000);
    QElapsedTimer sinceAnswer;
    sinceAnswer.start();
    // Reads the store afresh at each call, so the same lambda can see the order open now and
    // parked after the sign-out.
    const auto stored = [&] {
        return timed.store().table(QStringLiteral("orders")).get<api::OrderResponseSchema>(uid);
    };
    ASSERT_TRUE(stored());
    EXPECT_EQ(stored()->items.size(), 2);
    EXPECT_EQ(stored()->orderState, api::OrderOrderStateENUM::open);

    ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(run); }, 20000));
    // Counted from the answer, the sign-out is due about 8 seconds later; counted from the scan,
    // it would already be overdue. 7000 leaves a second of slack.
    EXPECT_GE(sinceAnswer.elapsed(), 7000) << "the count starts at the answer";
    EXPECT_EQ(stored()->orderState, api::OrderOrderStateENUM::parked);
}

namespace {

// Every line the program logs while it lives.
class LoggedLines {
public:
    // Qt's handler is a plain function without an object, so the instance is reached through
    // current(), which allows one instance at a time. It is set in the body, when m_lines is
    // already constructed, so that handle has a list to append to.
    LoggedLines() : m_previous(qInstallMessageHandler(&LoggedLines::handle)) { current() = this; }
    ~LoggedLines()
    {
        // The earlier handler goes back in before the pointer is cleared, so new messages already
        // take the old path.
        qInstallMessageHandler(m_previous);
        current() = nullptr;
    }
    // A case-sensitive substring match, giving the full lines in the order they were logged.
    QStringList containing(const QString& text) const { return m_lines.filter(text); }

private:
    static LoggedLines*& current()
    {
        static LoggedLines* lines = nullptr;
        return lines;
    }
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (LoggedLines* self = current()) {
            // Keeps the line and still hands it to the earlier handler, so the test's normal log
            // output is unchanged.
            self->m_lines.append(message);
            if (self->m_previous)
                self->m_previous(type, context, message);
        }
    }
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};

} // namespace

TEST_F(AppShellEndToEnd, AddingAStoreAccountWhileSignedInSignsOutFirstThenLinksTheNewOneOnTheLoginPage)
{
    // Declared before the run, so it hears the program from its start to its shutdown.
    LoggedLines log;
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run, QStringLiteral("demo1234")));
    const QString uid = openOrderOnTheTill(run);
    ASSERT_FALSE(uid.isEmpty());
    const QString first = run.device().currentOnboardingUid();

    // Cancelled, then answered with park: the question about the open order comes before any
    // registration is made, and cancelling it changes nothing.
    for (bool park : {false, true}) {
        SCOPED_TRACE(park ? "park" : "cancel");
        test::tap(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        ASSERT_TRUE(test::pumpUntil([&] { return inTopDialog<GlobalButton>(run, "selectOnboardingAdd"); }));
        QTest::mouseClick(inTopDialog<GlobalButton>(run, "selectOnboardingAdd"), Qt::LeftButton);
        ASSERT_TRUE(test::pumpUntil([&] {
            auto* body = inTopDialog<QLabel>(run, "confirmDialogBody");
            return body && body->text() == AppLocalizations::current().openOrderOnLogoutDialogText();
        }));
        // Still one registration while the question is open: the new one may only be made after
        // the seller has agreed to leave.
        EXPECT_EQ(run.device().onboardingDataList().size(), 1);
        EXPECT_EQ(run.device().currentOnboardingUid(), first);
        if (!park) {
            QTest::mouseClick(inTopDialog<GlobalButton>(run, "confirmDialogCancel"), Qt::LeftButton);
            test::pumpEvents(50);
            EXPECT_EQ(run.auth().state().status, AuthStatus::authenticated);
            EXPECT_EQ(orderStateOn(standin, uid), api::OrderOrderStateENUM::open);
            EXPECT_EQ(run.device().onboardingDataList().size(), 1);
            // The registration choice is still open under the question.
            ASSERT_TRUE(inTopDialog(run, "selectOnboarding"));
            // Closes the choice too, so the second round starts from the bare shell and its
            // shortcut opens a new one.
            test::tapUncovered(Qt::Key_Escape);
            ASSERT_TRUE(test::pumpUntil([&] { return !inTopDialog(run, "selectOnboarding"); }));
            continue;
        }
        test::tap(Qt::Key_Return);
    }

    // Parked, signed out, and onboarding over the login page of the registration signed out of.
    ASSERT_TRUE(test::pumpUntil([&] { return onLoginPage(run) && inTopDialog(run, "onboardingView"); }, 10000));
    EXPECT_EQ(orderStateOn(standin, uid), api::OrderOrderStateENUM::parked);
    EXPECT_FALSE(UserManager::instance().hasUser());
    // The new registration already has its entry and is the current one before its code is typed;
    // linking fills that entry, so the count is still 2 at the end.
    EXPECT_EQ(run.device().onboardingDataList().size(), 2);
    EXPECT_NE(run.device().currentOnboardingUid(), first);
    test::screenshot(&run.window(), QStringLiteral("e2e_add_registration_after_sign_out"));

    // The same keys as in linkAndSignIn, which cannot be used here: it needs onboarding as the
    // navigator's current page, and this one is a dialog over the login page.
    typeShellKeys(QStringLiteral("demo5678"));
    test::tap(Qt::Key_Return);
    typeShellKeys(QStringLiteral("1001"));
    test::tap(Qt::Key_Return);
    typeShellKeys(QStringLiteral("1234"));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(test::pumpUntil(
        [&] {
            auto* view = DialogHost::of(&run.window())->top()
                ? DialogHost::of(&run.window())->top()->findChild<OnboardingView*>()
                : nullptr;
            return view && view->successView();
        },
        10000));
    test::tap(Qt::Key_Return);
    // The login page of the new registration: the stand-in's second till.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return form(run) && run.device().currentOnboardingData().tillName == u"Kasse 2"; }, 10000));
    EXPECT_TRUE(DialogHost::of(&run.window())->layers().isEmpty());
    EXPECT_EQ(run.device().onboardingDataList().size(), 2);
    ASSERT_EQ(standin.store().devices.size(), 2);
    EXPECT_EQ(standin.store().devices.at(1).tillUid, QStringLiteral("till-demo-2"));
    // No call of the session went to the empty address of the new registration.
    EXPECT_EQ(log.containing(QStringLiteral("is unknown")), QStringList());
}
