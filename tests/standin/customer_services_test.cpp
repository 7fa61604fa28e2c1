#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject serviceAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Keeps the order of the page, so comparing the result with a list checks the order of the hits as
// well as their names.
QStringList serviceNames(const QJsonObject& page)
{
    QStringList out;
    for (const auto& v : page.value("items").toArray())
        out << v.toObject().value("displayName").toString();
    return out;
}

// A PC linked to Kasse 1 of Storgata with Kari signed in.
class StandinCustomerServices : public ::testing::Test {
protected:
    // The order matters: the link gives the device token, and the sign-in needs that token to give
    // the access token. A fatal failure in either step skips the test body.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        // The device token is needed only for the sign-in, so it stays local; the tests use the
        // access token.
        const QByteArray device = "Bearer " + serviceAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + serviceAnswerObject(login).value("accessToken").toString().toLatin1();
    }

    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    // Checks that an answer is a 200 that matches the schema, and returns its object. It reports
    // failures without ending the test, because a function that returns a value cannot use ASSERT;
    // after a failure the caller may therefore go on with an empty object.
    QJsonObject fits(const StandinServer::Answer& a, const char* schema)
    {
        EXPECT_EQ(a.status, 200) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            // Catching the exception here puts the schema's name in the message and lets the
            // remaining checks of the test run.
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return serviceAnswerObject(a);
    }
    QJsonObject search(const QByteArray& body)
    {
        return fits(call("POST", "/customers/search", body), "CustomerListResponse");
    }

    StandinServer server;
    QByteArray access;
};

} // namespace

TEST_F(StandinCustomerServices, ExactSearchOnMobileEmailOrganisationNumberAndCustomerNumber)
{
    struct ExactCase {
        const char* query;
        QStringList names;
    };
    // The e-mail case is written in mixed case to show that letter case is ignored. The last two
    // are parts of Lars's mobile number and name: without the plus sign, or with the first name
    // alone, nothing is found.
    const ExactCase cases[] = {
        {"+4741234567", {"Lars Eriksen"}},
        {"LARS.Eriksen@epost.example", {"Lars Eriksen"}},
        {"NO987654321MVA", {"Bryggen Båt og Fritid AS"}},
        {"10003", {"Nordmarka Sykkelklubb"}},
        // An exact search takes no part of a text.
        {"4741234567", {}},
        {"Lars", {}},
    };
    for (const ExactCase& k : cases) {
        // Names the query in each failure message, since all the cases share the same checks.
        SCOPED_TRACE(k.query);
        const QJsonObject page =
            search(QJsonDocument(QJsonObject{{"exactMatch", true}, {"query", k.query}}).toJson(QJsonDocument::Compact));
        EXPECT_EQ(serviceNames(page), k.names);
        // The total has to agree with the names listed, so a search without hits must also report
        // 0 and not just send an empty list.
        EXPECT_EQ(page.value("paging").toObject().value("totalCount").toInt(), k.names.size());
    }
    // Names as free text, with the type filter.
    EXPECT_EQ(serviceNames(search(R"({"exactMatch":false,"query":"sykkel","customerTypes":["COMPANY"]})")),
              QStringList{"Nordmarka Sykkelklubb"});
    // The same query with the other customer type finds nothing, which shows that the filter, and
    // not the text alone, decides the hit.
    EXPECT_TRUE(serviceNames(search(R"({"exactMatch":false,"query":"sykkel","customerTypes":["PERSON"]})")).isEmpty());
}

TEST_F(StandinCustomerServices, UpdateKeepsAbsentKeysAndAnEmptyTextClears)
{
    // One request covers the kinds of key: email is sent empty and is cleared, city is sent with a
    // text and is replaced, while mobile and firstname are not sent and must keep their values.
    // The empty credit object must not make the update fail.
    const QJsonObject changed = fits(call("PUT", "/customers/cust-demo-2", R"({"email":"","city":"Voss","credit":{}})"),
                                     "CustomerResponseSchema");
    EXPECT_EQ(changed.value("email").toString(), "");
    EXPECT_EQ(changed.value("city").toString(), "Voss");
    EXPECT_EQ(changed.value("mobile").toString(), "+4741234567");
    EXPECT_EQ(changed.value("firstname").toString(), "Lars");
}

