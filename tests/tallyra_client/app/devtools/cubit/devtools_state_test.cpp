/*
 * Checks how recorded HTTP calls become the devtools view: filtering, hiding by rule, grouping,
 * summary figures and bursts on a timeline. The fixture tests put calls and rules into real
 * repositories, let pending work settle, and then read the state the cubit publishes; user actions
 * go through the cubit's handlers and are read back directly. The last three tests skip the cubit
 * and give entry lists straight to the summary and burst calculations. Both kinds build their
 * entries from the same short call description, with times counted from one fixed start.
 */
#include <gtest/gtest.h>

#include "app/devtools/cubit/devtools_cubit.h"
#include "app/devtools/cubit/devtools_state.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// A fixed UTC start keeps order and gaps independent of the machine's clock and time zone.
const QDateTime kStateT0(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);

// Defaults describe an ordinary call, a GET answered with 200 after 100 ms, so a case spells out
// only what matters to it. Fields are filled by position, so reordering them changes the meaning
// of every brace list below.
struct StateCall {
    const char* id;
    qint64 startMs;
    Method method = Method::GET;
    const char* path = "/v2/tenants/t1/orders";
    std::optional<int> status = 200;
    std::optional<qint64> durationMs = 100;
    bool error = false;
};

// Turns the short form into a log entry; startMs becomes an absolute time and the path is put on a
// fixed test host.
HTTPLogEntry stateEntry(const StateCall& c)
{
    HTTPLogEntry e;
    e.id = QString::fromLatin1(c.id);
    e.timestamp = kStateT0.addMSecs(c.startMs);
    e.method = c.method;
    e.url = QUrl(QStringLiteral("https://core.test") + QString::fromLatin1(c.path));
    // An error wins over the status: the default of 200 is dropped, since a call that failed
    // offline has no response.
    e.status = c.error ? std::nullopt : c.status;
    if (c.error)
        e.error = QStringLiteral("NoInternetConnectionException: offline");
    e.durationMs = c.durationMs;
    return e;
}

// Reduces entries to ids in their list order, so one comparison checks both which calls are
// present and how they are sorted.
QStringList stateIds(const QList<HTTPLogEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e.id;
    return out;
}

// The defaults give an enabled rule that hides GET calls. Passing nullopt leaves the method open
// instead of meaning GET.
HTTPLogExcludeRule hideRule(const char* pattern, std::optional<Method> method = Method::GET, bool enabled = true,
                            HTTPLogExcludeModeENUM mode = HTTPLogExcludeModeENUM::hide)
{
    return HTTPLogExcludeRule{QString::fromLatin1(pattern), method, enabled, mode};
}

// The log and rules of one test, the controller following them.
class DevtoolsCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        cubit = DevtoolsCubit::create(log, rules);
        cubit->onInit();
    }
    // Closes the cubit while the log and rules it follows still exist. One test has closed it
    // already, so close() must tolerate a second call.
    void TearDown() override { cubit->close(); }

    // Writes to the log, not to the cubit, and settles once after the whole batch. Without
    // settling, the state could still be the one from before the calls.
    void record(std::initializer_list<StateCall> calls)
    {
        for (const auto& c : calls)
            log.add(stateEntry(c));
        settle();
    }
    // Waits for the rule to be stored, then lets the cubit catch up, so that calls recorded next
    // meet the rule.
    void addRule(const HTTPLogExcludeRule& rule)
    {
        runTask(rules.add(rule));
        settle();
    }
    static void settle() { tallyra::test::settle(); }
    const DevtoolsState& state() const { return cubit->state(); }

    // Must stay ahead of the log, whose initializer takes a reference to it; members are built in
    // declaration order. The cubit comes last and so is released first.
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
    std::shared_ptr<DevtoolsCubit> cubit;
};

