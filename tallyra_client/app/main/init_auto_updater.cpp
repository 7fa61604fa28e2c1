/*
 * Prepares automatic updates at start-up: a few conditions end the work early, then the updater
 * gets its feed, runs a first check and is put on a schedule.
 */
#include "app/main/init_auto_updater.h"

#include "app/updater/auto_updater.h"
#include "core/diagnostics/named_log.h"
#include "data/device/device_manager.h"

namespace tallyra {

namespace {
constexpr int kUpdateCheckIntervalSeconds = 3600;
}

// The path begins with a slash, so the host should end without one: host "H" and a stage value of
// "Beta" give "H/dist/tallyra/beta/appcast.xml".
QString autoUpdateFeedUrl(const QString& updateHost, BuildStageENUM stage)
{
    return updateHost + QStringLiteral("/dist/tallyra/") + BuildStage::value(stage).toLower()
        + QStringLiteral("/appcast.xml");
}

QCoro::Task<void> initAutoUpdater(BuildStageENUM stage) { return initAutoUpdater(stage, configuredUpdateHost()); }

QCoro::Task<void> initAutoUpdater(BuildStageENUM stage, QString updateHost)
{
    if (stage == BuildStageENUM::developer)
        co_return;
    if (DeviceManager::instance().isAutoUpdateDisabled())
        co_return;
    if (updateHost.isEmpty()) {
        namedLog(lcApp(), QStringLiteral("initAutoUpdater"), QStringLiteral("no update host in this build"));
        co_return;
    }
    AutoUpdater& updater = AutoUpdater::instance();
    // Must come before the check, which reads from this feed.
    updater.setFeedURL(autoUpdateFeedUrl(updateHost, stage));
    auto check = updater.checkForUpdates();
    co_await std::move(check);
    // Set only after the first check has finished, so the schedule is not yet in place while that
    // check runs.
    updater.setScheduledCheckInterval(kUpdateCheckIntervalSeconds);
}

} // namespace tallyra
