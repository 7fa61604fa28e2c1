// Purchase orders, their lines and the purchase request lists against hand-written answers.

#include "purchasing_fixtures.h"

#include "tallyra_api/gen/PurchaseOrderListResponse.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/PurchaseRequestListResponse.h"
#include "tallyra_api/gen/PurchaseRequestOrdersListResponse.h"

using namespace tallyra::api;
using namespace tallyra::api::test;

namespace {

TEST(PurchaseOrderRecord, WholeOrderDecodesAndComesBackUnchanged)
{
    // The helper compares the written JSON with the fixture and hands back the decoded order, so
    // the lines below only have to look at typed values.
    const auto order = expectRoundTrip<PurchaseOrderResponseSchema>("purchase_order.json");

    EXPECT_EQ(order.status, PurchaseOrderStatusENUM::partiallyReceived);
    EXPECT_EQ(order.discountRate, 2500);
    EXPECT_EQ(order.currency.code, "EUR");
    EXPECT_EQ(order.currency.exchangeRate, 1053);
    EXPECT_EQ(order.invoiceAddress.vatNumber, "NO999888777MVA");
    // Each optional is asserted before it is dereferenced. A failed ASSERT ends the test there
    // instead of reading an empty optional.
    ASSERT_TRUE(order.reserveAfter.has_value());
    EXPECT_EQ(order.reserveAfter->year(), 1); // kept as it came; "not set" is the model's reading
    ASSERT_TRUE(order.interStoreSalesOrder.has_value());
    EXPECT_EQ(order.interStoreSalesOrder->orderState, OrderOrderStateENUM::confirmed);
    EXPECT_TRUE(order.hasConfirmedReceivements);

    ASSERT_EQ(order.items.size(), 2);
    // The two lines carry opposite link types: this one has packageComponent, the next one package
    // with poi-1 as its target. A decoder that mixed up the two lines or the two types would be
    // caught.
    const PurchaseOrderItemResponseSchema& bundle = order.items[0];
    // The sales order link is optional on a line as well as on the order. It is empty on this
    // line, while the order and the second line have one.
    EXPECT_FALSE(bundle.interStoreSalesOrder.has_value());
    ASSERT_EQ(bundle.purchaseOrderItemLinks.size(), 1);
    EXPECT_EQ(bundle.purchaseOrderItemLinks[0].type, PurchaseOrderLinkTypeResponseENUM::packageComponent);

    const PurchaseOrderItemResponseSchema& phone = order.items[1];
    EXPECT_EQ(phone.productSerialNoRequired, SerialNoRequiredENUM::onReceive);
    EXPECT_EQ(phone.quantityOrdered, 250);
    EXPECT_EQ(phone.localCurrency.unitPrice, 4212000);
    EXPECT_EQ(phone.purchaseOrderItemLinks[0].type, PurchaseOrderLinkTypeResponseENUM::package);
    EXPECT_EQ(phone.purchaseOrderItemLinks[0].purchaseOrderItemUid, "poi-1");
    ASSERT_EQ(phone.reservations.size(), 1);
    EXPECT_EQ(phone.reservations[0].reservationType, SalesReservationTypeENUM::purchaseorder);
    ASSERT_EQ(phone.receivementItems.size(), 1);
    const PurchaseReceivementItemResponseSchema& received = phone.receivementItems[0];
    EXPECT_EQ(received.receivementStatus, ReceivementStatusENUM::confirmed);
    // The spaces around the word are part of the value, so the text must not be trimmed when read.
    EXPECT_EQ(received.status, " received "); // plain text, not an enumeration
    ASSERT_TRUE(received.invoiceApproval.has_value());
    EXPECT_EQ(received.invoiceApproval->tenantUserDisplayName, "Per Hansen");
    EXPECT_EQ(received.reservations[0].reservationType, SalesReservationTypeENUM::purchaseorderConfirmed);
    ASSERT_TRUE(phone.interStoreSalesOrder.has_value());
    // Two optionals lie one inside the other, and both are asserted before the number behind them
    // is read.
    ASSERT_TRUE(phone.interStoreSalesOrder->reservationDetails.interStorePurchaseOrder.has_value());
    EXPECT_EQ(phone.interStoreSalesOrder->reservationDetails.interStorePurchaseOrder->purchaseOrderNumber, "P-1001");
}

TEST(PurchaseOrderRecord, FaultsFailTheWholeOrderAndNameTheKey)
{
    // The rows work on the whole order, and the paths lead through up to three levels, as in
    // items[1].receivementItems[0].invoiceApproval.approvedAt. A row without a path must still
    // decode, and the rows with Format also fix the kind of error.
    expectFaults<PurchaseOrderResponseSchema>(
        "purchase_order.json",
        {
            {"currency null", [](Json& j) { j["currency"] = nullptr; }, "currency"},
            {"invoice address not an object", [](Json& j) { j["invoiceAddress"] = "Strandgata 4"; }, "invoiceAddress"},
            {"an invoice address without e-mail", [](Json& j) { j["invoiceAddress"].erase("email"); },
             "invoiceAddress.email"},
            {"external id absent", [](Json& j) { j.erase("externalId"); }, "externalId"},
            {"freight as text", [](Json& j) { j["freight"] = "3000"; }, "freight"},
            {"a line without its note", [](Json& j) { j["items"][1].erase("note"); }, "items[1].note"},
            {"a line without supplier sku", [](Json& j) { j["items"][0]["supplierSku"] = nullptr; },
             "items[0].supplierSku"},
            {"a line without local currency", [](Json& j) { j["items"][0].erase("localCurrency"); },
             "items[0].localCurrency"},
            {"a receivement line without product",
             [](Json& j) { j["items"][1]["receivementItems"][0].erase("product"); },
             "items[1].receivementItems[0].product"},
            {"a receivement line without status text",
             [](Json& j) { j["items"][1]["receivementItems"][0].erase("status"); },
             "items[1].receivementItems[0].status"},
            {"an invoice approval without its time",
             [](Json& j) { j["items"][1]["receivementItems"][0]["invoiceApproval"].erase("approvedAt"); },
             "items[1].receivementItems[0].invoiceApproval.approvedAt"},
            {"a reservation without quantity", [](Json& j) { j["items"][1]["reservations"][0].erase("quantity"); },
             "items[1].reservations[0].quantity"},
            {"a sales order line link without its reservation",
             [](Json& j) { j["items"][1]["interStoreSalesOrder"].erase("reservationDetails"); },
             "items[1].interStoreSalesOrder.reservationDetails"},
            {"a link without the linked line",
             [](Json& j) { j["items"][0]["purchaseOrderItemLinks"][0].erase("purchaseOrderItemUid"); },
             "items[0].purchaseOrderItemLinks[0].purchaseOrderItemUid"},
            {"an other store's sales order without store name",
             [](Json& j) { j["interStoreSalesOrder"].erase("storeName"); }, "interStoreSalesOrder.storeName"},
            {"reserve-after empty", [](Json& j) { j["reserveAfter"] = ""; }, "reserveAfter", DecodeError::Kind::Format},
            {"expected delivery date not a date", [](Json& j) { j["items"][0]["expectedDeliveryDate"] = "soon"; },
             "items[0].expectedDeliveryDate", DecodeError::Kind::Format},
            {"unknown texts",
             [](Json& j) {
                 // A wrong text, a number where a text belongs and an unlisted link type are read
                 // as unknown. They do not fail the order, unlike a missing text such as
                 // externalId.
                 j["status"] = "new";
                 j["items"][0]["productSerialNoRequired"] = 3;
                 j["items"][0]["purchaseOrderItemLinks"][0]["type"] = "BUNDLE";
             },
             nullptr},
            {"nullable parts absent",
             [](Json& j) {
                 // Leaving reserveAfter out is allowed, whereas the empty text in the row further
                 // up is a Format fault. An empty text does not count as "not set".
                 j.erase("reserveAfter");
                 j.erase("interStoreSalesOrder");
                 // Null and a missing key mean the same for these parts; the row uses both forms.
                 j["items"][1]["interStoreSalesOrder"] = nullptr;
                 // The approval may be missing as a whole. Once it is there it must be complete,
                 // as the row without approvedAt shows.
                 j["items"][1]["receivementItems"][0].erase("invoiceApproval");
                 j["items"][1]["receivementItems"][0].erase("unitCost");
                 j["items"][1]["receivementItems"][0]["serialnumber"] = nullptr;
             },
             nullptr},
        });
}

TEST(PurchaseOrderRecord, AbsentListsAndUnknownTextsAreWrittenBack)
{
    Json in = loadPurchasingFixture("purchase_order.json");
    in["status"] = "new";
    in["items"][1].erase("receivementItems");
    // This list is missing altogether, while the two set to null below cover the other form. Both
    // must come out empty.
    in["items"][1].erase("reservations");
    in["items"][1]["purchaseOrderItemLinks"] = nullptr;
    in["items"][1]["receivementItems"] = nullptr;
    in["items"][0]["purchaseOrderItemLinks"][0]["type"] = "BUNDLE";
    in["items"][0].erase("productSerialNoRequired");
    in.erase("reserveAfter");
    // An undeclared key does not fail the decode, but the record has no place for it, so it is not
    // written back.
    in["ignored"] = "a key the record does not declare";

    const PurchaseOrderResponseSchema order = PurchaseOrderResponseSchema::fromJson(in);
    EXPECT_EQ(order.status, PurchaseOrderStatusENUM::swaggerGeneratedUnknown);
    EXPECT_FALSE(order.reserveAfter.has_value());
    EXPECT_TRUE(order.items[1].receivementItems.isEmpty());
    EXPECT_TRUE(order.items[1].reservations.isEmpty());
    EXPECT_TRUE(order.items[1].purchaseOrderItemLinks.isEmpty());
    EXPECT_EQ(order.items[0].purchaseOrderItemLinks[0].type,
              PurchaseOrderLinkTypeResponseENUM::swaggerGeneratedUnknown);

    const Json out = order.toJson();
    // Unknown texts and missing single values turn into null, and missing lists into empty arrays.
    // The keys stay in the output in each case.
    EXPECT_TRUE(out.at("status").is_null());
    EXPECT_TRUE(out.at("reserveAfter").is_null());
    EXPECT_FALSE(out.contains("ignored"));
    EXPECT_EQ(out.at("items")[1].at("reservations"), Json::array());
    EXPECT_EQ(out.at("items")[1].at("receivementItems"), Json::array());
    EXPECT_TRUE(out.at("items")[0].at("productSerialNoRequired").is_null());
    EXPECT_TRUE(out.at("items")[0].at("purchaseOrderItemLinks")[0].at("type").is_null());

    // An order without items is still an order with an empty list.
    Json noItems = loadPurchasingFixture("purchase_order.json");
    noItems.erase("items");
    EXPECT_TRUE(PurchaseOrderResponseSchema::fromJson(noItems).items.isEmpty());
}

TEST(PurchaseOrderRecord, ExpectedDeliveryDateIsWrittenAsTheDayItHolds)
{
    Json in = loadPurchasingFixture("purchase_order.json");
    // The field is written as a day, but a full time is fed in. The decoded value keeps 10:15, as
    // the comparison below shows, and the time of day is dropped only when the record is written
    // as 2024-05-03.
    in["items"][0]["expectedDeliveryDate"] = "2024-05-03T10:15:00Z";
    in["items"][1]["expectedDeliveryDate"] = "2024-05-03T23:30:00+02:00"; // 21:30 UTC, still the 3rd
    // The fraction is 1500 microseconds. Written with three digits it would be .001 and lose 500
    // of them, so all six digits have to come back.
    in["items"][1]["lastModifiedAt"] = "2024-04-12T09:15:30.001500Z";
    const PurchaseOrderResponseSchema order = PurchaseOrderResponseSchema::fromJson(in);
    EXPECT_EQ(order.items[0].expectedDeliveryDate, DateTime::utc(2024, 5, 3, 10, 15));
    const Json out = order.toJson();
    EXPECT_EQ(out.at("items")[0].at("expectedDeliveryDate"), "2024-05-03");
    EXPECT_EQ(out.at("items")[1].at("expectedDeliveryDate"), "2024-05-03");
    // lastModifiedAt keeps its time of day although it stands on the same line record. The day
    // form belongs to the field, not to the type of its value.
    EXPECT_EQ(out.at("items")[1].at("lastModifiedAt"), "2024-04-12T09:15:30.001500Z");
}

TEST(PurchaseOrderRecord, EqualityFollowsTheFieldsAndTheOrderOfLines)
{
    const Json in = loadPurchasingFixture("purchase_order.json");
    const PurchaseOrderResponseSchema order = PurchaseOrderResponseSchema::fromJson(in);

    Json swapped = in;
    // The lines are the same and only their order differs. That is enough to make the orders
    // unequal, since the lists are compared position by position.
    std::swap(swapped["items"][0], swapped["items"][1]);
    const PurchaseOrderResponseSchema other = PurchaseOrderResponseSchema::fromJson(swapped);
    EXPECT_NE(other, order);
    EXPECT_NE(other.hash(), order.hash());

    // Equality has to tell a local time from a UTC time by itself. If it compared only the moment,
    // the result would depend on the time zone of the machine that runs the test.
    Json local = in;
    local["createdAt"] = "2024-04-02T08:30:00.000"; // the same clock reading, held as local time
    EXPECT_NE(PurchaseOrderResponseSchema::fromJson(local), order);

    Json reordered = in;
    // Erasing the key and adding it again moves it to the end of the object, with its value
    // unchanged. Fields are looked up by name, so the decoded order is the same.
    reordered.erase("note");
    reordered["note"] = in["note"]; // key order in the answer does not matter
    EXPECT_EQ(PurchaseOrderResponseSchema::fromJson(reordered), order);
}

TEST(PurchaseOrderRecord, SearchPageNeedsItsPaging)
{
    const Json order = loadPurchasingFixture("purchase_order.json");
    // 2.9 has to become 2: the fraction is cut off, where rounding would give 3.
    const Json page = {{"items", Json::array({order, order})},
                       {"paging", {{"pageNumber", 2.9}, {"pageSize", 30}, {"totalCount", 32}}}};
    const PurchaseOrderListResponse list = PurchaseOrderListResponse::fromJson(page);
    EXPECT_EQ(list.items.size(), 2);
    EXPECT_EQ(list.paging.pageNumber, 2);

    // items may be missing and then gives an empty page, but paging is required, as the decode
    // without it below shows.
    const PurchaseOrderListResponse empty =
        PurchaseOrderListResponse::fromJson({{"paging", {{"pageNumber", 1}, {"pageSize", 30}, {"totalCount", 0}}}});
    EXPECT_TRUE(empty.items.isEmpty());

    try {
        (void)PurchaseOrderListResponse::fromJson({{"items", Json::array({order})}});
        // This is reached only if the decoder did not throw. Without it the test would pass in
        // silence on a page it should refuse.
        ADD_FAILURE() << "decoded without paging";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.path(), "paging");
    }