TEST_F(DevtoolsCubitTest, QuickFilterChoosingTheActiveOneAgainSwitchesItOff)
{
    struct QuickStep {
        HTTPLogQuickFilterENUM chosen;
        HTTPLogQuickFilterENUM expected;
    };
    // The steps run on one cubit, each starting from the previous result. Failures chosen twice
    // falls back to all, while slow chosen during failures replaces it without passing through
    // all.
    const QuickStep steps[] = {
        {HTTPLogQuickFilterENUM::failures, HTTPLogQuickFilterENUM::failures},
        {HTTPLogQuickFilterENUM::failures, HTTPLogQuickFilterENUM::all},
        {HTTPLogQuickFilterENUM::failures, HTTPLogQuickFilterENUM::failures},
        {HTTPLogQuickFilterENUM::slow, HTTPLogQuickFilterENUM::slow},
        {HTTPLogQuickFilterENUM::all, HTTPLogQuickFilterENUM::all},
    };
    for (const auto& step : steps) {
        cubit->onQuickFilterChanged(step.chosen);
        EXPECT_EQ(state().filter.quick, step.expected);
    }
}

TEST_F(DevtoolsCubitTest, MethodTogglesRemoveAndAppendAtTheEnd)
{
    cubit->onMethodFilterToggled(Method::POST);
    cubit->onMethodFilterToggled(Method::GET);
    cubit->onMethodFilterToggled(Method::DELETE);
    EXPECT_EQ(state().filter.methods, (QList<Method>{Method::POST, Method::GET, Method::DELETE}));
    // Removing POST and choosing it again moves it from first to last: the list keeps the order of
    // choice and no fixed method order.
    cubit->onMethodFilterToggled(Method::POST);
    EXPECT_EQ(state().filter.methods, (QList<Method>{Method::GET, Method::DELETE}));
    cubit->onMethodFilterToggled(Method::POST);
    EXPECT_EQ(state().filter.methods, (QList<Method>{Method::GET, Method::DELETE, Method::POST}));

    record({{"get", 0}, {"post", 10, Method::POST}, {"put", 20, Method::PUT}});
    // A call passes if its method is any of the chosen ones, so PUT drops out. Rows are newest
    // first: post at 10 ms precedes get at 0.
    EXPECT_EQ(stateIds(state().logItems), (QStringList{"post", "get"}));
    cubit->onSearchChanged(QStringLiteral("orders"));
    cubit->onFiltersCleared();
    EXPECT_TRUE(state().filter.isEmpty());
    EXPECT_EQ(state().query, QStringLiteral("orders")) << "the Calls chip keeps the search";
    cubit->onSearchAndFiltersCleared();
    EXPECT_EQ(state().query, QString());
}

TEST_F(DevtoolsCubitTest, AHiddenFailedCallCountsAsFailedAndShowsUnderFailuresOnly)
{
    const HTTPLogExcludeRule rule = hideRule("/v2/health");
    addRule(rule);
    record(
        {{"ok", 0}, {"hiddenFail", 10, Method::GET, "/v2/health", 503}, {"hiddenOk", 20, Method::GET, "/v2/health"}});

    EXPECT_EQ(stateIds(state().logItems), (QStringList{"ok"}));
    // The figures treat hidden calls differently. Of three calls the rule hides two, so the total
    // is 1, yet the hidden 503 still counts as failed so that hiding cannot mask a failure.
    EXPECT_EQ(state().summary.failedCount, 1);
    EXPECT_EQ(state().summary.totalCount, 1) << "Calls counts only what no rule hides";
    EXPECT_EQ(state().hiddenCount, 2);
    EXPECT_EQ(state().hiddenCountFor(rule), 2);

    cubit->onQuickFilterChanged(HTTPLogQuickFilterENUM::failures);
    // The failures filter brings up the hidden 503 although excluded calls are not being shown. It
    // still reports the rule that hides it.
    EXPECT_EQ(stateIds(state().logItems), (QStringList{"hiddenFail"}));
    EXPECT_EQ(state().excludeRuleFor(state().logItems.first()), rule);
    // Two calls are hidden, but only the 503 also passes the failures filter; the hidden 200 is
    // left out of this count.
    EXPECT_EQ(state().hiddenMatchingCount, 1);

    cubit->onQuickFilterChanged(HTTPLogQuickFilterENUM::all);
    cubit->onShowExcludedToggled();
    // With excluded calls shown, all three rows appear by time. The oldest, ok, matches no rule
    // and so has none to report.
    EXPECT_EQ(stateIds(state().logItems), (QStringList{"hiddenOk", "hiddenFail", "ok"}));
    EXPECT_FALSE(state().excludeRuleFor(state().logItems.last()));
}

