/*
 * Checks the order search of a StandinServer held in the test process by calling answer() with a
 * method, a path, a bearer token and a JSON body, with no network client in between. The fixture
 * signs in first and keeps the access token that the later requests carry. Its search() helper
 * posts a body of criteria and checks the status, while total() and numbers() reduce the answered
 * page to what the tests compare. Most expectations are fixed counts and order numbers of the demo
 * data, so a change to that data has to be followed here. The later tests also change and delete
 * orders through the order operations and search again, to see that both give the same picture.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is not a JSON object gives an empty object, and Qt answers a missing key with an
// undefined value that turns into "", 0 or an empty array. That is why the tests can chain value()
// calls without checking each step: a wrong answer shows up as a failed comparison, not as a
// crash.
QJsonObject orderSearchObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// Kari Nordmann signed in on Storgata, Kasse 1. The demo has 48 confirmed orders of Storgata
// (70001 to 70045, and 90001 to 90003 waiting on the purchase order being received, created on
// 4 November after all the others) and five orders of other states (70046 to 70050) beside the
// sales history.
class StandinOrderSearch : public ::testing::Test {
protected:
    // Signing in takes two steps that must keep their order: linking the device gives a device
    // token, and that token authorizes the login that gives the access token. A failed ASSERT here
    // makes gtest skip the test body, so no test runs with an empty token.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        // The link request is the only one sent without a bearer token, since the device has none
        // before it.
        const auto linked = server.answer("POST", "/device/DEMO1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + orderSearchObject(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        // From here on the device token is no longer needed: the requests of the tests carry this
        // one.
        access = "Bearer " + orderSearchObject(login.body).value("accessToken").toString().toLatin1();
    }
    // The query string is part of the path handed to answer(), so it has to bring its own question
    // mark. The status is checked in here, which means that a bare call to search() is already a
    // test that the request is accepted.
    QJsonObject search(const QByteArray& body, const QString& query = QStringLiteral("?pageNumber=1&pageSize=30"),
                       int status = 200)
    {
        const auto a = server.answer("POST", "/tenants/tenant-demo/orders/search" + query, access, body);
        // EXPECT and not ASSERT, because gtest's ASSERT macros can only return from a function
        // without a result. After a wrong status the caller goes on with whatever object the body
        // held.
        EXPECT_EQ(a.status, status) << body.constData() << " " << a.body.constData();
        return orderSearchObject(a.body);
    }
    // Counts all matches, not the items on the page: page 2 of 48 orders lists 18 and still has a
    // total of 48. An answer without paging gives 0, so a case that expects 0 relies on the status
    // check in search() to tell an empty result from a refusal.
    static int total(const QJsonObject& page) { return page.value("paging").toObject().value("totalCount").toInt(); }
    // Keeps the order of the page, so comparing this list also checks the sorting.
    static QStringList numbers(const QJsonObject& page)
    {
        QStringList out;
        for (const auto& o : page.value("items").toArray())
            out << o.toObject().value("orderNumber").toString();
        return out;
    }

    // gtest builds a new fixture for each test, so each one has its own server object and signs in
    // again.
    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

const QByteArray kConfirmedOfStorgata =
    R"({"storeUids":["store-demo-1"],"organizationUids":["organization-demo"],"orderStates":["CONFIRMED"],"orderTypes":["ORDER"],"isCustomerOrder":false,"deviationTypes":[]})";

TEST_F(StandinOrderSearch, PagesTheConfirmedOrdersOfAStoreThirtyAtATime)
{
    // Sorted by creation, the 45 orders from 70001 come first and the three from 90001 last, so
    // page 1 holds 70001 to 70030.
    const QJsonObject first =
        search(kConfirmedOfStorgata, "?pageNumber=1&pageSize=30&sortBy=createdAt&sortDirection=ASC");
    EXPECT_EQ(total(first), 48);
    EXPECT_EQ(numbers(first).size(), 30);
    EXPECT_EQ(numbers(first).first(), "70001");
    const QJsonObject second =
        search(kConfirmedOfStorgata, "?pageNumber=2&pageSize=30&sortBy=createdAt&sortDirection=ASC");
    EXPECT_EQ(numbers(second).size(), 18);
    // Page 2 starts with 70031, which puts 70045 at index 14 and the three late orders at 15 to
    // 17. Together with the size of 18 this shows that no order is lost or repeated where the
    // pages meet.
    EXPECT_EQ(numbers(second).mid(14), (QStringList{"70045", "90001", "90002", "90003"}));
    const QJsonObject newest =
        search(kConfirmedOfStorgata, "?pageNumber=1&pageSize=30&sortBy=lastModifiedAt&sortDirection=DESC");
    // The three late orders stand as 90001, 90002, 90003 here as well as in the ascending list, so
    // the descending list is not simply the ascending one read backwards.
    EXPECT_EQ(numbers(newest).mid(0, 4), (QStringList{"90001", "90002", "90003", "70045"}));
}

TEST_F(StandinOrderSearch, RefusesOtherSortKeysWithCodeAndMessage)
{
    // The expected status of 400 is passed on to search(), which would otherwise report the
    // refusal as a failure.
    const QJsonObject refused = search(kConfirmedOfStorgata, "?pageNumber=1&pageSize=30&sortBy=orderNumber", 400);
    EXPECT_FALSE(refused.value("code").toString().isEmpty());
    EXPECT_FALSE(refused.value("message").toString().isEmpty());
    // These calls need no EXPECT of their own, since search() expects 200. They leave out
    // sortDirection, so they also show that a sort key is accepted without one.
    for (const char* key : {"createdAt", "lastModifiedAt", "settledAt", "validUntil"})
        search(kConfirmedOfStorgata, QStringLiteral("?pageNumber=1&pageSize=30&sortBy=%1").arg(key));
}

TEST_F(StandinOrderSearch, AnswersEveryCriterionTheListsSend)
{
    // The name is only printed when a case fails; the body is sent as it stands and the expected
    // number is compared with the total, so it may be larger than a page.
    struct Case {
        const char* name;
        QByteArray body;
        // An empty list sets no limit: the unpaid case sends no stores and still expects 2 orders.
        // Criteria of different kinds must all hold, which the text "7004" shows: it is part of
        // 70040 to 70049, but only 70040 to 70045 are confirmed, hence 6. The 9 for the name and
        // the telephone is the run 70003, 70008 and so on up to 70043, one order in five.
        int expected;
    } const cases[] = {
        {"unpaid", R"({"orderStatuses":["UNPAID"],"storeUids":[],"deviationTypes":[]})", 2},
        {"canceled", R"({"orderStatuses":["CANCELED"],"storeUids":["store-demo-1"]})", 1},
        {"parked in Bryggen", R"({"orderStates":["PARKED"],"storeUids":["store-demo-2"]})", 1},
        {"number", R"({"orderNumber":"70023"})", 1},
        {"service number", R"({"serviceNumber":"5001"})", 3},
        {"text: a name", R"({"query":"rahman","orderStates":["CONFIRMED"]})", 9},
        {"text: a telephone", R"({"query":"98765432","orderStates":["CONFIRMED"]})", 9},
        {"text: a number", R"({"query":"7004","orderStates":["CONFIRMED"]})", 6},
        {"seller", R"({"tenantUserUids":["user-demo-2"],"orderStates":["CONFIRMED"]})", 15},
        {"customer orders only", R"({"isCustomerOrder":true,"orderStates":["CONFIRMED"]})", 30},
        {"product", R"({"productUids":["product-demo-missing"],"orderStates":["CONFIRMED"]})", 30},
        {"not in stock", R"({"stockStatuses":["NOT_IN_STOCK"],"orderStates":["CONFIRMED"]})", 18},
        {"created on 1 March",
         R"({"createdAtFrom":"2026-03-01T00:00:00Z","createdAtTo":"2026-03-01T23:59:59Z","orderStates":["CONFIRMED"]})",
         2},
        {"delivered from Bryggen", R"({"deliverFromStoreUids":["store-demo-2"],"orderStates":["CONFIRMED"]})", 0},
        {"with deviations", R"({"hasDeviations":true,"orderStates":["CONFIRMED"]})", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(total(search(c.body)), c.expected) << c.name;
}

// What a customer's order list sends: its uid, every state but canceled, orders, offers and
// payments, the device's organization and the rest empty.
QByteArray customerOrdersBody(const char* customerUid, const char* extra = "",
                              const char* organization = "organization-demo")
{
    // The third value is pasted in after the last member, so it must begin with its own comma:
    // ,"query":"7004" gives "includeStockInfo":false,"query":"7004"}. All three values are filled
    // in by one arg() call, so a percent sign inside one of them is not taken for a placeholder.
    return QStringLiteral(R"({"customerUid":"%1","orderStates":["COMPLETE","PARKED","CONFIRMED","OPEN"],)"
                          R"("orderTypes":["ORDER","OFFER","PAYMENT"],"organizationUids":["%2"],"storeUids":[],)"
                          R"("deliverFromStoreUids":[],"orderStatuses":[],"settleStates":[],"deliveryStates":[],)"
                          R"("orderHandlingStates":[],"orderHandlingUids":[],"tenantUserUids":[],"stockStatuses":[],)"
                          R"("reservationTypes":[],"productUids":[],"productGroupUids":[],"isCustomerOrder":false,)"
                          R"("includeStockInfo":false%3})")
        .arg(QLatin1String(customerUid), QLatin1String(organization), QLatin1String(extra))
        .toUtf8();
}

TEST_F(StandinOrderSearch, ACustomersOrderListHoldsThatCustomersOrdersOnly)
{
    // The lists below are compared in order, so they depend on this sort. For cust-demo-5 it puts
    // 70048 between 70018 and 70013: the place follows the time of the last change, not the
    // number.
    const QString newestFirst = QStringLiteral("?pageNumber=1&pageSize=30&sortBy=lastModifiedAt&sortDirection=DESC");
    struct Case {
        const char* name;
        QByteArray body;
        QStringList numbers;
    } const cases[] = {
        // The orders of the demo deliveries were all changed last on 2 January, before every demo
        // order of the search; among themselves they keep the deliveries' order.
        {"Lars: his canceled order left out, his three delivered or to be delivered in, his order of two "
         "helmets on the purchase order first",
         customerOrdersBody("cust-demo-2"),
         {"90002", "70042", "70037", "70032", "70027", "70022", "70017", "70012", "70007", "70002", "200002", "200006",
          "200010"}},
        {"Aisha: her open order too, and her two parked ones with a delivery, her bike on the purchase order "
         "first",
         customerOrdersBody("cust-demo-5"),
         {"90003", "70043", "70038", "70033", "70028", "70023", "70018", "70048", "70013", "70008", "70003", "200003",
          "200008"}},
        {"Lars by a typed number", customerOrdersBody("cust-demo-2", R"(,"query":"7004")"), {"70042"}},
        {"Aisha's number does not find it for Lars", customerOrdersBody("cust-demo-2", R"(,"query":"70043")"), {}},
        {"Lars in another organization", customerOrdersBody("cust-demo-2", "", "organization-outlet"), {}},
        {"a customer without orders", customerOrdersBody("cust-demo-3"), {}},
    };
    for (const auto& c : cases) {
        const QJsonObject page = search(c.body, newestFirst);
        EXPECT_EQ(numbers(page), c.numbers) << c.name;
        // The total can be compared with the length of the list because each expected list fits on
        // one page; the longest have 13 orders.
        EXPECT_EQ(total(page), c.numbers.size()) << c.name;
    }

    // Ingrid has invoices in the sales history besides her demo orders: every one is hers, the
    // total counts them all and the pages go on past the first.
    const QJsonObject first = search(customerOrdersBody("cust-demo-1"), newestFirst);
    // Without this an empty result would pass: the loop would not run, and 0 listed would equal a
    // total of 0.
    ASSERT_GT(total(first), 10);
    int listed = 0;
    // Asks for page after page until as many orders have been seen as the total promises. With a
    // total of 70, for example, the pages would bring 30, 30 and 10.
    for (int pageNumber = 1; listed < total(first); ++pageNumber) {
        const QJsonObject page = search(
            customerOrdersBody("cust-demo-1"),
            QStringLiteral("?pageNumber=%1&pageSize=30&sortBy=lastModifiedAt&sortDirection=DESC").arg(pageNumber));
        const QJsonArray items = page.value("items").toArray();
        // Also what ends the loop when the pages run dry before the total is reached; otherwise it
        // would go on asking for ever.
        ASSERT_FALSE(items.isEmpty()) << "page " << pageNumber;
        for (const auto& o : items)
            EXPECT_EQ(o.toObject().value("customerUid").toString(), "cust-demo-1")
                << o.toObject().value("orderNumber").toString().toStdString();
        listed += int(items.size());
    }
    // The loop stops at the total or beyond it, so this catches pages that together hold more
    // orders than were counted.
    EXPECT_EQ(listed, total(first));
}

TEST_F(StandinOrderSearch, StockInfoOnlyWhenAsked)
{
    const QByteArray body = R"({"orderNumber":"70002"})";
    const QJsonObject plain = search(body);
    const QJsonObject line = plain.value("items").toArray().at(0).toObject().value("items").toArray().at(0).toObject();
    // Asks for the type and not the value, because toInt() would give 0 both for a missing figure
    // and for a real stock of none.
    EXPECT_FALSE(line.value("quantityStock").isDouble()) << "no stock figures unless asked";
    const QJsonObject withStock = search(R"({"orderNumber":"70002","includeStockInfo":true})");
    const QJsonObject order = withStock.value("items").toArray().at(0).toObject();
    // The order's status sums up its lines: one line in stock and one not make it partly in stock.
    EXPECT_EQ(order.value("stockStatus").toString(), "PARTLY_IN_STOCK") << "the helmet is there, the pump is not";
    const QJsonArray lines = order.value("items").toArray();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines.at(0).toObject().value("stockStatus").toString(), "IN_STOCK");
    // Hundredths again: 300 stands for three pieces.
    EXPECT_EQ(lines.at(0).toObject().value("quantityStock").toInt(), 300);
    EXPECT_EQ(lines.at(1).toObject().value("stockStatus").toString(), "NOT_IN_STOCK");
}

// Quantities on the wire are hundredths, reserved in a warehouse or not; a line's total is its
// price times its pieces.
TEST_F(StandinOrderSearch, DemoLinesCountHundredthsAndTotalTheirPieces)
{
    // Here line is the index into the order's items, counted from 0.
    struct LineCase {
        const char* order;
        int line;
        int quantityOrdered;
        int totalPrice;
    };
    const LineCase cases[] = {
        {"70002", 0, 200, 122000}, // two helmets reserved in Storgata Lager
        {"70002", 1, 100, 24900},  // one pump, not reserved
        {"70003", 0, 300, 74700},  // three pumps, not reserved
    };
    // Two helmets give 122000, which is 61000 for each of 2 pieces; three pumps give 3 times
    // 24900, or 74700. Multiplying by the quantity on the wire would make the totals a hundred
    // times too large.
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.order) + " line " + std::to_string(c.line));
        // The two raw strings close around the number and give {"orderNumber":"70002"}. Order
        // numbers are strings in the JSON, so the quotes belong there.
        const QJsonObject page = search(QByteArray(R"({"orderNumber":")") + c.order + R"("})");
        const QJsonObject order = page.value("items").toArray().at(0).toObject();
        const QJsonObject line = order.value("items").toArray().at(c.line).toObject();
        EXPECT_EQ(line.value("quantityOrdered").toInt(), c.quantityOrdered);
        EXPECT_EQ(line.value("totalPrice").toInt(), c.totalPrice);
    }
}

// The reserved quantity follows what is still to be handed out and not whether a warehouse holds
// it: 70003 has 300 reserved with no warehouse at all. Delivering moves the quantity from reserved
// to delivered, as 70050 shows with 0 and 200, while a canceled order has 0 in both.
TEST_F(StandinOrderSearch, AFoundOrderNamesItsCustomerAndHoldsWhatItHasNotHandedOut)
{
    struct HeldCase {
        const char* order;
        const char* customer;
        int reserved;
        int delivered;
    };
    const HeldCase cases[] = {
        {"70001", "Ingrid Solberg", 100, 0}, // confirmed, its helmet reserved in the store room
        {"70003", "Aisha Rahman", 300, 0},   // confirmed, its three pumps in no warehouse, not handed out
        {"70049", "Per Olsen", 100, 0},      // complete but its helmet not handed out
        {"70047", "Lars Eriksen", 0, 0},     // cancelled: holds nothing
        {"70050", "Siri Moen", 0, 200},      // delivered
        {"200001", "", 100, 0},              // its delivery is not delivered yet
    };
    for (const HeldCase& c : cases) {
        SCOPED_TRACE(c.order);
        const QJsonObject order =
            search(QByteArray(R"({"orderNumber":")") + c.order + R"("})").value("items").toArray().at(0).toObject();
        // The name is compared only for the rows that give one.
        if (*c.customer) {
            EXPECT_EQ(order.value("customerAddress").toObject().value("displayName").toString(), c.customer);
        }
        // Only the first line of each order is looked at, so the quantities in the table are those
        // of that line and not of the whole order.
        const QJsonObject line = order.value("items").toArray().at(0).toObject();
        EXPECT_EQ(line.value("quantityReserved").toInt(), c.reserved);
        EXPECT_EQ(line.value("quantityDelivered").toInt(), c.delivered);
    }
}

} // namespace

// The demo orders of the search are orders like the others for the operations that read one.
TEST_F(StandinOrderSearch, TheOrderOperationsReadADemoOrderAndKeepItOnceWhenChanged)
{
    // Takes the path below the tenant, so the same helper serves both the reads within a store and
    // the tenant-wide one.
    const auto read = [this](const QByteArray& path) {
        return server.answer("GET", "/tenants/tenant-demo" + path, access, {});
    };
    const auto inStorgata = read("/stores/store-demo-1/orders/search-order-70010");
    ASSERT_EQ(inStorgata.status, 200) << inStorgata.body.constData();
    const QJsonObject order = orderSearchObject(inStorgata.body);
    EXPECT_EQ(order.value("orderNumber").toString(), "70010");
    EXPECT_EQ(order.value("externalIds").toArray().at(0).toObject().value("value").toString(), "5001");
    // The uid of a demo order is search-order- followed by its number, so the read and the search
    // can be compared for the same order.
    EXPECT_EQ(
        order.value("items").toArray().size(),
        search(R"({"orderNumber":"70010"})").value("items").toArray().at(0).toObject().value("items").toArray().size())
        << "the same lines as the search shows";
    EXPECT_EQ(read("/orders/search-order-70046").status, 200) << "the tenant-wide read";
    // The same order that the tenant-wide read finds is a 404 here, because a read within a store
    // only finds the orders of that store.
    EXPECT_EQ(read("/stores/store-demo-1/orders/search-order-70046").status, 404) << "parked in Bryggen";
    EXPECT_EQ(read("/stores/store-demo-1/orders/search-order-70010/history").status, 200);
    EXPECT_EQ(read("/stores/store-demo-1/orders/search-order-99999").status, 404);

    // An empty object sets no criterion, so this counts every order the search knows. It has to be
    // taken before the changes below, which are measured against it.
    const int all = total(search("{}"));
    const auto parked =
        server.answer("PUT", "/tenants/tenant-demo/stores/store-demo-1/orders/search-order-70048/status", access,
                      R"({"status":"PARKED"})");
    ASSERT_EQ(parked.status, 200) << parked.body.constData();
    const QJsonObject found = search(R"({"orderNumber":"70048"})");
    ASSERT_EQ(total(found), 1) << "changed, and still listed once";
    EXPECT_EQ(found.value("items").toArray().at(0).toObject().value("orderState").toString(), "PARKED");
    // The overall count shows what the search for one number cannot: that the change neither added
    // a second copy nor pushed out another order.
    EXPECT_EQ(total(search("{}")), all);

    const auto deleted =
        server.answer("DELETE", "/tenants/tenant-demo/stores/store-demo-1/orders/search-order-70045", access, {});
    ASSERT_EQ(deleted.status, 200) << deleted.body.constData();
    EXPECT_EQ(read("/stores/store-demo-1/orders/search-order-70045").status, 404);
    EXPECT_EQ(total(search(R"({"orderNumber":"70045"})")), 0);
    // One less than at the start, as the status change before it left the count alone.
    EXPECT_EQ(total(search("{}")), all - 1);
}

namespace {

// What the sold-not-delivered page sends for the orders delivered from a store.
QByteArray soldNotDeliveredBody(const char* storeUid)
{
    // The values within one list are alternatives, so orders not started and orders in progress
    // are both found, but every list that is not empty must match. The store goes into
    // deliverFromStoreUids and storeUids stays empty: what counts is where the goods leave from,
    // not which store the order belongs to.
    return QStringLiteral(R"({"deliverFromStoreUids":["%1"],"settleStates":["COMPLETE"],)"
                          R"("deliveryStates":["NOT_STARTED","IN_PROGRESS"],"orderTypes":["ORDER"],)"
                          R"("organizationUids":[],"storeUids":[],"orderStatuses":[],"orderStates":[],)"
                          R"("tenantUserUids":[],"stockStatuses":[],"includeStockInfo":true})")
        .arg(QLatin1String(storeUid))
        .toUtf8();
}

QStringList sortedNumbers(const QJsonObject& page)
{
    QStringList out;
    for (const auto& o : page.value("items").toArray())
        out << o.toObject().value("orderNumber").toString();
    // Sorted as text, which equals the order by number only while all have the same number of
    // digits: "70001" would come after "200001". The orders compared here all have six.
    out.sort();
    return out;
}

} // namespace

// The orders of the demo deliveries are orders of the search, as the deliveries give them: paid
// and not delivered yet, they are what a store has sold and not delivered.
TEST_F(StandinOrderSearch, TheDeliveriesOrdersAreFoundAsTheDeliveriesHaveThem)
{
    // The lists sorted by this key go through sortedNumbers(), so the tests check which orders are
    // found and not their sequence.
    const QString bySettled = QStringLiteral("?pageNumber=1&pageSize=30&sortBy=settledAt&sortDirection=DESC");
    // 200003 and 200008 are parked and unpaid, 200006 and 200009 delivered, 200010 goes from Bryggen.
    EXPECT_EQ(sortedNumbers(search(soldNotDeliveredBody("store-demo-1"), bySettled)),
              (QStringList{"200001", "200002", "200004", "200005", "200007"}));
    EXPECT_EQ(sortedNumbers(search(soldNotDeliveredBody("store-demo-2"), bySettled)), QStringList{"200010"});

    // Each as its delivery stands: new or not delivered is not started, started or in transit in
    // progress, delivered complete.
    struct StateCase {
        const char* number;
        const char* orderState;
        const char* settleState;
        const char* deliveryState;
        const char* customerUid;
        int lines;
    } const cases[] = {
        {"200001", "COMPLETE", "COMPLETE", "NOT_STARTED", "cust-demo-1", 2},
        {"200002", "COMPLETE", "COMPLETE", "NOT_STARTED", "cust-demo-2", 1},
        {"200003", "PARKED", "NOT_STARTED", "NOT_STARTED", "cust-demo-5", 1},
        {"200004", "COMPLETE", "COMPLETE", "IN_PROGRESS", "cust-demo-6", 1},
        {"200005", "COMPLETE", "COMPLETE", "IN_PROGRESS", "cust-demo-1", 1},
        {"200006", "COMPLETE", "COMPLETE", "COMPLETE", "cust-demo-2", 1},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.number);
        const QJsonObject page = search(QByteArray(R"({"orderNumber":")") + c.number + R"("})");
        // Stops the test unless exactly one order is found, so that the item at index 0 is there
        // and is the right one.
        ASSERT_EQ(total(page), 1);
        const QJsonObject o = page.value("items").toArray().at(0).toObject();
        // The orders of the deliveries have a uid prefix of their own, and the reads below build
        // their paths from it.
        EXPECT_EQ(o.value("orderUid").toString(), QStringLiteral("delivery-order-") + c.number);
        EXPECT_EQ(o.value("orderState").toString(), c.orderState);
        EXPECT_EQ(o.value("settleState").toString(), c.settleState);
        EXPECT_EQ(o.value("deliveryState").toString(), c.deliveryState);
        EXPECT_EQ(o.value("customerUid").toString(), c.customerUid);
        EXPECT_EQ(o.value("items").toArray().size(), c.lines);
        // The order read alone is the one the search found.
        const auto read = server.answer(
            "GET", "/tenants/tenant-demo/stores/store-demo-1/orders/delivery-order-" + QByteArray(c.number), access,
            {});
        ASSERT_EQ(read.status, 200) << read.body.constData();
        EXPECT_EQ(orderSearchObject(read.body).value("deliveryState").toString(), c.deliveryState);
        EXPECT_EQ(orderSearchObject(read.body).value("items").toArray().size(), c.lines);
    }
    const QJsonObject first = search(R"({"orderNumber":"200001"})").value("items").toArray().at(0).toObject();
    // The delivery hangs on the second line of the order, the one at index 1. Its uid is the one
    // the change below addresses.
    EXPECT_EQ(first.value("items").toArray().at(1).toObject().value("warehouseUid").toString(), "warehouse-demo-3");
    EXPECT_EQ(first.value("items").toArray().at(1).toObject().value("deliveryUid").toString(), "delivery-demo-1");
    EXPECT_EQ(first.value("tenantUserDisplayName").toString(), "Kari Nordmann") << "the seller by name";

    // Delivered now: the order is delivered and no longer one sold and not delivered.
    const auto delivered = server.answer(
        "PUT", "/tenants/tenant-demo/stores/store-demo-1/orders/delivery-order-200001/deliveries/delivery-demo-1",
        access, R"({"deliveryState":"DELIVERED"})");
    // The change is made on the delivery, and the searches after it look at the order, so they
    // test that the order follows its delivery.
    ASSERT_EQ(delivered.status, 200) << delivered.body.constData();
    // The change sent only the state: the lines that go with the delivery stay on it.
    const auto read = server.answer(
        "GET", "/tenants/tenant-demo/stores/store-demo-1/orders/delivery-order-200001/deliveries/delivery-demo-1",
        access, {});
    EXPECT_EQ(orderSearchObject(delivered.body).value("deliveryState").toString(), "DELIVERED");
    // Has to stand beside the comparison that follows: if both answers lacked the lines, the two
    // undefined values would count as equal.
    EXPECT_FALSE(orderSearchObject(delivered.body).value("orderItems").toArray().isEmpty());
    EXPECT_EQ(orderSearchObject(delivered.body).value("orderItems"), orderSearchObject(read.body).value("orderItems"));
    // 200001 drops out because its order now has the delivery state COMPLETE, which is not among
    // the two states the page asks for.
    EXPECT_EQ(sortedNumbers(search(soldNotDeliveredBody("store-demo-1"), bySettled)),
              (QStringList{"200002", "200004", "200005", "200007"}));
    // The delivery says DELIVERED where its order says COMPLETE: the two use different words for
    // the same state, and a comparison must use the right one.
    EXPECT_EQ(search(R"({"orderNumber":"200001"})").value("items").toArray().at(0).toObject().value("deliveryState"),
              "COMPLETE");

    // A deleted parked one is gone from the search and from the store.
    const auto deleted =
        server.answer("DELETE", "/tenants/tenant-demo/stores/store-demo-1/orders/delivery-order-200003", access, {});
    ASSERT_EQ(deleted.status, 200) << deleted.body.constData();
    // The order was found once under this number in the table above, so the 0 is the effect of the
    // deletion.
    EXPECT_EQ(total(search(R"({"orderNumber":"200003"})")), 0);
    EXPECT_EQ(server.answer("GET", "/tenants/tenant-demo/stores/store-demo-1/orders/delivery-order-200003", access, {})
                  .status,
              404);
}
