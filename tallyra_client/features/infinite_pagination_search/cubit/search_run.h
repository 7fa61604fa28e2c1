#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace tallyra {

// Text to lower case, then trimmed.
QString cleanInfinitePaginationSearchInput(const QString& text);
// True when the cleaned text is not empty and shorter than 2 characters.
bool isInfinitePaginationSearchBelowMinimumLength(const QString& text);

// How a search text appears in log lines: its length only, never the text (it holds customers'
// names, phone numbers and e-mail addresses).
QString searchTextForLog(const QString& text);

struct SearchRun {
    int id = 0;
    QString query;
    QDateTime startTime;
    std::optional<QDateTime> endTime;
    bool inProgress = true;
    bool isCancelled = false;

    static SearchRun create(int id, QString query, std::optional<QDateTime> startTime = std::nullopt);
    // The run ended at endTime.
    SearchRun copyWith(QDateTime endTime, std::optional<bool> cancelled = std::nullopt) const;

    bool operator==(const SearchRun&) const = default;

    // Key-value statistics for the log; the query appears by its length only.
    QString statsText() const;
};

} // namespace tallyra
