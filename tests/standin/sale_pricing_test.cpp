/*
 * Checks how pricelists and campaigns reach the price of an order line and the product search.
 * Each test makes its campaign through the tenant's requests, normally as a draft that gets its
 * rules and selection before it is activated, and then sells the visor. A pricelist campaign
 * replaces the line's price, while a percentage or amount campaign leaves it and adds a discount
 * to the order. The server asks the fixture's clock for the time, so a test moves through a
 * campaign's period by setting that member.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject pricingObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// Kari at Kasse 1 of Storgata on the last day of 2026; the back office's pricelists and campaigns
// are made through the tenant's operations, then the counter sells the visor (24 900 in Storgata).
class StandinSalePricing : public ::testing::Test {
protected:
    // GoogleTest runs this before each test, and the tests that loop over cases call it again
    // after a reset. It therefore sets `access` anew each time and relies on nothing from an
    // earlier round.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + pricingObject(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + pricingObject(login.body).value("accessToken").toString().toLatin1();
    }

    // A wrong status is recorded with method and path, since one test sends many requests, and the
    // test goes on. The path is relative to the tenant, so requests for a store must include the
    // store themselves.
    QJsonObject call(const QByteArray& method, const QString& path, const QByteArray& body = {}, int status = 200)
    {
        const auto a = server.answer(method, "/tenants/tenant-demo" + path, access, body);
        EXPECT_EQ(a.status, status) << method.constData() << " " << path.toStdString() << ": " << a.body.constData();
        return pricingObject(a.body);
    }
    // A pricelist with the visor at the price, from the first of December.
    QString visorPricelist(qint64 price)
    {
        // The pricelist is made empty and gets its one price through a second request, which needs
        // the uid from the first. The list has no effect on a sale until an active campaign refers
        // to it.
        const QString uid = call("POST", "/pricelists", R"({"externalId":"","name":"Butikkpris Storgata"})")
                                .value("pricelistUid")
                                .toString();
        call("POST", "/pricelists/" + uid + "/prices",
             QStringLiteral(R"({"fromDate":"2026-12-01T00:00:00Z","price":%1,"productUid":"product-sale-visor"})")
                 .arg(price)
                 .toUtf8());
        return uid;
    }
    // Returns only the uid, which the requests for rules, selections and activation are built on.
    QString campaign(const QByteArray& create)
    {
        return call("POST", "/campaigns", create).value("campaignUid").toString();
    }
    // Kept apart from the making of a campaign so that a test can sell while it is still a draft
    // and does not count.
    void activate(const QString& campaignUid) { call("PUT", "/campaigns/" + campaignUid, R"({"status":"ACTIVE"})"); }
    // A new order of Storgata with one visor; answers the order.
    QJsonObject visorSale(const QString& customerUid = {})
    {
        // Without a customer the field is left out of the request altogether, not sent as an empty
        // uid.
        QJsonObject create{{"type", "ORDER"}};
        if (!customerUid.isEmpty())
            create.insert("customerUid", customerUid);
        // The uid is kept in the fixture because later steps change this same order. A second call
        // starts a new order and replaces it.
        orderUid = call("POST", "/stores/store-demo-1/orders", QJsonDocument(create).toJson(QJsonDocument::Compact))
                       .value("orderUid")
                       .toString();
        return call("POST", "/stores/store-demo-1/orders/" + orderUid + "/items",
                    R"({"productUid":"product-sale-visor","quantityOrdered":100})");
    }
    static QJsonObject firstLine(const QJsonObject& order) { return order.value("items").toArray().first().toObject(); }

    // Declared before the server because members are built in the order they are declared, and the
    // server's time function reads this one.
    QDateTime clock = QDateTime(QDate(2026, 12, 31), QTime(10, 0), Qt::UTC);
    StandinServer server{[this] {
        StandinServer::Options o;
        // Captures the fixture and not the time, so setting `clock` in the middle of a test takes
        // effect from the next request on.
        o.now = [this] { return clock; };
        // Tokens outlive the months the clock is moved on.
        o.deviceTokenTtlSeconds = 400 * 86400;
        // The longest move is from 31 December to 2 April, 92 days, well within these 400.
        o.accessTokenTtlSeconds = 400 * 86400;
        return o;
    }()};
    QByteArray access;
    QString orderUid;
};

} // namespace

TEST_F(StandinSalePricing, AnActivePricelistCampaignPricesTheLineOnlyWhileInForce)
{
    const QString pricelist = visorPricelist(19900);
    // `what` names the case in the failure messages; `price` and `origin` are what the line should
    // show.
    struct Case {
        const char* what;
        const char* validFrom;
        bool activated;
        qint64 price;
        const char* origin;
    };
    // Only the first case meets both conditions. The other two each break one, activation or start
    // date, and fall back to the product's own 24900.
    const Case cases[] = {
        {"active and in force", "2026-12-01T00:00:00Z", true, 19900, "CAMPAIGN"},
        {"a draft", "2026-12-01T00:00:00Z", false, 24900, "PRODUCT"},
        {"scheduled for March", "2027-03-01T00:00:00Z", true, 24900, "PRODUCT"},
    };
    for (const Case& c : cases) {
        // The campaign and order of the previous case must not affect this one, so the server is
        // reset and the device linked and signed in again. The pricelist has to be made again too,
        // for the uid the new campaign refers to.
        server.answer("POST", "/_standin/reset", {}, {});
        SetUp();
        const QString list = visorPricelist(19900);
        const QString uid = campaign(QStringLiteral(R"({"name":"Butikkpris","displayName":"Butikkpris",
            "validFrom":"%1","validTo":"2027-12-31T00:00:00Z","type":"PRICELIST","discountType":"QUALIFIED_PRODUCT",
            "storeUids":["store-demo-1"],"pricelistUid":"%2"})")
                                         .arg(QLatin1String(c.validFrom), list)
                                         .toUtf8());
        if (c.activated)
            activate(uid);
        const QJsonObject line = firstLine(visorSale());
        EXPECT_EQ(line.value("itemPrice").toInteger(), c.price) << c.what;
        // The original price is the campaign's as well, so a pricelist price counts as the line's
        // real price and not as a reduction from 24900.
        EXPECT_EQ(line.value("originalItemPrice").toInteger(), c.price) << c.what;
        EXPECT_EQ(line.value("itemPriceOrigin").toString(), QLatin1String(c.origin)) << c.what;
        EXPECT_EQ(line.value("totalPrice").toInteger(), c.price) << c.what;
    }
    (void)pricelist;
}

TEST_F(StandinSalePricing, AScheduledCampaignAppliesOnceTheClockReachesIt)
{
    // The start lies two months after the fixture's clock. Rules, selection and activation are all
    // in place before that, so the date alone holds the discount back.
    const QString uid = campaign(R"({"name":"Visirer 20 prosent","displayName":"Visirer -20 %",
        "validFrom":"2027-03-01T00:00:00Z","validTo":"2027-03-31T00:00:00Z","type":"CAMPAIGN",
        "discountType":"QUALIFIED_PRODUCT","storeUids":["store-demo-1"]})");
    call("PUT", "/campaigns/" + uid, R"({"discountPercent":2000})");
    call("POST", "/campaigns/" + uid + "/selections", R"({"create":{"include":{"productGroupUids":["group-4-1-3"]}}})");
    activate(uid);

    QJsonObject order = visorSale();
    EXPECT_TRUE(order.value("discounts").toArray().isEmpty()) << "not before March";
    EXPECT_EQ(firstLine(order).value("totalPrice").toInteger(), 24900);

    // The clock is now within March. The quantity is changed to two pieces because the answer to a
    // line change shows the order priced anew, with no other step to bring the campaign in.
    clock = QDateTime(QDate(2027, 3, 2), QTime(10, 0), Qt::UTC);
    order =
        call("PUT",
             "/stores/store-demo-1/orders/" + orderUid + "/items/" + firstLine(order).value("orderItemUid").toString(),
             R"({"quantityOrdered":200})");
    const QJsonArray discounts = order.value("discounts").toArray();
    // Has to stop the test if it fails, since the lines below read the first discount.
    ASSERT_EQ(discounts.size(), 1);
    const QJsonObject d = discounts.first().toObject();
    EXPECT_EQ(d.value("origin").toString(), "CAMPAIGN");
    EXPECT_EQ(d.value("name").toString(), "Visirer 20 prosent");
    EXPECT_EQ(d.value("campaignUid").toString(), uid);
    EXPECT_EQ(d.value("type").toString(), "PERCENTAGE");
    EXPECT_EQ(d.value("amount").toInteger(), 2000);
    const QJsonObject line = firstLine(order);
    EXPECT_EQ(d.value("orderItemUids").toArray(), QJsonArray{line.value("orderItemUid")});
    // The discount is given per piece: 20 % of 24900 is 4980, which leaves 19920, and the total
    // counts that twice, 39840.
    EXPECT_EQ(line.value("itemDiscountAmount").toInteger(), 4980);
    EXPECT_EQ(line.value("totalPrice").toInteger(), 2 * 19920);
    // The discount leaves the price itself alone, so its origin is still the product, unlike with
    // a pricelist campaign.
    EXPECT_EQ(line.value("itemPriceOrigin").toString(), "PRODUCT");

    // Past the campaign's end. The line already had the discount, and the next change takes it
    // away again, so a discount once given is not kept for the life of the order.
    clock = QDateTime(QDate(2027, 4, 2), QTime(10, 0), Qt::UTC);
    order = call("PUT", "/stores/store-demo-1/orders/" + orderUid + "/items/" + line.value("orderItemUid").toString(),
                 R"({"quantityOrdered":100})");
    EXPECT_TRUE(order.value("discounts").toArray().isEmpty()) << "ended";
}

TEST_F(StandinSalePricing, ASelectionsExclusionAndThresholdKeepTheDiscountOff)
{
    // `selection` says which products the campaign covers and `rules` what it gives; each is sent
    // as it stands as the body of its own request.
    struct Case {
        const char* what;
        const char* selection;
        const char* rules;
        bool discounted;
    };
    // The first two give a discount, by brand and by product. In the others the visor's group is
    // covered but something holds the discount back: an exclusion wins over the group that
    // includes the product, a threshold of 200 is two pieces while one is sold, and a campaign
    // with a code waits for the code to be entered.
    const Case cases[] = {
        {"the brand", R"({"create":{"include":{"brandUids":["brand-bell"]}}})", R"({"discountPercent":1000})", true},
        {"the product", R"({"create":{"include":{"productUids":["product-sale-visor"]}}})",
         R"({"discountAmount":5000})", true},
        {"the top group, the product excluded",
         R"({"create":{"include":{"productGroupUids":["group-4"]},"exclude":{"productUids":["product-sale-visor"]}}})",
         R"({"discountPercent":1000})", false},
        {"from two pieces", R"({"create":{"include":{"productGroupUids":["group-4-1"]}}})",
         R"({"discountPercent":1000,"quantityThreshold":200})", false},
        {"with a code", R"({"create":{"include":{"productGroupUids":["group-4-1"]}}})",
         R"({"discountPercent":1000,"campaignCode":"VISIR"})", false},
    };
    for (const Case& c : cases) {
        // Without the reset a discount from an earlier case could show up in a case that expects
        // none.
        server.answer("POST", "/_standin/reset", {}, {});
        SetUp();
        const QString uid = campaign(R"({"name":"Test","displayName":"Test","validFrom":"2026-12-01T00:00:00Z",
            "validTo":"2027-01-31T00:00:00Z","type":"CAMPAIGN","discountType":"QUALIFIED_PRODUCT",
            "storeUids":["store-demo-1"]})");
        call("PUT", "/campaigns/" + uid, c.rules);
        call("POST", "/campaigns/" + uid + "/selections", c.selection);
        activate(uid);
        const QJsonObject order = visorSale();
        EXPECT_EQ(order.value("discounts").toArray().size(), c.discounted ? 1 : 0) << c.what;
        // One comparison serves both kinds of rule: 10 % off gives 22410 and 5000 off gives 19900,
        // both below 24900. Without a discount the total is exactly 24900.
        EXPECT_EQ(firstLine(order).value("totalPrice").toInteger() < 24900, c.discounted) << c.what;
    }
}

TEST_F(StandinSalePricing, ACustomerGroupsPricelistAppliesToACustomerOfTheGroup)
{
    const QString list = visorPricelist(17900);
    const QString uid = campaign(QStringLiteral(R"({"name":"Klubbpris","displayName":"Klubbpris",
        "validFrom":"2026-12-01T00:00:00Z","validTo":"2027-12-31T00:00:00Z","type":"PRICELIST",
        "discountType":"QUALIFIED_PRODUCT","storeUids":["store-demo-1"],"pricelistUid":"%1",
        "customerGroupUid":"customer-group-demo-1"})")
                                     .arg(list)
                                     .toUtf8());
    activate(uid);
    // The campaign is already active here, so it is only the missing customer that keeps the price
    // at 24900.
    QJsonObject order = visorSale();
    EXPECT_EQ(firstLine(order).value("itemPrice").toInteger(), 24900) << "no customer";
    // Lars Eriksen is of the cycling clubs' group.
    order = call("PUT", "/stores/store-demo-1/orders/" + orderUid, R"({"customerUid":"cust-demo-2"})");
    // The visor was on the order before the customer was, so setting a customer prices the
    // existing lines again.
    EXPECT_EQ(firstLine(order).value("itemPrice").toInteger(), 17900);
    EXPECT_EQ(firstLine(order).value("itemPriceOrigin").toString(), "CAMPAIGN");
    // With a customer outside the group the price goes back up, so it follows the order's present
    // customer and not the lowest price reached.
    order = call("PUT", "/stores/store-demo-1/orders/" + orderUid, R"({"customerUid":"cust-demo-1"})");
    EXPECT_EQ(firstLine(order).value("itemPrice").toInteger(), 24900) << "Ingrid is of no group";
}

TEST_F(StandinSalePricing, TheProductSearchShowsOnlyTodaysCampaignPrices)
{
    // Searches anew on each call, so it shows the effect of the step just before. The visor is
    // picked by its uid in case the query finds more. Both returns must be a QJsonObject, as the
    // lambda's return type is deduced from them.
    const auto visor = [&] {
        const QJsonObject page =
            call("POST", "/stores/store-demo-1/products/search?pageSize=30", R"({"query":"7090020000770"})");
        for (const auto& v : page.value("items").toArray())
            if (v.toObject().value("productUid").toString() == u"product-sale-visor")
                return v.toObject().value("storeProductDetails").toObject();
        ADD_FAILURE() << "no visor";
        return QJsonObject();
    };
    // A field that is missing also reads as 0, so this holds whether the answer leaves the
    // campaign price out or sends it as 0.
    EXPECT_EQ(visor().value("campaignPrice").toInteger(), 0);
    const QString uid = campaign(R"({"name":"Visirer 20 prosent","displayName":"Visirer -20 %",
        "validFrom":"2026-12-01T00:00:00Z","validTo":"2027-01-31T00:00:00Z","type":"CAMPAIGN",
        "discountType":"QUALIFIED_PRODUCT","storeUids":["store-demo-1"]})");
    call("PUT", "/campaigns/" + uid, R"({"discountPercent":2000})");
    call("POST", "/campaigns/" + uid + "/selections",
         R"({"create":{"include":{"productUids":["product-sale-visor"]}}})");
    EXPECT_EQ(visor().value("campaignPrice").toInteger(), 0) << "a draft";
    activate(uid);
    // 24900 less 20 %, or 4980, is 19920. The search shows the campaign's displayName, whereas the
    // discount on an order carries its name, which is why the two are worded differently.
    EXPECT_EQ(visor().value("campaignPrice").toInteger(), 19920);
    EXPECT_EQ(visor().value("campaignName").toString(), "Visirer -20 %");

    // No product of the catalogue shows a campaign that is not in force.
    const QJsonObject page = call("POST", "/stores/store-demo-1/products/search?pageSize=500", "{}");
    for (const auto& v : page.value("items").toArray()) {
        const QJsonObject p = v.toObject();
        // The visor is left out because its campaign is in force by now. For the rest, a missing
        // name and an empty one both pass.
        if (p.value("productUid").toString() != u"product-sale-visor") {
            EXPECT_EQ(p.value("storeProductDetails").toObject().value("campaignName").toString(), QString())
                << p.value("name").toString().toStdString();
        }
    }
}
