#include "app/devtools/cubit/devtools_state.h"

#include <QSet>
#include <algorithm>

namespace tallyra {

namespace {
int countFor(const HTTPLogRuleCounts& counts, const HTTPLogExcludeRule& rule)
{
    for (const auto& [r, n] : counts) {
        if (r == rule)
            return n;
    }
    return 0;
}

// The index of the first enabled rule that covers the entry, -1 for none.
int hidingRuleOf(const QList<HTTPLogExcludeRule>& rules, const QList<HTTPLogExcludeRuleMatcher>& matchers,
                 const HTTPLogEntry& entry)
{
    const QStringList segments = HTTPLogExcludeRuleMatcher::segmentsOf(entry.url);
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (rules[i].isEnabled && matchers[i].matches(entry.method, segments))
            return int(i);
    }
    return -1;
}

bool passesQuickFilter(HTTPLogQuickFilterENUM quick, const HTTPLogEntry& entry)
{
    switch (quick) {
    case HTTPLogQuickFilterENUM::slow:
        return entry.durationMs.value_or(0) >= kHttpLogSlowMs;
    case HTTPLogQuickFilterENUM::failures:
        return entry.isFailure();
    case HTTPLogQuickFilterENUM::all:
        break;
    }
    return true;
}

QList<HTTPLogEntry> groupedByKey(const QList<HTTPLogEntry>& shown)
{
    QHash<QString, qsizetype> slotOfKey;
    QList<HTTPLogEntry> kept;
    QList<int> sizes;
    for (const HTTPLogEntry& e : shown) {
        const QString key = e.groupKey();
        auto it = slotOfKey.find(key);
        if (it == slotOfKey.end()) {
            slotOfKey.insert(key, kept.size());
            kept.append(e);
            sizes.append(1);
            continue;
        }
        ++sizes[*it];
        if (kept[*it].timestamp < e.timestamp)
            kept[*it] = e;
    }
    for (qsizetype i = 0; i < kept.size(); ++i) {
        if (sizes[i] >= 2)
            kept[i] = kept[i].copyWith(std::nullopt, sizes[i]);
    }
    return kept;
}
} // namespace

std::optional<HTTPLogEmptyReasonENUM> DevtoolsState::emptyReason() const
{
    if (!logItems.isEmpty())
        return std::nullopt;
    if (registeredCount == 0)
        return HTTPLogEmptyReasonENUM::nothingRegistered;
    if (showExcluded || hiddenMatchingCount < 1)
        return HTTPLogEmptyReasonENUM::noMatch;
    return HTTPLogEmptyReasonENUM::allHidden;
}

std::optional<HTTPLogExcludeRule> DevtoolsState::excludeRuleFor(const HTTPLogEntry& entry) const
{
    auto it = excludeRulesByItemId.constFind(entry.id);
    if (it == excludeRulesByItemId.constEnd())
        return std::nullopt;
    return *it;
}

int DevtoolsState::hiddenCountFor(const HTTPLogExcludeRule& rule) const { return countFor(hiddenCountByRule, rule); }

int DevtoolsState::notRecordedCountFor(const HTTPLogExcludeRule& rule) const
{
    return countFor(notRecordedCountByRule, rule);
}

DevtoolsState computeDevtoolsState(const DevtoolsState& previous, const DevtoolsLogSnapshot& log,
                                   const DevtoolsViewSettings& settings)
{
    const QList<HTTPLogExcludeRule>& rules = log.rules;
    // The hiding rule of every entry of the whole log, by id.
    QList<HTTPLogExcludeRuleMatcher> matchers;
    matchers.reserve(rules.size());
    for (const HTTPLogExcludeRule& rule : rules)
        matchers.append(HTTPLogExcludeRuleMatcher(rule));
    QHash<QString, int> hidingRule;
    hidingRule.reserve(log.entries.size());
    QList<int> hiddenPerRule(rules.size(), 0);
    for (const HTTPLogEntry& e : log.entries) {
        if (const int rule = hidingRuleOf(rules, matchers, e); rule >= 0) {
            hidingRule.insert(e.id, rule);
            ++hiddenPerRule[rule];
        }
    }

    int failed = 0, hidden = 0, hiddenMatching = 0;
    QList<HTTPLogEntry> visible, shown;
    visible.reserve(log.searchResults.size());
    shown.reserve(log.searchResults.size());
    QHash<QString, HTTPLogExcludeRule> shownRules;
    const HTTPLogQuickFilterENUM quick = settings.filter.quick;
    for (const HTTPLogEntry& e : log.searchResults) {
        if (e.isFailure())
            ++failed;
        const bool passes = passesQuickFilter(quick, e);
        const int ruleIndex = hidingRule.value(e.id, -1);
        if (ruleIndex < 0) {
            visible.append(e);
            if (passes)
                shown.append(e);
            continue;
        }
        ++hidden;
        if (!passes)
            continue;
        ++hiddenMatching;
        if (settings.showExcluded || quick == HTTPLogQuickFilterENUM::failures) {
            shown.append(e);
            shownRules.insert(e.id, rules[ruleIndex]);
        }
    }

    const QList<HTTPLogEntry> kept = settings.groupIdenticalRequests ? groupedByKey(shown) : shown;
    // Newest first by start (sorted on the start times, not on copies of the entries); calls of
    // the same start keep the later-recorded one first.
    QList<std::pair<qint64, qsizetype>> order;
    order.reserve(kept.size());
    for (qsizetype i = kept.size() - 1; i >= 0; --i)
        order.append({kept[i].timestamp.toMSecsSinceEpoch(), i});
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    QList<HTTPLogEntry> items;
    items.reserve(kept.size());
    for (const auto& [_, i] : order)
        items.append(kept[i]);

    QHash<QString, HTTPLogExcludeRule> byItem;
    for (const HTTPLogEntry& e : items) {
        auto it = shownRules.constFind(e.id);
        if (it != shownRules.constEnd())
            byItem.insert(e.id, *it);
    }

    DevtoolsState next;
    next.query = settings.query;
    next.filter = settings.filter;
    next.groupIdenticalRequests = settings.groupIdenticalRequests;
    next.showExcluded = settings.showExcluded;
    next.viewMode = settings.viewMode;
    next.isLoggingEnabled = previous.isLoggingEnabled;
    next.excludeRules = rules;
    next.hiddenCount = hidden;
    next.hiddenMatchingCount = hiddenMatching;
    next.registeredCount = int(log.entries.size());
    next.summary = HTTPLogSummary::of(visible).copyWith(failed);
    next.excludeRulesByItemId = std::move(byItem);
    for (qsizetype i = 0; i < rules.size(); ++i) {
        if (hiddenPerRule[i] > 0)
            next.hiddenCountByRule.append({rules[i], hiddenPerRule[i]});
    }
    next.notRecordedCount = log.notRecordedCount;
    for (const HTTPLogExcludeRule& rule : rules) {
        const QString identity = rule.identity();
        int skipped = 0;
        for (const auto& [id, n] : log.skippedCounts) {
            if (id == identity)
                skipped = n;
        }
        next.notRecordedCountByRule.append({rule, skipped});
    }
    if (settings.viewMode == HTTPLogViewModeENUM::timeline)
        next.bursts = HTTPLogBurst::split(items);
    next.logItems = std::move(items);
    return next;
}

} // namespace tallyra
