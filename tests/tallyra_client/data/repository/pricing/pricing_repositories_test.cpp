/*
 * Checks the requests that the campaign and price repositories send, and the models or exceptions
 * they make of the answers. Two tables hold one row per call; a parameterized test puts the row's
 * answer into a recording client, runs the call and compares what was sent with the row. The tests
 * after them read returned models, error codes and the refusals inside a batch answer. Both suites
 * share the answer builders, the case-name function and the kind of client, so a change to one of
 * these can touch both. The answer has to be set on the client before a call runs.
 */
#include <gtest/gtest.h>

#include <QUrlQuery>

#include "data/models/campaign/campaign.h"
#include "data/models/campaign/campaign_requests.h"
#include "data/models/price/pricelist.h"
#include "data/models/price/pricelist_price.h"
#include "data/repository/campaign_repository.h"
#include "data/repository/exceptions.h"
#include "data/repository/price_repository.h"
#include "data/repository/repository_holder.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/core_device_api.h"
#include "tallyra_api/core_public_api.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

QByteArray pricingCampaignAnswer() { return fixtureAnswer("pricing", "campaign.json"); }
QByteArray pricingCampaignPageAnswer() { return fixtureAnswer("pricing", "campaign_page.json"); }
QByteArray pricingPricelistPageAnswer() { return fixtureAnswer("pricing", "pricelist_page.json"); }
// Cuts the first item out of the page fixture, so the single pricelist and the page cannot drift
// apart. Reordering the items in that file changes this answer.
QByteArray pricingPricelistAnswer()
{
    return QByteArray::fromStdString(
        tallyra::test::loadWireFixture("pricing", "pricelist_page.json").at("items").at(0).dump());
}
QByteArray pricingPricesAnswer() { return fixtureAnswer("pricing", "prices_page.json"); }
// Takes the second price of the page, at index 1, for the same reason. The page therefore needs at
// least two items.
QByteArray pricingPriceAnswer()
{
    return QByteArray::fromStdString(
        tallyra::test::loadWireFixture("pricing", "prices_page.json").at("items").at(1).dump());
}
QByteArray pricingBatchAnswer() { return fixtureAnswer("pricing", "price_batch_answer.json"); }
// An empty body for the two deletions, which are answered with 204.
QByteArray pricingNoAnswer() { return {}; }

using CampaignWireCase = tallyra::test::RepositoryWireCase<CampaignRepository>;
using PriceWireCase = tallyra::test::RepositoryWireCase<PriceRepository>;

