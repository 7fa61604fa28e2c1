/*
 * Exercises the cubit of one open shipment box: its scan queue, its writes and its ticks. A test
 * opens the box through a scripted read, scripts further answers, calls the cubit and then
 * compares the state with the requests recorded. Scans are queued and answered one at a time, so
 * those tests pump events until no scan is pending, while the other calls run as tasks to their
 * end. Ticks live in a separate cubit that the fixture shares with the box cubit.
 */
#include <gtest/gtest.h>

#include "service/shipments/cubit/service_shipment_cubit.h"
#include "service/shipments/cubit/service_shipment_ticks_cubit.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace service_shipment_cubit_tests {

const QString kStore = QStringLiteral("/tenants/tenant-1/stores/store-1");
const QString kBox = kStore + "/serviceshipments/box-1";
const QString kItems = kBox + "/items";
const QString kTakeBack = kBox + "/takeback";
using K = ServiceShipmentScanFeedbackENUM;

api::Json boxJson() { return test::loadWireFixture("service_shipments", "box_packing.json"); }
QByteArray dumped(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }
QByteArray fixture(const char* name) { return test::fixtureAnswer("service_shipments", name); }

// The box with the extra case added.
QByteArray boxWithAddedCase()
{
    api::Json box = boxJson();
    box["items"].push_back(test::loadWireFixture("service_shipments", "added_item.json"));
    return dumped(box);
}

// Replaces only the uid and number of the fixture order, so a lookup can answer with whichever
// case the test needs.
QByteArray caseNumbered(const char* uid, const char* number)
{
    api::Json order = test::loadWireFixture("service", "service_order.json");
    order["serviceOrderUid"] = uid;
    order["serviceNumber"] = number;
    return dumped(order);
}

// Flattens feedback to kind, number and turn, such as "2 SO-1003 #1", so one comparison covers
// content and order. The kind is the enum's integer value, so reordering the enum changes these
// strings.
QStringList kindsAndNumbers(const QList<ServiceShipmentScanFeedback>& list)
{
    QStringList out;
    for (const auto& f : list)
        out << QStringLiteral("%1 %2 #%3").arg(int(f.kind)).arg(f.number).arg(f.turn);
    return out;
}

class ServiceShipmentCubitTest : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    std::shared_ptr<ServiceShipmentTicksCubit> ticks = ServiceShipmentTicksCubit::create();
    // Null until open() runs, since a test may want to change the box first. TearDown checks for
    // that.
    std::shared_ptr<ServiceShipmentCubit> cubit;

    // The read is scripted before onInit asks for it. Opening costs one GET of the box, so later
    // counts of that path start from 1.
    void open(QByteArray box = dumped(boxJson()))
    {
        TallyraUser user;
        user.tenantUid = QStringLiteral("tenant-1");
        user.storeUid = QStringLiteral("store-1");
        cubit = ServiceShipmentCubit::create("box-1", user, ServiceRepository(test::coreApiOver(client)), ticks);
        client->script("GET", kBox, 200, std::move(box));
        test::runTask(cubit->onInit());
        ASSERT_TRUE(cubit->state().shipment.isComplete());
    }
    void TearDown() override
    {
        if (cubit)
            cubit->close();
    }
    // Compares the path alone, without query, and adds one for each request where both method and
    // path match.
    int count(const QString& method, const QString& path) const
    {
        int n = 0;
        for (const auto& s : client->sent)
            n += s.method == method && s.url.path() == path;
        return n;
    }
    bool queueEmpty() const { return cubit->state().pendingScans == 0; }
};

