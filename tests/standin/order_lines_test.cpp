#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderDeliveryResponseSchema.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;

namespace {

// Yields an empty object for a body that is not a JSON object, as with an empty 204 answer, so
// lookups fall back to their defaults.
QJsonObject linesObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

QByteArray linesBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Kari signed in at Kasse 1 of Storgata, with one open order to put lines on.
class StandinOrderLines : public ::testing::Test {
protected:
    // The order is created last because that request already needs the access token. A fatal
    // failure on the way skips the test body.
    void SetUp() override
    {
        const QByteArray link = linesBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                      {"userCode", "1001"},
                                                      {"password", "demo1001"},
                                                      {"systemInformation", "Test PC"}});
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + linesObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + linesObject(login).value("accessToken").toString().toLatin1();
        orderUid =
            order(inStore("POST", "/orders", R"({"type":"ORDER","vatFree":false})")).value("orderUid").toString();
    }

    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    }
    // An empty path addresses the order itself, which is how the tests read it and change its
    // customer.
    StandinServer::Answer onOrder(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return inStore(method, "/orders/" + orderUid + path, body);
    }
    // Reports a wrong status and a body that does not fit the schema as separate failures and
    // still returns the parsed body, so the caller's checks run as well.
    QJsonObject fitting(const StandinServer::Answer& a, const char* schema, int status = 200)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return linesObject(a);
    }
    // Expects status 200, which also holds for creating an order or a line; a discount answers
    // with 201 and goes through fitting instead.
    QJsonObject order(const StandinServer::Answer& a) { return fitting(a, "OrderResponseSchema"); }
    static void refusedWith(const StandinServer::Answer& a, int status, const char* code)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        EXPECT_EQ(linesObject(a).value("code").toString(), QLatin1String(code)) << a.body.constData();
    }
    // The default of 100 is one piece. The result is the whole order after the change, so use
    // lineOf to get at the new line.
    QJsonObject addLine(const char* productUid, int quantity = 100)
    {
        return order(onOrder("POST", "/items", linesBody({{"productUid", productUid}, {"quantityOrdered", quantity}})));
    }
    // Finds the first line with the product, so a test should have no more than one line for each
    // product. When there is none it records a failure and returns an empty object, and the checks
    // that follow fail without a crash.
    static QJsonObject lineOf(const QJsonObject& o, const char* productUid)
    {
        for (const auto& v : o.value("items").toArray())
            if (v.toObject().value("productUid").toString() == QLatin1String(productUid))
                return v.toObject();
        ADD_FAILURE() << "no line of " << productUid;
        return {};
    }
    // The default of -1 keeps a missing figure from passing as zero, which matters where a test
    // expects an empty order to total 0.
    static qint64 total(const QJsonObject& o, const char* key)
    {
        return o.value("orderTotals").toObject().value(key).toInteger(-1);
    }
    static qint64 remaining(const QJsonObject& o)
    {
        return o.value("settlementTotals").toObject().value("remaining").toInteger(-1);
    }
    // What has been settled so far, as opposed to what is still due.
    static qint64 paid(const QJsonObject& o)
    {
        return o.value("settlementTotals").toObject().value("totals").toInteger(-1);
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
    // The order that onOrder addresses, set once in SetUp.
    QString orderUid;
};

