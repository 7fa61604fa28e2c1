// Stock logs of a store's warehouses and of one product, the rules of what caused a movement and
// the two log searches.

#include <gtest/gtest.h>

#include "catalogue_fixtures.h"
#include "data/models/stock/stock_log_reference.h"
#include "data/models/stock/warehouse_product_stock_log.h"
#include "data/models/stock/warehouse_product_stock_log_search.h"
#include "data/models/stock/warehouse_stock_log.h"
#include "data/models/stock/warehouse_stock_log_search.h"
#include "l10n/localization_scope.h"
#include "tallyra_api/gen/StockLogListResponse.h"
#include "tallyra_api/gen/StockLogReferenceSchema.h"
#include "tallyra_api/gen/StockLogSearchRequestSchema.h"
#include "tallyra_api/gen/WarehouseStockLogListResponse.h"
#include "tallyra_api/gen/WarehouseStockLogRequestSchema.h"

using namespace tallyra;
using api::Json;
using test::utc;

namespace {

// Converts stock movements and their causes from JSON to client models, and turns the two log
// searches back into request bodies. The page tests cover the movement records, whose quantities
// and reference details come from fixtures. The rule table goes through referenceOf, which parses
// a small inline JSON text, and checks how responseType governs what is shown. That table compares
// translated labels, so the application language has to be set before its rows run.
StockLogReference referenceOf(const char* json)
{
    return StockLogReference::fromTallyraCore(api::StockLogReferenceSchema::fromJson(Json::parse(json)));
}

} // namespace

TEST(WarehouseStockLogModel, APageOfMovementsWithWhoAndWhy)
{
    const WarehouseStockLogListResponse page = WarehouseStockLogListResponse::fromTallyraCore(
        api::WarehouseStockLogListResponse::fromJson(test::catalogueFixture("warehouse_stock_log_page.json")));
    // The total of 9 comes from the paging block and covers the whole result, while this second
    // page holds just two movements.
    EXPECT_EQ(page.itemCount(), 9);
    EXPECT_EQ(page.paging.pageNumber, 2);
    ASSERT_EQ(page.items.size(), 2);

    const WarehouseStockLog& sale = page.items[0];
    EXPECT_EQ(sale.storeUid, "store-1");
    EXPECT_EQ(sale.storeName, "Storgata");
    EXPECT_EQ(sale.warehouseUid, "wh-floor");
    EXPECT_EQ(sale.warehouseName, "Shop floor");
    EXPECT_EQ(sale.costDelta, 0);
    EXPECT_EQ(sale.costNew, 61000);
    EXPECT_EQ(sale.costOrigin, 61000);
    EXPECT_EQ(sale.createdAt, utc(2024, 3, 4, 15, 20));
    // The three quantities fit together: 900 before, a change of -100, 800 after. Goods leaving
    // the warehouse have a negative delta. The 200 not available is a separate figure and is not
    // part of that sum.
    EXPECT_EQ(sale.quantityDelta, -100);
    EXPECT_EQ(sale.quantityNew, 800);
    EXPECT_EQ(sale.quantityNotAvailable, 200);
    EXPECT_EQ(sale.quantityOrigin, 900);
    EXPECT_EQ(sale.reference, 100234);
    // responseType tells which of the optional references belongs to the movement; the others,
    // such as receivement below, stay empty.
    EXPECT_EQ(sale.referenceDetails.responseType, StockLogReferenceResponseTypeENUM::salesOrder);
    EXPECT_EQ(sale.referenceDetails.salesOrder,
              (StockLogSalesOrderReference{"100234", "order-234", "store-1", "item-1"}));
    EXPECT_EQ(sale.referenceDetails.receivement, std::nullopt);
    EXPECT_EQ(sale.serialnumber, "");
    EXPECT_EQ(sale.tenantUserUid, "user-kari");
    EXPECT_EQ(sale.tenantUserName, "Kari Nordmann");
    EXPECT_EQ(sale.productUid, "prod-helmet-aero") << "from the wire's productUId";
    EXPECT_EQ(sale.productName, "Helmet Aero");
    EXPECT_EQ(sale.productSku, "HLM-AERO-M");
    EXPECT_EQ(sale.transactionType, TransactionTypeENUM::delivery);

    const WarehouseStockLog& received = page.items[1];
    EXPECT_EQ(received.productName, "Inner tube 28\"");
    EXPECT_EQ(received.referenceDetails.receivement,
              (StockLogReceivementReference{"PO-7781", "store-1", "po-7781", "po-item-3", "rec-12", "rec-item-4"}));
    // Of the six identifiers in a receivement reference, the purchase number is the one shown, not
    // the receivement's own uid rec-12.
    EXPECT_EQ(received.referenceDetails.toDisplayable(), "PO-7781");
    // An unmapped transaction type does not cost the record its other data: the product name and
    // the receivement reference above are still filled.
    EXPECT_EQ(received.transactionType, TransactionTypeENUM::unknown) << "a production reversal";
    EXPECT_NE(page.items[0], page.items[1]);
}

