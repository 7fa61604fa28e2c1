#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/areas/prices.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;
namespace price_figures = tallyra::standin::price_figures;

namespace {

QJsonObject pricesAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Picks one text field from each entry of items, in the order of the answer, so a comparison with
// a list also checks the sorting. An entry without the key gives an empty string.
QStringList pricesAnswerTexts(const StandinServer::Answer& a, const char* key)
{
    QStringList out;
    for (const QJsonValue& v : pricesAnswerObject(a).value("items").toArray())
        out << v.toObject().value(key).toString();
    return out;
}

// Kari signed in on Kasse 1 of Storgata, as the pricelist views call the stand-in.
class StandinPricelists : public ::testing::Test {
protected:
    // The ASSERTs stop a test whose link or login failed before it can report misleading errors
    // from unauthorised calls.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + pricesAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + pricesAnswerObject(login).value("accessToken").toString().toLatin1();
    }
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }
    // Looks past the API into the table of prices. The result points at the stored row and is null
    // when the uid is unknown, so the tests fetch it anew after a request instead of keeping it.
    const nlohmann::ordered_json* storedPrice(const QString& uid)
    {
        return server.store().table(price_figures::kPrices).find(uid);
    }

    StandinServer server;
    QByteArray access;
};

TEST_F(StandinPricelists, TheDemoHasThreePricelistsByNameOneOfThemEmpty)
{
    const auto all = call("GET", "/pricelists?pageNumber=1&pageSize=30&sortBy=name");
    ASSERT_EQ(all.status, 200) << all.body.constData();
    (void)tallyra::standin::checkedBody(all.body, "PricelistListResponse");
    EXPECT_EQ(pricesAnswerTexts(all, "name"), QStringList({"Personalpriser", "Sommerpriser", "Vinter 2027"}));
    // "SOM" finds Sommerpriser: the filter matches a part of the name and ignores case.
    EXPECT_EQ(pricesAnswerTexts(call("GET", "/pricelists?pricelistName=SOM"), "pricelistUid"),
              QStringList({"pricelist-summer"}));

    // The large page size brings all 150 prices onto one page, so counting the items counts the
    // pricelist.
    const auto summer = call("GET", "/pricelists/pricelist-summer/prices?pageSize=9999");
    ASSERT_EQ(summer.status, 200) << summer.body.constData();
    (void)tallyra::standin::checkedBody(summer.body, "PriceListResponse");
    EXPECT_EQ(pricesAnswerObject(summer).value("items").toArray().size(), 150);
    // An existing pricelist without prices gives an empty list, whereas the unknown pricelist
    // below gives a 404.
    EXPECT_TRUE(pricesAnswerObject(call("GET", "/pricelists/pricelist-winter/prices?pageSize=9999"))
                    .value("items")
                    .toArray()
                    .isEmpty());
    EXPECT_EQ(call("GET", "/pricelists/pricelist-none").status, 404);
}

TEST_F(StandinPricelists, CreateRenameAndDeleteOnlyAnEmptyPricelist)
{
    // An empty externalId is accepted; the refused one below is an id that is already taken.
    const auto created = call("POST", "/pricelists", R"({"externalId":"","name":"Autumn"})");
    ASSERT_EQ(created.status, 200) << created.body.constData();
    (void)tallyra::standin::checkedBody(created.body, "PricelistResponseSchema");
    const QString uid = pricesAnswerObject(created).value("pricelistUid").toString();
    // ASSERT, because the row is dereferenced after the rename.
    ASSERT_TRUE(server.store().table(price_figures::kPricelists).contains(uid));
    // The id counts as taken in spite of its leading blank, so surrounding space does not make it
    // a new one.
    EXPECT_EQ(call("POST", "/pricelists", R"({"externalId":" ERP-SUMMER","name":"Copy"})").status, 409);
    // A name of blanks alone is refused like a missing one would be expected to be: it would leave
    // nothing to show.
    EXPECT_EQ(call("POST", "/pricelists", R"({"externalId":"","name":"  "})").status, 422);

    const auto renamed = call("PUT", "/pricelists/" + uid, R"({"name":"Autumn 2027"})");
    ASSERT_EQ(renamed.status, 200) << renamed.body.constData();
    EXPECT_EQ(QString::fromStdString(
                  server.store().table(price_figures::kPricelists).find(uid)->at("name").get<std::string>()),
              "Autumn 2027");

    // This pricelist holds prices, among them price-staff-1, so it may not be deleted. The one
    // created above is empty and can go.
    EXPECT_EQ(call("DELETE", "/pricelists/pricelist-staff").status, 422);
    EXPECT_EQ(call("DELETE", "/pricelists/" + uid).status, 200);
    EXPECT_FALSE(server.store().table(price_figures::kPricelists).contains(uid));
}

