/*
 * Checks what a crash event carries when it leaves the app, when the crash reporter sends at all,
 * and when the updater looks for a new build. The tag tests change the device and user state held
 * by the context and pass events straight to the filter. The reporter and updater tests put a
 * local object into AppRoot, where the code under test finds it, and take it out again before it
 * is destroyed. The transport and the update check just write down what they get, so nothing
 * leaves the process.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "app/crash_reporter/crash_reporter.h"
#include "app/main/before_send_sentry.h"
#include "app/main/init_auto_updater.h"
#include "app/updater/auto_updater.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"
#include "core/time/clock.h"
#include "data/device/device_storage.h"
#include "http/http_exceptions.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

DeviceInfo taggedDeviceInfo()
{
    DeviceInfo info;
    info.deviceIdentifier = QStringLiteral("dev-7");
    info.tenantInfo.name = QStringLiteral("Demo Sport AS");
    info.tenantInfo.tenantUid = QStringLiteral("tenant-demo");
    info.storeInfo.name = QStringLiteral("Storgata");
    info.storeInfo.storeUid = QStringLiteral("store-demo-1");
    info.tillInfo.name = QStringLiteral("");
    info.tillInfo.tillUid = QStringLiteral("till-demo-1");
    info.tillInfo.tlllNumber = 1;
    return info;
}

// A dropped event gives an empty map, so a tag comparison fails with a readable message instead of
// reading an empty optional.
QMap<QString, QString> tagsOf(std::optional<CrashEvent> event)
{
    return event ? event->tags : QMap<QString, QString>{};
}

// These tags must be there even on a PC without a registration; their value is then the text
// "null".
const QStringList kDeviceTagKeys = {
    QStringLiteral("deviceIdentifier"), QStringLiteral("tenantName"), QStringLiteral("tenantUid"),
    QStringLiteral("storeName"),        QStringLiteral("storeUid"),   QStringLiteral("tillName"),
    QStringLiteral("tillUid"),          QStringLiteral("tillNumber"),
};
// Kept apart from the device tags because they stay "null" on a known device until a user is set.
const QStringList kUserTagKeys = {QStringLiteral("tenantUserUid"), QStringLiteral("tenantUserName"),
                                  QStringLiteral("tenantUserEmail")};

// The filter takes nothing but the event, so what a test stores in the context is what ends up in
// the tags.
class CrashEventTags : public ::testing::Test {
protected:
    ScopedVirtualClock vc;
    test::TestDeviceContext context;
};

} // namespace

TEST_F(CrashEventTags, NewPcSendsNullTagsAndKeepsItsOwn)
{
    CrashEvent event;
    event.tags.insert(QStringLiteral("origin"), QStringLiteral("test"));
    const auto sent = beforeSendSentry(event);
    // Must hold before sent-> is used further down, as the filter may also return no event.
    ASSERT_TRUE(sent);
    const auto tags = tagsOf(sent);
    for (const QString& key : kDeviceTagKeys + kUserTagKeys)
        EXPECT_EQ(tags.value(key), QStringLiteral("null")) << key.toStdString();
    // The filter adds its tags to those the event already has and keeps the event's own.
    EXPECT_EQ(tags.value(QStringLiteral("origin")), QStringLiteral("test"));
    EXPECT_EQ(sent->environment, QStringLiteral("Tallyra (Unknown)"));
}

TEST_F(CrashEventTags, DeviceTagsWithoutUserThenUserTags)
{
    context.store(
        {test::TestDeviceContext::registration(QStringLiteral("1"), QStringLiteral("Demo"), QStringLiteral("Storgata"),
                                               QStringLiteral("Kasse 1"), QStringLiteral("1"))},
        QStringLiteral("1"));
    runTask(context.device().setDeviceInfo(taggedDeviceInfo()));
    auto tags = tagsOf(beforeSendSentry({}));
    // Neither this address nor the version below is set in taggedDeviceInfo().
    EXPECT_EQ(tags.value(QStringLiteral("environmentUrl")), QStringLiteral("https://core.example.test"));
    EXPECT_EQ(tags.value(QStringLiteral("environmentVersion")), QStringLiteral("v2"));
    EXPECT_EQ(tags.value(QStringLiteral("deviceIdentifier")), QStringLiteral("dev-7"));
    EXPECT_EQ(tags.value(QStringLiteral("storeUid")), QStringLiteral("store-demo-1"));
    EXPECT_EQ(tags.value(QStringLiteral("tillName")), QStringLiteral("empty"));
    // The till number is an integer 1 in the device info and goes out as text.
    EXPECT_EQ(tags.value(QStringLiteral("tillNumber")), QStringLiteral("1"));
    for (const QString& key : kUserTagKeys)
        EXPECT_EQ(tags.value(key), QStringLiteral("null")) << key.toStdString();

    TallyraUser user;
    user.username = QStringLiteral("1001");
    TenantUser tenantUser;
    tenantUser.tenantUserUid = QStringLiteral("tu-1");
    tenantUser.displayName = QStringLiteral("Kari Nordmann");
    user.tenantUser = tenantUser;
    context.user().setUser(user);
    // The same call now gives user tags, so the state is read for each event and not remembered
    // from the first one.
    tags = tagsOf(beforeSendSentry({}));
    EXPECT_EQ(tags.value(QStringLiteral("tenantUserUid")), QStringLiteral("tu-1"));
    EXPECT_EQ(tags.value(QStringLiteral("tenantUserName")), QStringLiteral("Kari Nordmann"));
    // The email was never set on this user. A missing field reads "empty", while a missing user
    // reads "null", as checked above.
    EXPECT_EQ(tags.value(QStringLiteral("tenantUserEmail")), QStringLiteral("empty"));
}

TEST_F(CrashEventTags, LocalhostRegistrationSendsNothing)
{
    // The last argument gives the registration a localhost address, which alone makes the filter
    // drop the event.
    context.store({test::TestDeviceContext::registration(
                      QStringLiteral("1"), QStringLiteral("Demo"), QStringLiteral("Storgata"),
                      QStringLiteral("Kasse 1"), QStringLiteral("1"), QStringLiteral("http://localhost:8765/vx"))},
                  QStringLiteral("1"));
    EXPECT_FALSE(beforeSendSentry({}));

    // Through the reporter: the filter drops it before the transport.
    CrashReporter reporter;
    QList<CrashEvent> sent;
    reporter.setTransport([&sent](const CrashEvent& e) { sent.append(e); });
    // The second argument, the function that runs the app, is left empty here.
    reporter.start({.beforeSend = beforeSendSentry}, {});
    reporter.captureMessage(QStringLiteral("hello"));
    EXPECT_TRUE(sent.isEmpty());
}

TEST(CrashReporterLayer, ReportsUnexpectedFailuresOnlyAfterStart)
{
    CrashReporter reporter;
    // spawn() gets no reporter passed in, so it has to find this one through AppRoot.
    AppRoot::self().replace<CrashReporter>(&reporter);
    QList<CrashEvent> sent;
    reporter.setTransport([&sent](const CrashEvent& e) { sent.append(e); });
    reporter.captureMessage(QStringLiteral("before start"));
    // A message from before start() is dropped, not queued: the single event checked at the end is
    // "boom".
    EXPECT_TRUE(sent.isEmpty());
    bool ran = false;
    reporter.start({.release = QStringLiteral("1.2.3")}, [&ran] { ran = true; });
    EXPECT_TRUE(ran) << "the reporter runs the app";
    // A task nobody awaits fails: reported. Network failures are not.
    spawn([]() -> QCoro::Task<void> {
        // The co_return below makes the lambda a coroutine, so the exception is kept in the task
        // and surfaces in spawn(), not at the call.
        throw std::runtime_error("boom");
        co_return;
    }());
    // Passed in directly, yet the count stays at 1, so the reporter itself leaves out network
    // failures.
    reporter.captureException(std::make_exception_ptr(NoInternetConnectionException()));
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].exceptionText, QStringLiteral("boom"));
    EXPECT_EQ(sent[0].release, QStringLiteral("1.2.3"));
    // The reporter is a local variable, so AppRoot must let go of it before the test returns.
    AppRoot::self().replace<CrashReporter>(nullptr);
}

namespace {
// The updater is declared last because its check function writes to checkedFeeds, which therefore
// exists before it and outlives it.
class AutoUpdateStart : public ::testing::Test {
protected:
    void SetUp() override { AppRoot::self().replace<AutoUpdater>(&updater); }
    void TearDown() override { AppRoot::self().replace<AutoUpdater>(nullptr); }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    QStringList checkedFeeds;
    AutoUpdater updater{[this](QString feed) -> QCoro::Task<void> {
        checkedFeeds << feed;
        co_return;
    }};
};
} // namespace

TEST_F(AutoUpdateStart, BetaBuildChecksAtStartThenHourly)
{
    runTask(initAutoUpdater(BuildStageENUM::beta, QStringLiteral("https://updates.example.test")));
    const QString feed = QStringLiteral("https://updates.example.test/dist/tallyra/beta/appcast.xml");
    EXPECT_EQ(updater.feedUrl(), feed);
    EXPECT_EQ(checkedFeeds, QStringList{feed});
    // One second short of an hour there is still just the check from the start. The next second
    // makes 3600 and brings the second check, and another full hour the third.
    vc->advance(3599 * 1000);
    EXPECT_EQ(checkedFeeds.size(), 1);
    vc->advance(1000);
    EXPECT_EQ(checkedFeeds.size(), 2);
    vc->advance(3600 * 1000);
    EXPECT_EQ(checkedFeeds.size(), 3);
}

TEST_F(AutoUpdateStart, NeverForDeveloperBuildsTheMarkerFileOrNoHost)
{
    runTask(initAutoUpdater(BuildStageENUM::developer, QStringLiteral("https://updates.example.test")));
    EXPECT_TRUE(updater.feedUrl().isEmpty());
    // A beta build would check, as the test above shows, so here the missing host is the reason it
    // does not.
    runTask(initAutoUpdater(BuildStageENUM::beta, QString()));
    EXPECT_TRUE(updater.feedUrl().isEmpty());

    // Opening for writing creates the file; it stays without content, so its presence is enough.
    QFile marker(context.folder() + QStringLiteral("/disable_auto_update"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(context.device().isAutoUpdateDisabled());
    // Uses a production build with a host, so that the marker file is what stops it.
    runTask(initAutoUpdater(BuildStageENUM::production, QStringLiteral("https://updates.example.test")));
    EXPECT_TRUE(updater.feedUrl().isEmpty());
    // Two hours cover two hourly checks, so this also shows that none of the three calls left a
    // timer running.
    vc->advance(7200 * 1000);
    EXPECT_TRUE(checkedFeeds.isEmpty());
}

TEST(AutoUpdateFeed, StageInLowerCase)
{
    // The feed address is the host, a fixed path, the stage name in lower case and the file name.
    EXPECT_EQ(autoUpdateFeedUrl(QStringLiteral("https://u"), BuildStageENUM::production),
              QStringLiteral("https://u/dist/tallyra/production/appcast.xml"));
    EXPECT_EQ(autoUpdateFeedUrl(QStringLiteral("https://u"), BuildStageENUM::development),
              QStringLiteral("https://u/dist/tallyra/development/appcast.xml"));
}