TEST_F(ServiceShipmentCubitTest, BlankScansQueueNothingAndKnownCasesCallNothing)
{
    open();
    int changes = 0;
    // Connected after open(), so the changes made by loading the box are not counted.
    QObject::connect(cubit.get(), &CubitBase::changed, [&] { ++changes; });
    cubit->onCaseNumberScanned("   ");
    cubit->onCaseNumberScanned("");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(cubit->state().pendingScans, 0);

    const qsizetype before = client->sent.size();
    // Matching ignores outer blanks and letter case, and the feedback shows the number as the box
    // has it, not as it was scanned.
    cubit->onCaseNumberScanned(" so-1002 ");
    ASSERT_TRUE(test::pumpUntil([&] { return queueEmpty(); }));
    EXPECT_EQ(client->sent.size(), before) << "a case already in the box calls nothing";
    ASSERT_TRUE(cubit->state().scanFeedback.value);
    EXPECT_EQ(cubit->state().scanFeedback.value->kind, K::alreadyIn);
    EXPECT_EQ(cubit->state().scanFeedback.value->number, "SO-1002");
    EXPECT_EQ(cubit->state().scanFeedback.value->serviceOrderUid, QString("so-2"));
}

TEST_F(ServiceShipmentCubitTest, TwoUnknownScansRefuseNewestFirstAndALaterSuccessClearsBoth)
{
    open();
    const QString byNumber = kStore + "/serviceorders/numbers/SO-1003";
    client->script("GET", byNumber, 404, fixture("unknown_case.json"));
    client->script("GET", byNumber, 404, fixture("unknown_case.json"));
    // Holding the first lookup keeps both scans pending long enough to be counted. Each scan then
    // uses up one of the two scripted 404 answers.
    client->holdNext("GET", byNumber);
    cubit->onCaseNumberScanned("SO-1003");
    cubit->onCaseNumberScanned("SO-1003");
    EXPECT_EQ(cubit->state().pendingScans, 2) << "the second waits behind the first";
    client->releaseOldest("GET", byNumber);
    ASSERT_TRUE(test::pumpUntil([&] { return queueEmpty(); }));
    const auto refusals = cubit->state().scanRefusals;
    // Turns are numbered in scan order, so newest first means #2 before #1. The same number
    // refused twice stays as two entries.
    EXPECT_EQ(kindsAndNumbers(refusals), QStringList({"2 SO-1003 #2", "2 SO-1003 #1"}));
    EXPECT_FALSE(refusals[0].message.isEmpty()) << "the failure text goes with the refusal";
    EXPECT_EQ(count("GET", kBox), 1) << "a failed addition rereads nothing";

    // The lookup path keeps the lower case of the scan, while the answer carries SO-1003. That
    // success must clear the refusals although the scanned spelling differs from theirs.
    client->script("GET", kStore + "/serviceorders/numbers/so-1003", 200, caseNumbered("so-3", "SO-1003"));
    client->script("POST", kItems, 200, boxWithAddedCase());
    cubit->onCaseNumberScanned("so-1003");
    ASSERT_TRUE(test::pumpUntil([&] { return queueEmpty(); }));
    EXPECT_TRUE(cubit->state().scanRefusals.isEmpty());
    const auto& added = *cubit->state().scanFeedback.value;
    // The two refused scans took turns 1 and 2, so this one is turn 3.
    EXPECT_EQ(added, (ServiceShipmentScanFeedback{K::added, "SO-1003", "Battery swells", "", QString("so-3"), 3}));
    EXPECT_EQ(cubit->state().shipment.data->items.size(), 3) << "the box is published with the answer";
    EXPECT_EQ(client->sent.last().bodyText(), QString(R"({"serviceOrderUids":["so-3"]})"));
}

TEST_F(ServiceShipmentCubitTest, ScannedNumberStaysOnePathSegment)
{
    open();
    // A general answer serves whatever path is asked, so the path can be judged afterwards from
    // the recorded request.
    client->answer = RecordingClient::respond(404, fixture("unknown_case.json"));
    cubit->onCaseNumberScanned("A/1?x#y");
    ASSERT_TRUE(test::pumpUntil([&] { return queueEmpty(); }));
    const QUrl asked = client->sent.last().url;
    // Compared in encoded form, because decoding would hide the difference. Left raw, the slash
    // would start a new segment, the question mark a query and the hash a fragment.
    EXPECT_EQ(asked.path(QUrl::FullyEncoded), kStore + "/serviceorders/numbers/A%2F1%3Fx%23y");
    EXPECT_FALSE(asked.hasQuery());
    EXPECT_FALSE(asked.hasFragment());
}

