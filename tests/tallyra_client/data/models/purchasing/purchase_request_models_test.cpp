/*
 * Checks how purchase request and supply forecast responses become models, and what those models
 * compute. Responses run from fixture JSON through the wire type's fromJson() to the model's
 * fromTallyraCore(); filters and forecast questions run the other way, to a JSON body. The
 * parameterized cases skip the wire: requestedWithLines builds a product in memory, and
 * toPurchaseOrderItemCreate turns its requested quantities into purchase order lines.
 */
#include <gtest/gtest.h>

#include <vector>

#include "data/models/purchasing/purchase_order_requests.h"
#include "data/models/purchasing/purchase_request.h"
#include "data/models/purchasing/purchase_request_columns.h"
#include "data/models/purchasing/supply_forecast_item.h"
#include "support/qstring_printer.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_utils.h"
#include "tallyra_api/gen/PurchaseRequestListResponse.h"
#include "tallyra_api/gen/PurchaseRequestOrdersListResponse.h"
#include "tallyra_api/gen/PurchaseRequestRequest.h"
#include "tallyra_api/gen/SupplyForecastListResponse.h"
#include "tallyra_api/gen/SupplyForecastProductSchema.h"

using namespace tallyra;

namespace {

api::Json requestedProductsJson()
{
    return tallyra::test::loadWireFixture("purchasing", "purchase_requests_by_product.json");
}

// Parses the fixture anew on each call and takes its first product, so the fixture needs at least
// one item. Comparing the result with a product from another parse shows that equality goes by
// content.
PurchaseRequestProduct requestedPhone()
{
    return PurchaseRequestListResponse::fromTallyraCore(
               api::PurchaseRequestListResponse::fromJson(requestedProductsJson()))
        .items.first();
}

// A product asking for total, with one order whose lines carry these quantities and notes.
PurchaseRequestProduct requestedWithLines(qint64 total, const std::vector<std::pair<qint64, QString>>& lines)
{
    // The total is set on its own and not summed from the lines, which lets a case ask for less or
    // more than its lines add up to.
    PurchaseRequestProduct p;
    p.productUid = "prod-phone";
    p.totalQuantityOrdered = total;
    PurchaseRequestOrder order;
    qint64 sort = 0;
    // A braced initializer is evaluated from left to right, so the last member already sees the
    // incremented counter: the first line gets "oli-1" and sort order 1, the second "oli-2" and 2.
    for (const auto& [quantity, note] : lines)
        order.items.append({QString("oli-%1").arg(++sort), quantity, note, sort});
    p.orders = {order};
    return p;
}

struct RequestedLine {
    qint64 quantity;
    // Unset means a line without a note. The input lines use an empty string for that, but the
    // created line must not carry one.
    std::optional<QString> note;
};

struct RequestedLinesCase {
    const char* name;
    qint64 total;
    std::vector<std::pair<qint64, QString>> lines;
    // Passed to toPurchaseOrderItemCreate. When true, the line for the remaining quantity is left
    // out: with 200 noted out of 500, only the 200 are bought.
    bool onlyWithNote;
    std::vector<RequestedLine> expected;
};

// Noted lines come first, one created line each, then one line without a note for total minus
// noted: 500 - 200 = 300. The rest comes from the total and not from the lines without a note, as
// the last case shows: 300 - 100 gives 200 though no such line exists. Where the noted lines reach
// or exceed the total, as 400 against 300 does, no rest line is added.
const RequestedLinesCase kRequestedLinesCases[] = {
    {"NotedLineAndTheRest", 500, {{200, "Gift wrap"}, {300, ""}}, false, {{200, "Gift wrap"}, {300, std::nullopt}}},
    {"OnlyTheNotedLine", 500, {{200, "Gift wrap"}, {300, ""}}, true, {{200, "Gift wrap"}}},
    {"NotedAboveTheTotalAddsNoRest", 300, {{200, "Red"}, {200, "Blue"}}, false, {{200, "Red"}, {200, "Blue"}}},
    {"NotedEqualToTheTotalAddsNoRest", 400, {{400, "Red"}}, false, {{400, "Red"}}},
    {"NoneNotedGivesTheWholeTotal", 500, {{500, ""}}, false, {{500, std::nullopt}}},
    {"NoneNotedAndNothingAsked", 0, {{0, ""}}, false, {}},
    {"NoneNotedOnlyNotedAsked", 500, {{500, ""}}, true, {}},
    {"BlanksAreANote", 300, {{100, "  "}}, false, {{100, "  "}, {200, std::nullopt}}},
};

class RequestedProductLines : public ::testing::TestWithParam<RequestedLinesCase> {};

} // namespace