    Json bad = page;
    // Only the second order is damaged, in its first line. The path must hold both indexes,
    // items[1] for the order and items[0] for the line.
    bad["items"][1]["items"][0].erase("sortOrder");
    try {
        (void)PurchaseOrderListResponse::fromJson(bad);
        ADD_FAILURE() << "decoded a page with a bad line";
    } catch (const DecodeError& e) {
        EXPECT_EQ(e.path(), "items[1].items[0].sortOrder");
    }
}

TEST(PurchaseRequestRecords, BothPagesDecodeAndComeBackUnchanged)
{
    const auto byProduct = expectRoundTrip<PurchaseRequestListResponse>("purchase_requests_by_product.json");
    // The list is read by index below, so a wrong size has to end the test here.
    ASSERT_EQ(byProduct.items.size(), 1);
    const PurchaseRequestProductSchema& product = byProduct.items[0];
    EXPECT_EQ(product.totalQuantityOrdered, 300);
    ASSERT_EQ(product.orders.size(), 1);
    EXPECT_EQ(product.orders[0].orderState, OrderOrderStateENUM::confirmed);
    EXPECT_EQ(product.orders[0].settleState, OrderSettleStateENUM::inProgress);
    EXPECT_EQ(product.orders[0].items[1].note, "Gift wrap");

    const auto byOrder = expectRoundTrip<PurchaseRequestOrdersListResponse>("purchase_requests_by_order.json");
    ASSERT_EQ(byOrder.items.size(), 1);
    EXPECT_EQ(byOrder.items[0].orderState, OrderOrderStateENUM::parked);
    EXPECT_EQ(byOrder.items[0].items[0].suppliers.size(), 2);
    // The page holds one item while totalCount is 31. The count is taken from the answer as it
    // stands and is not worked out from the items.
    EXPECT_EQ(byOrder.paging.totalCount, 31);
}