TEST_F(ServiceShipmentCubitTest, ClosingWithThreeQueuedSendsOnlyTheRunningOne)
{
    open();
    for (const char* n : {"SO-2002", "SO-2003"})
        client->script("GET", kStore + "/serviceorders/numbers/" + n, 200, caseNumbered("so-x", n));
    // With the POST held, the picked case stays running and the two scans stay queued behind it.
    client->hold("POST", kItems);
    client->script("POST", kItems, 200, boxWithAddedCase());
    // A picked case already has its uid, so it goes straight to the POST without a lookup by
    // number.
    ServiceOrder picked;
    picked.serviceOrderUid = "so-3";
    picked.serviceNumber = "SO-1003";
    cubit->onCasePicked(picked);
    cubit->onCaseNumberScanned("SO-2002");
    cubit->onCaseNumberScanned("SO-2003");
    // Waits until the addition is really on its way, otherwise close() could come before anything
    // was sent.
    ASSERT_TRUE(test::pumpUntil([&] { return count("POST", kItems) == 1; }));
    EXPECT_EQ(cubit->state().pendingScans, 3);
    cubit->close();
    client->release("POST", kItems);
    // Leaves time for a queued scan to start wrongly after the release. Without it the zero counts
    // below would prove little.
    test::pumpEvents(100);
    EXPECT_EQ(count("POST", kItems), 1);
    EXPECT_EQ(count("GET", kStore + "/serviceorders/numbers/SO-2002"), 0);
    EXPECT_EQ(count("GET", kStore + "/serviceorders/numbers/SO-2003"), 0);
}

TEST_F(ServiceShipmentCubitTest, FailedWritesRereadAndAnUnchangedReceiverWritesNothing)
{
    open();
    const QString item = kItems + "/so-1";
    client->script("DELETE", item, 409, fixture("case_closed.json"));
    client->script("GET", kBox, 200, dumped(boxJson()));
    // A copy, because the reread after the failed removal replaces the state this item came from.
    ServiceShipmentItem first = cubit->state().shipment.data->items[0];
    test::runTask(cubit->onCaseRemoved(first));
    EXPECT_TRUE(cubit->state().itemWrite.isError());
    // One read from opening plus one after the failure makes 2. The failed tracking number write
    // below brings it to 3.
    EXPECT_EQ(count("GET", kBox), 2) << "a failed removal rereads";

    client->script("PUT", kBox, 500, fixture("case_closed.json"));
    client->script("GET", kBox, 200, dumped(boxJson()));
    test::runTask(cubit->onTrackingNumberChanged("  70712345  "));
    // The reread follows the failed PUT, so the PUT is the last request but one. The number is
    // sent without its outer blanks.
    EXPECT_EQ(client->sent[client->sent.size() - 2].bodyText(), QString(R"({"trackingNumber":"70712345"})"));
    EXPECT_TRUE(cubit->state().factWrite.isError());
    EXPECT_EQ(cubit->state().factRefusals, 1);
    EXPECT_EQ(count("GET", kBox), 3);

    const ServiceShipmentState before = cubit->state();
    const qsizetype sent = client->sent.size();
    // The box already goes to store-2, so this must neither send a request nor touch the state.
    test::runTask(cubit->onReceiverChanged({ServiceShipmentReceiverKindENUM::store, "store-2"}));
    EXPECT_EQ(client->sent.size(), sent);
    EXPECT_EQ(cubit->state(), before);

    client->script("PUT", kBox, 200, dumped(boxJson()));
    test::runTask(cubit->onReceiverChanged({ServiceShipmentReceiverKindENUM::externalWorkshop, "ext-1"}));
    // Here the PUT itself is the last request: a successful write takes the box from its answer
    // and does not read it again. Only the changed fact is in the body.
    EXPECT_EQ(client->sent.last().bodyText(), QString(R"({"receiverExternalWorkshopUid":"ext-1"})"));
    EXPECT_TRUE(cubit->state().factWrite.isComplete());
}

