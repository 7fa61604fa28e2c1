#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/confirm_password/cubit/confirm_password_cubit.h"
#include "app/login/view/login_form_user_widget.h"
#include "app/login/view/login_small_views.h"
#include "app/my_page/change_pin_popover.h"
#include "app/my_page/my_page_dialog.h"
#include "app/settings/app_settings_cubit.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/models/auth/tenant_user_update.h"
#include "data/models/tenant_user.h"
#include "data/repository/exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/localization_scope.h"
#include "support/keys.h"
#include "support/pump.h"
#include "support/root_context_fixture.h"
#include "support/scoped_process_time_zone.h"
#include "support/scoped_theme.h"
#include "support/screenshot.h"
#include "tallyra_api/api_exception.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/dialog_host.h"
#include "widgets/text_field.h"

using namespace tallyra;

namespace {

TenantUserReportTurnover myPageViewRow(const char* uid, const char* name, qint64 turnover, qint64 profit)
{
    TenantUserReportTurnover r;
    r.tenantUserUid = QString::fromLatin1(uid);
    r.displayName = QString::fromUtf8(name);
    r.turnoverAmount = turnover;
    r.revenueAmount = profit;
    return r;
}

class MyPageViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_language = LocalizationScope::instance().appLanguageCode();
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
        TallyraUser user;
        user.username = QStringLiteral("1001");
        user.tenantUid = QStringLiteral("tenant-demo");
        user.storeUid = QStringLiteral("store-demo-1");
        user.password = QStringLiteral("1234");
        TenantUser tu;
        tu.tenantUserUid = QStringLiteral("user-demo-1");
        tu.firstname = QStringLiteral("Kari");
        tu.lastname = QStringLiteral("Nordmann");
        tu.userCode = QStringLiteral("1001");
        user.tenantUser = tu;
        device.user().setUser(user);
        root.root().provide<MyPageBackend>([this](TallyraSalesApp&) {
            MyPageBackend b;
            b.storeReport = [this](api::DateTime from, QString, api::DateTime, QList<QString>,
                                   QString) -> QCoro::Task<StoreTurnoverResponse> {
                ++storeCalls;
                StoreTurnoverResponse r;
                const QDate day = from.toQDateTime().date();
                if (day == QDate(2026, 3, 11)) {
                    r.total = {40000, 12, 4, 2000, 30000, 43, 70000, {}, {}};
                    r.dates = {StoreReportTurnoverDate{20000, 6, QStringLiteral("2026-03-11"), 1000, 15000, 43, 70000}};
                } else if (day == QDate(2026, 3, 10)) {
                    // The last working day, asked for as a whole day.
                    r.total = {30000, 9, 3, 1000, 20000, 40, 50000, {}, {}};
                } else {
                    r.dates = {StoreReportTurnoverDate{30000, 9, QStringLiteral("2026-03-10"), 1000, 20000, 40, 50000}};
                }
                co_return r;
            };
            b.sellersReport = [this](api::DateTime, QString, QString,
                                     api::DateTime) -> QCoro::Task<QList<TenantUserReportTurnover>> {
                QList<TenantUserReportTurnover> rows = board;
                co_return rows;
            };
            return std::make_shared<MyPageBackend>(b);
        });
        root.root().provide<ConfirmPasswordBackend>([this](TallyraSalesApp&) {
            ConfirmPasswordBackend b;
            b.confirmPassword = [this](QString password, QString) -> QCoro::Task<QString> {
                checked << password;
                if (password != u"1234") {
                    api::HttpResponse response;
                    response.statusCode = 401;
                    response.bodyBytes = QByteArrayLiteral(R"({"code":"ErrWrongCredentials","message":"Wrong PIN"})");
                    throw TallyraCoreApiException(api::ApiException(response));
                }
                co_return QStringLiteral("access-2");
            };
            b.getTenantAccountPinLock = [this](QString) -> QCoro::Task<TenantUserPinLock> { co_return lock; };
            b.signOut = []() -> QCoro::Task<void> { co_return; };
            return std::make_shared<ConfirmPasswordBackend>(b);
        });
        root.root().provide<AppSettingsFormBackend>([this](TallyraSalesApp&) {
            AppSettingsFormBackend b;
            b.updateTenantAccountInfo = [this](TenantUserUpdate update, QString) -> QCoro::Task<TenantUser> {
                saved << update.password.value_or(QString());
                co_return *device.user().user().tenantUser;
            };
            return std::make_shared<AppSettingsFormBackend>(b);
        });
        host = new QWidget;
        root.show(host);
    }
    void TearDown() override { LocalizationScope::instance().setAppLanguageCode(m_language); }
    QString m_language;
    void open()
    {
        spawn(MyPageDialog::open(host), QStringLiteral("MyPageViewTest"));
        test::pumpEvents(60);
    }
    MyPageView* view() { return root.topLayer() ? root.topLayer()->findChild<MyPageView*>() : nullptr; }

    test::ScopedProcessTimeZone utc{"UTC0"};
    ScopedVirtualClock vc{QDateTime(QDate(2026, 3, 11), QTime(15, 0), Qt::UTC)};
    test::TestDeviceContext device;
    test::TestRootContext root{device};
    QList<TenantUserReportTurnover> board = {
        myPageViewRow("u2", "Bo Berg", 90000, 30000), myPageViewRow("user-demo-1", "Kari Nordmann", 70000, 40000),
        myPageViewRow("u3", "Anna Lund", 20000, 10000), myPageViewRow("u4", "Per Dahl", 10000, 2000)};
    TenantUserPinLock lock;
    QStringList checked;
    QStringList saved;
    int storeCalls = 0;
    QWidget* host = nullptr;
};

