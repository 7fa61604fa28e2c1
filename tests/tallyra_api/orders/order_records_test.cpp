// Orders and their request bodies against hand-written JSON: answers decode and come back with the
// same keys in the same order; request bodies built in code equal the written bodies exactly.

#include "tallyra_api/gen/OrderCountRequestListSchema.h"
#include "tallyra_api/gen/OrderDiscountCreateRequest.h"
#include "tallyra_api/gen/OrderHandlingCreateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingUpdateRequestSchema.h"
#include "tallyra_api/gen/OrderItemCreateSchema.h"
#include "tallyra_api/gen/OrderItemUpdateSchema.h"
#include "tallyra_api/gen/OrderPrintSchema.h"
#include "tallyra_api/gen/OrderResponseSchema.h"
#include "tallyra_api/gen/TenantOrderReceiptSearchSchema.h"
#include "tallyra_api/gen/TenantOrderSearchSchema.h"
#include "tallyra_api/wire/errors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/test_paths.h"
#include <fstream>
#include <functional>

using namespace tallyra::api;

namespace {

Json loadOrderFixture(const std::string& name)
{
    std::ifstream in(std::string(tallyra::test::fixturesDir()) + "/orders/" + name);
    EXPECT_TRUE(in.good()) << name;
    return Json::parse(in);
}

// Equal values and the same key order, at every depth.
void expectSameOrderJson(const Json& actual, const Json& expected) { EXPECT_EQ(actual.dump(), expected.dump()); }

TEST(OrderRecord, WholeOrderDecodesAndComesBackUnchanged)
{
    const Json in = loadOrderFixture("order.json");
    const OrderResponseSchema order = OrderResponseSchema::fromJson(in);
    expectSameOrderJson(order.toJson(), in);

    ASSERT_EQ(order.items.size(), 1);
    const OrderItemResponseSchema& line = order.items.front();
    EXPECT_EQ(line.quantityOrdered, 150);
    EXPECT_EQ(line.itemPrice, 10000);
    EXPECT_FALSE(line.returnReference.has_value());
    ASSERT_TRUE(line.reservationDetails.warehouse.has_value());
    EXPECT_EQ(line.reservationDetails.warehouse->warehouseName, "Main");
    EXPECT_FALSE(line.reservationDetails.purchaseOrder.has_value());
    EXPECT_EQ(order.settlementTotals.remaining, 8500);
    ASSERT_EQ(order.settlements.size(), 1);
    EXPECT_EQ(order.settlements.front().storeSettlementIssuer.code, "NETS");
    EXPECT_EQ(order.settlements.front().orderReceiptUid, "");
    EXPECT_FALSE(order.settlements.front().authorizedAmount.has_value());
    ASSERT_EQ(order.discounts.size(), 1);
    EXPECT_EQ(order.discounts.front().orderItemUids, QList<QString>{"line-1"});
    ASSERT_EQ(order.deviations.size(), 1);
    EXPECT_FALSE(order.deviations.front().agreedDate.has_value());
    ASSERT_EQ(order.orderhandlings.size(), 1);
    EXPECT_EQ(order.orderhandlings.front().orderHandlingUid, "oh-1");
    EXPECT_EQ(order.blockings.size(), 1);
    EXPECT_FALSE(order.externalIds.front().label.has_value());
    ASSERT_TRUE(order.interStorePurchaseOrder.has_value());
    EXPECT_EQ(order.interStorePurchaseOrder->storeName, "Bergen");

    EXPECT_EQ(OrderResponseSchema::fromJson(in), order);
    EXPECT_EQ(OrderResponseSchema::fromJson(in).hash(), order.hash());
}

struct OrderFault {
    const char* name;
    std::function<void(Json&)> change;
    const char* path; // key path of the failure, or null when the order still decodes
};

const OrderFault kOrderFaults[] = {
    {"internal note null", [](Json& j) { j["internalNote"] = nullptr; }, "internalNote"},
    {"delivery date absent", [](Json& j) { j.erase("deliveryDate"); }, "deliveryDate"},
    {"a line without its note", [](Json& j) { j["items"][0].erase("note"); }, "items[0].note"},
    {"a deviation line uid null", [](Json& j) { j["deviations"][0]["orderItemUids"][0] = nullptr; },
     "deviations[0].orderItemUids[0]"},
    {"an external id without key", [](Json& j) { j["externalIds"][0].erase("key"); }, "externalIds[0].key"},
    {"a handling action without comment", [](Json& j) { j["items"][0]["actions"][0].erase("comment"); },
     "items[0].actions[0].comment"},
    {"a reservation part that is no object", [](Json& j) { j["items"][0]["reservationDetails"]["warehouse"] = "Main"; },
     "items[0].reservationDetails.warehouse"},
    {"a discount without campaign uid", [](Json& j) { j["discounts"][0]["campaignUid"] = nullptr; },
     "discounts[0].campaignUid"},
    {"a settlement without its issuer", [](Json& j) { j["settlements"][0].erase("storeSettlementIssuer"); },
     "settlements[0].storeSettlementIssuer"},
    {"unknown stock status", [](Json& j) { j["stockStatus"] = "SOMEWHERE"; }, nullptr},
    {"lists absent",
     [](Json& j) {
         for (const char* k : {"items", "settlements", "discounts", "orderhandlings", "externalIds", "blockings",
                               "deviations", "allowedActions"})
             j.erase(k);
     },
     nullptr},
};

TEST(OrderRecord, FaultsFailTheWholeOrderAndNameTheKey)
{
    for (const OrderFault& c : kOrderFaults) {
        SCOPED_TRACE(c.name);
        Json in = loadOrderFixture("order.json");
        c.change(in);
        if (!c.path) {
            EXPECT_NO_THROW((void)OrderResponseSchema::fromJson(in));
            continue;
        }
        try {
            (void)OrderResponseSchema::fromJson(in);
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.path(), c.path);
        }
    }
}

