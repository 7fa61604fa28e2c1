// What the order, line, discount, address, reservation, print and e-mail requests and the order
// searches put in the body: only what they hold, lists that are set even when empty.

#include <gtest/gtest.h>

#include "data/models/customer/customer.h"
#include "data/models/customer/customer_address.h"
#include "data/models/order/order_address.h"
#include "data/models/order/order_requests.h"
#include "data/models/order/order_search.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/ExternalOrderSearchSchema.h"
#include "tallyra_api/gen/OrderConsentRequestSchema.h"
#include "tallyra_api/gen/OrderCountRequestListSchema.h"
#include "tallyra_api/gen/OrderCountResponseListSchema.h"
#include "tallyra_api/gen/OrderCreateRequestSchema.h"
#include "tallyra_api/gen/OrderDiscountCreateRequest.h"
#include "tallyra_api/gen/OrderDiscountUpdateRequest.h"
#include "tallyra_api/gen/OrderEmailSchema.h"
#include "tallyra_api/gen/OrderItemCreateSchema.h"
#include "tallyra_api/gen/OrderItemUpdateSchema.h"
#include "tallyra_api/gen/OrderItemsReservationUpdateSchema.h"
#include "tallyra_api/gen/OrderPDFSchema.h"
#include "tallyra_api/gen/OrderPrintSchema.h"
#include "tallyra_api/gen/OrderStatusChangeSchema.h"
#include "tallyra_api/gen/TenantOrderSearchSchema.h"

using namespace tallyra;

namespace {

// The body as the API client sends it, null entries left out; keys compared in any order.
template <class Wire>
nlohmann::json orderRequestBody(const Wire& wire)
{
    // Going through text yields a plain nlohmann::json and compares what is really written, such
    // as a date as its string. Key order does not matter, but arrays still compare element by
    // element in order.
    return nlohmann::json::parse(api::omitNullValues(wire.toJson()).dump());
}

// Parsing throws on malformed text, so a typo in an expected body fails the test instead of
// quietly comparing as something else.
nlohmann::json orderRequestJson(const char* text) { return nlohmann::json::parse(text); }

// What the wire encoder writes for a search with nothing set.
const char* const kEmptyOrderSearchBody = R"({"deviationTypes":[],"orderStates":[],"settleStates":[],
    "deliveryStates":[],"orderStatuses":[],"orderTypes":[],"orderHandlingStates":[],"reservationTypes":[],
    "stockStatuses":[]})";

// companyName and vatNumber stay as empty() leaves them, which is why the offer body that uses
// this address carries both as empty strings.
OrderAddressCreate osloOrderAddress()
{
    OrderAddressCreate a = OrderAddressCreate::empty();
    a.firstname = "Ingrid";
    a.lastname = "Solberg";
    a.address = "Storgata 1";
    a.postalCode = "0155";
    a.city = "Oslo";
    a.countryCode = "NO";
    a.mobile = "+4791234567";
    a.email = "ingrid@example.no";
    return a;
}

} // namespace

TEST(OrderRequests, AnOrderSendsOnlyWhatItHolds)
{
    // Parking an order until a date: the one field.
    OrderCreate park;
    // The model's overrideValidUntil goes out under the key validUntil, written in UTC with
    // milliseconds.
    park.overrideValidUntil = api::DateTime::utc(2024, 6, 1, 12, 0);
    EXPECT_EQ(orderRequestBody(park.toTallyraCore()), orderRequestJson(R"({"validUntil":"2024-06-01T12:00:00.000Z"})"));

    // A default order yields an empty object, so no field has a default that would slip into a
    // request such as the parking one.
    EXPECT_EQ(orderRequestBody(OrderCreate{}.toTallyraCore()), orderRequestJson("{}"));

    OrderCreate offer;
    offer.customerUid = "cust-1";
    offer.type = OrderTypeENUM::offer;
    offer.customerAddress = osloOrderAddress();
    // false and the empty note are values, not absences, and both must appear in the body. A
    // mapping that tested for truth or emptiness instead of presence would drop them.
    offer.vatFree = false;
    offer.note = "";
    EXPECT_EQ(orderRequestBody(offer.toTallyraCore()), orderRequestJson(R"({
        "customerUid":"cust-1","type":"OFFER","vatFree":false,"note":"",
        "customerAddress":{"address":"Storgata 1","city":"Oslo","companyName":"","countryCode":"NO",
                           "email":"ingrid@example.no","firstname":"Ingrid","lastname":"Solberg",
                           "mobile":"+4791234567","postalCode":"0155","vatNumber":""}})"));

    // A type without a wire member goes as none.
    OrderCreate unknownType;
    unknownType.type = OrderTypeENUM::unknown;
    EXPECT_EQ(orderRequestBody(unknownType.toTallyraCore()), orderRequestJson("{}"));
}

