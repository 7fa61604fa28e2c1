/*
 * Checks receivements, supplier returns and internal purchase orders in both directions. Responses
 * are read from fixtures, parsed by the wire schema and converted to models, whose lookups, totals
 * and summaries are then tested; variants are made by editing the fixture JSON before it is
 * parsed. Requests are filled as models, converted with toTallyraCore() and compared as JSON,
 * either as exact text through receivingBody or with a fixture through expectReceivingBody. List
 * responses wrap the same single record in a page and must give an equal model.
 */
#include <gtest/gtest.h>

#include "core/money/price.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/models/purchasing/receivement.h"
#include "data/models/purchasing/rma_order.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/InternalPurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemReceiveSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemSendSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderListResponse.h"
#include "tallyra_api/gen/InternalPurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/RMAOrderCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderListResponse.h"
#include "tallyra_api/gen/RMAOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementListResponse.h"
#include "tallyra_api/gen/ReceivementUpdateRequestSchema.h"

using namespace tallyra;

namespace {

api::Json receivingFixture(const char* name) { return tallyra::test::loadWireFixture("purchasing", name); }

// The request as the API client sends it: null entries left out.
template <class Request>
std::string receivingBody(const Request& request)
{
    // Returns text, so a comparison also covers the order of the keys and the absence of keys for
    // unset members.
    return api::omitNullValues(request.toTallyraCore().toJson()).dump();
}

void expectReceivingBody(const api::Json& sent, const char* fixture)
{
    // Callers pass the plain toJson() result, since nulls are removed here. The joined file name
    // is a temporary that lives until the end of this full expression, so its c_str() stays valid
    // for the whole call.
    tallyra::test::expectSameJson(api::omitNullValues(sent),
                                  receivingFixture((std::string("bodies/") + fixture + ".json").c_str()));
}

Receivement receivementOf(const api::Json& json)
{
    return Receivement::fromTallyraCore(api::ReceivementResponseSchema::fromJson(json));
}

RMAOrder rmaOrderOf(const api::Json& json)
{
    return RMAOrder::fromTallyraCore(api::RMAOrderResponseSchema::fromJson(json));
}

InternalPurchaseOrder internalOrderOf(const api::Json& json)
{
    return InternalPurchaseOrder::fromTallyraCore(api::InternalPurchaseOrderResponseSchema::fromJson(json));
}

// The fixture return with one line per customer name, in order.
RMAOrder rmaOrderWithCustomers(const QList<const char*>& names)
{
    auto json = receivingFixture("rma_order.json");
    // Has to be a copy: the array it comes from is replaced on the next line, and a reference
    // would then no longer point to the line.
    const auto line = json["items"][0];
    // Starting from an empty array means that an empty list of names gives an order without lines,
    // which the zero total and the no-name summary use.
    json["items"] = api::Json::array();
    for (const char* name : names) {
        auto l = line;
        l["customerName"] = name;
        json["items"].push_back(l);
    }
    return rmaOrderOf(json);
}

} // namespace

