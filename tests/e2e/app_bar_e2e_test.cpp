#include <gtest/gtest.h>

#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

#include "app/app_bar/app_bar_widget.h"
#include "app/authenticated/authenticated_app.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_page.h"
#include "app/my_page/change_pin_popover.h"
#include "app/my_page/my_page_cubit.h"
#include "app/my_page/my_page_dialog.h"
#include "app/onboarding/onboarding_page.h"
#include "app/settings/app_settings_cubit.h"
#include "app/settings/app_settings_dialog.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/models/reports/store_turnover_response.h"
#include "data/models/reports/tenant_user_report_turnover.h"
#include "data/repository/auth_repository.h"
#include "data/repository/reports_repository.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/localization_scope.h"
#include "standin/areas/orders.h"
#include "standin/server.h"
#include "standin/store.h"
#include "standin_client_test.h"
#include "support/keys.h"
#include "support/program_run.h"
#include "support/pump.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "support/settled_focus.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "widgets/banner.h"
#include "widgets/choice_controls.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// Maps a character to its key by its distance from '0' or 'a': '4' gives Key_0 + 4, 's' gives
// Key_A + 18. The text must therefore hold nothing but ASCII letters and digits. Case is lost,
// since the letter is lowered and no Shift is passed.
void typeAppBarKeys(const QString& text)
{
    for (QChar c : text) {
        if (c.isDigit())
            test::tap(Qt::Key(Qt::Key_0 + (c.unicode() - u'0')));
        else
            test::tap(Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')));
    }
}

// GoogleTest builds a new fixture for each test, so no test sees the folder or the link of
// another. The ProgramRun is a local of the test body and ends before the fixture does.
class AppBarEndToEnd : public test::StandinClientTest {
protected:
    void TearDown() override { test::StandinClientTest::TearDown(); }
    // Null at every stage before the form is there: no navigator, another page, no view yet, or no
    // keyboard form in the body. That makes it usable as the condition of a wait.
    LoginFormUserWidget* loginForm(test::ProgramRun& run)
    {
        auto* page = run.navigator() ? qobject_cast<LoginPage*>(run.navigator()->currentPage()) : nullptr;
        return page && page->view() ? page->view()->body()->keyboardForm() : nullptr;
    }
    // The ASSERTs in here return from this helper alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE. It expects the onboarding page to be current, so it works once per
    // fresh data folder.
    void linkAndSignIn(test::ProgramRun& run)
    {
        // The page may be deleted while the wait below pumps events. QPointer then turns null,
        // which the wait counts as success instead of reading a dead page.
        QPointer<OnboardingPage> onboarding = qobject_cast<OnboardingPage*>(run.navigator()->currentPage());
        ASSERT_TRUE(onboarding);
        // Device code, user number and PIN go in without a click, so each Enter has to move the
        // focus to the next field. The last entry is sent with Ctrl+Enter.
        typeAppBarKeys(QStringLiteral("demo1234"));
        test::tap(Qt::Key_Return);
        typeAppBarKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeAppBarKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return, Qt::ControlModifier);
        ASSERT_TRUE(
            test::pumpUntil([&] { return !onboarding || onboarding->view()->successView() != nullptr; }, 10000));
        // The page goes once the PC is linked, maybe before the wait saw its success view.
        if (onboarding)
            test::tap(Qt::Key_Return);
        // Linking does not sign anyone in: the login form asks for the same number and PIN again,
        // and here a plain Enter ends both entries.
        ASSERT_TRUE(test::pumpUntil([&] { return loginForm(run) != nullptr; }, 10000));
        typeAppBarKeys(QStringLiteral("1001"));
        test::tap(Qt::Key_Return);
        typeAppBarKeys(QStringLiteral("1234"));
        test::tap(Qt::Key_Return);
        // The authenticated page becomes current before its start-up need be done, so initState is
        // waited for as well. Tests read the active page and the bar right after this returns.
        ASSERT_TRUE(test::pumpUntil([&] { return page(run) != nullptr; }, 10000));
        ASSERT_TRUE(
            test::pumpUntil([&] { return run.root().lookup<AppPageCubit>().state().initState.isComplete(); }, 10000));
        test::pumpEvents(50);
    }
    // Needs a navigator, unlike loginForm, and gives null while another page, such as the login
    // page, is current.
    AuthenticatedApp* page(test::ProgramRun& run)
    {
        return qobject_cast<AuthenticatedApp*>(run.navigator()->currentPage());
    }
    AppBarWidget* bar(test::ProgramRun& run) { return page(run) ? page(run)->findChild<AppBarWidget*>() : nullptr; }
    // Joins the path without creating the folder.
    QString folder() const { return dir.filePath(QStringLiteral("data")); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(AppBarEndToEnd, TheSettingsSaveSwedishAndTheInterfaceSwitches)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    ASSERT_TRUE(bar(run));
    // The demo user speaks Norwegian.
    EXPECT_EQ(run.root().lookup<AppSettingsCubit>().state().languageCode, u"nb");
    EXPECT_TRUE(bar(run)->userItem()->text().startsWith(u"Bruker"));
    test::screenshot(&run.window(), QStringLiteral("e2e_app_bar"));

    // Spawned rather than awaited, so the test body goes on and can press keys in the dialog that
    // the task opens.
    spawn(AppSettingsOpenDialog::open(page(run)), QStringLiteral("AppBarEndToEnd"));
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(page(run))->top() != nullptr; }));
    auto* view = DialogHost::of(page(run))->top()->findChild<AppSettingsView*>();
    ASSERT_TRUE(view);
    // The static_cast is not checked at run time: if the language field becomes another kind of
    // control, this line and the value check below have to change with it.
    ASSERT_TRUE(test::holdsTheKeys(static_cast<GlobalDropDownButtonBase*>(view->languageField())->face()))
        << "the language has the keys as the settings open";
    // Enter, the letters and Enter again pick the language by keys. The field's value is checked
    // before Ctrl+Enter, which tells a failed pick from a failed save.
    test::tap(Qt::Key_Return);
    test::pumpEvents(200);
    typeAppBarKeys(QStringLiteral("sv"));
    test::pumpEvents(50);
    test::tap(Qt::Key_Return);
    test::pumpEvents(200);
    EXPECT_EQ(static_cast<GlobalDropDownButtonWidget<QString>*>(view->languageField())->value(),
              std::optional<QString>(QStringLiteral("sv")));
    test::tap(Qt::Key_Return, Qt::ControlModifier);
    // The settings cubit is waited for first; then the dialog, the localization, the stored user
    // and the bar's own text must agree with it.
    ASSERT_TRUE(test::pumpUntil([&] { return run.root().lookup<AppSettingsCubit>().state().languageCode == u"sv"; }));
    test::pumpEvents(50);
    EXPECT_EQ(DialogHost::of(page(run))->top(), nullptr);
    EXPECT_EQ(LocalizationScope::instance().appLanguageCode(), u"sv");
    EXPECT_EQ(UserManager::instance().user().languageCode, u"sv");
    EXPECT_TRUE(bar(run)->userItem()->text().startsWith(u"Användare")) << bar(run)->userItem()->text().toStdString();
}