TEST(PurchaseRequestRecords, DefaultsAndFaults)
{
    Json in = loadPurchasingFixture("purchase_requests_by_product.json");
    // Both lists may be missing and then come out empty; the record around them still decodes.
    in["items"][0].erase("suppliers");
    in["items"][0].erase("orders");
    const PurchaseRequestListResponse page = PurchaseRequestListResponse::fromJson(in);
    EXPECT_TRUE(page.items[0].suppliers.isEmpty());
    EXPECT_TRUE(page.items[0].orders.isEmpty());

    Json state = loadPurchasingFixture("purchase_requests_by_product.json");
    // The unknown state sits in an order inside a product, and it too is written as null without
    // failing the page.
    state["items"][0]["orders"][0]["orderState"] = "SHIPPED";
    // The JSON from toJson is a temporary that lives until the end of this statement, so the chain
    // of lookups into it stays valid.
    EXPECT_TRUE(PurchaseRequestListResponse::fromJson(state).toJson()["items"][0]["orders"][0]["orderState"].is_null());

    // The last two rows set the two halves of a page against each other: without paging the decode
    // fails, without items it succeeds.
    expectFaults<PurchaseRequestListResponse>(
        "purchase_requests_by_product.json",
        {
            {"a requesting line without note",
             [](Json& j) { j["items"][0]["orders"][0]["items"][0]["note"] = nullptr; },
             "items[0].orders[0].items[0].note"},
            {"oldest order time absent", [](Json& j) { j["items"][0].erase("oldestOrderCreatedAt"); },
             "items[0].oldestOrderCreatedAt"},
            {"no paging", [](Json& j) { j.erase("paging"); }, "paging"},
            {"items absent", [](Json& j) { j.erase("items"); }, nullptr},
        });
    // The supplier row damages the second supplier, so the path must end in suppliers[1].name. A
    // missing suppliers list is no fault, but a supplier that is present must have its name.
    expectFaults<PurchaseRequestOrdersListResponse>(
        "purchase_requests_by_order.json",
        {
            {"a line without product uid", [](Json& j) { j["items"][0]["items"][0].erase("productUid"); },
             "items[0].items[0].productUid"},
            {"a supplier without name", [](Json& j) { j["items"][0]["items"][0]["suppliers"][1].erase("name"); },
             "items[0].items[0].suppliers[1].name"},
            {"suppliers absent", [](Json& j) { j["items"][0]["items"][0].erase("suppliers"); }, nullptr},
        });
}

} // namespace
