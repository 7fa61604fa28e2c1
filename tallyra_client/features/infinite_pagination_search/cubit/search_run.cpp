/*
 * Supplies the text rules of the search and the record of each search run. A run is created in
 * progress, ended once through copyWith and printed by statsText, and search texts reach the log
 * through searchTextForLog only.
 */
#include "features/infinite_pagination_search/cubit/search_run.h"

#include "core/time/clock.h"

namespace tallyra {

QString cleanInfinitePaginationSearchInput(const QString& text) { return text.toLower().trimmed(); }

bool isInfinitePaginationSearchBelowMinimumLength(const QString& text)
{
    const QString cleaned = cleanInfinitePaginationSearchInput(text);
    // " A " cleans to one character and gives true; blank input gives false, since it counts as no
    // search at all.
    return !cleaned.isEmpty() && cleaned.size() < 2;
}

QString searchTextForLog(const QString& text) { return QStringLiteral("<%1 characters>").arg(text.size()); }

SearchRun SearchRun::create(int id, QString query, std::optional<QDateTime> startTime)
{
    SearchRun run;
    run.id = id;
    run.query = std::move(query);
    // The cubit creates the run before the debounce, so the logged duration includes that wait.
    run.startTime = startTime ? *startTime : appClock().now();
    return run;
}

SearchRun SearchRun::copyWith(QDateTime end, std::optional<bool> cancelled) const
{
    SearchRun run = *this;
    run.endTime = std::move(end);
    // Any copy made here is an ended run; leaving out cancelled keeps the flag as it was.
    run.inProgress = false;
    if (cancelled)
        run.isCancelled = *cancelled;
    return run;
}

QString SearchRun::statsText() const
{
    // A run without an end time reports a duration of 0.
    const qint64 duration = endTime ? startTime.msecsTo(*endTime) : 0;
    const QString status = inProgress ? QStringLiteral("in_progress")
        : isCancelled                 ? QStringLiteral("cancelled")
                                      : QStringLiteral("completed");
    return QStringLiteral("id: %1, query: %2, startTime: %3, endTime: %4, duration: %5, status: %6")
        .arg(id)
        .arg(searchTextForLog(query), startTime.toString(Qt::ISODateWithMs),
             endTime ? endTime->toString(Qt::ISODateWithMs) : QStringLiteral("null"))
        .arg(duration)
        .arg(status);
}

} // namespace tallyra
