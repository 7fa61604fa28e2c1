/*
 * Checks how StockRepository orders a product's warehouse rows, adds zero rows for warehouses
 * without stock, and turns its calls into HTTP requests. A RecordingClient stands between the
 * repository and the network: a test gives it answers, runs a task, then compares the result and
 * the requests kept in sent. The ordering tests build their JSON answers from the same row structs
 * they expect back, on top of a device context that names the default warehouses. The wire tests
 * instead run one table of cases, each pairing a call with the request it must produce.
 */
#include <gtest/gtest.h>

#include "data/models/device_info.h"
#include "data/models/stock/adjust_stock_request.h"
#include "data/models/stock/move_stock_request.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/stock/stock.h"
#include "data/models/stock/warehouse_product_stock_log.h"
#include "data/models/stock/warehouse_product_stock_log_search.h"
#include "data/models/stock/warehouse_stock_log.h"
#include "data/models/stock/warehouse_stock_log_search.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/repository/exceptions.h"
#include "data/repository/stock_repository.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"

using namespace tallyra;
using api::Json;
using tallyra::test::RecordingClient;
using tallyra::test::runTask;

namespace {

// Both paths carry the tenant t1 that the tests pass to the repository, and the access path also
// store-1. Answers are scripted by method and path, so a changed id must change in the calls as
// well.
const QString kStockSearchPath = QStringLiteral("/tenants/t1/products/stock");
const QString kAccessPath = QStringLiteral("/tenants/t1/stores/store-1/warehouses/access");

// Quantity defaults to 0, so a row written without it equals the row expected for a warehouse that
// has no stock.
WarehouseStockDetails stockRow(const char* storeUid, const char* storeName, const char* warehouseUid,
                               const char* warehouseName, qint64 quantity = 0)
{
    return {storeUid, storeName, warehouseUid, warehouseName, quantity, 0, ""};
}

// The access uid is derived from the warehouse uid: "wh-a" gives "wa-wh-a", which keeps it
// distinct for each warehouse.
WarehouseAccess reserveAccess(const char* storeUid, const char* storeName, const char* warehouseUid,
                              const char* warehouseName)
{
    return {WarehouseAccessRoleENUM::reserve,    storeUid, storeName, warehouseUid, warehouseName,
            QStringLiteral("wa-") + warehouseUid};
}

// The tests compare whole rows after a trip through JSON, so a row field that is to be compared
// must be written here from the row. The two stock levels are constants and do not come from it.
Json stockRowJson(const WarehouseStockDetails& row)
{
    return {{"locationLabel", row.locationLabel.toStdString()},
            {"maxStockLevel", 0},
            {"minStockLevel", 0},
            {"quantityReserved", row.quantityReserved},
            {"quantityStock", row.quantityStock},
            {"storeUid", row.storeUid.toStdString()},
            {"storeName", row.storeName.toStdString()},
            {"warehouseUid", row.warehouseUid.toStdString()},
            {"warehouseName", row.warehouseName.toStdString()}};
}

// A stock answer of one product with the given rows.
QByteArray stockAnswerOf(const char* productUid, const QList<WarehouseStockDetails>& rows)
{
    // Starts as an array because a default Json is null: with no rows it would be sent as null
    // instead of an empty list.
    Json details = Json::array();
    for (const auto& row : rows)
        details.push_back(stockRowJson(row));
    // The totals stay 0 whatever the rows hold, so a row of 300 comes with a total of 0. Tests on
    // this answer can look at rows but not at sums.
    const Json item = {{"productUid", productUid},   {"productName", "Helmet Aero"},
                       {"productSku", "HLM-AERO-M"}, {"totalQuantityReserved", 0},
                       {"totalQuantityStock", 0},    {"warehouseStockDetails", details}};
    // Json::array makes the list of one explicit, since braces around a single Json value can also
    // be read as a copy of that value.
    return QByteArray::fromStdString(
        Json({{"items", Json::array({item})}, {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 1}}}})
            .dump());
}

// totalCount is the number claimed for all pages together, not the size of this one. A page of 100
// rows with a total of 101 therefore tells the reader that one more page follows. The role is
// written as RESERVE for each row and is not taken from the access.
QByteArray accessPageOf(const QList<WarehouseAccess>& access, qint64 pageNumber, qint64 totalCount)
{
    Json items = Json::array();
    for (const auto& a : access) {
        items.push_back({{"role", "RESERVE"},
                         {"storeUid", a.storeUid.toStdString()},
                         {"storeName", a.storeName.toStdString()},
                         {"warehouseUid", a.warehouseUid.toStdString()},
                         {"warehouseName", a.warehouseName.toStdString()},
                         {"warehouseAccessUid", a.warehouseAccessUid.toStdString()}});
    }
    return QByteArray::fromStdString(
        Json(
            {{"items", items}, {"paging", {{"pageNumber", pageNumber}, {"pageSize", 100}, {"totalCount", totalCount}}}})
            .dump());
}