TEST(WarehouseProductStockLogModel, APageOfOneProductsMovements)
{
    const WarehouseProductStockLogListResponse page = WarehouseProductStockLogListResponse::fromTallyraCore(
        api::StockLogListResponse::fromJson(test::catalogueFixture("product_stock_log_page.json")));
    ASSERT_EQ(page.items.size(), 2);
    const WarehouseProductStockLog& counted = page.items[0];
    EXPECT_EQ(counted.costNew, 61000);
    EXPECT_EQ(counted.createdAt, utc(2024, 1, 31, 17, 0));
    EXPECT_EQ(counted.quantityDelta, -200);
    EXPECT_EQ(counted.quantityNew, 900);
    // Same arithmetic as in the warehouse log: 1100 before and a change of -200 leave 900.
    EXPECT_EQ(counted.quantityOrigin, 1100);
    EXPECT_EQ(counted.reference, 55);
    EXPECT_EQ(counted.referenceDetails.stocktaking,
              (StockLogStocktakingReference{"January count", "store-1", "st-55", "st-item-9"}));
    EXPECT_EQ(counted.tenantUserName, "Emma Svensson");
    EXPECT_EQ(counted.transactionType, TransactionTypeENUM::inventoryControl);

    const WarehouseProductStockLog& adjusted = page.items[1];
    EXPECT_EQ(adjusted.serialnumber, "SN-1001");
    EXPECT_EQ(adjusted.transactionType, TransactionTypeENUM::adjustStock);
    // A movement can lack a cause altogether. That has its own member, noReference, distinct from
    // the unknown given to a kind the client can't map.
    EXPECT_EQ(adjusted.referenceDetails.responseType, StockLogReferenceResponseTypeENUM::noReference);
}

