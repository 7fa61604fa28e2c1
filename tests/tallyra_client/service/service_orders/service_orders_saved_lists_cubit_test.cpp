/*
 * Checks the saved-lists cubit without widgets: which requests it sends, in what number and with
 * what bodies, and which state the answers lead to. A test queues answers on the recording client,
 * lets made() create the cubit and wait for the first load, then runs one of the cubit's actions
 * to its end and inspects state and sent requests. The order of queued answers mirrors the
 * expected order of requests: loading the lists, then counting them, and after a successful change
 * a reload. Much of it concerns counting, where one refused list must not cost the others their
 * numbers.
 */
#include <gtest/gtest.h>

#include "service/service_orders/saved_lists/service_orders_saved_lists_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_orders_saved_lists_cubit_tests {

// Both paths contain the tenant that made() puts into the user; a different uid there would miss
// the scripted answers.
const QString kLists = QStringLiteral("/tenants/tenant-1/serviceorders/savedlists");
const QString kCounts = QStringLiteral("/tenants/tenant-1/serviceorders/search/counts");

api::Json fixtureLists() { return test::loadWireFixture("service_orders", "saved_lists.json").at("lists"); }

QByteArray pageOf(const api::Json& items)
{
    api::Json page = {{"items", items},
                      {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", items.size()}}}};
    return QByteArray::fromStdString(page.dump());
}

// The fixture's lists at the given positions (as many lists as positions, uids kept).
api::Json listsAt(const std::vector<int>& positions)
{
    api::Json lists = api::Json::array();
    const api::Json fixture = fixtureLists();
    for (std::size_t i = 0; i < positions.size(); ++i) {
        // The fixture's lists are reused in turn when more positions are given than it has lists.
        // With its three lists, index 3 takes the first one's filters again and index 5 the third
        // one's.
        api::Json list = fixture.at(i % fixture.size());
        // Uid and position are overwritten, so copies of the same fixture list remain distinct:
        // "list-0", "list-1" and so on, by index and not by position.
        list["savedListUid"] = "list-" + std::to_string(i);
        list["position"] = positions[i];
        lists.push_back(list);
    }
    return lists;
}

// An empty vector gives a valid answer with no results, which is a successful count and not a
// failure.
QByteArray countsOf(const std::vector<std::pair<std::string, int>>& counts)
{
    api::Json results = api::Json::array();
    for (const auto& [key, count] : counts)
        results.push_back({{"queryKey", key}, {"count", count}});
    return QByteArray::fromStdString(api::Json{{"results", results}}.dump());
}

// The error body of a failed request. The message is the text the tests later expect in the state;
// the HTTP status is passed separately to script().
QByteArray refusal(const char* code, const char* message)
{
    return QByteArray::fromStdString(api::Json{{"code", code}, {"message", message}}.dump());
}

// Holds only the client. Tests that loop over cases replace it for each one, so that queued
// answers and recorded requests do not carry over.
class ServiceOrdersSavedListsCubitTest : public ::testing::Test {
protected:
    // The answers for the first load must be queued before this call, since creating the cubit
    // sends the requests.
    std::shared_ptr<ServiceOrdersSavedListsCubit> made()
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        auto cubit = ServiceOrdersSavedListsCubit::create(ServiceRepository(test::coreApiOver(client)), user);
        // A non-fatal check, because ASSERT_TRUE returns without a value and cannot be used in a
        // function that returns the cubit.
        EXPECT_TRUE(test::pumpUntil([&] { return settled(*cubit); }));
        return cubit;
    }

    // Idle lists are ruled out as well, so a cubit that has not begun loading does not pass as
    // settled. Counts only have to have begun: tests that need the final numbers wait for
    // isComplete() themselves.
    static bool settled(const ServiceOrdersSavedListsCubit& cubit)
    {
        const auto& s = cubit.state();
        return !s.savedLists.isInProgress() && !s.savedLists.isIdle() && (!s.hasSavedLists() || !s.counts.isIdle());
    }

    // Compares the whole path, so requests to a single list, such as ".../savedlists/list-bikes",
    // are not found under kLists.
    QList<RecordingClient::Sent> sentTo(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> found;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                found.append(s);
        return found;
    }

    static api::Json bodyOf(const RecordingClient::Sent& sent)
    {
        // A request without a body is read as JSON null, which makes the following checks fail on
        // the value instead of on parsing an empty string.
        return api::Json::parse(sent.bodyText().value_or(QStringLiteral("null")).toStdString());
    }

    static ServiceOrderSearch searchFor(const QString& query)
    {
        ServiceOrderSearch search;
        search.open = true;
        search.query = query;
        return search;
    }

    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

// The positions of the lists already stored and the position a new one should be sent with.
struct PositionCase {
    const char* name;
    std::vector<int> positions;
    int expected;
};

TEST_F(ServiceOrdersSavedListsCubitTest, ANewListGoesAfterTheHighestPositionAndSendsTheFixedKey)
{
    // The unordered case tells the rule apart from similar ones: after {0, 3, 1} the highest
    // position gives 3 + 1 = 4, while the number of lists would give 3 and the last entry 2. With
    // no lists the first position is 0.
    const PositionCase cases[] = {
        {"none yet", {}, 0},
        {"unordered", {0, 3, 1}, 4},
    };
    for (const PositionCase& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        const api::Json lists = listsAt(c.positions);
        client->script("GET", kLists, 200, pageOf(lists));
        // Answers every count request in this test, so only the list requests need a queued answer
        // of their own.
        client->answer = RecordingClient::respond(200, countsOf({}));
        auto cubit = made();

        api::Json created = fixtureLists().at(0);
        created["savedListUid"] = "list-new";
        created["position"] = c.expected;
        api::Json after = lists;
        after.push_back(created);
        client->script("POST", kLists, 200, QByteArray::fromStdString(created.dump()));
        // Queued after the first load has used its answer, this page serves the reload that
        // follows the create and already contains the new list.
        client->script("GET", kLists, 200, pageOf(after));
        // The name is passed with spaces around it and must arrive as "Brakes". The uid is chosen
        // by the caller and sent unchanged, which is what makes a later retry with the same uid
        // possible.
        test::runTask(cubit->onSavedListCreated(searchFor(QStringLiteral("brake")), QStringLiteral("  Brakes "),
                                                QStringLiteral("list-new"), ServiceOrderSortByENUM::readyAtEstimate,
                                                SortDirectionENUM::asc));

        const auto posts = sentTo("POST", kLists);
        ASSERT_EQ(posts.size(), 1);
        const api::Json body = bodyOf(posts[0]);
        EXPECT_EQ(body.at("savedListUid"), "list-new");
        EXPECT_EQ(body.at("name"), "Brakes");
        EXPECT_EQ(body.at("position"), c.expected);
        EXPECT_EQ(body.at("sortBy"), "readyAtEstimate");
        EXPECT_EQ(body.at("sortDirection"), "ASC");
        EXPECT_EQ(body.at("showAsCard"), false);
        EXPECT_EQ(body.at("filters").at("query"), "brake");
        ASSERT_TRUE(cubit->state().nameSaveState.isComplete());
        EXPECT_EQ(cubit->state().nameSaveState.result->savedListUid, QStringLiteral("list-new"));
        // Reloaded and counted again (a user without lists had nothing to count before).
        EXPECT_EQ(cubit->state().savedLists.data->size(), static_cast<qsizetype>(after.size()));
        EXPECT_EQ(sentTo("POST", kCounts).size(), c.positions.empty() ? 1 : 2);
    }
}

// Twenty-five lists are stored but just one count request goes out, with twenty queries. The
// remaining five have no count, and that is not reported as a failure.
TEST_F(ServiceOrdersSavedListsCubitTest, OnlyTheFirstTwentyListsAreCountedInOneRequestOfTheirStoredFilters)
{
    // The parentheses matter: they give 25 zeros, where braces would give the two numbers 25 and
    // 0. With all positions equal, the lists are expected in the order of the page.
    client->script("GET", kLists, 200, pageOf(listsAt(std::vector<int>(25, 0))));
    std::vector<std::pair<std::string, int>> counts;
    for (int i = 0; i < 20; ++i)
        counts.push_back({"list-" + std::to_string(i), i * 2});
    client->script("POST", kCounts, 200, countsOf(counts));
    auto cubit = made();

    const auto asked = sentTo("POST", kCounts);
    ASSERT_EQ(asked.size(), 1);
    const api::Json queries = bodyOf(asked[0]).at("queries");
    ASSERT_EQ(queries.size(), 20u);
    EXPECT_EQ(queries.at(0).at("queryKey"), "list-0");
    // The stored request goes back as it is, with no open or overdue criterion of its own.
    const api::Json first = queries.at(0).at("query");
    EXPECT_EQ(first.at("open"), true);
    EXPECT_EQ(first.at("serviceStatusUids"), fixtureLists().at(0).at("filters").at("serviceStatusUids"));
    EXPECT_FALSE(first.contains("overdue"));
    // Index 2 carries the filters of the fixture's third list, which shows that each query has its
    // own list's filters and not those of the first.
    EXPECT_EQ(queries.at(2).at("query").at("query"), "brake");
    EXPECT_EQ(cubit->state().countFor(QStringLiteral("list-19")), 38);
    // The first list past the limit. It reads as not counted, which differs from a count of 0.
    EXPECT_EQ(cubit->state().countFor(QStringLiteral("list-20")), std::nullopt);
    EXPECT_EQ(cubit->state().countFor(QStringLiteral("list-24")), std::nullopt);
    EXPECT_EQ(cubit->state().countsFailureMessage(), std::nullopt);
}

// When the combined count is refused with a 400, the lists are asked one by one. A list refused
// because of its own content is marked broken with the server's text; one that fails for another
// reason is simply left uncounted, and the first such text is kept.
TEST_F(ServiceOrdersSavedListsCubitTest, ABrokenListIsCountedAloneAndOtherFailuresKeepTheFirstText)
{
    struct Case {
        const char* name;
        // The answers of the lists asked alone, in the fixture's order.
        std::vector<std::pair<int, QByteArray>> alone;
        std::map<QString, qint64> counts;
        std::map<QString, QString> broken;
        std::optional<QString> message;
    };
    // In the first case the 404 marks list-gone as broken and no general message remains. In the
    // second the 500 and the 503 mark nothing, the message is that of the 500 because it came
    // first, and list-bikes still gets its 7.
    const Case cases[] = {
        {"one broken of three",
         {{200, countsOf({{"list-bench", 4}})},
          {404, refusal("ErrEntityNotFound", "Status st-deleted does not exist")},
          {200, countsOf({{"list-bikes", 0}})}},
         {{"list-bench", 4}, {"list-bikes", 0}},
         {{"list-gone", "Status st-deleted does not exist"}},
         std::nullopt},
        {"two failing for other reasons",
         {{500, refusal("ErrInternal", "The count database is away")},
          {503, refusal("ErrUnavailable", "Try again later")},
          {200, countsOf({{"list-bikes", 7}})}},
         {{"list-bikes", 7}},
         {},
         QStringLiteral("The count database is away")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        client = std::make_shared<RecordingClient>();
        client->script("GET", kLists, 200, pageOf(fixtureLists()));
        // This refusal of the combined request starts the single requests, so it has to be queued
        // ahead of the answers in `alone`.
        client->script("POST", kCounts, 400, refusal("ErrBadRequest", "A list names a status that is gone"));
        for (const auto& [status, body] : c.alone)
            client->script("POST", kCounts, status, body);
        auto cubit = made();
        ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().counts.isComplete(); }));

        const auto asked = sentTo("POST", kCounts);
        // One combined request and one for each of the three lists.
        ASSERT_EQ(asked.size(), 4);
        // Starts at 1 because request 0 is the combined one, with several queries.
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(bodyOf(asked[i]).at("queries").size(), 1u);
        }
        const auto& s = cubit->state();
        EXPECT_EQ(s.counts.data->toStdMap(), c.counts);
        EXPECT_EQ(s.brokenSavedLists.toStdMap(), c.broken);
        EXPECT_EQ(s.unreadCountsMessage, c.message);
        EXPECT_EQ(s.countsFailureMessage(), c.message);
        EXPECT_EQ(s.countFor(QStringLiteral("list-gone")), std::nullopt);
    }
}

