// Receivements and their pages against a hand-written answer.

#include "support/wire_fixtures.h"

#include "tallyra_api/gen/ReceivementListResponse.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"

#include <nlohmann/json.hpp>

using namespace tallyra::api;
using tallyra::test::decodeFailurePath;
using tallyra::test::expectSameJson;
using tallyra::test::loadWireFixture;
using tallyra::test::onePage;

namespace {

// Turns a hand-written receivement into its typed record and back, checking the values, the key
// named on failure, and what becomes of unknown or absent input. Each test starts from this
// fixture, handed out by value, so it can edit its copy without touching another's. Good input
// goes through fromJson and toJson; broken input goes through decodeFailurePath, which yields the
// path of the key that failed. The last test wraps the same receivement in a page and checks one
// level deeper.
Json receivement() { return loadWireFixture("purchasing", "receivement.json"); }

TEST(ReceivementRecord, WholeReceivementDecodesAndComesBackUnchanged)
{
    const Json in = receivement();
    const ReceivementResponseSchema r = ReceivementResponseSchema::fromJson(in);
    expectSameJson(r.toJson(), in);

    EXPECT_EQ(r.status, ReceivementStatusENUM::confirmed);
    EXPECT_EQ(r.purchaseOrderUid, std::optional<QString>(QStringLiteral("po-2")));
    // The uid on the receivement is unset although the nested warehouse below carries "wh-1";
    // neither is filled from the other.
    EXPECT_FALSE(r.warehouseUid.has_value());
    // Kept as it came; "not set" is the model's reading.
    EXPECT_EQ(r.expectedArrival.year(), 1);
    ASSERT_TRUE(r.receivedAt.has_value());
    // Ends the test when the user is missing, because reading through an empty optional on the
    // next line would be undefined behaviour.
    ASSERT_TRUE(r.receivedBy.has_value());
    EXPECT_EQ(r.receivedBy->tenantUserDisplayName, "Ola Nordmann");
    EXPECT_FALSE(r.invoiceApproval.has_value());
    EXPECT_EQ(r.purchaseOrder.purchaseNumber, "P-1002");
    EXPECT_EQ(r.supplier.name, "Nordic Phones AS");
    EXPECT_EQ(r.store.storeUid, "store-1");
    EXPECT_EQ(r.organization.organizationUid, "org-1");
    EXPECT_EQ(r.warehouse.warehouseUid, "wh-1");

    // Asserted before the lines are indexed: items[0] and items[1] would be out of bounds on a
    // shorter list.
    ASSERT_EQ(r.items.size(), 2);
    const ReceivementItemResponseSchema& phone = r.items[0];
    // Quantities are whole numbers of hundredths: 100 is one piece, as 250 on the second line is
    // two and a half.
    EXPECT_EQ(phone.quantity, 100);
    EXPECT_EQ(phone.serialnumber, std::optional<QString>(QStringLiteral("SN-0001")));
    EXPECT_EQ(phone.status, "RECEIVED"); // plain text, not an enumeration
    ASSERT_EQ(phone.reservations.size(), 1);
    EXPECT_EQ(phone.reservations[0].reservationType, SalesReservationTypeENUM::purchaseorderConfirmed);
    const ReceivementItemResponseSchema& cases = r.items[1];
    EXPECT_EQ(cases.quantity, 250); // two and a half pieces
    EXPECT_FALSE(cases.unitCost.has_value());
    EXPECT_FALSE(cases.serialnumber.has_value());

    // Decoded a second time rather than copied, so equality and hash must follow from the values
    // alone.
    const ReceivementResponseSchema again = ReceivementResponseSchema::fromJson(in);
    EXPECT_EQ(again, r);
    EXPECT_EQ(again.hash(), r.hash());
}

TEST(ReceivementRecord, FaultsFailTheWholeReceivementAndNameTheKey)
{
    struct Case {
        const char* name;
        void (*change)(Json&);
        const char* path; // "(decoded)" when it still decodes
    };
    // Each row breaks one thing and names the full path to it, with list positions counted from
    // zero: erasing the product of the second line gives "items[1].product".
    const Case cases[] = {
        {"purchase order absent", [](Json& j) { j.erase("purchaseOrder"); }, "purchaseOrder"},
        {"supplier null", [](Json& j) { j["supplier"] = nullptr; }, "supplier"},
        {"store not an object", [](Json& j) { j["store"] = "Bergen"; }, "store"},
        {"organization absent", [](Json& j) { j.erase("organization"); }, "organization"},
        {"warehouse absent", [](Json& j) { j.erase("warehouse"); }, "warehouse"},
        {"packing list absent", [](Json& j) { j.erase("packingList"); }, "packingList"},
        {"expected dispatch null", [](Json& j) { j["expectedDispatch"] = nullptr; }, "expectedDispatch"},
        {"expected arrival that is no date", [](Json& j) { j["expectedArrival"] = "soon"; }, "expectedArrival"},
        {"received-at that is no date", [](Json& j) { j["receivedAt"] = ""; }, "receivedAt"},
        {"received-by without its user", [](Json& j) { j["receivedBy"].erase("tenantUserUid"); },
         "receivedBy.tenantUserUid"},
        {"invoice approval without its time",
         [](Json& j) {
             // Gives two of the three keys, so the missing time is the only thing left to fail on.
             j["invoiceApproval"] = {{"tenantUserUid", "u"}, {"tenantUserDisplayName", "U"}};
         },
         "invoiceApproval.approvedAt"},
        {"a line without product", [](Json& j) { j["items"][1].erase("product"); }, "items[1].product"},
        {"a line without its status text", [](Json& j) { j["items"][0].erase("status"); }, "items[0].status"},
        {"a line without its note", [](Json& j) { j["items"][0]["note"] = nullptr; }, "items[0].note"},
        {"a line without its user", [](Json& j) { j["items"][1].erase("tenantUserUid"); }, "items[1].tenantUserUid"},
        {"a product without sku", [](Json& j) { j["items"][0]["product"].erase("sku"); }, "items[0].product.sku"},
        {"status in lower case", [](Json& j) { j["status"] = "confirmed"; }, "(decoded)"},
        {"optional references absent",
         [](Json& j) {
             // Absent keys are accepted for these five, whereas a receivedAt that is present but
             // unreadable, such as the empty text above, is a fault.
             for (const char* key : {"purchaseOrderUid", "warehouseUid", "receivedAt", "receivedBy", "invoiceApproval"})
                 j.erase(key);
         },
         "(decoded)"},
        {"lines and reservations absent", [](Json& j) { j["items"][0].erase("reservations"); }, "(decoded)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row, since the change edits it in place and would otherwise carry
        // over into the next case.
        Json in = receivement();
        c.change(in);
        EXPECT_EQ(decodeFailurePath<ReceivementResponseSchema>(in), c.path);
    }
}

TEST(ReceivementRecord, UnknownStatusAndAbsentOptionalsEncodeAsNull)
{
    // Matching the wire text is exact, case included. The unmatched text is not kept: "SHIPPED"
    // becomes the unknown value and is encoded as null, so decoding and encoding again loses it.
    for (const char* status : {"confirmed", "Confirmed", "SHIPPED"}) {
        SCOPED_TRACE(status);
        Json in = receivement();
        in["status"] = status;
        const ReceivementResponseSchema r = ReceivementResponseSchema::fromJson(in);
        EXPECT_EQ(r.status, ReceivementStatusENUM::swaggerGeneratedUnknown);
        EXPECT_TRUE(r.toJson().at("status").is_null());
    }

    Json in = receivement();
    in.erase("receivedAt");
    in.erase("receivedBy");
    in.erase("items");
    const Json out = ReceivementResponseSchema::fromJson(in).toJson();
    EXPECT_TRUE(out.at("receivedAt").is_null());
    EXPECT_TRUE(out.at("receivedBy").is_null());
    // A list has no unset state in this record, so absent lines come back as an empty array,
    // unlike the two optionals above.
    EXPECT_EQ(out.at("items"), Json::array());
    // The encoder never leaves a key out: all twenty-two come back, in table order.
    ASSERT_EQ(out.size(), 22u);
    EXPECT_EQ(out.begin().key(), "createdAt");
    EXPECT_EQ(std::prev(out.end()).key(), "invoiceApproval");
}

TEST(ReceivementRecord, PageNeedsItsPagingAndLineOrderMatters)
{
    const Json page = onePage(Json::array({receivement()}));
    const ReceivementListResponse list = ReceivementListResponse::fromJson(page);
    expectSameJson(list.toJson(), page);
    ASSERT_EQ(list.items.size(), 1);
    EXPECT_EQ(list.paging.totalCount, 1);

    Json noPaging = page;
    noPaging.erase("paging");
    EXPECT_EQ(decodeFailurePath<ReceivementListResponse>(noPaging), "paging");

    // Without "items" the page decodes to an empty list; of the two keys only the paging is
    // required.
    const ReceivementListResponse empty = ReceivementListResponse::fromJson({{"paging", page["paging"]}});
    EXPECT_TRUE(empty.items.isEmpty());

    Json bad = page;
    // The path is joined across both records: the first index is the receivement in the page, the
    // second the line inside it.
    bad["items"][0]["items"][1].erase("note");
    EXPECT_EQ(decodeFailurePath<ReceivementListResponse>(bad), "items[0].items[1].note");

    Json swapped = receivement();
    // The two lines differ, in quantity for one, so exchanging them gives the same content in
    // another order, which must compare unequal.
    std::swap(swapped["items"][0], swapped["items"][1]);
    EXPECT_NE(ReceivementResponseSchema::fromJson(swapped), ReceivementResponseSchema::fromJson(receivement()));
}

} // namespace