TEST_F(AppBarEndToEnd, APinChangeIsAcceptedAndTheNextSignInNeedsTheNewPin)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    ASSERT_TRUE(bar(run));
    spawn(openChangePinPopover(bar(run)->userItem()), QStringLiteral("AppBarEndToEnd.pin"));
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(page(run))->top() != nullptr; }));
    auto* popover = DialogHost::of(page(run))->top()->findChild<ChangePinPopover*>();
    ASSERT_TRUE(popover);
    // The PIN used at sign-in, then the new one twice. Enter leads from one entry to the next and
    // the last one submits.
    typeAppBarKeys(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    typeAppBarKeys(QStringLiteral("4321"));
    test::tap(Qt::Key_Return);
    typeAppBarKeys(QStringLiteral("4321"));
    test::tap(Qt::Key_Return);
    // The dialog closing is taken as the acceptance; the user held in the program must then carry
    // the new PIN.
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(page(run))->top() == nullptr; }, 10000));
    EXPECT_EQ(UserManager::instance().user().password, u"4321");

    // No second sign-in is made. The repository is asked to confirm both PINs for user 1001: the
    // old one has to throw through runTask, the new one has to give a non-empty answer.
    AuthRepository& auth = run.root().lookup<AuthRepository>();
    EXPECT_THROW(test::runTask(auth.confirmPassword(QStringLiteral("1234"), QStringLiteral("1001"))), std::exception);
    EXPECT_FALSE(test::runTask(auth.confirmPassword(QStringLiteral("4321"), QStringLiteral("1001"))).isEmpty());
}

