/*
 * Checks the searches used to trace a unit taken in for service back to its sale: the shop's own
 * orders and receipts, the external order system and the customer register. The fixture links a
 * device and signs in, and its post() sends each search with that access token. The tests then
 * reduce a result page to one column of texts and compare it as a list, which checks the matches
 * and their order together. Nothing is written after the sign-in; the expected numbers come from
 * the demo data.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>
#include <vector>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

// Parsing with exceptions off gives a discarded value for a broken body. The status check in
// post() runs before this and prints the raw body, so the cause is still reported.
Json serviceSalesJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// An item without the key adds an empty string, so the result keeps the length and order of the
// items. A key holding null is different: value() throws on it, as null is no string.
std::vector<std::string> serviceSalesTexts(const Json& items, const char* key)
{
    std::vector<std::string> out;
    for (const Json& item : items)
        out.push_back(item.value(key, std::string()));
    return out;
}

// Kari signed in on Kasse 1 of Storgata, searching the sales a unit taken in for service came
// from: the demo's sold sales, their receipts and the orders of the external order system.
class StandinServiceSales : public ::testing::Test {
protected:
    // Same chain as a real till: the link's token authorises the sign-in, and the sign-in's token
    // the searches. If either step fails, the ASSERT keeps the test body from running.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + QByteArray::fromStdString(serviceSalesJson(linked).value("token", ""));
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + QByteArray::fromStdString(serviceSalesJson(login).value("accessToken", ""));
    }
    // Adds the tenant's prefix, so callers pass the path from there on. A wrong status is reported
    // but does not stop the test, and the body is returned in either case.
    Json post(const QString& path, const QByteArray& body, int status = 200)
    {
        const auto a = server.answer("POST", "/tenants/tenant-demo" + path, access, body);
        EXPECT_EQ(a.status, status) << path.toStdString() << " " << body.constData() << " " << a.body.constData();
        return serviceSalesJson(a);
    }

    StandinServer server;
    QByteArray access;
};

} // namespace

// The same bike, TM5-5501, was sold in Storgata as order 80001, came back and was sold again in
// Bryggen as 80002, so one serial number must find two orders across stores.
TEST_F(StandinServiceSales, ASoldSerialIsFoundInBothStoresNewestFirstAndItsReceiptByNumber)
{
    const Json orders = post("/orders/search?pageNumber=1&pageSize=25&sortBy=settledAt&sortDirection=DESC",
                             R"({"serialnumber":"TM5-5501"})");
    ASSERT_EQ(orders["paging"]["totalCount"], 2);
    EXPECT_EQ(serviceSalesTexts(orders["items"], "orderNumber"), (std::vector<std::string>{"80002", "80001"}));
    EXPECT_EQ(serviceSalesTexts(orders["items"], "storeName"), (std::vector<std::string>{"Bryggen", "Storgata"}));
    // Newest first puts 80002 at index 0, so the first sale of the bike is at index 1. The ASSERT
    // on the count above guards this access.
    const Json& first = orders["items"][1];
    EXPECT_EQ(first["settleState"], "COMPLETE");
    EXPECT_EQ(first["voucherNumber"], "3100457");
    EXPECT_EQ(first["customerContact"]["displayName"], "Ingrid Solberg");
    const Json& bike = first["items"][0];
    EXPECT_EQ(bike["serialnumber"], "TM5-5501");
    EXPECT_EQ(bike["quantityCredited"], 100) << "the bike came back before it was sold again in Bryggen";
    // Credited equals delivered, 100 of 100, so nothing of this line is still sold on the old
    // order.
    EXPECT_EQ(bike["quantityDelivered"], 100);
    EXPECT_EQ(bike["orderReceiptUid"], "receipt-80001");

    // Receipt 3200112 belongs to store-demo-2. Naming another store or an unknown number is no
    // error: post() still expects 200, with an empty list.
    struct Case {
        const char* name;
        QByteArray body;
        std::vector<std::string> vouchers;
    } const cases[] = {
        {"by its number", R"({"voucherNumbers":["3200112"]})", {"3200112"}},
        {"by its number in its store", R"({"voucherNumbers":["3200112"],"storeUids":["store-demo-2"]})", {"3200112"}},
        {"not in another store", R"({"voucherNumbers":["3200112"],"storeUids":["store-demo-1"]})", {}},
        {"an unknown number", R"({"voucherNumbers":["3299999"]})", {}},
    };
    for (const auto& c : cases) {
        const Json receipts =
            post("/receipts/search?pageNumber=1&pageSize=25&sortBy=settledAt&sortDirection=DESC", c.body);
        EXPECT_EQ(serviceSalesTexts(receipts["items"], "voucherNumber"), c.vouchers) << c.name;
    }
    const Json receipt = post("/receipts/search?pageNumber=1&pageSize=25", R"({"voucherNumbers":["3200112"]})");
    ASSERT_EQ(receipt["items"].size(), 1u);
    EXPECT_EQ(receipt["items"][0]["orderNumber"], "80002");
    EXPECT_EQ(receipt["items"][0]["storeName"], "Bryggen");
    // The receipt comes with all its lines and not just the bike; the line without a serial number
    // shows up as the empty text.
    EXPECT_EQ(serviceSalesTexts(receipt["items"][0]["items"], "serialnumber"),
              (std::vector<std::string>{"TM5-5501", ""}));

    const Json byEmail = post("/orders/search?pageNumber=1&pageSize=25", R"({"query":"Maja.Lind@epost.example"})");
    EXPECT_EQ(serviceSalesTexts(byEmail["items"], "orderNumber"), std::vector<std::string>{"80002"})
        << "the text search finds the customer's e-mail, whatever its case";
    // Spaces around the serial number and its case are ignored: " ge540-7702 " finds GE540-7702.
    // The answer holds the whole order, so the two sister units are listed as well.
    const Json three = post("/orders/search?pageNumber=1&pageSize=25", R"({"serialnumber":" ge540-7702 "})");
    ASSERT_EQ(three["items"].size(), 1u);
    EXPECT_EQ(serviceSalesTexts(three["items"][0]["items"], "serialnumber"),
              (std::vector<std::string>{"GE540-7701", "GE540-7702", "GE540-7703"}));
}

TEST_F(StandinServiceSales, TheExternalOrderSystemIsSearchedByTextStoreAndCustomer)
{
    // The numbers are compared in the order they come, so a row with several hits also checks the
    // sorting. Texts are trimmed and matched without regard to case, against order number, name,
    // phone, product and serial number alike. Filters narrow each other: cust-demo-1 has WEB-4713
    // and Kari Berg WEB-4711, so the last row finds nothing.
    struct Case {
        const char* name;
        QByteArray body;
        std::vector<std::string> numbers;
    } const cases[] = {
        {"everything, newest first", R"({})", {"WEB-4713", "WEB-4712", "WEB-4711", "WEB-4710"}},
        {"an order number", R"({"query":" web-4712 "})", {"WEB-4712"}},
        {"a customer's name", R"({"query":"kari berg"})", {"WEB-4711"}},
        {"a phone number", R"({"query":"90556677"})", {"WEB-4711"}},
        {"a product", R"({"query":"Garmin"})", {"WEB-4713", "WEB-4712"}},
        {"a serial number", R"({"query":"GE540-7020"})", {"WEB-4713"}},
        {"a store", R"({"storeUids":["store-demo-2"]})", {"WEB-4712"}},
        {"a customer", R"({"customerUids":["cust-demo-1"]})", {"WEB-4713"}},
        {"a customer and a text of another order", R"({"customerUids":["cust-demo-1"],"query":"Kari Berg"})", {}},
    };
    for (const auto& c : cases) {
        const Json page = post("/orders/search/external?pageNumber=1&pageSize=25", c.body);
        EXPECT_EQ(serviceSalesTexts(page["items"], "orderNumber"), c.numbers) << c.name;
        // The total must shrink with the filter too; a total of the unfiltered orders would show
        // wrong page counts.
        EXPECT_EQ(page["paging"]["totalCount"], c.numbers.size()) << c.name;
    }
    // A single text where a list of stores belongs is refused, not read as a list of one.
    post("/orders/search/external?pageNumber=1&pageSize=25", R"({"storeUids":"store-demo-1"})", 400);

    // The bag of the second order is not in the catalogue, and that order names no store.
    const Json second = post("/orders/search/external?pageNumber=1&pageSize=25", R"({"query":"WEB-4712"})");
    const Json& order = second["items"][0];
    // Defaulting to a null Json treats a missing key and an explicit null alike. The store's uid
    // is still given, so the order can be filtered by store even without a name.
    EXPECT_TRUE(order.value("storeName", Json()).is_null());
    EXPECT_EQ(order["storeUid"], "store-demo-2");
    // A product outside the catalogue has an empty uid, not null, and no picture; the next line of
    // the same order is a known product with its uid.
    EXPECT_EQ(order["items"][0]["productUid"], "");
    EXPECT_TRUE(order["items"][0].value("coverImage", Json()).is_null());
    EXPECT_EQ(order["items"][1]["productUid"], "product-gps-1");
}

// A buyer known to the external system need not be a customer here: the Berg phone that finds
// WEB-4711 above finds nobody in this search, even with +47 in front. An unmatched contact gives
// an empty page with status 200, never a near match.
TEST_F(StandinServiceSales, OnlyTheKnownCustomersContactFindsACustomer)
{
    struct Case {
        const char* name;
        QByteArray body;
        std::vector<std::string> uids;
    } const cases[] = {
        {"the Berg family's phone and e-mail", R"({"mobile":"+4790556677","email":"familien.berg@epost.example"})", {}},
        {"a phone and e-mail nobody has", R"({"mobile":"90000123","email":"per.utenbys@epost.example"})", {}},
        {"Ingrid's", R"({"mobile":"+4791234567","email":"ingrid.solberg@epost.example"})", {"cust-demo-1"}},
    };
    for (const auto& c : cases) {
        const Json page = post("/customers/search?pageNumber=1&pageSize=10&sortBy=customerNumber", c.body);
        EXPECT_EQ(serviceSalesTexts(page["items"], "customerUid"), c.uids) << c.name;
    }
}
