/*
 * Exercises the free helper functions that read the device context: touch-mode choice, store
 * names, downloads and date boundaries. The fixture builds a DeviceManager on a temporary store
 * and installs it in AppRoot, where the helpers find it without being passed a pointer. Tests then
 * change the registration or the device info and call the helpers again, so each result shows the
 * state at that call. Downloads go through a fake dialog, and time and zone are set by the test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "core/files/download_file.h"
#include "core/root/app_root.h"
#include "core/theme/app_sizes.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_context_helpers.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "support/run_task.h"
#include "support/test_paths.h"

using namespace tallyra;
using tallyra::test::runTask;
using Json = nlohmann::ordered_json;

namespace {

Json deviceAnswer()
{
    QFile f(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/tenant/device_info.json"));
    // The expectation does not stop the function. A fixture that cannot be opened also makes the
    // parse below throw on empty text.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString());
}

DeviceInfo infoWith(const char* tenantName, const char* timezone)
{
    // The full fixture answer is the base, so the schema finds its other fields and a test names
    // just the two values it cares about.
    Json answer = deviceAnswer();
    answer["tenantInfo"]["name"] = tenantName;
    answer["tenantInfo"]["timezone"] = timezone;
    return DeviceInfo::fromTallyraCore(api::DeviceInfoResponseSchema::fromJson(answer));
}

// Stands in for the save dialog. A test sets the answer beforehand, with no value meaning
// cancelled, and afterwards reads which folder the dialog was asked to open in.
struct FakeDialog final : SaveFileDialog {
    std::optional<QString> answer;
    std::optional<QString> initialDirectory;

    QCoro::Task<std::optional<QString>> saveFile(QString, std::optional<QString> initial, QByteArray) override
    {
        initialDirectory = initial;
        const std::optional<QString> chosen = answer;
        co_return chosen;
    }
};

// A device context on its own registration store, installed as the process-wide one.
class DeviceHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceStorage::Options o;
        o.folder = dir.filePath("data");
        o.appVersion = "2.0.0";
        storage = std::make_unique<DeviceStorage>(o);
        device = std::make_unique<DeviceManager>(storage.get(), BuildStageENUM::beta);
        AppRoot::self().replace<DeviceManager>(device.get());
        runTask(device->init());
        // The current registration is written back as it stands, so that later changes have a
        // stored registration to apply to.
        runTask(device->createOnboardingData(device->currentOnboardingData()));
    }
    // Runs before the fixture's members are destroyed, so the process-wide pointers are cleared
    // while the dialog and device slots could otherwise outlive their objects. Touch mode is
    // process-wide too and would leak into the next test.
    void TearDown() override
    {
        setSaveFileDialog(nullptr);
        AppRoot::self().replace<DeviceManager>(nullptr);
        AppSizesScaler::instance().setTouchMode(false);
    }

    ScopedVirtualClock vc;
    ScopedLocalTimeZone zone{QTimeZone()};
    QTemporaryDir dir;
    // Declared before the manager, which holds a raw pointer to it. Members are destroyed in
    // reverse order, so the manager goes first.
    std::unique_ptr<DeviceStorage> storage;
    std::unique_ptr<DeviceManager> device;
};

} // namespace

TEST_F(DeviceHelpers, TouchModeAdaptiveFollowsTheRegistrationAtEachCall)
{
    EXPECT_EQ(touchModeAdaptiveValue(40, 64), 40);
    int regular = 0, touch = 0;
    // Runs whichever action the current mode selects. The counters show that the other action was
    // not started at all.
    const auto pick = [&] {
        return runTask(touchModeAdaptiveAction(
            [&]() -> QCoro::Task<QString> {
                ++regular;
                co_return "keyboard";
            },
            [&]() -> QCoro::Task<QString> {
                ++touch;
                co_return "touch";
            }));
    };
    EXPECT_EQ(pick(), "keyboard");

    runTask(device->toggleTouchMode());
    EXPECT_EQ(touchModeAdaptiveValue(40, 64), 64);
    EXPECT_EQ(touchModeAdaptiveValue(QStringLiteral("a"), QStringLiteral("b")), "b");
    EXPECT_EQ(pick(), "touch");
    EXPECT_EQ(regular, 1);
    EXPECT_EQ(touch, 1);

    runTask(device->toggleTouchMode());
    EXPECT_EQ(touchModeAdaptiveValue(40, 64), 40);
}

TEST_F(DeviceHelpers, StoreNameLosesTheDeviceTenantsName)
{
    // Before the device context is read there is no tenant name to drop.
    EXPECT_EQ(formatStoreName("Fjord Sport AS Oslo"), "Fjord Sport AS Oslo");
    runTask(device->setDeviceInfo(infoWith("Fjord Sport AS", "Europe/Oslo")));
    const struct {
        const char* store;
        const char* shown;
    } cases[] = {
        {"Fjord Sport AS Oslo", "Oslo"},
        {"Outlet Fjord Sport AS Bergen", "Outlet Bergen"},
        {"Fjord Sport ASOslo", "Fjord Sport ASOslo"},
        {"Storgata", "Storgata"},
    };
    // The name is dropped only as whole words, so "Fjord Sport ASOslo" stays as it is. Taken out
    // of the middle it leaves a single space: "Outlet Fjord Sport AS Bergen" becomes "Outlet
    // Bergen".
    for (const auto& c : cases)
        EXPECT_EQ(formatStoreName(QString::fromUtf8(c.store)), QString::fromUtf8(c.shown)) << c.store;
}

TEST_F(DeviceHelpers, DownloadsRememberTheFolderInTheRegistration)
{
    FakeDialog dialog;
    setSaveFileDialog(&dialog);
    // The folder must exist, since a remembered folder is offered only while it is there.
    QDir(dir.path()).mkpath("reports");
    const QString folder = dir.filePath("reports");
    dialog.answer = folder + "/list.xlsx";
    EXPECT_EQ(runTask(downloadBytes("sheet", "application/vnd.ms-excel", "list.xlsx")), folder + "/list.xlsx");
    EXPECT_EQ(device->lastUsedDownloadDirectoryPath(), folder);
    EXPECT_EQ(device->currentOnboardingData().lastUsed.downloadDirectoryPath, folder);

    // The next download starts there; once the folder is gone, it is no longer offered.
    dialog.answer.reset();
    runTask(downloadBytes("sheet", "", "again.xlsx"));
    EXPECT_EQ(dialog.initialDirectory, folder);
    QDir(folder).removeRecursively();
    runTask(downloadBytes("sheet", "", "again.xlsx"));
    // The check for the folder happens when it is offered. The stored path itself is left alone,
    // as the last expectation shows.
    EXPECT_NE(dialog.initialDirectory, folder);
    // A cancelled dialog remembers nothing.
    EXPECT_EQ(device->lastUsedDownloadDirectoryPath(), folder);
}

TEST_F(DeviceHelpers, DayAndWeekBoundariesFollowTheDevicesZone)
{
    // Saturday 10 January 2026, 03:30 UTC: still Friday evening in New York.
    vc->setNow(QDateTime(QDate(2026, 1, 10), QTime(3, 30), Qt::UTC));
    runTask(device->setDeviceInfo(infoWith("Fjord Sport AS", "America/New_York")));
    EXPECT_EQ(localTimeZone().id(), QByteArray("America/New_York"));
    const QDateTime now = localNow();
    // These helpers return the local calendar date and time labelled as UTC, not the true instant.
    // 03:30 UTC is 22:30 on 9 January in New York, so the day starts at 9 January 00:00 and the
    // week on Monday 5 January.
    EXPECT_EQ(startOfDate(now), QDateTime(QDate(2026, 1, 9), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(endOfDate(now), QDateTime(QDate(2026, 1, 9), QTime(23, 59, 59), Qt::UTC));
    EXPECT_EQ(startOfWeek(now), QDateTime(QDate(2026, 1, 5), QTime(0, 0), Qt::UTC));
    // The true instant of the last local second: 23:59:59 in New York is 04:59:59 UTC.
    EXPECT_EQ(endOfDateUtc(now), QDateTime(QDate(2026, 1, 10), QTime(4, 59, 59), Qt::UTC));

    runTask(device->setDeviceInfo(infoWith("Fjord Sport AS", "Europe/Oslo")));
    // The clock has not moved. In Oslo the same instant is 04:30 on Saturday, so the zone alone
    // shifts the date from the 9th to the 10th.
    EXPECT_EQ(startOfDate(localNow()), QDateTime(QDate(2026, 1, 10), QTime(0, 0), Qt::UTC));

    // A zone the database does not know: the computer's own.
    runTask(device->setDeviceInfo(infoWith("Fjord Sport AS", "Mars/Olympus")));
    EXPECT_EQ(localTimeZone(), QTimeZone::systemTimeZone());
}