// The columns are name, call, HTTP method, path, query, body, answer status and answer builder,
// filled by position. The body is what the repository should send; the last column is what the
// client answers, and the two need not agree.
const CampaignWireCase kCampaignRepositoryCases[] = {
    {"SearchSendsTheSearchAndNoPage",
     [](const CampaignRepository& r) {
         // The search takes no paging options here and the expected query is empty, so no page
         // size is added on the way.
         CampaignSearch s;
         s.statuses = QList<CampaignStatusENUM>{CampaignStatusENUM::active};
         return resultDropped(r.searchForCampaigns(s, "t1"));
     },
     "POST", "/tenants/t1/campaigns/search", "", R"({"statuses":["ACTIVE"]})", 200, pricingCampaignPageAnswer},
    {"Get", [](const CampaignRepository& r) { return resultDropped(r.getCampaign("cmp-41", "t1")); }, "GET",
     "/tenants/t1/campaigns/cmp-41", "", std::nullopt, 200, pricingCampaignAnswer},
    {"Create",
     [](const CampaignRepository& r) {
         CampaignCreate c;
         c.name = "Spring bikes";
         c.displayName = "Spring offer";
         // The month counts from one and the left-out time is midnight UTC: utc(2024, 5, 10) is
         // sent as 2024-05-10T00:00:00.000Z, milliseconds included.
         c.validFrom = api::DateTime::utc(2024, 5, 10);
         c.validTo = api::DateTime::utc(2024, 5, 31);
         c.type = CampaignTypeENUM::campaign;
         // Enum values go out in upper case with underscores between the words, so
         // qualifiedProduct becomes QUALIFIED_PRODUCT.
         c.discountType = CampaignDiscountTypeENUM::qualifiedProduct;
         c.storeUids = {"store-1"};
         c.campaignCode = "BIKE24";
         return resultDropped(r.createCampaign(c, "t1"));
     },
     "POST", "/tenants/t1/campaigns", "",
     R"({"name":"Spring bikes","displayName":"Spring offer","validFrom":"2024-05-10T00:00:00.000Z",)"
     R"("validTo":"2024-05-31T00:00:00.000Z","type":"CAMPAIGN","discountType":"QUALIFIED_PRODUCT",)"
     R"("storeUids":["store-1"],"campaignCode":"BIKE24"})",
     200, pricingCampaignAnswer},
    {"UpdateOfTheNameAlone",
     [](const CampaignRepository& r) {
         // Only the field that is set reaches the body. Unset fields are left out and not sent as
         // null or empty, so a rename says nothing about the dates or stores.
         CampaignUpdate u;
         u.name = "Spring bikes 2025";
         return resultDropped(r.updateCampaign("cmp-41", "t1", u));
     },
     "PUT", "/tenants/t1/campaigns/cmp-41", "", R"({"name":"Spring bikes 2025"})", 200, pricingCampaignAnswer},
    {"Delete", [](const CampaignRepository& r) { return r.deleteCampaign("cmp-41", "t1"); }, "DELETE",
     "/tenants/t1/campaigns/cmp-41", "", std::nullopt, 204, pricingNoAnswer},
    {"SelectionsToAddAndRemove",
     [](const CampaignRepository& r) {
         // One product selection is used on both sides, so the row differs only in where the
         // selection ends up.
         CampaignProductSelectionRequest brand;
         brand.brandUids = QList<QString>{"brand-4"};
         CampaignSetSelectionRequest s;
         // The first position is include and the second is exclude. The side given as std::nullopt
         // is missing from the JSON, so create holds only include and delete holds only exclude.
         s.create = CampaignSelectionRequest{brand, std::nullopt};
         // The member ends in an underscore because delete is a keyword in C++; on the wire the
         // key is plain delete.
         s.delete_ = CampaignSelectionRequest{std::nullopt, brand};
         return resultDropped(r.setSelectionsOnCampaign("cmp-41", s, "t1"));
     },
     "POST", "/tenants/t1/campaigns/cmp-41/selections", "",
     R"({"create":{"include":{"brandUids":["brand-4"]}},"delete":{"exclude":{"brandUids":["brand-4"]}}})", 200,
     pricingCampaignAnswer},
};

