#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "app/devtools/http_log/http_log_entry.h"
#include "http/method.h"

namespace tallyra {

enum class HTTPLogQuickFilterENUM { all, failures, slow };
enum class HTTPLogViewModeENUM { list, timeline };
enum class HTTPLogEmptyReasonENUM { nothingRegistered, noMatch, allHidden };

namespace HTTPLogViewMode {
// "List", "Timeline".
QString label(HTTPLogViewModeENUM mode);
} // namespace HTTPLogViewMode

// A call counts as slow from this many milliseconds on.
inline constexpr qint64 kHttpLogSlowMs = 3000;

// Method and quick filter of the log; no methods means any method.
struct HTTPLogFilter {
    QList<Method> methods;
    HTTPLogQuickFilterENUM quick = HTTPLogQuickFilterENUM::all;

    bool isEmpty() const { return methods.isEmpty() && quick == HTTPLogQuickFilterENUM::all; }
    HTTPLogFilter copyWith(std::optional<QList<Method>> newMethods,
                           std::optional<HTTPLogQuickFilterENUM> newQuick = std::nullopt) const
    {
        return {newMethods.value_or(methods), newQuick.value_or(quick)};
    }
    static const HTTPLogFilter& empty();

    bool operator==(const HTTPLogFilter&) const = default;
};

// The counts behind the summary chips.
struct HTTPLogSummary {
    int totalCount = 0;
    int failedCount = 0;
    int slowCount = 0;
    std::optional<qint64> medianMs;

    static HTTPLogSummary of(const QList<HTTPLogEntry>& entries);
    HTTPLogSummary copyWith(int newFailedCount) const { return {totalCount, newFailedCount, slowCount, medianMs}; }

    bool operator==(const HTTPLogSummary&) const = default;
};

// Calls that followed each other without a pause of more than 2 s; entries oldest first.
struct HTTPLogBurst {
    QList<HTTPLogEntry> entries;
    qint64 durationMs = 0;
    int failedCount = 0;
    int slowCount = 0;

    QDateTime start() const { return entries.isEmpty() ? QDateTime() : entries.first().timestamp; }
    qint64 offsetOf(const HTTPLogEntry& entry) const { return start().msecsTo(entry.timestamp); }
    double offsetFractionOf(const HTTPLogEntry& entry) const;
    double widthFractionOf(const HTTPLogEntry& entry) const;

    // Newest burst first.
    static QList<HTTPLogBurst> split(const QList<HTTPLogEntry>& entries);

    bool operator==(const HTTPLogBurst&) const = default;
};

// The end of a call, its start when it has no duration.
QDateTime httpLogEndOf(const HTTPLogEntry& entry);

} // namespace tallyra
