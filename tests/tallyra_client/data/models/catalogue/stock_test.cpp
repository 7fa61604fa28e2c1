// Stock lines, serial-numbered units, stock over several warehouses, warehouse access and the two
// requests that change stock.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "catalogue_fixtures.h"
#include "core/root/app_root.h"
#include "core/time/clock.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/device_info.h"
#include "data/models/stock/adjust_stock_request.h"
#include "data/models/stock/move_stock_request.h"
#include "data/models/stock/product_search_stock_details.h"
#include "data/models/stock/product_search_stock_request.h"
#include "data/models/stock/stock.h"
#include "data/models/stock/stock_detail.h"
#include "data/models/stock/warehouse_stock_details.h"
#include "data/models/warehouse/warehouse.h"
#include "data/models/warehouse/warehouse_access.h"
#include "data/models/warehouse/warehouse_ref.h"
#include "support/run_task.h"
#include "tallyra_api/gen/AdjustStockRequestSchema.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"
#include "tallyra_api/gen/MoveStockRequestSchema.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"
#include "tallyra_api/gen/NullableStockResponseSchema.h"
#include "tallyra_api/gen/ProductSearchStockRequestSchema.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"
#include "tallyra_api/gen/StockDetailListResponse.h"
#include "tallyra_api/gen/StockListResponse.h"
#include "tallyra_api/gen/WarehouseListResponse.h"
#include "tallyra_api/gen/WarehouseNameResponseSchema.h"

using namespace tallyra;
using api::Json;
using tallyra::test::runTask;
using test::utc;

namespace {

// Checks the stock and warehouse models in both directions: JSON answers converted to client
// records, and stock requests turned into JSON bodies. Most tests need nothing but fixtures, and
// accessPage supplies the warehouse access list to two of them. The question of which warehouses
// are local depends on the device's store, so the LocalWarehouse fixture sets up a real device
// manager over a temporary folder and registers it process-wide. It has to be unregistered again
// before the fixture's members are destroyed.
WarehouseAccessListResponse accessPage()
{
    return WarehouseAccessListResponse::fromTallyraCore(
        api::MyWarehouseAccessListResponse::fromJson(test::catalogueFixture("warehouse_access_page.json")));
}

} // namespace

TEST(StockModel, AStockLineAndTheAnswerOfAStockChange)
{
    const Json in = test::catalogueFixture("stock.json");
    const Stock s = Stock::fromTallyraCore(api::StockResponseSchema::fromJson(in));
    // Stock is filled by position, and several neighbouring members are plain numbers. Reordering
    // them in the struct would still compile, so the expected values here must be moved along with
    // them.
    EXPECT_EQ(s,
              (Stock{"store-1", "Storgata", 61000, "B-04-2", 2000, 300, 129900, "prod-helmet-aero", "Helmet Aero",
                     "HLM-AERO-M", 200, 900, "wh-floor", "Shop floor"}));

    // The answer of an adjustment carries the same JSON, but the record has no price or product name.
    const Stock adjusted = Stock::fromTallyraCoreNullable(api::NullableStockResponseSchema::fromJson(in));
    EXPECT_EQ(adjusted.price, 0);
    EXPECT_EQ(adjusted.productName, "");
    // Starting from the full record and blanking two members makes the comparison cover the rest:
    // everything except price and product name must match the ordinary conversion of the same
    // JSON.
    Stock expected = s;
    expected.price = 0;
    expected.productName.clear();
    EXPECT_EQ(adjusted, expected);

    const StockListResponse page =
        StockListResponse::fromTallyraCore(api::StockListResponse::fromJson(test::onePage(Json::array({in}))));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0], s);
}

TEST(StockModel, SerialNumberedUnitsAndTheirLastMovement)
{
    const StockDetailListResponse page = StockDetailListResponse::fromTallyraCore(
        api::StockDetailListResponse::fromJson(test::catalogueFixture("stock_detail_page.json")));
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0],
              (StockDetail{455000, utc(2024, 2, 1, 9, 0), std::nullopt, utc(2024, 2, 1, 9, 0),
                           TransactionTypeENUM::receive, utc(2024, 2, 1, 9, 0), "SN-1001"}));
    const StockDetail& produced = page.items[1];
    EXPECT_EQ(produced.transactionType, TransactionTypeENUM::unknown) << "a production has no client member";
    // An absent cost stays empty instead of becoming 0, so a unit of unknown cost can be told from
    // one that cost nothing.
    EXPECT_EQ(produced.costPrice, std::nullopt);
    EXPECT_EQ(produced.deliveredAt, utc(2024, 3, 4, 15, 20));
    EXPECT_EQ(produced.serialnumber, "SN-1002");
}

