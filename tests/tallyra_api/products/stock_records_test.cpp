// Stock, stock log and warehouse records against hand-written JSON, and the stock change bodies
// against the bodies that reach the backend.

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/AdjustStockRequestSchema.h"
#include "tallyra_api/gen/MoveStockRequestSchema.h"
#include "tallyra_api/gen/MyWarehouseAccessListResponse.h"
#include "tallyra_api/gen/NullableStockResponseSchema.h"
#include "tallyra_api/gen/ProductSearchStockRequestSchema.h"
#include "tallyra_api/gen/ProductSearchStockResponse.h"
#include "tallyra_api/gen/StockDetailListResponse.h"
#include "tallyra_api/gen/StockListResponse.h"
#include "tallyra_api/gen/StockLogListResponse.h"
#include "tallyra_api/gen/StockLogSearchRequestSchema.h"
#include "tallyra_api/gen/WarehouseListResponse.h"
#include "tallyra_api/gen/WarehouseStockLogListResponse.h"
#include "tallyra_api/gen/WarehouseStockLogRequestSchema.h"
#include "tallyra_api/wire/errors.h"

#include <gtest/gtest.h>

#include "support/wire_fixtures.h"
#include <nlohmann/json.hpp>

#include <fstream>
#include <functional>
#include <stdexcept>

using namespace tallyra::api;