TEST(ReceivementModels, TheWireReceivementBecomesTheModel)
{
    const Receivement r = receivementOf(receivingFixture("receivement.json"));
    EXPECT_EQ(r.createdAt, api::DateTime::utc(2024, 4, 10, 11, 58));
    EXPECT_EQ(r.createdBy, "Ola Nordmann");
    EXPECT_EQ(r.packingList, "PL-5531");
    EXPECT_EQ(r.receivementUid, "0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10");
    EXPECT_EQ(r.status, ReceivementStatusENUM::confirmed);
    EXPECT_FALSE(r.expectedArrival);
    EXPECT_EQ(r.expectedDispatch, api::DateTime::utc(2024, 4, 8));
    EXPECT_EQ(r.receivedAt, api::DateTime::utc(2024, 4, 10, 12, 1));
    EXPECT_EQ(r.supplierOrderReference, "NP-ORD-900");
    // The last part of the reference comes out as an empty string, not as an unset value.
    EXPECT_EQ(r.purchaseOrder, (PurchaseOrderRef{"po-2", "P-1002", ""}));
    EXPECT_EQ(r.supplier, (SupplierRef{"sup-1", "Nordic Phones AS"}));
    EXPECT_EQ(r.store, (StoreRef{"store-1", "Bergen"}));
    EXPECT_EQ(r.organization, (OrganizationRef{"org-1", "Tallyra Vest"}));
    EXPECT_EQ(r.warehouse, (WarehouseRef{"wh-1", "Main"}));

    ASSERT_EQ(r.items.size(), 2);
    const ReceivementItem& serial = r.items[0];
    EXPECT_EQ(serial.purchaseOrderItemUid, "poi-2");
    EXPECT_EQ(serial.quantity, 100);
    EXPECT_EQ(serial.unitCost, 380000);
    EXPECT_EQ(serial.serialnumber, "SN-0001");
    // A line's status is kept as plain text, while the status of the receivement itself is an
    // enum.
    EXPECT_EQ(serial.status, "RECEIVED");
    ASSERT_EQ(serial.reservations.size(), 1);
    EXPECT_EQ(serial.reservations[0].orderNumber, "S-2040");
    EXPECT_EQ(serial.reservations[0].reservationType, SalesReservationTypeENUM::purchaseOrderConfirmed);
    const ReceivementItem& counted = r.items[1];
    // A line received by count has neither cost nor serial number. Both must be unset, because a 0
    // would read as a known cost of nothing.
    EXPECT_FALSE(counted.unitCost);
    EXPECT_FALSE(counted.serialnumber);
    EXPECT_EQ(counted.note, "One box dented");

    // The backend's empty date in all three places; an unknown status.
    auto json = receivingFixture("receivement.json");
    json["expectedDispatch"] = "0001-01-01T00:00:00.000Z";
    json["receivedAt"] = "0001-01-01T00:00:00.000Z";
    json["status"] = "ARCHIVED";
    const Receivement empty = receivementOf(json);
    EXPECT_FALSE(empty.expectedArrival);
    EXPECT_FALSE(empty.expectedDispatch);
    EXPECT_FALSE(empty.receivedAt);
    EXPECT_EQ(empty.status, ReceivementStatusENUM::unknown);
    EXPECT_NE(empty, r);

    // The record is the same as above, so the list conversion must give exactly what the single
    // conversion gave.
    const auto page = ReceivementListResponse::fromTallyraCore(api::ReceivementListResponse::fromJson(
        tallyra::test::onePage(api::Json::array({receivingFixture("receivement.json")}))));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0], r);
}

TEST(ReceivementModels, RequestsSendWhatTheyHold)
{
    // No packing list, dates or reference; the line list goes also when empty.
    ReceivementCreate bare;
    bare.receivementUid = "0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10";
    bare.purchaseOrderUid = "po-2";
    bare.status = ReceivementStatusENUM::received;
    bare.warehouseUid = "wh-1";
    EXPECT_EQ(receivingBody(bare),
              R"({"receivementUid":"0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10","items":[],"purchaseOrderUid":"po-2",)"
              R"("status":"RECEIVED","warehouseUid":"wh-1"})");

    // Starts as a copy of the bare request, so that the members assigned below are the only
    // difference between the two.
    ReceivementCreate full = bare;
    // The members go by position: order line, quantity, serial number, unit cost, note. The first
    // line has serial number and cost but no note, the second only a note, so between them each
    // optional key is seen both present and absent.
    full.items = {ReceivementItemCreate{"poi-2", 100, QString("SN-0001"), 380000, std::nullopt},
                  ReceivementItemCreate{"poi-3", 250, std::nullopt, std::nullopt, QString("One box dented")}};
    full.packingList = "PL-5531";
    full.expectedArrival = api::DateTime::utc(2024, 4, 12);
    full.expectedDispatch = api::DateTime::utc(2024, 4, 8);
    full.supplierOrderReference = "NP-ORD-900";
    // Kept as a JSON value instead of text, so that single keys and lines can be checked on their
    // own.
    const auto body = api::omitNullValues(full.toTallyraCore().toJson());
    EXPECT_EQ(body["items"][1].dump(), R"({"purchaseOrderItemUid":"poi-3","quantity":250,"note":"One box dented"})");
    EXPECT_EQ(body["items"][0].dump(),
              R"({"purchaseOrderItemUid":"poi-2","quantity":100,"serialnumber":"SN-0001","unitCost":380000})");
    EXPECT_EQ(body["packingList"], "PL-5531");
    EXPECT_EQ(body["supplierOrderReference"], "NP-ORD-900");
    EXPECT_FALSE(body.contains("externalId"));
    EXPECT_NE(full, bare);

    // The unknown status has no text on the wire.
    ReceivementUpdate update;
    // An update in which nothing was assigned leaves an empty object once the nulls are gone.
    EXPECT_EQ(receivingBody(update), "{}");
    update.status = ReceivementStatusENUM::confirmed;
    update.warehouseUid = "wh-2";
    EXPECT_EQ(receivingBody(update), R"({"status":"CONFIRMED","warehouseUid":"wh-2"})");

    // The unit cost always goes with a line change.
    EXPECT_EQ(receivingBody(ReceivementItemUpdate{"poi-3", 300, std::nullopt, 0, std::nullopt}),
              R"({"purchaseOrderItemUid":"poi-3","quantity":300,"unitCost":0})");
}

