/*
 * Runs the campaign cubit against a client with scripted answers and checks both what it sends and
 * what its state then holds. A test scripts the answers first, opens a loaded cubit, runs one
 * operation to its end, and then compares the recorded requests and the states with literals.
 * Answers have to be scripted before the call that uses them, and the load of a campaign takes
 * three. States are recorded from the end of the load onwards, so a test counts its own
 * operation's states and not those of the load. Local times are set against a fixed process time
 * zone, which makes the expected UTC texts independent of the computer.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "backoffice/campaigns/open/campaign_open_cubit.h"
#include "core/time/date_utils.h"
#include "data/repository/write_ways.h"
#include "support/device_context_fixture.h"
#include "support/pump.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/scoped_process_time_zone.h"

using namespace tallyra;
using tallyra::test::RecordingClient;

namespace {

// The tenant in these paths has to be the one SetUp() puts into the device info, because scripts
// and recorded requests are matched against whole paths.
const QString kCampaignPath = QStringLiteral("/tenants/tenant-c/campaigns/cmp-7");
const QString kSelectionsPath = kCampaignPath + QStringLiteral("/selections");
const QString kGroupsPath = QStringLiteral("/tenants/tenant-c/product-groups");
const QString kStoresPath = QStringLiteral("/tenants/tenant-c/stores");

using Inclusion = CampaignSelectionItemInclusionENUM;
using Type = CampaignSelectionItemTypeENUM;

QByteArray campaignFixture(const char* name) { return test::fixtureAnswer("campaigns", name); }

// The draft with one field of its answer changed.
QByteArray draftWith(const char* key, const QJsonValue& value)
{
    // The fixture is parsed anew on each call, so changes do not add up from one call to the next.
    // A key the fixture lacks is added.
    QJsonObject o = QJsonDocument::fromJson(campaignFixture("draft_campaign.json")).object();
    o[QLatin1String(key)] = value;
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// A request without a body, or with one that is not a JSON object, gives an empty object, so
// comparing it with a filled literal fails instead of crashing.
QJsonObject bodyOf(const RecordingClient::Sent& sent)
{
    return QJsonDocument::fromJson(sent.bodyText().value_or(QString()).toUtf8()).object();
}

// Comparing parsed objects ignores white space and the order of keys, so the literals can be laid
// out freely. The order inside arrays still counts.
QJsonObject json(const char* text) { return QJsonDocument::fromJson(text).object(); }

// GoogleTest builds a new fixture for each test, so the recorded requests and states start empty.
// Within one test they pile up over all cubits opened there, and tests with a table of cases have
// to clear or replace them.
class CampaignOpenCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-c");
        // The tenant has to be stored before a cubit is opened, since the request paths contain
        // it.
        test::runTask(context.device().setDeviceInfo(info));
    }

    // Returns a cubit whose load is over, whether it succeeded or failed; tests that need the data
    // check for that themselves. The wait uses EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    std::shared_ptr<CampaignOpenCubit> open(const QByteArray& campaign)
    {
        client->script("GET", kCampaignPath, 200, campaign);
        client->script("GET", kGroupsPath, 200, campaignFixture("product_groups.json"));
        client->script("GET", kStoresPath, 200, campaignFixture("stores.json"));
        auto api = test::coreApiOver(client);
        auto cubit = CampaignOpenCubit::create(QStringLiteral("cmp-7"), CampaignRepository(api),
                                               ProductGroupRepository(api), StoreRepository(api));
        EXPECT_TRUE(test::pumpUntil([&] { return !cubit->state().campaignData.isInProgress(); }));
        // Connected only after the load, so that published[0] is the first state of the test's own
        // operation. The lambda holds a plain pointer: a shared one would be kept by the cubit's
        // own connection, and the cubit would never be destroyed.
        QObject::connect(cubit.get(), &CubitBase::changed, [this, c = cubit.get()] { published.append(c->state()); });
        return cubit;
    }

    std::shared_ptr<CampaignOpenCubit> openDraft() { return open(campaignFixture("draft_campaign.json")); }

    // Gives the matching requests in the order they were sent. The query is not part of the
    // comparison, so the stores request with its sortBy still matches kStoresPath.
    QList<RecordingClient::Sent> sentTo(const QString& method, const QString& path) const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.method == method && s.url.path() == path)
                out.append(s);
        return out;
    }

    // Looks a row up by uid and side together, because pg-both stands on both sides and the uid
    // alone would give the first of its two rows. A missing row is recorded as a failure and an
    // empty item is returned, so the test runs on.
    CampaignSelectionItemModel item(const CampaignOpenCubit& cubit, const QString& uid, Inclusion inclusion) const
    {
        for (const auto& i : cubit.state().campaignSelectionItems())
            if (i.uid == uid && i.inclusion == inclusion)
                return i;
        ADD_FAILURE() << "no row " << uid.toStdString();
        return {};
    }

    // In the POSIX notation the sign is turned round: "UTC-2" is two hours east of UTC, so 08:00
    // local is 06:00 UTC. It is declared first, so it is in force before the other members are
    // built and until they are gone.
    test::ScopedProcessTimeZone zone{"UTC-2"};
    test::TestDeviceContext context;
    // open() builds the API over whatever client stands here at that moment, so a test may put in
    // a fresh one between two cubits.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    // Copies taken at each change signal, so the in-progress state can still be checked after the
    // operation has ended.
    QList<CampaignOpenState> published;
};

// The indexes into the sent requests check the order of the three reads, not just that they were
// made.
TEST_F(CampaignOpenCubitTest, LoadsTheCampaignThenGroupsThenStoresByName)
{
    auto cubit = openDraft();
    ASSERT_EQ(client->sent.size(), 3);
    EXPECT_EQ(client->sent[0].url.path(), kCampaignPath);
    EXPECT_EQ(client->sent[1].url.path(), kGroupsPath);
    EXPECT_EQ(client->sent[2].url.path(), kStoresPath);
    EXPECT_EQ(QUrlQuery(client->sent[2].url).queryItemValue("sortBy"), "name");
    const CampaignOpenState& s = cubit->state();
    ASSERT_TRUE(s.campaignData.isComplete());
    EXPECT_EQ(s.productGroupsData.data->size(), 3);
    EXPECT_EQ(s.storesData.data->size(), 2);

    // Included then excluded products, brands, groups; the item code only on included products.
    QStringList rows;
    // Each row becomes one string of uid, side and item code: the included prod-visor with code
    // VIS-1 reads "prod-visor+VIS-1", the excluded prod-kids reads "prod-kids-". The expected list
    // thus checks order, side and code at once.
    for (const auto& i : s.campaignSelectionItems())
        rows << i.uid + (i.inclusion == Inclusion::include ? "+" : "-") + i.sku.value_or("");
    EXPECT_EQ(rows,
              QStringList({"prod-visor+VIS-1", "prod-kids-", "brand-nord+", "pg-helmets+", "pg-both+", "pg-both-"}));
}

// The first two reads succeed and the last fails, which is the case where part of the data is
// already there. The whole load then counts as failed: the backend's message lands on the
// campaign, and groups and stores are idle instead of half loaded. The scripts are written out
// here because open() scripts success for all three.
TEST_F(CampaignOpenCubitTest, AFailedReadIsTheCampaignError)
{
    client->script("GET", kCampaignPath, 200, campaignFixture("draft_campaign.json"));
    client->script("GET", kGroupsPath, 200, campaignFixture("product_groups.json"));
    client->script("GET", kStoresPath, 404, R"({"code":"ErrNotFound","message":"Stores are down"})");
    auto api = test::coreApiOver(client);
    auto cubit = CampaignOpenCubit::create(QStringLiteral("cmp-7"), CampaignRepository(api),
                                           ProductGroupRepository(api), StoreRepository(api));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().campaignData.isError(); }));
    EXPECT_EQ(cubit->state().campaignData.error, "Stores are down");
    EXPECT_TRUE(cubit->state().productGroupsData.isIdle());
    EXPECT_TRUE(cubit->state().storesData.isIdle());
}

TEST_F(CampaignOpenCubitTest, CanContinueByTypeStatusAndItems)
{
    // A NEW campaign of type CAMPAIGN needs items before it can continue, while a PRICELIST does
    // not. ACTIVE continues in both types, even without items, and CLOSED in neither. A status the
    // client does not know must still load, and then allows neither continuing nor editing.
    struct Case {
        const char* status;
        const char* type;
        bool withItems;
        bool expected;
    };
    const Case cases[] = {
        {"NEW", "CAMPAIGN", false, false},     {"NEW", "CAMPAIGN", true, true},
        {"NEW", "PRICELIST", false, true},     {"ACTIVE", "CAMPAIGN", false, true},
        {"ACTIVE", "PRICELIST", false, true},  {"CLOSED", "CAMPAIGN", true, false},
        {"CLOSED", "PRICELIST", false, false}, {"SOMETHING", "CAMPAIGN", true, false},
    };
    for (const Case& c : cases) {
        QJsonObject o =
            QJsonDocument::fromJson(campaignFixture(c.withItems ? "draft_campaign.json" : "empty_draft_campaign.json"))
                .object();
        // Status and type are written over the fixture, so the cases differ just in the three
        // inputs of the table.
        o["status"] = c.status;
        o["type"] = c.type;
        auto cubit = open(QJsonDocument(o).toJson());
        ASSERT_TRUE(cubit->state().campaignData.isComplete()) << c.status;
        EXPECT_EQ(cubit->state().canContinue(), c.expected) << c.status << " " << c.type << " " << c.withItems;
        // Editing the items depends on the status alone: type and items vary over the cases
        // without changing the expected answer.
        EXPECT_EQ(cubit->state().canEditCampaignSelectionItems(), QString(c.status) == "NEW") << c.status;
    }
}

TEST_F(CampaignOpenCubitTest, EachOutcomeIsPublishedOnceAndAFailureKeepsTheCampaign)
{
    auto cubit = openDraft();
    // A copy, so it keeps the old name while the cubit's state moves on.
    const Campaign before = cubit->state().campaign();

    client->script("PUT", kCampaignPath, 200, draftWith("name", "Helmets for all"));
    // The empty display name has to go out as an empty string and not be left out of the body.
    test::runTask(cubit->onCampaignNameUpdated("Helmets for all", ""));
    EXPECT_EQ(bodyOf(sentTo("PUT", kCampaignPath).last()), json(R"({"name":"Helmets for all","displayName":""})"));
    EXPECT_EQ(cubit->state().campaign().name, "Helmets for all");
    // One operation publishes exactly two states, in progress and then the outcome. A third would
    // let a listener see the same outcome twice.
    ASSERT_EQ(published.size(), 2);
    EXPECT_TRUE(published[0].campaignDetailsUpdateState.isInProgress());
    EXPECT_TRUE(published[1].campaignDetailsUpdateState.isComplete());

    // The next state of any kind shows the operation idle again.
    cubit->onSelectionItemSelectionToggled(item(*cubit, "prod-visor", Inclusion::include));
    EXPECT_TRUE(cubit->state().campaignDetailsUpdateState.isIdle());

    // The toggle above published a state as well; without clearing, index 1 below would not be the
    // outcome of the closing.
    published.clear();
    client->script("PUT", kCampaignPath, 409, R"({"code":"ErrConflict","message":"Campaign is active"})");
    test::runTask(cubit->onCampaignClosed());
    EXPECT_EQ(bodyOf(sentTo("PUT", kCampaignPath).last()), json(R"({"status":"CLOSED"})"));
    ASSERT_EQ(published.size(), 2);
    EXPECT_TRUE(published[1].campaignUpdateStatusState.isError());
    EXPECT_EQ(published[1].campaignUpdateStatusState.error, "Campaign is active");
    // The refused change leaves the name from the last good answer, and the row ticked before it
    // is still ticked.
    EXPECT_EQ(cubit->state().campaign().name, "Helmets for all");
    EXPECT_EQ(cubit->state().selectedCampaignSelectionItems.size(), 1);
    EXPECT_NE(before.name, cubit->state().campaign().name);
}

TEST_F(CampaignOpenCubitTest, StatusChangesSendTheStatusAndOnlyGivenDatesInUtc)
{
    auto cubit = openDraft();
    client->script("PUT", kCampaignPath, 200, draftWith("status", "ACTIVE"));
    // A date that is not given must not appear in the body at all, not even as null; comparing the
    // whole object proves it.
    test::runTask(cubit->onCampaignActivated(std::nullopt, std::nullopt));
    EXPECT_EQ(bodyOf(client->sent.last()), json(R"({"status":"ACTIVE"})"));
    EXPECT_EQ(cubit->state().campaign().status, CampaignStatusENUM::active);
    EXPECT_TRUE(cubit->state().campaignUpdateStatusState.isComplete());
    // The subject carries the status the operation was for, so one operation state can serve
    // activating, deactivating and closing.
    EXPECT_EQ(cubit->state().campaignUpdateStatusState.subject.toInt(), int(CampaignStatusENUM::active));

    client->script("PUT", kCampaignPath, 200, draftWith("status", "NEW"));
    test::runTask(cubit->onCampaignDeactivated());
    EXPECT_EQ(bodyOf(client->sent.last()), json(R"({"status":"NEW"})"));
    EXPECT_EQ(cubit->state().campaign().status, CampaignStatusENUM::new_);

    client->script("PUT", kCampaignPath, 200, draftWith("status", "ACTIVE"));
    // Traced on the fixture's zone two hours east: 08:00 on 1 March goes out as 06:00 UTC and
    // 20:00 on 9 March as 18:00 UTC. The checks compare just the start of the text, so fractions
    // and the zone suffix are left open.
    test::runTask(
        cubit->onCampaignActivated(api::DateTime::local(2025, 3, 1, 8, 0), api::DateTime::local(2025, 3, 9, 20, 0)));
    const QJsonObject sent = bodyOf(client->sent.last());
    EXPECT_EQ(sent["status"], "ACTIVE");
    EXPECT_TRUE(sent["validFrom"].toString().startsWith("2025-03-01T06:00:00"))
        << sent["validFrom"].toString().toStdString();
    EXPECT_TRUE(sent["validTo"].toString().startsWith("2025-03-09T18:00:00"))
        << sent["validTo"].toString().toStdString();
}

// The answer of a status change or a rename is lost: the campaign is read back; what it holds is
// shown, a status change that landed ends as done, and one that did not says the answer was lost.
TEST_F(CampaignOpenCubitTest, AWriteWhoseAnswerWasLostShowsTheCampaignAsReadBack)
{
    // The last field says whether the operation ends as done. For the rename it is false although
    // the new name did land: the name read back is shown, but the operation still ends with the
    // text about the lost answer. The status change ends as done when the status read back is the
    // one asked for.
    struct LostCase {
        const char* name;
        bool statusChange;
        // What the campaign read back holds.
        const char* key;
        const char* value;
        bool done;
    };
    const LostCase cases[] = {
        {"activation that landed", true, "status", "ACTIVE", true},
        {"activation that did not land", true, "status", "NEW", false},
        {"rename that landed", false, "name", "Helmets for all", false},
    };
    for (const LostCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case keeps the count of campaign reads exact: one for the load and
        // one for the read back make the two expected below.
        client = std::make_shared<RecordingClient>();
        published.clear();
        auto cubit = openDraft();
        // The change is answered with a 504 and no body, so the cubit cannot tell from it whether
        // the change took effect. The second campaign answer, scripted next, is what the read back
        // gets.
        client->script("PUT", kCampaignPath, 504, "");
        client->script("GET", kCampaignPath, 200, draftWith(c.key, QString::fromLatin1(c.value)));
        if (c.statusChange)
            test::runTask(cubit->onCampaignActivated(std::nullopt, std::nullopt));
        else
            test::runTask(cubit->onCampaignNameUpdated("Helmets for all", ""));
        EXPECT_EQ(sentTo("GET", kCampaignPath).size(), 2) << "read back after the lost answer";
        const auto& op =
            c.statusChange ? cubit->state().campaignUpdateStatusState : cubit->state().campaignDetailsUpdateState;
        EXPECT_EQ(op.isComplete(), c.done);
        if (!c.done)
            EXPECT_EQ(op.error, lostAnswerText(WriteWay::readBack));
        if (c.statusChange)
            EXPECT_EQ(cubit->state().campaign().status, c.done ? CampaignStatusENUM::active : CampaignStatusENUM::new_);
        else
            EXPECT_EQ(cubit->state().campaign().name, "Helmets for all") << "shown as the backend holds it";
    }
}

// The period is edited on the store's clock: what goes out is the store's reading in UTC, not the
// computer's (here on UTC), in winter and in summer time.
TEST_F(CampaignOpenCubitTest, ANewPeriodIsSentFromTheStoresClock)
{
    // Replaces the fixture's zone for this test. With the computer on UTC, a conversion by the
    // computer's clock would send 08:00 unchanged and be noticed.
    const test::ScopedProcessTimeZone machine("UTC0");
    const ScopedLocalTimeZone store(QTimeZone("Europe/Oslo"));
    auto cubit = openDraft();
    // Oslo is one hour ahead of UTC in winter and two in summer. 08:00 on 1 March therefore
    // becomes 07:00, while midnight on 1 July becomes 22:00 on 30 June, so the date has to move
    // back too.
    const struct {
        api::DateTime from, to;
        const char* sentFrom;
        const char* sentTo;
    } cases[] = {
        {api::DateTime::local(2025, 3, 1, 8, 0), api::DateTime::local(2025, 3, 9, 20, 0), "2025-03-01T07:00:00",
         "2025-03-09T19:00:00"},
        {api::DateTime::local(2025, 7, 1, 0, 0), api::DateTime::local(2025, 7, 31, 23, 59, 59), "2025-06-30T22:00:00",
         "2025-07-31T21:59:59"},
    };
    for (const auto& c : cases) {
        client->script("PUT", kCampaignPath, 200, draftWith("status", "NEW"));
        test::runTask(cubit->onValidDateRangeChanged(c.from, c.to));
        const QJsonObject sent = bodyOf(client->sent.last());
        EXPECT_TRUE(sent["validFrom"].toString().startsWith(c.sentFrom)) << sent["validFrom"].toString().toStdString();
        EXPECT_TRUE(sent["validTo"].toString().startsWith(c.sentTo)) << sent["validTo"].toString().toStdString();
    }
}

// The body names just the side and the kind that were picked: products go under productUids,
// brands under brandUids, and the other side is absent. Both calls use the same path, so the two
// bodies are told apart by their order.
TEST_F(CampaignOpenCubitTest, ProductsAndBrandsAreAddedAsPickedOnTheButtonsSide)
{
    auto cubit = openDraft();
    client->script("POST", kSelectionsPath, 200, campaignFixture("draft_campaign.json"));
    test::runTask(cubit->onAddItemsToCampaignSelection(Inclusion::include, Type::product, {"prod-a", "prod-b"}));
    client->script("POST", kSelectionsPath, 200, campaignFixture("draft_campaign.json"));
    test::runTask(cubit->onAddItemsToCampaignSelection(Inclusion::exclude, Type::brand, {"brand-x"}));
    const auto sent = sentTo("POST", kSelectionsPath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(bodyOf(sent[0]), json(R"({"create":{"include":{"productUids":["prod-a","prod-b"]}}})"));
    EXPECT_EQ(bodyOf(sent[1]), json(R"({"create":{"exclude":{"brandUids":["brand-x"]}}})"));
    EXPECT_TRUE(cubit->state().productCreateSelectionState.isComplete());
}

// For groups the picked list is the whole set wanted on that side, not an addition. The include
// side of the draft holds pg-helmets and pg-both; picking pg-gloves and pg-both creates pg-gloves
// and then deletes pg-helmets. The exclude side holds just pg-both, so picking pg-helmets there is
// a creation even though the include side has it already.
TEST_F(CampaignOpenCubitTest, ProductGroupsOfASideAreReplacedByThePickedSet)
{
    struct Case {
        const char* name;
        Inclusion inclusion;
        QList<QString> picked;
        QList<QJsonObject> bodies;
    };
    const QList<Case> cases = {
        {"equal sets send nothing", Inclusion::include, {"pg-helmets", "pg-both"}, {}},
        {"equal in another order send nothing", Inclusion::include, {"pg-both", "pg-helmets"}, {}},
        {"one in and one out: creation, then removal",
         Inclusion::include,
         {"pg-gloves", "pg-both"},
         {json(R"({"create":{"include":{"productGroupUids":["pg-gloves"]}}})"),
          json(R"({"delete":{"include":{"productGroupUids":["pg-helmets"]}}})")}},
        {"the exclude side compares with its own groups",
         Inclusion::exclude,
         {"pg-both", "pg-helmets"},
         {json(R"({"create":{"exclude":{"productGroupUids":["pg-helmets"]}}})")}},
    };
    for (const Case& c : cases) {
        client->sent.clear();
        auto cubit = openDraft();
        // Drops the three reads of the load, so what is left was sent by the operation.
        client->sent.clear();
        // One answer is scripted for each expected request, and none where the sets are equal.
        for (qsizetype i = 0; i < c.bodies.size(); ++i)
            client->script("POST", kSelectionsPath, 200, campaignFixture("draft_campaign.json"));
        test::runTask(cubit->onAddItemsToCampaignSelection(c.inclusion, Type::productGroup, c.picked));
        const auto sent = sentTo("POST", kSelectionsPath);
        // Has to stop the test on a mismatch, because the loop below uses the index of a sent
        // request in the list of expected bodies.
        ASSERT_EQ(sent.size(), c.bodies.size()) << c.name;
        for (qsizetype i = 0; i < sent.size(); ++i)
            EXPECT_EQ(bodyOf(sent[i]), c.bodies[i]) << c.name << " #" << i;
    }
}

// Picking pg-gloves alone would also remove both groups the side holds. The creation goes first,
// so when it is refused the removal is held back and the campaign keeps its groups; the other
// order could leave the side empty.
TEST_F(CampaignOpenCubitTest, AFailedGroupCreationSendsNoRemoval)
{
    auto cubit = openDraft();
    client->script("POST", kSelectionsPath, 400, R"({"code":"ErrBad","message":"No such group"})");
    test::runTask(cubit->onAddItemsToCampaignSelection(Inclusion::include, Type::productGroup, {"pg-gloves"}));
    EXPECT_EQ(sentTo("POST", kSelectionsPath).size(), 1);
    EXPECT_EQ(cubit->state().productCreateSelectionState.error, "No such group");
    EXPECT_EQ(cubit->state().includedProductGroupUids(), QList<QString>({"pg-helmets", "pg-both"}));
}

TEST_F(CampaignOpenCubitTest, TicksMatchByUidAndRemovingThemSendsBothSidesWhole)
{
    auto cubit = openDraft();
    const auto outletIn = item(*cubit, "pg-both", Inclusion::include);
    const auto outletOut = item(*cubit, "pg-both", Inclusion::exclude);
    cubit->onSelectionItemSelectionToggled(item(*cubit, "prod-kids", Inclusion::exclude));
    // Ticks the included pg-both. Its excluded row then counts as selected too, because the check
    // goes by uid, yet the list of ticks holds just the two rows that were toggled.
    cubit->onSelectionItemSelectionToggled(outletIn);
    EXPECT_TRUE(cubit->state().isCampaignSelectionItemSelected(outletOut));
    EXPECT_FALSE(cubit->state().isAllCampaignSelectionItemsSelected());

    // Failing keeps the ticks.
    client->script("POST", kSelectionsPath, 500, R"({"code":"ErrInternal","message":"Try again"})");
    test::runTask(cubit->onDeleteSelectedItemsFromSelection());
    EXPECT_EQ(cubit->state().selectedCampaignSelectionItems.size(), 2);
    EXPECT_TRUE(cubit->state().productDeleteIncludeSelectionState.isError());

    client->script("POST", kSelectionsPath, 200, campaignFixture("empty_draft_campaign.json"));
    test::runTask(cubit->onDeleteSelectedItemsFromSelection());
    // The side comes from the row that was ticked, so pg-both is deleted from the include side
    // alone. Unlike the removal of a single row, this request names all three kinds on both sides,
    // with empty arrays where nothing is ticked.
    EXPECT_EQ(bodyOf(sentTo("POST", kSelectionsPath).last()), json(R"({"delete":{
        "include":{"productGroupUids":["pg-both"],"brandUids":[],"productUids":[]},
        "exclude":{"productGroupUids":[],"brandUids":[],"productUids":["prod-kids"]}}})"));
    EXPECT_TRUE(cubit->state().selectedCampaignSelectionItems.isEmpty());
    EXPECT_FALSE(cubit->state().hasCampaginSelectionItems());
}

// The draft has six rows but five uids, since pg-both is there twice. Unticking one pg-both row
// therefore goes from six to four. Toggling all from a partial choice fills it up to six again,
// and just from the full choice does it clear.
TEST_F(CampaignOpenCubitTest, TickingAllTicksEveryUidAndAgainNone)
{
    auto cubit = openDraft();
    EXPECT_FALSE(cubit->state().isAllCampaignSelectionItemsSelected());
    cubit->onSelectionItemSelectionAllToggled();
    EXPECT_TRUE(cubit->state().isAllCampaignSelectionItemsSelected());
    EXPECT_EQ(cubit->state().selectedCampaignSelectionItems.size(), 6);
    // Unticking one row unticks every row of its uid.
    cubit->onSelectionItemSelectionToggled(item(*cubit, "pg-both", Inclusion::exclude));
    EXPECT_EQ(cubit->state().selectedCampaignSelectionItems.size(), 4);
    EXPECT_FALSE(cubit->state().isCampaignSelectionItemSelected(item(*cubit, "pg-both", Inclusion::include)));
    cubit->onSelectionItemSelectionAllToggled();
    EXPECT_EQ(cubit->state().selectedCampaignSelectionItems.size(), 6);
    cubit->onSelectionItemSelectionAllToggled();
    EXPECT_TRUE(cubit->state().selectedCampaignSelectionItems.isEmpty());
}

TEST_F(CampaignOpenCubitTest, ARowIsRemovedFromItsOwnSide)
{
    auto cubit = openDraft();
    client->script("POST", kSelectionsPath, 200, campaignFixture("draft_campaign.json"));
    // The method speaks of the included selection, but the side is read from the row: an excluded
    // row is deleted under "exclude". The outcome is reported in the same delete state for either
    // side.
    test::runTask(cubit->onDeleteItemFromIncludedSelection(item(*cubit, "pg-both", Inclusion::exclude)));
    EXPECT_EQ(bodyOf(sentTo("POST", kSelectionsPath).last()),
              json(R"({"delete":{"exclude":{"productGroupUids":["pg-both"]}}})"));
    EXPECT_TRUE(cubit->state().productDeleteIncludeSelectionState.isComplete());
}

TEST_F(CampaignOpenCubitTest, DeletionKeepsTheCampaignForTheBanner)
{
    auto cubit = openDraft();
    // A 204 has no body, so no campaign comes back; the name checked below is the one the state
    // held before the deletion.
    client->script("DELETE", kCampaignPath, 204, "");
    test::runTask(cubit->onCampaignDeleted());
    EXPECT_EQ(sentTo("DELETE", kCampaignPath).size(), 1);
    EXPECT_TRUE(cubit->state().campaignDeleteState.isComplete());
    EXPECT_EQ(cubit->state().campaign().name, "Winter helmets");
}

} // namespace