namespace {

using tallyra::test::decodeFailurePath;
using tallyra::test::expectSameJson;
using tallyra::test::loadWireFixture;
using tallyra::test::onePage;

TEST(StockLogRecords, PageWithEveryReferenceDecodesAndComesBackUnchanged)
{
    const Json in = loadWireFixture("products", "stock_log_page.json");
    const StockLogListResponse log = StockLogListResponse::fromJson(in);
    // The round trip comes before the typed checks. The size is asserted next because the lines
    // below are read by index.
    expectSameJson(log.toJson(), in);
    ASSERT_EQ(log.items.size(), 3);

    const StockLogResponseSchema& sale = log.items[0];
    EXPECT_EQ(sale.transactionType, TransactionTypeENUM::delivery);
    // The kind and the document it names are separate fields. The checks look at both, and at
    // another document that must stay empty.
    EXPECT_EQ(sale.referenceDetails.responseType, StockLogReferenceSchemaResponseType::salesorder);
    // The ASSERT has to stand before the arrow below, since dereferencing an empty optional is
    // undefined.
    ASSERT_TRUE(sale.referenceDetails.salesOrder.has_value());
    EXPECT_EQ(sale.referenceDetails.salesOrder->orderUid, "order-1");
    EXPECT_FALSE(sale.referenceDetails.receivement.has_value());
    EXPECT_FALSE(sale.productionUid.has_value());

    const StockLogResponseSchema& received = log.items[1];
    EXPECT_EQ(received.referenceDetails.responseType, StockLogReferenceSchemaResponseType::receivement);
    EXPECT_EQ(received.referenceDetails.receivement->receivementItemUid, "rec-line-1");
    EXPECT_TRUE(received.createdAt.isLocal());
    // An empty optional compares unequal to any text, so this one check covers both presence and
    // value.
    EXPECT_EQ(received.productionUid, QString("prod-run-7"));

    EXPECT_EQ(StockLogListResponse::fromJson(in), log);
    EXPECT_EQ(StockLogListResponse::fromJson(in).hash(), log.hash());

    const Json warehouseIn = loadWireFixture("products", "warehouse_stock_log_page.json");
    const WarehouseStockLogListResponse warehouseLog = WarehouseStockLogListResponse::fromJson(warehouseIn);
    expectSameJson(warehouseLog.toJson(), warehouseIn);
    EXPECT_EQ(warehouseLog.items.front().productUId, "prod-10042");
    EXPECT_EQ(warehouseLog.items.front().referenceDetails.responseType,
              StockLogReferenceSchemaResponseType::noreference);
    EXPECT_EQ(warehouseLog.items.front().transactionType, TransactionTypeENUM::move);
}

using Fault = tallyra::test::DecodeFault;

// Rows work on the whole page, so their paths begin with items or paging. A null path means the
// page must still decode. Where a row has a fourth value, it is the kind of DecodeError expected:
// Format stands for a text that is present but can't be read as a date-time.
const Fault kLogFaults[] = {
    {"a line without serial number", [](Json& j) { j["items"][0].erase("serialnumber"); }, "items[0].serialnumber"},
    {"a line whose reference is null", [](Json& j) { j["items"][1]["reference"] = nullptr; }, "items[1].reference"},
    {"reference details that are no object", [](Json& j) { j["items"][0]["referenceDetails"] = "salesOrder"; },
     "items[0].referenceDetails"},
    {"a present reference missing a key",
     [](Json& j) { j["items"][2]["referenceDetails"]["stocktaking"].erase("storeUid"); },
     "items[2].referenceDetails.stocktaking.storeUid"},
    {"a receivement reference missing its line",
     [](Json& j) { j["items"][1]["referenceDetails"]["receivement"].erase("receivementItemUid"); },
     "items[1].referenceDetails.receivement.receivementItemUid"},
    {"a creation time that is no date-time", [](Json& j) { j["items"][0]["createdAt"] = "yesterday"; },
     "items[0].createdAt", tallyra::api::DecodeError::Kind::Format},
    {"no paging", [](Json& j) { j.erase("paging"); }, "paging"},
    {"production uid absent", [](Json& j) { j["items"][1].erase("productionUid"); }, nullptr},
    {"unknown kinds",
     [](Json& j) {
         // The kinds are matched letter for letter, so "delivery" and "SERVICE_ORDER" count as
         // unknown, just like the missing key below. None of these fails the line.
         j["items"][0]["transactionType"] = "delivery";
         j["items"][0]["referenceDetails"]["responseType"] = "SERVICE_ORDER";
         j["items"][1].erase("transactionType");
     },
     nullptr},
    {"references only named by their kind",
     [](Json& j) {
         // The assignment replaces the whole object, so the reference documents are all absent.
         // That is allowed; only a document that is present must be complete.
         j["items"][0]["referenceDetails"] = {{"responseType", "noReference"}};
     },
     nullptr},
    {"no items", [](Json& j) { j.erase("items"); }, nullptr},
};

TEST(StockLogRecords, FaultsFailThePageAndNameTheKey)
{
    tallyra::test::expectDecodeFaults<StockLogListResponse>(loadWireFixture("products", "stock_log_page.json"),
                                                            kLogFaults);

    // The value is still there, but under the common spelling. The failure at productUId shows
    // that the decoder does not fall back to the other key.
    Json misspelt = loadWireFixture("products", "warehouse_stock_log_page.json");
    misspelt["items"][0]["productUid"] = misspelt["items"][0]["productUId"];
    misspelt["items"][0].erase("productUId");
    EXPECT_EQ(decodeFailurePath<WarehouseStockLogListResponse>(misspelt), "items[0].productUId");
}

TEST(StockLogRecords, KindsAreReadExactlyAndUnknownOnesWrittenAsNull)
{
    Json in = loadWireFixture("products", "stock_log_page.json");
    in["items"][0]["transactionType"] = "PRODUCTION_REVERSAL";
    // "receive" is not the wire text RECEIVE, so it reads as unknown although an enumerator of
    // that name exists.
    in["items"][1]["transactionType"] = "receive";
    // The enumerator is named serviceorder, but its wire text is "serviceOrder". The next line
    // sends the enumerator's own spelling, and that one is unknown.
    in["items"][0]["referenceDetails"]["responseType"] = "serviceOrder";
    in["items"][1]["referenceDetails"]["responseType"] = "serviceorder";
    in["items"][2]["referenceDetails"] = {{"responseType", "noReference"}};
    const StockLogListResponse log = StockLogListResponse::fromJson(in);
    EXPECT_EQ(log.items[0].transactionType, TransactionTypeENUM::productionReversal);
    EXPECT_EQ(log.items[1].transactionType, TransactionTypeENUM::swaggerGeneratedUnknown);
    EXPECT_EQ(log.items[0].referenceDetails.responseType, StockLogReferenceSchemaResponseType::serviceorder);
    EXPECT_EQ(log.items[1].referenceDetails.responseType, StockLogReferenceSchemaResponseType::swaggerGeneratedUnknown);

    // An unknown kind is written as null and its text is gone. A page read and written again is
    // therefore only the same if its kinds were known.
    const Json out = log.toJson();
    EXPECT_TRUE(out["items"][1]["transactionType"].is_null());
    EXPECT_TRUE(out["items"][1]["referenceDetails"]["responseType"].is_null());
    // A reference with only its kind is written with all six documents null, the kind last.
    expectSameJson(
        out["items"][2]["referenceDetails"],
        Json::parse(R"({"salesOrder": null, "rmaOrder": null, "stocktaking": null, "internalPurchaseOrder": null,
                                   "serviceOrder": null, "receivement": null, "responseType": "noReference"})"));
}

TEST(StockLogRecords, LinesDifferingOnlyInTheirReferenceAreUnequal)
{
    const Json in = loadWireFixture("products", "stock_log_page.json");
    Json other = in;
    // One number is changed in a copy, leaving the other fields equal, so the difference in value
    // and in hash can only come from the reference.
    other["items"][0]["reference"] = 40022;
    const auto a = StockLogResponseSchema::fromJson(in["items"][0]);
    const auto b = StockLogResponseSchema::fromJson(other["items"][0]);
    EXPECT_NE(a, b);
    EXPECT_NE(a.hash(), b.hash());
    // The same line decoded twice must still be equal; otherwise a comparison that is always false
    // would pass the checks above.
    EXPECT_EQ(a, StockLogResponseSchema::fromJson(in["items"][0]));
}

TEST(StockLogRequestBodies, OnlyTheFilledKeysReachTheBackend)
{
    // toJson writes the unset fields as null, and omitNullValues then drops them to give the body
    // that is sent. Both stages are checked, first with four keys and then with two.
    StockLogSearchRequestSchema product;
    product.fromDateTime = DateTime::utc(2024, 3, 1);
    product.toDateTime = DateTime::utc(2024, 3, 5, 23, 59, 59);
    expectSameJson(product.toJson(), Json::parse(R"({"fromDateTime": "2024-03-01T00:00:00.000Z", "serialnumber": null,
        "tenantUserUid": null, "toDateTime": "2024-03-05T23:59:59.000Z"})"));
    expectSameJson(
        omitNullValues(product.toJson()),
        Json::parse(R"({"fromDateTime": "2024-03-01T00:00:00.000Z", "toDateTime": "2024-03-05T23:59:59.000Z"})"));

    WarehouseStockLogRequestSchema warehouse;
    warehouse.fromDateTime = product.fromDateTime;
    warehouse.toDateTime = product.toDateTime;
    warehouse.warehouseUids = {"wh-1"};
    const Json all = omitNullValues(warehouse.toJson());
    // omitNullValues removes nulls, not empty arrays. The unfilled transactionTypes is thus still
    // sent as [] and makes the fourth key, beside the two times and warehouseUids.
    EXPECT_EQ(all.at("transactionTypes"), Json::array());
    EXPECT_EQ(all.size(), 4u);
    // Written out, the enumerator takes its wire text, here ADJUST_STOCK.
    warehouse.transactionTypes = {TransactionTypeENUM::adjustStock};
    EXPECT_EQ(warehouse.toJson().at("transactionTypes"), Json::array({"ADJUST_STOCK"}));
    // In an answer an unknown kind is written as null, but in this request list it makes toJson
    // throw. No body comes about, so a caller must not pass on a kind it could not read.
    warehouse.transactionTypes = {TransactionTypeENUM::swaggerGeneratedUnknown};
    EXPECT_ANY_THROW((void)warehouse.toJson());
}

TEST(StockRecords, StockAnswersDecodeAndComeBackUnchanged)
{
    const Json stock = loadWireFixture("products", "stock.json");
    const StockResponseSchema s = StockResponseSchema::fromJson(stock);
    expectSameJson(s.toJson(), stock);
    expectSameJson(StockListResponse::fromJson(onePage(Json::array({stock}))).toJson(), onePage(Json::array({stock})));

    // The adjustment answer has neither price nor product name, and every key it has is required.
    Json adjusted = stock;
    // The adjustment answer is derived from the stock record by removing the two keys it lacks, so
    // the other keys are sure to match in name and order.
    adjusted.erase("price");
    adjusted.erase("productName");
    expectSameJson(NullableStockResponseSchema::fromJson(adjusted).toJson(), adjusted);
    // The word Nullable in the type's name does not reach its keys: a null locationLabel is a
    // fault here just as in a plain stock record.
    adjusted["locationLabel"] = nullptr;
    EXPECT_EQ(decodeFailurePath<NullableStockResponseSchema>(adjusted), "locationLabel");

    // The good record comes first, so the path has to count to items[1].
    Json nullLabel = stock;
    nullLabel["locationLabel"] = nullptr;
    EXPECT_EQ(decodeFailurePath<StockListResponse>(onePage(Json::array({stock, nullLabel}))), "items[1].locationLabel");

    Json real = stock;
    // A quantity may arrive as 150.0. It is held as the integer 150 and written without a decimal
    // point, the reverse of a product's relevance, where 3 is written as 3.0.
    real["quantityStock"] = 150.0;
    EXPECT_EQ(StockResponseSchema::fromJson(real).quantityStock, 150);
    EXPECT_TRUE(StockResponseSchema::fromJson(real).toJson().at("quantityStock").is_number_integer());
}

TEST(StockRecords, SerialUnitsWarehousesAndAccess)
{
    // costPrice and deliveredAt are null here and decode as absent values. receivedAt is
    // different: once its key is erased below, the whole page fails.
    const Json unit = Json::parse(R"({"costPrice": null, "createdAt": "2024-02-10T10:15:00.000Z", "deliveredAt": null,
        "lastModifiedAt": "2024-02-10T10:15:00.000Z", "origin": "RECEIVE", "receivedAt": "2024-02-10T10:15:00.000Z",
        "serialnumber": "SN-000123"})");
    const StockDetailListResponse units = StockDetailListResponse::fromJson(onePage(Json::array({unit})));
    expectSameJson(units.toJson(), onePage(Json::array({unit})));
    EXPECT_EQ(units.items.front().origin, TransactionTypeENUM::receive);
    EXPECT_FALSE(units.items.front().deliveredAt.has_value());
    Json noReceipt = unit;
    noReceipt.erase("receivedAt");
    EXPECT_EQ(decodeFailurePath<StockDetailListResponse>(onePage(Json::array({noReceipt}))), "items[0].receivedAt");