// Remembering a broken list saves the refused combined request and the single ones on every
// refresh. The mark holds as long as the list's filters are the same and is dropped once a reload
// brings different ones.
TEST_F(ServiceOrdersSavedListsCubitTest, ABrokenListIsNotCountedAgainUntilItsFiltersChange)
{
    client->script("GET", kLists, 200, pageOf(fixtureLists()));
    client->script("POST", kCounts, 400, refusal("ErrBadRequest", "A list names a status that is gone"));
    client->script("POST", kCounts, 200, countsOf({{"list-bench", 4}}));
    client->script("POST", kCounts, 404, refusal("ErrEntityNotFound", "Status st-deleted does not exist"));
    client->script("POST", kCounts, 200, countsOf({{"list-bikes", 0}}));
    auto cubit = made();
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().counts.isComplete(); }));
    ASSERT_EQ(cubit->state().brokenSavedLists.keys(), QList<QString>{"list-gone"});
    // Four requests so far, the combined one and three single ones; everything from this index on
    // belongs to the refreshes.
    const qsizetype before = sentTo("POST", kCounts).size();

    // Every later count leaves the broken list out and keeps it broken.
    for (int round = 0; round < 3; ++round) {
        client->script("POST", kCounts, 200, countsOf({{"list-bench", 5}, {"list-bikes", 1}}));
        test::runTask(cubit->onCountsRefreshed());
    }
    const auto asked = sentTo("POST", kCounts);
    // One request per round: with list-gone left out, the combined count succeeds and nothing has
    // to be asked alone.
    ASSERT_EQ(asked.size(), before + 3);
    for (qsizetype i = before; i < asked.size(); ++i) {
        EXPECT_EQ(bodyOf(asked[i]).at("queries").size(), 2u);
        // Searches the whole body as text, so the uid would be noticed anywhere in it and not just
        // as a query key.
        EXPECT_FALSE(QString::fromStdString(bodyOf(asked[i]).dump()).contains("list-gone")) << "not asked again";
    }
    EXPECT_EQ(cubit->state().brokenSavedLists.value("list-gone"), "Status st-deleted does not exist");
    EXPECT_EQ(cubit->state().countFor("list-bench"), 5);

    // Its filters changed (mended elsewhere): it is counted again.
    api::Json lists = fixtureLists();
    for (auto& list : lists)
        if (list.at("savedListUid") == "list-gone")
            list["filters"]["query"] = "mended";
    // The retry loads the lists again before counting, and only this page tells the cubit that the
    // filters have changed.
    client->script("GET", kLists, 200, pageOf(lists));
    client->script("POST", kCounts, 200, countsOf({{"list-bench", 5}, {"list-gone", 2}, {"list-bikes", 1}}));
    test::runTask(cubit->onRetried());
    // Back to three queries in a single request, with list-gone among them.
    EXPECT_EQ(bodyOf(sentTo("POST", kCounts).last()).at("queries").size(), 3u);
    EXPECT_TRUE(cubit->state().brokenSavedLists.isEmpty());
    EXPECT_EQ(cubit->state().countFor("list-gone"), 2);
}