// The device in the store "store-1" (Storgata), whose default warehouse is "wh-default" and
// default return warehouse "wh-returns".
class StockDisplayOrder : public ::testing::Test {
protected:
    // sortWarehouseStockDetails is called on the class and is given just the rows, a store and the
    // return flag. The default and the return warehouse are not among its arguments, so they have
    // to be in the device context before a test sorts anything.
    void SetUp() override
    {
        Json answer = test::loadWireFixture("tenant", "device_info.json");
        // Only the store's ids and name are replaced; the rest of the answer stays as loaded. The
        // expected orders below depend on these exact warehouse uids.
        answer["storeInfo"]["storeUid"] = "store-1";
        answer["storeInfo"]["name"] = "Storgata";
        answer["storeInfo"]["defaultWarehouseUid"] = "wh-default";
        answer["storeInfo"]["defaultReturnWarehouseUid"] = "wh-returns";
        runTask(context.device().createOnboardingData(context.device().currentOnboardingData()));
        runTask(context.device().setDeviceInfo(
            DeviceInfo::fromTallyraCore(api::DeviceInfoResponseSchema::fromJson(answer))));
    }

    tallyra::test::TestDeviceContext context;
    // Must stay above stock, whose initializer uses it: members are built in the order they are
    // declared. The test keeps its own pointer so that it can script answers and read the sent
    // requests.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    StockRepository stock{tallyra::test::coreApiOver(client)};
};

// Reduces rows to their warehouse uids, so that an order can be compared without spelling out the
// other fields.
QList<QString> warehouseUidsOf(const QList<WarehouseStockDetails>& rows)
{
    QList<QString> uids;
    for (const auto& row : rows)
        uids.append(row.warehouseUid);
    return uids;
}

// One input list and the warehouse uids expected after sorting. The lists are compared whole, so
// order needs one uid for each row, and storeUid is the store whose rows must lead.
struct DisplayOrderCase {
    const char* name;
    QList<WarehouseStockDetails> rows;
    const char* storeUid;
    bool isReturn;
    QList<QString> order;
};

// In the first case "Zeta" would be last by name, yet leads as the default. In the second, 'Z'
// (90) comes before 'a' (97). In the third, store-3 is seen before store-2, so after wh-s come its
// rows by name, Annex (wh-t2) and Torget main (wh-t), and then wh-b. In the fourth, the names sort
// as Alpha, Bravo, Charlie over both stores; splitting by store then puts store-1's Charlie (wh-y)
// ahead of store-9's wh-z and wh-x. In the return case the default warehouse loses its lead to
// wh-returns.
const DisplayOrderCase kDisplayOrderCases[] = {
    {"the default warehouse first whatever its name, then by name",
     {stockRow("store-1", "Storgata", "wh-c", "Cellar"), stockRow("store-1", "Storgata", "wh-default", "Zeta"),
      stockRow("store-1", "Storgata", "wh-a", "Attic")},
     "store-1",
     false,
     {"wh-default", "wh-a", "wh-c"}},
    {"names by character code: capitals before small letters",
     {stockRow("store-1", "Storgata", "wh-small", "attic"), stockRow("store-1", "Storgata", "wh-big", "Zeta")},
     "store-1",
     false,
     {"wh-big", "wh-small"}},
    {"the given store first, then other stores in the order first seen",
     {stockRow("store-3", "Torget", "wh-t", "Torget main"), stockRow("store-2", "Bryggen", "wh-b", "Bryggen main"),
      stockRow("store-1", "Storgata", "wh-s", "Storgata main"), stockRow("store-3", "Torget", "wh-t2", "Annex")},
     "store-1",
     false,
     {"wh-s", "wh-t2", "wh-t", "wh-b"}},
    {"two stores of one name sort as one group and split by store",
     {stockRow("store-9", "Storgata", "wh-x", "Bravo"), stockRow("store-1", "Storgata", "wh-y", "Charlie"),
      stockRow("store-9", "Storgata", "wh-z", "Alpha")},
     "store-1",
     false,
     {"wh-y", "wh-z", "wh-x"}},
    {"a return puts the return warehouse first",
     {stockRow("store-1", "Storgata", "wh-default", "Alpha"), stockRow("store-1", "Storgata", "wh-returns", "Returns")},
     "store-1",
     true,
     {"wh-returns", "wh-default"}},
    {"another store asked for",
     {stockRow("store-1", "Storgata", "wh-s", "Storgata main"), stockRow("store-2", "Bryggen", "wh-b", "Bryggen main")},
     "store-2",
     false,
     {"wh-b", "wh-s"}},
    {"nothing", {}, "store-1", false, {}},
};

} // namespace

