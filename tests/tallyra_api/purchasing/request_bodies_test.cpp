// Request bodies of the purchasing area built in code: after the API client's null removal they
// equal the hand-written bodies exactly; before it, every key of the record is written.

#include "purchasing_fixtures.h"

#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/InterStorePurchaseLineReservationSchema.h"
#include "tallyra_api/gen/InterStorePurchaseSearchSchema.h"
#include "tallyra_api/gen/InterStoreReservationCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemReceiveSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemSendSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/InternalPurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/OrderItemsReservationUpdateSchema.h"
#include "tallyra_api/gen/PurchaseOrderCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemCreateSchema.h"
#include "tallyra_api/gen/PurchaseOrderItemUpdateSchema.h"
#include "tallyra_api/gen/PurchaseOrderSendEmailRequestSchema.h"
#include "tallyra_api/gen/PurchaseOrderUpdateSchema.h"
#include "tallyra_api/gen/PurchaseRequestRequest.h"
#include "tallyra_api/gen/RMAOrderCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemCreateRequestSchema.h"
#include "tallyra_api/gen/ReceivementItemUpdateRequestSchema.h"
#include "tallyra_api/gen/ReceivementUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierCreateRequestSchema.h"
#include "tallyra_api/gen/SupplierProductUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplierUpdateRequestSchema.h"
#include "tallyra_api/gen/SupplyForecastSearchSchema.h"
#include "tallyra_api/gen/TenantPurchaseOrderSearchSchema.h"
#include "tallyra_api/wire/registry.h"

#include <algorithm>
#include <unordered_set>

using namespace tallyra::api;
using namespace tallyra::api::test;