// A 500 on the combined request says nothing about a particular list, so the lists are not asked
// one by one: a single request goes out, the counts end in error and no list is marked broken.
TEST_F(ServiceOrdersSavedListsCubitTest, ACountFailureOfAnotherKindFailsTheCountsAsAWhole)
{
    client->script("GET", kLists, 200, pageOf(fixtureLists()));
    client->script("POST", kCounts, 500, refusal("ErrInternal", "The count database is away"));
    auto cubit = made();
    EXPECT_EQ(sentTo("POST", kCounts).size(), 1);
    EXPECT_TRUE(cubit->state().counts.isError());
    EXPECT_EQ(cubit->state().countsFailureMessage(), QStringLiteral("The count database is away"));
    EXPECT_TRUE(cubit->state().brokenSavedLists.isEmpty());
}

// Both changes are PUTs to the same path but differ in content. A rename carries just the name, so
// it cannot overwrite filters; saving filters sends the whole list, with name and position taken
// from the stored one.
TEST_F(ServiceOrdersSavedListsCubitTest, ARenameSendsTheNameOnlyAndSavingFiltersKeepsNameAndPosition)
{
    client->script("GET", kLists, 200, pageOf(fixtureLists()));
    client->answer = RecordingClient::respond(200, countsOf({}));
    auto cubit = made();
    // Copied from the state before the rename, so the second change below still starts from the
    // name "Bikes by title".
    const ServiceSavedList bikes = *cubit->state().savedListFor(QStringLiteral("list-bikes"));
    const QString path = kLists + QStringLiteral("/list-bikes");

    client->script("PUT", path, 200, QByteArray::fromStdString(fixtureLists().at(2).dump()));
    client->script("GET", kLists, 200, pageOf(fixtureLists()));
    test::runTask(cubit->onSavedListRenamed(bikes, QStringLiteral("Bike brakes")));
    auto puts = sentTo("PUT", path);
    ASSERT_EQ(puts.size(), 1);
    // Compares the complete body, so any additional field in the rename request would fail here.
    EXPECT_EQ(bodyOf(puts[0]), (api::Json{{"name", "Bike brakes"}}));
    EXPECT_TRUE(cubit->state().nameSaveState.isComplete());

    client->script("PUT", path, 200, QByteArray::fromStdString(fixtureLists().at(2).dump()));
    // Each successful change is followed by a reload, so every PUT needs a page queued after it.
    client->script("GET", kLists, 200, pageOf(fixtureLists()));
    test::runTask(cubit->onSavedListFiltersSaved(bikes, searchFor(QStringLiteral("chain")),
                                                 ServiceOrderSortByENUM::serviceNumber, SortDirectionENUM::desc));
    puts = sentTo("PUT", path);
    ASSERT_EQ(puts.size(), 2);
    const api::Json body = bodyOf(puts[1]);
    EXPECT_EQ(body.at("name"), "Bikes by title");
    EXPECT_EQ(body.at("position"), 1);
    EXPECT_EQ(body.at("showAsCard"), false);
    EXPECT_EQ(body.at("sortBy"), "serviceNumber");
    EXPECT_EQ(body.at("sortDirection"), "DESC");
    EXPECT_EQ(body.at("filters").at("query"), "chain");
    ASSERT_TRUE(cubit->state().listChangeState.isComplete());
    EXPECT_EQ((*cubit->state().listChangeState.result)->savedListUid, QStringLiteral("list-bikes"));
}