TEST_P(RequestedProductLines, BuyWhatTheOrdersAsk)
{
    const auto& c = GetParam();
    const auto lines = requestedWithLines(c.total, c.lines).toPurchaseOrderItemCreate(c.onlyWithNote);
    // Must stop the test on a mismatch, because the loop uses the same index for both lists.
    ASSERT_EQ(lines.size(), qsizetype(c.expected.size()));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].productUid, "prod-phone");
        EXPECT_EQ(lines[i].quantityOrdered, c.expected[i].quantity);
        EXPECT_EQ(lines[i].note, c.expected[i].note);
        // A request yields only product, quantity and note. Delivery date, supplier SKU and price
        // must stay unset instead of turning into empty or zero values.
        EXPECT_FALSE(lines[i].expectedDeliveryDate);
        EXPECT_FALSE(lines[i].supplierSku);
        EXPECT_FALSE(lines[i].unitPrice);
    }
}

// The case name becomes the end of the test name, as in BuyWhatTheOrdersAsk/OnlyTheNotedLine.
// GoogleTest therefore needs the names to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(PurchaseRequests, RequestedProductLines, ::testing::ValuesIn(kRequestedLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PurchaseRequestModels, TheByProductPageBecomesModels)
{
    const auto page = PurchaseRequestListResponse::fromTallyraCore(
        api::PurchaseRequestListResponse::fromJson(requestedProductsJson()));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.paging.pageSize, 30);
    const PurchaseRequestProduct& p = page.items.first();
    EXPECT_EQ(p.productUid, "prod-phone");
    EXPECT_EQ(p.sku, "PHONE-X");
    EXPECT_EQ(p.productName, "Phone X");
    EXPECT_EQ(p.totalQuantityOrdered, 300);
    EXPECT_EQ(p.oldestOrderCreatedAt, api::DateTime::utc(2024, 3, 28, 16, 20));
    ASSERT_EQ(p.suppliers.size(), 1);
    EXPECT_EQ(p.suppliers.first(), (PurchaseRequestSupplier{"sup-1", "Nordic Phones AS"}));
    ASSERT_EQ(p.orders.size(), 1);
    const PurchaseRequestOrder& o = p.orders.first();
    EXPECT_EQ(o.orderNumber, "S-2040");
    EXPECT_EQ(o.orderState, OrderOrderStateENUM::confirmed);
    EXPECT_EQ(o.settleState, OrderSettleStateENUM::inProgress);
    EXPECT_EQ(o.storeName, "Bergen");
    EXPECT_EQ(o.customerDisplayName, "Anne Berg");
    ASSERT_EQ(o.items.size(), 2);
    EXPECT_EQ(o.items[1], (PurchaseRequestOrderItem{"oli-8", 200, "Gift wrap", 2}));

    EXPECT_TRUE(p.hasOrderItemsWithNote());
    // Only the second of the two lines has a note, so the noted quantity is its 200 and not the
    // product's 300.
    EXPECT_EQ(p.orderItemsWithNote(), QList<PurchaseRequestOrderItem>{o.items[1]});
    EXPECT_EQ(p.quantityOrderedWithNote(), 200);
    EXPECT_EQ(requestedPhone(), p);

    // States the client does not know.
    auto json = requestedProductsJson();
    // The states are changed in the JSON before parsing, so the unfamiliar texts take the same
    // route as a response. They must give unknown and must not make the conversion fail.
    json["items"][0]["orders"][0]["orderState"] = "ARCHIVED";
    json["items"][0]["orders"][0]["settleState"] = "REFUNDED";
    const auto odd = PurchaseRequestListResponse::fromTallyraCore(api::PurchaseRequestListResponse::fromJson(json));
    EXPECT_EQ(odd.items.first().orders.first().orderState, OrderOrderStateENUM::unknown);
    EXPECT_EQ(odd.items.first().orders.first().settleState, OrderSettleStateENUM::unknown);
    // The two states of the nested order are the only difference, so product equality has to reach
    // down into the orders.
    EXPECT_NE(odd.items.first(), p);
}

TEST(PurchaseRequestModels, NotedLinesComeOrderAfterOrder)
{
    // The lines with notes hold 200 in the first order and 300 in the second, together 500. The
    // 100 and 50 without a note do not count, and neither does the total of 900.
    PurchaseRequestProduct p = requestedWithLines(900, {{100, ""}, {200, "First"}});
    PurchaseRequestOrder second;
    second.items = {{"oli-9", 300, "Second", 1}, {"oli-10", 50, "", 2}};
    p.orders.append(second);
    const auto noted = p.orderItemsWithNote();
    ASSERT_EQ(noted.size(), 2);
    EXPECT_EQ(noted[0].note, "First");
    EXPECT_EQ(noted[1].note, "Second");
    EXPECT_EQ(p.quantityOrderedWithNote(), 500);
    EXPECT_FALSE(requestedWithLines(100, {{100, ""}}).hasOrderItemsWithNote());
    EXPECT_EQ(requestedWithLines(100, {{100, ""}}).quantityOrderedWithNote(), 0);
}

