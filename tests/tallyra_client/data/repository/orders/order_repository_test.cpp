// What the order repository sends for each operation, what it makes of the answers, the two
// searches by a number, and that it converts refusals.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrlQuery>

#include "core/diagnostics/named_log.h"
#include "core/files/base64_encoded_file.h"
#include "core/root/app_root.h"
#include "core/time/date_utils.h"
#include "data/device/device_manager.h"
#include "data/device/device_storage.h"
#include "data/models/device_info.h"
#include "data/models/order/external_order.h"
#include "data/models/order/order.h"
#include "data/models/order/order_consent.h"
#include "data/models/order/order_item_addon.h"
#include "data/models/order/order_requests.h"
#include "data/models/order/order_search.h"
#include "data/models/order_delivery/order_delivery.h"
#include "data/models/order_delivery/order_delivery_requests.h"
#include "data/models/payment/order_payment_method_list_response.h"
#include "data/models/payment/settlement.h"
#include "data/models/payment/settlement_payment.h"
#include "data/models/payment/settlement_requests.h"
#include "data/models/purchasing/inter_store_purchase.h"
#include "data/models/purchasing/purchase_order.h"
#include "data/models/purchasing/purchase_request.h"
#include "data/repository/exceptions.h"
#include "data/repository/order_repository.h"
#include "support/qstring_printer.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "tallyra_api/gen/DeviceInfoResponseSchema.h"

using namespace tallyra;
using tallyra::test::fixtureAnswer;
using tallyra::test::fixturePageAnswer;
using tallyra::test::RecordingClient;
using tallyra::test::resultDropped;
using tallyra::test::runTask;

namespace {

// The answers are functions because the case table stores a pointer to them and the test body
// calls it. Fixture files are therefore read while a test runs, not while the table is being
// initialised at program start.
QByteArray saleOrderAnswer() { return fixtureAnswer("orders", "order.json"); }
QByteArray saleOrderPageAnswer() { return fixturePageAnswer("orders", "order.json"); }
QByteArray saleSettlementAnswer() { return fixtureAnswer("payments", "settlement.json"); }
QByteArray saleNoAnswer() { return {}; }
// Serves both as an answer with nothing in it and as the miss in the search by order number, where
// no items must turn into nullopt.
QByteArray saleEmptyPageAnswer() { return R"({"items":[],"paging":{"pageNumber":1,"pageSize":1,"totalCount":0}})"; }
QByteArray saleItemsAnswer() { return R"({"items":[]})"; }
QByteArray salePaymentMethodsAnswer() { return fixtureAnswer("payments", "available_payment_methods.json"); }
QByteArray saleDeliveryAnswer() { return fixtureAnswer("payments", "delivery.json"); }
QByteArray saleBalanceAnswer() { return R"({"balance":1250})"; }
QByteArray saleCountsAnswer() { return R"({"results":[{"queryKey":"open","count":3}],"deviations":{"results":[]}})"; }
QByteArray salePdfAnswer()
{
    return R"({"content":"JVBERi0xLjQK","contentType":"application/pdf","filename":"1001.pdf"})";
}

// The tenant search body of a search with nothing set but the one text filter, in the wire's key
// order; the encoder always writes the lists of enumerations.
std::string saleSearchBody(const char* key, const char* value)
{
    // The bodies are compared as text, so the filter has to stand exactly here, between
    // deviationTypes and orderStates. With "customerUid" and "cust-1" the result starts
    // {"deviationTypes":[],"customerUid":"cust-1","orderStates":[]. Key and value are pasted in
    // without escaping, so neither may hold a quote or a backslash.
    return std::string(R"({"deviationTypes":[],")") + key + R"(":")" + value
        + R"(","orderStates":[],"settleStates":[],"deliveryStates":[],"orderStatuses":[],)"
          R"("orderTypes":[],"orderHandlingStates":[],"reservationTypes":[],"stockStatuses":[]})";
}

// Has to stay above the case table, which keeps c_str() pointers into this string and the next.
// Objects at this scope are initialised in the order they are written, and the strings must stay
// unchanged for as long as the table is used.
const std::string kCustomerSearchBody = saleSearchBody("customerUid", "cust-1");
const std::string kCustomerCountsBody = R"({"queries":[{"queryKey":"open","query":)" + kCustomerSearchBody + "}]}";

OrderTenantSearch customerSearch()
{
    OrderTenantSearch s;
    s.customerUid = "cust-1";
    return s;
}

// The amount and the method uid reappear literally in the expected bodies of the settlement cases,
// so a change here has to be made there too. Parameters stay unset, and those bodies have no key
// for them.
OrderSettlementCreate cardSettlement()
{
    OrderSettlementCreate c;
    c.amount = 13500;
    c.storePaymentMethodUid = "spm-1";
    return c;
}

using SaleCase = tallyra::test::RepositoryWireCase<OrderRepository>;