// A create refused for a uid that already exists counts as success, provided the reload shows the
// list with that uid. This is why the uid has to stay the same between attempts.
TEST_F(ServiceOrdersSavedListsCubitTest, ACreateRefusedAsADuplicateUidIsTheListStoredBefore)
{
    client->script("GET", kLists, 200, pageOf(fixtureLists()));
    client->answer = RecordingClient::respond(200, countsOf({}));
    auto cubit = made();
    // The first try was stored but its answer lost; the retry is refused as a duplicate.
    api::Json stored = fixtureLists().at(0);
    stored["savedListUid"] = "list-retried";
    stored["name"] = "Brakes";
    api::Json after = fixtureLists();
    after.push_back(stored);
    client->script("POST", kLists, 409, refusal("ErrDuplicatePrimaryKey", "The saved list exists"));
    // The reload after the refusal supplies the stored list: the 409 body has only a code and a
    // message, so the completed result must come from here.
    client->script("GET", kLists, 200, pageOf(after));
    test::runTask(cubit->onSavedListCreated(searchFor(QString()), QStringLiteral("Brakes"),
                                            QStringLiteral("list-retried"), ServiceOrderSortByENUM::createdAt,
                                            SortDirectionENUM::desc));
    const auto& s = cubit->state();
    ASSERT_TRUE(s.nameSaveState.isComplete());
    EXPECT_EQ(s.nameSaveState.result->name, QStringLiteral("Brakes"));
    // The three lists of the fixture and the one found by the reload.
    EXPECT_EQ(s.savedLists.data->size(), 4);

    // Any other refusal stays a failure, and a failed reload keeps the lists.
    client->script("POST", kLists, 400, refusal("ErrBadRequest", "The name is too long"));
    test::runTask(cubit->onSavedListCreated(searchFor(QString()), QStringLiteral("x"), QStringLiteral("list-x"),
                                            ServiceOrderSortByENUM::createdAt, SortDirectionENUM::desc));
    // The code, not the mere refusal, decides: ErrBadRequest is reported with the server's text
    // even though the create before it was refused and still succeeded.
    EXPECT_EQ(cubit->state().nameSaveState.error, QStringLiteral("The name is too long"));
    client->script("DELETE", kLists + QStringLiteral("/list-bench"), 200, "{}");
    // The deletion itself succeeds and only the reload fails. The change therefore counts as
    // complete, and the four lists loaded earlier stay in the state, list-bench included.
    client->script("GET", kLists, 500, refusal("ErrInternal", "Away"));
    test::runTask(cubit->onSavedListDeleted(*cubit->state().savedListFor(QStringLiteral("list-bench"))));
    EXPECT_TRUE(cubit->state().listChangeState.isComplete());
    EXPECT_EQ(cubit->state().savedLists.data->size(), 4);
}

} // namespace service_orders_saved_lists_cubit_tests