TEST_F(MyPageViewTest, OneDialogWithFiguresAndPlace)
{
    open();
    open();
    int dialogs = 0;
    for (DialogLayer* layer : DialogHost::of(host)->layers())
        if (layer->findChild<MyPageView*>())
            ++dialogs;
    EXPECT_EQ(dialogs, 1);
    ASSERT_NE(view(), nullptr);
    EXPECT_EQ(view()->avatar()->text(), u"KN");
    ASSERT_EQ(view()->grid()->tiles().size(), 6);
    EXPECT_EQ(view()->grid()->columns(), 2);
    const auto& first = view()->grid()->tiles().first()->figure();
    EXPECT_EQ(first.label, u"Turnover");
    EXPECT_EQ(first.value, u"700");
    // 70000 against 50000: 40,0 % up, in green.
    EXPECT_EQ(view()->grid()->tiles().first()->changeText(), u"40,0 %");
    EXPECT_EQ(view()->grid()->tiles().first()->changeColor(), changeGoodColor());
    EXPECT_EQ(view()->grid()->tiles().at(2)->figure().label, u"Items per sale");
    EXPECT_EQ(view()->grid()->tiles().at(2)->figure().value, u"3,0");
    // Items per sale is a count: its change is the difference in items, not percentage points.
    EXPECT_EQ(view()->grid()->tiles().at(2)->changeText(), u"0,0");
    EXPECT_EQ(view()->grid()->tiles().at(4)->changeText(), u"0,9 p.p.");
    EXPECT_TRUE(view()->bestDay()->isVisible());
    const QStringList lines = view()->leaderboard()->lineTexts();
    ASSERT_EQ(lines.size(), 6);
    EXPECT_TRUE(lines.at(1).contains(u"Up to place 1")) << lines.at(1).toStdString();
    EXPECT_TRUE(lines.at(2).contains(u"Kari Nordmann (you)"));
    EXPECT_TRUE(lines.at(3).contains(u"Lead to place 3"));
    // The lead is what Kari has more than place 3: 500, never shown with a minus.
    EXPECT_TRUE(lines.at(3).contains(QStringLiteral("500"))) << lines.at(3).toStdString();
    EXPECT_FALSE(lines.at(3).contains(QChar(0x2212)) || lines.at(3).contains(u'-')) << lines.at(3).toStdString();
    test::screenshot(root.topLayer(), QStringLiteral("my_page_turnover"));

    // Ctrl+M: profit, at once and without a request; Kari leads now.
    const int before = storeCalls;
    test::tap(Qt::Key_M, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(storeCalls, before);
    EXPECT_EQ(view()->grid()->tiles().at(1)->figure().label, u"Profit per sale");
    const QStringList profitLines = view()->leaderboard()->lineTexts();
    ASSERT_EQ(profitLines.size(), 5);
    EXPECT_TRUE(profitLines.at(0).contains(u"Kari Nordmann (you)"));
    EXPECT_TRUE(profitLines.at(1).contains(u"Lead to place 2"));
    EXPECT_NE(view()->leaderboard()->findChild<QWidget*>(QStringLiteral("myPageTrophy")), nullptr);
    test::screenshot(root.topLayer(), QStringLiteral("my_page_profit"));
    test::tap(Qt::Key_O, Qt::ControlModifier);
    test::pumpEvents(30);
    EXPECT_EQ(view()->grid()->tiles().at(1)->figure().label, u"Average sale");
}

TEST_F(MyPageViewTest, TheFiguresReadRightInNorwegianAndGerman)
{
    const test::ScopedTheme theme(RetailThemeSetting::tallyraDefault);
    for (const char* language : {"nb", "de"}) {
        LocalizationScope::instance().setAppLanguageCode(QString::fromLatin1(language));
        open();
        ASSERT_NE(view(), nullptr) << language;
        const auto tiles = view()->grid()->tiles();
        ASSERT_EQ(tiles.size(), 6);
        EXPECT_EQ(tiles.first()->changeText(), u"40,0 %") << language;
        // Items per sale: a plain difference; the shares: percentage points in the language's words.
        EXPECT_EQ(tiles.at(2)->changeText(), u"0,0") << language;
        EXPECT_TRUE(tiles.at(4)->changeText().endsWith(AppLocalizations::current().percentagePointsShort()))
            << language;
        test::screenshot(root.topLayer(), QStringLiteral("my_page_") + QLatin1String(language));
        root.topLayer()->finish();
        test::pumpEvents(20);
    }
}

TEST_F(MyPageViewTest, LastOfThreeAndTooFewSellers)
{
    board = {myPageViewRow("u2", "Bo Berg", 90000, 0), myPageViewRow("u3", "Anna Lund", 20000, 0),
             myPageViewRow("user-demo-1", "Kari Nordmann", 10000, 0)};
    open();
    ASSERT_NE(view(), nullptr);
    QStringList lines = view()->leaderboard()->lineTexts();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines.at(2).contains(u"Up to place 2"));
    EXPECT_TRUE(lines.at(2).contains(QStringLiteral("+100")));
    EXPECT_TRUE(lines.at(3).contains(u"(you)"));
    root.topLayer()->finish();
    test::pumpEvents(20);

    board.removeLast();
    open();
    ASSERT_NE(view(), nullptr);
    EXPECT_TRUE(view()->leaderboard()->messageLabel()->isVisible());
    EXPECT_EQ(view()->leaderboard()->messageLabel()->text(), u"Too few sellers with sales to rank today.");
}

