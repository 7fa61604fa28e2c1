/*
 * Calls a StandinServer directly through answer() and checks how it handles customer requests: a
 * search in an external register, a group lookup, the invoice extension, card printing and
 * notifications. SetUp links a PC to get a device token, then signs a user in with that token to
 * get the access token, which call() puts on the later requests. Several tests send an accepted
 * request beside a refused one, so that the refusal can be put down to the one value that differs.
 */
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

// A body that is no JSON object gives an empty object here, so a bad answer shows up as a failed
// comparison and not as a parse error.
QJsonObject infoAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Kari signed in on Kasse 1 of Storgata, as the customer information dialog calls the stand-in.
class StandinCustomerInfo : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with an
        // empty token.
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        device = "Bearer " + infoAnswerObject(linked).value("token").toString().toLatin1();
        // The sign-in is authorized with the device token, so it can only come after the link.
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + infoAnswerObject(login).value("accessToken").toString().toLatin1();
    }
    // The path starts with a slash and brings its own query string; only the tenant prefix is
    // added.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }

    // Google Test builds a new fixture for each test, so every test starts with its own server and
    // the record counts below start afresh.
    StandinServer server;
    QByteArray device;
    QByteArray access;
};

TEST_F(StandinCustomerInfo, TheExternalRegisterAnswersHitsWithoutUidAndWithTheirOrigin)
{
    const auto a = call("POST", "/customers/search/external?pageNumber=1&pageSize=30&sortBy=displayName",
                        R"({"exactMatch":false,"query":"eva"})");
    // The status is asserted before the schema check, so a refusal shows its body. The checked
    // result is dropped: a throw from the check fails the test.
    ASSERT_EQ(a.status, 200) << a.body.constData();
    (void)tallyra::standin::checkedBody(a.body, "CustomerExternalListResponse");
    const QJsonArray items = infoAnswerObject(a).value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).toObject().value("customerUid").toString(), "");
    EXPECT_EQ(items.at(0).toObject().value("origin").toString(), "MEDLEMSREGISTER");
}

TEST_F(StandinCustomerInfo, OneGroupTheExtensionAndTheCard)
{
    EXPECT_EQ(call("GET", "/customer-groups/nope").status, 404);
    // Lars has no organisation number: no B2B invoice for him.
    const auto refused =
        call("POST", "/customers/cust-demo-2/extensions/TWO_INVOICE", R"({"storeUid":"store-demo-1"})");
    EXPECT_EQ(refused.status, 422) << refused.body.constData();
    EXPECT_EQ(infoAnswerObject(refused).value("code").toString(), "ErrMissingCustomerInfo");
    const auto company =
        call("POST", "/customers/cust-demo-3/extensions/TWO_INVOICE", R"({"storeUid":"store-demo-1"})");
    ASSERT_EQ(company.status, 200) << company.body.constData();
    EXPECT_EQ(infoAnswerObject(company).value("extensions").toArray().at(0).toObject().value("extensionCode"),
              "TWO_INVOICE");

    const auto unknown = call("POST", "/customers/cust-demo-1/print", R"({"printerUid":"printer-x"})");
    EXPECT_EQ(unknown.status, 422);
    // Both refused prints answer 422; the code is what tells an unknown printer apart.
    EXPECT_EQ(infoAnswerObject(unknown).value("code").toString(), "ErrPrinterNotFound");
    // The label printer prints no cards; Kasse 1's receipt printer does.
    EXPECT_EQ(call("POST", "/customers/cust-demo-1/print", R"({"printerUid":"printer-demo-label-1"})").status, 422);
    EXPECT_EQ(call("POST", "/customers/cust-demo-1/print", R"({"printerUid":"printer-demo-receipt-1"})").status, 204);
    // Three prints were asked for and one got 204, so one record shows that the refused ones left
    // nothing behind.
    EXPECT_EQ(server.store().table("membershipCardPrints").size(), 1);
}

TEST_F(StandinCustomerInfo, TheSeededNumberTakesNoSms)
{
    // This message and the next differ only in the recipient, so the refusal comes from the
    // number.
    const auto refused = call("POST", "/stores/store-demo-1/notifications",
                              R"({"messageType":"SMS","recipient":"+4790000099","message":"Hei"})");
    EXPECT_EQ(refused.status, 422) << refused.body.constData();
    EXPECT_EQ(infoAnswerObject(refused).value("code").toString(), "ErrInvalidRecipient");
    const auto sent = call("POST", "/stores/store-demo-1/notifications",
                           R"({"messageType":"SMS","recipient":"+4791234567","message":"Hei"})");
    EXPECT_EQ(sent.status, 200) << sent.body.constData();
}

} // namespace
