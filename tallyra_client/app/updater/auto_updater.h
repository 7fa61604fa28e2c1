#pragma once

#include <QString>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/time/clock.h"

namespace tallyra {

// Our own automatic updater. There is no update service here: a check reads the feed address
// and reports that this build fetches nothing; it never downloads or runs code. The scheduled
// checks run on the app clock.
class AutoUpdater {
public:
    // One check against the feed (tests count them).
    using Check = std::function<QCoro::Task<void>(QString feedUrl)>;

    // The root's part (core/root/app_root.h): a test gives its own with
    // AppRoot::self().replace<AutoUpdater>, nullptr gives the process's own back.
    static AutoUpdater& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static AutoUpdater& rootDefault();

public:
    explicit AutoUpdater(Check check = {});

    void setFeedURL(const QString& url) { m_feedUrl = url; }
    QString feedUrl() const { return m_feedUrl; }

    // Checks once, now; nothing without a feed.
    QCoro::Task<void> checkForUpdates();
    // From now on a check every `seconds` (0 or less stops them).
    void setScheduledCheckInterval(int seconds);
    int scheduledCheckInterval() const { return m_intervalSeconds; }
    int checkCount() const { return m_checks; }

private:
    Check m_check;
    QString m_feedUrl;
    int m_intervalSeconds = 0;
    int m_checks = 0;
    TimerHandle m_timer;
};

// The update host of this build (build configuration); empty: none.
QString configuredUpdateHost();

} // namespace tallyra
