/*
 * Runs update checks on demand or on a timer. Both ways go through checkForUpdates(), which hands
 * the feed address to the stored check function, so setFeedURL() must come before a check can do
 * anything.
 */
#include "app/updater/auto_updater.h"

#include "core/diagnostics/named_log.h"
#include "core/root/app_root.h"
#include "core/state/spawn.h"

#ifndef TALLYRA_UPDATE_HOST
#define TALLYRA_UPDATE_HOST ""
#endif

namespace tallyra {

namespace {
QCoro::Task<void> reportOnlyCheck(QString feedUrl)
{
    namedLog(lcApp(), QStringLiteral("AutoUpdater"),
             QStringLiteral("update check for %1: this build has no update service and fetches nothing").arg(feedUrl));
    co_return;
}
} // namespace

AutoUpdater& AutoUpdater::instance() { return AppRoot::self().part<AutoUpdater>(); }

AutoUpdater& AutoUpdater::rootDefault()
{
    static AutoUpdater* process = new AutoUpdater(); // lives as long as the process
    return *process;
}

// An empty function is replaced by the reporting one, so m_check can be called without a test.
AutoUpdater::AutoUpdater(Check check) : m_check(check ? std::move(check) : Check(reportOnlyCheck)) {}

QCoro::Task<void> AutoUpdater::checkForUpdates()
{
    if (m_feedUrl.isEmpty())
        co_return;
    // Counted before the check runs, so a failing check counts too.
    ++m_checks;
    auto check = m_check(m_feedUrl);
    co_await std::move(check);
}

void AutoUpdater::setScheduledCheckInterval(int seconds)
{
    m_intervalSeconds = seconds;
    // Cancelling first keeps a single timer: 30 and then 60 leaves one check every 60000 ms.
    m_timer.cancel();
    if (seconds <= 0)
        return;
    m_timer = appClock().periodic(seconds * 1000, [this] { spawn(checkForUpdates(), QStringLiteral("AutoUpdater")); });
}

QString configuredUpdateHost() { return QStringLiteral(TALLYRA_UPDATE_HOST); }

} // namespace tallyra
