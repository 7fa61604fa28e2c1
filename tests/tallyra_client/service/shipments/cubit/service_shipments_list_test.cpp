/*
 * Covers the shipment list from the query of each view to paging and late answers, and then the
 * option reads and view counts beside it. The list cubit sends nothing until it has a page size;
 * after that, view, filter and page calls each lead to a read or are ignored, and the tests tell
 * which by counting requests. The options cubit starts reading when it is created, so its answers
 * have to be scripted beforehand. Requests are compared as short texts built from their query
 * parameters.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "core/state/spawn.h"
#include "service/shipments/cubit/service_shipments_cubit.h"
#include "service/shipments/cubit/service_shipments_options_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_shipments_list_tests {

const QString kList = QStringLiteral("/tenants/tenant-1/stores/store-1/serviceshipments");
const QString kBase = QStringLiteral("/tenants/tenant-1/serviceorders/");
using V = ServiceShipmentsViewENUM;

// A page of the one box with the paging given.
QByteArray page(int pageNumber, int pageSize, int totalCount)
{
    api::Json p = api::Json::object();
    p["items"] = api::Json::array({test::loadWireFixture("service_shipments", "box_packing.json")});
    // The total need not match the single item above, because the tests use these numbers only for
    // paging and counting.
    p["paging"] = {{"pageNumber", pageNumber}, {"pageSize", pageSize}, {"totalCount", totalCount}};
    return QByteArray::fromStdString(p.dump());
}

// Picks one section of the shared options fixture, such as "stores" or "failure", and returns it
// as an answer body.
QByteArray options(const char* key)
{
    return QByteArray::fromStdString(test::loadWireFixture("service_orders", "options.json").at(key).dump());
}

TallyraUser storeUser()
{
    TallyraUser user;
    user.tenantUid = QStringLiteral("tenant-1");
    user.storeUid = QStringLiteral("store-1");
    return user;
}

// "direction statuses… receiverKind" of a list request.
QString asked(const RecordingClient::Sent& s)
{
    // A view without a receiver kind leaves two blanks in a row. simplified() joins them, giving
    // for example "INCOMING IN_TRANSIT p1 s20".
    const QUrlQuery q(s.url);
    return (q.queryItemValue("direction") + u' ' + q.allQueryItemValues("statuses").join(',') + u' '
            + q.queryItemValue("receiverKind") + " p" + q.queryItemValue("pageNumber") + " s"
            + q.queryItemValue("pageSize"))
        .simplified();
}

TEST(ServiceShipmentViews, QueriesOfEachView)
{
    using S = ServiceShipmentStatusENUM;
    using D = ServiceShipmentDirectionENUM;
    using R = ServiceShipmentReceiverKindENUM;
    struct Case {
        V view;
        bool showReceived;
        ServiceShipmentListQuery want;
    };
    // Showing received boxes widens the sent and incoming views only. Boxes not sent and boxes at
    // external workshops keep their single status even when the flag is true.
    const Case cases[] = {
        {V::notSent, false, {D::outgoing, {S::notSent}, std::nullopt}},
        {V::notSent, true, {D::outgoing, {S::notSent}, std::nullopt}},
        {V::sent, false, {D::outgoing, {S::inTransit}, R::store}},
        {V::sent, true, {D::outgoing, {S::inTransit, S::received}, R::store}},
        {V::incoming, true, {D::incoming, {S::inTransit, S::received}, std::nullopt}},
        {V::atExternalWorkshops, true, {D::outgoing, {S::inTransit}, R::externalWorkshop}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(serviceShipmentListQuery(c.view, c.showReceived), c.want) << int(c.view) << c.showReceived;
}

class ServiceShipmentsListTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Follows client, which its initialiser reads. It starts in the sent view, so the first
    // requests ask for OUTGOING and STORE.
    std::shared_ptr<ServiceShipmentsCubit> cubit =
        ServiceShipmentsCubit::create(ServiceRepository(test::coreApiOver(client)), storeUser(), V::sent);
    void TearDown() override { cubit->close(); }
};

TEST_F(ServiceShipmentsListTest, ViewsAndFiltersReadWhatTheyShow)
{
    client->answer = RecordingClient::respond(200, page(1, 20, 41));
    EXPECT_TRUE(client->sent.isEmpty()) << "nothing before the page size";
    test::runTask(cubit->onSetPageSize(20));
    test::runTask(cubit->onShowReceivedChanged(true));
    // The flag was just switched on for the sent view. Changing view must reset it, so RECEIVED is
    // missing from the third request.
    test::runTask(cubit->onViewChanged(V::incoming));
    ASSERT_EQ(client->sent.size(), 3);
    EXPECT_EQ(asked(client->sent[0]), "OUTGOING IN_TRANSIT STORE p1 s20");
    EXPECT_EQ(asked(client->sent[1]), "OUTGOING IN_TRANSIT,RECEIVED STORE p1 s20");
    EXPECT_EQ(asked(client->sent[2]), "INCOMING IN_TRANSIT p1 s20") << "a new view starts without received boxes";

    test::runTask(cubit->onViewChanged(V::incoming));
    EXPECT_EQ(client->sent.size(), 3) << "the view shown reads nothing";

    // This view gets no list from here: the count stays at 3 and the list turns idle instead of
    // keeping the incoming boxes.
    test::runTask(cubit->onViewChanged(V::atExternalWorkshops));
    EXPECT_EQ(client->sent.size(), 3);
    EXPECT_TRUE(cubit->state().itemList.isIdle());
    test::runTask(cubit->onViewChanged(V::notSent));
    EXPECT_EQ(asked(client->sent.last()), "OUTGOING NOT_SENT p1 s20");
    // The fourth request came from entering the not sent view, and this reread is the fifth.
    test::runTask(cubit->onNotSentReread());
    EXPECT_EQ(client->sent.size(), 5) << "the not sent view reads its page again";
}

TEST_F(ServiceShipmentsListTest, PagingStopsAtTheEnds)
{
    client->answer = RecordingClient::respond(200, page(1, 20, 41));
    test::runTask(cubit->onSetPageSize(20));
    test::runTask(cubit->onFetchPreviousPage());
    EXPECT_EQ(client->sent.size(), 1) << "no page before the first";
    // The answer says page 3 although page 2 is asked for. The cubit goes by the answer, so the
    // next page is refused because 60 ≥ 41, and the previous one is 3 − 1 = 2.
    client->answer = RecordingClient::respond(200, page(3, 20, 41));
    test::runTask(cubit->onFetchNextPage());
    EXPECT_EQ(asked(client->sent.last()), "OUTGOING IN_TRANSIT STORE p2 s20");
    test::runTask(cubit->onFetchNextPage());
    EXPECT_EQ(client->sent.size(), 2) << "3 × 20 ≥ 41: the last page";
    test::runTask(cubit->onFetchPreviousPage());
    EXPECT_EQ(asked(client->sent.last()), "OUTGOING IN_TRANSIT STORE p2 s20");
}

TEST_F(ServiceShipmentsListTest, AnOvertakenAnswerIsDropped)
{
    client->answer = RecordingClient::respond(200, page(1, 10, 1));
    // The script is used up by the first read, so that one fails. The read of the second view
    // falls back to the general answer and succeeds.
    client->script("GET", kList, 500, options("failure"));
    client->holdNext("GET", kList);
    // Spawned and not run to its end, since its answer is held and waiting for it here would block
    // the test.
    spawn(cubit->onSetPageSize(10));
    // The first request must be out before the view changes, otherwise the held failure could go
    // to the second view.
    ASSERT_TRUE(test::pumpUntil([&] { return client->sent.size() == 1; }));
    test::runTask(cubit->onViewChanged(V::incoming));
    ASSERT_TRUE(cubit->state().itemList.isComplete());
    client->releaseOldest("GET", kList);
    // Gives the late failure time to arrive, so the checks below show that it was dropped and not
    // merely still under way.
    test::pumpEvents(50);
    EXPECT_TRUE(cubit->state().itemList.isComplete()) << "the first view's failure came last and is dropped";
    EXPECT_EQ(cubit->state().filter.view, V::incoming);
}

class ServiceShipmentsOptionsTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Created by start() only, after scriptReads(), because creation already sets off the reads.
    std::shared_ptr<ServiceShipmentsOptionsCubit> cubit;

    // Each flag swaps one answer for a 500 with the shared failure body. The external workshop
    // reads succeed in all cases.
    void scriptReads(bool storesFail, bool settingsFail, bool statusesFail)
    {
        client->script("GET", kBase + "stores", storesFail ? 500 : 200,
                       storesFail ? options("failure") : options("stores"));
        client->script("GET", kBase + "statuses", statusesFail ? 500 : 200,
                       statusesFail ? options("failure") : options("statuses"));
        client->script("GET", kBase + "settings", settingsFail ? 500 : 200,
                       settingsFail ? options("failure") : options("settings"));
        // Whether any exists, then the active ones: only inactive workshops.
        client->script("GET", kBase + "externalworkshops", 200, options("externalWorkshops"));
        client->script("GET", kBase + "externalworkshops", 200,
                       R"({"items":[],"paging":{"pageNumber":1,"pageSize":100,"totalCount":0}})");
    }
    void start()
    {
        cubit = ServiceShipmentsOptionsCubit::create(ServiceRepository(test::coreApiOver(client)), storeUser());
        // Waits for the reads to end, whether well or badly, so that request counts taken
        // afterwards no longer move.
        ASSERT_TRUE(test::pumpUntil([&] {
            return !cubit->state().isReadingReceivers() && !cubit->state().isReadingArrivedAtStoreStatus()
                && !cubit->state().hasExternalWorkshops.isInProgress();
        }));
    }
    int count(const QString& path) const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.url.path() == path;
        return n;
    }
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }
};

TEST_F(ServiceShipmentsOptionsTest, FailedStoresAreToldAndOnlyTheyAreReadAgain)
{
    scriptReads(true, false, false);
    start();
    // The text comes from the shared failure body and not from the kind of read, so failed
    // settings show the same words.
    EXPECT_EQ(cubit->state().failureMessage(), QString("The job types could not be read"));
    EXPECT_TRUE(cubit->state().offersExternalCases()) << "inactive workshops still exist";
    EXPECT_EQ(cubit->state().arrivedAtStoreStatusUid(), std::nullopt) << "no setting and no ready status";
    EXPECT_EQ(cubit->state().arrivedAtStoreStatusProblem(), std::nullopt);
    // The failed answer is used up, so the retry needs a new one. Nothing is scripted for the
    // other paths, which must not be read again.
    client->script("GET", kBase + "stores", 200, options("stores"));
    test::runTask(cubit->onRetried());
    EXPECT_EQ(count(kBase + "stores"), 2);
    EXPECT_EQ(count(kBase + "statuses"), 1);
    EXPECT_EQ(count(kBase + "settings"), 1);
    // Both of these reads belong to the start: whether any workshop exists, and which are active.
    // The retry adds none.
    EXPECT_EQ(count(kBase + "externalworkshops"), 2);
    EXPECT_TRUE(cubit->state().retry.isComplete());
    EXPECT_EQ(cubit->state().failureMessage(), std::nullopt);
    EXPECT_EQ(cubit->state().storeFor("store-2")->name, "Bergen Workshop");
    EXPECT_EQ(cubit->state().serviceStatusFor("st-bench")->serviceState, ServiceStateENUM::inProgress);
}

TEST_F(ServiceShipmentsOptionsTest, SettingsProblemComesBeforeTheStatuses)
{
    scriptReads(false, true, true);
    start();
    EXPECT_EQ(cubit->state().arrivedAtStoreStatusProblem(), QString("The job types could not be read"));
    EXPECT_EQ(cubit->state().failureMessage(), QString("The job types could not be read"));
}

TEST_F(ServiceShipmentsOptionsTest, ViewCountsKeepOnlyTheCountedViews)
{
    scriptReads(false, false, false);
    start();
    // Answers on one path are used in order: not sent gives 4, sent fails, incoming gives 0.
    client->script("GET", kList, 200, page(1, 1, 4));
    client->script("GET", kList, 500, options("failure"));
    client->script("GET", kList, 200, R"({"items":[],"paging":{"pageNumber":1,"pageSize":1,"totalCount":0}})");
    test::runTask(cubit->onViewCountsRefreshed());
    // The failed view has no entry at all, while a true zero is kept, so an unknown count is not
    // mistaken for an empty view.
    const QMap<V, qint64> want{{V::notSent, 4}, {V::incoming, 0}};
    EXPECT_EQ(cubit->state().viewCounts, want);
    QStringList lists;
    // The option reads of start() were recorded too, so only requests to the list path are kept.
    // They ask for one item a page, as the number comes from the total.
    for (const auto& s : client->sent)
        if (s.url.path() == kList)
            lists << asked(s);
    EXPECT_EQ(lists,
              QStringList({"OUTGOING NOT_SENT p1 s1", "OUTGOING IN_TRANSIT STORE p1 s1", "INCOMING IN_TRANSIT p1 s1"}));
}

} // namespace service_shipments_list_tests