TEST(RMAOrderModels, TheWireReturnBecomesTheModel)
{
    const RMAOrder o = rmaOrderOf(receivingFixture("rma_order.json"));
    EXPECT_EQ(o.note, "Pick-up on Friday");
    EXPECT_EQ(o.storeName, "Bergen");
    EXPECT_EQ(o.supplierName, "Nordic Phones AS");
    EXPECT_EQ(o.supplierReference, "RMA-NP-5");
    EXPECT_EQ(o.ourReference, "Kari");
    EXPECT_EQ(o.reason, "Defective on arrival");
    // Separate from supplierReference and ourReference: those two are filled here while this one
    // stays unset.
    EXPECT_FALSE(o.reference);
    EXPECT_EQ(o.status, RMAOrderStatusResponseENUM::declinedBySupplier);
    EXPECT_EQ(o.rmaNumber, "R-0042");
    // The sending time is text in this model, compared character by character, unlike the
    // date-times of a receivement.
    EXPECT_EQ(o.sentToSupplierAt, "2024-04-16 07:45");
    EXPECT_EQ(o.lastModifiedBy, "Per Hansen");
    EXPECT_EQ(o.rmaOrderUid, "rma-1");
    ASSERT_EQ(o.items.size(), 1);
    const RMAOrderItem& line = o.items[0];
    EXPECT_EQ(line.requestedQuantity, 100);
    EXPECT_EQ(line.supplierSku, "SUP-PX");
    EXPECT_EQ(line.serialNumber, "SN-0001");
    EXPECT_EQ(line.requestedLinePrice, 380000);
    EXPECT_EQ(line.warehouseUid, "wh-1");
    EXPECT_EQ(line.serviceOrderUid, "so-5");
    EXPECT_EQ(line.customerName, "Anne Berg");
    // The price of the line already covers its whole quantity, so the total equals
    // requestedLinePrice.
    EXPECT_EQ(line.totalPrice().asIntApiValue(), 380000);

    auto json = receivingFixture("rma_order.json");
    json["status"] = "LOST";
    // A status the client does not know gives unknown, and the rest of the order still converts.
    EXPECT_EQ(rmaOrderOf(json).status, RMAOrderStatusResponseENUM::unknown);
    const auto page = RMAOrderListResponse::fromTallyraCore(api::RMAOrderListResponse::fromJson(
        tallyra::test::onePage(api::Json::array({receivingFixture("rma_order.json")}))));
    EXPECT_EQ(page.items, QList<RMAOrder>{o});
}

TEST(RMAOrderModels, LinesByProductAndTotals)
{
    auto json = receivingFixture("rma_order.json");
    // Both extra lines are copies of the first, taken before the array grows. They get their own
    // line uid, and what is not overwritten, such as the quantity of 100 on the third line, stays
    // as in the fixture.
    auto second = json["items"][0];
    second["rmaOrderItemUid"] = "rmai-2";
    second["requestedQuantity"] = 250;
    second["requestedLinePrice"] = 950000;
    auto other = json["items"][0];
    other["rmaOrderItemUid"] = "rmai-3";
    other["productUid"] = "prod-case";
    other["requestedLinePrice"] = 19900;
    json["items"].push_back(second);
    json["items"].push_back(other);
    const RMAOrder o = rmaOrderOf(json);
    // Two lines hold prod-phone; the lookup returns the first of them, rmai-1. For a product
    // without a line it returns an empty result.
    EXPECT_EQ(o.getItem("prod-phone")->rmaOrderItemUid, "rmai-1");
    EXPECT_EQ(o.getItem("prod-case")->rmaOrderItemUid, "rmai-3");
    EXPECT_FALSE(o.getItem("prod-cable"));
    // Unlike the lookup, this adds up every line of the product: 100 + 250 = 350. Without a
    // matching line the sum is 0.
    EXPECT_EQ(o.getQuantityRequestedOfItem("prod-phone"), 350);
    EXPECT_EQ(o.getQuantityRequestedOfItem("prod-cable"), 0);
    // The line prices are added as they are, not multiplied by the quantities: 380000 + 950000 +
    // 19900 = 1349900.
    EXPECT_EQ(o.totalRequestedAmount().asIntApiValue(), 1349900);
    EXPECT_TRUE(rmaOrderWithCustomers({}).totalRequestedAmount().isZero());
}