TEST(StockLogReferenceRules, WhatIsShownOfEachCause)
{
    // The language is held by a process-wide instance and label() answers in it, so the English
    // texts in the table hold only after this call.
    LocalizationScope::instance().setAppLanguageCode(QStringLiteral("en"));
    using T = StockLogReferenceResponseTypeENUM;
    struct Case {
        const char* name;
        const char* json;
        T type;
        // Visible and unknown are separate answers and not opposites: stocktaking is neither,
        // since its cause is known but hasVisibleReference is false.
        bool visible;
        bool unknown;
        const char* displayable;
        const char* label;
    };
    // The rules follow responseType, not which reference objects are present. A sales order
    // without its object is still visible, with an empty text to display. A sales order object
    // under noReference is ignored: nothing is visible or displayable, and isUnknown is true even
    // though the type itself was recognised. A caller that needs text therefore has to check
    // toDisplayable for empty as well as hasVisibleReference.
    const Case cases[] = {
        {"sales order",
         R"({"salesOrder": {"orderNumber": "100234", "orderUid": "o", "storeUid": "s", "orderItemUid": "i"},
             "responseType": "salesOrder"})",
         T::salesOrder, true, false, "100234", "Sales order"},
        {"sales order without its reference", R"({"responseType": "salesOrder"})", T::salesOrder, true, false, "",
         "Sales order"},
        {"return to supplier",
         R"({"rmaOrder": {"rmaNumber": "RMA-4", "storeUid": "s", "rmaOrderUid": "r", "rmaOrderItemUid": "i"},
             "responseType": "rmaOrder"})",
         T::rmaOrder, true, false, "RMA-4", "RMA order"},
        {"stocktaking: displayable but not visible",
         R"({"stocktaking": {"name": "January count", "storeUid": "s", "stocktakingUid": "t",
             "stocktakingItemUid": "i"}, "responseType": "stocktaking"})",
         T::stocktaking, false, false, "January count", "Stock taking"},
        {"internal purchase order",
         R"({"internalPurchaseOrder": {"internalPurchaseNumber": "IPO-9", "storeUid": "s",
             "internalPurchaseOrderUid": "p", "internalPurchaseOrderItemUid": "i"},
             "responseType": "internalPurchaseOrder"})",
         T::internalPurchaseOrder, true, false, "IPO-9", "Internal order"},
        {"service order",
         R"({"serviceOrder": {"serviceOrderNumber": "S-1088", "storeUid": "s", "serviceOrderUid": "so",
             "serviceOrderItemUid": "i"}, "responseType": "serviceOrder"})",
         T::serviceOrder, true, false, "S-1088", "Service"},
        {"receivement: labelled as a purchase",
         R"({"receivement": {"purchaseNumber": "PO-7781", "storeUid": "s", "purchaseOrderUid": "p",
             "purchaseOrderItemUid": "i", "receivementUid": "r", "receivementItemUid": "ri"},
             "responseType": "receivement"})",
         T::receivement, true, false, "PO-7781", "Purchase"},
        {"a reference that responseType does not name is not shown",
         R"({"salesOrder": {"orderNumber": "100234", "orderUid": "o", "storeUid": "s", "orderItemUid": "i"},
             "responseType": "noReference"})",
         T::noReference, false, true, "", "No reference"},
        {"a kind the client does not know", R"({"responseType": "production"})", T::unknown, false, true, "",
         "Unknown"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Converted anew for each row from that row's JSON, so no reference from an earlier row
        // can linger.
        const StockLogReference r = referenceOf(c.json);
        EXPECT_EQ(r.responseType, c.type);
        EXPECT_EQ(r.hasVisibleReference(), c.visible);
        EXPECT_EQ(r.isUnknown(), c.unknown);
        EXPECT_EQ(r.toDisplayable(), QString::fromUtf8(c.displayable));
        // label is a free function of the type alone, which is why a row without a reference
        // object still has one.
        EXPECT_EQ(label(r.responseType), QString::fromUtf8(c.label));
    }
}

TEST(StockLogSearchRequests, BodiesOfBothSearches)
{
    // The members are given by position: start, end, warehouses, transaction types. The end is
    // written as 23:59:59 on the last day, and the body carries it as given, without rounding up
    // to the next day. return_ has its underscore because return is a C++ keyword; on the wire it
    // is RETURN.
    const WarehouseStockLogSearch all{api::DateTime::utc(2024, 3, 1),
                                      api::DateTime::utc(2024, 3, 31, 23, 59, 59),
                                      {"wh-floor", "wh-back"},
                                      {TransactionTypeENUM::receive, TransactionTypeENUM::return_}};
    test::expectSameJson(test::bodyOf(all.toTallyraCore()), Json::parse(R"({
        "fromDateTime": "2024-03-01T00:00:00.000Z", "toDateTime": "2024-03-31T23:59:59.000Z",
        "warehouseUids": ["wh-floor", "wh-back"], "transactionTypes": ["RECEIVE", "RETURN"]})"));

    // The two members left as {} have no key in the expected body, so an empty filter is left out
    // instead of being sent as an empty array.
    WarehouseProductStockLogSearch one{api::DateTime::utc(2024, 1, 1), api::DateTime::utc(2024, 2, 1), {}, {}};
    one.serialnumber = "SN-1";
    one.tenantUserUid = "user-kari";
    // The serial number and the user are never sent.
    test::expectSameJson(test::bodyOf(one.toTallyraCore()), Json::parse(R"({"fromDateTime": "2024-01-01T00:00:00.000Z",
                                         "toDateTime": "2024-02-01T00:00:00.000Z"})"));
}