TEST_F(StandinPricelists, SearchFindsNameOrSkuInTheActiveWindowNewestFirst)
{
    // An empty query matches all prices, which leaves paging and sorting as the things under test.
    const auto page = call("POST",
                           "/pricelists/pricelist-summer/prices/search?pageNumber=1&pageSize=30"
                           "&sortBy=createdAt&sortDirection=DESC",
                           R"({"query":""})");
    ASSERT_EQ(page.status, 200) << page.body.constData();
    (void)tallyra::standin::checkedBody(page.body, "PriceListResponse");
    const QStringList uids = pricesAnswerTexts(page, "priceUid");
    ASSERT_EQ(uids.size(), 30);
    // With createdAt descending, the highest-numbered demo price comes first.
    EXPECT_EQ(uids.first(), "price-summer-150");
    // The total counts the matches on all pages, not the 30 on this one.
    EXPECT_EQ(pricesAnswerObject(page).value("paging").toObject().value("totalCount").toInt(), 150);

    // By SKU and by name, case aside.
    const QString sku = QString::fromStdString(storedPrice("price-summer-007")->at("productSku").get<std::string>());
    const QString name = QString::fromStdString(storedPrice("price-summer-007")->at("productName").get<std::string>());
    // The SKU is sent in lower case and the name in upper case, so neither search can succeed by
    // an exact comparison of mixed-case text.
    for (const QString& text : {sku.toLower(), name.toUpper()}) {
        const auto found = call("POST", "/pricelists/pricelist-summer/prices/search?pageSize=30",
                                QJsonDocument(QJsonObject{{"query", text}}).toJson(QJsonDocument::Compact));
        // Asks whether the price is among the hits, since other products can match the same text.
        EXPECT_TRUE(pricesAnswerTexts(found, "priceUid").contains("price-summer-007")) << text.toStdString();
    }

    // At one instant: started on or before it, not ended before it.
    const QString at = QStringLiteral("2026-06-15T10:00:00.000Z");
    // With the same value for fromDate and toDate, the window shrinks to a single instant.
    const auto active = call(
        "POST", "/pricelists/pricelist-summer/prices/search?pageSize=9999",
        QJsonDocument(QJsonObject{{"query", ""}, {"fromDate", at}, {"toDate", at}}).toJson(QJsonDocument::Compact));
    // From here the expected number is worked out from the stored rows, apart from the server's
    // own search.
    const auto instant = tallyra::api::DateTime::parse(at.toStdString())->toUtc();
    int expected = 0;
    for (const auto& [uid, row] : server.store().table(price_figures::kPrices).rows()) {
        // Prices of different pricelists share one table.
        if (row.at("pricelistUid") != "pricelist-summer")
            continue;
        const auto from = tallyra::api::DateTime::parse(row.at("fromDate").get<std::string>())->toUtc();
        const auto to = tallyra::api::DateTime::parse(row.at("toDate").get<std::string>())->toUtc();
        // An end date with a year below 1000 means no end. A price starting on 1 June 2026 with
        // such an end is active on 15 June, as is one ending on that very instant; one that ended
        // on 14 June is not.
        if (from <= instant && (to.year() < 1000 || to >= instant))
            ++expected;
    }
    // Together with the next check this makes sure the window really splits the demo prices. With
    // 0 or 150 active, a search that ignored the dates or found nothing could pass.
    EXPECT_GT(expected, 0);
    EXPECT_LT(expected, 150);
    EXPECT_EQ(pricesAnswerObject(active).value("items").toArray().size(), expected);
}

