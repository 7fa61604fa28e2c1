// Returns to supplier, internal purchase orders between stores and supply forecasts against
// hand-written answers; the enumerations of the purchasing area.

#include "purchasing_fixtures.h"

#include "tallyra_api/gen/InternalPurchaseOrderListResponse.h"
#include "tallyra_api/gen/InternalPurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/PurchaseOrderLinkTypeResponseENUM.h"
#include "tallyra_api/gen/PurchaseOrderStatusENUM.h"
#include "tallyra_api/gen/RMAOrderListResponse.h"
#include "tallyra_api/gen/RMAOrderResponseSchema.h"
#include "tallyra_api/gen/RMAOrderStatusRequestENUM.h"
#include "tallyra_api/gen/SupplyForecastListResponse.h"
#include "tallyra_api/wire/registry.h"

#include <string_view>
#include <vector>

using namespace tallyra::api;
using namespace tallyra::api::test;

namespace {

// Takes purchasing JSON through decode, inspect and encode, and compares the result with the
// input. Returns, internal orders and forecasts follow the same pattern: a round trip of a stored
// answer, then edited copies handed to expectFaults, then lists whose order has to count in
// comparisons. In an expectFaults row the third value is the path the error has to name, and
// nullptr marks an edit that still has to decode. The enumerations are checked from a table
// against the wire registry, then through their free functions. The tests share no changing state,
// since each loads or builds its own Json.
TEST(ReturnToSupplierRecord, OrderDecodesAndComesBackUnchanged)
{
    // The helper hands back the decoded order, so the same object that went through the round trip
    // can be inspected field by field.
    const auto order = expectRoundTrip<RMAOrderResponseSchema>("rma_order.json");
    EXPECT_EQ(order.status, RMAOrderStatusResponseENUM::declinedBySupplier);
    EXPECT_FALSE(order.reference.has_value());
    // Held as the text received, never parsed.
    EXPECT_EQ(order.sentToSupplierAt, QString("2024-04-16 07:45"));
    // ASSERT rather than EXPECT, because the next lines index items[0] and must not run on an
    // empty list.
    ASSERT_EQ(order.items.size(), 1);
    EXPECT_EQ(order.items[0].requestedLinePrice, 380000);
    EXPECT_EQ(order.items[0].customerName, "Anne Berg");
}

// Separates keys that must be there from values that may be unknown. A missing or null line key
// fails the whole order and is reported with its index, while an unreadable status is absorbed by
// the enumeration.
TEST(ReturnToSupplierRecord, EveryLineKeyIsRequiredAndTheStatusNeverFails)
{
    expectFaults<RMAOrderResponseSchema>(
        "rma_order.json",
        {
            {"a line without customer uid", [](Json& j) { j["items"][0].erase("customerUid"); },
             "items[0].customerUid"},
            {"a line whose serial number is null", [](Json& j) { j["items"][0]["serialNumber"] = nullptr; },
             "items[0].serialNumber"},
            {"a line without supplier reference number",
             [](Json& j) { j["items"][0].erase("supplierReferenceNumber"); }, "items[0].supplierReferenceNumber"},
            {"our reference absent", [](Json& j) { j.erase("ourReference"); }, "ourReference"},
            {"sent-to-supplier time that is no text", [](Json& j) { j["sentToSupplierAt"] = 20240416; },
             "sentToSupplierAt"},
            {"status in lower case", [](Json& j) { j["status"] = "declined_by_supplier"; }, nullptr},
            {"reference, sent time and lines absent",
             [](Json& j) {
                 // These three may be missing together: two become empty optionals or an empty
                 // list without an error, unlike ourReference in the row above, which is required.
                 j.erase("reference");
                 j.erase("sentToSupplierAt");
                 j.erase("items");
             },
             nullptr},
        });

    // The table above only shows that a lower-case status decodes. This part shows what it turns
    // into.
    Json lower = loadPurchasingFixture("rma_order.json");
    lower["status"] = "declined_by_supplier";
    const RMAOrderResponseSchema order = RMAOrderResponseSchema::fromJson(lower);
    EXPECT_EQ(order.status, RMAOrderStatusResponseENUM::swaggerGeneratedUnknown);
    // The text received is not kept for an unknown status, so "declined_by_supplier" comes in and
    // null goes out. Reading and writing such an order loses the value.
    EXPECT_TRUE(order.toJson().at("status").is_null());

    // Any text is accepted here, so "yesterday" survives the round trip. The shippedAt of an
    // internal order is stricter and rejects text that is no date-time.
    Json odd = loadPurchasingFixture("rma_order.json");
    odd["sentToSupplierAt"] = "yesterday";
    EXPECT_EQ(RMAOrderResponseSchema::fromJson(odd).toJson().at("sentToSupplierAt"), "yesterday");
}

TEST(ReturnToSupplierRecord, PageNeedsItsPagingAndLineOrderMatters)
{
    // The second line is a copy of the first with another uid. Without that difference the swap
    // further down would give an equal page and prove nothing.
    Json order = loadPurchasingFixture("rma_order.json");
    Json second = order["items"][0];
    second["rmaOrderItemUid"] = "rmai-2";
    order["items"].push_back(second);
    // A braced list of pairs that start with a string becomes a JSON object, so the list of orders
    // is made explicitly with Json::array.
    const Json page = {{"items", Json::array({order})},
                       {"paging", {{"pageNumber", 1}, {"pageSize", 50}, {"totalCount", 1}}}};
    const RMAOrderListResponse list = RMAOrderListResponse::fromJson(page);
    expectSameJson(list.toJson(), page);

    Json swapped = page;
    // The outer items are the orders of the page, the inner ones the lines of the order. Just the
    // two lines trade places, so the inequality below can come from nothing but their order.
    std::swap(swapped["items"][0]["items"][0], swapped["items"][0]["items"][1]);
    EXPECT_NE(RMAOrderListResponse::fromJson(swapped), list);
    // Decoding the same page twice gives equal objects, which shows that comparison goes by
    // content and that the inequality above is due to the swap.
    EXPECT_EQ(RMAOrderListResponse::fromJson(page), list);

    // Paging fails in both ways, absent and of the wrong JSON type. Each case starts from a fresh
    // copy of the intact page so that one edit cannot hide the other.
    Json noPaging = page;
    noPaging.erase("paging");
    EXPECT_THROW((void)RMAOrderListResponse::fromJson(noPaging), DecodeError);
    Json pagingText = page;
    pagingText["paging"] = "1";
    EXPECT_THROW((void)RMAOrderListResponse::fromJson(pagingText), DecodeError);
}

TEST(InternalPurchaseOrderRecord, OrderDecodesAndComesBackUnchanged)
{
    const auto order = expectRoundTrip<InternalPurchaseOrderResponseSchema>("internal_purchase_order.json");
    EXPECT_EQ(order.status, InternalPurchaseOrderStatusENUM::inTransit);
    // QList compares element by element, so this also fixes the order in which the allowed
    // statuses were received.
    EXPECT_EQ(order.allowedStatuses,
              (QList<InternalPurchaseOrderStatusENUM>{InternalPurchaseOrderStatusENUM::arrived,
                                                      InternalPurchaseOrderStatusENUM::cancelled}));
    EXPECT_FALSE(order.receivedAt.has_value());
    EXPECT_EQ(order.trackingNumber, QString("TRK-123"));
    ASSERT_EQ(order.items.size(), 1);
    const InternalPurchaseOrderItemResponseSchema& line = order.items[0];
    // Both serial numbers have to arrive as separate entries in the order received.
    EXPECT_EQ(line.serialnumbers, (QList<QString>{"SN-0100", "SN-0101"}));
    EXPECT_EQ(line.receiveToWarehouseUid, ""); // none chosen yet
    EXPECT_EQ(line.product.serialNoRequired, SerialNoRequiredENUM::onSale);
    EXPECT_EQ(line.product.coverImage.productMediaUid, "media-1");
}

TEST(InternalPurchaseOrderRecord, AllowedStatusesAndFaults)
{
    Json in = loadPurchasingFixture("internal_purchase_order.json");
    // Two good texts surround a number, a null and a text in the wrong case, so the check covers
    // position as well as value.
    in["allowedStatuses"] = Json::array({"IN_TRANSIT", 5, nullptr, "in_transit", "CANCELLED"});
    const InternalPurchaseOrderResponseSchema order = InternalPurchaseOrderResponseSchema::fromJson(in);
    using S = InternalPurchaseOrderStatusENUM;
    // No entry is dropped: five go in and five come out, with the unknown member at indexes 1 to
    // 3. A reader can therefore match entries by index, but the list can no longer be encoded,
    // whereas the single unknown status of a return is written as null.
    EXPECT_EQ(order.allowedStatuses,
              (QList<S>{S::inTransit, S::swaggerGeneratedUnknown, S::swaggerGeneratedUnknown,
                        S::swaggerGeneratedUnknown, S::cancelled}));
    // An unknown member has no wire text: the order cannot be written back.
    EXPECT_THROW((void)order.toJson(), EncodeError);

    Json bare = loadPurchasingFixture("internal_purchase_order.json");
    bare.erase("items");
    bare.erase("allowedStatuses");
    bare.erase("shippedAt");
    bare.erase("trackingNumber");
    const InternalPurchaseOrderResponseSchema empty = InternalPurchaseOrderResponseSchema::fromJson(bare);
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_TRUE(empty.allowedStatuses.isEmpty());
    EXPECT_FALSE(empty.shippedAt.has_value());
    // An absent list is written back as an empty array rather than left out or set to null, so
    // this order does not encode to exactly the JSON it came from.
    EXPECT_EQ(empty.toJson().at("allowedStatuses"), Json::array());

    // The paths grow with the nesting, down to items[0].product.coverImage.thumbnailUrl. The
    // shipped time also names Kind::Format, because its value is text as required but cannot be
    // read as a date-time.
    expectFaults<InternalPurchaseOrderResponseSchema>(
        "internal_purchase_order.json",
        {
            {"shipped time not a date-time", [](Json& j) { j["shippedAt"] = "last Tuesday"; }, "shippedAt",
             DecodeError::Kind::Format},
            {"a line without product", [](Json& j) { j["items"][0].erase("product"); }, "items[0].product"},
            {"a product without cover image", [](Json& j) { j["items"][0]["product"].erase("coverImage"); },
             "items[0].product.coverImage"},
            {"a cover image without thumbnail",
             [](Json& j) { j["items"][0]["product"]["coverImage"].erase("thumbnailUrl"); },
             "items[0].product.coverImage.thumbnailUrl"},
            {"a serial number that is no text", [](Json& j) { j["items"][0]["serialnumbers"][1] = 101; },
             "items[0].serialnumbers[1]"},
            {"creating store absent", [](Json& j) { j.erase("creatingStoreUid"); }, "creatingStoreUid"},
            {"unknown status and serial requirement",
             [](Json& j) {
                 // Unknown or absent enumeration values and an absent serial number list are
                 // tolerated, even deep inside a line, while the product around them stays
                 // required.
                 j["status"] = "LOST";
                 j["items"][0]["product"].erase("serialNoRequired");
                 j["items"][0].erase("serialnumbers");
             },
             nullptr},
        });

    // Not const, because the paging is erased after the round trip to show that the same page then
    // fails.
    Json page = {{"items", Json::array({loadPurchasingFixture("internal_purchase_order.json")})},
                 {"paging", {{"pageNumber", 1}, {"pageSize", 25}, {"totalCount", 1}}}};
    expectSameJson(InternalPurchaseOrderListResponse::fromJson(page).toJson(), page);
    page.erase("paging");
    EXPECT_THROW((void)InternalPurchaseOrderListResponse::fromJson(page), DecodeError);
}

TEST(SupplyForecastRecord, AnswerDecodesWithoutPaging)
{
    const auto forecast = expectRoundTrip<SupplyForecastListResponse>("supply_forecast.json");
    ASSERT_EQ(forecast.items.size(), 3);
    // A confirmed date is compared as local midnight of that day, not as a moment in UTC.
    EXPECT_EQ(forecast.items[0].confirmedDate, DateTime::local(2024, 5, 3));
    EXPECT_FALSE(forecast.items[1].confirmedDate.has_value());

    Json withPaging = loadPurchasingFixture("supply_forecast.json");
    // A forecast has no paging, so an extra one is ignored: the decoded value equals the one
    // without it, and the encoded object has a single key.
    withPaging["paging"] = {{"pageNumber", 1}, {"pageSize", 3}, {"totalCount", 3}};
    EXPECT_EQ(SupplyForecastListResponse::fromJson(withPaging), forecast);
    EXPECT_EQ(SupplyForecastListResponse::fromJson(withPaging).toJson().size(), 1u);

    // Even an empty object is a valid forecast with no items, in contrast to the return and
    // internal order pages, which fail without paging.
    EXPECT_TRUE(SupplyForecastListResponse::fromJson(Json::object()).items.isEmpty());

    Json swapped = loadPurchasingFixture("supply_forecast.json");
    // Items 0 and 2 trade places while item 1 stays, so the two outer items of the fixture have to
    // differ for this check to hold.
    std::swap(swapped["items"][0], swapped["items"][2]);
    EXPECT_NE(SupplyForecastListResponse::fromJson(swapped), forecast);
}

// Dates are read from full date-times but written as plain days, so the three items cover a time
// in UTC, an absent date and the year 1.
TEST(SupplyForecastRecord, ConfirmedDates)
{
    Json in = loadPurchasingFixture("supply_forecast.json");
    in["items"][0]["confirmedDate"] = "2024-05-03T22:30:00Z";
    in["items"][1].erase("confirmedDate");
    in["items"][2]["confirmedDate"] = "0001-01-01T00:00:00Z"; // the backend's "no date"
    const SupplyForecastListResponse forecast = SupplyForecastListResponse::fromJson(in);
    EXPECT_EQ(forecast.items[2].confirmedDate->year(), 1);
    const Json out = forecast.toJson();
    // The day is taken as it stands in the value. Converting 22:30 UTC to a zone two hours ahead
    // would have given 2024-05-04.
    EXPECT_EQ(out["items"][0]["confirmedDate"], "2024-05-03");
    EXPECT_TRUE(out["items"][1]["confirmedDate"].is_null());
    // The year is written without leading zeros while month and day keep two digits, so 0001-01-01
    // comes out as 1-01-01.
    EXPECT_EQ(out["items"][2]["confirmedDate"], "1-01-01");

    // Product and quantity are required in every item, and null counts as missing. A date may be
    // absent, but text that is no date is a Format error.
    expectFaults<SupplyForecastListResponse>(
        "supply_forecast.json",
        {
            {"an item without product", [](Json& j) { j["items"][1].erase("productUid"); }, "items[1].productUid"},
            {"an item without quantity", [](Json& j) { j["items"][0]["confirmedQuantity"] = nullptr; },
             "items[0].confirmedQuantity"},
            {"a confirmed date that is no date", [](Json& j) { j["items"][2]["confirmedDate"] = "June"; },
             "items[2].confirmedDate", DecodeError::Kind::Format},
        });
}

// One expected enumeration. Members and texts run in parallel, so entry i of one belongs to entry
// i of the other and both lists need the same length.
struct EnumCase {
    const char* name;
    std::vector<std::string_view> members; // after swaggerGeneratedUnknown
    std::vector<std::string_view> texts;
    // Flags joined with bitwise or; 0 means the registry should offer no converter at all.
    unsigned converters;
};

// The order of entries matters, because the test takes position plus one as the enumeration's
// value: CANCELLED_BY_SUPPLIER is seventh and has to decode to 7. The two return status
// enumerations list the same texts but differ in converters, as the request one has none.
const EnumCase kEnums[] = {
    {"PurchaseOrderStatusENUM",
     {"$new", "partiallyReceived", "received", "sentToSupplier", "inTransit", "closed", "cancelledBySupplier"},
     {"NEW", "PARTIALLY_RECEIVED", "RECEIVED", "SENT_TO_SUPPLIER", "IN_TRANSIT", "CLOSED", "CANCELLED_BY_SUPPLIER"},
     wire::FromJsonConverter | wire::ListToJsonConverter},
    {"PurchaseOrderLinkTypeResponseENUM",
     {"package", "packageComponent"},
     {"PACKAGE", "PACKAGE_COMPONENT"},
     wire::FromJsonConverter},
    {"ReceivementStatusENUM",
     {"received", "pending", "updating", "confirmed"},
     {"RECEIVED", "PENDING", "UPDATING", "CONFIRMED"},
     wire::FromJsonConverter},
    {"ReceivementItemStatusENUM",
     {"pending", "updating", "received"},
     {"PENDING", "UPDATING", "RECEIVED"},
     wire::FromJsonConverter},
    {"RMAOrderStatusResponseENUM",
     {"$new", "waitingForApproval", "declinedBySupplier", "sentToSupplier", "complete"},
     {"NEW", "WAITING_FOR_APPROVAL", "DECLINED_BY_SUPPLIER", "SENT_TO_SUPPLIER", "COMPLETE"},
     wire::FromJsonConverter},
    {"RMAOrderStatusRequestENUM",
     {"$new", "waitingForApproval", "declinedBySupplier", "sentToSupplier", "complete"},
     {"NEW", "WAITING_FOR_APPROVAL", "DECLINED_BY_SUPPLIER", "SENT_TO_SUPPLIER", "COMPLETE"},
     0},
    {"InternalPurchaseOrderStatusENUM",
     {"$new", "readyForConfirmation", "preparingForShipment", "inTransit", "arrived", "complete", "cancelled"},
     {"NEW", "READY_FOR_CONFIRMATION", "PREPARING_FOR_SHIPMENT", "IN_TRANSIT", "ARRIVED", "COMPLETE", "CANCELLED"},
     wire::FromJsonConverter | wire::ListFromJsonConverter | wire::ListToJsonConverter},
    {"SalesReservationTypeENUM",
     {"none", "warehouse", "purchaseorder", "requestPurchaseorder", "purchaseorderConfirmed", "paymentOnly"},
     {"NONE", "WAREHOUSE", "PURCHASEORDER", "REQUEST_PURCHASEORDER", "PURCHASEORDER_CONFIRMED", "PAYMENT_ONLY"},
     wire::FromJsonConverter | wire::ListToJsonConverter},
    {"OrderItemsReservationUpdateSchemaReservationType",
     {"warehouse", "purchaseorder", "purchaseorderConfirmed"},
     {"WAREHOUSE", "PURCHASEORDER", "PURCHASEORDER_CONFIRMED"},
     0},
};

TEST(PurchasingEnumerations, MembersTextsAndConverters)
{
    for (const EnumCase& c : kEnums) {
        // Adds the enumeration's name to each failure inside this pass, since all of them share
        // the same check lines.
        SCOPED_TRACE(c.name);
        const wire::EnumInfo* e = wire::findEnum(c.name);
        // A failed ASSERT leaves the whole test, so the enumerations after a missing one are not
        // checked in that run.
        ASSERT_NE(e, nullptr);
        // The extra one is the unknown member at index 0. This check also keeps the i + 1 lookups
        // in memberNames within range.
        ASSERT_EQ(e->memberNames.size(), c.members.size() + 1);
        EXPECT_EQ(e->memberNames[0], "swaggerGeneratedUnknown");
        for (std::size_t i = 0; i < c.members.size(); ++i) {
            EXPECT_EQ(e->memberNames[i + 1], c.members[i]);
            EXPECT_EQ(e->texts[i + 1], c.texts[i]);
        }
        // Compared for equality, so a converter too many fails just as one too few does.
        EXPECT_EQ(e->converters, c.converters);
        // Enumerations without a single-value converter have no function to call here.
        if (e->fromJson) {
            // For PACKAGE and PACKAGE_COMPONENT the last text has to give 2. The member name
            // packageComponent is no wire text and gives 0, the unknown member, and so does null.
            EXPECT_EQ(e->fromJson(Json(std::string(c.texts.back()))), static_cast<int>(c.texts.size()));
            EXPECT_EQ(e->fromJson(Json(std::string(c.members.back()))), 0);
            EXPECT_EQ(e->fromJson(Json(nullptr)), 0);
        }
    }
}

TEST(PurchasingEnumerations, TextFormsAndListConverters)
{
    // The text form is the type name and the member name, not the wire text. The enumerator is
    // new_ because new is a C++ keyword, but it prints as $new.
    EXPECT_EQ(toString(PurchaseOrderStatusENUM::new_), "PurchaseOrderStatusENUM.$new");
    EXPECT_EQ(toString(RMAOrderStatusRequestENUM::new_), "RMAOrderStatusRequestENUM.$new");
    EXPECT_EQ(toString(PurchaseOrderLinkTypeResponseENUM::packageComponent),
              "PurchaseOrderLinkTypeResponseENUM.packageComponent");
    EXPECT_EQ(purchaseOrderLinkTypeResponseENUMFromJson(Json("PACKAGE_COMPONENT")),
              PurchaseOrderLinkTypeResponseENUM::packageComponent);

    using S = InternalPurchaseOrderStatusENUM;
    // Entries that cannot be read keep their place as unknown members, while a null in place of
    // the whole list gives an empty list.
    EXPECT_EQ(internalPurchaseOrderStatusENUMListFromJson(Json::array({"NEW", 5, nullptr})),
              (QList<S>{S::new_, S::swaggerGeneratedUnknown, S::swaggerGeneratedUnknown}));
    EXPECT_TRUE(internalPurchaseOrderStatusENUMListFromJson(Json(nullptr)).isEmpty());
    EXPECT_EQ(internalPurchaseOrderStatusENUMListToJson(QList<S>{S::arrived, S::new_}),
              Json::array({"ARRIVED", "NEW"}));
    // No list at all is written as an empty array, not as null. A list holding the unknown member
    // throws, as there is no text to write for it.
    EXPECT_EQ(internalPurchaseOrderStatusENUMListToJson(std::optional<QList<S>>{}), Json::array());
    EXPECT_THROW((void)internalPurchaseOrderStatusENUMListToJson(QList<S>{S::swaggerGeneratedUnknown}), EncodeError);

    using P = PurchaseOrderStatusENUM;
    // The same three rules for purchase order statuses: order kept, no list gives an empty array,
    // unknown member throws.
    EXPECT_EQ(purchaseOrderStatusENUMListToJson(QList<P>{P::closed, P::new_}), Json::array({"CLOSED", "NEW"}));
    EXPECT_EQ(purchaseOrderStatusENUMListToJson(std::optional<QList<P>>{}), Json::array());
    EXPECT_THROW((void)purchaseOrderStatusENUMListToJson(QList<P>{P::swaggerGeneratedUnknown}), EncodeError);
}

} // namespace
