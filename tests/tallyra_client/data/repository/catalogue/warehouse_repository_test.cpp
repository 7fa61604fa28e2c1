/*
 * Checks the requests WarehouseRepository sends and how its list-all calls gather page after page.
 * Small builders make numbered pages with any claimed total, so a test can promise more rows than
 * it delivers and see where reading stops. Single calls run from a table of cases, while paging,
 * failures and path encoding have tests of their own. Both kinds talk to a RecordingClient that
 * plays back the given answers and keeps the requests for checking.
 */
#include <gtest/gtest.h>

#include "data/models/stock/stock_detail.h"
#include "data/models/warehouse/warehouse.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/exceptions.h"
#include "data/repository/warehouse_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using api::Json;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

const QString kWarehouseAccessPath = QStringLiteral("/tenants/t1/stores/s1/warehouses/access");
const QString kSerialNumbersPath = QStringLiteral("/tenants/t1/stores/s1/warehouses/w1/stock/p1/serialnumbers");

// A page of count accesses (or serial numbers) numbered from first, claiming totalCount in all.
QByteArray accessPageAnswer(int first, int count, qint64 totalCount)
{
    // The paging part says page 1 for whichever page this plays. The later requests still ask for
    // pages 2 and 3, so the repository has to count pages by itself.
    Json items = Json::array();
    // Numbering from first keeps rows of different pages apart: first 201 with count 50 gives
    // wh-201 to wh-250.
    for (int i = first; i < first + count; ++i) {
        const std::string n = std::to_string(i);
        items.push_back({{"role", "DELIVER"},
                         {"storeUid", "s1"},
                         {"storeName", "Storgata"},
                         {"warehouseUid", "wh-" + n},
                         {"warehouseName", "Warehouse " + n},
                         {"warehouseAccessUid", "wa-" + n}});
    }
    return QByteArray::fromStdString(
        Json({{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", totalCount}}}})
            .dump());
}

QByteArray serialPageAnswer(int first, int count, qint64 totalCount)
{
    // With count 0 the loop adds nothing and the items are sent as [], not null; the empty page
    // test needs this.
    Json items = Json::array();
    for (int i = first; i < first + count; ++i) {
        items.push_back({{"costPrice", 455000},
                         {"createdAt", "2024-02-01T09:00:00.000Z"},
                         {"lastModifiedAt", "2024-02-01T09:00:00.000Z"},
                         {"origin", "RECEIVE"},
                         {"receivedAt", "2024-02-01T09:00:00.000Z"},
                         {"serialnumber", "SN-" + std::to_string(i)}});
    }
    return QByteArray::fromStdString(
        Json({{"items", items}, {"paging", {{"pageNumber", 1}, {"pageSize", 100}, {"totalCount", totalCount}}}})
            .dump());
}

// The case table takes an answer function without arguments, so the numbers are bound here.
QByteArray oneAccessAnswer() { return accessPageAnswer(1, 1, 1); }
QByteArray warehousePageAnswer()
{
    return R"({"items": [], "paging": {"pageNumber": 1, "pageSize": 50, "totalCount": 0}})";
}
// A 204 answer has no body.
QByteArray noAnswer() { return {}; }
QByteArray oneWarehouseAnswer()
{
    return R"({"createdAt": "2023-04-01T08:00:00.000Z", "externalId": "WH-1", "lastModifiedAt": "2024-01-02T09:00:00.000Z",
        "name": "Shop floor", "warehouseUid": "w1"})";
}

using WarehouseCase = tallyra::test::RepositoryWireCase<WarehouseRepository>;

// A missing role and the unknown role give the same request, without a warehouseRole, so unknown
// is not sent to the server as a value.
const WarehouseCase kWarehouseWireCases[] = {
    {"AccessWithoutARole",
     [](const WarehouseRepository& r) { return resultDropped(r.listWarehouseAccess("s1", "t1", std::nullopt)); }, "GET",
     "/tenants/t1/stores/s1/warehouses/access", "", std::nullopt, 200, oneAccessAnswer},
    {"AccessWithTheUnknownRole",
     [](const WarehouseRepository& r) {
         return resultDropped(r.listWarehouseAccess("s1", "t1", WarehouseAccessRoleENUM::unknown));
     },
     "GET", "/tenants/t1/stores/s1/warehouses/access", "", std::nullopt, 200, oneAccessAnswer},
    {"AccessForReturnsOnAPage",
     [](const WarehouseRepository& r) {
         return resultDropped(r.listWarehouseAccess("s1", "t1", WarehouseAccessRoleENUM::return_, 2, 10));
     },
     "GET", "/tenants/t1/stores/s1/warehouses/access", "warehouseRole=RETURN&pageNumber=2&pageSize=10", std::nullopt,
     200, oneAccessAnswer},
    {"Warehouses", [](const WarehouseRepository& r) { return resultDropped(r.listWarehouses("s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/warehouses", "", std::nullopt, 200, warehousePageAnswer},
    {"OneWarehouse", [](const WarehouseRepository& r) { return resultDropped(r.getWarehouse("s1", "t1", "w1")); },
     "GET", "/tenants/t1/stores/s1/warehouses/w1", "", std::nullopt, 200, oneWarehouseAnswer},
    {"WarehousesOfAPage",
     [](const WarehouseRepository& r) { return resultDropped(r.listWarehouses("s1", "t1", 2, 25)); }, "GET",
     "/tenants/t1/stores/s1/warehouses", "pageNumber=2&pageSize=25", std::nullopt, 200, warehousePageAnswer},
    {"SerialNumbersOfAPage",
     [](const WarehouseRepository& r) {
         // Only the page number comes from the caller; the page size of 100 and the ascending sort
         // by serial number are the repository's own.
         return resultDropped(r.listSerialNumbersForProductInWarehouse(3, "p1", "s1", "t1", "w1"));
     },
     "GET", "/tenants/t1/stores/s1/warehouses/w1/stock/p1/serialnumbers",
     "pageNumber=3&pageSize=100&sortBy=serialnumber&sortDirection=ASC", std::nullopt, 200,
     [] { return serialPageAnswer(1, 1, 1); }},
    {"SerialCheckToDeliver",
     [](const WarehouseRepository& r) {
         // Needs no resultDropped, as the 204 brings no value to drop.
         return r.checkAvailableSerialnumber(AvailabilityTypeENUM::deliver, "p1", "SN-1001", "s1", "t1", "w1");
     },
     "GET", "/tenants/t1/stores/s1/warehouses/w1/stock/p1/serialnumbers/SN-1001", "availabilityType=DELIVER",
     std::nullopt, 204, noAnswer},
};

class WarehouseWire : public ::testing::TestWithParam<WarehouseCase> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    WarehouseRepository repository{tallyra::test::coreApiOver(client)};
};

// Has the same members as WarehouseWire but no parameter, so that plain TEST_F tests can use it.
class WarehousePaging : public ::testing::Test {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    WarehouseRepository repository{tallyra::test::coreApiOver(client)};
};

// Case names end up in test names, so they may hold only letters, digits and underscores and must
// not repeat.
auto warehouseCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

TEST_P(WarehouseWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Warehouses, WarehouseWire, ::testing::ValuesIn(kWarehouseWireCases), warehouseCaseName);

TEST_F(WarehousePaging, TwoHundredFiftyAccessesInThreeReadsOfDelivery)
{
    // The pages add up to the claimed total, 100 + 100 + 50 = 250, and reading ends there without
    // asking for a fourth page.
    client->script("GET", kWarehouseAccessPath, 200, accessPageAnswer(1, 100, 250));
    client->script("GET", kWarehouseAccessPath, 200, accessPageAnswer(101, 100, 250));
    client->script("GET", kWarehouseAccessPath, 200, accessPageAnswer(201, 50, 250));
    const QList<WarehouseAccess> all = runTask(repository.listAllWarehouseAccess("s1", "t1"));
    ASSERT_EQ(all.size(), 250);
    EXPECT_EQ(all[249].warehouseUid, "wh-250");
    ASSERT_EQ(client->sent.size(), 3);
    // The call names no role, and DELIVER is sent in its place.
    EXPECT_EQ(QUrlQuery(client->sent[2].url).toString(QUrl::FullyDecoded),
              "warehouseRole=DELIVER&pageNumber=3&pageSize=100");
}

TEST_F(WarehousePaging, FullPagesWithoutEndStopAtTheTwentiethPage)
{
    // The same full page answers each request and the claimed million is never reached, so only
    // the page limit can end the loop: 20 pages of 100 give 2000 rows. The rows repeat wh-1 to
    // wh-100 and are all kept, as the list does not drop duplicates.
    client->answer = RecordingClient::respond(200, accessPageAnswer(1, 100, 1'000'000));
    const QList<WarehouseAccess> all = runTask(repository.listAllWarehouseAccess("s1", "t1"));
    EXPECT_EQ(all.size(), 2000);
    EXPECT_EQ(client->sent.size(), 20);
}

TEST_F(WarehousePaging, SerialNumbersStopAtAnEmptyPageAndAtTheirCap)
{
    // 100 of the promised 500 have arrived when the empty page comes. Going by the total alone
    // would keep on asking for rows that do not come.
    client->script("GET", kSerialNumbersPath, 200, serialPageAnswer(1, 100, 500));
    client->script("GET", kSerialNumbersPath, 200, serialPageAnswer(101, 0, 500));
    const QList<StockDetail> some =
        runTask(repository.listAllSerialNumbersForProductInWarehouse("p1", "s1", "t1", "w1"));
    EXPECT_EQ(some.size(), 100);
    EXPECT_EQ(client->sent.size(), 2) << "the empty page ends it though the total promises more";

    // Clears the two earlier requests so that the count and the index below belong to the second
    // run only.
    client->sent.clear();
    client->answer = RecordingClient::respond(200, serialPageAnswer(1, 100, 1'000'000));
    const QList<StockDetail> capped =
        runTask(repository.listAllSerialNumbersForProductInWarehouse("p1", "s1", "t1", "w1"));
    // Serial numbers have a higher limit than accesses: 100 pages of 100 rows, which makes 10,000.
    EXPECT_EQ(client->sent.size(), 100);
    EXPECT_EQ(capped.size(), 10'000);
    // Index 99 is the hundredth request, hence page 100.
    EXPECT_EQ(QUrlQuery(client->sent[99].url).toString(QUrl::FullyDecoded),
              "pageNumber=100&pageSize=100&sortBy=serialnumber&sortDirection=ASC");
}

TEST_F(WarehousePaging, AFailingPageFailsTheWholeList)
{
    client->script("GET", kWarehouseAccessPath, 200, accessPageAnswer(1, 100, 250));
    client->script("GET", kWarehouseAccessPath, 500, R"({"code": "ErrInternal", "message": "Try again"})");
    // The 100 rows already read are not handed back as a partial list, and the two requests
    // counted below show that the failed page is neither retried nor skipped.
    EXPECT_THROW(runTask(repository.listAllWarehouseAccess("s1", "t1")), TallyraCoreApiException);
    EXPECT_EQ(client->sent.size(), 2);
}

TEST_F(WarehousePaging, ASerialNumberWithASlashAndASpaceIsOneEncodedSegment)
{
    client->answer = RecordingClient::respond(204, {});
    runTask(repository.checkAvailableSerialnumber(AvailabilityTypeENUM::receive, "p1", "SN 10/2+A", "s1", "t1", "w1"));
    ASSERT_EQ(client->sent.size(), 1);
    // The path is read fully encoded because a decoded one would hide the difference. The space
    // becomes %20, the slash %2F and the plus %2B; a bare slash would split the serial number into
    // two segments.
    EXPECT_EQ(client->sent[0].url.path(QUrl::FullyEncoded),
              "/tenants/t1/stores/s1/warehouses/w1/stock/p1/serialnumbers/SN%2010%2F2%2BA");
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded), "availabilityType=RECEIVE");

    // A refusal reaches the caller as an exception whose error code is taken from the body's code
    // field, not as a returned value.
    client->answer = RecordingClient::respond(409, R"({"code": "ErrSerialnumberInStock", "message": "In stock"})");
    try {
        runTask(repository.checkAvailableSerialnumber(AvailabilityTypeENUM::receive, "p1", "SN-1", "s1", "t1", "w1"));
        ADD_FAILURE() << "accepted";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrSerialnumberInStock");
    }
}