TEST(OrderRequests, StatusChangesByName)
{
    EXPECT_EQ(orderRequestBody(OrderStatusChange{OrderChangeStatusENUM::parked}.toTallyraCore()),
              orderRequestJson(R"({"status":"PARKED"})"));
    EXPECT_EQ(orderRequestBody(OrderStatusChange{OrderChangeStatusENUM::confirmed}.toTallyraCore()),
              orderRequestJson(R"({"status":"CONFIRMED"})"));
    // unknown has no wire name, so the mapping gives no status and the key disappears, rather than
    // a made-up name being sent.
    EXPECT_EQ(orderRequestBody(OrderStatusChange{OrderChangeStatusENUM::unknown}.toTallyraCore()),
              orderRequestJson("{}"));
}

TEST(OrderRequests, ALineSendsItsReservationTypeOnlyWhenTheWireHasIt)
{
    struct LineReservationCase {
        SalesReservationTypeENUM type;
        const char* body;
    };
    // The first two rows expect no reservationType key, because paymentOnly and unknown have no
    // wire value. none is different: it is a real wire value and goes out as NONE, so it must not
    // be treated as unset.
    const LineReservationCase cases[] = {
        {SalesReservationTypeENUM::paymentOnly, R"({"productUid":"prod-1","quantityOrdered":100})"},
        {SalesReservationTypeENUM::unknown, R"({"productUid":"prod-1","quantityOrdered":100})"},
        {SalesReservationTypeENUM::none, R"({"productUid":"prod-1","quantityOrdered":100,"reservationType":"NONE"})"},
        {SalesReservationTypeENUM::purchaseOrderConfirmed,
         R"({"productUid":"prod-1","quantityOrdered":100,"reservationType":"PURCHASEORDER_CONFIRMED"})"},
        {SalesReservationTypeENUM::requestPurchaseorder,
         R"({"productUid":"prod-1","quantityOrdered":100,"reservationType":"REQUEST_PURCHASEORDER"})"},
    };
    for (const auto& c : cases) {
        // The rows share the same assertions, so the enum name in the trace tells which one
        // failed.
        SCOPED_TRACE(toString(c.type).toStdString());
        OrderItemCreate line;
        line.productUid = "prod-1";
        line.quantityOrdered = 100;
        line.reservationType = c.type;
        EXPECT_EQ(orderRequestBody(line.toTallyraCore()), orderRequestJson(c.body));

        OrderItemUpdate update;
        update.reservationType = c.type;
        // An update maps the type by the same rule but has no product or quantity set, so its
        // expected body is the line's body minus those two keys. For none that leaves
        // reservationType NONE alone; for paymentOnly it leaves an empty object.
        nlohmann::json expected = orderRequestJson(c.body);
        expected.erase("productUid");
        expected.erase("quantityOrdered");
        EXPECT_EQ(orderRequestBody(update.toTallyraCore()), expected);
    }
}

