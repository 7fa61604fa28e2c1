#include <gtest/gtest.h>

#include <QMainWindow>
#include <stdexcept>

#include "app/api_clients.h"
#include "app/crash_reporter/crash_reporter.h"
#include "app/main/app_startup_failed_widget.h"
#include "app/main/startup.h"
#include "app/main/tallyra_sales_app_view.h"
#include "app/main/view_failure.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "l10n/localization_scope.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/run_task.h"
#include "tallyra_api/api_config.h"
#include "widgets/banner.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// Services that record their turn; the device context may fail.
StartupServices recordingStartupServices(QStringList& calls, bool deviceFails)
{
    StartupServices s;
    s.initDeviceContext = [&calls, deviceFails]() -> QCoro::Task<void> {
        calls << QStringLiteral("device");
        if (deviceFails)
            throw std::runtime_error("the registration store cannot be read");
        co_await DeviceManager::instance().init();
    };
    s.initNetwork = [&calls]() -> QCoro::Task<void> {
        calls << QStringLiteral("network");
        co_return;
    };
    s.initAutoUpdater = [&calls]() -> QCoro::Task<void> {
        calls << QStringLiteral("updater");
        co_return;
    };
    s.initTokenRefreshNotifier = [&calls] { calls << QStringLiteral("tokenFlags"); };
    s.initFocusTracker = [&calls] { calls << QStringLiteral("focus"); };
    s.initScanDetector = [&calls] { calls << QStringLiteral("scan"); };
    s.setHttpLogBaseUrl = [&calls](const QString& url) { calls << QStringLiteral("httpLog ") + url; };
    s.initHttpLogExcludes = [&calls]() -> QCoro::Task<void> {
        calls << QStringLiteral("excludes");
        co_return;
    };
    s.buildClients = [&calls](const api::ApiConfig& config) {
        calls << QStringLiteral("clients");
        return ApiClients::build(config, false);
    };
    return s;
}

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override { AppRoot::self().replace<CrashReporter>(&reporter); }
    void TearDown() override
    {
        setViewFailureBuilder({});
        GlobalBanner::reset();
        AppRoot::self().replace<CrashReporter>(nullptr);
        // The device context sets its tenant's language.
        LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    }

    ScopedVirtualClock vc;
    test::TestDeviceContext context;
    CrashReporter reporter;
    QStringList calls;
};

} // namespace

TEST_F(StartupTest, FailingDeviceContextShowsOnlyTheFatalScreen)
{
    QMainWindow window;
    runTask(runStartup(&window, recordingStartupServices(calls, true)));
    EXPECT_EQ(calls, QStringList{QStringLiteral("device")});
    auto* fatal = qobject_cast<AppStartupFailedInformationWidget*>(window.centralWidget());
    ASSERT_TRUE(fatal);
    EXPECT_EQ(fatal->exceptionLabel()->text(), QStringLiteral("Exception: the registration store cannot be read"));
    EXPECT_TRUE(fatal->stackLabel()->text().startsWith(QStringLiteral("Stack trace: ")));
    EXPECT_TRUE(fatal->exceptionLabel()->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_FALSE(reporter.isStarted()) << "no crash reporter without a device context";
    EXPECT_FALSE(hasViewFailureBuilder());
    ASSERT_TRUE(startupFailure());
    EXPECT_EQ(startupFailure()->errorText, QStringLiteral("the registration store cannot be read"));
}

TEST_F(StartupTest, StartsEverythingInOrderAndShowsTheAppView)
{
    QMainWindow window;
    window.resize(1000, 800);
    runTask(runStartup(&window, recordingStartupServices(calls, false)));
    const QStringList expected = {
        QStringLiteral("device"),     QStringLiteral("network"),  QStringLiteral("updater"),
        QStringLiteral("tokenFlags"), QStringLiteral("focus"),    QStringLiteral("scan"),
        QStringLiteral("httpLog /"),  QStringLiteral("excludes"), QStringLiteral("clients"),
    };
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(reporter.isStarted());
    EXPECT_TRUE(hasViewFailureBuilder());
    EXPECT_TRUE(qobject_cast<TallyraSalesAppView*>(window.centralWidget()));
    EXPECT_EQ(window.size(), QSize(1280, 960));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tallyra"));
}

TEST(StartupWindowSize, SmallInBothDimensionsGrowsMinimumAlwaysSet)
{
    struct Case {
        QSize before;
        QSize after;
    };
    const Case cases[] = {
        // Not resized by the start-up; the minimum width then widens it.
        {{1200, 1000}, {1280, 1000}},
        {{1000, 800}, {1280, 960}},
        {{1400, 700}, {1400, 720}},
    };
    for (const auto& c : cases) {
        QWidget window;
        window.resize(c.before);
        applyStartupWindowSize(&window);
        EXPECT_EQ(window.size(), c.after) << c.before.width() << "x" << c.before.height();
        EXPECT_EQ(window.minimumSize(), QSize(1280, 720));
    }
}

TEST(ViewFailure, ReplacementShowsTheErrorInRedOnceInstalled)
{
    auto failing = []() -> QWidget* { throw std::runtime_error("no page"); };
    EXPECT_THROW(buildViewOrFailure(failing), std::runtime_error);
    CrashReporter reporter;
    AppRoot::self().replace<CrashReporter>(&reporter);
    setViewFailureBuilder(makeViewFailureText);
    std::unique_ptr<QWidget> view(buildViewOrFailure(failing));
    auto* text = qobject_cast<QLabel*>(view.get());
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->text().startsWith(QStringLiteral("Error! no page\nStacktrace! ")));
    EXPECT_EQ(text->textFormat(), Qt::PlainText);
    setViewFailureBuilder({});
    AppRoot::self().replace<CrashReporter>(nullptr);
}

// Scans refused one after another while their notice is up are told in that one notice, each code
// once with how often it came; once the notice is gone a refusal starts a new one.
TEST(ScansNotUsedNotice, RefusalsWhileItIsUpJoinOneNoticeListingEveryCode)
{
    ScopedVirtualClock clock;
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    QWidget window;
    window.resize(1280, 720);
    GlobalBanner::init(&window);
    const QString visor = QStringLiteral("7090020000770");
    const QString light = QStringLiteral("7090020000886");
    tellScansNotUsed({visor});
    tellScansNotUsed({light, visor});
    tellScansNotUsed({visor});
    ASSERT_NE(GlobalBanner::current(), nullptr);
    const QString text = GlobalBanner::current()->text();
    EXPECT_TRUE(text.contains(visor + QStringLiteral(" \u00d73, ") + light)) << text.toStdString();
    EXPECT_EQ(text.count(visor), 1) << text.toStdString();
    // The notice ran out: the next refusal is told alone.
    clock->advance(bannerDurationMs(BannerType::warning) + 1000);
    tellScansNotUsed({light});
    ASSERT_NE(GlobalBanner::current(), nullptr);
    EXPECT_FALSE(GlobalBanner::current()->text().contains(visor)) << GlobalBanner::current()->text().toStdString();
    EXPECT_TRUE(GlobalBanner::current()->text().contains(light));
    GlobalBanner::reset();
}
