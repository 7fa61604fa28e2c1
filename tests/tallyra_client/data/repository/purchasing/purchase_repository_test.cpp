/*
 * Checks what the purchase repository sends for purchase orders, their lines, purchase requests
 * and lines from other stores, and what it returns for the answers. A table holds one row per
 * call, and a parameterized test runs each row against a recording client and compares the request
 * with the row. Two further tests set answers by hand and read the models, the file and the
 * exceptions that come back. The filter builders at the top feed several rows and tests, so a
 * change there has to be matched in the expected bodies.
 */
#include <gtest/gtest.h>

#include "core/files/base64_encoded_file.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_order_requests.h"
#include "data/models/purchasing/purchase_request.h"
#include "data/repository/exceptions.h"
#include "data/repository/purchase_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::fixturePageAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

QByteArray purchaseOrderAnswer() { return fixtureAnswer("purchasing", "purchase_order.json"); }
QByteArray purchaseOrderPageAnswer() { return fixturePageAnswer("purchasing", "purchase_order.json"); }
QByteArray noPurchaseAnswer() { return {}; }
// Written out here because a later test compares all three fields with these values.
QByteArray purchasePdfAnswer()
{
    return R"({"content":"JVBERi0xLjQK","contentType":"application/pdf","filename":"P-1002.pdf"})";
}

QByteArray purchaseRequestsAnswer() { return fixtureAnswer("purchasing", "purchase_requests_by_product.json"); }
QByteArray purchaseRequestsByOrderAnswer() { return fixtureAnswer("purchasing", "purchase_requests_by_order.json"); }
QByteArray interStoreAnswer() { return fixtureAnswer("purchasing", "inter_store_availability.json"); }

// Shared by both request listings, by product and by order, which expect the same body. The states
// are sent in the order given, as OPEN and then CONFIRMED.
ListPurchaseRequestsBody openRequestsFilter()
{
    ListPurchaseRequestsBody b;
    b.storeUids = QList<QString>{"store-1"};
    b.orderStates = {OrderOrderStateENUM::open, OrderOrderStateENUM::confirmed};
    return b;
}

// Only the organization is set, but the body also carries orderStatuses as an empty list. The
// three search rows expect that same body and differ in their queries alone.
PurchaseOrderTenantSearch organizationSearch()
{
    PurchaseOrderTenantSearch s;
    s.organizationUids = QList<QString>{"org-1"};
    return s;
}

using PurchaseCase = tallyra::test::RepositoryWireCase<PurchaseRepository>;