TEST_F(DevtoolsCubitTest, EmptyReasons)
{
    EXPECT_EQ(state().emptyReason(), HTTPLogEmptyReasonENUM::nothingRegistered);
    addRule(hideRule("/v2/health"));
    record({{"h1", 0, Method::GET, "/v2/health"}, {"h2", 10, Method::GET, "/v2/health"}});
    EXPECT_TRUE(state().logItems.isEmpty());
    EXPECT_GE(state().hiddenMatchingCount, 1);
    // Calls exist and match, but the rule hides both; that is told apart from a log with nothing
    // in it.
    EXPECT_EQ(state().emptyReason(), HTTPLogEmptyReasonENUM::allHidden);

    cubit->onShowExcludedToggled();
    EXPECT_FALSE(state().emptyReason());
    // Both calls took the default 100 ms, so none is slow. With excluded calls shown, the filter
    // alone empties the list.
    cubit->onQuickFilterChanged(HTTPLogQuickFilterENUM::slow);
    EXPECT_EQ(state().emptyReason(), HTTPLogEmptyReasonENUM::noMatch);

    // Choosing slow again switches it off, and the toggle hides excluded calls once more. The
    // search then matches neither hidden call, so the reason is no match and not all hidden.
    cubit->onQuickFilterChanged(HTTPLogQuickFilterENUM::slow);
    cubit->onShowExcludedToggled();
    cubit->onSearchChanged(QStringLiteral("nothing-like-this"));
    EXPECT_EQ(state().emptyReason(), HTTPLogEmptyReasonENUM::noMatch);

    cubit->onClearLogs();
    settle();
    EXPECT_EQ(state().emptyReason(), HTTPLogEmptyReasonENUM::nothingRegistered);
    EXPECT_EQ(state().summary, HTTPLogSummary{});
}

TEST_F(DevtoolsCubitTest, TheFirstEnabledRuleHidesAndCounts)
{
    const HTTPLogExcludeRule off = hideRule("/v2/tenants/t1/orders", Method::GET, false);
    // All three rules fit the recorded calls. The first in the list is disabled and is passed
    // over; this broader one then takes both calls, and the more specific rule after it gets none.
    // List order decides, not precision.
    const HTTPLogExcludeRule first = hideRule("/v2/tenants/**", std::nullopt);
    const HTTPLogExcludeRule second = hideRule("/v2/tenants/*/orders");
    addRule(off);
    addRule(first);
    addRule(second);
    record({{"a", 0}, {"b", 10}});
    EXPECT_EQ(state().hiddenCountFor(first), 2);
    EXPECT_EQ(state().hiddenCountFor(second), 0);
    EXPECT_EQ(state().hiddenCountFor(off), 0);
    EXPECT_EQ(state().excludeRules, (QList<HTTPLogExcludeRule>{off, first, second}));
}

TEST_F(DevtoolsCubitTest, GroupingByMethodUrlAndQuery)
{
    record({{"g1", 0, Method::GET, "/v2/items?page=1"},
            {"g2", 10, Method::GET, "/v2/items?page=1"},
            {"g3", 20, Method::GET, "/v2/items?page=1#top"},
            {"other", 30, Method::GET, "/v2/items?page=2"},
            {"post", 40, Method::POST, "/v2/items?page=1"}});
    cubit->onToggleGroupIdenticalRequests();
    // g1, g2 and g3 share method, path and query; the fragment #top does not split them. The
    // newest stands for the group, so g3 appears with a count of 3. Another page or another method
    // makes a separate row.
    ASSERT_EQ(stateIds(state().logItems), (QStringList{"post", "other", "g3"}));
    EXPECT_EQ(state().logItems.at(2).groupCount, 3);
    // A call without duplicates has no count at all, which is different from a count of 1.
    EXPECT_EQ(state().logItems.at(1).groupCount, std::nullopt);
    EXPECT_EQ(state().logItems.at(0).groupCount, std::nullopt);
}