TEST_F(StandinPricelists, ABatchRefusesUnknownPricesItemByItem)
{
    // The adjacent raw strings join into one JSON body. It holds two updates and two deletes, with
    // one good and one unknown price in each pair.
    const auto answer =
        call("POST", "/pricelists/pricelist-summer/prices/batch",
             R"({"update":[{"fromDate":"2026-07-01T06:05:00.000Z","price":12300,"priceUid":"price-summer-001"},)"
             R"({"fromDate":"2026-07-01T06:05:00.000Z","price":100,"priceUid":"price-staff-1"}],)"
             R"("delete":[{"priceUid":"price-summer-002"},{"priceUid":"price-gone"}]})");
    // The batch as a whole is a 200 even though half of its items fail; a caller has to read the
    // errors of each section.
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    (void)tallyra::standin::checkedBody(answer.body, "PriceBatchResponseSchema");
    const QJsonObject o = pricesAnswerObject(answer);
    EXPECT_EQ(o.value("update").toObject().value("success").toInt(), 1);
    const QJsonArray updateErrors = o.value("update").toObject().value("errors").toArray();
    ASSERT_EQ(updateErrors.size(), 1);
    // A price of another pricelist is unknown to this one.
    EXPECT_EQ(updateErrors[0].toObject().value("priceUid").toString(), "price-staff-1");
    EXPECT_EQ(updateErrors[0].toObject().value("errorCode").toString(), "ErrNotFound");
    EXPECT_EQ(o.value("delete").toObject().value("errors").toArray()[0].toObject().value("priceUid").toString(),
              "price-gone");
    // The sections that were not sent must still be present in the answer.
    EXPECT_TRUE(o.contains("create") && o.contains("upsert"));

    EXPECT_EQ(storedPrice("price-summer-001")->at("price"), 12300);
    EXPECT_EQ(storedPrice("price-summer-001")->at("fromDate"), "2026-07-01T06:05:00.000Z");
    // The refused update asked for a price of 100, so the price in the other pricelist must not
    // have become 100.
    EXPECT_EQ(storedPrice("price-staff-1")->at("price") == 100, false);
    // A null pointer means the row is gone: the valid delete was carried out although its
    // neighbour in the batch failed.
    EXPECT_EQ(storedPrice("price-summer-002"), nullptr);
}

TEST_F(StandinPricelists, AnAddedPriceCarriesTheProductsFields)
{
    // Borrows a product that is known to exist from a summer price, so the test does not hard-code
    // a product uid.
    const QString productUid =
        QString::fromStdString(storedPrice("price-summer-010")->at("productUid").get<std::string>());
    // A price of 0 is a valid price and must not be mistaken for a missing one.
    const auto created = call(
        "POST", "/pricelists/pricelist-winter/prices",
        QJsonDocument(QJsonObject{{"fromDate", "2027-01-01T23:00:00.000Z"}, {"price", 0}, {"productUid", productUid}})
            .toJson(QJsonDocument::Compact));
    ASSERT_EQ(created.status, 200) << created.body.constData();
    (void)tallyra::standin::checkedBody(created.body, "PriceResponseSchema");
    const QJsonObject price = pricesAnswerObject(created);
    // The request named the product by uid alone, so the name must come from the product's own
    // data.
    EXPECT_EQ(price.value("productName").toString().toStdString(),
              storedPrice("price-summer-010")->at("productName").get<std::string>());
    const auto* stored = storedPrice(price.value("priceUid").toString());
    // Stops here on a null pointer, which the checks below would dereference.
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->at("pricelistUid"), "pricelist-winter");
    EXPECT_EQ(stored->at("price"), 0);
    // The pricelist exists and the body is well formed; the 404 is for the unknown product.
    EXPECT_EQ(call("POST", "/pricelists/pricelist-winter/prices",
                   R"({"fromDate":"2027-01-01T23:00:00.000Z","price":100,"productUid":"prod-none"})")
                  .status,
              404);
}

} // namespace
