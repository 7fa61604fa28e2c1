#include "app/devtools/models/http_log_view_models.h"

#include <algorithm>

namespace tallyra {

namespace {
HTTPLogBurst burstFromOldestFirst(QList<HTTPLogEntry> run)
{
    HTTPLogBurst burst;
    const QDateTime start = run.first().timestamp;
    QDateTime latestEnd = start;
    for (const HTTPLogEntry& e : run) {
        latestEnd = std::max(latestEnd, httpLogEndOf(e));
        if (e.isFailure())
            ++burst.failedCount;
        if (e.durationMs.value_or(0) >= kHttpLogSlowMs)
            ++burst.slowCount;
    }
    burst.durationMs = start.msecsTo(latestEnd);
    burst.entries = std::move(run);
    return burst;
}
} // namespace

QString HTTPLogViewMode::label(HTTPLogViewModeENUM mode)
{
    return mode == HTTPLogViewModeENUM::list ? QStringLiteral("List") : QStringLiteral("Timeline");
}

const HTTPLogFilter& HTTPLogFilter::empty()
{
    static const HTTPLogFilter none;
    return none;
}

QDateTime httpLogEndOf(const HTTPLogEntry& entry) { return entry.endTimestamp().value_or(entry.timestamp); }

HTTPLogSummary HTTPLogSummary::of(const QList<HTTPLogEntry>& entries)
{
    HTTPLogSummary summary;
    QList<qint64> durations;
    for (const HTTPLogEntry& e : entries) {
        if (e.durationMs)
            durations.append(*e.durationMs);
        if (e.isFailure())
            ++summary.failedCount;
        if (e.durationMs.value_or(0) >= kHttpLogSlowMs)
            ++summary.slowCount;
    }
    summary.totalCount = int(entries.size());
    if (!durations.isEmpty()) {
        std::sort(durations.begin(), durations.end());
        summary.medianMs = durations.at(durations.size() / 2);
    }
    return summary;
}

double HTTPLogBurst::offsetFractionOf(const HTTPLogEntry& entry) const
{
    if (durationMs < 1)
        return 0;
    return std::clamp(double(offsetOf(entry)) / double(durationMs), 0.0, 1.0);
}

double HTTPLogBurst::widthFractionOf(const HTTPLogEntry& entry) const
{
    if (!entry.durationMs)
        return 0;
    if (durationMs < 1)
        return 1;
    return std::clamp(double(*entry.durationMs) / double(durationMs), 0.0, 1.0);
}

QList<HTTPLogBurst> HTTPLogBurst::split(const QList<HTTPLogEntry>& entries)
{
    QList<HTTPLogBurst> bursts;
    if (entries.isEmpty())
        return bursts;
    // Oldest first by start, sorted on the start times rather than on copies of the entries.
    QList<std::pair<qint64, qsizetype>> order;
    order.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        order.append({entries[i].timestamp.toMSecsSinceEpoch(), i});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::optional<qint64> runningEnd;
    QList<HTTPLogEntry> run;
    for (const auto& [start, i] : order) {
        const HTTPLogEntry& e = entries[i];
        if (runningEnd && start - *runningEnd > 2000) {
            bursts.append(burstFromOldestFirst(std::move(run)));
            run = {};
            runningEnd.reset();
        }
        run.append(e);
        const qint64 end = start + e.durationMs.value_or(0);
        runningEnd = runningEnd ? std::max(*runningEnd, end) : end;
    }
    bursts.append(burstFromOldestFirst(std::move(run)));
    std::reverse(bursts.begin(), bursts.end());
    return bursts;
}

} // namespace tallyra