TEST_F(ServiceShipmentCubitTest, TicksReconciledAfterARereadAndHolderUntouchedWhenNothingChanged)
{
    api::Json box = boxJson();
    box["status"] = "IN_TRANSIT";
    open(dumped(box));
    cubit->onTickScanned(" so-1002 ");
    cubit->onTickToggled("so-1", true);
    // so-2 was ticked first yet comes second, so the list does not follow the order of ticking.
    EXPECT_EQ(cubit->ticks(), (QList<QString>{"so-1", "so-2"}));
    cubit->onTickScanned("SO-1002");
    EXPECT_EQ(cubit->state().scanFeedback.value->kind, K::alreadyTicked);
    cubit->onTickScanned("SO-9");
    EXPECT_EQ(cubit->state().scanFeedback.value->kind, K::notOnShipment);
    // Only scans take a turn: the two scans of SO-1002 are 1 and 2, SO-9 is 3, and the toggle in
    // between takes none.
    EXPECT_EQ(cubit->state().scanFeedback.value->turn, 3);

    int holderChanges = 0;
    // Listens to the shared tick holder itself, so a write of identical ticks that still notifies
    // would be noticed.
    QObject::connect(ticks.get(), &CubitBase::changed, [&] { ++holderChanges; });
    client->script("GET", kBox, 200, dumped(box));
    test::runTask(cubit->onRefreshed());
    EXPECT_EQ(holderChanges, 0) << "nothing changed, nothing written";

    // Index 1 is so-2. Once it is received its tick must go, while so-1 keeps its own, all in one
    // change of the holder.
    box["items"][1]["receivedAt"] = "2026-12-02T09:00:00.000Z";
    box["items"][1]["receivedBy"] = "Kari";
    client->script("GET", kBox, 200, dumped(box));
    test::runTask(cubit->onRefreshed());
    EXPECT_EQ(holderChanges, 1);
    EXPECT_EQ(cubit->ticks(), (QList<QString>{"so-1"}));
    EXPECT_EQ(ticks->state().ticksFor("box-1", "store-2"), (QList<QString>{})) << "another store sees none";

    client->script("GET", kBox, 500, fixture("case_closed.json"));
    test::runTask(cubit->onRefreshed());
    // A failed refresh is reported in its own field, so the box already shown is not lost.
    EXPECT_TRUE(cubit->state().refresh.isError());
    EXPECT_TRUE(cubit->state().shipment.isComplete()) << "the box stays";
}

TEST(ServiceShipmentTicks, KeysKeptApart)
{
    ServiceShipmentTicksState s;
    // Storing no ticks under an unknown key adds no entry, so the state still equals the empty
    // one.
    EXPECT_EQ(s.withTicks({}, "box-1", "store-1"), s);
    QList<QString> mine{"a", "b"};
    s = s.withTicks(mine, "box-1", "store-1").withTicks({"x"}, "", "store-1").withTicks({"c"}, "box-2", "store-1");
    // The state must hold its own list, untouched by later changes to the caller's.
    mine.append("changed later");
    EXPECT_EQ(s.ticksFor("box-1", "store-1"), (QList<QString>{"a", "b"}));
    EXPECT_EQ(s.ticksFor("", "store-1"), (QList<QString>{"x"}));
    EXPECT_EQ(s.ticksFor("box-1", "store-9"), (QList<QString>{}));
    // An empty list removes the entry instead of keeping it empty: three keys were stored and two
    // remain.
    s = s.withTicks({}, "box-2", "store-1");
    EXPECT_EQ(s.entries.size(), 2);
    EXPECT_EQ(s.ticksFor("box-1", "store-1"), (QList<QString>{"a", "b"}));
}

} // namespace service_shipment_cubit_tests