TEST(RMAOrderModels, CustomerNamesAndTheirSummary)
{
    struct CustomerNamesRow {
        QList<const char*> names;
        QList<QString> distinct;
        const char* summary;
    };
    // Names are trimmed, blank ones skipped and repeats dropped, in order of first appearance. The
    // summary is the first name plus the number of other distinct names: Kari, Anne Berg, Kari,
    // Per Hansen leaves three names and reads "Kari +2". Without a name it is an en dash.
    const CustomerNamesRow rows[] = {
        {{}, {}, "\u2013"},
        {{"", "  "}, {}, "\u2013"},
        {{"Anne Berg", " Anne Berg ", ""}, {"Anne Berg"}, "Anne Berg"},
        {{"Anne Berg", "Per Hansen"}, {"Anne Berg", "Per Hansen"}, "Anne Berg +1"},
        {{"Kari", "Anne Berg", "Kari", "Per Hansen"}, {"Kari", "Anne Berg", "Per Hansen"}, "Kari +2"},
    };
    for (const auto& row : rows) {
        const RMAOrder o = rmaOrderWithCustomers(row.names);
        EXPECT_EQ(o.customerNames(), row.distinct) << row.summary;
        // The expected summary is a narrow literal, so its dash must be encoded as UTF-8 for
        // fromUtf8 to read it back.
        EXPECT_EQ(o.customerNamesSummary(), QString::fromUtf8(row.summary));
    }
}

TEST(RMAOrderModels, RequestsSendWhatTheyHold)
{
    RMAOrderCreate create;
    create.storeUid = "store-1";
    create.supplierUid = "sup-1";
    create.reason = "Defective on arrival";
    create.rmaOrderUid = "5d1f0c3e-2b8a-4f61-9c0e-7a3b2d4e6f10";
    EXPECT_EQ(receivingBody(create),
              R"({"storeUid":"store-1","supplierUid":"sup-1","reason":"Defective on arrival",)"
              R"("rmaOrderUid":"5d1f0c3e-2b8a-4f61-9c0e-7a3b2d4e6f10"})");
    // An empty create converts without complaint: the model itself does not insist on a store or a
    // supplier.
    EXPECT_EQ(receivingBody(RMAOrderCreate{}), "{}");

    RMAOrderItemCreate line;
    line.requestedQuantity = 100;
    line.requestedUnitPrice = 380000;
    line.productUid = "prod-phone";
    line.rmaOrderItemUid = "8e2c";
    EXPECT_EQ(
        receivingBody(line),
        R"({"requestedQuantity":100,"requestedUnitPrice":380000,"productUid":"prod-phone","rmaOrderItemUid":"8e2c"})");
    // The values go by position, and the unset third and fifth members leave no key behind.
    EXPECT_EQ(receivingBody(RMAOrderItemUpdate{200, 370000, std::nullopt, QString("Scratched"), std::nullopt}),
              R"({"requestedQuantity":200,"requestedUnitPrice":370000,"note":"Scratched"})");

    // Without status, no status key; a status alone sends only the status.
    RMAOrderUpdate texts;
    texts.note = "Pick-up on Friday";
    texts.reference = "REF-1";
    EXPECT_EQ(receivingBody(texts), R"({"note":"Pick-up on Friday","reference":"REF-1"})");
    struct StatusRow {
        RMAOrderStatusRequestENUM status;
        const char* body;
    };
    // Requests have a status enum of their own, apart from the one that responses are read into.
    // The table fixes the wire text of these four values and shows that no other key goes along
    // with them.
    const StatusRow rows[] = {
        {RMAOrderStatusRequestENUM::waitingForApproval, R"({"status":"WAITING_FOR_APPROVAL"})"},
        {RMAOrderStatusRequestENUM::sentToSupplier, R"({"status":"SENT_TO_SUPPLIER"})"},
        {RMAOrderStatusRequestENUM::declinedBySupplier, R"({"status":"DECLINED_BY_SUPPLIER"})"},
        {RMAOrderStatusRequestENUM::complete, R"({"status":"COMPLETE"})"},
    };
    for (const auto& row : rows) {
        RMAOrderUpdate u;
        u.status = row.status;
        EXPECT_EQ(receivingBody(u), row.body);
    }
    EXPECT_EQ(sortKey(RMAOrderSortByENUM::rmaNumber), "rmaNumber");
    EXPECT_EQ(sortKey(RMAOrderSortByENUM::supplierName), "supplierName");
    EXPECT_EQ(sortKey(RMAOrderSortByENUM::createdAt), "createdAt");
}