TEST(OrderRecord, UnknownTextsAndAbsentListsAreWrittenBack)
{
    Json in = loadOrderFixture("order.json");
    in["stockStatus"] = "SOMEWHERE";
    in["orderState"] = "SOMEWHERE";
    in.erase("discounts");
    in["blockings"] = nullptr;
    const Json out = OrderResponseSchema::fromJson(in).toJson();
    EXPECT_TRUE(out.at("stockStatus").is_null());
    EXPECT_TRUE(out.at("orderState").is_null());
    EXPECT_EQ(out.at("discounts"), Json::array());
    EXPECT_EQ(out.at("blockings"), Json::array());
    EXPECT_EQ(out.size(), in.size() + 1);
}

struct OrderBodyCase {
    const char* fixture;
    std::function<Json()> build;
};

const OrderBodyCase kOrderBodies[] = {
    {"credit_two_units.json",
     [] {
         OrderItemCreateSchema b;
         b.productUid = "prod-1";
         b.quantityOrdered = -200;
         b.orderItemLink = OrderItemLinkSchema{OrderLinkTypeRequestENUM::credit, QString("line-1")};
         return b.toJson();
     }},
    {"activation_code_update.json",
     [] {
         OrderItemUpdateSchema b;
         b.properties =
             QList<OrderProductLinePropertySchema>{{QString("DIGITAL_ACTIVATION_CODE"), QString("ABCD-1234")}};
         return b.toJson();
     }},
    {"empty_order_search.json", [] { return TenantOrderSearchSchema{}.toJson(); }},
    {"order_count_request.json",
     [] {
         TenantOrderSearchSchema q;
         q.storeUids = QList<QString>{"store-1"};
         q.orderStates = QList<OrderOrderStateENUM>{OrderOrderStateENUM::open, OrderOrderStateENUM::parked};
         OrderCountRequestListSchema b;
         b.queries = {OrderCountRequestSchema{"open", q}};
         return b.toJson();
     }},
    {"receipt_search_stores_only.json",
     [] {
         TenantOrderReceiptSearchSchema b;
         b.storeUids = QList<QString>{"store-1", "store-2"};
         return b.toJson();
     }},
    {"campaign_discount_create.json",
     [] {
         OrderDiscountCreateRequest b;
         b.discountCode = "SPRING24";
         b.origin = DiscountOriginENUM::campaign;
         return b.toJson();
     }},
    {"order_handling_create.json",
     [] {
         OrderHandlingCreateRequestSchema b;
         b.handlingUid = "handling-1";
         return b.toJson();
     }},
    {"order_handling_update.json",
     [] {
         OrderHandlingUpdateRequestSchema b;
         b.state = HandlingStateENUM::onHold;
         return b.toJson();
     }},
    {"order_print.json",
     [] {
         OrderPrintSchema b;
         b.type = OrderPrintTypeENUM::exchangenote;
         b.printerUid = "printer-1";
         b.orderItemUids = QList<QString>{"line-1"};
         b.exchangenoteValidUntil = DateTime::fromFields(2024, 3, 5);
         return b.toJson();
     }},
};

TEST(OrderRequestBodies, EqualTheWrittenBodies)
{
    for (const OrderBodyCase& c : kOrderBodies) {
        SCOPED_TRACE(c.fixture);
        expectSameOrderJson(c.build(), loadOrderFixture(c.fixture));
    }
}

TEST(OrderRequestBodies, AnEmptyPropertiesListIsWrittenAsAnArray)
{
    OrderItemCreateSchema b;
    b.productUid = "prod-1";
    b.quantityOrdered = 100;
    EXPECT_TRUE(b.toJson().at("properties").is_null());
    b.properties = QList<OrderProductLinePropertySchema>{};
    EXPECT_EQ(b.toJson().at("properties"), Json::array());
    b.reservationType = SalesReservationTypeENUM::swaggerGeneratedUnknown;
    EXPECT_TRUE(b.toJson().at("reservationType").is_null());
}

} // namespace