// Same columns as the campaign table. The price operations differ in who decides the paging: some
// leave it to the caller, others fill in fixed values.
const PriceWireCase kPriceRepositoryCases[] = {
    {"PricelistsWithAnEmptyNameSendNoName",
     [](const PriceRepository& r) {
         PricelistListOptions o;
         // An empty name counts as no filter, so pricelistName does not appear at all, not even
         // without a value.
         o.pricelistName = "";
         return resultDropped(r.listPricelists("t1", o));
     },
     "GET", "/tenants/t1/pricelists", "", std::nullopt, 200, pricingPricelistPageAnswer},
    {"PricelistsWithEverything",
     [](const PriceRepository& r) {
         // Every option is set, which pins the name of each query parameter.
         PricelistListOptions o;
         o.pricelistName = "Spring";
         o.pageNumber = 2;
         o.pageSize = 30;
         o.sortBy = "name";
         return resultDropped(r.listPricelists("t1", o));
     },
     "GET", "/tenants/t1/pricelists", "pricelistName=Spring&pageNumber=2&pageSize=30&sortBy=name", std::nullopt, 200,
     pricingPricelistPageAnswer},
    {"PricelistsWithAnEmptySortKey",
     [](const PriceRepository& r) {
         PricelistListOptions o;
         // The empty sort key is dropped, but the page number beside it is still sent. No page
         // size joins it, unlike in the price search below.
         o.sortBy = "";
         o.pageNumber = 1;
         return resultDropped(r.listPricelists("t1", o));
     },
     "GET", "/tenants/t1/pricelists", "pageNumber=1", std::nullopt, 200, pricingPricelistPageAnswer},
    {"GetPricelist", [](const PriceRepository& r) { return resultDropped(r.getPricelist("pl-spring", "t1")); }, "GET",
     "/tenants/t1/pricelists/pl-spring", "", std::nullopt, 200, pricingPricelistAnswer},
    {"CreatePricelist",
     [](const PriceRepository& r) {
         // Filled by position: the external id first, then the name. Both are strings, so swapping
         // them would still compile.
         return resultDropped(r.createPricelist(PricelistCreate{"ERP-PL-2", "Spring prices"}, "t1"));
     },
     "POST", "/tenants/t1/pricelists", "", R"({"externalId":"ERP-PL-2","name":"Spring prices"})", 200,
     pricingPricelistAnswer},
    {"RenamePricelist",
     [](const PriceRepository& r) {
         // The update holds the name alone; the external id given at creation is not part of the
         // body.
         return resultDropped(r.updatePricelist("pl-spring", PricelistUpdate{"Summer prices"}, "t1"));
     },
     "PUT", "/tenants/t1/pricelists/pl-spring", "", R"({"name":"Summer prices"})", 200, pricingPricelistAnswer},
    {"DeletePricelist", [](const PriceRepository& r) { return r.deletePricelist("pl-spring", "t1"); }, "DELETE",
     "/tenants/t1/pricelists/pl-spring", "", std::nullopt, 204, pricingNoAnswer},
    {"AllPricesInOnePage", [](const PriceRepository& r) { return resultDropped(r.listPrices("pl-spring", "t1")); },
     "GET", "/tenants/t1/pricelists/pl-spring/prices", "pageSize=9999", std::nullopt, 200, pricingPricesAnswer},
    {"SearchAsksThirtyDescending",
     [](const PriceRepository& r) {
         // The caller chooses the page and the sort key; the size of 30 and the descending
         // direction are added by the repository. Page 3 sorted by price gives
         // pageNumber=3&pageSize=30&sortBy=price&sortDirection=DESC. The row above differs:
         // listPrices takes no page and asks for pageSize=9999.
         return resultDropped(r.searchPrices(3, PricelistPriceSearch{QString("bike"), std::nullopt, std::nullopt},
                                             "pl-spring", QString("price"), "t1"));
     },
     "POST", "/tenants/t1/pricelists/pl-spring/prices/search",
     "pageNumber=3&pageSize=30&sortBy=price&sortDirection=DESC", R"({"query":"bike"})", 200, pricingPricesAnswer},
    {"SearchWithoutASortKey",
     [](const PriceRepository& r) {
         // Without a sort key sortBy disappears, but sortDirection=DESC stays. An empty search is
         // still sent as the body {} and not as a request without one.
         return resultDropped(r.searchPrices(1, PricelistPriceSearch{}, "pl-spring", std::nullopt, "t1"));
     },
     "POST", "/tenants/t1/pricelists/pl-spring/prices/search", "pageNumber=1&pageSize=30&sortDirection=DESC", "{}", 200,
     pricingPricesAnswer},
    {"CreatePrice",
     [](const PriceRepository& r) {
         // The hour is passed in UTC and written unchanged as 22:00, with no shift to a local day.
         // The price is an integer and goes out with the same digits, 24900.
         return resultDropped(r.createPricelistPrice(
             PricelistPriceCreate{api::DateTime::utc(2024, 5, 31, 22), 24900, "prod-77"}, "pl-spring", "t1"));
     },
     "POST", "/tenants/t1/pricelists/pl-spring/prices", "",
     R"({"fromDate":"2024-05-31T22:00:00.000Z","price":24900,"productUid":"prod-77"})", 200, pricingPriceAnswer},
    {"BatchIsOneRequest",
     [](const PriceRepository& r) {
         // Updates and deletions travel together in one request, under separate keys of the same
         // body.
         PriceBatchCreate b;
         // The braces hold the price uid, the start date and the new price, in that order.
         b.update = QList<PriceUpdateBatch>{{"price-31", api::DateTime::utc(2024, 5, 10, 12, 30), 1199000}};
         b.delete_ = QList<PriceDeleteBatch>{{"price-32"}};
         return resultDropped(r.batchCreatePrices(b, "pl-spring", "t1"));
     },
     "POST", "/tenants/t1/pricelists/pl-spring/prices/batch", "",
     R"({"delete":[{"priceUid":"price-32"}],"update":[{"fromDate":"2024-05-10T12:30:00.000Z","price":1199000,)"
     R"("priceUid":"price-31"}]})",
     200, pricingBatchAnswer},
};