// Each row gives the name, the call, then the expected method, path, query and body, and last the
// status and body to answer with. A body of nullopt marks a request without one, which differs
// from "{}". The name ends up in the test's name, so it must be unique and made of letters, digits
// and underscores. resultDropped lets calls with different result types share one column.
const SaleCase kSaleWireCases[] = {
    {"CreateParkedUntil",
     [](const OrderRepository& r) {
         // No order uid is set here, yet the body carries orderUid; the expected text has {uid} in
         // its place. The override goes out under the key validUntil, in UTC with milliseconds.
         OrderCreate c;
         c.overrideValidUntil = api::DateTime::utc(2024, 6, 1);
         return resultDropped(r.createOrder(c, "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/orders", "", R"({"orderUid":"{uid}","validUntil":"2024-06-01T00:00:00.000Z"})", 200,
     saleOrderAnswer},
    {"GetByTenant", [](const OrderRepository& r) { return resultDropped(r.getOrderByOrderUid("o1", "t1")); }, "GET",
     "/tenants/t1/orders/o1", "", std::nullopt, 200, saleOrderAnswer},
    {"ChangeStatus",
     [](const OrderRepository& r) {
         return resultDropped(r.changeOrderStatus("o1", OrderChangeStatusENUM::parked, "s1", "t1"));
     },
     "PUT", "/tenants/t1/stores/s1/orders/o1/status", "", R"({"status":"PARKED"})", 200, saleOrderAnswer},
    {"PdfAlwaysAsksForTheReceipt",
     [](const OrderRepository& r) { return resultDropped(r.downloadOrderPdf("o1", "s1", "t1")); }, "POST",
     "/tenants/t1/stores/s1/orders/o1/pdf", "", R"({"type":"RECEIPT"})", 200, salePdfAnswer},
    {"EmailWithoutLines",
     [](const OrderRepository& r) {
         // No order lines are passed, and the body then has no key for them instead of an empty
         // list.
         return r.sendOrderReceipt("kunde@example.no", "o1", OrderEmailTypeENUM::receipt, "s1", "t1");
     },
     "POST", "/tenants/t1/stores/s1/orders/o1/email", "", R"({"type":"RECEIPT","email":"kunde@example.no"})", 204,
     saleNoAnswer},
    {"CountsOfTwoSearches",
     [](const OrderRepository& r) {
         // The request holds one search under the key "open". Its body is the tenant search body
         // nested unchanged under "query", empty enumeration lists included.
         return resultDropped(r.getCountsOfOrders(OrderCountsRequest{{{"open", customerSearch()}}}, "t1"));
     },
     "POST", "/tenants/t1/orders/search/counts", "", kCustomerCountsBody.c_str(), 200, saleCountsAnswer},
    {"SearchDefaults",
     [](const OrderRepository& r) { return resultDropped(r.orderSearchInAllStores(customerSearch(), 1, "t1")); },
     "POST", "/tenants/t1/orders/search", "pageNumber=1&pageSize=30&sortBy=lastModifiedAt&sortDirection=DESC",
     kCustomerSearchBody.c_str(), 200, saleOrderPageAnswer},
    {"SearchAscendingWithoutADirectionOfTheWire",
     [](const OrderRepository& r) {
         // The unknown direction has no wire value, so sortDirection drops out of the query
         // altogether. It does not fall back to the DESC that the search without options sends.
         OrderSearchOptions o;
         o.pageSize = 10;
         o.sortBy = "createdAt";
         o.sortDirection = SortDirectionENUM::unknown;
         return resultDropped(r.orderSearchInAllStores(customerSearch(), 3, "t1", o));
     },
     "POST", "/tenants/t1/orders/search", "pageNumber=3&pageSize=10&sortBy=createdAt", kCustomerSearchBody.c_str(), 200,
     saleOrderPageAnswer},
    {"ExternalSearch",
     [](const OrderRepository& r) {
         // The two filters left as nullopt do not appear in the body. Without options this search
         // asks for 25 orders a page, while the tenant search asks for 30.
         return resultDropped(
             r.searchOrdersExternal(ExternalOrderSearch{QString("Solberg"), std::nullopt, std::nullopt}, "t1"));
     },
     "POST", "/tenants/t1/orders/search/external", "pageNumber=1&pageSize=25", R"({"query":"Solberg"})", 200,
     saleEmptyPageAnswer},
    {"AddOnsWithoutAType",
     [](const OrderRepository& r) { return resultDropped(r.listOrderItemAddOns("l1", "o1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/orders/o1/items/l1/addons", "", std::nullopt, 200, saleItemsAnswer},
    {"AddOnsOfAType",
     [](const OrderRepository& r) {
         return resultDropped(r.listOrderItemAddOns("l1", "o1", "s1", "t1", ProductLinkTypeENUM::sparePart));
     },
     "GET", "/tenants/t1/stores/s1/orders/o1/items/l1/addons", "productLinkType=SPARE_PART", std::nullopt, 200,
     saleItemsAnswer},
    {"AddOnsOfATypeTheWireDoesNotKnow",
     [](const OrderRepository& r) {
         // An unknown type is treated like no type at all: the request goes out unfiltered, with
         // the same empty query as the case that passes none.
         return resultDropped(r.listOrderItemAddOns("l1", "o1", "s1", "t1", ProductLinkTypeENUM::unknown));
     },
     "GET", "/tenants/t1/stores/s1/orders/o1/items/l1/addons", "", std::nullopt, 200, saleItemsAnswer},
    {"PaymentMethodsWithoutLines",
     [](const OrderRepository& r) { return resultDropped(r.listAvailablePaymentMethodsForOrder("o1", "s1", "t1")); },
     "POST", "/tenants/t1/stores/s1/orders/o1/payment-methods", "", "{}", 200, salePaymentMethodsAnswer},
    {"PaymentMethodsWithAnEmptyLineList",
     [](const OrderRepository& r) {
         // An empty list is not the same as no list. It is sent as "orderItemUids":[], while
         // leaving the argument out, as in the case before, sends "{}".
         return resultDropped(r.listAvailablePaymentMethodsForOrder("o1", "s1", "t1", QList<QString>{}));
     },
     "POST", "/tenants/t1/stores/s1/orders/o1/payment-methods", "", R"({"orderItemUids":[]})", 200,
     salePaymentMethodsAnswer},
    {"SettlementWithoutStatusCheck",
     [](const OrderRepository& r) {
         // With nullopt, checkStatus is left out of the query instead of being sent as false.
         // includeDisplayMessages=true goes along here as well as in the case that does check the
         // status.
         return resultDropped(r.getOrderSettlement(std::nullopt, "o1", "st1", "s1", "t1"));
     },
     "GET", "/tenants/t1/stores/s1/orders/o1/settlements/st1", "includeDisplayMessages=true", std::nullopt, 200,
     saleSettlementAnswer},
    {"SettlementWithStatusCheck",
     [](const OrderRepository& r) { return resultDropped(r.getOrderSettlement(true, "o1", "st1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/orders/o1/settlements/st1", "checkStatus=true&includeDisplayMessages=true", std::nullopt,
     200, saleSettlementAnswer},
    {"DeleteSettlement", [](const OrderRepository& r) { return r.deleteOrderSettlement("o1", "st1", "s1", "t1"); },
     "DELETE", "/tenants/t1/stores/s1/orders/o1/settlements/st1", "", std::nullopt, 204, saleNoAnswer},
    {"DeleteSettlementNotForced",
     [](const OrderRepository& r) { return r.deleteOrderSettlement("o1", "st1", "s1", "t1", false); }, "DELETE",
     "/tenants/t1/stores/s1/orders/o1/settlements/st1", "forceDelete=false", std::nullopt, 204, saleNoAnswer},
    {"CreateSettlementWithoutParameters",
     [](const OrderRepository& r) {
         return resultDropped(r.createOrderSettlement(cardSettlement(), "o1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/orders/o1/settlements", "", R"({"amount":13500,"storePaymentMethodUid":"spm-1"})",
     200, saleSettlementAnswer},
    {"PayASettlement",
     [](const OrderRepository& r) {
         // Posts the same body as creating a settlement, but below an existing one, st1, and the
         // answer is read as an order and not as a settlement.
         return resultDropped(r.createPaymentForSettlement(cardSettlement(), "o1", "st1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/orders/o1/settlements/st1/payment-settlements", "",
     R"({"amount":13500,"storePaymentMethodUid":"spm-1"})", 200, saleOrderAnswer},
    {"RefundAPrePayment",
     [](const OrderRepository& r) {
         // The amount keeps its sign on the wire: -5000 is sent as -5000, so the caller supplies
         // the negative value. The settlement being refunded is named in the body, not in the
         // path.
         SettlementRefundCreate refund;
         refund.amount = -5000;
         refund.settlementCode = "CASH";
         refund.referencingSettlementUid = "pre-1";
         return resultDropped(r.createOrderPrePaymentRefundSettlement(refund, "o1", "s1", "t1"));
     },
     "POST", "/tenants/t1/stores/s1/orders/o1/pre-payments/refund", "",
     R"({"amount":-5000,"settlementCode":"CASH","referencingSettlementUid":"pre-1"})", 200, saleSettlementAnswer},
    {"LoyaltyBalance",
     [](const OrderRepository& r) {
         return resultDropped(r.getLoyaltyProgramMemberBalanceForCustomerForOrder("o1", "t1"));
     },
     "GET", "/tenants/t1/orders/o1/loyalty", "", std::nullopt, 200, saleBalanceAnswer},
    {"ProfraktAlwaysPrints",
     [](const OrderRepository& r) { return resultDropped(r.createProfraktDeliveryForOrder("d1", "o1", "s1", "t1")); },
     "POST", "/tenants/t1/stores/s1/orders/o1/deliveries/d1/profrakt", "", R"({"autoPrint":true})", 200,
     saleDeliveryAnswer},
    {"ConsentOfTheSubscription",
     [](const OrderRepository& r) { return resultDropped(r.getOrderConsentForOrder("o1", "s1", "t1")); }, "GET",
     "/tenants/t1/stores/s1/orders/o1/consents", "orderConsentType=SUBSCRIPTION", std::nullopt, 200, saleItemsAnswer},
    {"AskForTheSubscription",
     [](const OrderRepository& r) { return r.askForSubscriptionCustomerConsentOnOrder("o1", "s1", "t1"); }, "POST",
     "/tenants/t1/stores/s1/orders/o1/consents", "", R"({"type":"SUBSCRIPTION"})", 204, saleNoAnswer},
};

class SaleWire : public ::testing::TestWithParam<SaleCase> {
protected:
    // Must be declared before the repository, whose initialiser uses it; members are initialised
    // in the order of declaration. GoogleTest builds a new fixture for each case, so no recorded
    // request carries over to the next.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
    OrderRepository repository{tallyra::test::coreApiOver(client)};
};

auto saleCaseName = [](const auto& info) { return std::string(info.param.name); };

// A device context of the tenant "tenant-1" as the process-wide one; read or not.
class SaleDeviceContext {
public:
    // Builds the chain from the bottom up: the storage on a temporary folder, the manager on the
    // storage, then the manager's registration in AppRoot, and init last. With read set to false
    // it stops there, so the manager is registered and initialised but has been given neither
    // onboarding data nor device info, and the searches by number must throw.
    explicit SaleDeviceContext(bool read)
    {
        DeviceStorage::Options o;
        o.folder = m_dir.filePath("data");
        o.appVersion = "2.0.0";
        m_storage = std::make_unique<DeviceStorage>(o);
        m_device = std::make_unique<DeviceManager>(m_storage.get(), BuildStageENUM::beta);
        AppRoot::self().replace<DeviceManager>(m_device.get());
        runTask(m_device->init());
        if (read) {
            runTask(m_device->createOnboardingData(m_device->currentOnboardingData()));
            // The device info comes from the tenant fixture. Its tenant is the "tenant-1" that the
            // tests later expect in the search path, so changing that fixture changes the expected
            // URLs.
            runTask(m_device->setDeviceInfo(DeviceInfo::fromTallyraCore(api::DeviceInfoResponseSchema::fromJson(
                tallyra::test::loadWireFixture("tenant", "device_info.json")))));
        }
    }
    // AppRoot was handed a plain pointer while m_device keeps the ownership. The body of a
    // destructor runs before the members are destroyed, so the registration is gone before the
    // manager is.
    ~SaleDeviceContext() { AppRoot::self().replace<DeviceManager>(nullptr); }
    SaleDeviceContext(const SaleDeviceContext&) = delete;
    SaleDeviceContext& operator=(const SaleDeviceContext&) = delete;

private:
    // Put back after the device, which takes its tenant's zone.
    ScopedLocalTimeZone m_zone{localTimeZone()};
    // Members are destroyed in reverse order: first the manager, which holds a plain pointer to
    // the storage, then the storage, and then this folder. Moving the folder below them would
    // delete it while they still exist.
    QTemporaryDir m_dir;
    std::unique_ptr<DeviceStorage> m_storage;
    std::unique_ptr<DeviceManager> m_device;
};

// A page of n copies of the order fixture, numbered 1..n.
QByteArray saleOrdersPage(int n)
{
    const api::Json order = tallyra::test::loadWireFixture("orders", "order.json");
    api::Json items = api::Json::array();
    for (int i = 1; i <= n; ++i) {
        api::Json copy = order;
        copy["orderUid"] = "order-" + std::to_string(i);
        items.push_back(copy);
    }
    api::Json page = tallyra::test::onePage(items);
    // The total stays 45 whatever n is. A page of 30 therefore announces 15 more orders, which
    // lets a test tell whether a caller goes on to fetch the rest.
    page["paging"]["totalCount"] = 45;
    return QByteArray::fromStdString(page.dump());
}

} // namespace

TEST_P(SaleWire, SendsWhatTheOperationHolds)
{
    const auto& c = GetParam();
    // The answer has to be in place before the call is run, since the recording client replies
    // with whatever it holds at that moment.
    client->answer = RecordingClient::respond(c.status, c.answer());
    runTask(c.call(repository));
    tallyra::test::expectSentAsCase(*client, c);
}

INSTANTIATE_TEST_SUITE_P(Orders, SaleWire, ::testing::ValuesIn(kSaleWireCases), saleCaseName);

TEST(OrderRepositoryByNumber, TheOrderNumberAsksForOneOrderOfTheDevicesTenant)
{
    // Has to exist before the call: getOrderByOrderNumber takes no tenant and finds it through the
    // registered device. As a local declared first, it is also destroyed last.
    SaleDeviceContext device(true);
    auto client = std::make_shared<RecordingClient>();
    const OrderRepository orders(tallyra::test::coreApiOver(client));

    client->answer = RecordingClient::respond(200, saleEmptyPageAnswer());
    // A page without items gives nullopt and does not throw, so a caller can tell an unknown
    // number from a failed request.
    EXPECT_EQ(runTask(orders.getOrderByOrderNumber("1001")), std::nullopt);
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/tenant-1/orders/search");
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded),
              "pageNumber=1&pageSize=1&sortBy=lastModifiedAt&sortDirection=DESC");
    // Compared as text, so the order of the keys and the empty enumeration lists count as well as
    // the filter. The number is sent as a string, "1001", under orderNumber.
    EXPECT_EQ(client->sent[0].bodyText(), QString::fromStdString(saleSearchBody("orderNumber", "1001")));

    // Replaces the answer for the second call on the same client. "order-1" below is the uid that
    // saleOrdersPage writes into its first copy, so a match shows that the item of the page was
    // returned.
    client->answer = RecordingClient::respond(200, saleOrdersPage(1));
    const std::optional<Order> found = runTask(orders.getOrderByOrderNumber("1001"));
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->orderUid, "order-1");
}

TEST(OrderRepositoryByNumber, TheServiceNumberGivesTheFirstPageOnly)
{
    SaleDeviceContext device(true);
    auto client = std::make_shared<RecordingClient>();
    const OrderRepository orders(tallyra::test::coreApiOver(client));

    // The page holds 30 orders and reports 45 in total, so a repository that followed the paging
    // would have a reason to ask for page 2.
    client->answer = RecordingClient::respond(200, saleOrdersPage(30));
    const QList<Order> found = runTask(orders.getOrdersByServiceNumber("S-77"));
    ASSERT_EQ(found.size(), 30);
    EXPECT_EQ(found.first().orderUid, "order-1");
    EXPECT_EQ(found.last().orderUid, "order-30");
    // One request shows that the search stops at the first page: orders 31 to 45 are neither
    // fetched nor signalled to the caller as left out.
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(QUrlQuery(client->sent[0].url).toString(QUrl::FullyDecoded),
              "pageNumber=1&pageSize=30&sortBy=lastModifiedAt&sortDirection=DESC");
    EXPECT_EQ(client->sent[0].bodyText(), QString::fromStdString(saleSearchBody("serviceNumber", "S-77")));
}

TEST(OrderRepositoryByNumber, FailWithoutACallBeforeTheDeviceContextIsRead)
{
    // Registered and initialised, but without the data that names a tenant.
    SaleDeviceContext device(false);
    auto client = std::make_shared<RecordingClient>();
    const OrderRepository orders(tallyra::test::coreApiOver(client));
    // Any exception is accepted, since the type is not fixed here. What matters is the check at
    // the end: the failure comes before a request is made, so nothing goes out with a missing
    // tenant in its path.
    EXPECT_ANY_THROW(runTask(orders.getOrderByOrderNumber("1001")));
    EXPECT_ANY_THROW(runTask(orders.getOrdersByServiceNumber("S-77")));
    EXPECT_TRUE(client->sent.isEmpty());
}

TEST(OrderRepositoryByNumber, ARefusalOfTheInnerSearchReachesTheCallerOnce)
{
    SaleDeviceContext device(true);
    auto client = std::make_shared<RecordingClient>();
    const OrderRepository orders(tallyra::test::coreApiOver(client));
    // The search by number runs through the tenant search, so this refusal passes through two
    // repository calls. It must still arrive as one TallyraCoreApiException with the backend's
    // code intact.
    client->answer = RecordingClient::respond(400, R"({"code":"ErrInvalidQuery","message":"bad query"})");
    try {
        runTask(orders.getOrderByOrderNumber("1001"));
        FAIL() << "found";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrInvalidQuery");
    }
    // Also shows that a refused search is not sent again.
    EXPECT_EQ(client->sent.size(), 1);
}

TEST(OrderRepositoryAnswers, OrdersSettlementsAndPaymentsComeBackAsModels)
{
    auto client = std::make_shared<RecordingClient>();
    const OrderRepository orders(tallyra::test::coreApiOver(client));

    client->answer = RecordingClient::respond(200, saleOrderAnswer());
    const Order order = runTask(orders.getOrder("order-1", "store-1", "tenant-1"));
    // Checked for being filled and not for a value, so the test does not depend on which uid the
    // fixture holds.
    EXPECT_FALSE(order.orderUid.isEmpty());

    client->answer = RecordingClient::respond(200, saleSettlementAnswer());
    const Settlement settlement = runTask(orders.createOrderSettlement(cardSettlement(), "o1", "s1", "t1"));
    EXPECT_FALSE(settlement.settlementUid.isEmpty());

    // Written out here instead of read from a fixture; the amount below is compared with this
    // text. 4000 must come back as 4000, so the model applies no scaling to it.
    client->answer = RecordingClient::respond(
        200,
        R"({"items":[{"amount":4000,"createdAt":"2024-04-02T08:30:00.000Z","externalReference":"KID 4711",)"
        R"("paidAt":"2024-04-02T08:30:00.000Z","paymentUid":"pay-1","paymentSettlementUid":"st1",)"
        R"("orderReceiptUid":"","createdBy":"user-1"}]})");
    const QList<SettlementPayment> payments = runTask(orders.listPaymentsForSettlement("o1", "st1", "s1", "t1"));
    ASSERT_EQ(payments.size(), 1);
    EXPECT_EQ(payments[0].amount, 4000);

    client->answer = RecordingClient::respond(200, saleBalanceAnswer());
    // The answer is an object, {"balance":1250}, and the repository hands back the bare number.
    EXPECT_EQ(runTask(orders.getLoyaltyProgramMemberBalanceForCustomerForOrder("o1", "t1")), 1250);

    client->answer = RecordingClient::respond(409, R"({"code":"ErrOrderLocked","message":"The order is being paid"})");
    try {
        // The 409 has to surface even though a deletion returns nothing: a caller that gets no
        // exception may take the line as deleted.
        runTask(orders.deleteOrderItem("l1", "o1", "s1", "t1"));
        FAIL() << "deleted";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrOrderLocked");
    }
}

TEST(OrderRepositoryAnswers, ARefusedSettlementLeavesItsParametersOutOfTheLog)
{
    QStringList lines;
    // The sink is shared by the whole process and holds a reference to the local list, so it must
    // be removed before the list goes out of scope. The checks up to the removal are EXPECT and
    // not ASSERT, because an ASSERT that fails would return early and leave the sink installed.
    setNamedLogSink([&lines](const QString& name, const QString& message) { lines.append(name + ": " + message); });
    auto client = std::make_shared<RecordingClient>();
    const OrderRepository orders(tallyra::test::coreApiOver(client));
    // The answer repeats none of the values searched for below, so finding one in a log line would
    // mean that it came from the request.
    client->answer = RecordingClient::respond(400, R"({"code":"ErrGiftcardInvalid","message":"Unknown gift card"})");
    OrderSettlementCreate giftcard = cardSettlement();
    giftcard.parameters = QList<SettlementParameterRequest>{{"GIFTCARD_NUMBER", "6001234599"}, {"CVC", "7319"}};
    EXPECT_THROW(runTask(orders.createOrderSettlement(giftcard, "o1", "s1", "t1")), TallyraCoreApiException);
    EXPECT_THROW(runTask(orders.sendOrderReceipt("ingrid@example.no", "o1", OrderEmailTypeENUM::receipt, "s1", "t1")),
                 TallyraCoreApiException);
    setNamedLogSink({});
    // Without this the loop would pass on an empty list and prove nothing: the refusals have to be
    // logged, just without the card number, the code or the address.
    EXPECT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains("6001234599")) << line.toStdString();
        EXPECT_FALSE(line.contains("7319")) << line.toStdString();
        EXPECT_FALSE(line.contains("ingrid@example.no")) << line.toStdString();
    }
}

TEST(OrderRepositoryAnswers, AClearedDeliveryDateGoesAsNull)
{
    auto client = std::make_shared<RecordingClient>();
    const OrderRepository orders(tallyra::test::coreApiOver(client));
    client->answer = RecordingClient::respond(200, saleDeliveryAnswer());
    OrderDeliveryUpdate update;
    // A shipping part with nothing filled in, so a date key in the sent body can come from the
    // cleared flags alone.
    update.shipping = OrderDeliveryShippingRequest::empty(std::nullopt);
    OrderDeliveryDatesCleared cleared;
    cleared.expectedDeliveryDate = true;
    // The same update is sent twice, with and without the flags, and the order matters because the
    // checks go by position. sent[0] must hold "expectedDeliveryDate":null, and sent[1] must lack
    // the key. A model with an unset date cannot express that difference by itself, hence the
    // separate argument.
    runTask(orders.updateOrderDelivery(update, "d1", "o1", "s1", "t1", cleared));
    runTask(orders.updateOrderDelivery(update, "d1", "o1", "s1", "t1"));
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/t1/stores/s1/orders/o1/deliveries/d1");
    const auto clearing = nlohmann::json::parse(client->sent[0].bodyText().value_or("{}").toStdString());
    ASSERT_TRUE(clearing["shipping"].contains("expectedDeliveryDate"));
    EXPECT_TRUE(clearing["shipping"]["expectedDeliveryDate"].is_null());
    // The flag for this date was not set, so the key must be absent; clearing one date must not
    // send null for the other.
    EXPECT_FALSE(clearing["shipping"].contains("agreedDeliveryDate"));
    const auto keeping = nlohmann::json::parse(client->sent[1].bodyText().value_or("{}").toStdString());
    EXPECT_FALSE(keeping["shipping"].contains("expectedDeliveryDate"));
}

namespace {

// A reserved quantity becomes a single reservation belonging to some other order. With 400 ordered
// and 200 reserved, 200 are left to give out; with the default of 0 the list of reservations stays
// empty.
PurchaseOrderItem reservationPurchaseLine(const char* uid, const char* productUid, qint64 quantity, const char* note,
                                          qint64 reserved = 0)
{
    PurchaseOrderItem line;
    line.purchaseOrderItemUid = uid;
    line.productUid = productUid;
    line.quantityOrdered = quantity;
    line.note = note;
    if (reserved > 0) {
        OrderItemReservation r;
        r.orderUid = "order-old";
        r.orderItemUid = "line-old";
        r.quantity = reserved;
        line.reservations.append(r);
    }
    return line;
}

PurchaseRequestOrder reservationRequestOrder(const char* orderUid, QList<PurchaseRequestOrderItem> items)
{
    PurchaseRequestOrder order;
    order.orderUid = orderUid;
    order.items = std::move(items);
    return order;
}

// The total is passed in and not summed up, so it has to agree with the orders: 100 + 200 = 300
// for the bike and 100 + 100 = 200 for the helmet.
PurchaseRequestProduct reservationRequestedProduct(const char* productUid, qint64 total,
                                                   QList<PurchaseRequestOrder> orders)
{
    PurchaseRequestProduct p;
    p.productUid = productUid;
    p.totalQuantityOrdered = total;
    p.orders = std::move(orders);
    return p;
}

// A bike asked for by two orders without notes (300 in all), a helmet asked for once with an
// engraving and once without.
QList<PurchaseRequestProduct> reservationRequests()
{
    return {
        reservationRequestedProduct("prod-bike", 300,
                                    {reservationRequestOrder("order-1", {{"line-1a", 100, "", 1}}),
                                     reservationRequestOrder("order-2", {{"line-2a", 200, "", 1}})}),
        reservationRequestedProduct(
            "prod-helmet", 200,
            {reservationRequestOrder("order-3", {{"line-3a", 100, "Engraving: Ola", 1}, {"line-3b", 100, "", 2}})}),
    };
}

// Builds the expected text of one reservation request. ordered_json keeps the keys as inserted,
// while plain json would sort them and break the comparison. There is one entry for each order
// line, so an order with two lines appears twice, as order-3 does for the helmets. No quantity is
// sent.
QString reservationBody(const char* purchaseLineUid, const QList<std::pair<const char*, const char*>>& lines)
{
    nlohmann::ordered_json orders = nlohmann::ordered_json::array();
    for (const auto& [order, line] : lines)
        orders.push_back({{"orderUid", order}, {"orderItemUid", line}});
    const nlohmann::ordered_json body = {
        {"uid", purchaseLineUid}, {"reservationType", "PURCHASEORDER"}, {"orders", orders}};
    return QString::fromStdString(body.dump());
}

} // namespace

TEST(OrderRepositoryReservations, EachMatchingPurchaseLineReservesAllLinesOfItsProduct)
{
    struct ReservationCase {
        const char* name;
        QList<PurchaseOrderItem> lines;
        // The expected requests in the order of the purchase lines; an empty list means that
        // nothing may be sent.
        QList<QString> bodies;
    };
    const QString bikes = reservationBody("poi-b", {{"order-1", "line-1a"}, {"order-2", "line-2a"}});
    const QString helmets = reservationBody("poi-h", {{"order-3", "line-3a"}, {"order-3", "line-3b"}});
    // A line without a note is measured by its unreserved quantity against the product's whole
    // total: 300 covers 300, but 400 - 200 = 200 does not. A line with a note must equal a
    // requested line in both note and quantity: "Engraving: Ola" with 100 matches line-3a, with
    // 200 it does not. A match reserves all lines of the product, so the helmet request also names
    // line-3b, which has no note. Each purchase line is judged on its own, so 500 bikes match even
    // after poi-b has taken the same 300.
    const ReservationCase cases[] = {
        {"an unreserved quantity that covers the whole request",
         {reservationPurchaseLine("poi-b", "prod-bike", 300, "")},
         {bikes}},
        {"an unreserved quantity short of the request",
         {reservationPurchaseLine("poi-b", "prod-bike", 400, "", 200)},
         {}},
        {"a line without a note and a product with noted lines",
         {reservationPurchaseLine("poi-h", "prod-helmet", 100, "")},
         {}},
        {"the note and the quantity of a noted line",
         {reservationPurchaseLine("poi-h", "prod-helmet", 100, "Engraving: Ola")},
         {helmets}},
        {"the note with another quantity",
         {reservationPurchaseLine("poi-h", "prod-helmet", 200, "Engraving: Ola")},
         {}},
        {"a product nobody asked for", {reservationPurchaseLine("poi-x", "prod-lock", 100, "")}, {}},
        {"two lines of the same product, each reserving all of it",
         {reservationPurchaseLine("poi-b", "prod-bike", 300, ""),
          reservationPurchaseLine("poi-x", "prod-lock", 100, ""),
          reservationPurchaseLine("poi-b2", "prod-bike", 500, "")},
         {bikes, reservationBody("poi-b2", {{"order-1", "line-1a"}, {"order-2", "line-2a"}})}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new client for each case, so the count of sent requests starts at zero.
        auto client = std::make_shared<RecordingClient>();
        client->answer = RecordingClient::respond(204, {});
        const OrderRepository orders(tallyra::test::coreApiOver(client));
        PurchaseOrder purchaseOrder;
        purchaseOrder.items = c.lines;
        runTask(orders.updateReservationsToPurchaseOrder(purchaseOrder, reservationRequests(), "t1"));
        // An ASSERT, since the loop below indexes sent by the number of expected bodies and must
        // not run when fewer requests were made.
        ASSERT_EQ(client->sent.size(), c.bodies.size());
        for (qsizetype i = 0; i < c.bodies.size(); ++i) {
            EXPECT_EQ(client->sent[i].method, "POST");
            EXPECT_EQ(client->sent[i].url.path(), "/tenants/t1/orders/reservations");
            EXPECT_EQ(client->sent[i].bodyText(), c.bodies[i]);
        }
    }
}

TEST(OrderRepositoryReservations, TheFirstFailureEndsTheUpdatesAndKeepsTheEarlierOnes)
{
    auto client = std::make_shared<RecordingClient>();
    const QString path = QStringLiteral("/tenants/t1/orders/reservations");
    // The answers are used up in this order: 204 for poi-b, 409 for poi-h. The third is there for
    // poi-b2 and must be left over.
    client->script("POST", path, 204, {});
    client->script("POST", path, 409, R"({"code":"ErrReservationExceeded","message":"Too much reserved"})");
    client->script("POST", path, 204, {});
    const OrderRepository orders(tallyra::test::coreApiOver(client));
    PurchaseOrder purchaseOrder;
    purchaseOrder.items = {reservationPurchaseLine("poi-b", "prod-bike", 300, ""),
                           reservationPurchaseLine("poi-h", "prod-helmet", 100, "Engraving: Ola"),
                           reservationPurchaseLine("poi-b2", "prod-bike", 300, "")};
    try {
        runTask(orders.updateReservationsToPurchaseOrder(purchaseOrder, reservationRequests(), "t1"));
        FAIL() << "all reserved";
    } catch (const TallyraCoreApiException& e) {
        EXPECT_EQ(e.errorCode(), "ErrReservationExceeded");
    }
    // Two requests and no third: the updates stop at the refusal, and no request goes out to take
    // back the reservation already made for poi-b. A caller that sees the exception has to expect
    // some lines to be reserved.
    ASSERT_EQ(client->sent.size(), 2);
    EXPECT_TRUE(client->sent[0].bodyText()->contains("poi-b"));
    EXPECT_TRUE(client->sent[1].bodyText()->contains("poi-h"));
    EXPECT_EQ(client->unusedScripts(), 1);
}

TEST(OrderRepositoryReservations, ALineReservedOnAnotherStoresPurchaseOrder)
{
    auto client = std::make_shared<RecordingClient>();
    client->answer = RecordingClient::respond(200, saleOrderAnswer());
    const OrderRepository orders(tallyra::test::coreApiOver(client));
    // Filled by position: the seller's store, its purchase order, the line on it and the quantity.
    // The path names the store that holds the order, s1, and the seller's store-2 appears in the
    // body alone, so swapping the two would reserve for the wrong side.
    const InterStoreReservationCreate create{"store-2", "po-9", "poi-9", 100};
    runTask(orders.reserveOrderItemFromAnotherStoresPurchaseOrder(create, "l1", "o1", "s1", "t1"));
    ASSERT_EQ(client->sent.size(), 1);
    EXPECT_EQ(client->sent[0].method, "POST");
    EXPECT_EQ(client->sent[0].url.path(), "/tenants/t1/stores/s1/orders/o1/items/l1/inter-store-reservations");
    EXPECT_EQ(client->sent[0].bodyText(),
              R"({"sellerStoreUid":"store-2","sellerPurchaseOrderUid":"po-9","sellerPurchaseOrderItemUid":"poi-9",)"
              R"("quantity":100})");
}