TEST_F(StandinOrderLines, AddingALineComputesTheOrderFigures)
{
    // The helmet: 1 799,00 with 25 % VAT, cost 720,00; two of them.
    QJsonObject o = addLine("product-sale-helmet", 200);
    QJsonObject helmet = lineOf(o, "product-sale-helmet");
    EXPECT_EQ(helmet.value("name").toString(), "Bell Z20 MIPS hjelm");
    EXPECT_EQ(helmet.value("originalItemPrice").toInteger(), 179900);
    EXPECT_EQ(helmet.value("itemPrice").toInteger(), 179900);
    EXPECT_EQ(helmet.value("itemCost").toInteger(), 72000);
    // Two at 179900 make 359800.
    EXPECT_EQ(helmet.value("totalPrice").toInteger(), 359800);
    // The price includes the VAT, so the tax is 25/125 of it: 179900 / 5 = 35980.
    EXPECT_EQ(helmet.value("itemVatAmount").toInteger(), 35980);
    EXPECT_EQ(helmet.value("totalVatAmount").toInteger(), 71960);
    EXPECT_EQ(helmet.value("totalCost").toInteger(), 144000);
    // Profit is reckoned on the price without VAT: 179900 - 35980 = 143920, less the cost of 72000
    // leaves 71920.
    EXPECT_EQ(helmet.value("itemGrossProfitAmount").toInteger(), 71920);
    // 71920 of 143920 is 49.97 percent, kept as 4997. The base is the price without VAT; with VAT
    // included the share would be about 39.98 percent.
    EXPECT_EQ(helmet.value("itemGrossProfitPercentage").toInteger(), 4997);
    EXPECT_EQ(helmet.value("totalGrossProfitAmount").toInteger(), 143840);
    EXPECT_EQ(helmet.value("itemPriceOrigin").toString(), "PRODUCT");
    EXPECT_TRUE(helmet.value("allowedActions").toArray().contains(QJsonValue("DELETE")));
    EXPECT_EQ(total(o, "grandTotal"), 359800);
    // Equal to the grand total as long as the order has no discount.
    EXPECT_EQ(total(o, "subtotal"), 359800);
    EXPECT_EQ(total(o, "totalVat"), 71960);
    EXPECT_EQ(total(o, "costTotal"), 144000);
    EXPECT_EQ(total(o, "grossProfitAmount"), 143840);
    // The order's percentage comes from its own sums, 143840 of 287840, and with a single line it
    // matches that of the line.
    EXPECT_EQ(total(o, "grossProfitPercentage"), 4997);
    EXPECT_EQ(remaining(o), 359800);
    EXPECT_EQ(paid(o), 0) << "nothing is paid yet";

    // A second line adds to the order's figures; the first line keeps its own.
    o = addLine("product-sale-visor");
    ASSERT_EQ(o.value("items").toArray().size(), 2);
    EXPECT_EQ(lineOf(o, "product-sale-visor").value("totalPrice").toInteger(), 24900);
    EXPECT_EQ(lineOf(o, "product-sale-helmet").value("totalPrice").toInteger(), 359800);
    // 359800 for the helmets plus 24900 for the visor.
    EXPECT_EQ(total(o, "grandTotal"), 384700);
    // The visor adds a cost of 9000 to the helmets' 144000.
    EXPECT_EQ(total(o, "costTotal"), 153000);
    EXPECT_EQ(remaining(o), 384700);
    EXPECT_EQ(paid(o), 0);
    // Compares the complete objects, so a figure that was computed for the answer but not kept
    // would show up.
    EXPECT_EQ(order(onOrder("GET", "")), o) << "the answer is what the order keeps";

    refusedWith(onOrder("POST", "/items", R"({"productUid":"no-such-product","quantityOrdered":100})"), 404,
                "ErrNotFound");
    EXPECT_EQ(order(onOrder("GET", "")).value("items").toArray().size(), 2) << "a refused line books nothing";
}