TEST_F(AppBarEndToEnd, MyPageOfTheDemoSellerShowsTheSeededFiguresAndItsPlace)
{
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    ASSERT_TRUE(bar(run));
    QTest::mouseClick(bar(run)->userItem(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(page(run))->top() != nullptr; }));
    auto* view = DialogHost::of(page(run))->top()->findChild<MyPageView*>();
    ASSERT_TRUE(view);
    // The seeded sales are of the last 60 days, none of today. The board needs three sellers, so
    // take the first of this month, this week and this year in which the stand-in holds three (on
    // the 1st of a month this month holds one day's sales, on the 1st of January none).
    const QDateTime local = localNow();
    // The wall clock's date and time are relabelled as UTC, not converted: 01:30 local becomes
    // 01:30 UTC. Periods built from it follow the local calendar day.
    const QDateTime held(local.date(), local.time(), Qt::UTC);
    const TallyraUser user = UserManager::instance().user();
    ReportsRepository& reports = run.root().lookup<ReportsRepository>();
    // Both ends of the range are dereferenced, so a range without a start or an end must not be
    // passed.
    const auto sellersIn = [&](const DateRange& range) {
        return test::runTask(reports.getTurnoverReportForUsers(api::DateTime::fromQDateTime(*range.start),
                                                               user.storeUid, user.tenantUid,
                                                               api::DateTime::fromQDateTime(*range.end)));
    };
    std::optional<MyPagePeriodENUM> chosen;
    // The first period that fits wins, through !chosen. One that begins today is dropped before
    // its report is fetched, as the seeded sales have none of today: on the 1st of March the month
    // is passed over and the week tried next.
    for (MyPagePeriodENUM p : {MyPagePeriodENUM::thisMonth, MyPagePeriodENUM::thisWeek, MyPagePeriodENUM::thisYear})
        if (!chosen && dateRange(p, held).start->date() < local.date()
            && MyPageSeller::rank(sellersIn(dateRange(p, held)).items, MyPageBasisENUM::turnover,
                                  user.tenantUser->tenantUserUid)
                    .size()
                >= 3)
            chosen = p;
    if (!chosen)
        GTEST_SKIP() << "this week, month and year hold fewer than three sellers of the seeded sales";
    // The segment is found by the enum's number, so the order of the segments has to match the
    // order of MyPagePeriodENUM.
    auto* period = static_cast<GlobalSegmentedRadioButtonsBase*>(view->periodSelector());
    QTest::mouseClick(period->segments().at(static_cast<int>(*chosen)), Qt::LeftButton);
    ASSERT_TRUE(test::pumpUntil([&] { return view->grid()->tiles().size() == 6; }, 10000));
    ASSERT_TRUE(test::pumpUntil([&] { return !view->leaderboard()->lineTexts().isEmpty(); }, 10000));
    test::pumpEvents(100);

    // The same reports straight from the stand-in.
    const DateRange range = dateRange(*chosen, held);
    // Skipping the cache makes this a fetch of its own, limited to the seller and store that the
    // page shows.
    StoreTurnoverOptions options;
    options.storeUids = QList<QString>{user.storeUid};
    options.tenantUserUid = user.tenantUser->tenantUserUid;
    options.useCacheIfValid = false;
    const StoreTurnoverResponse mine = test::runTask(reports.getTurnoverReportForStores(
        api::DateTime::fromQDateTime(*range.start), user.tenantUid, api::DateTime::fromQDateTime(*range.end), options));
    const TenantUserReportTurnoverResponse sellers = sellersIn(range);
    // Tiles are picked by position: the first is the turnover, the fourth the order count.
    // Reordering the grid breaks these two checks.
    EXPECT_EQ(view->grid()->tiles().first()->figure().value, myPageAmount(mine.total.turnoverAmount));
    EXPECT_EQ(view->grid()->tiles().at(3)->figure().value, QString::number(mine.total.orderCount));
    const QList<MyPageSeller> ranked =
        MyPageSeller::rank(sellers.items, MyPageBasisENUM::turnover, user.tenantUser->tenantUserUid);
    ASSERT_GE(ranked.size(), 3);
    // A line with a parenthesis is taken as the seller's own and must hold the isMe amount.
    // Without this flag a board lacking such a line would pass unchecked.
    bool found = false;
    for (const QString& line : view->leaderboard()->lineTexts())
        if (line.contains(u"(")) {
            for (const MyPageSeller& s : ranked)
                if (s.isMe) {
                    found = true;
                    EXPECT_TRUE(line.contains(myPageAmount(s.amount))) << line.toStdString();
                }
        }
    EXPECT_TRUE(found);
    test::screenshot(&run.window(), QStringLiteral("e2e_my_page"));
}

