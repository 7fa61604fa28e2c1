/*
 * Checks the list of recorded requests: its limits on entries and body text, the cut at log-out,
 * search, the effect of exclude rules, and the naming of entries by the API description. The
 * fixture joins a log to a live rule repository, so a rule change reaches the log through change
 * notices, and tests let the event loop run before they look at the result. Entries get rising ids
 * and times from the helper, so an id list shows both what was kept and in which order.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "app/devtools/http_log/http_log_repository.h"
#include "core/diagnostics/named_log.h"
#include "core/storage/file_system_preferences.h"
#include "support/pump.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

// Makes entry n with id "1-n", n milliseconds after a fixed time. A missing status means the
// request got no answer, so an error text is set in its place.
HTTPLogEntry entry(int n, Method method = Method::GET, const QString& path = "/v2/tenants/t1/orders",
                   std::optional<int> status = 200, qsizetype bodyChars = 0)
{
    HTTPLogEntry e;
    e.id = QStringLiteral("1-%1").arg(n);
    e.timestamp = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC).addMSecs(n);
    e.method = method;
    e.url = QUrl("https://core.test" + path);
    e.status = status;
    if (!status)
        e.error = "NoInternetConnectionException: offline";
    // With bodyChars 0 the entry has no response capture at all, so it takes nothing from the body
    // budget.
    if (bodyChars > 0)
        e.responseCapture = HTTPLogBody::capture(QString(bodyChars, QLatin1Char('a')), false, false);
    return e;
}

QStringList ids(const QList<HTTPLogEntry>& entries)
{
    QStringList out;
    for (const auto& e : entries)
        out << e.id;
    return out;
}

class HttpLogRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The rules are loaded first and settle then lets their notices pass, so that a signal
        // seen later in a test comes from the test's own steps.
        prefs = std::make_unique<FileSystemPreferences>(dir.path());
        runTask(rules.init(prefs.get()));
        tallyra::test::settle();
    }

    // The order of these members matters. The log keeps to the rules it is given and the rules use
    // the preferences by raw pointer; members are destroyed in reverse, so each one goes before
    // what it depends on.
    QTemporaryDir dir;
    std::unique_ptr<FileSystemPreferences> prefs;
    HTTPLogExcludeRepository rules;
    HTTPLogRepository log{rules};
};

TEST_F(HttpLogRepositoryTest, KeepsTheNewest500Entries)
{
    // One more than the limit: the entry added first is dropped, and the list stays ordered from
    // oldest to newest.
    for (int i = 1; i <= 501; ++i)
        log.add(entry(i));
    EXPECT_EQ(log.count(), 500);
    EXPECT_EQ(log.list().first().id, "1-2");
    EXPECT_EQ(log.list().last().id, "1-501");
}

TEST_F(HttpLogRepositoryTest, BodyBudgetDropsTheOldestButNeverTheLastEntry)
{
    // The budget counts characters kept and not packed bytes, since a run of one letter packs to
    // very little. 64 × 262144 = 16777216 fills it, so adding 66 such entries pushes out 1 and 2.
    const qsizetype big = HTTPLogBody::kMaxLoggedBodyChars; // 64 of them fill the budget exactly
    for (int i = 1; i <= 66; ++i)
        log.add(entry(i, Method::GET, "/v2/x", 200, big));
    EXPECT_EQ(log.count(), 64);
    EXPECT_EQ(log.list().first().id, "1-3");
    qsizetype total = 0;
    for (const auto& e : log.list())
        total += e.retainedBodyLength();
    EXPECT_EQ(total, HTTPLogRepository::kMaxRetainedBodyChars);

    // Placeholders count nothing: a too-large body of a credential URL keeps no raw text.
    HTTPLogEntry placeholder = entry(100);
    placeholder.responseCapture = HTTPLogBody::capture(QString(big + 1, QLatin1Char('b')), false, true);
    EXPECT_EQ(placeholder.retainedBodyLength(), 0);
}

TEST_F(HttpLogRepositoryTest, RequestsStartedBeforeLogOutAndPausedRecordingLeaveNothing)
{
    QSignalSpy spy(&log.changes(), &ChangeNotifier::changed);
    // A request remembers the generation in force when it starts. Log-out changes that number, so
    // an answer that arrives late carries an old tag and is ignored.
    const int started = log.generation();
    log.add(entry(1), started);
    log.clearForLogOut();
    EXPECT_EQ(log.count(), 0);
    log.add(entry(2), started);
    // Counts of skipped requests follow the same check, or a late one would show up after log-out.
    log.recordSkipped(HTTPLogExcludeRepository::defaultRules()[0], started);
    EXPECT_EQ(log.count(), 0);
    EXPECT_EQ(log.notRecordedCount(), 0);
    log.add(entry(3), log.generation());
    log.add(entry(4)); // no generation tag: no check
    EXPECT_EQ(ids(log.list()), (QStringList{"1-3", "1-4"}));

    // Switching off stops new entries and new counts but keeps the two entries already there.
    log.setEnabled(false);
    log.add(entry(5));
    log.recordSkipped(HTTPLogExcludeRepository::defaultRules()[0]);
    EXPECT_EQ(log.count(), 2);
    EXPECT_EQ(log.notRecordedCount(), 0);
    EXPECT_TRUE(spy.wait(1000));
}

TEST_F(HttpLogRepositoryTest, SearchByMethodSummaryAndUrl)
{
    log.add(entry(1, Method::GET, "/v2/tenants/t1/orders"));
    // The path says find and not search, so the query "Search" can reach this entry only through
    // its operation details.
    HTTPLogEntry described = entry(2, Method::POST, "/v2/tenants/t1/customers/find");
    described.apiOperationDetails = std::make_shared<const api::ApiSpecOperationDetails>(
        api::ApiSpecOperationDetails{"/tenants/{t}/customers/find", "POST", "searchCustomers", "Search customers"});
    log.add(described);
    log.add(entry(3, Method::POST, "/v2/tenants/t1/Orders/search"));

    // A query of blanks counts as empty and lets all entries through, so the method filter alone
    // decides in the next check.
    EXPECT_EQ(ids(log.search("   ")), (QStringList{"1-1", "1-2", "1-3"}));
    EXPECT_EQ(ids(log.search("  ", {Method::POST})), (QStringList{"1-2", "1-3"}));
    // Letter case is ignored: the third entry is found by the lower-case search in its path.
    EXPECT_EQ(ids(log.search("Search")), (QStringList{"1-2", "1-3"}));
    EXPECT_EQ(ids(log.search("orders", {Method::GET})), (QStringList{"1-1"}));
}

TEST_F(HttpLogRepositoryTest, NewDontRecordRuleForgetsSuccessfulEntriesAndCountsFollowRules)
{
    // Same endpoint with success, server error and no answer, then another endpoint. Only the
    // first may go when the rule arrives, because failures stay visible despite a rule not to
    // record.
    log.add(entry(1, Method::GET, "/v2/stock"));
    log.add(entry(2, Method::GET, "/v2/stock", 500));
    log.add(entry(3, Method::GET, "/v2/stock", std::nullopt));
    log.add(entry(4, Method::GET, "/v2/other"));
    const HTTPLogExcludeRule stock{"/v2/stock", Method::GET, true, HTTPLogExcludeModeENUM::dontRecord};
    runTask(rules.add(stock));
    // The spy is created after the rule was added and still sees a signal, as the log reacts once
    // the event loop runs.
    QSignalSpy spy(&log.changes(), &ChangeNotifier::changed);
    EXPECT_TRUE(spy.wait(1000));
    EXPECT_EQ(ids(log.list()), (QStringList{"1-2", "1-3", "1-4"}));

    log.recordSkipped(stock);
    log.recordSkipped(stock);
    log.recordSkipped(HTTPLogExcludeRepository::defaultRules()[0]);
    EXPECT_EQ(log.notRecordedCount(), 3);

    // Switched off: its count stays. Removed: its count goes.
    runTask(rules.toggle(stock));
    tallyra::test::settle();
    EXPECT_EQ(log.notRecordedCount(), 3);
    // The stored rule is switched off by now, so the rule passed to remove is brought to the same
    // state.
    HTTPLogExcludeRule off = stock;
    off.isEnabled = false;
    runTask(rules.remove(off));
    tallyra::test::settle();
    // The two skips of the removed rule go from the total of three, and the one counted for the
    // default rule remains.
    EXPECT_EQ(log.notRecordedCount(), 1);
    EXPECT_EQ(log.skippedCounts().first().first, HTTPLogExcludeRepository::defaultRules()[0].identity());
}

// Stands in for the parsed description with three outcomes: a match, an exception and no match.
class FixedLookup : public ApiOperationLookup {
public:
    std::optional<api::ApiSpecOperationDetails> find(const QString& method, const QUrl& url) const override
    {
        if (method == "GET" && url.path().endsWith("/orders"))
            return api::ApiSpecOperationDetails{"/tenants/{t}/orders", "GET", "listOrders", "List orders"};
        if (url.path().endsWith("/boom"))
            throw std::runtime_error("matcher failed");
        return std::nullopt;
    }
};

TEST_F(HttpLogRepositoryTest, ApiDescriptionFillsOperationsAndAFailedLoadIsRetried)
{
    QStringList logs;
    // The sink holds references to locals of this test, which is why it is cleared at the end.
    setNamedLogSink([&](const QString& n, const QString& m) { logs << n + ": " + m; });
    log.add(entry(1));
    int loads = 0;
    // The co_return makes this lambda a coroutine, so the exception on the first run is stored in
    // the task and appears when it is awaited, not when the loader is called.
    log.setApiSpecLoader([&](QString) -> QCoro::Task<std::shared_ptr<const ApiOperationLookup>> {
        ++loads;
        if (loads == 1)
            throw std::runtime_error("asset missing");
        co_return std::make_shared<FixedLookup>();
    });
    runTask(log.ensureApiSpecLoaded());
    // A failed load is logged once and leaves the log unloaded, so the next call runs the loader
    // again.
    EXPECT_FALSE(log.isApiSpecLoaded());
    EXPECT_TRUE(logs.filter("HTTPLogRepository: Failed to parse API operations from the API description").size() == 1);

    runTask(log.ensureApiSpecLoaded());
    EXPECT_TRUE(log.isApiSpecLoaded());
    // This entry was recorded before any description was there and gets its title when the load
    // succeeds; those added below are looked up as they come in.
    EXPECT_EQ(log.list()[0].displayTitle(), "List orders");
    log.add(entry(2));
    log.add(entry(3, Method::GET, "/v2/boom"));
    EXPECT_EQ(log.list()[1].apiOperationDetails->operationId, "listOrders");
    // An exception from the lookup costs the entry its name but not its place in the list.
    EXPECT_FALSE(log.list()[2].apiOperationDetails);
    runTask(log.ensureApiSpecLoaded());
    // The third call finds the description loaded and does not run the loader again: one failure
    // plus one success makes two.
    EXPECT_EQ(loads, 2);
    setNamedLogSink({});
}

// The application's own description is the loader of the process-wide log.
TEST_F(HttpLogRepositoryTest, TheOwnDescriptionLoads)
{
    auto lookup = runTask(loadApiOperationLookup(QString()));
    ASSERT_TRUE(lookup);
    // A loaded description still answers with an empty result for a URL it does not know.
    EXPECT_FALSE(lookup->find("GET", QUrl("https://elsewhere.test/nothing")));
}

// With the base URL of the configuration, the log names requests by the operations of the
// application's own description, a masked gift card number included.
TEST_F(HttpLogRepositoryTest, EntriesAreNamedByTheOwnDescription)
{
    // Operation paths are matched below this base. The v3 request lies outside it and stays
    // unnamed, although the rest of its path equals that of the first entry.
    log.setBaseUrl(QStringLiteral("https://core.test/v2"));
    log.setApiSpecLoader(&loadApiOperationLookup);
    log.add(entry(1, Method::GET, "/v2/tenants/t1/customers/c1"));
    // The masked number still fills its place in the path, and the query has no part in the match.
    log.add(entry(2, Method::GET, "/v2/tenants/t1/stores/s1/giftcards/******?cvc=******"));
    log.add(entry(3, Method::DELETE, "/v2/tenants/t1/customers/c1"));
    log.add(entry(4, Method::GET, "/v3/tenants/t1/customers/c1"));
    log.add(entry(5, Method::POST, "/v2/tenants/t1/customers/c1/unknown"));
    runTask(log.ensureApiSpecLoaded());
    ASSERT_TRUE(log.isApiSpecLoaded());

    // A dash marks an entry without an operation, so the list shows by position which requests
    // were named. Entries 1 and 3 share a path and differ only by method, which must be enough to
    // tell getCustomer from deleteCustomer.
    QStringList named;
    for (const auto& e : log.list())
        named << (e.apiOperationDetails ? e.apiOperationDetails->operationId : QStringLiteral("-"));
    EXPECT_EQ(named, (QStringList{"getCustomer", "getGiftcardDetails", "deleteCustomer", "-", "-"}));
    EXPECT_EQ(log.list()[0].displayTitle(), "Get customer");
}

} // namespace
