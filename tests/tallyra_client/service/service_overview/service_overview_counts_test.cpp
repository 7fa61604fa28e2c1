/*
 * Checks how the figures of the service overview are asked for, counted and held, from the plain
 * rules up to the cubit. The first tests call rule functions directly: which lists are counted,
 * under which keys, in what batches, and which open-state rows result. The next ones run
 * countServiceOverview against FakeCounter, whose log of batches shows when a request was split
 * and asked again. The last ones drive ServiceOverviewCountsCubit through backend lambdas steered
 * by flags on the test fixture. Saved lists and stores come from one JSON fixture, so its uids and
 * card flags bind many of the expected values.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "core/state/completer.h"
#include "data/models/service/service_settings.h"
#include "data/repository/exceptions.h"
#include "service/service_overview/service_overview_counts.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_exception.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_overview_counts_tests {

using L = ServiceBuiltInListENUM;

// Wraps a JSON error body in an ApiException and that in a TallyraCoreApiException. The message
// passed in is the text the tests later expect in brokenSavedLists or in a failure message. As an
// exception_ptr it can be handed to a rule as a value or rethrown inside a coroutine.
std::exception_ptr overviewRefusal(int status, const char* message)
{
    const QByteArray body =
        QByteArray::fromStdString(api::Json{{"code", "ErrBadRequest"}, {"message", message}}.dump());
    return std::make_exception_ptr(TallyraCoreApiException(api::ApiException(RecordingClient::respond(status, body))));
}

// Reads the fixture anew on every call, so a caller may change the returned lists, as the cubit's
// backend does with list-gone, without touching what the next read gets.
QList<ServiceSavedList> overviewSavedLists()
{
    QList<ServiceSavedList> lists;
    // The document needs a name of its own: the loop walks a part of it by reference, and a
    // temporary would be gone before the first pass.
    const api::Json fixture = test::loadWireFixture("service_overview", "saved_lists.json");
    for (const api::Json& j : fixture.at("lists")) {
        ServiceSavedList list;
        list.savedListUid = QString::fromStdString(j.at("savedListUid").get<std::string>());
        list.name = QString::fromStdString(j.at("name").get<std::string>());
        list.position = j.at("position").get<int>();
        list.sortBy = QString::fromStdString(j.at("sortBy").get<std::string>());
        list.showAsCard = j.at("showAsCard").get<bool>();
        list.filters = api::ServiceOrderSearchRequestSchema::fromJson(j.at("filters"));
        lists.append(list);
    }
    return lists;
}

// The cubit runs as store-1 and is expected to keep store-2 and store-3 as the other stores, so
// the uids in the fixture matter to the list counts further down.
QList<ServiceStore> overviewStores()
{
    QList<ServiceStore> stores;
    const api::Json fixture = test::loadWireFixture("service_overview", "saved_lists.json");
    for (const api::Json& j : fixture.at("stores")) {
        ServiceStore store;
        store.storeUid = QString::fromStdString(j.at("storeUid").get<std::string>());
        store.name = QString::fromStdString(j.at("name").get<std::string>());
        stores.append(store);
    }
    return stores;
}

// Sets only the key and leaves the query at its defaults. That is enough for the batching rules
// and for FakeCounter, which look at nothing else here.
QList<ServiceOrderCountRequest> keyed(const QStringList& keys)
{
    QList<ServiceOrderCountRequest> queries;
    for (const QString& key : keys) {
        ServiceOrderCountRequest q;
        q.queryKey = key;
        queries.append(q);
    }
    return queries;
}

// Keeps the order of the batch, because the tests compare whole key lists and so check the order
// of the queries along with their presence.
QStringList keysOf(const QList<ServiceOrderCountRequest>& batch)
{
    QStringList keys;
    for (const auto& q : batch)
        keys.append(q.queryKey);
    return keys;
}

// Counts every key as its position + 1; a batch that holds a broken key is refused with 400, a
// failing key with 500; an extra key not asked may come back too.
struct FakeCounter {
    // Looked at before the other refusals, so a batch that holds both a broken and a failing key
    // is refused with 400.
    QSet<QString> broken;
    QSet<QString> failing;
    // Refusals left for batches that hold no broken key but come after one was split.
    int refuseOthersTimes = 0;
    std::optional<QString> foreignKey;
    // Every batch asked, in order. A batch is logged before it can be refused, so refused requests
    // count as asks too.
    QList<QStringList> batches;

    // The returned function keeps a pointer to this counter, so the counter must outlive the task
    // that calls it. The tests ensure this by running the task to its end while the counter is
    // still in scope.
    ServiceOverviewCountFunction function()
    {
        return [this](QList<ServiceOrderCountRequest> batch) -> QCoro::Task<ServiceOrderCounts> {
            const QStringList keys = keysOf(batch);
            batches.append(keys);
            bool brokenHere = false;
            for (const QString& k : keys)
                brokenHere = brokenHere || broken.contains(k);
            if (brokenHere)
                std::rethrow_exception(overviewRefusal(400, "queries[0].query.serviceStatusUids: st-deleted"));
            // The current batch is already in the log, so a size above 1 means at least one batch
            // came before it. With refuseOthersTimes at 1, a first batch with a broken key gets
            // its 400 above, the next batch without one gets this 404, and later ones are counted
            // again.
            if (refuseOthersTimes > 0 && batches.size() > 1) {
                --refuseOthersTimes;
                std::rethrow_exception(overviewRefusal(404, "A status is gone"));
            }
            for (const QString& k : keys)
                if (failing.contains(k))
                    std::rethrow_exception(overviewRefusal(500, "The count failed"));
            ServiceOrderCounts counts;
            // The position is that within the batch, so the figure tells how a key was asked:
            // list-bikes gives 2 as the second key of a batch and 1 when it is asked alone.
            for (int i = 0; i < keys.size(); ++i)
                counts.results.append({keys[i], qint64(i + 1)});
            if (foreignKey)
                counts.results.append({*foreignKey, 999});
            co_return counts;
        };
    }
};

// The lists are compared in order, since that is the order of the rows. Five lists are the base;
// an external workshop adds receivedNotReady ahead of readyThisWeek; another store adds that one
// plus sentOn, fromOtherStores and inTransit, nine in all, even without a workshop.
TEST(ServiceOverviewCountRules, ToDoListsFollowTheOtherStoresAndExternalWorkshops)
{
    struct Case {
        bool workshops;
        QList<QString> others;
        QList<L> lists;
    };
    const Case cases[] = {
        {false, {}, {L::mine, L::readyToday, L::pastReady, L::upForGrabs, L::readyThisWeek}},
        {true, {}, {L::mine, L::readyToday, L::pastReady, L::upForGrabs, L::receivedNotReady, L::readyThisWeek}},
        {false,
         {QStringLiteral("store-2")},
         {L::mine, L::readyToday, L::pastReady, L::upForGrabs, L::sentOn, L::fromOtherStores, L::inTransit,
          L::receivedNotReady, L::readyThisWeek}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceOverviewToDoLists(c.workshops, c.others), c.lists);
}

// The keys are spelled out as text because they are what joins a figure in the answer to its row.
// Changing one in the rules without the places that look it up would leave that row without a
// count.
TEST(ServiceOverviewCountRules, KeysOfListsAndOpenStatesAndMineOnlyWithAUserUid)
{
    EXPECT_EQ(serviceOverviewCountKey(L::pastReady), "workspace.open.past-ready");
    EXPECT_EQ(serviceOverviewCountKey(L::readyThisWeek), "workspace.calendar.this-week");
    EXPECT_EQ(serviceOverviewCountKey(L::completed7Days), "workspace.completed.7-days");
    EXPECT_EQ(serviceOverviewOpenStateCountKey(ServiceStateENUM::atExternalWorkshop), "now.state.AT_EXTERNAL_WORKSHOP");

    const QTimeZone oslo("Europe/Oslo");
    const QDateTime now(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC);
    const QList<L> lists = serviceOverviewToDoLists(false, {});
    const auto withUid = serviceOverviewBuiltInCountQueries(lists, now, {}, "store-1", "user-1", oslo);
    ASSERT_EQ(withUid.size(), 5);
    EXPECT_EQ(withUid[0].queryKey, "workspace.open.mine");
    EXPECT_EQ(withUid[0].query.assignedUserUids, QList<QString>{"user-1"});
    // An empty user uid drops the query for mine instead of sending it without an assigned user,
    // so four of the five lists are asked and the rest keep their order.
    const auto withoutUid = serviceOverviewBuiltInCountQueries(lists, now, {}, "store-1", "", oslo);
    EXPECT_EQ(keysOf(withoutUid),
              (QStringList{"workspace.open.ready-today", "workspace.open.past-ready", "workspace.open.up-for-grabs",
                           "workspace.calendar.this-week"}));

    // Each open state gets a query of its own, limited to the one state, the given store and open
    // cases. The checks by index fix the order too: AWAITING_PRODUCT first, inProgress fourth,
    // READY_FOR_PICKUP last.
    const auto open = serviceOverviewOpenStateCountQueries("store-1");
    ASSERT_EQ(open.size(), 8);
    EXPECT_EQ(open[0].queryKey, "now.state.AWAITING_PRODUCT");
    EXPECT_EQ(open[7].queryKey, "now.state.READY_FOR_PICKUP");
    EXPECT_EQ(open[3].query.serviceStates, QList<ServiceStateENUM>{ServiceStateENUM::inProgress});
    EXPECT_EQ(open[3].query.caseStoreUids, QList<QString>{"store-1"});
    EXPECT_EQ(open[3].query.open, true);
}

// 45 keys make batches of 20, 20 and 5, so the second begins with key 20. For the cards, the
// fixture's four lists are cut to the three with showAsCard set, list-bikes being the last.
TEST(ServiceOverviewCountRules, BatchesOfTwentyAndCardsInOrder)
{
    QStringList keys;
    for (int i = 0; i < 45; ++i)
        keys.append(QString::number(i));
    const auto batches = serviceOverviewCountBatches(keyed(keys));
    ASSERT_EQ(batches.size(), 3);
    EXPECT_EQ(batches[0].size(), 20);
    EXPECT_EQ(batches[2].size(), 5);
    EXPECT_EQ(batches[1].first().queryKey, "20");

    const auto all = overviewSavedLists();
    ASSERT_EQ(all.size(), 4);
    EXPECT_TRUE(all[0].showAsCard) << all[0].savedListUid.toStdString();
    const auto cards = serviceOverviewSavedListCards(all);
    ASSERT_EQ(cards.size(), 3);
    EXPECT_EQ(cards[2].savedListUid, "list-bikes");
}

// The distinction decides who gets the blame: a 400 or 404 may come from a filter that names
// something gone, while a 500 or an exception of another type, such as the runtime_error here,
// says nothing about the list and must not mark it as broken.
TEST(ServiceOverviewCountRules, OnlyRefusalsWith400Or404AreBrokenLists)
{
    EXPECT_TRUE(serviceOverviewIsBrokenListRefusal(overviewRefusal(400, "x")));
    EXPECT_TRUE(serviceOverviewIsBrokenListRefusal(overviewRefusal(404, "x")));
    EXPECT_FALSE(serviceOverviewIsBrokenListRefusal(overviewRefusal(500, "x")));
    EXPECT_FALSE(serviceOverviewIsBrokenListRefusal(std::make_exception_ptr(std::runtime_error("offline"))));
}

// Twenty built-in queries fill the first batch exactly, so the two cards open a second one. The
// figures follow from the positions: b19 is the twentieth key of its batch and gets 20, list-bikes
// the second of its own and gets 2.
TEST(ServiceOverviewCounting, TwentyBuiltInQueriesPutTheCardsInABatchOfTheirOwn)
{
    QStringList builtIns;
    for (int i = 0; i < 20; ++i)
        builtIns.append(QStringLiteral("b%1").arg(i));
    FakeCounter counter;
    const auto answer =
        test::runTask(countServiceOverview(keyed(builtIns), counter.function(), keyed({"list-bench", "list-bikes"})));
    ASSERT_EQ(counter.batches.size(), 2);
    EXPECT_EQ(counter.batches[0], builtIns);
    EXPECT_EQ(counter.batches[1], (QStringList{"list-bench", "list-bikes"}));
    EXPECT_EQ(answer.counts.value("b19"), 20);
    EXPECT_EQ(answer.counts.value("list-bikes"), 2);
    EXPECT_FALSE(answer.builtInsCountsFailure);
    EXPECT_FALSE(answer.savedListsCountsFailure);
}

// The first batch of five is refused with 400 and gives no figures. The built-ins then go
// together, as they are not under suspicion, and each card goes alone, so that only list-gone is
// refused again and the two others are counted.
TEST(ServiceOverviewCounting, OneBrokenCardOfThreeAsksTheBuiltInsAgainTogetherAndEachCardAlone)
{
    FakeCounter counter;
    counter.broken = {"list-gone"};
    const auto answer = test::runTask(countServiceOverview(keyed({"b0", "b1"}), counter.function(),
                                                           keyed({"list-bench", "list-gone", "list-bikes"})));
    ASSERT_EQ(counter.batches.size(), 5);
    EXPECT_EQ(counter.batches[0], (QStringList{"b0", "b1", "list-bench", "list-gone", "list-bikes"}));
    EXPECT_EQ(counter.batches[1], (QStringList{"b0", "b1"}));
    EXPECT_EQ(counter.batches[2], QStringList{"list-bench"});
    EXPECT_EQ(counter.batches[3], QStringList{"list-gone"});
    EXPECT_EQ(counter.batches[4], QStringList{"list-bikes"});
    EXPECT_EQ(answer.counts.value("b1"), 2);
    // Both cards have the figure 1 because each was first in a batch of its own; in the refused
    // batch they stood third and fifth.
    EXPECT_EQ(answer.counts.value("list-bench"), 1);
    EXPECT_EQ(answer.counts.value("list-bikes"), 1);
    EXPECT_FALSE(answer.counts.contains("list-gone"));
    // A broken list is kept with the message of its refusal and has no entry in counts, which
    // differs from a count of zero.
    EXPECT_EQ(answer.brokenSavedLists.value("list-gone"), "queries[0].query.serviceStatusUids: st-deleted");
    EXPECT_FALSE(answer.builtInsCountsFailure);
    EXPECT_FALSE(answer.savedListsCountsFailure);
}

// The first batch gets 400 because of list-gone, and the built-ins asked again get 404. That
// status would mark a saved list as broken, but for built-ins it becomes their group's failure,
// and they are not asked once more. The card is still tried alone and found broken.
TEST(ServiceOverviewCounting, ASecondRefusalOfTheBuiltInsSetsTheirFailureWithoutAThirdAsk)
{
    FakeCounter counter;
    counter.broken = {"list-gone"};
    counter.refuseOthersTimes = 1;
    const auto answer =
        test::runTask(countServiceOverview(keyed({"b0", "b1"}), counter.function(), keyed({"list-gone"})));
    // Counts the batches that hold b0 rather than all batches, since the card's own request is in
    // the log as well.
    int builtInAsks = 0;
    for (const QStringList& batch : counter.batches)
        builtInAsks += batch.contains("b0") ? 1 : 0;
    EXPECT_EQ(builtInAsks, 2);
    EXPECT_EQ(answer.builtInsCountsFailure, "A status is gone");
    EXPECT_FALSE(answer.counts.contains("b0"));
    EXPECT_TRUE(answer.brokenSavedLists.contains("list-gone"));
}

// Two runs: one where the answer brings a key nobody asked for, which must not reach the counts,
// and one where every batch fails with 500.
TEST(ServiceOverviewCounting, AForeignKeyIsIgnoredAndOnlyTheFirstFailureOfEachGroupIsKept)
{
    FakeCounter counter;
    counter.foreignKey = QStringLiteral("someone-else");
    const auto clean = test::runTask(countServiceOverview(keyed({"b0"}), counter.function(), {}));
    EXPECT_EQ(clean.counts.keys(), QList<QString>{"b0"});

    QStringList many;
    for (int i = 0; i < 41; ++i)
        many.append(QStringLiteral("b%1").arg(i));
    FakeCounter failing;
    // The 41 built-ins and the card make the batches b0 to b19, b20 to b39, and b40 with list-x,
    // so each of the three holds one failing key. A 500 does not split a batch: had b40 been asked
    // again without the card, it would have been counted and the counts would not be empty.
    failing.failing = {"b0", "b20", "list-x"};
    const auto failed = test::runTask(countServiceOverview(keyed(many), failing.function(), keyed({"list-x"})));
    // Three batches failed, the one of b40 and the card did not count.
    EXPECT_EQ(failed.builtInsCountsFailure, "The count failed");
    EXPECT_EQ(failed.savedListsCountsFailure, "The count failed");
    EXPECT_TRUE(failed.counts.isEmpty());
}

// Steps through one map of counts that is changed along the way, so each block builds on the
// figures left by the one before it. Moving a block changes the numbers the later ones expect.
TEST(ServiceOverviewOpenStates, RowsTotalAndBarFractions)
{
    QMap<QString, qint64> counts;
    for (const ServiceStateENUM s : serviceOverviewOpenStates())
        counts.insert(serviceOverviewOpenStateCountKey(s), 0);
    counts[serviceOverviewOpenStateCountKey(ServiceStateENUM::inProgress)] = 10;
    counts[serviceOverviewOpenStateCountKey(ServiceStateENUM::notStarted)] = 5;
    counts[serviceOverviewOpenCountKey()] = 15;
    const auto rows = serviceOverviewOpenStateRows(counts);
    // Eight states are counted but seven rows come out: the external workshop row is left out at
    // zero, while other states at zero, such as readyForPickup, keep theirs.
    ASSERT_EQ(rows.size(), 7);
    for (const auto& r : rows)
        EXPECT_NE(r.state, ServiceStateENUM::atExternalWorkshop);
    EXPECT_EQ(serviceOverviewOpenStatesTotal(counts), 15);
    // A bar is measured against the largest row: 10 of 10 gives 1.0 and 5 of 10 gives 0.5. The
    // -1.0 stands for a state without a row, so that a missing row can't pass for an empty bar.
    const auto fractionOf = [&](ServiceStateENUM s) {
        for (const auto& r : rows)
            if (r.state == s)
                return serviceOverviewOpenStateBarFraction(r, rows);
        return -1.0;
    };
    EXPECT_DOUBLE_EQ(fractionOf(ServiceStateENUM::inProgress), 1.0);
    EXPECT_DOUBLE_EQ(fractionOf(ServiceStateENUM::notStarted), 0.5);
    EXPECT_DOUBLE_EQ(fractionOf(ServiceStateENUM::readyForPickup), 0.0);

    // With a count of 2 the workshop row appears. The states now sum to 17 against an open count
    // of 15, and as nothing is left over, no unknown row is added.
    counts[serviceOverviewOpenStateCountKey(ServiceStateENUM::atExternalWorkshop)] = 2;
    EXPECT_EQ(serviceOverviewOpenStateRows(counts).size(), 8);

    // Three open cases in no state the client knows: a row of their own, last, as unknown.
    counts[serviceOverviewOpenCountKey()] = 20;
    const auto withOthers = serviceOverviewOpenStateRows(counts);
    ASSERT_EQ(withOthers.size(), 9);
    EXPECT_EQ(withOthers.last(), (ServiceOverviewOpenStateRow{ServiceStateENUM::unknown, 3}));
    EXPECT_EQ(serviceOverviewOpenStatesTotal(counts), 20);

    // A missing state key: that row has no count, and without every state's figure no rest is
    // guessed; the total stands as counted.
    counts.remove(serviceOverviewOpenStateCountKey(ServiceStateENUM::waitingSupplier));
    const auto missing = serviceOverviewOpenStateRows(counts);
    EXPECT_EQ(missing.size(), 8);
    EXPECT_NE(missing.last().state, ServiceStateENUM::unknown);
    EXPECT_EQ(serviceOverviewOpenStatesTotal(counts), 20);
    // The rows in missing were made before this removal, so the checks below still look at the
    // state without a waitingSupplier figure.
    counts.remove(serviceOverviewOpenCountKey());
    EXPECT_FALSE(serviceOverviewOpenStatesTotal(counts)) << "the total is its own count, not the rows' sum";
    bool found = false;
    for (const auto& r : missing)
        if (r.state == ServiceStateENUM::waitingSupplier) {
            found = true;
            EXPECT_FALSE(r.count);
            EXPECT_DOUBLE_EQ(serviceOverviewOpenStateBarFraction(r, missing), 0.0);
        }
    EXPECT_TRUE(found);
    // Before any counts exist there is no total, but the seven usual rows are already there, so a
    // view can lay them out while it waits.
    EXPECT_FALSE(serviceOverviewOpenStatesTotal(std::nullopt));
    EXPECT_EQ(serviceOverviewOpenStateRows(std::nullopt).size(), 7);
}

// The groups are asked in the order built-ins, open states, saved lists. When the same counting
// error hit both kinds of query, only the first group tells it and the two others stay silent.
TEST(ServiceOverviewStateRules, TheThreeFailureMessagesNeverRepeatOneText)
{
    ServiceOverviewCountsState s;
    s.builtInsCountsFailure = QStringLiteral("Counting failed");
    s.savedListsCountsFailure = QStringLiteral("Counting failed");
    EXPECT_EQ(s.builtInsFailureMessage(), "Counting failed");
    EXPECT_FALSE(s.openStatesFailureMessage());
    EXPECT_FALSE(s.savedListsFailureMessage());

    // A failed stores read takes the place of the counting error in the first group. That error
    // then has to be told elsewhere, and the open states show it.
    s.otherStoreUids = AsyncData<QList<QString>>::failed(QStringLiteral("Stores unread"));
    EXPECT_EQ(s.builtInsFailureMessage(), "Stores unread");
    EXPECT_EQ(s.openStatesFailureMessage(), "Counting failed");
    EXPECT_EQ(s.savedListsFailureMessage(), "Counting failed");

    // An unread list of saved lists wins over a failed count of them, and it keeps the group
    // visible although there is no card to show. A read that completed with no lists hides the
    // group.
    s.savedLists = AsyncData<QList<ServiceSavedList>>::failed(QStringLiteral("Lists unread"));
    EXPECT_EQ(s.savedListsFailureMessage(), "Lists unread");
    EXPECT_TRUE(s.showsSavedLists());

    ServiceOverviewCountsState none;
    none.savedLists = AsyncData<QList<ServiceSavedList>>::complete({});
    EXPECT_FALSE(none.showsSavedLists());
    EXPECT_FALSE(none.countFor("workspace.open.mine"));
}

// ---- Controller

class ServiceOverviewCountsCubitTest : public ::testing::Test {
protected:
    // Wires the lambdas to this fixture and creates the cubit, which starts its first read without
    // a further call. Flags that should affect that read must therefore be set before this. With
    // withUserUid false the user has no tenantUser.
    std::shared_ptr<ServiceOverviewCountsCubit> made(bool withUserUid = true)
    {
        ServiceOverviewCountsBackend b;
        b.listServiceOrderStores = [this](QString) -> QCoro::Task<QList<ServiceStore>> {
            // Counted before a possible failure, so a failed read counts as a read. The flag is
            // looked at on each call, which lets a test fail the first read and let the retry
            // through.
            ++storeReads;
            if (storesFail)
                std::rethrow_exception(overviewRefusal(500, "Stores unread"));
            co_return overviewStores();
        };
        b.hasExternalWorkshops = [this](QString) -> QCoro::Task<bool> {
            ++workshopReads;
            co_return false;
        };
        b.listAllServiceSavedLists = [this](QString) -> QCoro::Task<QList<ServiceSavedList>> {
            ++savedListReads;
            QList<ServiceSavedList> lists = overviewSavedLists();
            for (ServiceSavedList& list : lists)
                if (list.savedListUid == QLatin1String("list-gone") && goneFixed)
                    list.filters.serviceStatusUids.reset();
            co_return lists;
        };
        b.getCountOfServiceOrders = [this](ServiceOrderCountsRequest request,
                                           QString tenantUid) -> QCoro::Task<ServiceOrderCounts> {
            EXPECT_EQ(tenantUid, "tenant-1");
            // Logged ahead of the refusal and the gate, so a test sees refused requests and those
            // still waiting.
            requests.append(keysOf(request.queries));
            if (refuseGone && keysOf(request.queries).contains(QStringLiteral("list-gone")) && !goneFixed)
                std::rethrow_exception(overviewRefusal(400, "The search names a service status that no longer exists"));
            if (hold) {
                // Each held request gets a gate of its own, in the order of arrival, so a test can
                // let answers in out of order. The local copy of the pointer keeps the gate alive
                // while the vector grows.
                auto waiting = gates.emplace_back(std::make_shared<Completer<bool>>());
                co_await *waiting;
            }
            ServiceOrderCounts counts;
            // The figure is countBase plus the length of the key: list-bench and list-bikes have
            // ten characters each and give 10 with a base of 0. The base is read after the gate
            // opens, so a held request answers with its value at that moment.
            for (const auto& q : request.queries)
                counts.results.append({q.queryKey, countBase + qint64(q.queryKey.size())});
            co_return counts;
        };
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        if (withUserUid) {
            TenantUser tenantUser;
            tenantUser.tenantUserUid = QStringLiteral("user-1");
            user.tenantUser = tenantUser;
        }
        cubit = ServiceOverviewCountsCubit::create(b, "store-1", QTimeZone("Europe/Oslo"), user,
                                                   [] { return QDateTime(QDate(2026, 12, 28), QTime(9, 0), Qt::UTC); });
        return cubit;
    }
    // Closes the cubit while the flags, logs and gates its backend lambdas point to are still
    // alive.
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }

    std::shared_ptr<ServiceOverviewCountsCubit> cubit;
    QList<QStringList> requests;
    // Filled only while hold is set. The gates of one refresh lie next to each other, one for each
    // of its requests.
    std::vector<std::shared_ptr<Completer<bool>>> gates;
    bool hold = false;
    bool storesFail = false;
    // The backend refuses any request that counts list-gone, until its filters are mended.
    bool refuseGone = false;
    bool goneFixed = false;
    qint64 countBase = 0;
    int storeReads = 0, workshopReads = 0, savedListReads = 0;
};

// Holding the answers is what proves the point: both requests are seen while no gate is open, so
// the second did not wait for the answer to the first.
TEST_F(ServiceOverviewCountsCubitTest, AllBatchesGoAtOnceAndTheStoresAreReadOnceWhileSavedListsAreReadEachTime)
{
    hold = true;
    made();
    ASSERT_TRUE(test::pumpUntil([&] { return requests.size() == 2; }));
    // Twelve to-do and completed lists with two other stores, eight open states, all open cases,
    // then the cards.
    EXPECT_EQ(requests[0].size(), 20);
    EXPECT_EQ(requests[0].first(), "workspace.open.mine");
    // The count of every open case follows the open states, ahead of the cards.
    EXPECT_EQ(requests[1], (QStringList{"now.open", "list-bench", "list-gone", "list-bikes"}));
    EXPECT_TRUE(cubit->state().isReading);
    // On a first read there are no earlier figures to keep, so the counts have no data until the
    // answers are in.
    EXPECT_FALSE(cubit->state().counts.data);
    for (auto& gate : gates)
        gate->complete(true);
    ASSERT_TRUE(test::pumpUntil([&] { return !cubit->state().isReading; }));
    EXPECT_EQ(cubit->state().countFor("list-bikes"), 10);
    EXPECT_EQ(cubit->state().otherStoreUids.data, (QList<QString>{"store-2", "store-3"}));

    // Must be cleared before the refresh: runTask waits for the task to end, and nothing would
    // open new gates meanwhile.
    hold = false;
    test::runTask(cubit->onRefreshed());
    EXPECT_EQ(storeReads, 1);
    EXPECT_EQ(workshopReads, 1);
    EXPECT_EQ(savedListReads, 2);
}

// A saved list the backend refused stays marked broken on later refreshes without being asked
// again, until its filters change.
TEST_F(ServiceOverviewCountsCubitTest, ABrokenCardIsNotCountedAgainUntilItsFiltersChange)
{
    refuseGone = true;
    made();
    // Asking for a request as well as for the end of reading keeps the wait from ending before the
    // first read has got as far as counting.
    ASSERT_TRUE(test::pumpUntil([&] { return !requests.isEmpty() && !cubit->state().isReading; }));
    const auto asksForGone = [&] {
        int n = 0;
        for (const QStringList& r : requests)
            n += r.contains(QStringLiteral("list-gone")) ? 1 : 0;
        return n;
    };
    // The batch with it, then it alone.
    EXPECT_EQ(asksForGone(), 2);
    EXPECT_EQ(cubit->state().brokenSavedLists.value("list-gone"),
              "The search names a service status that no longer exists");
    EXPECT_EQ(cubit->state().countFor("list-bikes"), 10);
    for (int refresh = 0; refresh < 3; ++refresh)
        test::runTask(cubit->onRefreshed());
    EXPECT_EQ(asksForGone(), 2) << "not asked again";
    EXPECT_EQ(cubit->state().brokenSavedLists.value("list-gone"),
              "The search names a service status that no longer exists");
    EXPECT_EQ(cubit->state().countFor("list-bikes"), 10);

    // The mended list is asked once more, and as it is no longer refused, that one request is
    // enough: 2 + 1 = 3.
    goneFixed = true;
    test::runTask(cubit->onRefreshed());
    EXPECT_EQ(asksForGone(), 3);
    EXPECT_FALSE(cubit->state().brokenSavedLists.contains("list-gone"));
    EXPECT_TRUE(cubit->state().countFor("list-gone").has_value());
}

// The first figure checked must be absent, not zero, as nothing was asked for it; the second shows
// that the rest of the lists were still counted.
TEST_F(ServiceOverviewCountsCubitTest, NoMineFigureWithoutAUserUid)
{
    made(false);
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().counts.isComplete(); }));
    for (const QStringList& r : requests)
        EXPECT_FALSE(r.contains("workspace.open.mine"));
    EXPECT_FALSE(cubit->state().countFor("workspace.open.mine"));
    EXPECT_TRUE(cubit->state().countFor("workspace.open.past-ready"));
}

TEST_F(ServiceOverviewCountsCubitTest, AnOvertakenRefreshPublishesNothingAndEarlierFiguresStayWhileReading)
{
    made();
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().counts.isComplete(); }));
    const auto first = cubit->state().countFor("list-bench");
    ASSERT_TRUE(first);

    hold = true;
    countBase = 100;
    auto older = cubit->onRefreshed();
    // The first read ran without hold and left no gates, so gates 0 and 1 belong to the older
    // refresh and 2 and 3 to the newer one, two requests each.
    ASSERT_TRUE(test::pumpUntil([&] { return gates.size() == 2; }));
    // Earlier figures stay while the new ones are read.
    EXPECT_TRUE(cubit->state().isReading);
    EXPECT_EQ(cubit->state().countFor("list-bench"), first);
    countBase = 200;
    auto newer = cubit->onRefreshed();
    ASSERT_TRUE(test::pumpUntil([&] { return gates.size() == 4; }));
    // The newer read ends first; the older one's later answers publish nothing.
    gates[2]->complete(true);
    gates[3]->complete(true);
    test::runTask(std::move(newer));
    EXPECT_EQ(cubit->state().countFor("list-bench"), 200 + 10);
    EXPECT_FALSE(cubit->state().isReading);
    int changes = 0;
    // Connected only after the newer refresh has ended, so whatever is counted here can come only
    // from the older one finishing late.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++changes; });
    gates[0]->complete(true);
    gates[1]->complete(true);
    test::runTask(std::move(older));
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(cubit->state().countFor("list-bench"), 200 + 10);
}

// A failed stores read does not stop the counting: the five lists that need no other store are
// still asked and get figures. The retry reads the stores again, which makes two reads, and the
// lists for other stores come in.
TEST_F(ServiceOverviewCountsCubitTest, AFailedStoresReadLeavesOutTheOtherStoreListsAndIsTriedAgain)
{
    storesFail = true;
    made();
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().counts.isComplete(); }));
    EXPECT_EQ(cubit->state().builtInsFailureMessage(), "Stores unread");
    EXPECT_EQ(cubit->state().toDoLists().size(), 5);
    EXPECT_FALSE(requests[0].contains("workspace.open.sent-on"));
    storesFail = false;
    test::runTask(cubit->onRetried());
    EXPECT_EQ(storeReads, 2);
    EXPECT_FALSE(cubit->state().builtInsFailureMessage());
    EXPECT_TRUE(cubit->state().countFor("workspace.open.sent-on"));
}

} // namespace service_overview_counts_tests