// Each row gets its own fixture object and so an empty list of sent requests. The client is
// declared first because the repository below it is built over it.
class CampaignRepositoryWire : public ::testing::TestWithParam<CampaignWireCase> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    CampaignRepository repository{tallyra::test::coreApiOver(client)};
};

// The counterpart for prices. It is a class of its own because the parameter type names the
// repository that a row calls.
class PriceRepositoryWire : public ::testing::TestWithParam<PriceWireCase> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    PriceRepository repository{tallyra::test::coreApiOver(client)};
};

// A generic lambda, because the two suites pass different parameter types. The names must be
// unique within each table and hold only letters, digits and underscores, or GoogleTest rejects
// them.
auto pricingCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

TEST_P(CampaignRepositoryWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    // The fixture behind the answer is loaded here, when the case runs. Its status has to suit the
    // operation, for example 204 with an empty body for a deletion.
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

// Makes one test per row, so a new operation needs only a new row in the table.
INSTANTIATE_TEST_SUITE_P(Campaigns, CampaignRepositoryWire, ::testing::ValuesIn(kCampaignRepositoryCases),
                         pricingCaseName);

// Same steps as for campaigns; the test has to exist per fixture class because TEST_P is tied to
// one.
TEST_P(PriceRepositoryWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Prices, PriceRepositoryWire, ::testing::ValuesIn(kPriceRepositoryCases), pricingCaseName);

// Both repositories stand on one API object and one client, so the requests of both are counted in
// the same list.
TEST(PricingRepositoryAnswers, AnswersComeBackAsModelsAndRefusalsWithTheBackendsCode)
{
    auto client = std::make_shared<RecordingClient>();
    const auto coreApi = tallyra::test::coreApiOver(client);
    const CampaignRepository campaigns(coreApi);
    const PriceRepository prices(coreApi);

    // An update of the name alone answers with the whole changed campaign.
    client->answer = RecordingClient::respond(200, pricingCampaignAnswer());
    CampaignUpdate rename;
    rename.name = QStringLiteral("Spring bikes 2024");
    // The client answers with the fixture whatever name was sent. The checks therefore look at
    // parts that the update did not mention: the uid, the two stores and the excluded brand.
    const Campaign changed = runTask(campaigns.updateCampaign("cmp-41", "t1", rename));
    EXPECT_EQ(changed.campaignUid, "cmp-41");
    EXPECT_EQ(changed.stores.size(), 2);
    EXPECT_EQ(changed.selection.exclude.brands.size(), 1);

    client->answer = RecordingClient::respond(200, pricingPricesAnswer());
    const PricelistPriceListResponse all = runTask(prices.listPrices("pl-spring", "t1"));
    ASSERT_EQ(all.items.size(), 2);
    EXPECT_EQ(all.items[0].productGroup.pathString(), "Sport / Bikes / Mountain bikes");
    // A price without an end date comes back as an empty optional, not as some default date.
    EXPECT_FALSE(all.items[0].toDate.has_value());

    client->answer = RecordingClient::respond(200, pricingPricelistPageAnswer());
    const PricelistListResponse lists = runTask(prices.listPricelists("t1"));
    EXPECT_EQ(lists.items.size(), 2);
    // The page number comes from the answer: the call passed no options, and the model still says
    // 2.
    EXPECT_EQ(lists.paging.pageNumber, 2);

    // A refused batch fails as a whole with the backend's code.
    client->answer =
        RecordingClient::respond(400, R"({"code":"ErrPriceInvalid","message":"The price must not be negative"})");
    PriceBatchCreate batch;
    // The negative price is not held back on this side. The request goes out and the refusal comes
    // from the scripted answer.
    batch.update = QList<PriceUpdateBatch>{{"price-31", api::DateTime::utc(2024, 5, 10, 12, 30), -1}};
    try {
        runTask(prices.batchCreatePrices(batch, "pl-spring", "t1"));
        // FAIL leaves the test by returning, so the handler below sees only exceptions from the
        // call.
        FAIL() << "the batch came back as done";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrPriceInvalid");
        EXPECT_EQ(e.errorMessage(), "The price must not be negative");
    }
    // Four requests: the rename, the prices, the pricelists and the refused batch. That the batch
    // is counted shows that it really was sent.
    EXPECT_EQ(client->sent.size(), 4);

    // The same exception type is expected from the other repository and for another status.
    client->answer = RecordingClient::respond(404, R"({"code":"ErrNotFound","message":"No such campaign"})");
    EXPECT_THROW(runTask(campaigns.getCampaign("cmp-0", "t1")), TallyraCoreApiException);
}

// Here the status is 200 even when single items were refused, so no exception is thrown. A caller
// learns of those refusals only by looking into the result.
TEST(PricingRepositoryAnswers, ABatchAnswerCarriesTheRefusedItems)
{
    auto client = std::make_shared<RecordingClient>();
    const PriceRepository prices(tallyra::test::coreApiOver(client));
    PriceBatchCreate batch;
    batch.update = QList<PriceUpdateBatch>{{"price-33", api::DateTime::utc(2024, 5, 10, 12, 30), 1000}};

    client->answer = RecordingClient::respond(200, pricingBatchAnswer());
    const PriceBatchResult landed = runTask(prices.batchCreatePrices(batch, "pl-spring", "t1"));
    // The counts come from the answer and not from the request, which held one update and no
    // deletion.
    EXPECT_EQ(landed.delete_.success, 2);
    // With nothing refused the text is an empty optional and the list of refused deletions is
    // empty.
    EXPECT_FALSE(landed.firstRefusalText().has_value());
    EXPECT_TRUE(landed.refusedDeletes().isEmpty());

    client->answer = RecordingClient::respond(200, fixtureAnswer("pricing", "price_batch_refused_answer.json"));
    const PriceBatchResult refused = runTask(prices.batchCreatePrices(batch, "pl-spring", "t1"));
    // Successes and errors stand side by side: two updates landed and two were refused in the same
    // answer.
    EXPECT_EQ(refused.update.success, 2);
    ASSERT_EQ(refused.update.errors.size(), 2);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(refused.update.errors[1],
              (PriceBatchItemError{"price-34", "ErrPriceInvalid", "The price must not be negative"}));
    // The refused updates come before the refused deletions: this text belongs to an update, and
    // the deletion's turn comes only once the update errors are cleared below.
    EXPECT_EQ(refused.firstRefusalText(), "The price does not exist");
    // Gives the uids of the refused deletions, so a caller can tell which prices are still there.
    EXPECT_EQ(refused.refusedDeletes(), QList<QString>{"price-40"});

    // A refused removal without a message is told by its code.
    PriceBatchResult onlyDelete = refused;
    // Works on a copy with the update errors removed, which leaves the deletion as the first
    // refusal.
    onlyDelete.update.errors.clear();
    EXPECT_EQ(onlyDelete.firstRefusalText(), "ErrNotFound");
}

// Equal addresses show that each accessor keeps handing out the object it made first.
TEST(PricingRepositoryAnswers, TheHolderMakesBothOverTheUserApiOnce)
{
    auto client = std::make_shared<RecordingClient>();
    const api::ApiConfig config(std::make_shared<tallyra::test::FixedRegistration>());
    RepositoryHolder holder(std::make_shared<api::CorePublicApi>(config, client),
                            std::make_shared<api::DeviceApi>(config, client),
                            std::make_shared<api::CoreApi>(config, client));
    EXPECT_EQ(&holder.campaignRepository(), &holder.campaignRepository());
    EXPECT_EQ(&holder.priceRepository(), &holder.priceRepository());
    // Asking for the repositories sends nothing by itself.
    EXPECT_TRUE(client->sent.isEmpty());

    client->answer = RecordingClient::respond(200, pricingPricesAnswer());
    runTask(holder.priceRepository().listPrices("pl-spring", "t1"));
    // Replaces the earlier answer; without this the campaign call would be given the page of
    // prices.
    client->answer = RecordingClient::respond(200, pricingCampaignAnswer());
    runTask(holder.campaignRepository().getCampaign("cmp-41", "t1"));
    ASSERT_EQ(client->sent.size(), 2);
    // Requests are recorded in the order of the calls, so the prices come first and the campaign
    // second, both through the one client.
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/t1/pricelists/pl-spring/prices");
    EXPECT_EQ(client->sent[1].url.path(), "/tenants/t1/campaigns/cmp-41");
}