TEST(InternalPurchaseOrderModels, TheWireOrderBecomesTheModel)
{
    const InternalPurchaseOrder o = internalOrderOf(receivingFixture("internal_purchase_order.json"));
    EXPECT_EQ(o.createdBy, "Kari Nordmann");
    EXPECT_EQ(o.shippedAt, api::DateTime::utc(2024, 4, 21, 15, 30));
    EXPECT_EQ(o.shippedBy, "Per Hansen");
    // The order is in transit, so its shipping details are filled while those for receiving are
    // unset, not empty.
    EXPECT_FALSE(o.receivedAt);
    EXPECT_FALSE(o.receivedBy);
    EXPECT_EQ(o.sendingStoreUid, "store-2");
    EXPECT_EQ(o.receivingStoreUid, "store-1");
    EXPECT_EQ(o.status, InternalPurchaseOrderStatusENUM::inTransit);
    EXPECT_EQ(o.trackingNumber, "TRK-123");
    EXPECT_EQ(o.internalPurchaseOrderUid, "ipo-1");
    EXPECT_EQ(o.internalPurchaseOrderNumber, "I-0007");
    // List equality includes the order, so the next statuses must come out in the order in which
    // they were sent.
    EXPECT_EQ(o.allowedStatuses,
              (QList<InternalPurchaseOrderStatusENUM>{InternalPurchaseOrderStatusENUM::arrived,
                                                      InternalPurchaseOrderStatusENUM::cancelled}));
    ASSERT_EQ(o.items.size(), 1);
    const InternalPurchaseOrderItem& line = o.items[0];
    EXPECT_EQ(line.product.productUid, "prod-phone");
    EXPECT_EQ(line.product.productSku, "PHONE-X");
    EXPECT_EQ(line.product.coverImage,
              (ProductCoverImage{"media-1", "https://cdn.example.com/px.jpg", "https://cdn.example.com/px-thumb.jpg"}));
    EXPECT_EQ(line.product.serialNoRequired, SerialNoRequiredENUM::onSale);
    EXPECT_EQ(line.serialnumbers, (QList<QString>{"SN-0100", "SN-0101"}));
    EXPECT_EQ(line.quantityOrdered, 250);
    EXPECT_EQ(line.shipFromWarehouseUid, "wh-2");
    EXPECT_EQ(line.quantitySent, 200);
    EXPECT_EQ(line.costPrice, 381500);
    // 2.5 units at 3 815,00.
    EXPECT_EQ(o.totalCost().asIntApiValue(), 953750);

    // Times before the year 1000 stay as sent; an unknown next status keeps its place.
    auto json = receivingFixture("internal_purchase_order.json");
    json["receivedAt"] = "0001-01-01T00:00:00.000Z";
    json["allowedStatuses"] = {"ARRIVED", "LOST", "CANCELLED"};
    // Without the items key the order must still convert, to an empty list whose total cost is
    // zero.
    json.erase("items");
    const InternalPurchaseOrder odd = internalOrderOf(json);
    // A receivement turns this same value into no date; here it stays as 1 January of year 1, so
    // code that asks whether the order was received cannot treat the two models alike.
    EXPECT_EQ(odd.receivedAt, api::DateTime::utc(1, 1, 1));
    // The status in the middle is not filtered out: the list keeps three entries, with unknown in
    // second place.
    EXPECT_EQ(odd.allowedStatuses,
              (QList<InternalPurchaseOrderStatusENUM>{InternalPurchaseOrderStatusENUM::arrived,
                                                      InternalPurchaseOrderStatusENUM::unknown,
                                                      InternalPurchaseOrderStatusENUM::cancelled}));
    EXPECT_TRUE(odd.items.isEmpty());
    EXPECT_TRUE(odd.totalCost().isZero());

    const auto page =
        InternalPurchaseOrderListResponse::fromTallyraCore(api::InternalPurchaseOrderListResponse::fromJson(
            tallyra::test::onePage(api::Json::array({receivingFixture("internal_purchase_order.json")}))));
    EXPECT_EQ(page.items, QList<InternalPurchaseOrder>{o});
}

