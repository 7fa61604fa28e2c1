#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

#include "app/devtools/http_log/http_log_entry.h"
#include "app/devtools/http_log/http_log_exclude_rule.h"
#include "app/devtools/models/http_log_view_models.h"

namespace tallyra {

// Per rule, in the rules' stored order.
using HTTPLogRuleCounts = QList<std::pair<HTTPLogExcludeRule, int>>;

// What the developer tools show, recomputed whole from the log, the rules and the view settings.
struct DevtoolsState {
    QString query;
    HTTPLogFilter filter;
    // Newest first; with grouping one entry per group.
    QList<HTTPLogEntry> logItems;
    bool isLoggingEnabled = true;
    bool groupIdenticalRequests = false;
    QList<HTTPLogExcludeRule> excludeRules;
    bool showExcluded = false;
    // Search results a rule hides, before the quick filter.
    int hiddenCount = 0;
    // Of those, the ones that pass the quick filter.
    int hiddenMatchingCount = 0;
    int registeredCount = 0;
    HTTPLogSummary summary;
    // For each shown entry that a rule hides, that rule.
    QHash<QString, HTTPLogExcludeRule> excludeRulesByItemId;
    // Entries of the whole log each rule hides.
    HTTPLogRuleCounts hiddenCountByRule;
    int notRecordedCount = 0;
    HTTPLogRuleCounts notRecordedCountByRule;
    HTTPLogViewModeENUM viewMode = HTTPLogViewModeENUM::list;
    // Newest burst first; empty in the list mode.
    QList<HTTPLogBurst> bursts;

    std::optional<HTTPLogEmptyReasonENUM> emptyReason() const;
    std::optional<HTTPLogExcludeRule> excludeRuleFor(const HTTPLogEntry& entry) const;
    int hiddenCountFor(const HTTPLogExcludeRule& rule) const;
    int notRecordedCountFor(const HTTPLogExcludeRule& rule) const;

    bool operator==(const DevtoolsState&) const = default;
};

// The view settings a recompute takes.
struct DevtoolsViewSettings {
    QString query;
    HTTPLogFilter filter;
    bool groupIdenticalRequests = false;
    bool showExcluded = false;
    HTTPLogViewModeENUM viewMode = HTTPLogViewModeENUM::list;
};

// What a recompute reads of the log and the rules.
struct DevtoolsLogSnapshot {
    // Every entry held, oldest first.
    QList<HTTPLogEntry> entries;
    // The entries of the query and the methods, in the log's order.
    QList<HTTPLogEntry> searchResults;
    QList<HTTPLogExcludeRule> rules;
    // Skipped calls per rule identity.
    QList<std::pair<QString, int>> skippedCounts;
    int notRecordedCount = 0;
};

// The state for the settings over the snapshot; isLoggingEnabled is taken from previous.
DevtoolsState computeDevtoolsState(const DevtoolsState& previous, const DevtoolsLogSnapshot& log,
                                   const DevtoolsViewSettings& settings);

} // namespace tallyra