TEST_F(DevtoolsCubitTest, GroupingAndTimelineNeverHoldTogether)
{
    // The first call ends at 100 ms and the second starts at 5000, a gap of 4900 ms, hence two
    // bursts on the timeline.
    record({{"a", 0}, {"b", 5000}});
    cubit->onToggleGroupIdenticalRequests();
    cubit->onViewModeChanged(HTTPLogViewModeENUM::timeline);
    EXPECT_FALSE(state().groupIdenticalRequests);
    EXPECT_EQ(state().bursts.size(), 2);
    // Going back to the list drops the bursts but does not bring back the grouping that the
    // timeline switched off.
    cubit->onViewModeChanged(HTTPLogViewModeENUM::list);
    EXPECT_TRUE(state().bursts.isEmpty());
    EXPECT_FALSE(state().groupIdenticalRequests);
    cubit->onViewModeChanged(HTTPLogViewModeENUM::timeline);
    // The exclusion works the other way too: asking for grouping on the timeline returns the view
    // to the list.
    cubit->onToggleGroupIdenticalRequests();
    EXPECT_EQ(state().viewMode, HTTPLogViewModeENUM::list);
    EXPECT_TRUE(state().bursts.isEmpty());
}

TEST_F(DevtoolsCubitTest, PauseAndResumeMirrorTheLogAndCloseStopsPublishing)
{
    cubit->onLoggingPaused();
    EXPECT_FALSE(log.isEnabled());
    EXPECT_FALSE(state().isLoggingEnabled);
    cubit->onLoggingResumed();
    EXPECT_TRUE(state().isLoggingEnabled);

    cubit->close();
    // Logging was resumed above, so the count stays at zero because the closed cubit no longer
    // follows the log, not because recording is off.
    record({{"late", 0}});
    EXPECT_EQ(state().registeredCount, 0);
}

TEST(DevtoolsSummary, MedianIsTheUpperMiddle)
{
    struct MedianCase {
        QList<std::optional<qint64>> durations;
        std::optional<qint64> median;
        int slow;
    };
    // Missing durations are left out and the rest sorted, then the element at half the count is
    // taken: 100 and 200 give 200, not 150. In the fourth case 2999 and 3000 give 3000, and only
    // 3000 counts as slow, so that limit is inclusive.
    const MedianCase cases[] = {
        {{100, 200}, 200, 0},
        {{300, 100, 200}, 200, 0},
        {{std::nullopt, std::nullopt}, std::nullopt, 0},
        {{3000, std::nullopt, 2999}, 3000, 1},
        {{}, std::nullopt, 0},
    };
    for (const auto& c : cases) {
        QList<HTTPLogEntry> entries;
        int n = 0;
        for (const auto& d : c.durations) {
            HTTPLogEntry e = stateEntry({"x", n++});
            // Overwrites the 100 ms default, since a case may need a call with no duration.
            e.durationMs = d;
            entries.append(e);
        }
        const HTTPLogSummary s = HTTPLogSummary::of(entries);
        EXPECT_EQ(s.medianMs, c.median);
        EXPECT_EQ(s.slowCount, c.slow);
        // Calls without a duration still count towards the total, though they have no part in the
        // median.
        EXPECT_EQ(s.totalCount, c.durations.size());
    }
}