TEST_F(StockDisplayOrder, RowsComeInTheOrderTheViewsShow)
{
    for (const DisplayOrderCase& c : kDisplayOrderCases) {
        // All cases share one test, so the trace is what tells which of them failed.
        SCOPED_TRACE(c.name);
        // EXPECT rather than ASSERT lets the remaining cases run after a failure.
        EXPECT_EQ(warehouseUidsOf(StockRepository::sortWarehouseStockDetails(c.rows, c.storeUid, c.isReturn)), c.order);
    }
}

TEST_F(StockDisplayOrder, AnAccessibleWarehouseWithoutStockGetsAZeroRow)
{
    // Neither warehouse is the device's default or return warehouse, so the expected order follows
    // from the names alone.
    const QList<WarehouseAccess> access{reserveAccess("store-1", "Storgata", "wh-a", "Attic"),
                                        reserveAccess("store-1", "Storgata", "wh-b", "Basement")};
    // The answer knows only wh-b. The row for wh-a can come from nowhere but the access list,
    // which also supplies its store and warehouse names.
    client->answer = RecordingClient::respond(
        200, stockAnswerOf("prod-1", {stockRow("store-1", "Storgata", "wh-b", "Basement", 300)}));
    const WarehouseStockDetailsByProduct byProduct = runTask(stock.getWarehouseStockDetailsForProducts(
        WarehouseAccessRoleENUM::deliver, {"prod-1", "prod-2"}, "store-1", "t1", access));

    EXPECT_EQ(byProduct.productUids(), (QList<QString>{"prod-1"})) << "a product not in the answer has no entry";
    EXPECT_EQ(byProduct.value("prod-1"),
              (QList<WarehouseStockDetails>{stockRow("store-1", "Storgata", "wh-a", "Attic", 0),
                                            stockRow("store-1", "Storgata", "wh-b", "Basement", 300)}));
    // Zero rows are added only to products the answer lists. prod-2 was asked for and both
    // warehouses are open to it, but it still has no entry rather than two zero rows.
    EXPECT_EQ(byProduct.value("prod-2"), std::nullopt);

    // ASSERT, because the lines below index sent[0].
    ASSERT_EQ(client->sent.size(), 1) << "no access read when the access is given";
    EXPECT_EQ(client->sent[0].url.path(), kStockSearchPath);
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded), "pageSize=2");
    // Comparing parsed JSON ignores key order and spacing, but the order inside the two arrays
    // still counts.
    EXPECT_EQ(Json::parse(client->sent[0].bodyText()->toStdString()),
              Json::parse(R"({"productUids": ["prod-1", "prod-2"], "warehouseUids": ["wh-a", "wh-b"]})"));
}