TEST_F(StandinOrderLines, APriceBelowTheOriginalWithAReason)
{
    // The uid stays the same through the rest of the test; discounts and price changes both refer
    // to the line by it.
    const QString line = lineOf(addLine("product-sale-helmet"), "product-sale-helmet").value("orderItemUid").toString();

    // As a line discount of origin price reduction: the line keeps its price, the totals fall.
    const QJsonObject discount = fitting(onOrder("POST", "/discounts",
                                                 linesBody({{"orderItemUid", line},
                                                            {"type", "AMOUNT"},
                                                            {"amount", 30000},
                                                            {"origin", "PRICEREDUCTION"},
                                                            {"discountReasonCode", "D1"}})),
                                         "OrderDiscountResponseSchema", 201);
    EXPECT_EQ(discount.value("origin").toString(), "PRICEREDUCTION");
    // The request sent no scope; it follows from naming a line in orderItemUid.
    EXPECT_EQ(discount.value("scope").toString(), "SPECIFIC_LINE");
    EXPECT_EQ(discount.value("discountReasonCode").toString(), "D1");
    QJsonObject o = order(onOrder("GET", ""));
    QJsonObject helmet = lineOf(o, "product-sale-helmet");
    // A discount leaves the unit price alone and shows in the line's total: 179900 - 30000 =
    // 149900.
    EXPECT_EQ(helmet.value("itemPrice").toInteger(), 179900);
    EXPECT_EQ(helmet.value("totalDiscountAmount").toInteger(), 30000);
    EXPECT_EQ(helmet.value("totalPrice").toInteger(), 149900);
    // The subtotal is the sum before discounts, so it stays at 179900 while the grand total falls.
    EXPECT_EQ(total(o, "subtotal"), 179900);
    EXPECT_EQ(total(o, "totalDiscount"), 30000);
    EXPECT_EQ(total(o, "grandTotal"), 149900);
    EXPECT_EQ(remaining(o), 149900);
    const QString discountUid = discount.value("orderDiscountUid").toString();
    // Checked by its status alone, because the answer to a deletion is not an order. The grand
    // total read next shows that the price is whole again, which the cases below start from.
    EXPECT_EQ(onOrder("DELETE", "/discounts/" + discountUid).status, 204);
    EXPECT_EQ(total(order(onOrder("GET", "")), "grandTotal"), 179900);

    // As the line's own price: its origin follows the price and the reason.
    struct PriceOriginCase {
        const char* name;
        QJsonObject body;
        const char* origin;
        const char* reason;
        qint64 grandTotal;
    };
    // The cases run in sequence on one line and build on each other. The second sends no reason
    // and keeps D1 from the first. The third returns to the original price, which clears the
    // reason. The fourth is lower again, but with no reason left to keep it counts as MANUAL.
    // Changing their order changes the expected results.
    const PriceOriginCase priceOriginCases[] = {
        {"lower with a reason",
         {{"itemPrice", 149900}, {"priceReductionReasonCode", "D1"}},
         "PRICE_REDUCTION",
         "D1",
         149900},
        {"lower again, the reason kept", {{"itemPrice", 139900}}, "PRICE_REDUCTION", "D1", 139900},
        {"back at the original", {{"itemPrice", 179900}}, "PRODUCT", "", 179900},
        {"lower without a reason", {{"itemPrice", 159900}}, "MANUAL", "", 159900},
    };
    for (const PriceOriginCase& c : priceOriginCases) {
        SCOPED_TRACE(c.name);
        o = order(onOrder("PUT", "/items/" + line, linesBody(c.body)));
        helmet = lineOf(o, "product-sale-helmet");
        EXPECT_EQ(helmet.value("itemPriceOrigin").toString(), QLatin1String(c.origin));
        EXPECT_EQ(helmet.value("priceReductionReasonCode").toString(), QLatin1String(c.reason));
        // The original price must survive each change, because it is what the new price is
        // compared with to find the origin.
        EXPECT_EQ(helmet.value("originalItemPrice").toInteger(), 179900);
        EXPECT_EQ(total(o, "grandTotal"), c.grandTotal);
    }
}

