/*
 * Drives the real app bar inside a test root window and checks its texts, clicks, long press,
 * connection icon and clock. The fixture answers for the outside world with callbacks that record
 * into its lists (opened addresses, crash reports, typed PINs), and the tests read those lists
 * afterwards. A test on the fixture calls signedIn() before it touches the bar, because that is
 * where the bar is built. Time is virtual: a long press or the clearing of the clipboard happens
 * when a test advances the clock. The clock widget is tested without the fixture, under a fixed
 * process time zone.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/app_bar/app_bar_widget.h"
#include "app/confirm_password/confirm_password_dialog.h"
#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/network_connection/network_connection.h"
#include "app/select_onboarding/environment_display_widget.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/handling/handling.h"
#include "data/models/tallyra_user.h"
#include "data/models/tenant.h"
#include "data/models/tenant_user.h"
#include "data/network/network_manager.h"
#include "features/navigation/app_menu_items.h"
#include "features/navigation/app_navigation.h"
#include "features/navigation/app_page_cubit.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"
#include "support/screenshot.h"
#include "widgets/banner.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

// SetUp installs the process-wide doubles, signedIn() builds the bar over them, and TearDown takes
// them out again before the members they point to are destroyed.
class AppBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The language is shared by the whole process, so the current one is kept for TearDown;
        // the fixture's tests start from English texts.
        m_language = LocalizationScope::instance().appLanguageCode();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        root.root().provide<ConfirmPasswordBackend>([this](TallyraSalesApp&) {
            ConfirmPasswordBackend b;
            // Accepts whatever PIN is typed, notes it in pinsTyped and hands back a fixed token,
            // so a test can tell both that the PIN was asked for and what was sent.
            b.confirmPassword = [this](QString password, QString) -> QCoro::Task<QString> {
                pinsTyped << password;
                co_return QStringLiteral("access-after-pin");
            };
            b.getTenantAccountPinLock = [](QString) -> QCoro::Task<TenantUserPinLock> {
                co_return TenantUserPinLock{};
            };
            b.signOut = []() -> QCoro::Task<void> { co_return; };
            return std::make_shared<ConfirmPasswordBackend>(b);
        });
        // launchAnswer is read when an address is opened, not when the launcher is installed, so a
        // test can turn success into failure halfway through.
        setUrlLauncher([this](const QUrl& url) {
            opened << url;
            return launchAnswer;
        });
        AppRoot::self().replace<CrashReporter>(&reporter);
        reporter.start({}, [] {});
        // The message and the exception text are joined, so one search over a line in reports
        // covers both.
        reporter.setTransport([this](const CrashEvent& e) { reports << e.message + e.exceptionText; });
    }
    void TearDown() override
    {
        // The launcher's lambda captures this fixture, and AppRoot holds a plain pointer to its
        // reporter, so both are withdrawn here, while the fixture still exists.
        setUrlLauncher({});
        AppRoot::self().replace<CrashReporter>(nullptr);
        // The bar was built on *navigation and goes before it. Its parent page does not delete it
        // a second time, since a deleted QWidget leaves its parent. In a test that never called
        // signedIn() the pointer is null and the delete does nothing.
        delete bar;
        if (pages)
            pages->close();
        LocalizationScope::instance().setAppLanguageCode(m_language);
    }
    QString m_language;
    // The device context of a store, with or without a till, in the environment of the address.
    void signedIn(qint64 tillNumber, const QString& url,
                  const QString& storeName = QStringLiteral("Demo Sport AS Storgata"),
                  const QString& externalId = QString())
    {
        DeviceOnboardingData r = test::TestDeviceContext::registration(
            QStringLiteral("bar"), QStringLiteral("Demo Sport AS"), QStringLiteral("Storgata"),
            QStringLiteral("Kasse 1"), QString::number(tillNumber), url);
        r.environment = url.contains(u"stage") ? EnvironmentENUM::stage : EnvironmentENUM::production;
        device.store({r}, r.onboardingUid);
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-bar");
        info.tenantInfo.name = QStringLiteral("Demo Sport AS");
        info.tenantInfo.appSettings.helpUrl = QStringLiteral("https://help.example.test/tallyra");
        info.storeInfo.storeUid = QStringLiteral("store-bar");
        info.storeInfo.name = storeName;
        info.storeInfo.externalId = externalId;
        info.name = QStringLiteral("Kassa-PC 3");
        // With till number 0 the till info stays at its defaults, which is how a test gets a store
        // without a till.
        if (tillNumber > 0) {
            info.tillInfo.tillUid = QStringLiteral("till-bar");
            info.tillInfo.tlllNumber = tillNumber;
            info.tillInfo.name = QStringLiteral("Disk");
        }
        // The authentication controller reads the same device context when it starts.
        root.deviceAnswer = [info] { return std::optional<DeviceInfo>(info); };
        root.auth();
        test::pumpEvents(20);
        test::runTask(device.device().setDeviceInfo(info));
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-bar");
        TenantUser tu;
        tu.tenantUserUid = QStringLiteral("user-demo-1");
        tu.displayName = QStringLiteral("Kari Nordmann");
        user.tenantUser = tu;
        device.user().setUser(user);

        auto menu = std::make_shared<AppMenuItems>();
        // Logging out has a target that does nothing, so the menu is complete without ending the
        // session.
        menu->targets().buttons.insert(AppMenuAction::logOut, [](QWidget*) {});
        AppPageBackend backend;
        backend.listHandlings = [](QString) -> QCoro::Task<HandlingListResponse> { co_return HandlingListResponse{}; };
        pages = AppPageCubit::create(backend, menu);
        navigation = std::make_unique<AppNavigation>(pages);
        navigation->attachTo(&root.window());
        NetworkWatchCalls calls;
        connection = AppNetworkConnectionCubit::create(watch, calls);
        // Sent after the cubit exists, because a Qt signal is not repeated for later listeners. It
        // puts the bar in the connected state that ConnectionIconFollowsTheNetwork starts from.
        Q_EMIT watch.networkStateChanged({true, ConnectivityResult::ethernet});
        AppBarActions actions;
        actions.openMyPage = [this](QWidget*) { ++myPageOpened; };
        // The copy is a coroutine that waits for the PIN, while this action is a plain callback,
        // so the task is spawned and the callback returns at once.
        actions.copyAccessToken = [](QWidget* at) { spawn(copyAccessTokenAfterPin(at), QStringLiteral("AppBarTest")); };
        bar = new AppBarWidget(*navigation, root.auth(), connection, actions);
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->setContentsMargins(0, 0, 0, 0);
        // The layout makes the page the bar's parent; the stretch after it takes the spare height,
        // so the bar keeps to the top.
        column->addWidget(bar);
        column->addStretch(1);
        root.show(page);
        test::pumpEvents(20);
    }
    // Holds the button down while the virtual clock passes the limit by 10 ms, then releases at
    // the same point. The release is sent too, so a test can check that it does not count as a
    // click.
    void longPress(QWidget* w)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
        vc->advance(AppBarTextItem::kLongPressMs + 10);
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(5, 5));
        test::pumpEvents(30);
    }

    CrashReporter reporter;
    ScopedVirtualClock vc;
    test::TestDeviceContext device;
    // Built on device and therefore declared after it: members are destroyed in reverse order, so
    // root goes first.
    test::TestRootContext root{device};
    NetworkManager watch;
    std::shared_ptr<AppNetworkConnectionCubit> connection;
    std::shared_ptr<AppPageCubit> pages;
    std::unique_ptr<AppNavigation> navigation;
    // Null until signedIn() has run.
    AppBarWidget* bar = nullptr;
    QList<QUrl> opened;
    QStringList reports;
    QStringList pinsTyped;
    bool launchAnswer = true;
    int myPageOpened = 0;
};

TEST_F(AppBarTest, ItemsOfAStoreWithoutTill)
{
    signedIn(0, QStringLiteral("https://core.example.test"));
    // The tenant's name is left out of the store's: "Demo Sport AS Storgata" shows as "Storgata ".
    // The trailing space stays when there is no external id to follow it.
    EXPECT_EQ(bar->storeItem()->text(), u"Storgata ");
    EXPECT_FALSE(bar->tillItem()->isVisible());
    EXPECT_EQ(bar->deviceItem()->text(), u"Device Kassa-PC 3");
    EXPECT_EQ(bar->userItem()->text(), u"User Kari Nordmann");
    EXPECT_FALSE(static_cast<EnvironmentDisplayWidget*>(bar->environmentBadge())->isShown());
    // Tests the bit rather than one policy, since Qt's StrongFocus and WheelFocus contain TabFocus
    // as well.
    EXPECT_FALSE(bar->helpButton()->focusPolicy() & Qt::TabFocus);
    QAccessibleInterface* help = QAccessible::queryAccessibleInterface(bar->helpButton());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->text(QAccessible::Name), u"Help") << "a reader names the \"?\" by what it opens";
    test::screenshot(&root.window(), QStringLiteral("app_bar_production"));
}

// The bar stays while the language changes: a reader names its help in the new language.
TEST_F(AppBarTest, TheHelpIsNamedInTheLanguageChosenSince)
{
    signedIn(0, QStringLiteral("https://core.example.test"));
    const struct {
        const char* language;
        const char* name;
    } rows[] = {{"nb", "Hjelp"}, {"de", "Hilfe"}, {"en", "Help"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.language);
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(row.language));
        // Asked for straight after the switch, with no events pumped, so the name has to be right
        // at once. The last row returns to English, which shows that the name changes back too.
        QAccessibleInterface* help = QAccessible::queryAccessibleInterface(bar->helpButton());
        ASSERT_NE(help, nullptr);
        EXPECT_EQ(help->text(QAccessible::Name), QString::fromUtf8(row.name));
    }
}

TEST_F(AppBarTest, ItemsOfATillInStage)
{
    signedIn(3, QStringLiteral("https://core.stage.example.test"), QStringLiteral("Storgata Demo Sport AS Storgata"),
             QStringLiteral("S-01"));
    // The tenant's name is removed from the middle as well: "Storgata Demo Sport AS Storgata"
    // becomes "Storgata Storgata", followed by the external id in brackets.
    EXPECT_EQ(bar->storeItem()->text(), u"Storgata Storgata (S-01)");
    EXPECT_TRUE(bar->tillItem()->isVisible());
    // The till by its name, then its number.
    EXPECT_EQ(bar->tillItem()->text(), u" Disk (3) ");
    auto* badge = static_cast<EnvironmentDisplayWidget*>(bar->environmentBadge());
    EXPECT_TRUE(badge->isShown());
    EXPECT_EQ(badge->text(), u"Stage");
    test::screenshot(&root.window(), QStringLiteral("app_bar_stage"));
}

TEST_F(AppBarTest, DeviceNameCopiesAndUserNameOpensMyPage)
{
    signedIn(1, QStringLiteral("https://core.example.test"));
    QTest::mouseClick(bar->deviceItem(), Qt::LeftButton, {}, QPoint(5, 5));
    // The bare name is copied, without the "Device " label that the item shows.
    EXPECT_EQ(QApplication::clipboard()->text(), u"Kassa-PC 3");
    ASSERT_NE(GlobalBanner::current(), nullptr);
    QTest::mouseClick(bar->userItem(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(myPageOpened, 1);
    // Lab features off: a long press does nothing, and it is not a click either.
    longPress(bar->userItem());
    // Still 1 from the click above: neither the long press nor its release added to it.
    EXPECT_EQ(myPageOpened, 1);
    EXPECT_EQ(root.topLayer(), nullptr);
}

TEST_F(AppBarTest, TokenCopyAsksForThePinAndClearsTheClipboard)
{
    signedIn(1, QStringLiteral("https://core.example.test"));
    test::runTask(device.device().saveLabFeaturesEnabled(true));
    test::runTask(device.device().saveAccessToken(QStringLiteral("secret-access-token")));
    // A marker: it must still be there while the PIN dialog is open, which proves that nothing is
    // copied before the confirmation.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    longPress(bar->userItem());
    ASSERT_NE(root.topLayer(), nullptr);
    auto* pin = root.topLayer()->findChild<PincodeFormFieldWidget*>();
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(QApplication::clipboard()->text(), u"before");
    pin->field()->setText(QStringLiteral("1234"));
    test::tap(Qt::Key_Return);
    test::pumpEvents(40);
    EXPECT_EQ(pinsTyped, QStringList{QStringLiteral("1234")});
    // The confirmation renews the token; the one on the clipboard is the one now held.
    const QString token = device.device().accessToken();
    EXPECT_EQ(QApplication::clipboard()->text(), token);
    // Passes the clearing time by 10 ms on the virtual clock, so the test does not really wait.
    vc->advance(kAccessTokenClipboardMs + 10);
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());
    for (const QString& line : reports)
        EXPECT_FALSE(line.contains(token));
}

TEST_F(AppBarTest, HelpOpensTheAddressOrWarnsOnce)
{
    signedIn(1, QStringLiteral("https://core.example.test"));
    QTest::mouseClick(bar->helpButton(), Qt::LeftButton);
    test::pumpEvents(20);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://help.example.test/tallyra")));
    EXPECT_EQ(GlobalBanner::current(), nullptr);

    launchAnswer = false;
    // Emptied so that the count below covers the failed launch alone.
    reports.clear();
    QTest::mouseClick(bar->helpButton(), Qt::LeftButton);
    test::pumpEvents(20);
    EXPECT_EQ(reports.size(), 1);
    EXPECT_TRUE(
        reports.value(0).contains(u"Failed to launch help documentation URL: https://help.example.test/tallyra"));
    ASSERT_NE(GlobalBanner::current(), nullptr);
}

TEST_F(AppBarTest, ConnectionIconFollowsTheNetwork)
{
    signedIn(1, QStringLiteral("https://core.example.test"));
    EXPECT_TRUE(bar->connectionIcon()->showsConnected());
    EXPECT_EQ(bar->connectionIcon()->currentWidget()->toolTip(), u"Connected to the internet");
    Q_EMIT watch.networkStateChanged({false, ConnectivityResult::none});
    // Read directly after the signal, without pumping, so the icon has to follow within the emit
    // itself.
    EXPECT_FALSE(bar->connectionIcon()->showsConnected());
    EXPECT_EQ(bar->connectionIcon()->currentWidget()->toolTip(), u"Not connected to the internet");
    Q_EMIT watch.networkStateChanged({true, ConnectivityResult::wifi});
    EXPECT_TRUE(bar->connectionIcon()->showsConnected());
}

TEST(AppBarClock, WeekAndDateAcrossMidnightAndYearEnds)
{
    const QString language = LocalizationScope::instance().appLanguageCode();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    test::ScopedProcessTimeZone utc("UTC0");
    // Weeks follow ISO 8601. Monday 29 December 2025 opens week 1, because that week holds
    // Thursday 1 January 2026. Friday 1 January 2027 still belongs to week 53, whose Thursday is
    // 31 December 2026. The first row is a plain tick within a day.
    const struct {
        QDateTime before;
        const char* dateBefore;
        const char* dateAfter;
        const char* timeAfter;
    } cases[] = {
        {QDateTime(QDate(2025, 3, 3), QTime(14, 5, 8), Qt::UTC), "Week 10, Mon 3 Mar 2025,", "Week 10, Mon 3 Mar 2025,",
         "14:05:09"},
        {QDateTime(QDate(2025, 12, 28), QTime(23, 59, 59), Qt::UTC), "Week 52, Sun 28 Dec 2025,",
         "Week 1, Mon 29 Dec 2025,", "00:00:00"},
        {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59), Qt::UTC), "Week 53, Thu 31 Dec 2026,",
         "Week 53, Fri 1 Jan 2027,", "00:00:00"},
    };
    for (const auto& c : cases) {
        // Set before the widget is built, so its first text already shows the case's time; being
        // declared first, it also outlives the widget.
        ScopedVirtualClock clock(c.before);
        AppBarClockWidget widget;
        EXPECT_EQ(widget.dateText(), QString::fromUtf8(c.dateBefore));
        clock->advance(1000);
        EXPECT_EQ(widget.dateText(), QString::fromUtf8(c.dateAfter));
        EXPECT_EQ(widget.timeText(), QString::fromUtf8(c.timeAfter));
    }
    LocalizationScope::instance().setAppLanguageCode(language);
}

TEST(AppBarClock, ReadsTheStoresZoneNotThePcs)
{
    const QString language = LocalizationScope::instance().appLanguageCode();
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    // The process runs in UTC, which differs from the three zones below, so a widget that read the
    // PC's zone would fail in each row.
    test::ScopedProcessTimeZone utc("UTC0");
    // One instant, three local times: 23:30 UTC is 00:30 the next day in Oslo (+1), 18:30 the same
    // day in New York (-5) and 12:30 the next day in Auckland (+13 in its summer).
    const QDateTime at(QDate(2026, 12, 31), QTime(23, 30, 0), Qt::UTC);
    const struct {
        const char* zone;
        const char* date;
        const char* time;
    } cases[] = {
        {"Europe/Oslo", "Week 53, Fri 1 Jan 2027,", "00:30:00"},
        {"America/New_York", "Week 53, Thu 31 Dec 2026,", "18:30:00"},
        {"Pacific/Auckland", "Week 53, Fri 1 Jan 2027,", "12:30:00"},
    };
    for (const auto& c : cases) {
        ScopedLocalTimeZone store(timeZoneByName(QString::fromLatin1(c.zone)));
        ScopedVirtualClock clock(at);
        AppBarClockWidget widget;
        EXPECT_EQ(widget.dateText(), QString::fromUtf8(c.date)) << c.zone;
        EXPECT_EQ(widget.timeText(), QString::fromUtf8(c.time)) << c.zone;
    }
    // Reached after a failed row too, since EXPECT does not leave the test.
    LocalizationScope::instance().setAppLanguageCode(language);
}

} // namespace