    const Json access = Json::parse(R"({"role": "SHIP", "storeUid": "store-1", "storeName": "Oslo City",
        "warehouseUid": "wh-1", "warehouseName": "Shop floor", "warehouseAccessUid": "access-1"})");
    const MyWarehouseAccessListResponse accessPage =
        MyWarehouseAccessListResponse::fromJson(onePage(Json::array({access})));
    expectSameJson(accessPage.toJson(), onePage(Json::array({access})));
    EXPECT_EQ(accessPage.items.front().role, WarehouseAccessRoleENUM::ship);
    Json lower = access;
    // Only the case differs from SHIP, yet the role is unknown and is written as null. The record
    // itself still decodes.
    lower["role"] = "ship";
    const auto lowerRole = MyWarehouseAccessResponseSchema::fromJson(lower);
    EXPECT_EQ(lowerRole.role, WarehouseAccessRoleENUM::swaggerGeneratedUnknown);
    EXPECT_TRUE(lowerRole.toJson().at("role").is_null());

    const Json warehouse = Json::parse(R"({"createdAt": "2023-05-01T08:00:00.000Z", "externalId": "", "lastModifiedAt":
        "2023-05-01T08:00:00.000Z", "name": "Shop floor", "warehouseUid": "wh-1"})");
    const WarehouseResponseSchema w = WarehouseResponseSchema::fromJson(warehouse);
    // The JSON has no accessList key and the list comes out empty. The round trip is therefore
    // made below with the list filled in.
    EXPECT_TRUE(w.accessList.isEmpty());
    Json withAccess = warehouse;
    withAccess["accessList"] = Json::array({access});
    expectSameJson(WarehouseListResponse::fromJson(onePage(Json::array({withAccess}))).toJson(),
                   onePage(Json::array({withAccess})));
}