TEST_F(StandinOrderLines, DeletingALineTakesItsDiscountAndLinksAlong)
{
    // The helmet's uid is kept since the link, the discount and the deletion all refer to it.
    const QString helmet =
        lineOf(addLine("product-sale-helmet"), "product-sale-helmet").value("orderItemUid").toString();
    // A linked line (the light as the helmet's service) and a discount of the helmet alone.
    QJsonObject o =
        order(onOrder("POST", "/items",
                      linesBody({{"productUid", "product-sale-light"},
                                 {"quantityOrdered", 100},
                                 {"orderItemLink", QJsonObject{{"orderItemUid", helmet}, {"linkType", "SERVICE"}}}})));
    // The link was sent with the light but shows on the helmet's line too. It is checked before
    // the deletion, so that its absence afterwards means something.
    ASSERT_EQ(lineOf(o, "product-sale-helmet").value("orderLinks").toArray().size(), 1);
    // A discount bound to the helmet, so it has to go when the helmet goes; otherwise 10000 would
    // be taken off the light.
    ASSERT_EQ(
        onOrder("POST", "/discounts", linesBody({{"orderItemUid", helmet}, {"type", "AMOUNT"}, {"amount", 10000}}))
            .status,
        201);

    o = order(onOrder("DELETE", "/items/" + helmet));
    ASSERT_EQ(o.value("items").toArray().size(), 1);
    const QJsonObject light = lineOf(o, "product-sale-light");
    EXPECT_TRUE(light.value("orderLinks").toArray().isEmpty()) << "no link to a line that is gone";
    EXPECT_TRUE(o.value("discounts").toArray().isEmpty());
    // The light's price alone, without any part of the helmet's discount.
    EXPECT_EQ(total(o, "grandTotal"), 39900);
    EXPECT_EQ(total(o, "totalDiscount"), 0);
    EXPECT_EQ(remaining(o), 39900);

    // The line is already gone, so deleting it a second time is an error and not a silent success.
    refusedWith(onOrder("DELETE", "/items/" + helmet), 404, "ErrNotFound");
    o = order(onOrder("DELETE", "/items/" + light.value("orderItemUid").toString()));
    EXPECT_TRUE(o.value("items").toArray().isEmpty());
    // An order without lines still reports its totals, as zeros; a missing figure would read as -1
    // here.
    EXPECT_EQ(total(o, "grandTotal"), 0);
    EXPECT_EQ(total(o, "costTotal"), 0);
}

TEST_F(StandinOrderLines, ADeliveryWithLinesIsNotDeleted)
{
    tallyra::api::OrderDeliveryResponseSchema delivery;
    delivery.deliveryUid = QStringLiteral("delivery-lines-1");
    delivery.deliveryState = tallyra::api::DeliveryStateENUM::new_;
    // Put into the store directly, with the order's uid beside the delivery so that the requests
    // on this order find it.
    server.store()
        .table(QStringLiteral("orderDeliveries"))
        .put(delivery.deliveryUid, Json{{"orderUid", orderUid.toStdString()}, {"delivery", delivery.toJson()}});
    const QString line = lineOf(addLine("product-sale-helmet"), "product-sale-helmet").value("orderItemUid").toString();
    // Putting the line into the delivery is what blocks the deletion below; the delivery's own row
    // is not touched by the test.
    EXPECT_EQ(
        lineOf(order(onOrder("PUT", "/items/" + line, R"({"deliveryUid":"delivery-lines-1"})")), "product-sale-helmet")
            .value("deliveryUid")
            .toString(),
        "delivery-lines-1");

    refusedWith(onOrder("DELETE", "/deliveries/delivery-lines-1"), 409, "ErrDeliveryHasItems");
    // The refusal must leave the delivery in the store, not just answer with an error.
    EXPECT_TRUE(server.store().table(QStringLiteral("orderDeliveries")).contains(QStringLiteral("delivery-lines-1")));
    EXPECT_EQ(order(onOrder("GET", "")).value("items").toArray().size(), 1) << "the line stays too";

    // The line first, then the empty delivery.
    order(onOrder("DELETE", "/items/" + line));
    // The same request that was refused before now succeeds, since the delivery's one line is
    // gone.
    EXPECT_EQ(onOrder("DELETE", "/deliveries/delivery-lines-1").status, 204);
    EXPECT_FALSE(server.store().table(QStringLiteral("orderDeliveries")).contains(QStringLiteral("delivery-lines-1")));
    refusedWith(onOrder("DELETE", "/deliveries/delivery-lines-1"), 404, "ErrNotFound");
}