TEST(PurchaseRequestModels, TheByOrderPageBecomesModels)
{
    const auto page =
        PurchaseRequestOrdersListResponse::fromTallyraCore(api::PurchaseRequestOrdersListResponse::fromJson(
            tallyra::test::loadWireFixture("purchasing", "purchase_requests_by_order.json")));
    EXPECT_EQ(page.paging.pageNumber, 2);
    // The count covers the whole result, not this page, which holds a single order.
    EXPECT_EQ(page.paging.totalCount, 31);
    ASSERT_EQ(page.items.size(), 1);
    const PurchaseRequestOrderGroup& g = page.items.first();
    EXPECT_EQ(g.orderUid, "order-7");
    EXPECT_EQ(g.orderState, OrderOrderStateENUM::parked);
    EXPECT_EQ(g.settleState, OrderSettleStateENUM::notStarted);
    EXPECT_EQ(g.customerDisplayName, "Anne Berg");
    EXPECT_EQ(g.storeUid, "store-1");
    EXPECT_EQ(g.createdAt, api::DateTime::utc(2024, 3, 28, 16, 20));
    ASSERT_EQ(g.items.size(), 1);
    // Grouped by order, each line carries its own product details and suppliers; the by-product
    // page holds these once on the product.
    const PurchaseRequestOrderItemGroupByOrder& line = g.items.first();
    EXPECT_EQ(line.orderItemUid, "oli-7");
    EXPECT_EQ(line.sortOrder, 1);
    EXPECT_EQ(line.quantityOrdered, 100);
    EXPECT_EQ(line.sku, "PHONE-X");
    EXPECT_EQ(line.productName, "Phone X");
    EXPECT_EQ(line.productUid, "prod-phone");
    EXPECT_EQ(line.suppliers, (QList<PurchaseRequestSupplier>{{"sup-1", "Nordic Phones AS"}, {"sup-2", "Telegross"}}));
    EXPECT_EQ(PurchaseRequestOrderHeaderColumns::orderNumberWithCustomer, columnFlex(6));
}

TEST(PurchaseRequestModels, TheFilterSendsItsListsAndEveryOrderState)
{
    ListPurchaseRequestsBody body;
    body.organizationUids = QList<QString>{"org-1"};
    body.supplierUids = QList<QString>{};
    body.orderStates = {OrderOrderStateENUM::open, OrderOrderStateENUM::confirmed};
    tallyra::test::expectSameJson(api::omitNullValues(body.toTallyraCore().toJson()),
                                  tallyra::test::loadWireFixture("purchasing", "bodies/purchase_request_filter.json"));

    ListPurchaseRequestsBody all;
    all.storeUids = QList<QString>{"store-1", "store-2"};
    // Compared on the wire object, before serialization, where the unknown state is still an entry
    // of the list.
    all.orderStates = {OrderOrderStateENUM::parked, OrderOrderStateENUM::canceled, OrderOrderStateENUM::complete,
                       OrderOrderStateENUM::unknown};
    // The unknown state has no text on the wire.
    EXPECT_EQ(all.toTallyraCore().orderStates,
              (QList<api::OrderOrderStateENUM>{api::OrderOrderStateENUM::parked, api::OrderOrderStateENUM::canceled,
                                               api::OrderOrderStateENUM::complete,
                                               api::OrderOrderStateENUM::swaggerGeneratedUnknown}));
    // An untouched filter still sends orderStates, as an empty list, while its unset members are
    // dropped.
    EXPECT_EQ(api::omitNullValues(ListPurchaseRequestsBody{}.toTallyraCore().toJson()).dump(), R"({"orderStates":[]})");
}

TEST(SupplyForecastModels, ItemsByProductAndOneUnitAsked)
{
    auto json = tallyra::test::loadWireFixture("purchasing", "supply_forecast.json");
    json["items"][2]["confirmedDate"] = "0001-01-01T00:00:00.000Z";
    const auto forecast = SupplyForecastListResponse::fromTallyraCore(api::SupplyForecastListResponse::fromJson(json));
    ASSERT_EQ(forecast.items.size(), 3);

    const auto phone = forecast.itemForProduct("prod-phone");
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->confirmedQuantity, 250);
    ASSERT_TRUE(phone->confirmedDate);
    EXPECT_EQ(phone->confirmedDate->date(), QDate(2024, 5, 3));
    // The lookup result is dereferenced unchecked here, so the fixture has to keep an item for
    // prod-case. A product that is not in the forecast gives an empty result, as for prod-charger
    // below.
    EXPECT_FALSE(forecast.itemForProduct("prod-case")->confirmedDate);
    // The backend's minimum date is no date.
    EXPECT_FALSE(forecast.itemForProduct("prod-cable")->confirmedDate);
    EXPECT_FALSE(forecast.itemForProduct("prod-charger"));

    // A repeated product: the first one counts.
    auto twice = forecast;
    // A lookup that took the last match would return 999 here.
    twice.items.append({"prod-phone", 999, std::nullopt});
    EXPECT_EQ(twice.itemForProduct("prod-phone")->confirmedQuantity, 250);

    // The quantity is left to its default, which is sent as 100 and stands for one unit.
    const SupplyForecastProduct asked{"prod-phone"};
    EXPECT_EQ(api::omitNullValues(asked.toTallyraCore().toJson()).dump(),
              R"({"productUid":"prod-phone","quantity":100})");
    EXPECT_NE(asked, (SupplyForecastProduct{"prod-phone", 200}));
}