TEST(StockRecords, MultiProductStockSearch)
{
    const Json answer = onePage(Json::parse(R"([{"productUid": "prod-1", "productName": "Jacket", "productSku": "J-1",
        "totalQuantityReserved": 100, "totalQuantityStock": 1250, "warehouseStockDetails": [{"locationLabel": "A-1",
        "maxStockLevel": 0, "minStockLevel": 0, "quantityReserved": 100, "quantityStock": 1250, "storeUid": "store-1",
        "storeName": "Oslo City", "warehouseUid": "wh-1", "warehouseName": "Shop floor"}]}])"));
    expectSameJson(ProductSearchStockResponse::fromJson(answer).toJson(), answer);

    ProductSearchStockRequestSchema body;
    body.productUids = {"prod-1", "prod-2"};
    // This list is optional. Left unset, as storeUids is, it is written as null and dropped from
    // the body sent, unlike the plain transactionTypes list above, which stays as [].
    body.warehouseUids = QList<QString>{"wh-1"};
    expectSameJson(body.toJson(), Json::parse(R"({"productUids": ["prod-1", "prod-2"], "productSkus": null,
        "storeUids": null, "warehouseUids": ["wh-1"]})"));
    expectSameJson(omitNullValues(body.toJson()),
                   Json::parse(R"({"productUids": ["prod-1", "prod-2"], "warehouseUids": ["wh-1"]})"));
}

