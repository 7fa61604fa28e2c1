/*
 * Runs the pricelist cubits against a recording client that plays back scripted answers, then
 * checks both the state the cubit publishes and the requests it sent. A test scripts its answers
 * first, creates the cubit, pumps until the load has finished, runs one action to its end, and
 * then reads the state and the list of sent requests. The open cubit's load takes the first two
 * places in that list and the create cubit's load takes the first one, so indexes and totals in
 * the tests count from there. Expected request bodies are compared as exact text, with times in
 * UTC, while the tests themselves pick dates in a local time two hours ahead.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/pricelists/create/pricelist_create_cubit.h"
#include "backoffice/pricelists/open/pricelist_open_cubit.h"
#include "backoffice/pricelists/search/pricelist_search_cubit.h"
#include "backoffice/prices/pricelist_price_search_cubit.h"
#include "core/time/clock.h"
#include "data/models/product/product.h"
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

// The tenant in this path has to match the tenantUid set in SetUp, because scripted answers and
// sent requests are both matched by path.
const QString kPricelistPath = QStringLiteral("/tenants/tenant-p/pricelists/pl-summer");
const QString kPricesPath = kPricelistPath + QStringLiteral("/prices");
const QString kBatchPath = kPricesPath + QStringLiteral("/batch");

QByteArray pricelistFixture(const char* name) { return test::fixtureAnswer("pricelists", name); }

// GoogleTest builds a new instance for each test, so no recorded request, script or edit carries
// over from one test to the next. Within a test the members are built in the order declared and
// destroyed in reverse, so the time zone is in place before the device context exists and outlives
// it.
class PricelistCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-p");
        info.storeInfo.storeUid = QStringLiteral("store-p");
        // The device info is stored by a task, so it is run to its end here. The tenant must be
        // known before a cubit sends its first request, as it is part of the request paths.
        test::runTask(context.device().setDeviceInfo(info));
    }

    PriceRepository prices() const { return PriceRepository(test::coreApiOver(client)); }

    // Scripts one full load: the pricelist, then its prices. Actions that reload need this called
    // again before they run, because the reload happens inside the action's own task.
    void scriptLoad()
    {
        client->script("GET", kPricelistPath, 200, pricelistFixture("pricelist.json"));
        client->script("GET", kPricesPath, 200, pricelistFixture("prices.json"));
    }

    // Gives a cubit whose load is complete, with exactly two requests recorded. The check is an
    // EXPECT because the ASSERT macros return without a value and can't be used in a function that
    // returns one.
    std::shared_ptr<PricelistOpenCubit> openLoaded()
    {
        scriptLoad();
        auto cubit = PricelistOpenCubit::create(prices(), QStringLiteral("pl-summer"));
        EXPECT_TRUE(test::pumpUntil([&] { return cubit->state().data.isComplete(); }));
        return cubit;
    }

    // Finds a loaded price by its uid. The reference points into the cubit's state, so tests that
    // need the row after a change keep their own copy. An unknown uid fails the test and falls
    // back to the first price, which needs a list that isn't empty.
    const PricelistPrice& row(const PricelistOpenCubit& cubit, const QString& uid) const
    {
        for (const PricelistPrice& p : cubit.state().data.data->prices)
            if (p.priceUid == uid)
                return p;
        ADD_FAILURE() << "no row " << uid.toStdString();
        return cubit.state().data.data->prices.first();
    }

    // Picks the batch requests by path alone, in the order sent. Saves and deletes share this
    // path, so a test that does both would get both.
    QList<RecordingClient::Sent> batchesSent() const
    {
        QList<RecordingClient::Sent> out;
        for (const auto& s : client->sent)
            if (s.url.path() == kBatchPath)
                out.append(s);
        return out;
    }

    // "UTC-2": local time is two hours ahead of UTC, so the helmet's stored start is 14:30.
    test::ScopedProcessTimeZone zone{"UTC-2"};
    test::TestDeviceContext context;
    // Each repository from prices() works over this one recorder, which is how a test sees what
    // the cubit inside has sent.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(PricelistCubitTest, LoadsThePricelistThenEveryPrice)
{
    auto cubit = openLoaded();
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(client->sent[0].url.path(), kPricelistPath);
    EXPECT_EQ(client->sent[1].url.path(), kPricesPath);
    EXPECT_EQ(cubit->state().data.data->pricelist.name, "Summer prices");
    EXPECT_EQ(cubit->state().data.data->prices.size(), 4);
    EXPECT_FALSE(cubit->state().canDeletePricelist());
    // The hour is local: 12:30 UTC plus two hours gives 14:30.
    EXPECT_EQ(row(*cubit, "price-helmet").fromDate.hour(), 14);
}

TEST_F(PricelistCubitTest, ALoadFailureIsTheDataError)
{
    // Only the pricelist needs an answer here, since its failure is enough to put the load in
    // error. The error text is the message from the answer, not its code.
    client->script("GET", kPricelistPath, 404, R"({"code":"ErrNotFound","message":"No such pricelist"})");
    auto cubit = PricelistOpenCubit::create(prices(), QStringLiteral("pl-summer"));
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().data.isError(); }));
    EXPECT_EQ(cubit->state().data.error, "No such pricelist");
}

TEST_F(PricelistCubitTest, EditsTellWhatDiffersFromTheStoredRow)
{
    auto cubit = openLoaded();
    // These copies keep the values as loaded, so the later calls still pass the stored row and not
    // an edited one.
    const PricelistPrice helmet = row(*cubit, "price-helmet");
    const PricelistPrice bell = row(*cubit, "price-bell");

    // A change and back keeps the entry but leaves no change.
    cubit->onPriceNewPriceChanged(99900, helmet);
    EXPECT_TRUE(cubit->state().hasChanges());
    EXPECT_TRUE(cubit->state().isEditedPriceDifferentThanOldPrice("price-helmet"));
    // 129900 is the helmet's stored price, so this edit brings the row back to where it started.
    cubit->onPriceNewPriceChanged(129900, helmet);
    EXPECT_FALSE(cubit->state().hasChanges());
    EXPECT_EQ(cubit->state().pricesFormData.size(), 1);

    // A stored 0 with a new 150,00 changes the row but is not flagged as a different price.
    cubit->onPriceNewPriceChanged(15000, bell);
    EXPECT_TRUE(cubit->state().priceHasChanges("price-bell"));
    EXPECT_FALSE(cubit->state().isEditedPriceDifferentThanOldPrice("price-bell"));
    // The edit to 15000 is kept apart from the loaded row, so the original price still reads 0.
    EXPECT_EQ(cubit->state().originalPriceOf(bell).price, 0);
}

TEST_F(PricelistCubitTest, APickedDateOnAnUntouchedRowStartsAtMidnight)
{
    auto cubit = openLoaded();
    const PricelistPrice helmet = row(*cubit, "price-helmet");
    const PricelistPrice jersey = row(*cubit, "price-jersey-m");

    // The picked value has no time of day, and the row has no edit yet to take one from. The new
    // edit therefore starts at 00:00 and doesn't inherit the stored 14:30, which is why the time
    // also counts as different below.
    cubit->onPriceFromDateChanged(api::DateTime::local(2025, 3, 20), helmet);
    const PricelistPriceFormData* edit = cubit->state().pricesFormData.find("price-helmet");
    // find gives null for a row without an edit, so this has to stop the test before the pointer
    // is used.
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->fromTime, (TimeOfDay{0, 0}));
    EXPECT_TRUE(cubit->state().isEditedFromTimeDifferentThanOldFromTime("price-helmet"));

    // On a row already edited the time stays as edited.
    cubit->onPriceFromTimeChanged(TimeOfDay{9, 15}, jersey);
    cubit->onPriceFromDateChanged(api::DateTime::local(2025, 3, 25), jersey);
    EXPECT_EQ(cubit->state().pricesFormData.find("price-jersey-m")->fromTime, (TimeOfDay{9, 15}));
}

TEST_F(PricelistCubitTest, TheSameCalendarDayCountsAsAChangedDate)
{
    auto cubit = openLoaded();
    const PricelistPrice helmet = row(*cubit, "price-helmet");
    // Stored: 10.03.2025 14:30 local; picked: the same day, so 00:00.
    cubit->onPriceFromDateChanged(api::DateTime::local(2025, 3, 10), helmet);
    EXPECT_TRUE(cubit->state().isEditedFromDateDifferentThanOldFromDate("price-helmet"));
    // Picking a date alone is enough to make the row one that a save would send.
    EXPECT_TRUE(cubit->state().hasChanges());
    cubit->onPriceFromTimeChanged(TimeOfDay{14, 30}, helmet);
    // Still a changed date: the picked one is another instant than the stored one.
    EXPECT_TRUE(cubit->state().priceHasChanges("price-helmet"));
}

TEST_F(PricelistCubitTest, ASaveSendsTheChangedRowsInTheOrderFirstTouchedInUtcWithZeroSeconds)
{
    auto cubit = openLoaded();
    const PricelistPrice helmet = row(*cubit, "price-helmet");
    const PricelistPrice bell = row(*cubit, "price-bell");
    const PricelistPrice jersey = row(*cubit, "price-jersey-m");

    // This first touch puts the bell at the head of the batch, ahead of the jersey, although its
    // date is only picked at the end.
    cubit->onPriceFromTimeChanged(TimeOfDay{8, 5}, bell);
    cubit->onPriceNewPriceChanged(77700, jersey);
    // Repeating an edit updates the same entry, so the jersey appears once in the batch.
    cubit->onPriceNewPriceChanged(77700, jersey);
    cubit->onPriceNewPriceChanged(12345, helmet);
    cubit->onPriceNewPriceChanged(129900, helmet); // back: not sent
    // The picked value carries 11:42:37, but the bell already has an edited time of 08:05. That
    // time wins and the seconds are sent as zero.
    cubit->onPriceFromDateChanged(api::DateTime::local(2025, 5, 17, 11, 42, 37), bell);

    client->script("POST", kBatchPath, 200, pricelistFixture("batch_done.json"));
    test::runTask(cubit->onSavePricesSubmitted());
    EXPECT_TRUE(cubit->state().savePricesState.isComplete());
    const auto sent = batchesSent();
    ASSERT_EQ(sent.size(), 1);
    // The bell: 17.05.2025 at its edited 08:05 local (UTC+2) is 06:05 UTC; the jersey keeps its
    // stored start, 02.03.2025 01:00 local.
    EXPECT_EQ(sent[0].bodyText(),
              R"({"update":[{"fromDate":"2025-05-17T06:05:00.000Z","price":0,"priceUid":"price-bell"},)"
              R"({"fromDate":"2025-03-01T23:00:00.000Z","price":77700,"priceUid":"price-jersey-m"}]})");
    // Nothing is reloaded or dropped by a save.
    EXPECT_EQ(cubit->state().pricesFormData.size(), 3);
    // Two requests from the load and one batch. A reload would add two more.
    EXPECT_EQ(client->sent.size(), 3);
}

// A save with nothing to send still makes its request and completes on the answer, unlike a delete
// with an empty list, which sends nothing.
TEST_F(PricelistCubitTest, ASaveWithoutChangesSendsAnEmptyUpdate)
{
    auto cubit = openLoaded();
    client->script("POST", kBatchPath, 200, pricelistFixture("batch_done.json"));
    test::runTask(cubit->onSavePricesSubmitted());
    ASSERT_EQ(batchesSent().size(), 1);
    EXPECT_EQ(batchesSent()[0].bodyText(), R"({"update":[]})");
    EXPECT_TRUE(cubit->state().savePricesState.isComplete());
}

TEST_F(PricelistCubitTest, ABatchAnswerWithARefusedRowFailsTheSaveAndKeepsEveryEdit)
{
    auto cubit = openLoaded();
    cubit->onPriceNewPriceChanged(15000, row(*cubit, "price-bell"));
    cubit->onPriceNewPriceChanged(99900, row(*cubit, "price-helmet"));
    // A copy taken before the save, to show that a refusal leaves the edits exactly as they were.
    const PriceEdits before = cubit->state().pricesFormData;

    // The request itself succeeds with status 200 and the refusal is inside the answer, so the
    // status alone must not count as a successful save.
    client->script("POST", kBatchPath, 200, pricelistFixture("batch_update_refused.json"));
    test::runTask(cubit->onSavePricesSubmitted());
    EXPECT_TRUE(cubit->state().savePricesState.isError());
    EXPECT_EQ(cubit->state().savePricesState.error, "Price price-bell was not found");
    EXPECT_EQ(cubit->state().pricesFormData, before);

    // The next change of any kind clears the outcome.
    cubit->onPriceNewPriceChanged(15100, row(*cubit, "price-bell"));
    EXPECT_TRUE(cubit->state().savePricesState.isIdle());
}

TEST_F(PricelistCubitTest, DeletingPricesDropsOnlyTheirEdits)
{
    auto cubit = openLoaded();
    cubit->onPriceNewPriceChanged(15000, row(*cubit, "price-bell"));
    cubit->onPriceNewPriceChanged(99900, row(*cubit, "price-helmet"));
    cubit->onPriceNewPriceChanged(40000, row(*cubit, "price-jersey-m"));

    client->script("POST", kBatchPath, 200, pricelistFixture("batch_done.json"));
    // The answer to the reload still lists all four prices. The two edits are thus dropped because
    // their prices were deleted by the batch, not because they are missing from the list read
    // afterwards.
    scriptLoad();
    test::runTask(cubit->onPricesDeleted({"price-helmet", "price-jersey-m"}));
    EXPECT_TRUE(cubit->state().priceDeleteState.isComplete());
    EXPECT_EQ(batchesSent()[0].bodyText(), R"({"delete":[{"priceUid":"price-helmet"},{"priceUid":"price-jersey-m"}]})");
    // Of the three edits, helmet and jersey go with their prices and only the bell's is left.
    ASSERT_EQ(cubit->state().pricesFormData.size(), 1);
    EXPECT_EQ(cubit->state().pricesFormData.entries()[0].first, "price-bell");
    // Reloaded after the batch.
    EXPECT_EQ(client->sent.last().url.path(), kPricesPath);

    // An empty list sends nothing.
    const auto count = client->sent.size();
    test::runTask(cubit->onPricesDeleted({}));
    EXPECT_EQ(client->sent.size(), count);
}

TEST_F(PricelistCubitTest, APartlyRefusedDeleteReloadsAndKeepsTheEditsOfTheRefusedPrices)
{
    auto cubit = openLoaded();
    cubit->onPriceNewPriceChanged(15000, row(*cubit, "price-bell"));
    cubit->onPriceNewPriceChanged(99900, row(*cubit, "price-helmet"));

    client->script("POST", kBatchPath, 200, pricelistFixture("batch_delete_partly_refused.json"));
    // The reload is needed even though the delete ends in error, because one of the two prices is
    // gone.
    scriptLoad();
    test::runTask(cubit->onPricesDeleted({"price-helmet", "price-bell"}));
    EXPECT_TRUE(cubit->state().priceDeleteState.isError());
    // No message: the code is told.
    EXPECT_EQ(cubit->state().priceDeleteState.error, "ErrNotFound");
    // The helmet was deleted, so its edit goes. The bell was refused, so its price and its edit
    // both stay.
    ASSERT_EQ(cubit->state().pricesFormData.size(), 1);
    EXPECT_EQ(cubit->state().pricesFormData.entries()[0].first, "price-bell");
    EXPECT_EQ(client->sent.last().url.path(), kPricesPath);
}

// A delete whose answer is lost is read back: prices the pricelist no longer holds are gone, as
// after an answer; one it still holds was not deleted, and the failure says so with the pricelist
// as read again. Nothing is sent again.
TEST_F(PricelistCubitTest, ADeleteWhoseAnswerIsLostIsReadBackBeforeItCountsAsFailed)
{
    // readBack names the price list served after the lost answer, and done says whether the delete
    // should then count as complete.
    struct Case {
        const char* name;
        const char* readBack;
        bool done;
    };
    const Case cases[] = {{"every price gone", "prices_helmet_and_jersey_gone.json", true},
                          {"the prices still there", "prices.json", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both rounds share one client, so the record is emptied to let the counts below apply to
        // one round only.
        client->sent.clear();
        auto cubit = openLoaded();
        cubit->onPriceNewPriceChanged(99900, row(*cubit, "price-helmet"));
        cubit->onPriceNewPriceChanged(15000, row(*cubit, "price-bell"));
        // A 504 without a body stands for the lost answer: it doesn't tell whether the prices were
        // deleted.
        client->script("POST", kBatchPath, 504, QByteArray());
        client->script("GET", kPricelistPath, 200, pricelistFixture("pricelist.json"));
        client->script("GET", kPricesPath, 200, pricelistFixture(c.readBack));
        // The jersey has no edit, so this also covers deleting a price that was never touched.
        test::runTask(cubit->onPricesDeleted({"price-helmet", "price-jersey-m"}));
        EXPECT_EQ(cubit->state().priceDeleteState.isComplete(), c.done);
        EXPECT_EQ(cubit->state().priceDeleteState.isError(), !c.done);
        EXPECT_EQ(batchesSent().size(), 1) << "sent once";
        EXPECT_EQ(client->sent.last().url.path(), kPricesPath) << "read back";
        // Four prices less the two deleted leaves 2. If the delete didn't happen, all 4 are read
        // again.
        EXPECT_EQ(cubit->state().data.data->prices.size(), c.done ? 2 : 4);
        // The helmet's edit is dropped only if the price is really gone, so a failed delete loses
        // no work. The bell wasn't part of the delete and keeps its edit in both rounds.
        EXPECT_EQ(cubit->state().pricesFormData.find("price-helmet") == nullptr, c.done);
        EXPECT_NE(cubit->state().pricesFormData.find("price-bell"), nullptr);
        cubit->close();
    }
}

TEST_F(PricelistCubitTest, SettingManyRowsGivesEachExactlyTheDateAndTime)
{
    auto cubit = openLoaded();
    const QList<PricelistPrice> rows = {row(*cubit, "price-helmet"), row(*cubit, "price-bell")};
    // Gives the bell an edited time beforehand. A single date pick would keep that 09:15, but
    // setting many rows passes its own time, and 06:00 must replace it.
    cubit->onPriceFromTimeChanged(TimeOfDay{9, 15}, rows[1]);
    cubit->onMultiplePriceFromDateChanged(api::DateTime::local(2025, 7, 1), TimeOfDay{6, 0}, rows);
    for (const QString uid : {"price-helmet", "price-bell"}) {
        const PricelistPriceFormData* e = cubit->state().pricesFormData.find(uid);
        ASSERT_NE(e, nullptr);
        // The date is held as picked, at midnight, with the time of day in its own field. The two
        // are only joined when a save is sent.
        EXPECT_EQ(e->fromDate, api::DateTime::local(2025, 7, 1));
        EXPECT_EQ(e->fromTime, (TimeOfDay{6, 0}));
    }
    cubit->onMultiplePriceNewPriceChanged(50000, rows);
    EXPECT_EQ(cubit->state().pricesFormData.find("price-bell")->newPrice, 50000);
    EXPECT_EQ(cubit->state().pricesFormData.find("price-helmet")->newPrice, 50000);
}

TEST_F(PricelistCubitTest, AddingAProductReloadsAndRemembersThePrice)
{
    auto cubit = openLoaded();
    // The answer to adding a product is a single price, so the first item of the price list is cut
    // out and served alone. It is the helmet's price, which the test expects to be remembered
    // below.
    client->script(
        "POST", kPricesPath, 200,
        QByteArray::fromStdString(test::loadWireFixture("pricelists", "prices.json").at("items").at(0).dump()));
    scriptLoad();
    test::runTask(cubit->onProductAdded({api::DateTime::local(2025, 3, 10, 14, 30), 0, "prod-helmet"}));
    ASSERT_TRUE(cubit->state().productAddState.isComplete());
    EXPECT_EQ(cubit->state().lastPriceAddedInSession->priceUid, "price-helmet");
    // Index 2 is the first request after the two of the load.
    const auto post = client->sent[2];
    EXPECT_EQ(post.method, "POST");
    api::Json body = api::Json::parse(post.bodyText().value_or(QString()).toStdString());
    EXPECT_FALSE(body.value("priceUid", std::string()).empty()) << "the new price carries the client's uid";
    // The uid is made by the client and can't be known beforehand, so it is only checked for being
    // there and then taken out before the exact comparison. A missing uid would read as an empty
    // string and fail the check above.
    body.erase("priceUid");
    // The picked 14:30 local time is sent as 12:30 UTC.
    EXPECT_EQ(body.dump(), R"({"fromDate":"2025-03-10T12:30:00.000Z","price":0,"productUid":"prod-helmet"})");
    // Two requests for the load, one to add the price and two for the reload.
    EXPECT_EQ(client->sent.size(), 5);

    // The next state change clears the outcome but keeps the last added price.
    cubit->onPriceNewPriceChanged(1, row(*cubit, "price-bell"));
    EXPECT_TRUE(cubit->state().productAddState.isIdle());
    EXPECT_TRUE(cubit->state().lastPriceAddedInSession.has_value());
}

TEST_F(PricelistCubitTest, RenamingSendsOnlyTheNameAndReloads)
{
    auto cubit = openLoaded();
    client->script("PUT", kPricelistPath, 200, pricelistFixture("pricelist.json"));
    scriptLoad();
    test::runTask(cubit->onPricelistNameSaved("Summer 2025"));
    EXPECT_TRUE(cubit->state().pricelistNameSaveState.isComplete());
    // The rename sends just the changed field, with no uid or external ID beside it.
    EXPECT_EQ(client->sent[2].bodyText(), R"({"name":"Summer 2025"})");
    EXPECT_EQ(client->sent.size(), 5);
}

TEST_F(PricelistCubitTest, VariantCountsCountEveryPriceOfEachVariant)
{
    auto cubit = openLoaded();
    // count is the number of prices found for the product's variants, not the number of variants
    // that have one.
    struct Case {
        const char* name;
        QList<QString> variants;
        QString productUid;
        bool has;
        int count;
        bool all;
    };
    // In the expected values, all is true just where count equals the number of variants: 0 prices
    // for 0 variants gives true, 2 for 3 gives false, and 3 for 2 gives false as well, since one
    // variant has two prices. A product with variants is looked up by those alone, so in the last
    // case the helmet's price isn't found through the parent uid.
    const Case cases[] = {
        {"plain product with a price", {}, "prod-bell", true, 0, true},
        {"plain product without one", {}, "prod-pump", false, 0, true},
        {"one of three variants, priced twice",
         {"prod-jersey-s", "prod-jersey-m", "prod-jersey-l"},
         "prod-jersey",
         true,
         2,
         false},
        {"two variants, each priced", {"prod-jersey-m", "prod-helmet"}, "prod-x", true, 3, false},
        {"a variant product whose parent uid has a price", {"prod-v1"}, "prod-helmet", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Product p;
        p.productUid = c.productUid;
        p.variantProductUids = c.variants;
        EXPECT_EQ(cubit->state().hasPriceWithProduct(p), c.has);
        EXPECT_EQ(cubit->state().variantsOfProductAddedCount(p), c.count);
        EXPECT_EQ(cubit->state().isAllVariantsOfProductAdded(p), c.all);
    }
}

TEST_F(PricelistCubitTest, DeletingThePricelistPublishesItsOutcome)
{
    auto cubit = openLoaded();
    // The first attempt fails and the second runs on the same cubit, so a failure must not block
    // another try.
    client->script("DELETE", kPricelistPath, 500, R"({"code":"ErrInternal","message":"Try again"})");
    test::runTask(cubit->onDeletePricelist());
    EXPECT_EQ(cubit->state().deletePricelistState.error, "Try again");
    // An answer of 204 has no body, and the delete still counts as complete.
    client->script("DELETE", kPricelistPath, 204, "");
    test::runTask(cubit->onDeletePricelist());
    EXPECT_TRUE(cubit->state().deletePricelistState.isComplete());
}

TEST_F(PricelistCubitTest, TheCreateChecksForDuplicatesTrimmedAndCaseSensitive)
{
    client->script("GET", "/tenants/tenant-p/pricelists", 200, pricelistFixture("pricelists.json"));
    auto cubit = PricelistCreateCubit::create(prices());
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().initState.isComplete(); }));
    // The existing pricelists are fetched in one large page when the cubit is created, and the
    // duplicate checks below run against that list without further requests.
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded), "pageSize=9999");

    struct Case {
        const char* name;
        QString text;
        QString externalId;
        bool sameName;
        bool sameExternalId;
    };
    // Trimming applies to both checks, and a difference in letter case is enough to make two
    // values distinct.
    const Case cases[] = {
        {"trimmed names match", " Summer prices  ", "", true, false},
        {"letter case differs", "summer prices", "erp-base", false, false},
        {"trimmed external ID matches", "New", " ERP-BASE ", false, true},
        // The summer list has an empty external ID: an empty one is never a duplicate.
        {"empty external ID", "Base prices", "", true, false},
        // Spaces are a typed ID: trimmed they match a pricelist without one.
        {"spaces only", "", "  ", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets both fields, so nothing typed in an earlier case is left over.
        cubit->onNameChanged(c.text);
        cubit->onExternalIdChanged(c.externalId);
        EXPECT_EQ(cubit->state().hasExistingPricelistWithSameName(), c.sameName);
        EXPECT_EQ(cubit->state().hasExistingPricelistWithSameExternalId(), c.sameExternalId);
        // Submitting depends only on the name not being empty. A duplicate name or external ID is
        // reported but doesn't block it: the first case is a duplicate and can still be submitted.
        EXPECT_EQ(cubit->state().canSubmit(), !c.text.isEmpty());
    }
}

TEST_F(PricelistCubitTest, TheCreateSendsTheFormAsTypedAndTypingClearsAFailure)
{
    client->script("GET", "/tenants/tenant-p/pricelists", 200, pricelistFixture("pricelists.json"));
    auto cubit = PricelistCreateCubit::create(prices());
    ASSERT_TRUE(test::pumpUntil([&] { return cubit->state().initState.isComplete(); }));
    // The spaces are sent as typed. Trimming is used for the duplicate check only and never
    // changes the form.
    cubit->onNameChanged(" Winter ");
    client->script("POST", "/tenants/tenant-p/pricelists", 400, R"({"code":"ErrInvalid","message":"Refused"})");
    test::runTask(cubit->onCreatePricelist());
    EXPECT_EQ(cubit->state().createPricelistState.error, "Refused");
    // Index 1, because the list of existing pricelists was request 0.
    api::Json sentBody = api::Json::parse(client->sent[1].bodyText().value_or(QString()).toStdString());
    EXPECT_FALSE(sentBody.value("pricelistUid", std::string()).empty()) << "the new pricelist carries the client's uid";
    sentBody.erase("pricelistUid");
    EXPECT_EQ(sentBody.dump(), R"({"externalId":"","name":" Winter "})");
    // The failure came from a form with a name only, yet typing in the other field clears it too.
    cubit->onExternalIdChanged("W");
    EXPECT_TRUE(cubit->state().createPricelistState.isIdle());

    client->script("POST", "/tenants/tenant-p/pricelists", 200, pricelistFixture("pricelist.json"));
    test::runTask(cubit->onCreatePricelist());
    ASSERT_TRUE(cubit->state().createPricelistState.isComplete());
    // The result is the pricelist from the answer, not one built from the typed form.
    EXPECT_EQ(cubit->state().createPricelistState.result->pricelistUid, "pl-summer");
}

TEST_F(PricelistCubitTest, ThePriceSearchSendsNowAsBothDatesOnlyWhileTheSwitchIsOn)
{
    // Holds the current time still, so that the dates sent as now can be compared to the second.
    ScopedVirtualClock clock(QDateTime(QDate(2025, 6, 15), QTime(9, 41, 7), Qt::UTC));
    auto cubit = PricelistPriceInfinitePaginationCubit::create(prices(), "pl-summer");
    // A standing answer rather than a script for one path: it serves each fetch in this test.
    client->answer = RecordingClient::respond(200, pricelistFixture("prices.json"));
    test::runTask(cubit->fetchQuery(1, QString("jer"), {}));
    // One request after one fetch shows that creating this cubit sends nothing by itself, unlike
    // the open and create cubits.
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].url.path(), kPricesPath + "/search");
    // With the switch off the date keys are left out altogether, not sent as empty values.
    EXPECT_EQ(client->sent[0].bodyText(), R"({"query":"jer"})");
    const QUrlQuery query(client->sent[0].url);
    EXPECT_EQ(query.queryItemValue("sortBy"), "createdAt");
    EXPECT_EQ(query.queryItemValue("sortDirection"), "DESC");

    test::runTask(cubit->onToggleOnlyActivePrices());
    EXPECT_TRUE(cubit->onlyActivePrices());
    test::runTask(cubit->fetchQuery(2, QString(), {}));
    // The last request is looked at instead of a fixed index, so the test doesn't depend on
    // whether the switch itself sends one. The null text goes out as an empty query, and the 7
    // seconds are kept, unlike in a saved start date.
    EXPECT_EQ(client->sent.last().bodyText(),
              R"({"query":"","fromDate":"2025-06-15T09:41:07.000Z","toDate":"2025-06-15T09:41:07.000Z"})");
    cubit->close();
}

TEST_F(PricelistCubitTest, ThePricelistSearchSendsTheNameSortedByName)
{
    auto cubit = PricelistInfinitePaginationCubit::create(prices());
    client->answer = RecordingClient::respond(200, pricelistFixture("pricelists.json"));
    test::runTask(cubit->fetchQuery(2, QString("Sum"), {}));
    test::runTask(cubit->fetchQuery(1, QString(), {}));
    // Again the fetches are the only requests. Page 2 is asked for before page 1, as each call
    // takes its page number from its argument.
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded),
              "pricelistName=Sum&pageNumber=2&pageSize=30&sortBy=name");
    // With no text the name parameter is dropped from the query, while the page, page size and
    // sorting stay.
    EXPECT_EQ(QUrlQuery(client->sent[1].url).toString(QUrl::FullyDecoded), "pageNumber=1&pageSize=30&sortBy=name");
}

} // namespace