TEST(InternalPurchaseOrderModels, LineCostsCountTheExactQuantity)
{
    // Quantities are hundredths of a unit and prices hundredths of the currency unit, so a line
    // costs quantity * price / 100, rounded to a whole number.
    struct CostRow {
        qint64 quantityOrdered;
        qint64 costPrice;
        qint64 total;
    };
    // 199 at 1000 gives 1990, which shows that the quantity is not rounded to whole units first.
    // In the last row -0.5 becomes -1, so a half is rounded away from zero on both sides.
    const CostRow rows[] = {
        {199, 1000, 1990},
        {200, 1000, 2000},
        {150, 1000, 1500},
        {50, 1000, 500},
        {0, 1000, 0},
        // 0.01 of a unit at 0,33 is 0,0033: rounded to 0,00; at 0,50 it is 0,005: rounded up to 0,01.
        {1, 33, 0},
        {1, 50, 1},
        {-1, 50, -1},
    };
    for (const auto& row : rows) {
        InternalPurchaseOrderItem line;
        line.quantityOrdered = row.quantityOrdered;
        line.costPrice = row.costPrice;
        // The message names the failing row, because all rows run inside one test.
        EXPECT_EQ(line.totalCostPrice().asIntApiValue(), row.total) << row.quantityOrdered << " at " << row.costPrice;
    }
}

TEST(InternalPurchaseOrderModels, RequestsSendWhatTheyHold)
{
    // Values go in by member order, and the first three are all text. Swapping those members in
    // the struct would still compile, but would put the stores under other keys.
    expectReceivingBody(
        InternalPurchaseOrderCreate{"store-1", "store-2", "store-1", std::nullopt}.toTallyraCore().toJson(),
        "internal_purchase_order_create");
    const InternalPurchaseOrderItemCreate line{"prod-phone", 300};
    expectReceivingBody(line.toTallyraCore().toJson(), "internal_purchase_order_item_create");
    // Leaving out the third member must equal passing 0, which fixes its default.
    EXPECT_EQ(line, (InternalPurchaseOrderItemCreate{"prod-phone", 300, 0}));
    expectReceivingBody(InternalPurchaseOrderItemUpdate{500}.toTallyraCore().toJson(),
                        "internal_purchase_order_item_update");
    expectReceivingBody(
        InternalPurchaseOrderItemSend{200, QList<QString>{"SN-0100", "SN-0101"}, "wh-2"}.toTallyraCore().toJson(),
        "internal_purchase_order_item_send");
    // The quantity of 0 is a value and not a null, so only the unset list of serial numbers is
    // dropped from this body.
    expectReceivingBody(InternalPurchaseOrderItemSend{0, std::nullopt, "wh-3"}.toTallyraCore().toJson(),
                        "internal_purchase_order_item_send_new_warehouse");
    expectReceivingBody(InternalPurchaseOrderItemReceive{200, "wh-1"}.toTallyraCore().toJson(),
                        "internal_purchase_order_item_receive");

    // The two updates use the same type but set different members: this one status and tracking
    // number, the next only a note.
    InternalPurchaseOrderUpdate dispatch;
    dispatch.status = InternalPurchaseOrderStatusENUM::inTransit;
    dispatch.trackingNumber = "TRK-123";
    expectReceivingBody(dispatch.toTallyraCore().toJson(), "internal_purchase_order_dispatch");
    InternalPurchaseOrderUpdate note;
    note.note = "Second pallet follows";
    expectReceivingBody(note.toTallyraCore().toJson(), "internal_purchase_order_note");
    // Assigning unknown has no effect on the body: the value has no text on the wire, so no status
    // key is sent.
    InternalPurchaseOrderUpdate unknown;
    unknown.status = InternalPurchaseOrderStatusENUM::unknown;
    EXPECT_EQ(receivingBody(unknown), "{}");
}