TEST_F(StandinCustomerServices, TemplatesAndAWelcomeMessageRecordedWithItsTemplate)
{
    const QJsonObject all = fits(call("GET", "/templates"), "TransactionTemplatesResponse");
    QStringList types;
    for (const auto& t : all.value("items").toArray())
        types << t.toObject().value("type").toString();
    EXPECT_TRUE(types.contains("EMAIL_WELCOME_CUSTOMER"));
    EXPECT_TRUE(types.contains("SMS_WELCOME_CUSTOMER"));
    const QJsonObject sms =
        fits(call("GET", "/templates?templateType=SMS_WELCOME_CUSTOMER"), "TransactionTemplatesResponse");
    // Asserts that the filter narrows the list to a single template, while the unfiltered call
    // above has at least the two welcome types.
    EXPECT_EQ(sms.value("items").toArray().size(), 1);

    // No message text is sent. The answer's message must hold the customer's name, so the text is
    // made from the template and the customer given by customerUid.
    const QJsonObject sent = fits(call("POST", "/stores/store-demo-1/notifications",
                                       R"({"messageType":"EMAIL","recipient":"lars.eriksen@epost.example",)"
                                       R"("templateType":"EMAIL_WELCOME_CUSTOMER","customerUid":"cust-demo-2"})"),
                                  "NotificationResponseSchema");
    EXPECT_EQ(sent.value("recipient").toString(), "lars.eriksen@epost.example");
    EXPECT_EQ(sent.value("customerUid").toString(), "cust-demo-2");
    EXPECT_TRUE(sent.value("message").toString().contains("Lars Eriksen"));
    const auto& rows = server.store().table("notifications").rows();
    // Asserted before front() is called, which needs at least one row. The answer above does not
    // show the template type, so it is read from the stored record.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front().second.at("templateType"), "EMAIL_WELCOME_CUSTOMER");

    // Unknown template kinds and stores the user has no access to are refused and record nothing.
    EXPECT_EQ(call("POST", "/stores/store-demo-1/notifications",
                   R"({"messageType":"SMS","recipient":"+4741234567","templateType":"SMS_NO_SUCH"})")
                  .status,
              422);
    EXPECT_EQ(call("POST", "/stores/store-nowhere/notifications", R"({"messageType":"SMS","recipient":"+4741234567"})")
                  .status,
              403);
    // Still the one record of the accepted message: neither the 422 nor the 403 added a row.
    EXPECT_EQ(server.store().table("notifications").size(), 1);
}

TEST_F(StandinCustomerServices, CompanyRegisterFindsOneTwoOrNone)
{
    struct RegisterCase {
        const char* body;
        QStringList names;
    };
    // The first identifier has spaces and still matches. An empty country code does not stop the
    // second from finding two companies. The third repeats the first number under another country
    // and finds none, and an identifier that is too short gives an empty page with status 200, not
    // an error.
    const RegisterCase cases[] = {
        {R"({"identifier":"915 555 111","countryCode":"NO"})", {"Drammen Sykkel AS"}},
        {R"({"identifier":"916666222","countryCode":""})", {"Fjellsport Holding AS", "Fjellsport Lillehammer AS"}},
        {R"({"identifier":"915555111","countryCode":"SE"})", {}},
        {R"({"identifier":"123","countryCode":"NO"})", {}},
    };
    for (const RegisterCase& k : cases) {
        SCOPED_TRACE(k.body);
        const QJsonObject page = fits(call("POST", "/company-registry/lookup", k.body), "CustomerListResponse");
        EXPECT_EQ(serviceNames(page), k.names);
        for (const auto& c : page.value("items").toArray()) {
            // Register hits carry no customerUid, and their origin names the register they came
            // from. For a page without hits this loop checks nothing; the name comparison above
            // covers that case.
            EXPECT_EQ(c.toObject().value("customerUid").toString(), "");
            EXPECT_EQ(c.toObject().value("origin").toString(), "BRREG");
        }
    }
}

TEST_F(StandinCustomerServices, LedgerNumberPerStoreAndCustomer)
{
    // The same path is written with PUT and read back with "/full" added, which returns the
    // customer together with the accounting part.
    const QString path = "/stores/store-demo-1/accountingConfigs/customers/cust-demo-4";
    QJsonObject full = fits(call("GET", path + "/full"), "AccountingConfigsFullCustomerResponseSchema");
    // Before the first PUT the ledger number reads as empty, and the request still succeeds with
    // the customer filled in.
    EXPECT_EQ(full.value("accounting").toObject().value("ledgerNumber").toString(), "");
    EXPECT_EQ(full.value("customer").toObject().value("customerNumber").toString(), "10004");

    fits(call("PUT", path, R"({"ledgerNumber":"15004"})"), "AccountingConfigsCustomerSchema");
    full = fits(call("GET", path + "/full"), "AccountingConfigsFullCustomerResponseSchema");
    EXPECT_EQ(full.value("accounting").toObject().value("ledgerNumber").toString(), "15004");
    // The other store keeps its own.
    const QJsonObject other = fits(call("GET", "/stores/store-demo-2/accountingConfigs/customers/cust-demo-4/full"),
                                   "AccountingConfigsFullCustomerResponseSchema");
    EXPECT_EQ(other.value("accounting").toObject().value("ledgerNumber").toString(), "");

    // An empty text takes the number away again, so the next read looks as it did at the start.
    fits(call("PUT", path, R"({"ledgerNumber":""})"), "AccountingConfigsCustomerSchema");
    full = fits(call("GET", path + "/full"), "AccountingConfigsFullCustomerResponseSchema");
    EXPECT_EQ(full.value("accounting").toObject().value("ledgerNumber").toString(), "");
    // A customer that does not exist gives 404, unlike a known customer without a ledger number,
    // who gets a 200 with an empty one.
    EXPECT_EQ(call("GET", "/stores/store-demo-1/accountingConfigs/customers/cust-none/full").status, 404);
}