TEST(DevtoolsBursts, SplitsAtGapsAboveTwoSecondsFromTheRunningEnd)
{
    struct BurstCase {
        const char* name;
        QList<StateCall> calls;
        QList<QStringList> bursts; // newest first
    };
    // A gap runs from the latest end so far to the next start. A ends at 500, so B at 2500 is
    // exactly 2000 ms away and stays, while 2501 splits. In the long case A lasts until 5000, so C
    // at 6000 joins; measured from B's end at 1200 it would split. That input is also out of order
    // and must come out sorted by start. Without a duration a call ends where it starts.
    const BurstCase cases[] = {
        {"gap of exactly 2 s", {{"A", 0, Method::GET, "/a", 200, 500}, {"B", 2500}}, {{"A", "B"}}},
        {"gap above 2 s", {{"A", 0, Method::GET, "/a", 200, 500}, {"B", 2501}}, {{"B"}, {"A"}}},
        {"long first call",
         {{"B", 1000, Method::GET, "/b", 200, 200}, {"A", 0, Method::GET, "/a", 200, 5000}, {"C", 6000}},
         {{"A", "B", "C"}}},
        {"no durations",
         {{"A", 0, Method::GET, "/a", 200, std::nullopt}, {"B", 2001, Method::GET, "/b", 200, std::nullopt}},
         {{"B"}, {"A"}}},
    };
    for (const auto& c : cases) {
        QList<HTTPLogEntry> entries;
        for (const auto& call : c.calls)
            entries.append(stateEntry(call));
        const QList<HTTPLogBurst> bursts = HTTPLogBurst::split(entries);
        QList<QStringList> got;
        for (const auto& b : bursts)
            got.append(stateIds(b.entries));
        EXPECT_EQ(got, c.bursts) << c.name;
    }
    // A runs from 0 to 5000 and B from 1000 to 1200, so B is last to start but the burst lasts
    // until A ends. The 503 makes one failure and the 5000 ms call one slow one.
    const QList<HTTPLogBurst> longFirst = HTTPLogBurst::split(
        {stateEntry({"A", 0, Method::GET, "/a", 200, 5000}), stateEntry({"B", 1000, Method::GET, "/b", 503, 200})});
    EXPECT_EQ(longFirst.first().durationMs, 5000) << "the latest end, not the last call's";
    EXPECT_EQ(longFirst.first().failedCount, 1);
    EXPECT_EQ(longFirst.first().slowCount, 1);
}

TEST(DevtoolsBursts, Fractions)
{
    struct FractionCase {
        const char* name;
        QList<StateCall> calls;
        const char* probe;
        double offset;
        double width;
    };
    // Offset is the start within the burst divided by the burst's length, and width is the call's
    // duration divided by the same length: B at 500 lasting 250 of 1000 ms gives 0.5 and 0.25. A
    // burst of zero length must not yield 0/0; a known duration of 0 fills the full width, while a
    // missing one has width 0.
    const FractionCase cases[] = {
        {"one call without duration", {{"A", 0, Method::GET, "/a", 200, std::nullopt}}, "A", 0, 0},
        {"zero duration in a burst under 1 ms", {{"A", 0, Method::GET, "/a", 200, 0}}, "A", 0, 1},
        {"one call with duration", {{"A", 0, Method::GET, "/a", 200, 40}}, "A", 0, 1},
        {"halfway", {{"A", 0, Method::GET, "/a", 200, 1000}, {"B", 500, Method::GET, "/b", 200, 250}}, "B", 0.5, 0.25},
        {"at the end without duration",
         {{"A", 0, Method::GET, "/a", 200, 1000}, {"B", 1000, Method::GET, "/b", 200, std::nullopt}},
         "B",
         1,
         0},
    };
    for (const auto& c : cases) {
        QList<HTTPLogEntry> entries;
        for (const auto& call : c.calls)
            entries.append(stateEntry(call));
        // In each case the calls lie close enough to form one burst, so the first burst holds the
        // probe.
        const HTTPLogBurst burst = HTTPLogBurst::split(entries).first();
        const auto probe = std::find_if(burst.entries.begin(), burst.entries.end(),
                                        [&](const HTTPLogEntry& e) { return e.id == QLatin1String(c.probe); });
        // Stops before the iterator is dereferenced if the probe is not in the burst.
        ASSERT_NE(probe, burst.entries.end()) << c.name;
        EXPECT_DOUBLE_EQ(burst.offsetFractionOf(*probe), c.offset) << c.name;
        EXPECT_DOUBLE_EQ(burst.widthFractionOf(*probe), c.width) << c.name;
    }
}

} // namespace