TEST(OrderRequests, ACreditLineAndALineChange)
{
    OrderItemCreate credit;
    credit.productUid = "prod-1";
    // The sign must survive the mapping: the credited quantity goes out as -200, next to a link to
    // the line it credits.
    credit.quantityOrdered = -200;
    credit.orderItemLink = OrderItemLink{OrderLinkTypeRequestENUM::credit, "line-1"};
    // A list that is set but empty is sent as an empty array. The lines in the reservation test
    // never set properties, and their bodies have no such key.
    credit.properties = QList<OrderProductLineProperty>{};
    credit.returnReasonCode = "DEFECT";
    EXPECT_EQ(orderRequestBody(credit.toTallyraCore()), orderRequestJson(R"({
        "productUid":"prod-1","quantityOrdered":-200,"properties":[],"returnReasonCode":"DEFECT",
        "orderItemLink":{"linkType":"CREDIT","orderItemUid":"line-1"}})"));

    OrderItemUpdate change;
    change.quantityOrdered = 300;
    change.priceReductionReasonCode = "DAMAGED";
    // Model and wire names differ here: discountReference is sent as priceReductionReference,
    // while the reason code keeps its name.
    change.discountReference = "case-17";
    change.note = "";
    EXPECT_EQ(orderRequestBody(change.toTallyraCore()), orderRequestJson(R"({
        "quantityOrdered":300,"priceReductionReasonCode":"DAMAGED","priceReductionReference":"case-17","note":""})"));
    // With nothing changed the body is empty, so an update does not resend fields the caller left
    // alone.
    EXPECT_EQ(orderRequestBody(OrderItemUpdate{}.toTallyraCore()), orderRequestJson("{}"));
}

TEST(OrderRequests, DiscountsMapTheirOriginByName)
{
    OrderDiscountCreate reduction;
    // The wire name is PRICEREDUCTION without an underscore, so it cannot be derived by splitting
    // the enum name into words.
    reduction.origin = DiscountOriginENUM::priceReduction;
    reduction.type = DiscountTypeENUM::amount;
    reduction.amount = 5000;
    reduction.orderItemUid = "line-2";
    reduction.discountReasonCode = "SCRATCH";
    EXPECT_EQ(orderRequestBody(reduction.toTallyraCore()), orderRequestJson(R"({
        "origin":"PRICEREDUCTION","type":"AMOUNT","amount":5000,"orderItemUid":"line-2","discountReasonCode":"SCRATCH"})"));

    OrderDiscountCreate code;
    // Type and amount are left unset for a code, and the expected body has neither key; an amount
    // of 0 would be a different request.
    code.origin = DiscountOriginENUM::campaign;
    code.discountCode = "SPRING24";
    EXPECT_EQ(orderRequestBody(code.toTallyraCore()),
              orderRequestJson(R"({"origin":"CAMPAIGN","discountCode":"SPRING24"})"));

    OrderDiscountUpdate percent;
    percent.type = DiscountTypeENUM::percentage;
    // The amount is passed on unscaled whatever the type: 1500 stays 1500 beside PERCENTAGE, just
    // as 5000 does beside AMOUNT above.
    percent.amount = 1500;
    percent.origin = DiscountOriginENUM::manual;
    EXPECT_EQ(orderRequestBody(percent.toTallyraCore()),
              orderRequestJson(R"({"type":"PERCENTAGE","amount":1500,"origin":"MANUAL"})"));
}