// Two sales of the seller settled in the last minutes count in today's figures, also when the
// PC's own zone (UTC here) is not the store's (Oslo).
TEST_F(AppBarEndToEnd, MyPageTodayCountsTheSalesJustSettled)
{
    // Declared before the program so that it starts under this zone and has ended when the scope
    // does.
    test::ScopedProcessTimeZone utc{"UTC0"};
    // At 00:01 in Oslo a sale settled 120 seconds ago belongs to 23:59 of the day before and would
    // not count as today's.
    if (QDateTime::currentDateTimeUtc().toTimeZone(QTimeZone("Europe/Oslo")).time() < QTime(0, 10))
        GTEST_SKIP() << "the sales of a few minutes ago were yesterday's";
    test::ProgramRun run(folder());
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString seller = UserManager::instance().user().tenantUser->tenantUserUid;
    for (int i = 0; i < 2; ++i) {
        api::OrderResponseSchema o;
        o.orderUid = QStringLiteral("order-my-page-%1").arg(i);
        o.orderNumber = QStringLiteral("10090%1").arg(i);
        o.storeUid = QStringLiteral("store-demo-1");
        o.tenantUserUid = seller;
        o.type = api::OrderTypeENUM::order;
        o.settleState = api::OrderSettleStateENUM::complete;
        // The first sale is created 300 and settled 120 seconds ago, the second 240 and 60, so
        // both are settled after their creation and before now.
        o.createdAt = api::DateTime::fromQDateTime(now.addSecs(-300 + 60 * i));
        o.lastModifiedAt = o.createdAt;
        o.settledAt = api::DateTime::fromQDateTime(now.addSecs(-120 + 60 * i));
        api::OrderItemResponseSchema line;
        line.orderItemUid = o.orderUid + QStringLiteral("-1");
        // Quantities and amounts are in hundredths: 100 is one piece, 24900 is 249,00. The VAT of
        // 4980 is the part contained in that price at 25 percent, 24900 × 25 / 125.
        line.quantityOrdered = 100;
        line.totalPrice = 24900;
        line.totalVatAmount = 4980;
        line.totalCost = 10000;
        o.items = {line};
        standin.store().table(standin::order_figures::kOrders).put(o.orderUid, o.toJson());
    }
    ASSERT_TRUE(bar(run));
    QTest::mouseClick(bar(run)->userItem(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(test::pumpUntil([&] { return DialogHost::of(page(run))->top() != nullptr; }));
    auto* view = DialogHost::of(page(run))->top()->findChild<MyPageView*>();
    ASSERT_TRUE(view);
    ASSERT_TRUE(test::pumpUntil([&] { return view->grid()->tiles().size() == 6; }, 10000));
    // The result is left unchecked on purpose of order: after a timeout the row count comes first,
    // then the comparison that prints the figure shown.
    test::pumpUntil([&] { return view->grid()->tiles().first()->figure().value == myPageAmount(49800); }, 10000);
    // The stand-in's store holds the two sales of today, 498,00 in all.
    int mine = 0;
    for (const auto& [uid, row] : standin.store().table(standin::order_figures::kOrders).rows()) {
        const auto o = api::OrderResponseSchema::fromJson(row);
        if (o.tenantUserUid == seller && o.settleState == api::OrderSettleStateENUM::complete)
            ++mine;
    }
    ASSERT_EQ(mine, 2);
    EXPECT_EQ(view->grid()->tiles().first()->figure().value, myPageAmount(49800));
    EXPECT_EQ(view->grid()->tiles().at(3)->figure().value, QStringLiteral("2"));
}

// The window names the page and the store: linked and signed in, on another page, signed out.
TEST_F(AppBarEndToEnd, TheWindowTitleNamesThePageAndTheStore)
{
    test::ProgramRun run(folder());
    EXPECT_EQ(run.window().windowTitle(), QStringLiteral("Tallyra")) << "a new PC has no store yet";
    ASSERT_NO_FATAL_FAILURE(linkAndSignIn(run));
    // The reference stays on the cubit and state() is read anew in each use, so the later checks
    // see the new page.
    const auto& pages = run.root().lookup<AppPageCubit>();
    ASSERT_TRUE(pages.state().activePage);
    EXPECT_EQ(run.window().windowTitle(), QStringLiteral("Salg \u2013 Storgata \u2013 Tallyra"));

    run.root().lookup<AppPageCubit>().onSetActivePage(AppPageENUM::productsProducts);
    ASSERT_TRUE(test::pumpUntil([&] { return pages.activePageValue() == AppPageENUM::productsProducts; }));
    // The expected title is built from the page's own title. The check after it makes sure that
    // this is not still "Salg", or a title that never changed could pass.
    EXPECT_EQ(run.window().windowTitle(),
              pages.state().activePage->title + QStringLiteral(" \u2013 Storgata \u2013 Tallyra"));
    EXPECT_NE(pages.state().activePage->title, QStringLiteral("Salg"));

    // Signing out ends the page but not the link of the PC, so the store stays in the title.
    test::tap(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_TRUE(test::pumpUntil([&] { return loginForm(run) != nullptr; }, 10000));
    EXPECT_EQ(run.window().windowTitle(), QStringLiteral("Storgata \u2013 Tallyra"));
}