TEST_F(StandinOrderLines, TheOrdersCustomerContactAndAddresses)
{
    // Customer and contact are set in one request, and the order's address is filled from the
    // customer without being sent.
    QJsonObject o = order(onOrder("PUT", "", R"({"customerUid":"cust-demo-3","customerContactUid":"contact-demo-1"})"));
    EXPECT_EQ(o.value("customerUid").toString(), "cust-demo-3");
    QJsonObject address = o.value("customerAddress").toObject();
    EXPECT_EQ(address.value("companyName").toString(), "Nordmarka Sykkelklubb");
    EXPECT_EQ(address.value("displayName").toString(), "Nordmarka Sykkelklubb");
    EXPECT_EQ(address.value("postalCode").toString(), "0855");
    EXPECT_EQ(o.value("customerContact").toObject().value("displayName").toString(), "Per Hansen");

    // No contact, then the contact again without naming the customer.
    o = order(onOrder("PUT", "", R"({"customerContactUid":""})"));
    // An empty string clears the contact, whereas a field left out of the body keeps its value;
    // the customer stays set in the same way.
    EXPECT_TRUE(o.value("customerContact").toObject().value("customerContactUid").toString().isEmpty());
    o = order(onOrder("PUT", "", R"({"customerContactUid":"contact-demo-1"})"));
    // The contact was sent alone, and the customer it goes with is still on the order.
    EXPECT_EQ(o.value("customerUid").toString(), "cust-demo-3");
    EXPECT_EQ(o.value("customerContact").toObject().value("displayName").toString(), "Per Hansen");
    o = order(onOrder("PUT", "", R"({"customerContactUid":""})"));
    EXPECT_EQ(o.value("customerUid").toString(), "cust-demo-3");
    EXPECT_TRUE(o.value("customerContact").toObject().value("customerContactUid").toString().isEmpty());

    // Addresses typed in the sale replace the customer's, field by field.
    o = order(
        onOrder("PUT", "",
                R"({"customerAddress":{"firstname":"Per","lastname":"Hansen","companyName":"","address":"Kaigaten 1",)"
                R"("postalCode":"5015","city":"Bergen","countryCode":"NO","email":"","mobile":"+4793001032"},)"
                R"("invoiceAddress":{"firstname":"","lastname":"","companyName":"Nordmarka Sykkelklubb",)"
                R"("address":"Postboks 12","postalCode":"5804","city":"Bergen","countryCode":"NO",)"
                R"("email":"kasserer@nordmarkask.example","mobile":""}})"));
    address = o.value("customerAddress").toObject();
    EXPECT_EQ(address.value("address").toString(), "Kaigaten 1");
    // The display name is derived from the address fields: with the company name empty, it is made
    // of the first and last name.
    EXPECT_EQ(address.value("displayName").toString(), "Per Hansen");
    // The company name was sent empty and must not be filled in again from the customer.
    EXPECT_TRUE(address.value("companyName").toString().isEmpty());
    const QJsonObject invoice = o.value("invoiceAddress").toObject();
    EXPECT_EQ(invoice.value("address").toString(), "Postboks 12");
    // Here the first and last name are empty, so the display name is the company's.
    EXPECT_EQ(invoice.value("displayName").toString(), "Nordmarka Sykkelklubb");

    // A contact or customer the backend does not know changes nothing.
    refusedWith(onOrder("PUT", "", R"({"customerContactUid":"no-such-contact"})"), 404, "ErrNotFound");
    refusedWith(onOrder("PUT", "", R"({"customerUid":"no-such-customer"})"), 404, "ErrNotFound");
    // Compares with the order as it was before both refused requests, so a partial change by
    // either of them would show.
    EXPECT_EQ(order(onOrder("GET", "")), o);

    // Another customer takes the customer's own address; none leaves the order without one.
    o = order(onOrder("PUT", "", R"({"customerUid":"cust-demo-1"})"));
    // The address typed in earlier gives way too; it does not stay on the order after the customer
    // changes.
    EXPECT_EQ(o.value("customerAddress").toObject().value("displayName").toString(), "Ingrid Solberg");
    EXPECT_EQ(o.value("customerAddress").toObject().value("city").toString(), "Oslo");
    o = order(onOrder("PUT", "", R"({"customerUid":""})"));
    EXPECT_TRUE(o.value("customerUid").toString().isEmpty());
    // Clearing the customer clears the address along with it, so the order does not keep the
    // details of somebody it no longer belongs to.
    EXPECT_TRUE(o.value("customerAddress").toObject().value("displayName").toString().isEmpty());
}

} // namespace