namespace {

// What the API client sends of a record.
template <class R>
Json sentBody(const R& record)
{
    // Encoding writes unset fields as null and the removal then drops them. Zero, false and an
    // empty text are values, not null, so a field must be left unset to stay out of the body.
    return omitNullValues(record.toJson());
}

// Holds one built record without its C++ type, so records of different types can share one table
// and one loop. The schema name is only a view and must refer to text that outlives this struct.
struct PurchasingBody {
    std::string_view schema; // the record, as the API description names it
    Json written;            // its toJson
    Json sent;               // after null removal
};

// Takes the name from the record type itself, so a case cannot be filed under the wrong schema.
// The record is encoded twice, once to keep the nulls and once to drop them.
template <class R>
PurchasingBody body(const R& record)
{
    return {R::schemaName, record.toJson(), sentBody(record)};
}

// Common start for the order bodies: five fields are set and the rest stay unset. It is returned
// by value, so what one case adds does not reach the next.
PurchaseOrderCreateSchema deliveryToBergen()
{
    PurchaseOrderCreateSchema b;
    b.deliveryAddress = "Strandgata 4";
    b.deliveryCity = "Bergen";
    b.deliveryName = "Tallyra Bergen";
    b.deliveryPostalCode = "5013";
    b.supplierUid = "sup-1";
    return b;
}

// The builder is stored, not its result. Records are therefore encoded inside the running test,
// where an exception is reported against the fixture's name, and not while the table is set up
// before main.
struct PurchasingBodyCase {
    const char* fixture;
    std::function<PurchasingBody()> build;
};

// Each row pairs a file under "bodies/" with the code that must produce it. A schema may have
// several rows, and one is enough to count it as covered in the check at the end of the first
// test.
const PurchasingBodyCase kPurchasingBodies[] = {
    // purchase orders
    {"purchase_order_create_plain.json",
     [] {
         PurchaseOrderCreateSchema b = deliveryToBergen();
         b.currency = "EUR";
         b.exchangeRate = 1053;
         return body(b);
     }},
    {"purchase_order_create_proposal.json",
     [] {
         PurchaseOrderCreateSchema b = deliveryToBergen();
         // The members are filled by position: warehouse, count reserved items, honor trade units.
         // The false is a set value and differs from leaving the member empty.
         b.autoOrderProposal = PurchaseOrderCreateSchema_AutoOrderProposal{QString("wh-1"), false, true};
         // Also filled by position, so reordering the record's members would put these texts under
         // other keys without a compile error. The last one is an empty text, which is set, not
         // null.
         b.invoiceAddress = PurchaseOrderInvoiceAddressCreateSchema{QString("Tallyra Bergen AS"),
                                                                    QString("Strandgata 4"),
                                                                    QString("5013"),
                                                                    QString("Bergen"),
                                                                    QString("NO"),
                                                                    QString("NO999888777MVA"),
                                                                    QString("")};
         return body(b);
     }},
    {"purchase_order_create_with_lines.json",
     [] {
         PurchaseOrderItemCreateSchema phone;
         phone.productUid = "prod-phone";
         phone.quantityOrdered = 250;
         // A local time, where the next line item uses UTC. Shifting it to UTC could change the
         // date as well: 23:45 at UTC-1 is 00:45 on 4 May.
         phone.expectedDeliveryDate = DateTime::local(2024, 5, 3, 23, 45);
         phone.supplierSku = "SUP-PX";
         phone.unitPrice = 400000;
         phone.note = "Black";
         PurchaseOrderItemCreateSchema bundle; // a package: no unit price
         bundle.productUid = "prod-bundle";
         bundle.quantityOrdered = 100;
         bundle.expectedDeliveryDate = DateTime::utc(2024, 5, 3, 0, 0, 1);
         bundle.supplierSku = "";
         // Has no date, supplier sku or price, so those stay unset for this line only; each line
         // is encoded on its own.
         PurchaseOrderItemCreateSchema fromRequest;
         fromRequest.productUid = "prod-case";
         fromRequest.quantityOrdered = 200;
         fromRequest.note = "For S-2040";
         PurchaseOrderCreateSchema b = deliveryToBergen();
         // Lines are written in list order. The list type is spelled out because this field also
         // has an unset state, encoded as null, which is different from a list with no entries.
         b.items = QList<PurchaseOrderItemCreateSchema>{phone, bundle, fromRequest};
         return body(b);
     }},
    {"purchase_order_item_add.json",
     [] {
         PurchaseOrderItemCreateSchema b;
         b.productUid = "prod-phone";
         b.quantityOrdered = 250;
         b.expectedDeliveryDate = DateTime::utc(2024, 5, 3, 10, 15);
         b.supplierSku = "SUP-PX";
         b.unitPrice = 400000;
         b.note = "";
         return body(b);
     }},
    {"purchase_order_item_edit.json",
     [] {
         PurchaseOrderItemUpdateSchema b;
         b.expectedDeliveryDate = DateTime::utc(2024, 5, 3);
         b.quantityOrdered = 300;
         b.supplierSku = "SUP-PX";
         b.unitPrice = 395000;
         b.note = "Black, 128 GB";
         return body(b);
     }},
    {"purchase_order_item_move.json",
     [] {
         PurchaseOrderItemUpdateSchema b;
         b.sortOrder = 3;
         return body(b);
     }},
    {"purchase_order_item_delivery_date.json",
     [] {
         PurchaseOrderItemUpdateSchema b;
         // A year of three digits. ISO 8601 writes it with four, as 0987, so printing the bare
         // number would give another text.
         b.expectedDeliveryDate = DateTime::local(987, 3, 5);
         return body(b);
     }},
    {"purchase_order_status_sent.json",
     [] {
         PurchaseOrderUpdateSchema b;
         b.status = PurchaseOrderStatusENUM::sentToSupplier;
         b.supplierUid = "sup-1";
         return body(b);
     }},
    {"purchase_order_general_data.json",
     [] {
         PurchaseOrderUpdateSchema b;
         b.deliveryAddress = "Strandgata 4";
         b.deliveryCity = "Bergen";
         b.deliveryCountryCode = "NO";
         b.deliveryName = "Tallyra Bergen";
         b.deliveryPostalCode = "5013";
         b.note = "";
         b.supplierUid = "sup-1";
         b.discountRate = 2500;
         // Zero freight is a set value and is not null, so null removal leaves it alone, just like
         // the empty note above.
         b.freight = 0;
         // The address is present with seven empty texts, which is not the same as leaving
         // invoiceAddress unset.
         b.invoiceAddress = PurchaseOrderInvoiceAddressUpdateSchema{QString(""), QString(""), QString(""), QString(""),
                                                                    QString(""), QString(""), QString("")};
         b.reserveAfter = DateTime::utc(2024, 5, 10, 21, 59, 59);
         return body(b);
     }},
    {"purchase_order_freight.json",
     [] {
         PurchaseOrderUpdateSchema b;
         b.supplierUid = "sup-1";
         b.freight = 4750;
         b.status = PurchaseOrderStatusENUM::swaggerGeneratedUnknown; // no wire text: not sent
         return body(b);
     }},
    {"purchase_order_email.json",
     [] {
         PurchaseOrderSendEmailRequestSchema b;
         b.recipients = {"buyer@example.com"};
         return body(b);
     }},
    {"purchase_order_search_plain.json",
     [] {
         TenantPurchaseOrderSearchSchema b;
         b.organizationUids = QList<QString>{"org-1"};
         // A list that is set but empty. Keep the type written out: on a std::optional a bare {}
         // would mean no value, which encodes as null and is dropped.
         b.productUids = QList<QString>{};
         return body(b);
     }},
    {"purchase_order_search_filtered.json",
     [] {
         TenantPurchaseOrderSearchSchema b;
         // The bounds are UTC instants that cover a local month: at UTC+2 they read 1 April
         // 00:00:00 and 30 April 23:59:59.
         b.fromDateTime = DateTime::utc(2024, 3, 31, 22);
         b.toDateTime = DateTime::utc(2024, 4, 30, 21, 59, 59);
         // Statuses are assigned as a plain list; every element must have a wire text, or encoding
         // throws.
         b.orderStatuses = {PurchaseOrderStatusENUM::new_, PurchaseOrderStatusENUM::sentToSupplier};
         b.storeUids = QList<QString>{"store-1", "store-2"};
         b.organizationUids = QList<QString>{"org-1"};
         b.supplierUid = "sup-1";
         b.query = "phone";
         b.productUids = QList<QString>{"prod-phone"};
         // False is an actual filter value; leaving the field unset would be a different search.
         b.hasConfirmedReceivements = false;
         return body(b);
     }},
    {"purchase_request_filter.json",
     [] {
         PurchaseRequestRequest b;
         b.organizationUids = QList<QString>{"org-1"};
         b.supplierUids = QList<QString>{};
         b.orderStates = {OrderOrderStateENUM::open, OrderOrderStateENUM::confirmed};
         return body(b);
     }},
    // receiving
    {"receivement_create.json",
     [] {
         ReceivementItemCreateRequestSchema first;
         first.purchaseOrderItemUid = "poi-2";
         first.quantity = 100;
         first.serialnumber = "SN-0001";
         first.unitCost = 381500;
         // Copied after the shared fields are filled, so the two lines differ only in serial
         // number. Both refer to the same order line, and neither is merged into the other.
         ReceivementItemCreateRequestSchema second = first;
         second.serialnumber = "SN-0002";
         ReceivementItemCreateRequestSchema cases;
         cases.purchaseOrderItemUid = "poi-3";
         cases.quantity = 250;
         cases.note = "One box dented";
         ReceivementCreateRequestSchema b;
         b.receivementUid = "0b6f3f5e-8d1c-4c1e-9a57-2f4d7f1b9c10";
         b.items = {first, second, cases};
         b.purchaseOrderUid = "po-2";
         b.status = ReceivementStatusENUM::received;
         b.warehouseUid = "wh-1";
         return body(b);
     }},
    {"receivement_confirm.json",
     [] {
         ReceivementItemCreateRequestSchema line;
         line.purchaseOrderItemUid = "poi-3";
         line.quantity = 500;
         ReceivementCreateRequestSchema b;
         b.receivementUid = "3d5c1d9e-0a4f-4f55-8d3e-1a2b3c4d5e6f";
         b.items = {line};
         b.packingList = "PL-5531";
         b.purchaseOrderUid = "po-2";
         b.status = ReceivementStatusENUM::confirmed;
         b.warehouseUid = "wh-1";
         b.expectedArrival = DateTime::utc(2024, 4, 12);
         b.expectedDispatch = DateTime::utc(2024, 4, 8);
         b.supplierOrderReference = "NP-ORD-900";
         return body(b);
     }},
    {"receivement_update_no_warehouse.json",
     [] {
         // The warehouse is left unset, so it is encoded as null and removed, whereas the create
         // bodies above name one.
         ReceivementUpdateRequestSchema b;
         b.packingList = "PL-5531";
         b.status = ReceivementStatusENUM::received;
         return body(b);
     }},
    {"receivement_item_add.json",
     [] {
         ReceivementItemCreateRequestSchema b;
         b.purchaseOrderItemUid = "poi-2";
         b.quantity = 100;
         return body(b);
     }},
    {"receivement_item_add_zero_cost.json",
     [] {
         ReceivementItemCreateRequestSchema b;
         b.purchaseOrderItemUid = "poi-3";
         b.quantity = 300;
         // An unset unit cost is null and disappears, as in the case before this one. An explicit
         // 0 must survive as a cost of zero.
         b.unitCost = 0;
         return body(b);
     }},
    {"receivement_item_update.json",
     [] {
         // This record has no unset state for quantity and unit cost, unlike the unit cost of the
         // create record. Code that changes one field has to fill these two as well, or zeros go
         // out.
         ReceivementItemUpdateRequestSchema b;
         b.purchaseOrderItemUid = "poi-3";
         return body(b); // quantity and unit cost 0 are still sent
     }},
    // returns to supplier
    {"rma_order_create.json",
     [] {
         RMAOrderCreateRequestSchema b;
         b.storeUid = "store-1";
         b.supplierUid = "sup-1";
         b.supplierReference = "";
         b.ourReference = "Kari";
         b.reason = "Defective on arrival";
         b.reference = "";
         return body(b);
     }},
    {"rma_order_create_from_service_order.json",
     [] {
         RMAOrderCreateRequestSchema b;
         b.storeUid = "store-1";
         b.supplierUid = "sup-1";
         b.reason = "Warranty repair";
         b.reference = "SO-5";
         // The caller supplies the uid of the new return in this body; the create case above
         // leaves it unset.
         b.rmaOrderUid = "7c9e6679-7425-40de-944b-e07fc1f90ae7";
         return body(b);
     }},
    {"rma_order_item_create.json",
     [] {
         RMAOrderItemCreateRequestSchema b;
         b.requestedQuantity = 100;
         b.requestedUnitPrice = 380000;
         b.productUid = "prod-phone";
         b.serialNumber = "SN-0001";
         b.note = "";
         b.warehouseUid = "wh-1";
         return body(b);
     }},
    {"rma_order_item_update.json",
     [] {
         RMAOrderItemUpdateRequestSchema b;
         b.serialNumber = "";
         b.note = "Changed";
         b.warehouseUid = "wh-1";
         return body(b);
     }},
    {"rma_order_status.json",
     [] {
         RMAOrderUpdateRequestSchema b;
         b.status = RMAOrderStatusRequestENUM::waitingForApproval;
         return body(b);
     }},
    {"rma_order_reason.json",
     [] {
         RMAOrderUpdateRequestSchema b;
         b.reason = "Wrong item";
         b.reference = "";
         return body(b);
     }},
    // internal purchase orders
    {"internal_purchase_order_create.json",
     [] {
         InternalPurchaseOrderCreateSchema b;
         b.sendingStoreUid = "store-2";
         b.receivingStoreUid = "store-1";
         b.creatingStoreUid = "store-1";
         return body(b);
     }},
    {"internal_purchase_order_item_create.json",
     [] {
         InternalPurchaseOrderItemCreateSchema b;
         b.quantityOrdered = 300;
         b.productUid = "prod-phone";
         return body(b);
     }},
    {"internal_purchase_order_item_update.json",
     [] {
         InternalPurchaseOrderItemUpdateSchema b;
         b.quantityOrdered = 500;
         return body(b);
     }},
    {"internal_purchase_order_item_send.json",
     [] {
         return body(InternalPurchaseOrderItemSendSchema{200, {"SN-0100", "SN-0101"}, QString("wh-2")});
     }},
    {"internal_purchase_order_item_send_new_warehouse.json",
     [] {
         // Filled by position, so 0 and {} hold the places of quantity and serial numbers ahead of
         // the warehouse.
         return body(InternalPurchaseOrderItemSendSchema{0, {}, QString("wh-3")});
     }},
    {"internal_purchase_order_item_receive.json",
     [] {
         return body(InternalPurchaseOrderItemReceiveSchema{200, QString("wh-1")});
     }},
    {"internal_purchase_order_dispatch.json",
     [] {
         InternalPurchaseOrderUpdateSchema b;
         b.status = InternalPurchaseOrderStatusENUM::inTransit;
         b.trackingNumber = "TRK-123";
         return body(b);
     }},
    {"internal_purchase_order_note.json",
     [] {
         InternalPurchaseOrderUpdateSchema b;
         b.note = "Second pallet follows";
         return body(b);
     }},
    // supply forecast
    {"supply_forecast_search.json",
     [] {
         SupplyForecastSearchSchema b;
         // The {} leaves the delivery date empty. It becomes a null inside each product, one level
         // below the top of the body.
         b.products = {SupplyForecastProductSchema{QString("prod-phone"), 100, {}},
                       SupplyForecastProductSchema{QString("prod-case"), 100, {}}};
         return body(b);
     }},
    // inter-store trade, reservations and suppliers
    {"inter_store_search.json",
     [] {
         InterStorePurchaseSearchSchema b;
         b.productUid = "prod-phone";
         b.storeUid = "store-1";
         b.supplierUids = QList<QString>{"sup-1"};
         return body(b);
     }},
    {"inter_store_reservation.json",
     [] {
         return body(InterStoreReservationCreateSchema{"store-2", "po-1", "poi-2", 0});
     }},
    {"inter_store_line_sourcing.json",
     [] {
         return body(InterStorePurchaseLineReservationSchema{"store-2", "po-1", "poi-2"});
     }},
    {"reservation_update_unknown_type.json",
     [] {
         OrderItemsReservationUpdateSchema b;
         b.uid = "wh-1";
         return body(b);
     }},
    {"supplier_create_name_and_country.json",
     [] {
         SupplierCreateRequestSchema b;
         b.countryCode = "NO";
         b.name = "Telegross";
         return body(b);
     }},
    {"supplier_product_update.json",
     [] {
         // Only the sku is set, yet the price goes along as 0, so a caller that means to keep a
         // price has to fill it in.
         SupplierProductUpdateRequestSchema b;
         b.supplierSku = "SUP-PX";
         return body(b); // a purchase price of 0 is still sent
     }},
    {"supplier_update_empty_city.json",
     [] {
         SupplierUpdateRequestSchema b;
         b.address = "Kanalveien 2";
         // An empty city is a set text; leaving the field unset would encode it as null.
         b.city = "";
         b.countryCode = "NO";
         b.name = "Telegross";
         b.freightPercentage = 250;
         return body(b);
     }},
};

TEST(PurchasingRequestBodies, SentBodiesEqualTheWrittenBodies)
{
    // Collects the schema names met by the table. The views stay usable after each body is gone
    // because they refer to the record type's own schemaName.
    std::unordered_set<std::string_view> covered;
    for (const PurchasingBodyCase& c : kPurchasingBodies) {
        SCOPED_TRACE(c.fixture);
        const PurchasingBody b = c.build();
        expectSameJson(b.sent, loadPurchasingFixture("bodies/" + std::string(c.fixture)));

        // Before null removal the encoder writes every key of the record, in its order.
        const wire::SchemaInfo* info = wire::findSchema(b.schema);
        // These two assertions protect the loop below: a null info must not be read, and fields[i]
        // is in range only when both sizes agree. A failure ends the whole test, so later rows and
        // the coverage check do not run.
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(b.written.size(), info->fields.size());
        std::size_t i = 0;
        // Walks with an iterator because a range loop over Json gives values without keys.
        // Comparing by position works only as long as Json keeps insertion order; sorted keys
        // would fail it.
        for (auto it = b.written.begin(); it != b.written.end(); ++it, ++i)
            EXPECT_EQ(it.key(), info->fields[i].key);
        covered.insert(b.schema);
    }

    // Every request record of the purchasing area has a written body; these travel only inside others.
    const std::unordered_set<std::string_view> nested = {
        "PurchaseOrderCreateSchema_AutoOrderProposal", "PurchaseOrderInvoiceAddressCreateSchema",
        "PurchaseOrderInvoiceAddressUpdateSchema", "SupplyForecastProductSchema", "OrderItemUpdateReservationSchema"};
    for (const wire::SchemaInfo& s : wire::schemas()) {
        // Looks at purchasing records that have no decoder, meaning they are only ever encoded.
        // Registering a new one fails here until it gets a row in the table or its name is added
        // to the nested set.
        if (s.area == "purchasing" && !s.hasDecoder && !nested.count(s.name)) {
            EXPECT_TRUE(covered.count(s.name)) << s.name;
        }
    }
}

TEST(PurchasingRequestBodies, KeysTheClientNeverFillsAreWrittenAsNull)
{
    // A status change of a return to supplier: six keys, five of them null.
    RMAOrderUpdateRequestSchema status;
    status.status = RMAOrderStatusRequestENUM::complete;
    const Json rma = status.toJson();
    EXPECT_EQ(rma.size(), 6u);
    // Iterating a Json object visits its values, so this counts nulls: six keys less the one set
    // status leaves five.
    EXPECT_EQ(std::count_if(rma.begin(), rma.end(), [](const Json& v) { return v.is_null(); }), 5);
    // The inner pair of a text and a value makes this an object with one key, not an array.
    // "COMPLETE" is the wire text of the enumerator set above.
    EXPECT_EQ(sentBody(status), (Json{{"status", "COMPLETE"}}));

    // A new internal purchase order: eight keys, five of them null.
    InternalPurchaseOrderCreateSchema create;
    create.sendingStoreUid = "store-2";
    create.receivingStoreUid = "store-1";
    create.creatingStoreUid = "store-1";
    const Json ipo = create.toJson();
    EXPECT_EQ(ipo.size(), 8u);
    // Eight keys less the three stores leaves five. A new field in the record changes both
    // numbers.
    EXPECT_EQ(std::count_if(ipo.begin(), ipo.end(), [](const Json& v) { return v.is_null(); }), 5);

    // Line requests of a receivement write "reservations" and the uids the backend picks as null.
    ReceivementItemCreateRequestSchema line;
    line.purchaseOrderItemUid = "poi-2";
    // at() throws when a key is missing, so this tells a key written as null from one left out
    // altogether.
    for (const char* key : {"receivementItemUid", "externalId", "reservations", "unitCost"})
        EXPECT_TRUE(line.toJson().at(key).is_null()) << key;
    ReceivementUpdateRequestSchema header;
    // Left unset, it is dropped from the sent body, so an ordinary header update says nothing
    // about invoice approval.
    EXPECT_TRUE(header.toJson().at("invoiceApproved").is_null());

    SupplyForecastSearchSchema forecast;
    forecast.products = {SupplyForecastProductSchema{QString("prod-phone"), 100, {}}};
    EXPECT_TRUE(forecast.toJson()["products"][0].at("deliveryDate").is_null());

    PurchaseOrderCreateSchema order;
    EXPECT_TRUE(order.toJson().at("items").is_null()); // none, never an empty list
    EXPECT_TRUE(order.toJson().at("status").is_null());
    EXPECT_TRUE(order.toJson().at("reserveAfter").is_null());
    // With nothing set, every key is null and the body shrinks to {}. Encoding does not complain
    // about a missing supplier or address, so the caller has to see to required fields.
    EXPECT_EQ(sentBody(order), Json::object());
    TenantPurchaseOrderSearchSchema search;
    EXPECT_TRUE(search.toJson().at("createdAt").is_null());
    // This list has no unset state and is written as [] when empty, in contrast to the items of an
    // order.
    EXPECT_EQ(search.toJson().at("orderStatuses"), Json::array());
}

TEST(PurchasingRequestBodies, ProposalTextIsItsJson)
{
    // The text is compact JSON in member order. Unset members show up as null, since toString does
    // not apply the null removal used for sending.
    const PurchaseOrderCreateSchema_AutoOrderProposal proposal{QString("wh-1"), true, true};
    EXPECT_EQ(proposal.toString(), R"({"warehouseUid":"wh-1","countReservedItems":true,"honorTradeUnits":true})");
    const PurchaseOrderCreateSchema_AutoOrderProposal unset{};
    EXPECT_EQ(unset.toString(), R"({"warehouseUid":null,"countReservedItems":null,"honorTradeUnits":null})");
}

// A single unknown status is encoded as null and dropped, as in the freight case of the table. In
// a list it throws instead: skipping it would turn a filter on two statuses into a filter on one
// without notice.
TEST(PurchasingRequestBodies, AnUnknownStatusInAListFailsBeforeSending)
{
    TenantPurchaseOrderSearchSchema search;
    // One bad element is enough, even after a valid one.
    search.orderStatuses = {PurchaseOrderStatusENUM::new_, PurchaseOrderStatusENUM::swaggerGeneratedUnknown};
    EXPECT_THROW((void)search.toJson(), EncodeError);

    PurchaseRequestRequest filter;
    // If the element were skipped, this filter would become an empty list.
    filter.orderStates = {OrderOrderStateENUM::swaggerGeneratedUnknown};
    EXPECT_THROW((void)filter.toJson(), EncodeError);
}

TEST(PurchasingRequestBodies, EqualityAndHashFollowTheFieldsInOrder)
{
    ReceivementItemCreateRequestSchema a;
    a.purchaseOrderItemUid = "poi-2";
    a.quantity = 100;
    a.serialnumber = "SN-0001";
    // Differs from the first line in the serial number alone, so the swap further down changes
    // nothing but the order.
    ReceivementItemCreateRequestSchema b = a;
    b.serialnumber = "SN-0002";

    ReceivementCreateRequestSchema first;
    first.receivementUid = "r-1";
    first.items = {a, b};
    ReceivementCreateRequestSchema same = first;
    EXPECT_EQ(same, first);
    EXPECT_EQ(same.hash(), first.hash());
    ReceivementCreateRequestSchema swapped = first;
    swapped.items = {b, a};
    EXPECT_NE(swapped, first);
    // Equal hashes for unequal values would be legal in general, but this test asks for more: the
    // hash has to mix the lines in order. A plain sum or xor of the line hashes would give the
    // same result for both.
    EXPECT_NE(swapped.hash(), first.hash());

    // The same texts under different keys are different values.
    PurchaseOrderInvoiceAddressCreateSchema x;
    // Each address holds one text, in a different field. A hash that skipped unset fields would
    // see just "Bergen" both times and collide, so unset fields or their positions have to count.
    x.city = "Bergen";
    PurchaseOrderInvoiceAddressCreateSchema y;
    y.address = "Bergen";
    EXPECT_NE(x, y);
    EXPECT_NE(x.hash(), y.hash());
}

} // namespace