TEST_F(MyPageViewTest, NarrowGridHasOneColumn)
{
    auto cubit = MyPageCubit::create(root.root().lookup<MyPageBackend>(), device.user().user());
    test::pumpEvents(20);
    MyPageStatsGridWidget grid(cubit);
    grid.show();
    grid.resize(359, 400);
    test::pumpEvents(10);
    EXPECT_EQ(grid.columns(), 1);
    ASSERT_EQ(grid.tiles().size(), 6);
    EXPECT_EQ(grid.tiles().at(1)->geometry().top(), MyPageStatTileWidget::kHeight + 1);
    grid.resize(360, 400);
    test::pumpEvents(10);
    EXPECT_EQ(grid.columns(), 2);
    EXPECT_EQ(grid.tiles().at(1)->geometry().top(), 0);
}

TEST(MyPageInitials, NamesToInitials)
{
    EXPECT_EQ(myPageInitials(QStringLiteral("  anna   maria  berg ")), u"AB");
    EXPECT_EQ(myPageInitials(QStringLiteral("Anna")), u"A");
    EXPECT_EQ(myPageInitials(QString()), u"");
}

TEST_F(MyPageViewTest, NoDialogWithoutASignedInUser)
{
    device.user().clearUser();
    open();
    EXPECT_EQ(view(), nullptr);
    EXPECT_FALSE(MyPageDialog::isOpen());
}