TEST(StockModel, StockOverSeveralWarehousesFindsTheFirstItemOfAProduct)
{
    const ProductSearchStockListResponse page = ProductSearchStockListResponse::fromTallyraCore(
        api::ProductSearchStockResponse::fromJson(test::catalogueFixture("product_search_stock_page.json")));
    ASSERT_EQ(page.items.size(), 3);
    const ProductSearchStockDetails& aero = page.items[0];
    EXPECT_EQ(aero.productName, "Helmet Aero");
    EXPECT_EQ(aero.productSku, "HLM-AERO-M");
    // The totals agree with the warehouse lines checked below: 900 on the shop floor and 250 in
    // the back room make 1150, and 200 and 0 reserved make 200.
    EXPECT_EQ(aero.totalQuantityStock, 1150);
    EXPECT_EQ(aero.totalQuantityReserved, 200);
    EXPECT_EQ(aero.warehouseStockDetails,
              (QList<WarehouseStockDetails>{{"store-1", "Storgata", "wh-floor", "Shop floor", 900, 200, "B-04-2"},
                                            {"store-1", "Storgata", "wh-back", "Back room", 250, 0, ""}}));

    const auto found = page.getStockForProduct("prod-helmet-aero");
    // Stops the test if nothing was found, because the next check dereferences the optional.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->totalQuantityStock, 1150) << "the first of the two items of the product";
    EXPECT_EQ(page.getStockForProduct("prod-lock")->productName, "Chain lock");
    // A product that is not on the page gives an empty optional, not a record with zero stock.
    EXPECT_EQ(page.getStockForProduct("prod-missing"), std::nullopt);
}

TEST(StockModel, WarehousesReferencesAndAccessRoles)
{
    // The JSON includes an accessList, yet the Warehouse compared below has just the two dates,
    // external id, name and uid. Access roles are read through the separate access list instead.
    const Json warehouses = test::onePage(Json::parse(R"([{"createdAt": "2021-01-01T00:00:00.000Z",
        "externalId": "W-1", "lastModifiedAt": "2021-06-01T00:00:00.000Z", "name": "Shop floor",
        "warehouseUid": "wh-floor", "accessList": [{"role": "VIEW", "storeUid": "store-1", "storeName": "Storgata",
        "warehouseUid": "wh-floor", "warehouseName": "Shop floor", "warehouseAccessUid": "wa-9"}]}])"));
    const WarehouseListResponse list =
        WarehouseListResponse::fromTallyraCore(api::WarehouseListResponse::fromJson(warehouses));
    ASSERT_EQ(list.items.size(), 1);
    EXPECT_EQ(
        list.items[0],
        (Warehouse{api::DateTime::utc(2021, 1, 1), "W-1", api::DateTime::utc(2021, 6, 1), "Shop floor", "wh-floor"}));

    EXPECT_EQ(WarehouseRef::fromTallyraCore(api::WarehouseNameResponseSchema::fromJson(
                  Json::parse(R"({"warehouseUid": "wh-back", "name": "Back room"})"))),
              (WarehouseRef{"wh-back", "Back room"}));

    const WarehouseAccessListResponse access = accessPage();
    ASSERT_EQ(access.items.size(), 3);
    EXPECT_EQ(access.items[0],
              (WarehouseAccess{WarehouseAccessRoleENUM::deliver, "store-1", "Storgata", "wh-floor", "Main warehouse",
                               "wa-1"}));
    EXPECT_EQ(access.items[2].role, WarehouseAccessRoleENUM::unknown) << "a role the client does not know";

    // Builds a stock line from an access entry alone: the store and warehouse are carried over,
    // while the quantities start at 0 and the last text is empty. The role and the access uid have
    // no place in the result.
    EXPECT_EQ(WarehouseStockDetails::fromWarehouseAccess(access.items[1]),
              (WarehouseStockDetails{"store-2", "Torget", "wh-torget", "Main warehouse", 0, 0, ""}));
}

