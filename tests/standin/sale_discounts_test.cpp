/*
 * Checks discounts on an order and the lookups around payment: campaign codes, manual discounts,
 * the frame's add-ons, gift cards, payment cards and currency rates. The fixture signs in and
 * opens an order with one helmet at 179900 and one frame at 2499900, and the tests send their
 * requests through helpers that add the store's or that order's path. One helper checks successful
 * answers against a schema, another checks refusals by status and error code. After changing a
 * discount a test reads the order again, since the discount's own answer does not show the lines'
 * new prices.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject saleDiscountsObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

QByteArray saleDiscountsBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Kari at Kasse 1 of Storgata with an order of a helmet and a frame.
class StandinSaleDiscounts : public ::testing::Test {
protected:
    // Linking, sign-in and order have to come in this sequence, since each sends what the one
    // before gave. The order's uid must be stored before the lines are added, because onOrder()
    // builds its path from it.
    void SetUp() override
    {
        const QByteArray link = saleDiscountsBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                              {"userCode", "1001"},
                                                              {"password", "demo1001"},
                                                              {"systemInformation", "Test PC"}});
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + saleDiscountsObject(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + saleDiscountsObject(login.body).value("accessToken").toString().toLatin1();
        orderUid = checked(inStore("POST", "/orders", R"({"type":"ORDER"})"), "OrderResponseSchema")
                       .value("orderUid")
                       .toString();
        // Each answer holds the whole order and replaces the one before, so after the loop `order`
        // has both lines. A quantity of 100 is one piece.
        for (const char* product : {"product-sale-helmet", "product-sale-frame"})
            order = checked(
                onOrder("POST", "/items", saleDiscountsBody({{"productUid", product}, {"quantityOrdered", 100}})),
                "OrderResponseSchema");
    }

    // Does not check the answer, so that the caller can pass it to checked() or refused().
    StandinServer::Answer inStore(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    }
    StandinServer::Answer onOrder(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return inStore(method, "/orders/" + orderUid + path, body);
    }
    // For answers that should succeed. Failures are recorded without stopping the test, and the
    // body is returned even then. The status has to be given where it is not 200, as with 201 for
    // a discount just made.
    static QJsonObject checked(const StandinServer::Answer& a, const char* schema, int status = 200)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return saleDiscountsObject(a.body);
    }
    // For answers that should be refused. The error code is compared along with the status because
    // different refusals share one status, as the two campaign code cases do with 422.
    static void refused(const StandinServer::Answer& a, int status, const char* code)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        EXPECT_EQ(saleDiscountsObject(a.body).value("code").toString(), QLatin1String(code)) << a.body.constData();
    }
    QJsonObject reread() { return checked(onOrder("GET", ""), "OrderResponseSchema"); }
    // Finds the line by product and not by position, so the tests do not depend on the order of
    // the lines. Without a match it records a failure and returns an empty object, whose values
    // then read as 0 or empty.
    static QJsonObject lineOfProduct(const QJsonObject& o, const char* productUid)
    {
        for (const auto& v : o.value("items").toArray())
            if (v.toObject().value("productUid").toString() == QLatin1String(productUid))
                return v.toObject();
        ADD_FAILURE() << "no line of " << productUid;
        return {};
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
    QString orderUid;
    // The order as it was at the end of SetUp, before any discount. It is good for the lines'
    // uids, which are used throughout a test, but prices after a change must come from reread().
    QJsonObject order;
};

TEST_F(StandinSaleDiscounts, ACampaignCodeDiscountsTheCampaignsLinesUntilRemoved)
{
    const QString helmet = lineOfProduct(order, "product-sale-helmet").value("orderItemUid").toString();
    const QJsonObject made =
        checked(onOrder("POST", "/discounts", R"({"discountCode":"KAMPANJE10","origin":"CAMPAIGN"})"),
                "OrderDiscountResponseSchema", 201);
    EXPECT_EQ(made.value("discountCode").toString(), "KAMPANJE10");
    EXPECT_EQ(made.value("origin").toString(), "CAMPAIGN");
    EXPECT_EQ(made.value("type").toString(), "PERCENTAGE");
    // Percentages are in hundredths of a percent, so 1000 is 10 %.
    EXPECT_EQ(made.value("amount").toInteger(), 1000);
    EXPECT_EQ(made.value("orderItemUids").toArray(), QJsonArray{helmet}) << "only the campaign's products";
    QJsonObject o = reread();
    // 10 % of 179900 is 17990, which leaves 161910. The frame is outside the campaign and keeps
    // its full price, so the grand total is the sum of the two.
    EXPECT_EQ(lineOfProduct(o, "product-sale-helmet").value("totalPrice").toInteger(), 161910);
    EXPECT_EQ(lineOfProduct(o, "product-sale-helmet").value("itemDiscountPercentage").toInteger(), 1000);
    EXPECT_EQ(lineOfProduct(o, "product-sale-frame").value("totalPrice").toInteger(), 2499900);
    EXPECT_EQ(o.value("orderTotals").toObject().value("grandTotal").toInteger(), 161910 + 2499900);

    // The same code in small letters is refused as already active and not as unknown, so codes are
    // matched without regard to case. The second code belongs to no campaign and gets the other
    // error.
    refused(onOrder("POST", "/discounts", R"({"discountCode":"kampanje10","origin":"CAMPAIGN"})"), 422,
            "ErrDiscountCodeAlreadyActive");
    refused(onOrder("POST", "/discounts", R"({"discountCode":"SOMMER50","origin":"CAMPAIGN"})"), 422,
            "ErrInvalidDiscountCode");
    // A 204 has no body to hold against a schema, so only the status is checked. The order is then
    // read again to see that the helmet is back at its full price.
    EXPECT_EQ(onOrder("DELETE", "/discounts/" + made.value("orderDiscountUid").toString()).status, 204);
    o = reread();
    EXPECT_EQ(lineOfProduct(o, "product-sale-helmet").value("totalPrice").toInteger(), 179900);
    EXPECT_TRUE(o.value("discounts").toArray().isEmpty());
}

TEST_F(StandinSaleDiscounts, PercentagesRoundHalfAwayAndNeverGoBelowAFreeUnit)
{
    const QString helmet = lineOfProduct(order, "product-sale-helmet").value("orderItemUid").toString();
    // 1250 is 12,5 %, and of 179900 that is 22487,5 hundredths; cutting off the fraction would
    // give 22487 instead of the expected 22488.
    const QJsonObject made = checked(
        onOrder("POST", "/discounts",
                saleDiscountsBody(
                    {{"type", "PERCENTAGE"}, {"amount", 1250}, {"origin", "MANUAL"}, {"orderItemUid", helmet}})),
        "OrderDiscountResponseSchema", 201);
    EXPECT_EQ(lineOfProduct(reread(), "product-sale-helmet").value("itemDiscountAmount").toInteger(), 22488)
        << "12,5 % of 1 799,00 is 224,875";
    // 10000 is 100 %, so 10001 is the smallest percentage that is too high.
    refused(onOrder("PUT", "/discounts/" + made.value("orderDiscountUid").toString(),
                    saleDiscountsBody({{"type", "PERCENTAGE"}, {"amount", 10001}, {"origin", "MANUAL"}})),
            400, "ErrBadRequest");
    // The same discount is turned from a percentage into an amount far above the price. It is
    // accepted, but the line takes only 179900 of the 999999, so the total stops at 0 and does not
    // go negative.
    checked(onOrder("PUT", "/discounts/" + made.value("orderDiscountUid").toString(),
                    saleDiscountsBody({{"type", "AMOUNT"}, {"amount", 999999}, {"origin", "MANUAL"}})),
            "OrderDiscountResponseSchema");
    const QJsonObject line = lineOfProduct(reread(), "product-sale-helmet");
    EXPECT_EQ(line.value("itemDiscountAmount").toInteger(), 179900);
    EXPECT_EQ(line.value("totalPrice").toInteger(), 0);
    EXPECT_EQ(line.value("itemDiscountPercentage").toInteger(), 0) << "an amount discount";
}

TEST_F(StandinSaleDiscounts, TheFrameOffersEveryKindOfAddOn)
{
    const QString frame = lineOfProduct(order, "product-sale-frame").value("orderItemUid").toString();
    const QJsonObject offered = checked(onOrder("GET", "/items/" + frame + "/addons"), "OrderItemAddonListResponse");
    QStringList kinds;
    for (const auto& v : offered.value("items").toArray())
        kinds << v.toObject().value("productLinkType").toString();
    // Compares the sequence too, including the two accessories next to each other.
    EXPECT_EQ(kinds, (QStringList{"INSURANCE", "ACCESSORY", "ACCESSORY", "SERVICE", "ALTERNATIVE"}));
}

TEST_F(StandinSaleDiscounts, DemoGiftCardsAreLookedUpWithTheirCvc)
{
    // The code is read only for refusals, so it is empty in the cases that answer 200.
    struct GiftcardLookupCase {
        const char* query;
        int status;
        const char* code;
    };
    // The first card is found by its number alone. The second needs its cvc: 482 opens it, while a
    // wrong cvc and a missing one give the same error. The last number is unknown and gives 404.
    const GiftcardLookupCase cases[] = {
        {"/giftcards/70001234", 200, ""},
        {"/giftcards/9578000012?extensionCode=PAYEX_GIFTCARD&cvc=482", 200, ""},
        {"/giftcards/9578000012?extensionCode=PAYEX_GIFTCARD&cvc=481", 422, "ErrInvalidGiftcardCvc"},
        {"/giftcards/9578000012?extensionCode=PAYEX_GIFTCARD", 422, "ErrInvalidGiftcardCvc"},
        {"/giftcards/11112222", 404, "ErrNotFound"},
    };
    for (const GiftcardLookupCase& c : cases) {
        SCOPED_TRACE(c.query);
        const auto a = inStore("GET", QString::fromLatin1(c.query));
        if (c.status == 200) {
            const QJsonObject card = checked(a, "GiftcardDetailsResponseSchema");
            // Only asks that there is something to pay with; the exact balances are left open
            // here.
            EXPECT_GT(card.value("balance").toInteger(), 0);
        } else {
            refused(a, c.status, c.code);
        }
    }
}

TEST_F(StandinSaleDiscounts, PaymentCardsKeepAChangedDateAndTheCurrenciesHaveTheirRates)
{
    // validTo is the beginning of the expected date, so that fractions or a zone after the seconds
    // do not matter. An empty one means that the card must have no date.
    struct PaymentCardCase {
        const char* number;
        qint64 balance;
        const char* status;
        const char* validTo;
    };
    // An empty balance or an inactive status does not make the lookup fail: each of these cards
    // answers 200, and the caller has to read the state from the fields.
    const PaymentCardCase cards[] = {
        {"7000123400000001", 30000, "ACTIVE", "2027-12-31T22:59:59"},
        {"7000123400000019", 0, "ACTIVE", "2027-12-31T22:59:59"},
        {"7000123400000027", 50000, "INACTIVE", "0001-01-01T00:00:00"},
        {"7000123400000035", 20000, "ACTIVE", "2025-06-30T21:59:59"},
        {"7000123490000002", 15000, "ACTIVE", ""},
    };
    for (const PaymentCardCase& c : cards) {
        SCOPED_TRACE(c.number);
        const QJsonObject card =
            checked(inStore("GET", QStringLiteral("/giftcards/") + c.number), "GiftcardDetailsResponseSchema");
        EXPECT_EQ(card.value("balance").toInteger(), c.balance);
        EXPECT_EQ(card.value("status").toString(), QLatin1String(c.status));
        // The empty case needs its own check, because every string starts with the empty string
        // and a card with an unexpected date would pass.
        if (*c.validTo)
            EXPECT_TRUE(card.value("validTo").toString().startsWith(QLatin1String(c.validTo)));
        else
            EXPECT_TRUE(card.value("validTo").toString().isEmpty());
    }
    // The same card is asked for twice with cvc values one apart, so the refusal can only come
    // from the cvc.
    checked(inStore("GET", "/giftcards/9578000012345677?extensionCode=PAYEX_GIFTCARD&cvc=123"),
            "GiftcardDetailsResponseSchema");
    refused(inStore("GET", "/giftcards/9578000012345677?extensionCode=PAYEX_GIFTCARD&cvc=124"), 422,
            "ErrInvalidGiftcardCvc");

    // The answer to the PUT could merely echo the request, so the card is fetched again afterwards
    // and must show the same date.
    const QJsonObject changed =
        checked(inStore("PUT", "/giftcards/7000123400000001", R"({"validTo":"2028-03-01T22:59:59Z","active":true})"),
                "GiftcardDetailsResponseSchema");
    EXPECT_TRUE(changed.value("validTo").toString().startsWith(QLatin1String("2028-03-01T22:59:59")));
    const QJsonObject again = checked(inStore("GET", "/giftcards/7000123400000001"), "GiftcardDetailsResponseSchema");
    EXPECT_EQ(again.value("validTo"), changed.value("validTo"));
    // Changing a card that does not exist answers 404 and does not create it.
    refused(inStore("PUT", "/giftcards/1111222233334444", R"({"active":true})"), 404, "ErrNotFound");

    // Currencies belong to the tenant and not to a store, so inStore() would give the wrong path.
    const auto list = server.answer("GET", "/tenants/tenant-demo/currencies", access, {});
    const QJsonObject currencies = checked(list, "CurrencyListResponse");
    // Code and rate are joined to one text per currency, so that a single comparison covers codes,
    // rates and their order.
    QStringList rates;
    for (const auto& c : currencies.value("items").toArray())
        rates << c.toObject().value("currencyCode").toString() + QLatin1Char(' ')
                + QString::number(c.toObject().value("exchangeRate").toInteger());
    EXPECT_EQ(rates, (QStringList{"EUR 1150", "SEK 95", "USD 1050"}));
}

} // namespace