TEST(OrderRequests, AddressesFromACustomerASavedAddressAndAnOrder)
{
    // empty() sets all ten fields to empty strings, so every key is sent. That differs from
    // leaving a field unset, which would drop its key.
    EXPECT_EQ(orderRequestBody(OrderAddressCreate::empty().toTallyraCore()), orderRequestJson(R"({
        "address":"","city":"","companyName":"","countryCode":"","email":"","firstname":"","lastname":"",
        "mobile":"","postalCode":"","vatNumber":""})"));

    Customer company;
    company.companyName = "Nordmarka Sykkelklubb";
    company.address = "Sognsveien 10";
    company.postalCode = "0855";
    company.city = "Oslo";
    company.countryCode = "NO";
    company.email = "post@nsk.example";
    company.mobile = "+4722334455";
    company.vatNumber = "NO987654321MVA";
    const OrderAddressCreate fromCustomer = company.toOrderAddressCreate();
    // Both ways of converting a customer must agree. The field checks that follow are still
    // needed, since two equally blank results would pass this comparison.
    EXPECT_EQ(fromCustomer, OrderAddressCreate::fromCustomer(company));
    EXPECT_EQ(fromCustomer.companyName, "Nordmarka Sykkelklubb");
    EXPECT_EQ(fromCustomer.mobile, "+4722334455");
    // vatNumber is optional, so comparing it with a QString checks both that it is set and what it
    // holds.
    EXPECT_EQ(fromCustomer.vatNumber, QString("NO987654321MVA"));

    CustomerAddress saved;
    saved.firstname = "Per";
    saved.lastname = "Hansen";
    saved.address = "Lagerveien 3";
    saved.postalCode = "0580";
    saved.city = "Oslo";
    saved.countryCode = "NO";
    saved.email = "per@nsk.example";
    // A saved address has a phone, and the order address receives it as mobile.
    saved.phone = "+4799887766";
    // companyName was never filled in and goes out as an empty string, while vatNumber is not sent
    // at all; the customer conversion above does carry a VAT number.
    EXPECT_EQ(orderRequestBody(saved.toOrderAddressCreate().toTallyraCore()), orderRequestJson(R"({
        "address":"Lagerveien 3","city":"Oslo","companyName":"","countryCode":"NO","email":"per@nsk.example",
        "firstname":"Per","lastname":"Hansen","mobile":"+4799887766","postalCode":"0580"})"));

    OrderAddress onOrder;
    onOrder.firstname = "Lars";
    onOrder.mobile = "+4790000001";
    const OrderAddressCreate fromOrder = OrderAddressCreate::fromOrderAddress(onOrder);
    EXPECT_EQ(fromOrder.firstname, "Lars");
    // Fields the order's address does not hold stay unset instead of becoming empty strings, so
    // they are left out of a body built from this address.
    EXPECT_EQ(fromOrder.email, std::nullopt);
    EXPECT_EQ(fromOrder.vatNumber, std::nullopt);
}

TEST(OrderRequests, ReservationMovesConsentsPdfsPrintsAndEmails)
{
    // Two lines from different orders move in one request. Each order uid has to stay paired with
    // its own line uid, and the pairs keep their order.
    OrderItemsReservationUpdate move{"poi-7",
                                     OrderItemsReservationUpdateReservationTypeENUM::purchaseOrderConfirmed,
                                     {{"order-1", "line-1"}, {"order-2", "line-5"}}};
    EXPECT_EQ(orderRequestBody(move.toTallyraCore()), orderRequestJson(R"({
        "uid":"poi-7","reservationType":"PURCHASEORDER_CONFIRMED",
        "orders":[{"orderUid":"order-1","orderItemUid":"line-1"},{"orderUid":"order-2","orderItemUid":"line-5"}]})"));

    // The default request already carries a type, SUBSCRIPTION here and RECEIPT for the PDF below,
    // so unlike an order or a line update its body is not empty.
    EXPECT_EQ(orderRequestBody(OrderConsentRequest{}.toTallyraCore()), orderRequestJson(R"({"type":"SUBSCRIPTION"})"));
    EXPECT_EQ(orderRequestBody(OrderPdfCreate{}.toTallyraCore()), orderRequestJson(R"({"type":"RECEIPT"})"));
    EXPECT_EQ(orderRequestBody(OrderEmail{OrderEmailTypeENUM::giftcard, "kunde@example.no"}.toTallyraCore()),
              orderRequestJson(R"({"type":"GIFTCARD","email":"kunde@example.no"})"));

    OrderPrintRequest note;
    note.type = OrderPrintTypeENUM::exchangenote;
    note.orderItemUids = {"line-1"};
    note.printerUid = "printer-1";
    // Only the local calendar day is sent. The late hour matters where local time is behind UTC:
    // at UTC-5, 23:30 on 5 March is 04:30 on 6 March in UTC, so converting first would send the
    // wrong day.
    note.exchangenoteValidUntil = api::DateTime::local(2024, 3, 5, 23, 30);
    EXPECT_EQ(orderRequestBody(note.toTallyraCore()), orderRequestJson(R"({
        "type":"EXCHANGENOTE","orderItemUids":["line-1"],"printerUid":"printer-1","exchangenoteValidUntil":"2024-03-05"})"));

    // The date is not part of equality; the lines are.
    OrderPrintRequest later = note;
    later.exchangenoteValidUntil = api::DateTime::local(2024, 4, 1);
    EXPECT_EQ(note, later);
    later.orderItemUids = {"line-1", "line-2"};
    EXPECT_NE(note, later);
}

