/*
 * Checks the JSON bodies that purchase order requests produce. A test fills a request model and
 * converts it to its wire type with toTallyraCore(); purchaseBodyOf then serializes that and drops
 * the null entries. The result is compared with a stored body fixture or, for short bodies, with
 * the exact text, which also fixes the order of the keys. bergenCreate() supplies the common part
 * of the create requests.
 */
#include <gtest/gtest.h>

#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "data/models/store/store_address.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/PurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/PurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"

using namespace tallyra;

namespace {

// The body as the API client sends it: null entries left out.
template <class Wire>
api::Json purchaseBodyOf(const Wire& wire)
{
    return api::omitNullValues(wire.toJson());
}

// The name goes in without folder or extension: "purchase_order_item_edit" reads
// bodies/purchase_order_item_edit.json.
api::Json purchaseBodyFixture(const char* name)
{
    return tallyra::test::loadWireFixture("purchasing", std::string("bodies/") + name + ".json");
}

// Holds only the delivery address and supplier that the create requests share. Currency, lines,
// proposal and invoice address stay untouched, so a test adds just what it is about. A value
// changed here has to change in the create fixtures too.
PurchaseOrderCreate bergenCreate()
{
    PurchaseOrderCreate c;
    c.deliveryAddress = "Strandgata 4";
    c.deliveryCity = "Bergen";
    c.deliveryName = "Tallyra Bergen";
    c.deliveryPostalCode = "5013";
    c.supplierUid = "sup-1";
    return c;
}

} // namespace

TEST(PurchaseOrderRequests, AStatusChangeSendsTheStatusAndTheSupplierOnly)
{
    tallyra::test::expectSameJson(
        purchaseBodyOf(
            PurchaseOrderUpdate::statusChange(PurchaseOrderStatusENUM::sentToSupplier, "sup-1").toTallyraCore()),
        purchaseBodyFixture("purchase_order_status_sent"));
    EXPECT_EQ(
        purchaseBodyOf(PurchaseOrderUpdate::statusChange(PurchaseOrderStatusENUM::closed, "sup-1").toTallyraCore())
            .dump(),
        R"({"status":"CLOSED","supplierUid":"sup-1"})");
    // The wire's unknown member has no text: no status reaches the backend.
    EXPECT_EQ(
        purchaseBodyOf(PurchaseOrderUpdate::statusChange(PurchaseOrderStatusENUM::unknown, "sup-1").toTallyraCore())
            .dump(),
        R"({"supplierUid":"sup-1"})");
    EXPECT_EQ(purchaseBodyOf(PurchaseOrderUpdate{}.toTallyraCore()).dump(), "{}");
}

TEST(PurchaseOrderRequests, ACreateSendsOnlyWhatItHolds)
{
    PurchaseOrderCreate plain = bergenCreate();
    plain.currency = "EUR";
    plain.exchangeRate = 1053;
    tallyra::test::expectSameJson(purchaseBodyOf(plain.toTallyraCore()),
                                  purchaseBodyFixture("purchase_order_create_plain"));

    PurchaseOrderCreate proposal = bergenCreate();
    proposal.autoOrderProposal = PurchaseOrderCreateAutoOrderProposal{"wh-1", false};
    StoreAddress store;
    store.companyName = "Tallyra Bergen AS";
    store.address = "Strandgata 4";
    store.postalCode = "5013";
    store.city = "Bergen";
    store.countryCode = "NO";
    store.vatNumber = "NO999888777MVA";
    store.phone = "+4755000000";
    proposal.invoiceAddress = PurchaseOrderCreateInvoiceAddress::fromStoreAddress(store);
    tallyra::test::expectSameJson(purchaseBodyOf(proposal.toTallyraCore()),
                                  purchaseBodyFixture("purchase_order_create_proposal"));
    proposal.autoOrderProposal->countReservedItems = true;
    // honorTradeUnits is not set in this test, yet the proposal sends it as true next to the two
    // values it was given.
    EXPECT_EQ(purchaseBodyOf(proposal.toTallyraCore()).at("autoOrderProposal").dump(),
              R"({"warehouseUid":"wh-1","countReservedItems":true,"honorTradeUnits":true})");

    PurchaseOrderCreate lines = bergenCreate();
    // The rows vary the optional members: the first is complete, the second has an empty supplier
    // SKU instead of an unset one, and the third has no delivery date.
    lines.items = QList<PurchaseOrderItemCreate>{
        {QDate(2024, 5, 3), "prod-phone", 250, QString("SUP-PX"), 400000, QString("Black")},
        {QDate(2024, 5, 3), "prod-bundle", 100, QString(""), std::nullopt, std::nullopt},
        {std::nullopt, "prod-case", 200, std::nullopt, std::nullopt, QString("For S-2040")},
    };
    tallyra::test::expectSameJson(purchaseBodyOf(lines.toTallyraCore()),
                                  purchaseBodyFixture("purchase_order_create_with_lines"));
    // An assigned empty list is not null, so it survives the null removal and goes out as [].
    lines.items = QList<PurchaseOrderItemCreate>{};
    EXPECT_EQ(purchaseBodyOf(lines.toTallyraCore()).at("items").dump(), "[]");
}