// A device context of the store "store-1", installed as the process-wide one.
class LocalWarehouse : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeviceStorage::Options o;
        // The device data goes into the temporary folder, so a run neither reads nor leaves behind
        // data elsewhere.
        o.folder = dir.filePath("data");
        o.appVersion = "2.0.0";
        storage = std::make_unique<DeviceStorage>(o);
        // The manager receives a raw pointer and does not own the storage, so the storage has to
        // exist first and outlive it.
        device = std::make_unique<DeviceManager>(storage.get(), BuildStageENUM::beta);
        // Registers a raw pointer while the fixture keeps ownership. DeviceManager::instance() in
        // the tests then answers with this object.
        AppRoot::self().replace<DeviceManager>(device.get());
        runTask(device->init());
        runTask(device->createOnboardingData(device->currentOnboardingData()));
        Json answer = test::loadWireFixture("tenant", "device_info.json");
        // Must equal the store uid of the access entries that are expected to be local; the
        // fixture's own value is replaced for that reason.
        answer["storeInfo"]["storeUid"] = "store-1";
        // The store is deliberately given the name the access fixture uses for warehouses in two
        // different stores, so a comparison by name would give a wrong answer.
        answer["storeInfo"]["name"] = "Main warehouse";
        runTask(device->setDeviceInfo(DeviceInfo::fromTallyraCore(api::DeviceInfoResponseSchema::fromJson(answer))));
    }
    // Runs before the members are destroyed, so the process-wide root doesn't keep a pointer to a
    // deleted manager for the next test.
    void TearDown() override { AppRoot::self().replace<DeviceManager>(nullptr); }

    // Declared first, so it is in place before the other members are built and is removed after
    // them.
    ScopedVirtualClock vc;
    // Put back after the device, which takes its tenant's zone.
    ScopedLocalTimeZone zone{localTimeZone()};
    // Members are destroyed in reverse order, so the folder, declared before the storage, is
    // deleted only once the storage is gone.
    QTemporaryDir dir;
    std::unique_ptr<DeviceStorage> storage;
    // Declared after the storage it points to, and therefore destroyed before it.
    std::unique_ptr<DeviceManager> device;
};

TEST_F(LocalWarehouse, OnlyTheDeviceStoresWarehousesAreLocalWhateverTheirName)
{
    const WarehouseAccessListResponse access = accessPage();
    // The store uid is passed in by the caller; isLocalWarehouse compares the entry with the uid
    // it is given, here store-1 from the registered device.
    EXPECT_TRUE(access.items[0].isLocalWarehouse(DeviceManager::instance().storeUid()));
    EXPECT_FALSE(access.items[1].isLocalWarehouse(DeviceManager::instance().storeUid()))
        << "same warehouse name, another store";
    // This entry's role is unknown to the client, which has no bearing on whether the warehouse is
    // local.
    EXPECT_TRUE(access.items[2].isLocalWarehouse(DeviceManager::instance().storeUid()));
}

TEST(StockRequests, BodiesOfAMoveAnAdjustmentAndAStockSearch)
{
    const MoveStockRequest move{100, {"SN-1001"}, "wh-back"};
    test::expectSameJson(test::bodyOf(move.toTallyraCore()),
                         Json::parse(R"({"quantity": 100, "serialnumbers": ["SN-1001"], "warehouseUid": "wh-back"})"));

    struct AdjustCase {
        const char* name;
        AdjustStockRequest request;
        const char* body;
    };
    // The members are average cost, new quantity, change in quantity, reason and serial numbers.
    // Unset numbers have no key in the body, whereas an unset reason is sent as "" and an empty
    // serial number list as []. A quantity of 1200 sets the stock to that figure, while -200 is a
    // change relative to it. As -200 removes two pieces, one piece counts as 100.
    const AdjustCase adjustments[] = {
        {"removal of two pieces",
         {std::nullopt, std::nullopt, -200, QStringLiteral("Damaged"), {}},
         R"({"changeQuantity": -200, "reason": "Damaged", "serialnumbers": []})"},
        {"new quantity with a cost",
         {65000, 1200, std::nullopt, QStringLiteral("Counted"), {"SN-1", "SN-2"}},
         R"({"averageCost": 65000, "quantity": 1200, "reason": "Counted", "serialnumbers": ["SN-1", "SN-2"]})"},
        {"new cost alone without a reason",
         {65000, std::nullopt, std::nullopt, std::nullopt, {}},
         R"({"averageCost": 65000, "reason": "", "serialnumbers": []})"},
    };
    for (const AdjustCase& c : adjustments) {
        SCOPED_TRACE(c.name);
        test::expectSameJson(test::bodyOf(c.request.toTallyraCore()), Json::parse(c.body));
    }

    // Not const, because a member is changed below for the second check. The unset SKU and store
    // lists have no key in the body.
    ProductSearchStockRequest byWarehouse{{"prod-1", "prod-2"}, std::nullopt, std::nullopt, {"wh-floor"}};
    test::expectSameJson(test::bodyOf(byWarehouse.toTallyraCore()),
                         Json::parse(R"({"productUids": ["prod-1", "prod-2"], "warehouseUids": ["wh-floor"]})"));
    byWarehouse.productSkus = QList<QString>{"SKU-1"};
    // Looks for the missing key directly, so the check holds even though the request object now
    // contains a SKU.
    EXPECT_FALSE(test::bodyOf(byWarehouse.toTallyraCore()).contains("productSkus")) << "never sent";
    const ProductSearchStockRequest byStore{{"prod-1"}, std::nullopt, QList<QString>{"store-2"}, {}};
    // Compares just the store list, the one part that the search by warehouse above leaves unset.
    EXPECT_EQ(test::bodyOf(byStore.toTallyraCore())["storeUids"], Json::array({"store-2"}));
}