// The columns are name, call, HTTP method, path, query, body, answer status and answer builder.
// Changes to a line are answered with the whole order, so those rows use the order fixture as
// well.
const PurchaseCase kPurchaseWireCases[] = {
    {"SearchWithoutDirection",
     [](const PurchaseRepository& r) { return resultDropped(r.searchForPurchaseOrders(organizationSearch(), "t1")); },
     "POST", "/tenants/t1/purchase-orders/search", "", R"({"orderStatuses":[],"organizationUids":["org-1"]})", 200,
     purchaseOrderPageAnswer},
    {"SearchAscendingSecondPage",
     [](const PurchaseRepository& r) {
         // All four options are set and all four appear in the query, with asc written as ASC.
         PurchaseOrderSearchOptions o;
         o.pageNumber = 2;
         o.pageSize = 25;
         o.sortBy = "createdAt";
         o.sortDirection = SortDirectionENUM::asc;
         return resultDropped(r.searchForPurchaseOrders(organizationSearch(), "t1", o));
     },
     "POST", "/tenants/t1/purchase-orders/search", "pageNumber=2&pageSize=25&sortBy=createdAt&sortDirection=ASC",
     R"({"orderStatuses":[],"organizationUids":["org-1"]})", 200, purchaseOrderPageAnswer},
    {"SearchWithAnUnknownDirection",
     [](const PurchaseRepository& r) {
         PurchaseOrderSearchOptions o;
         // The unknown direction is treated like a missing one: nothing about sorting reaches the
         // query.
         o.sortDirection = SortDirectionENUM::unknown;
         return resultDropped(r.searchForPurchaseOrders(organizationSearch(), "t1", o));
     },
     "POST", "/tenants/t1/purchase-orders/search", "", R"({"orderStatuses":[],"organizationUids":["org-1"]})", 200,
     purchaseOrderPageAnswer},
    {"Get", [](const PurchaseRepository& r) { return resultDropped(r.getPurchaseOrder("po-2", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/purchase-orders/po-2", "", std::nullopt, 200, purchaseOrderAnswer},
    {"Create",
     [](const PurchaseRepository& r) {
         // The four delivery fields are not set, yet they are sent as empty strings. This differs
         // from the updates below, where unset fields are left out.
         PurchaseOrderCreate c;
         c.supplierUid = "sup-1";
         return resultDropped(r.createPurchaseOrder(c, "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/purchase-orders", "",
     R"({"deliveryAddress":"","deliveryCity":"","deliveryName":"","deliveryPostalCode":"","supplierUid":"sup-1"})", 200,
     purchaseOrderAnswer},
    {"StatusChange",
     [](const PurchaseRepository& r) {
         // The factory takes the supplier along with the status, and both are sent. The body has
         // no delivery fields, so a status change does not touch the address.
         return resultDropped(r.updatePurchaseOrder(
             "po-2", PurchaseOrderUpdate::statusChange(PurchaseOrderStatusENUM::inTransit, "sup-1"), "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/purchase-orders/po-2", "", R"({"status":"IN_TRANSIT","supplierUid":"sup-1"})", 200,
     purchaseOrderAnswer},
    {"Delete", [](const PurchaseRepository& r) { return r.deletePurchaseOrder("po-2", "s1", "t1"); }, "DELETE",
     "/tenants/t1/stores/s1/purchase-orders/po-2", "", std::nullopt, 204, noPurchaseAnswer},
    {"AddLine",
     [](const PurchaseRepository& r) {
         // The arguments are positional, with the product second and the ordered quantity third.
         // Each std::nullopt is left out, so the body holds just those two values.
         return resultDropped(r.addPurchaseOrderItem(
             PurchaseOrderItemCreate{std::nullopt, "prod-case", 200, std::nullopt, std::nullopt, std::nullopt}, "po-2",
             "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/purchase-orders/po-2/purchase-order-items", "",
     R"({"productUid":"prod-case","quantityOrdered":200})", 200, purchaseOrderAnswer},
    {"UpdateLine",
     [](const PurchaseRepository& r) {
         // Only the new quantity is set and sent. The line itself is named by the path, not by the
         // body.
         PurchaseOrderItemUpdate u;
         u.quantityOrdered = 300;
         return resultDropped(r.updatePurchaseOrderItem("poi-2", u, "po-2", "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/purchase-orders/po-2/purchase-order-items/poi-2", "", R"({"quantityOrdered":300})",
     200, purchaseOrderAnswer},
    {"RemoveLine",
     [](const PurchaseRepository& r) { return resultDropped(r.removePurchaseOrderItem("poi-2", "po-2", "s1", "t1")); },
     "DELETE", "/tenants/t1/stores/s1/purchase-orders/po-2/purchase-order-items/poi-2", "", std::nullopt, 200,
     purchaseOrderAnswer},
    {"EmailHasOnlyTheRecipient",
     [](const PurchaseRepository& r) {
         // A single address is passed, but the body wraps it in a list under recipients.
         return r.sendPurchaseOrderEmail("ordre@nordicphones.example", "po-2", "s1", "t1");
     },
     "POST", "/tenants/t1/stores/s1/purchase-orders/po-2/email", "", R"({"recipients":["ordre@nordicphones.example"]})",
     204, noPurchaseAnswer},
    {"Pdf", [](const PurchaseRepository& r) { return resultDropped(r.getPurchaseOrderAsPdf("po-2", "s1", "t1")); },
     "GET", "/tenants/t1/stores/s1/purchase-orders/po-2/download", "", std::nullopt, 200, purchasePdfAnswer},
    {"RequestsByProduct",
     [](const PurchaseRepository& r) { return resultDropped(r.listPurchaseRequests(openRequestsFilter(), 3, "t1")); },
     "POST", "/tenants/t1/purchase-orders/requests", "pageNumber=3&pageSize=30",
     R"({"storeUids":["store-1"],"orderStates":["OPEN","CONFIRMED"]})", 200, purchaseRequestsAnswer},
    {"RequestsByOrder",
     [](const PurchaseRepository& r) {
         // Takes the same filter as the listing by product and goes to another path. In both, the
         // caller gives only the page and the size of 30 is added.
         return resultDropped(r.listPurchaseRequestsByOrders(openRequestsFilter(), 1, "t1"));
     },
     "POST", "/tenants/t1/purchase-orders/requests-by-orders", "pageNumber=1&pageSize=30",
     R"({"storeUids":["store-1"],"orderStates":["OPEN","CONFIRMED"]})", 200, purchaseRequestsByOrderAnswer},
    {"SourceLineFromAnotherStore",
     [](const PurchaseRepository& r) {
         // The braces name the seller's side: store, order and line. The arguments after them name
         // the buyer's line, order, store and tenant, which form the path. All are strings, so a
         // mix-up would compile.
         return resultDropped(r.sourcePurchaseOrderItemFromAnotherStorePurchaseOrder(
             InterStorePurchaseItemReservation{"store-2", "po-1", "poi-2"}, "poi-7", "po-2", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/purchase-orders/po-2/purchase-order-items/poi-7/inter-store-reservations", "",
     R"({"sellerStoreUid":"store-2","sellerPurchaseOrderUid":"po-1","sellerPurchaseOrderItemUid":"poi-2"})", 200,
     purchaseOrderAnswer},
    {"InterStoreAvailability",
     [](const PurchaseRepository& r) {
         // The fourth value, 100, is not in the expected body, so it stays on this side. Only the
         // product, the store and the suppliers are sent.
         return resultDropped(r.listInterStorePurchaseAvailability(
             InterStorePurchaseSearch{"prod-phone", "store-1", QList<QString>{"sup-1"}, 100}, "t1"));
     },
     "POST", "/tenants/t1/inter-store-purchases", "",
     R"({"productUid":"prod-phone","storeUid":"store-1","supplierUids":["sup-1"]})", 200, interStoreAnswer},
};

// A new object is made for each row, so no request is left over from another case. The client must
// stay declared above the repository that is built over it.
class PurchaseWire : public ::testing::TestWithParam<PurchaseCase> {
protected:
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    PurchaseRepository repository{tallyra::test::coreApiOver(client)};
};

// The row's name becomes the end of the test name, so it has to be unique and may hold only
// letters, digits and underscores.
auto purchaseCaseName = [](const auto& info) { return std::string(info.param.name); };

} // namespace

TEST_P(PurchaseWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    // Set before the call, because the client gives out this answer while the task runs.
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    // Looks at the request alone; the returned model was dropped by the row and is checked in the
    // tests below.
    tallyra::test::expectSentAsCase(*client, c);
}

// Each row turns into its own test, so one failing operation does not hide the others.
INSTANTIATE_TEST_SUITE_P(PurchaseOrders, PurchaseWire, ::testing::ValuesIn(kPurchaseWireCases), purchaseCaseName);

// The answer is replaced before each call. The last one is a refusal, which must arrive as an
// exception carrying the backend's code and message.
TEST(PurchaseRepositoryAnswers, OrdersAndFilesComeBackAsModelsAndRefusalsWithTheBackendsCode)
{
    auto client = std::make_shared<RecordingClient>();
    const PurchaseRepository purchases(tallyra::test::coreApiOver(client));

    // The backend answers a removal with the order as it now stands.
    auto without = tallyra::test::loadWireFixture("purchasing", "purchase_order.json");
    // Drops the second line, at index 1, from the loaded copy. One line is left, and prod-phone
    // must no longer be found in the order.
    without["items"].erase(1);
    client->answer = RecordingClient::respond(200, QByteArray::fromStdString(without.dump()));
    const PurchaseOrder order = runTask(purchases.removePurchaseOrderItem("poi-2", "po-2", "s1", "t1"));
    ASSERT_EQ(order.items.size(), 1);
    EXPECT_FALSE(order.hasProduct("prod-phone"));

    client->answer = RecordingClient::respond(200, purchasePdfAnswer());
    const Base64EncodedFile pdf = runTask(purchases.getPurchaseOrderAsPdf("po-2", "s1", "t1"));
    // The content stays base64 text as received; turning it into bytes is left to whoever uses the
    // file.
    EXPECT_EQ(pdf.content, "JVBERi0xLjQK");
    EXPECT_EQ(pdf.contentType, "application/pdf");
    EXPECT_EQ(pdf.filename, "P-1002.pdf");

    client->answer =
        RecordingClient::respond(409, R"({"code":"ErrPurchaseOrderClosed","message":"The purchase order is closed"})");
    try {
        // An update with nothing set is enough here, since the scripted 409 decides the outcome.
        runTask(purchases.updatePurchaseOrder("po-2", PurchaseOrderUpdate{}, "s1", "t1"));
        // Reached only if no exception came. It returns from the test without throwing, so the
        // handler below is not involved.
        FAIL() << "updated";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrPurchaseOrderClosed");
        EXPECT_EQ(e.errorMessage(), "The purchase order is closed");
    }
}

// Covers the reading side of the two request listings and of the lines offered by other stores.
TEST(PurchaseRepositoryAnswers, RequestsAndOtherStoresLinesComeBackAsModels)
{
    auto client = std::make_shared<RecordingClient>();
    const PurchaseRepository purchases(tallyra::test::coreApiOver(client));

    client->answer = RecordingClient::respond(200, purchaseRequestsAnswer());
    const auto products = runTask(purchases.listPurchaseRequests(openRequestsFilter(), 1, "t1"));
    // Stops the test on an empty list, since the next line reads the first item.
    ASSERT_EQ(products.items.size(), 1);
    EXPECT_EQ(products.items[0].quantityOrderedWithNote(), 200);

    client->answer = RecordingClient::respond(200, purchaseRequestsByOrderAnswer());
    const auto orders = runTask(purchases.listPurchaseRequestsByOrders(openRequestsFilter(), 2, "t1"));
    // The total counts all pages, not the items at hand. With 30 to a page, 31 entries leave one
    // for page 2, which is the single item expected next.
    EXPECT_EQ(orders.paging.totalCount, 31);
    ASSERT_EQ(orders.items.size(), 1);
    EXPECT_EQ(orders.items[0].items[0].suppliers.size(), 2);

    client->answer = RecordingClient::respond(200, interStoreAnswer());
    // Suppliers and quantity are left at their defaults this time. The result is a plain list
    // without paging, so its size is asked of it directly.
    const auto lines =
        runTask(purchases.listInterStorePurchaseAvailability(InterStorePurchaseSearch{"prod-phone", "store-1"}, "t1"));
    ASSERT_EQ(lines.size(), 2);
    // The lines keep the order of the answer, Oslo before Trondheim.
    EXPECT_EQ(lines[0].sellerStoreName, "Oslo");
    EXPECT_EQ(lines[1].sellerStoreName, "Trondheim");
    EXPECT_EQ(lines[0].quantityConfirmed(), 350);

    client->answer = RecordingClient::respond(400, R"({"code":"ErrValidation","message":"storeUids"})");
    // A refused listing throws and does not come back as an empty page, so a caller can tell a
    // failure from having no requests.
    EXPECT_THROW(runTask(purchases.listPurchaseRequests(openRequestsFilter(), 1, "t1")), TallyraCoreApiException);
}
