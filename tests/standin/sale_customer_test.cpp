#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/areas/sale_customer.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;
namespace sale_customer_figures = tallyra::standin::sale_customer_figures;

namespace {

QJsonObject saleCustomerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

QByteArray saleCustomerBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Kari at Kasse 1 of Storgata with an order holding the demo subscription and a helmet.
class StandinSaleCustomer : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {},
                                          saleCustomerBody({{"appId", tallyra::api::ApiConfig::applicationId()},
                                                            {"userCode", "1001"},
                                                            {"password", "demo1001"},
                                                            {"systemInformation", "Test PC"}}));
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + saleCustomerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + saleCustomerObject(login).value("accessToken").toString().toLatin1();
        orderUid = saleCustomerObject(inStore("POST", "/orders", R"({"type":"ORDER","vatFree":false})"))
                       .value("orderUid")
                       .toString();
        (void)onOrder("POST", "/items", R"({"productUid":"product-sale-helmet","quantityOrdered":100})");
        const QJsonObject o = saleCustomerObject(
            onOrder("POST", "/items", R"({"productUid":"product-sale-subscription","quantityOrdered":100})"));
        for (const auto& v : o.value("items").toArray())
            if (v.toObject().value("productUid") == QLatin1String("product-sale-subscription"))
                subscriptionLine = v.toObject().value("orderItemUid").toString();
        ASSERT_FALSE(subscriptionLine.isEmpty()) << QJsonDocument(o).toJson().constData();
    }

    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    }
    StandinServer::Answer onOrder(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return inStore(method, "/orders/" + orderUid + path, body);
    }
    // The statuses of one read, in line order.
    QStringList readConsents()
    {
        const auto a = onOrder("GET", "/consents?orderConsentType=subscription");
        EXPECT_EQ(a.status, 200) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, "OrderConsentListResponse");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        QStringList out;
        for (const auto& v : saleCustomerObject(a).value("items").toArray())
            out << v.toObject().value("status").toString();
        return out;
    }
    QString consentProperty()
    {
        for (const auto& v : saleCustomerObject(onOrder("GET", "")).value("items").toArray())
            if (v.toObject().value("orderItemUid").toString() == subscriptionLine)
                for (const auto& p : v.toObject().value("properties").toArray())
                    if (p.toObject().value("key") == QLatin1String("CONSENT_TO_RECURRING_PAYMENT"))
                        return p.toObject().value("value").toString();
        return QStringLiteral("<none>");
    }

    StandinServer server;
    QByteArray access;
    QString orderUid;
    QString subscriptionLine;
};

TEST_F(StandinSaleCustomer, TheThirdReadAfterTheAskAccepts)
{
    EXPECT_EQ(consentProperty(), QStringLiteral("PENDING"));
    ASSERT_EQ(onOrder("POST", "/consents", R"({"type":"SUBSCRIPTION"})").status, 200);
    // Only the subscription line asks.
    EXPECT_EQ(readConsents(), QStringList{QStringLiteral("PENDING")});
    EXPECT_EQ(readConsents(), QStringList{QStringLiteral("PENDING")});
    EXPECT_EQ(readConsents(), QStringList{QStringLiteral("ACCEPT")});
    EXPECT_EQ(consentProperty(), QStringLiteral("ACCEPT"));
    // A new ask leaves an accepted line accepted.
    ASSERT_EQ(onOrder("POST", "/consents", R"({"type":"SUBSCRIPTION"})").status, 200);
    EXPECT_EQ(readConsents(), QStringList{QStringLiteral("ACCEPT")});
}

TEST_F(StandinSaleCustomer, StatusesSetThroughTheStore)
{
    ASSERT_EQ(onOrder("POST", "/consents", R"({"type":"SUBSCRIPTION"})").status, 200);
    sale_customer_figures::setConsent(server.store(), orderUid, subscriptionLine, QStringLiteral("REJECT"));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readConsents(), QStringList{QStringLiteral("REJECT")});
    EXPECT_EQ(consentProperty(), QStringLiteral("PENDING"));
    // Never accepted, through a new ask too.
    sale_customer_figures::setConsent(server.store(), orderUid, subscriptionLine, QStringLiteral("PENDING"), 0);
    ASSERT_EQ(onOrder("POST", "/consents", R"({"type":"SUBSCRIPTION"})").status, 200);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(readConsents(), QStringList{QStringLiteral("PENDING")});
    sale_customer_figures::setConsent(server.store(), orderUid, subscriptionLine, QStringLiteral("ACCEPT"));
    EXPECT_EQ(consentProperty(), QStringLiteral("ACCEPT"));
}

TEST_F(StandinSaleCustomer, RefusesWrongAsks)
{
    EXPECT_EQ(onOrder("POST", "/consents", R"({"type":"OTHER"})").status, 400);
    EXPECT_EQ(inStore("GET", "/orders/no-such-order/consents").status, 404);
    EXPECT_EQ(onOrder("GET", "/consents?orderConsentType=other").status, 400);
}

TEST_F(StandinSaleCustomer, LedgerNumberOfACustomer)
{
    const QString path = "/accountingConfigs/customers/cust-demo-1";
    const auto none = inStore("GET", path);
    ASSERT_EQ(none.status, 200) << none.body.constData();
    EXPECT_EQ(saleCustomerObject(none).value("ledgerNumber").toString(), QString());
    ASSERT_EQ(inStore("PUT", path, R"({"ledgerNumber":"15010"})").status, 200);
    EXPECT_EQ(saleCustomerObject(inStore("GET", path)).value("ledgerNumber").toString(), QStringLiteral("15010"));
    EXPECT_EQ(inStore("GET", "/accountingConfigs/customers/no-such-customer").status, 404);
}

TEST_F(StandinSaleCustomer, DemoHandlingsForTheOrderHandlingSteps)
{
    const auto a = server.answer("GET", "/tenants/tenant-demo/handlings", access, {});
    ASSERT_EQ(a.status, 200) << a.body.constData();
    QStringList names;
    QString pickingTemplate;
    bool packingNeedsSerials = false;
    for (const auto& v : saleCustomerObject(a).value("items").toArray()) {
        const QJsonObject h = v.toObject();
        names << h.value("name").toString();
        if (h.value("name") == QLatin1String("Plukking"))
            pickingTemplate = h.value("templateUidForComplete").toString();
        if (h.value("name") == QLatin1String("Pakking"))
            packingNeedsSerials = h.value("requireSerialnumberForComplete").toBool()
                && h.value("triggers").toArray().first().toObject().value("trigger")
                    == QLatin1String("AUTO_PRINT_PICKUP_LABELS");
    }
    EXPECT_EQ(names.size(), 3);
    EXPECT_TRUE(names.contains(QStringLiteral("Plukking")) && names.contains(QStringLiteral("Pakking")))
        << names.join(',').toStdString();
    EXPECT_EQ(pickingTemplate, QStringLiteral("template-pickup-note"));
    EXPECT_TRUE(packingNeedsSerials);
}

} // namespace