// Three requests are expected: two access pages, then one stock search over all the warehouses
// they named.
TEST_F(StockDisplayOrder, WithoutAccessTheStoresWholeReserveListIsReadAndAReturnSortsByTheReturnWarehouse)
{
    QList<WarehouseAccess> firstPage;
    // One hundred accesses fill a page exactly. The uids run from wh-100 to wh-199, all with three
    // digits, so order by character code is also order by number and wh-100 comes first among
    // them.
    for (int i = 0; i < 100; ++i) {
        const QByteArray uid = "wh-" + QByteArray::number(100 + i);
        firstPage.append(reserveAccess("store-1", "Storgata", uid.constData(), uid.constData()));
    }
    const QList<WarehouseAccess> secondPage{reserveAccess("store-1", "Storgata", "wh-returns", "Returns")};
    // Two answers scripted for one method and path are handed out in turn, one per request, so
    // page 1 must be scripted before page 2. Both claim 101 in all, and the first page holds one
    // less than that.
    client->script("GET", kAccessPath, 200, accessPageOf(firstPage, 1, 101));
    client->script("GET", kAccessPath, 200, accessPageOf(secondPage, 2, 101));
    // Only wh-100 has stock in the answer; the other 100 of the 101 expected rows are zero rows
    // made from the accesses.
    client->script("POST", kStockSearchPath, 200,
                   stockAnswerOf("prod-1", {stockRow("store-1", "Storgata", "wh-100", "wh-100", 500)}));

    const WarehouseStockDetailsByProduct byProduct = runTask(
        stock.getWarehouseStockDetailsForProducts(WarehouseAccessRoleENUM::return_, {"prod-1"}, "store-1", "t1"));

    ASSERT_EQ(client->sent.size(), 3);
    // The call asks for the return role, yet the accesses are read with RESERVE.
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded),
              "warehouseRole=RESERVE&pageNumber=1&pageSize=100");
    EXPECT_EQ(QUrlQuery(client->sent[1].url).toString(QUrl::FullyDecoded),
              "warehouseRole=RESERVE&pageNumber=2&pageSize=100");
    EXPECT_EQ(Json::parse(client->sent[2].bodyText()->toStdString())["warehouseUids"].size(), 101u);
    const auto rows = byProduct.value("prod-1");
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 101);
    // The return warehouse was read last, on the second page, and has no stock row, but still
    // heads the list. The row with real stock follows and keeps its 500.
    EXPECT_EQ(rows->first().warehouseUid, "wh-returns");
    EXPECT_EQ((*rows)[1], stockRow("store-1", "Storgata", "wh-100", "wh-100", 500));
}

// When a product occurs twice in the answer, the later rows replace the earlier ones instead of
// being added to them, while the product stays where it was first listed.
TEST_F(StockDisplayOrder, AProductListedTwiceKeepsItsPlaceWithTheLaterRows)
{
    client->answer =
        RecordingClient::respond(200, tallyra::test::fixtureAnswer("catalogue", "product_search_stock_page.json"));
    // The access list is given but empty, so there is no warehouse to make a zero row for, and the
    // rows come from the answer alone.
    const WarehouseStockDetailsByProduct byProduct = runTask(
        stock.getWarehouseStockDetailsForProducts(WarehouseAccessRoleENUM::deliver, {"prod-helmet-aero", "prod-lock"},
                                                  "store-1", "t1", QList<WarehouseAccess>{}));
    EXPECT_EQ(byProduct.productUids(), (QList<QString>{"prod-helmet-aero", "prod-lock"}));
    EXPECT_EQ(warehouseUidsOf(*byProduct.value("prod-helmet-aero")), (QList<QString>{"wh-torget"}));
    // A product that is in the answer without rows has an empty list, which differs from the
    // nullopt of a product the answer leaves out.
    EXPECT_EQ(byProduct.value("prod-lock"), QList<WarehouseStockDetails>{});
}

TEST_F(StockDisplayOrder, AFailingAccessReadFailsTheWholeAsARefusal)
{
    client->script("GET", kAccessPath, 403, R"({"code": "ErrForbidden", "message": "No access"})");
    try {
        runTask(
            stock.getWarehouseStockDetailsForProducts(WarehouseAccessRoleENUM::deliver, {"prod-1"}, "store-1", "t1"));
        // Reached only when the task does not throw. An exception of another type passes the catch
        // and fails the test as well.
        ADD_FAILURE() << "read";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrForbidden");
    }
    EXPECT_EQ(client->sent.size(), 1) << "no stock call";
}