TEST(PurchaseOrderRequests, LineChangesAndTheInvoiceAddressOfAnOrder)
{
    PurchaseOrderItemUpdate edit;
    edit.expectedDeliveryDate = QDate(2024, 5, 3);
    edit.quantityOrdered = 300;
    edit.supplierSku = "SUP-PX";
    edit.unitPrice = 395000;
    edit.note = "Black, 128 GB";
    tallyra::test::expectSameJson(purchaseBodyOf(edit.toTallyraCore()),
                                  purchaseBodyFixture("purchase_order_item_edit"));
    // The initializer goes by position: five unset members, then sortOrder as the only value. A
    // member added ahead of it would move the 4 away from sortOrder.
    EXPECT_EQ(
        purchaseBodyOf(PurchaseOrderItemUpdate{std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, 4}
                           .toTallyraCore())
            .dump(),
        R"({"sortOrder":4})");

    // A missing address becomes seven empty strings, not nulls. Nulls would be dropped from the
    // body, whereas empty strings keep each address key in it.
    const auto none = PurchaseOrderUpdateInvoiceAddress::fromPurchaseOrderInvoiceAddress(std::nullopt);
    EXPECT_EQ(none, (PurchaseOrderUpdateInvoiceAddress{"", "", "", "", "", "", ""}));
    PurchaseOrderUpdate addressOnly;
    addressOnly.invoiceAddress = none;
    addressOnly.supplierUid = "sup-1";
    EXPECT_EQ(purchaseBodyOf(addressOnly.toTallyraCore()).dump(),
              R"({"supplierUid":"sup-1","invoiceAddress":{"companyName":"","address":"","postalCode":"","city":"",)"
              R"("countryCode":"","vatNumber":"","email":""}})");
}

TEST(PurchaseOrderRequests, TheTenantSearchSendsItsFilters)
{
    PurchaseOrderTenantSearch plain;
    plain.organizationUids = QList<QString>{"org-1"};
    plain.productUids = QList<QString>{};
    tallyra::test::expectSameJson(purchaseBodyOf(plain.toTallyraCore()),
                                  purchaseBodyFixture("purchase_order_search_plain"));
    // The same fixture is expected again: an empty status list must give the same body as one that
    // was not set.
    plain.orderStatuses = QList<PurchaseOrderStatusENUM>{};
    tallyra::test::expectSameJson(purchaseBodyOf(plain.toTallyraCore()),
                                  purchaseBodyFixture("purchase_order_search_plain"));

    PurchaseOrderTenantSearch filtered;
    // The bounds are UTC instants. For a zone two hours ahead they cover exactly April: 22:00 on
    // 31 March is midnight on 1 April there, and 21:59:59 on 30 April is 23:59:59 on the same day.
    filtered.fromDateTime = api::DateTime::utc(2024, 3, 31, 22, 0, 0);
    filtered.toDateTime = api::DateTime::utc(2024, 4, 30, 21, 59, 59);
    filtered.orderStatuses =
        QList<PurchaseOrderStatusENUM>{PurchaseOrderStatusENUM::new_, PurchaseOrderStatusENUM::sentToSupplier};
    filtered.storeUids = QList<QString>{"store-1", "store-2"};
    filtered.organizationUids = QList<QString>{"org-1"};
    filtered.supplierUid = "sup-1";
    filtered.query = "phone";
    filtered.productUids = QList<QString>{"prod-phone"};
    // False is a set value and not a null, so the null removal does not take it out.
    filtered.hasConfirmedReceivements = false;
    tallyra::test::expectSameJson(purchaseBodyOf(filtered.toTallyraCore()),
                                  purchaseBodyFixture("purchase_order_search_filtered"));
}