TEST(OrderSearchRequests, FiltersThatAreSetGoEvenWhenEmpty)
{
    // Nothing set fills nothing; the wire encoder writes its nine lists of enumerations as empty
    // arrays whatever they hold, every other key is left out.
    EXPECT_EQ(OrderTenantSearch{}.toTallyraCore(), api::TenantOrderSearchSchema{});
    EXPECT_EQ(orderRequestBody(OrderTenantSearch{}.toTallyraCore()), orderRequestJson(kEmptyOrderSearchBody));

    OrderTenantSearch noStores;
    noStores.storeUids = QList<QString>{};
    noStores.orderStates = QList<OrderOrderStateENUM>{};
    // Checked on the wire object because the JSON cannot show the difference: orderStates is
    // written as an empty array whether it is unset or set to an empty list.
    EXPECT_EQ(noStores.toTallyraCore().orderStates, QList<api::OrderOrderStateENUM>{});
    nlohmann::json expected = orderRequestJson(kEmptyOrderSearchBody);
    // storeUids is not among the lists that are always written, so its empty array appears only
    // because the filter was set.
    expected["storeUids"] = nlohmann::json::array();
    EXPECT_EQ(orderRequestBody(noStores.toTallyraCore()), expected);

    OrderTenantSearch full;
    full.storeUids = QList<QString>{"store-1", "store-2"};
    full.orderNumber = "1001";
    full.createdAtFrom = api::DateTime::utc(2024, 1, 1);
    full.orderStates = QList<OrderOrderStateENUM>{OrderOrderStateENUM::parked, OrderOrderStateENUM::open};
    full.orderStatuses = QList<OrderStatusENUM>{OrderStatusENUM::readyForDelivery};
    full.orderHandlingStates = QList<HandlingStateENUM>{HandlingStateENUM::onHold};
    full.stockStatuses = QList<OrderStockStatusENUM>{OrderStockStatusENUM::partlyInStock};
    full.hasDeviations = true;
    // false must be sent, since leaving the key out would mean that the filter was not set.
    full.includeStockInfo = false;
    // Four of the nine enumeration lists are filled; the other five still appear as empty arrays,
    // while unset filters of other kinds leave no key.
    EXPECT_EQ(orderRequestBody(full.toTallyraCore()), orderRequestJson(R"({
        "storeUids":["store-1","store-2"],"orderNumber":"1001","createdAtFrom":"2024-01-01T00:00:00.000Z",
        "orderStates":["PARKED","OPEN"],"orderStatuses":["READY_FOR_DELIVERY"],"orderHandlingStates":["ON_HOLD"],
        "stockStatuses":["PARTLY_IN_STOCK"],"hasDeviations":true,"includeStockInfo":false,
        "deviationTypes":[],"settleStates":[],"deliveryStates":[],"orderTypes":[],"reservationTypes":[]})"));
}