TEST_F(MyPageViewTest, ChangePinChecksInOrderAndWaitsAfterARefusal)
{
    open();
    ASSERT_NE(view(), nullptr);
    QTest::mouseClick(view()->changePinButton(), Qt::LeftButton);
    test::pumpEvents(40);
    auto* popover = root.topLayer()->findChild<ChangePinPopover*>();
    ASSERT_NE(popover, nullptr);

    // Empty current PIN: the required message, nothing checked.
    popover->submit();
    EXPECT_TRUE(checked.isEmpty());
    // Mismatch comes before same-as-current.
    popover->currentPin()->field()->setText(QStringLiteral("1234"));
    popover->newPin()->field()->setText(QStringLiteral("1234"));
    popover->repeatPin()->field()->setText(QStringLiteral("9999"));
    popover->submit();
    EXPECT_EQ(popover->errorLabel()->text(), u"New PINs do not match");
    EXPECT_TRUE(popover->newPin()->field()->text().isEmpty());
    EXPECT_TRUE(popover->repeatPin()->field()->text().isEmpty());
    popover->newPin()->field()->setText(QStringLiteral("1234"));
    popover->repeatPin()->field()->setText(QStringLiteral("1234"));
    popover->submit();
    EXPECT_EQ(popover->errorLabel()->text(), u"New PIN cannot be the same as the current PIN");
    EXPECT_TRUE(checked.isEmpty());

    // A wrong current PIN leads to a wait of 3 seconds.
    lock.pinLockedUntil = api::DateTime::fromQDateTime(appClock().now().addSecs(3));
    popover->currentPin()->field()->setText(QStringLiteral("0000"));
    popover->newPin()->field()->setText(QStringLiteral("5678"));
    popover->repeatPin()->field()->setText(QStringLiteral("5678"));
    popover->submit();
    test::pumpEvents(40);
    EXPECT_EQ(checked, QStringList{QStringLiteral("0000")});
    EXPECT_TRUE(popover->currentPin()->field()->text().isEmpty());
    EXPECT_FALSE(popover->currentPin()->field()->isEnabled() && popover->confirmButton()->isEnabled());
    ASSERT_NE(popover->notice(), nullptr);
    EXPECT_TRUE(popover->notice()->text().contains(u"0:03")) << popover->notice()->text().toStdString();
    test::screenshot(root.topLayer(), QStringLiteral("change_pin_wait"));
    vc->advance(1000);
    test::pumpEvents(20);
    EXPECT_TRUE(popover->notice()->text().contains(u"0:02")) << popover->notice()->text().toStdString();
    // The current PIN is disabled during the wait, so the focus went to the new PIN; moved away
    // from the new PINs, it comes back to the current PIN when the wait ends.
    EXPECT_TRUE(popover->newPin()->field()->editor()->hasFocus());
    popover->newPin()->field()->editor()->clearFocus();
    vc->advance(2100);
    test::pumpEvents(40);
    EXPECT_TRUE(popover->confirmButton()->isEnabled());
    EXPECT_TRUE(popover->currentPin()->field()->editor()->hasFocus());

    // The right PIN: saved, the popover closes with the banner.
    lock = TenantUserPinLock{};
    popover->currentPin()->field()->setText(QStringLiteral("1234"));
    popover->submit();
    test::pumpEvents(60);
    EXPECT_EQ(saved, QStringList{QStringLiteral("5678")});
    EXPECT_EQ(root.topLayer()->findChild<ChangePinPopover*>(), nullptr);
    ASSERT_NE(GlobalBanner::current(), nullptr);
}

} // namespace
