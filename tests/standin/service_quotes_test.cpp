#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace standin_service_quotes_tests {

QJsonObject quoteObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }
QByteArray quoteBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

const QString kQuoteCase =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-detail-2");
const QString kMobileOnlyCase =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-edit-5403");
const QString kClosedCase =
    QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-detail-9");

class StandinServiceQuotes : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = quoteBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                      {"userCode", "1001"},
                                                      {"password", "demo1001"},
                                                      {"systemInformation", "Test PC"}});
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + quoteObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device,
                                         quoteBody(QJsonObject{{"userCode", "1001"}, {"password", "demo1001"}}));
        ASSERT_EQ(login.status, 200) << login.body.constData();
        kari = "Bearer " + quoteObject(login).value("accessToken").toString().toLatin1();
    }
    StandinServer::Answer post(const QString& path, const QJsonObject& body = {})
    {
        return server.answer("POST", path, kari, quoteBody(body));
    }
    QJsonArray eventsOf(const QString& casePath, const QString& type)
    {
        QJsonArray found;
        const auto page = server.answer("GET", casePath + "/events?pageSize=100", kari, {});
        for (const auto& e : quoteObject(page).value("items").toArray())
            if (e.toObject().value("eventType").toString() == type)
                found.append(e);
        return found;
    }

    StandinServer server;
    QByteArray kari;
};

TEST_F(StandinServiceQuotes, AnOfferNeedsAnOpenCaseATextInTheTenantsLanguageAndTheCustomersAddress)
{
    struct Case {
        const char* name;
        QString path;
        QJsonArray channels;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"closed", kClosedCase, {}, 409, "ErrServiceOrderClosed"},
        {"SMS text only in English", kQuoteCase, {"SMS"}, 400, "ErrNoQuoteTemplate"},
        {"e-mail fine, SMS text missing", kQuoteCase, {"EMAIL", "SMS"}, 400, "ErrNoQuoteTemplate"},
        {"no e-mail address", kMobileOnlyCase, {"EMAIL"}, 400, "ErrNoCustomerAddress"},
        {"negative", kQuoteCase, {}, 400, "ErrBadRequest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto a = post(
            c.path + "/quote",
            QJsonObject{{"quotedPrice", QString(c.name) == "negative" ? -100 : 150000}, {"notifications", c.channels}});
        EXPECT_EQ(a.status, c.status) << a.body.constData();
        EXPECT_EQ(quoteObject(a).value("code").toString(), c.code);
    }
    EXPECT_EQ(quoteObject(server.answer("GET", kQuoteCase, kari, {})).value("quoteState").toString(), "NONE");
    EXPECT_TRUE(eventsOf(kQuoteCase, "QUOTE_SENT").isEmpty());
    EXPECT_TRUE(eventsOf(kMobileOnlyCase, "QUOTE_SENT").isEmpty());

    // By e-mail: price and state set, logged with the amount, one message.
    const auto sent =
        post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 150050}, {"notifications", QJsonArray{"EMAIL"}}});
    ASSERT_EQ(sent.status, 200) << sent.body.constData();
    (void)tallyra::standin::checkedBody(sent.body, "ServiceOrderResponseSchema");
    EXPECT_EQ(quoteObject(sent).value("quoteState").toString(), "SENT");
    EXPECT_EQ(quoteObject(sent).value("quotedPrice").toInteger(), 150050);
    const QJsonArray logged = eventsOf(kQuoteCase, "QUOTE_SENT");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged.at(0).toObject().value("quoteAmount").toInteger(), 150050);
    const QJsonArray notified = logged.at(0).toObject().value("notifications").toArray();
    ASSERT_EQ(notified.size(), 1);
    EXPECT_EQ(notified.at(0).toObject().value("type").toString(), "EMAIL");
}

TEST_F(StandinServiceQuotes, TheAnswerAndTheWithdrawalNeedAWaitingQuote)
{
    EXPECT_EQ(post(kQuoteCase + "/quote/decision", QJsonObject{{"decision", "APPROVED"}, {"via", "PHONE"}}).status,
              409);
    EXPECT_EQ(post(kQuoteCase + "/quote/withdraw").status, 409);
    ASSERT_EQ(post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 0}}).status, 200);
    const auto answered =
        post(kQuoteCase + "/quote/decision", QJsonObject{{"decision", "DECLINED"}, {"via", "WRITTEN"}});
    ASSERT_EQ(answered.status, 200) << answered.body.constData();
    EXPECT_EQ(quoteObject(answered).value("quoteState").toString(), "DECLINED");
    const QJsonArray declined = eventsOf(kQuoteCase, "QUOTE_DECLINED");
    ASSERT_EQ(declined.size(), 1);
    EXPECT_EQ(declined.at(0).toObject().value("quoteDecisionVia").toString(), "WRITTEN");
    EXPECT_EQ(post(kQuoteCase + "/quote/withdraw").status, 409);

    ASSERT_EQ(post(kQuoteCase + "/quote", QJsonObject{{"quotedPrice", 99900}}).status, 200);
    const auto withdrawn = post(kQuoteCase + "/quote/withdraw");
    ASSERT_EQ(withdrawn.status, 200) << withdrawn.body.constData();
    EXPECT_EQ(quoteObject(withdrawn).value("quoteState").toString(), "NONE");
    EXPECT_TRUE(quoteObject(withdrawn).value("quotedPrice").isNull());
    const QJsonArray logged = eventsOf(kQuoteCase, "QUOTE_WITHDRAWN");
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged.at(0).toObject().value("notifications").toArray().isEmpty());
}

TEST_F(StandinServiceQuotes, TheServiceOriginFindsTheWorkshopsTemplatesOnly)
{
    const auto service = server.answer("GET", "/tenants/tenant-demo/templates?templateOrigin=SERVICE", kari, {});
    ASSERT_EQ(service.status, 200) << service.body.constData();
    const QJsonArray items = quoteObject(service).value("items").toArray();
    ASSERT_FALSE(items.isEmpty());
    for (const auto& t : items)
        EXPECT_TRUE(t.toObject().value("type").toString().contains("_SERVICE_"));
    const auto sms = server.answer(
        "GET", "/tenants/tenant-demo/templates?templateOrigin=SERVICE&templateType=SMS_SERVICE_QUOTE_SENT", kari, {});
    const QJsonArray smsItems = quoteObject(sms).value("items").toArray();
    ASSERT_EQ(smsItems.size(), 1);
    EXPECT_EQ(smsItems.at(0).toObject().value("language").toString(), "en");
    const auto all = server.answer("GET", "/tenants/tenant-demo/templates?pageSize=100", kari, {});
    EXPECT_GT(quoteObject(all).value("items").toArray().size(), items.size());
}

} // namespace standin_service_quotes_tests