TEST(OrderSearchRequests, MembersWithoutAWireValueSendNoValueInTheirPlace)
{
    OrderTenantSearch deviations;
    // unknown sits between two mappable values to show that it is dropped without a null or gap
    // and that its neighbours keep their order: three go in, two come out.
    deviations.deviationTypes =
        QList<OrderDeviationTypeENUM>{OrderDeviationTypeENUM::stockIsMissing, OrderDeviationTypeENUM::unknown,
                                      OrderDeviationTypeENUM::expectedDatePassed};
    deviations.reservationTypes =
        QList<SalesReservationTypeENUM>{SalesReservationTypeENUM::paymentOnly, SalesReservationTypeENUM::warehouse};
    const nlohmann::json body = orderRequestBody(deviations.toTallyraCore());
    EXPECT_EQ(body.at("deviationTypes"), orderRequestJson(R"(["STOCK_IS_MISSING","EXPECTED_DATE_PASSED"])"));
    EXPECT_EQ(body.at("reservationTypes"), orderRequestJson(R"(["WAREHOUSE"])"));

    OrderTenantSearch onlyUnknown;
    onlyUnknown.deviationTypes = QList<OrderDeviationTypeENUM>{OrderDeviationTypeENUM::unknown};
    const auto onlyUnknownOnWire = onlyUnknown.toTallyraCore().deviationTypes;
    // The filter must stay set even when none of its members can be mapped. An assertion that
    // stops the test is needed because the optional is dereferenced below.
    ASSERT_TRUE(onlyUnknownOnWire.has_value());
    // Not == QList{}: Qt 6.4 compares an emptied list with a never-allocated one through memcmp of a
    // null pointer, which the sanitizer build stops at.
    EXPECT_TRUE(onlyUnknownOnWire->isEmpty());
}

TEST(OrderSearchRequests, ExternalSearchAndCountsOfSeveralSearches)
{
    // The last member is unset and leaves no key, and this search does not write the empty
    // enumeration lists that a tenant search does.
    ExternalOrderSearch external{QString("Solberg"), QList<QString>{"store-1"}, std::nullopt};
    EXPECT_EQ(orderRequestBody(external.toTallyraCore()),
              orderRequestJson(R"({"query":"Solberg","storeUids":["store-1"]})"));

    OrderTenantSearch open;
    open.orderStates = QList<OrderOrderStateENUM>{OrderOrderStateENUM::open};
    OrderTenantSearch parked;
    parked.orderStates = QList<OrderOrderStateENUM>{OrderOrderStateENUM::parked};
    const OrderCountsRequest counts{{{"open", open}, {"parked", parked}}};
    nlohmann::json openQuery = orderRequestJson(kEmptyOrderSearchBody);
    // Braces around a single string build a one-element JSON array here, which is the form the
    // wire uses for the list.
    openQuery["orderStates"] = {"OPEN"};
    nlohmann::json parkedQuery = orderRequestJson(kEmptyOrderSearchBody);
    parkedQuery["orderStates"] = {"PARKED"};
    // nlohmann reads a brace list made up of string-first pairs as an object and other lists as an
    // array, so queries becomes an array of two objects, in the order the searches were given.
    EXPECT_EQ(orderRequestBody(counts.toTallyraCore()),
              (nlohmann::json{
                  {"queries",
                   {{{"queryKey", "open"}, {"query", openQuery}}, {{"queryKey", "parked"}, {"query", parkedQuery}}}}}));
    EXPECT_EQ(counts, (OrderCountsRequest{{{"open", open}, {"parked", parked}}}));
    // The keys are the same and only the search under open differs, so equality has to look into
    // the nested searches.
    EXPECT_NE(counts, (OrderCountsRequest{{{"open", parked}, {"parked", parked}}}));

    // The answer in another order than asked; each count is found by its key.
    const auto answer = api::OrderCountResponseListSchema::fromJsonText(
        R"({"results":[{"queryKey":"parked","count":4},{"queryKey":"open","count":11}],
            "deviations":{"results":[]}})");
    const OrderCounts read = OrderCounts::fromTallyraCore(answer);
    // Stops the test before the indexed reads below if an entry is missing.
    ASSERT_EQ(read.results.size(), 2);
    // Decoding keeps the order of the answer: parked comes first although open was asked for
    // first, so a count must not be matched to its search by position.
    EXPECT_EQ(read.results[0], (OrderCount{"parked", 4}));
    EXPECT_EQ(read.results[1], (OrderCount{"open", 11}));
}