namespace {

// The answers are functions, not values, because the case table is built before main runs; the
// fixture is read when a test calls answer().
QByteArray oneStockAnswer() { return tallyra::test::fixtureAnswer("catalogue", "stock.json"); }
QByteArray stockPageAnswer() { return tallyra::test::fixturePageAnswer("catalogue", "stock.json"); }
QByteArray stockSearchPageAnswer()
{
    return tallyra::test::fixtureAnswer("catalogue", "product_search_stock_page.json");
}
QByteArray productStockLogPageAnswer()
{
    return tallyra::test::fixtureAnswer("catalogue", "product_stock_log_page.json");
}

using StockCase = tallyra::test::RepositoryWireCase<StockRepository>;
using tallyra::test::resultDropped;

// Each case gives a name, the call, then the expected method, path, query and body, and last the
// status and answer to play back. A body of nullopt stands for a request without one.
const StockCase kStockWireCases[] = {
    {"StockSearchWithAPageSize",
     [](const StockRepository& r) {
         return resultDropped(r.getStockListForProductsAndLocations(
             ProductSearchStockRequest{{"p1"}, std::nullopt, std::nullopt, {"w1"}}, "t1", 5));
     },
     "POST", "/tenants/t1/products/stock", "pageSize=5", R"({"productUids":["p1"],"warehouseUids":["w1"]})", 200,
     stockSearchPageAnswer},
    {"StockSearchOfStoresWithoutAPageSize",
     [](const StockRepository& r) {
         // Members set to nullopt leave no key in the body, while an empty warehouse list is still
         // sent as []. Without a page size the query is empty too.
         return resultDropped(r.getStockListForProductsAndLocations(
             ProductSearchStockRequest{{"p1"}, std::nullopt, QList<QString>{"s2"}, {}}, "t1"));
     },
     "POST", "/tenants/t1/products/stock", "", R"({"productUids":["p1"],"storeUids":["s2"],"warehouseUids":[]})", 200,
     stockSearchPageAnswer},
    {"StockOfTheStore",
     [](const StockRepository& r) { return resultDropped(r.listAvailableStockForStore("p1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/stock/p1", "", std::nullopt, 200, stockPageAnswer},
    {"NewQuantity",
     [](const StockRepository& r) {
         return resultDropped(r.setStockForProductOnWarehouse(
             AdjustStockRequest{std::nullopt, 1200, std::nullopt, QStringLiteral("Counted"), {}}, "p1", "s1", "t1",
             "w1"));
     },
     "PUT", "/tenants/t1/stores/s1/warehouses/w1/stock/p1", "",
     R"({"quantity":1200,"reason":"Counted","serialnumbers":[]})", 200, oneStockAnswer},
    {"MoveToTheBackRoom",
     [](const StockRepository& r) {
         // The warehouse the stock leaves, w1, is part of the path; the one it goes to, wh-back,
         // travels in the body.
         return resultDropped(
             r.moveProductWarehouseStock(MoveStockRequest{100, {"SN-1001"}, "wh-back"}, "p1", "s1", "t1", "w1"));
     },
     "POST", "/tenants/t1/stores/s1/warehouses/w1/stock/p1/move", "",
     R"({"quantity":100,"serialnumbers":["SN-1001"],"warehouseUid":"wh-back"})", 200, oneStockAnswer},
    {"HistoryOfOneProduct",
     [](const StockRepository& r) {
         // The dates go out in UTC with milliseconds. The last two members, set from {}, leave no
         // key in the body.
         return resultDropped(r.listProductStockHistory(
             WarehouseProductStockLogSearch{api::DateTime::utc(2024, 1, 1), api::DateTime::utc(2024, 2, 1), {}, {}}, 1,
             20, "p1", "s1", "t1", "w1"));
     },
     "POST", "/tenants/t1/stores/s1/warehouses/w1/stock/p1/logs/search", "pageNumber=1&pageSize=20",
     R"({"fromDateTime":"2024-01-01T00:00:00.000Z","toDateTime":"2024-02-01T00:00:00.000Z"})", 200,
     productStockLogPageAnswer},
};

// GoogleTest builds a new fixture object for each case, so sent starts empty and holds the request
// of that case alone.
class StockWire : public ::testing::TestWithParam<StockCase> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    StockRepository repository{tallyra::test::coreApiOver(client)};
};

// GoogleTest puts this into the test's name, so case names must be unique and made of letters,
// digits and underscores.
auto stockCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

TEST_P(StockWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Stock, StockWire, ::testing::ValuesIn(kStockWireCases), stockCaseName);

TEST(StockHistory, NewestFirstAndEveryOtherReadOnItsPath)
{
    auto client = std::make_shared<RecordingClient>();
    const StockRepository stock(tallyra::test::coreApiOver(client));
    client->answer =
        RecordingClient::respond(200, tallyra::test::fixtureAnswer("catalogue", "warehouse_stock_log_page.json"));
    // The call gives only a page and a size; the sort by createdAt, newest first, is added by the
    // repository.
    runTask(stock.listWarehouseStockHistory(WarehouseStockLogSearch{}, 2, 50, "s1", "t1"));
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].method, "POST");
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/t1/stores/s1/warehouses/logs/search");
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded),
              "pageNumber=2&pageSize=50&sortBy=createdAt&sortDirection=DESC");

    // The same client serves both reads and sent keeps growing, which is why the second request is
    // found at index 1.
    client->answer = RecordingClient::respond(200, tallyra::test::fixtureAnswer("catalogue", "stock.json"));
    const Stock one = runTask(stock.getStockForProductInWarehouse("p1", "s1", "t1", "w1"));
    EXPECT_EQ(client->sent[1].url.path(), "/tenants/t1/stores/s1/warehouses/w1/stock/p1");
    EXPECT_FALSE(one.productUid.isEmpty());
}
