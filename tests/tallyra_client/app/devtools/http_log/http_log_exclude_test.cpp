/*
 * Checks the rules that keep requests out of the HTTP log: decoding them from JSON, matching them
 * against requests, proposing one from an entry, and storing them. The repository tests run
 * against real preferences in a temporary directory; a test that needs earlier content seeds the
 * file first, then opens a store and runs init. A restart is imitated by opening a second store on
 * the same directory. The stored list of seen defaults decides which built-in rules init adds, so
 * a removed default does not come back.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "app/devtools/http_log/http_log_entry.h"
#include "app/devtools/http_log/http_log_exclude_repository.h"
#include "core/diagnostics/named_log.h"
#include "core/storage/file_system_preferences.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::runTask;
using Json = nlohmann::ordered_json;

namespace {

// Takes mode before enabled, whereas the aggregate wants enabled before mode. The path goes in
// unchecked, which lets the matching test use a pattern that fromJson would reject.
HTTPLogExcludeRule makeRule(std::optional<Method> method, const QString& path,
                            HTTPLogExcludeModeENUM mode = HTTPLogExcludeModeENUM::hide, bool enabled = true)
{
    return HTTPLogExcludeRule{path, method, enabled, mode};
}

// One JSON text with either the error it must raise or the rule it must give. For failing rows the
// last three members are fillers that are not looked at.
struct DecodeCase {
    const char* json;
    const char* error; // nullptr: decodes
    const char* identity;
    bool enabled;
    HTTPLogExcludeModeENUM mode;
};

class ExcludeRuleDecode : public ::testing::TestWithParam<DecodeCase> {};

// Checks run in a fixed order and the first problem is the one reported: the row with both a
// misplaced ** and the method NOPE must complain about the path.
TEST_P(ExcludeRuleDecode, FirstFailureWins)
{
    const auto& c = GetParam();
    const Json map = Json::parse(c.json);
    if (c.error) {
        // Caught by hand so that the message can be compared as well as the type. FAIL records the
        // error and leaves the function when no exception comes.
        try {
            HTTPLogExcludeRule::fromJson(map);
            FAIL() << "decoded " << c.json;
        } catch (const HTTPLogExcludeRuleFormatException& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
        // Failing rows have a null identity, so they must not reach the comparisons below.
        return;
    }
    const auto rule = HTTPLogExcludeRule::fromJson(map);
    // The identity is the normalised form: "  v2//device/ " with method " get " becomes "GET
    // /v2/device", and a rule without a method starts with *.
    EXPECT_EQ(rule.identity(), QString::fromUtf8(c.identity));
    EXPECT_EQ(rule.isEnabled, c.enabled);
    EXPECT_EQ(rule.mode, c.mode);
}

// Null for method, enabled or mode counts as left out and gives any method, true and hide. A wrong
// type or an unknown word is an error, and mode is case-sensitive: Hide is refused although hide
// is valid, while a method may come in lower case. Test names are the row numbers, since the JSON
// texts could not serve as names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExcludeRuleDecode,
    ::testing::Values(
        DecodeCase{R"({"path":"/a/**"})", nullptr, "* /a/**", true, HTTPLogExcludeModeENUM::hide},
        DecodeCase{R"({"path":"  v2//device/ ","method":" get ","enabled":false,"mode":"dontRecord"})", nullptr,
                   "GET /v2/device", false, HTTPLogExcludeModeENUM::dontRecord},
        DecodeCase{R"({"path":"/v2/health","method":null,"enabled":null,"mode":null})", nullptr, "* /v2/health", true,
                   HTTPLogExcludeModeENUM::hide},
        DecodeCase{R"({"method":"GET"})", "Exclude rule has no valid \"path\"", nullptr, true, {}},
        DecodeCase{R"({"path":"   "})", "Exclude rule has no valid \"path\"", nullptr, true, {}},
        DecodeCase{R"({"path":7})", "Exclude rule has no valid \"path\"", nullptr, true, {}},
        DecodeCase{R"({"path":"/a/**/b","method":"NOPE"})",
                   "Exclude rule path \"/a/**/b\" may only use \"**\" as the last segment",
                   nullptr,
                   true,
                   {}},
        DecodeCase{
            R"({"path":"/a","method":3})", "Exclude rule \"method\" must be a string or null", nullptr, true, {}},
        DecodeCase{R"({"path":"/a","method":"FETCH"})", "Exclude rule has unknown method \"FETCH\"", nullptr, true, {}},
        DecodeCase{R"({"path":"/a","enabled":"yes"})", "Exclude rule \"enabled\" must be a bool", nullptr, true, {}},
        DecodeCase{R"({"path":"/a","mode":"Hide"})", "Exclude rule has unknown mode \"Hide\"", nullptr, true, {}}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(ExcludeRule, MatchesSegmentsCaseSensitively)
{
    const struct {
        QString pattern;
        std::optional<Method> method;
        Method requestMethod;
        QString url;
        bool expected;
    } cases[] = {
        {"/v2/**", std::nullopt, Method::GET, "http://h/v2", true},
        {"/v2/**", std::nullopt, Method::POST, "http://h/v2/x/y", true},
        {"/v2/*", std::nullopt, Method::GET, "http://h/v2/x", true},
        {"/v2/*", std::nullopt, Method::GET, "http://h/v2", false},
        {"/v2/*", std::nullopt, Method::GET, "http://h/v2/x/y", false},
        {"/v2/Device", std::nullopt, Method::GET, "http://h/v2/device", false},
        {"/v2/device", Method::GET, Method::POST, "http://h/v2/device", false},
        {"/v2/device", Method::GET, Method::GET, "http://h/v2/device/?q=1", true},
        {"/a/**/b", std::nullopt, Method::GET, "http://h/a/x/b", false}, // invalid: never matches
        {"/", std::nullopt, Method::GET, "http://h/", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(makeRule(c.method, c.pattern).matchesRequest(c.requestMethod, QUrl(c.url)), c.expected)
            << c.pattern.toStdString() << " " << c.url.toStdString();
}

TEST(ExcludeRule, ProposalFromAnEntryGeneralisesThePath)
{
    HTTPLogEntry entry;
    entry.method = Method::GET;
    // The URL holds an already masked card number. Both it and the tenant uid must become *, or
    // the proposal would fit only this one request; the query is dropped.
    entry.url = QUrl("https://core.test/v2/tenants/ten-uid-1/giftcards/******/balance?x=1");
    const auto rule = HTTPLogExcludeRule::fromEntry(entry);
    EXPECT_EQ(rule.pathPattern, "/v2/tenants/*/giftcards/*/balance");
    EXPECT_EQ(rule.method, Method::GET);
    EXPECT_TRUE(rule.isEnabled);
    EXPECT_EQ(rule.mode, HTTPLogExcludeModeENUM::hide);
    EXPECT_EQ(rule.displayLabel(), "GET /v2/tenants/*/giftcards/*/balance");
    // For people a missing method reads Any, unlike the * used in the identity.
    EXPECT_EQ(makeRule(std::nullopt, "/x").displayLabel(), "Any /x");
}

// Gives each test an empty directory and gathers the log lines written during it. The directory
// outlives the stores opened in the test body, so several stores can read the same file one after
// another.
class ExcludeRepositoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The sink captures this, so it has to be taken out again in TearDown before the fixture
        // goes away.
        setNamedLogSink([this](const QString& n, const QString& m) { logs << n + ": " + m; });
    }
    void TearDown() override { setNamedLogSink({}); }

    // Writes the preferences file directly. Call it before store(), so that the content is there
    // when the preferences are opened.
    void seed(const Json& content)
    {
        QFile f(dir.filePath("local_storage.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromStdString(content.dump()));
    }

    // Each call gives a new object over the same directory, so whatever a second one sees must
    // have been written to disk by the first.
    std::unique_ptr<FileSystemPreferences> store() { return std::make_unique<FileSystemPreferences>(dir.path()); }

    // Adds the mode to the identity, because the identity holds only method and path and would
    // hide a wrong mode.
    QStringList identities(const HTTPLogExcludeRepository& r)
    {
        QStringList out;
        for (const auto& rule : r.rules())
            out << rule.identity() + (rule.mode == HTTPLogExcludeModeENUM::hide ? " hide" : " dontRecord");
        return out;
    }

    // Used to seed a store in which every default counts as seen, so that init adds none of them
    // to the seeded rules.
    Json seenAll() const
    {
        Json list = Json::array();
        for (const QString& s : allDefaults)
            list.push_back(s.toStdString());
        return list;
    }

    QTemporaryDir dir;
    QStringList logs;
    // Stands in the same order as defaultRules(), which other tests address by index: 1 is the
    // orders count rule, 2 the device rule, 4 the health rule.
    const QStringList allDefaults{"GET /v2/tenants/*/serviceorders/usernotifications/unreadcount",
                                  "POST /v2/tenants/*/orders/search/counts", "GET /v2/device", "GET /v2/account",
                                  "GET /v2/health"};
};

TEST_F(ExcludeRepositoryTest, FirstStartStoresTheDefaultsAndMarksThemSeen)
{
    auto prefs = store();
    HTTPLogExcludeRepository repo;
    // Connected before init. The wait at the end counts only signals that arrive while it waits,
    // so the notice has to come through the event loop after init is done.
    QSignalSpy spy(&repo.changes(), &ChangeNotifier::changed);
    runTask(repo.init(prefs.get()));
    EXPECT_EQ(repo.rules(), HTTPLogExcludeRepository::defaultRules());
    EXPECT_EQ(prefs->getStringList(HTTPLogExcludeRepository::seenDefaultsKey()), allDefaults);
    const auto stored = prefs->getStringList(HTTPLogExcludeRepository::rulesKey());
    ASSERT_TRUE(stored);
    // Compared as text, which fixes the order of the keys and the form of the values in the stored
    // rule.
    EXPECT_EQ(stored->at(4), R"({"path":"/v2/health","method":"GET","enabled":true,"mode":"hide"})");
    EXPECT_TRUE(spy.wait(1000));
}

TEST_F(ExcludeRepositoryTest, StoreFromBeforeTheSeenKeyGetsOnlyTheNewerDefaults)
{
    // Only the rules key is present. For such a store the first two defaults count as already
    // known, so their absence is taken as a removal and they are not added; the other three follow
    // the user's own rule.
    seed({{"devtools.excludedEndpoints", {R"({"path":"/v2/custom","method":null,"enabled":true,"mode":"hide"})"}}});
    auto prefs = store();
    HTTPLogExcludeRepository repo;
    runTask(repo.init(prefs.get()));
    EXPECT_EQ(identities(repo),
              (QStringList{"* /v2/custom hide", "GET /v2/device hide", "GET /v2/account hide", "GET /v2/health hide"}));
    // After the merge the full list is stored as seen, so the next start has nothing left to add.
    EXPECT_EQ(prefs->getStringList(HTTPLogExcludeRepository::seenDefaultsKey()), allDefaults);
}

TEST_F(ExcludeRepositoryTest, RemovedDefaultStaysRemovedUntilReset)
{
    {
        // The inner scope ends the first store and repository, so the second pair can know of the
        // removal only from the file.
        auto prefs = store();
        HTTPLogExcludeRepository repo;
        runTask(repo.init(prefs.get()));
        EXPECT_TRUE(runTask(repo.remove(HTTPLogExcludeRepository::defaultRules()[2])));
    }
    auto prefs = store();
    HTTPLogExcludeRepository repo;
    runTask(repo.init(prefs.get()));
    EXPECT_EQ(repo.rules().size(), 4);
    // The device rule was removed by the user but is still listed as seen, which is what stops
    // init from adding it again.
    EXPECT_FALSE(repo.ruleForEndpoint(HTTPLogExcludeRepository::defaultRules()[2]));
    EXPECT_TRUE(runTask(repo.resetToDefaults()));
    EXPECT_EQ(repo.rules(), HTTPLogExcludeRepository::defaultRules());
}

TEST_F(ExcludeRepositoryTest, StoredRuleWithoutModeTakesTheDefaultsModeAndCorruptOnesAreSkipped)
{
    // The GET rule has the path of a default but not its method, so it gets the general mode hide;
    // the POST rule matches the default in both and takes its dontRecord. Four of the seven texts
    // are unusable, each for a different reason, and must not stop the good ones after them from
    // loading.
    seed({{"devtools.excludedEndpoints",
           {R"({"path":"/v2/tenants/*/orders/search/counts","method":"GET"})",
            R"({"path":"/v2/tenants/*/orders/search/counts","method":"POST"})", R"({"path":"/a/**/b"})",
            R"({"path":"   "})", R"(["not","an","object"])", "{broken", R"({"path":"/a/**"})"}},
          {"devtools.excludedEndpoints.seenDefaults", seenAll()}});
    auto prefs = store();
    HTTPLogExcludeRepository repo;
    runTask(repo.init(prefs.get()));
    EXPECT_EQ(identities(repo),
              (QStringList{"GET /v2/tenants/*/orders/search/counts hide",
                           "POST /v2/tenants/*/orders/search/counts dontRecord", "* /a/** hide"}));
    EXPECT_EQ(logs.filter("HTTPLogExcludeRepository: Skipping corrupt excluded endpoint: ").size(), 4);
    EXPECT_TRUE(logs.filter("may only use").size() == 1);
    // The mode change is written back; skipped texts are dropped with it.
    const auto stored = prefs->getStringList(HTTPLogExcludeRepository::rulesKey());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), 3);
    EXPECT_TRUE(stored->at(1).contains(R"("mode":"dontRecord")"));
}

TEST_F(ExcludeRepositoryTest, FailureToLoadLeavesNoRules)
{
    // A number where a list of texts belongs makes the whole load fail. The result is then no
    // rules at all and not the defaults, and init still completes and sends its change notice.
    seed({{"devtools.excludedEndpoints", 12}});
    auto prefs = store();
    HTTPLogExcludeRepository repo;
    QSignalSpy spy(&repo.changes(), &ChangeNotifier::changed);
    runTask(repo.init(prefs.get()));
    EXPECT_TRUE(repo.rules().isEmpty());
    EXPECT_TRUE(logs.filter("HTTPLogExcludeRepository: Failed to load excluded endpoints").size() == 1);
    EXPECT_TRUE(spy.wait(1000));

    HTTPLogExcludeRepository noStore;
    // A null store is accepted and also leaves the repository without rules.
    runTask(noStore.init(nullptr));
    EXPECT_TRUE(noStore.rules().isEmpty());
}

TEST_F(ExcludeRepositoryTest, ChangesKeepOneRulePerEndpointAndPersist)
{
    auto prefs = store();
    HTTPLogExcludeRepository repo;
    runTask(repo.init(prefs.get()));
    runTask(repo.resetToDefaults());
    const auto any = makeRule(std::nullopt, "/v2/x");
    const auto get = makeRule(Method::GET, "/v2/x");
    EXPECT_TRUE(runTask(repo.add(any)));
    EXPECT_TRUE(runTask(repo.add(get)));
    EXPECT_EQ(repo.rules().size(), 7); // any method and GET are different endpoints
    // The path is spelled differently but normalises to /v2/x, so it names the same endpoint as
    // the GET rule and add must replace instead of append.
    const auto getDontRecord = makeRule(Method::GET, "//v2/x/", HTTPLogExcludeModeENUM::dontRecord);
    EXPECT_TRUE(runTask(repo.add(getDontRecord)));
    EXPECT_EQ(repo.rules().size(), 7);
    EXPECT_EQ(repo.rules()[6], getDontRecord); // in place of the first GET rule

    // Replacing onto another rule's endpoint needs consent.
    const auto renamed = makeRule(Method::GET, "/v2/x");
    // The target GET /v2/x is held by another rule, so without the third argument the call returns
    // false and changes nothing.
    EXPECT_FALSE(runTask(repo.replace(any, renamed)));
    EXPECT_EQ(repo.rules().size(), 7);
    // With consent the rule that held the endpoint is dropped and the new one takes the position
    // of the replaced rule: seven rules become six, and index 5, where the any-method rule stood,
    // holds the result.
    EXPECT_TRUE(runTask(repo.replace(any, renamed, true)));
    EXPECT_EQ(repo.rules().size(), 6);
    EXPECT_EQ(repo.rules()[5], renamed);
    EXPECT_FALSE(runTask(repo.replace(any, renamed, true))); // the old rule is gone

    EXPECT_TRUE(runTask(repo.toggle(renamed)));
    EXPECT_FALSE(repo.rules()[5].isEnabled);

    HTTPLogExcludeRepository reread;
    // Reads the file through a fresh store, which shows that order, modes and the switched-off
    // state were all written.
    auto again = store();
    runTask(reread.init(again.get()));
    EXPECT_EQ(reread.rules(), repo.rules());
}

TEST_F(ExcludeRepositoryTest, DontRecordRuleIsTheFirstEnabledOneThatMatches)
{
    auto prefs = store();
    HTTPLogExcludeRepository repo;
    runTask(repo.init(prefs.get()));
    const QUrl counts("https://core.test/v2/tenants/ten-1/orders/search/counts");
    // The tenant id in the URL is covered by the * of the default rule. The method must fit as
    // well, so GET on the same URL finds nothing.
    EXPECT_EQ(repo.dontRecordRule(Method::POST, counts), HTTPLogExcludeRepository::defaultRules()[1]);
    EXPECT_FALSE(repo.dontRecordRule(Method::GET, counts));
    EXPECT_FALSE(repo.dontRecordRule(Method::GET, QUrl("https://core.test/v2/device"))); // hide rule
    // Toggling a default that is on switches it off, and a rule that is off no longer keeps
    // requests from being recorded.
    runTask(repo.toggle(HTTPLogExcludeRepository::defaultRules()[1]));
    EXPECT_FALSE(repo.dontRecordRule(Method::POST, counts));
}

} // namespace
