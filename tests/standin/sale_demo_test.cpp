/*
 * Exercises the demo store's sale products against an in-process StandinServer: lookup by EAN,
 * price, cost and stock, and the add-ons of a product and of an order line. The fixture links a
 * device, signs in with the device token and keeps the access token that the later requests send.
 * Requests expected to succeed go through one helper, which checks status and schema before
 * handing back the JSON for the finer checks. Money is in hundredths, so 179900 is 1 799,00, and
 * quantities are too, so 100 is one piece.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is not a JSON object gives an empty object, in which a lookup reads as an empty
// string or 0 instead of throwing.
QJsonObject saleDemoObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

QByteArray saleDemoBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Kari signed in at Kasse 1 of Storgata, reading what the sale reads.
class StandinSaleDemo : public ::testing::Test {
protected:
    // The two requests depend on each other: linking gives the device token, and the sign-in sends
    // that as its bearer to get the access token. The checks are ASSERTs because a fatal failure
    // in SetUp makes GoogleTest skip the test body, which would have no token to send.
    void SetUp() override
    {
        const QByteArray link = saleDemoBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                         {"userCode", "1001"},
                                                         {"password", "demo1001"},
                                                         {"systemInformation", "Test PC"}});
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + saleDemoObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + saleDemoObject(login).value("accessToken").toString().toLatin1();
    }

    // The path is relative to the tenant. A wrong status or a body that breaks the schema is
    // recorded as a failure without stopping the test, and the object is returned either way, so
    // the caller's own checks still run and show what came back.
    QJsonObject read(const QByteArray& method, const QString& path, const char* schema, const QByteArray& body = {},
                     int status = 200)
    {
        const auto a = server.answer(method, "/tenants/tenant-demo" + path, access, body);
        EXPECT_EQ(a.status, status) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return saleDemoObject(a);
    }

    // GoogleTest builds a new fixture for each test, so orders made in one test are not seen by
    // another.
    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

TEST_F(StandinSaleDemo, EverySaleProductIsFoundByItsEanWithItsPriceAndStock)
{
    struct SaleProductCase {
        const char* ean;
        const char* productUid;
        const char* type;
        qint64 price;
        qint64 cost;
        qint64 stock; // in the demo store's warehouses
        // Checks the trait that sets this product apart, such as an age limit or a sale date; it
        // gets the full product, and does nothing for products without one.
        std::function<void(const QJsonObject&)> particular;
    };
    const SaleProductCase saleProductCases[] = {
        {"7090020000114", "product-sale-co2", "STOCK", 14900, 5200, 2400,
         [](const QJsonObject& p) { EXPECT_EQ(p.value("customerAgeRestriction").toInt(), 18); }},
        {"7090020000220", "product-sale-frame", "STOCK", 2499900, 1450000, 100,
         [](const QJsonObject& p) { EXPECT_FALSE(p.value("internalInfo").toString().isEmpty()); }},
        {"7090020000336", "product-sale-preorder", "STOCK", 849900, 560000, 500,
         [](const QJsonObject& p) {
             EXPECT_EQ(p.value("allowSale").toString(), "NOT_BEFORE_DATE");
             EXPECT_EQ(p.value("allowSaleDate").toString(), "2030-03-01T00:00:00.000Z");
         }},
        {"7090020000442", "product-sale-marking", "NON_PHYSICAL", 29900, 0, 0,
         [](const QJsonObject& p) {
             // The C++ escape makes this the pattern ^\d{8}$, so the reference is exactly eight
             // digits.
             EXPECT_EQ(p.value("requirements").toObject().value("orderItemReference").toString(), "^\\d{8}$");
         }},
        {"7090020000558", "product-sale-giftcard", "TALLYRAGIFTCARD", 0, 0, 0,
         [](const QJsonObject& p) { EXPECT_TRUE(p.value("priceOverride").toBool()); }},
        {"7090020000664", "product-sale-helmet", "STOCK", 179900, 72000, 1000,
         [](const QJsonObject& p) { EXPECT_EQ(p.value("links").toArray().size(), 2); }},
        {"7090020000770", "product-sale-visor", "STOCK", 24900, 9000, 600, [](const QJsonObject&) {}},
        {"7090020000886", "product-sale-light", "STOCK", 39900, 15000, 1000, [](const QJsonObject&) {}},
    };
    for (const SaleProductCase& c : saleProductCases) {
        // Adds the product's uid to the failures below, including those recorded inside read(),
        // which could otherwise not be told apart between rounds.
        SCOPED_TRACE(c.productUid);
        const QJsonObject page = read("POST", "/stores/store-demo-1/products/search", "StoreProductSearchListResponse",
                                      saleDemoBody({{"query", c.ean}, {"exactMatch", true}}));
        const QJsonArray hits = page.value("items").toArray();
        // An EAN must lead to one product only. Being an ASSERT, this ends the whole test, so the
        // products after a failing one are not tried.
        ASSERT_EQ(hits.size(), 1);
        EXPECT_EQ(hits.first().toObject().value("productUid").toString(), QLatin1String(c.productUid));

        // The search hit is used only for its uid; type, EAN, price and stock are taken from the
        // product's own answer.
        const QJsonObject p = read("GET", QStringLiteral("/stores/store-demo-1/products/%1").arg(c.productUid),
                                   "StoreProductResponseSchema");
        EXPECT_EQ(p.value("productType").toString(), QLatin1String(c.type));
        EXPECT_EQ(p.value("gtins").toArray().first().toObject().value("gtin").toString(), QLatin1String(c.ean));
        const QJsonObject details = p.value("storeProductDetails").toObject();
        EXPECT_EQ(details.value("price").toInteger(), c.price);
        EXPECT_EQ(details.value("costPrice").toInteger(), c.cost);
        EXPECT_EQ(details.value("quantityStock").toInteger(), c.stock);
        c.particular(p);
    }
    // The second store sells them at the same prices.
    EXPECT_EQ(read("GET", "/stores/store-demo-2/products/product-sale-helmet", "StoreProductResponseSchema")
                  .value("storeProductDetails")
                  .toObject()
                  .value("price")
                  .toInteger(),
              179900);
}

TEST_F(StandinSaleDemo, TheHelmetOffersItsAddOnsOnTheProductAndOnTheLine)
{
    // Keeps the order of the list, so the comparisons below fail on a changed order as well as on
    // a missing add-on.
    const auto names = [](const QJsonObject& list) {
        QStringList out;
        for (const auto& v : list.value("items").toArray())
            out << v.toObject().value("name").toString();
        return out;
    };
    const QStringList addOns{"Bell Z20 visir", "Hjelmlykt USB"};
    EXPECT_EQ(names(read("GET", "/products/product-sale-helmet/addons", "ProductAddonListResponse")), addOns);

    // The order starts without lines. Its uid is needed for the path that adds the helmet, and the
    // answer to that in turn gives the line's uid for the add-on path.
    const QString orderUid = read("POST", "/stores/store-demo-1/orders", "OrderResponseSchema", R"({"type":"ORDER"})")
                                 .value("orderUid")
                                 .toString();
    const QJsonObject o = read("POST", "/stores/store-demo-1/orders/" + orderUid + "/items", "OrderResponseSchema",
                               R"({"productUid":"product-sale-helmet","quantityOrdered":100})");
    const QString line = o.value("items").toArray().first().toObject().value("orderItemUid").toString();
    const QString addonsPath = "/stores/store-demo-1/orders/" + orderUid + "/items/" + line + "/addons";
    const QJsonObject offered = read("GET", addonsPath, "OrderItemAddonListResponse");
    EXPECT_EQ(names(offered), addOns);
    // The first add-on is the visor, offered at the same 24900 it has as a product of its own.
    EXPECT_EQ(offered.value("items").toArray().first().toObject().value("price").toInteger(), 24900);
    // The helmet has no insurance, and a filter without matches answers 200 with an empty list,
    // not an error.
    EXPECT_EQ(names(read("GET", addonsPath + "?productLinkType=INSURANCE", "OrderItemAddonListResponse")),
              QStringList{});

    // Once the order is paid its line's add-ons are still offered (they go on a new order); its
    // lines no longer change.
    tallyra::api::Json& row = *server.store().table(QStringLiteral("orders")).find(orderUid);
    // The row is a reference into the server's own table, so these two writes stand in for a
    // payment and the requests that follow see a finished order.
    row["orderState"] = "COMPLETE";
    row["settleState"] = "COMPLETE";
    EXPECT_EQ(names(read("GET", addonsPath, "OrderItemAddonListResponse")), addOns);
    // Sent directly instead of through read(), which would hold the refusal's body against a
    // success schema.
    const auto added = server.answer("POST", "/tenants/tenant-demo/stores/store-demo-1/orders/" + orderUid + "/items",
                                     access, R"({"productUid":"product-sale-visor","quantityOrdered":100})");
    EXPECT_EQ(added.status, 409) << added.body.constData();
}

} // namespace