// build returns finished JSON instead of a request object, so that different request types fit in
// one table. fixture names the file with the body expected after the nulls are dropped.
struct StockBodyCase {
    const char* fixture;
    std::function<Json()> build;
    std::size_t writtenKeys; // every key of the record, null included
};

const StockBodyCase kStockBodies[] = {
    {"stock_removal.json",
     [] {
         // Stock is taken out with a negative changeQuantity, and quantity stays unset. Two of the
         // five keys are filled, so just those two may be left in the body sent.
         AdjustStockRequestSchema b;
         b.changeQuantity = -200;
         b.reason = "Damaged in transport";
         return b.toJson();
     },
     5},
    {"stock_new_quantity.json",
     [] {
         // This is the other form of the same request: quantity gives the new total, and
         // changeQuantity is left unset. Three of the five keys are filled.
         AdjustStockRequestSchema b;
         b.averageCost = 1250;
         b.quantity = 500;
         b.reason = "Recount";
         return b.toJson();
     },
     5},
    {"stock_move.json",
     [] {
         MoveStockRequestSchema b;
         b.quantity = 100;
         b.warehouseUid = "wh-2";
         return b.toJson();
     },
     3},
};

TEST(StockRequestBodies, EqualTheBodiesThatReachTheBackend)
{
    for (const StockBodyCase& c : kStockBodies) {
        SCOPED_TRACE(c.fixture);
        const Json written = c.build();
        // The keys are counted while the nulls are still there. A field that toJson forgot to
        // write would go unnoticed in the next comparison whenever it was unset, because
        // omitNullValues hides it.
        EXPECT_EQ(written.size(), c.writtenKeys);
        expectSameJson(omitNullValues(written), loadWireFixture("products", c.fixture));
    }
}

} // namespace
