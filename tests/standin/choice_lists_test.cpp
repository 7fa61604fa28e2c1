/*
 * Asks a StandinServer for the lists a user chooses from, such as stores, reasons, suppliers and
 * warehouses, and checks their filters, order, paging and refusals. SetUp gets a device token and
 * then the access token that later requests send. ok() and refused() both add the tenant prefix;
 * the first returns the parsed body, the second checks the error reply. choiceListTexts() then
 * reduces a page to one field per item for comparison.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject choiceListObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Keeps the page's order and its duplicates, and gives an empty string for an item without the
// field. The result is therefore as long as the page, which the size and count checks below depend
// on.
QStringList choiceListTexts(const QJsonObject& page, const char* key)
{
    QStringList out;
    for (const QJsonValue& item : page.value("items").toArray())
        out.append(item.toObject().value(QLatin1String(key)).toString());
    return out;
}

// Kari Nordmann signed in on Storgata, Kasse 1.
class StandinChoiceLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO1234/link", {}, link);
        // If linking fails, gtest skips the test body, so the lists are not asked for without a
        // token.
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + choiceListObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + choiceListObject(login).value("accessToken").toString().toLatin1();
    }
    // A wrong status does not stop the test, so the checks on the returned object may fail as
    // well.
    QJsonObject ok(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        const auto a = server.answer(method, "/tenants/tenant-demo" + path, access, body);
        EXPECT_EQ(a.status, 200) << path.toStdString() << " " << a.body.constData();
        return choiceListObject(a);
    }
    void refused(const QString& path, int status, const char* code)
    {
        const auto a = server.answer("GET", "/tenants/tenant-demo" + path, access, {});
        EXPECT_EQ(a.status, status) << a.body.constData();
        EXPECT_EQ(choiceListObject(a).value("code").toString(), QLatin1String(code));
        // The error body holds the code and one other member; an added field would fail here.
        EXPECT_EQ(choiceListObject(a).size(), 2);
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

TEST_F(StandinChoiceLists, StoresOfAnOrganisationUsersAndTheTenantsSmallLists)
{
    EXPECT_EQ(choiceListTexts(ok("GET", "/stores?sortBy=name&pageSize=4"), "name"),
              QStringList({"Bodø Brygge", "Bryggen", "Drammen Outlet", "Fredrikstad Outlet"}));
    // The filter applies before counting: store-demo-3 is not in the list, and the total is 7 to
    // match.
    const QJsonObject organisation = ok("GET", "/stores?storeOrganizationUid=organization-demo");
    EXPECT_EQ(choiceListTexts(organisation, "storeUid"),
              QStringList({"store-demo-1", "store-demo-2", "store-demo-4", "store-demo-5", "store-demo-6",
                           "store-demo-7", "store-demo-8"}));
    EXPECT_EQ(organisation.value("paging").toObject().value("totalCount").toInt(), 7);
    // A field the list cannot be sorted by is refused, not ignored.
    refused("/stores?sortBy=city", 400, "ErrBadRequest");

    const QStringList users = choiceListTexts(ok("GET", "/users"), "displayName");
    EXPECT_EQ(users, QStringList({"Emma Svensson", "Kari Nordmann", "Nora Bakken", "Ola Hansen", "Tallyra Support"}))
        << "by display name";

    EXPECT_EQ(choiceListTexts(ok("GET", "/reasons?reasonType=RMA&sortBy=code"), "code"),
              QStringList({"A1", "A10", "B2"}));
    refused("/reasons?reasonType=SALE", 400, "ErrBadRequest");
    // Page 2 of size 2 holds the third and fourth groups by name.
    EXPECT_EQ(choiceListTexts(ok("GET", "/customer-groups?sortBy=name&pageSize=2&pageNumber=2"), "name"),
              QStringList({"Sykkelklubber", "VIP-kunder"}));
    // This path has no tenant in front, so it cannot go through ok().
    const auto countries = server.answer("GET", "/countries", access, {});
    EXPECT_EQ(countries.status, 200) << countries.body.constData();
    EXPECT_TRUE(choiceListTexts(choiceListObject(countries), "code").contains("NO"));
}

TEST_F(StandinChoiceLists, SuppliersComePagedWithTheirTotal)
{
    const QJsonObject first = ok("GET", "/suppliers?sortBy=name");
    // Neither pageSize nor pageNumber is sent, so this checks both defaults: the first page, with
    // 50 items.
    EXPECT_EQ(first.value("items").toArray().size(), 50) << "the default page";
    const int total = first.value("paging").toObject().value("totalCount").toInt();
    EXPECT_GT(total, 50);
    const QJsonObject rest = ok("GET", "/suppliers?sortBy=name&pageNumber=2");
    // With a total of 60 the second page would hold 10. The sum works only up to 100 suppliers;
    // beyond that page 2 would be full and a third page would follow.
    EXPECT_EQ(rest.value("items").toArray().size(), total - 50);
    // The filter matches part of the name, and its result fits on one page, so the number of items
    // is the number of matches.
    EXPECT_EQ(choiceListTexts(ok("GET", "/suppliers?supplierName=engros"), "name").size(), 6);
    refused("/suppliers?pageSize=0", 400, "ErrBadRequest");
}

TEST_F(StandinChoiceLists, AWarehouseUnderTwoRolesAndItsStock)
{
    const QJsonObject all = ok("GET", "/stores/store-demo-1/warehouses/access");
    const QStringList uids = choiceListTexts(all, "warehouseUid");
    // Without a role filter a warehouse is repeated, so code that reads this list must not take
    // warehouseUid as unique.
    EXPECT_GT(uids.count("warehouse-demo-1"), 1) << "one entry per role";
    const QJsonObject reserve = ok("GET", "/stores/store-demo-1/warehouses/access?warehouseRole=RESERVE");
    // With one role each warehouse comes once, and the list reaches beyond the store itself: the
    // last one belongs to Bryggen.
    EXPECT_EQ(choiceListTexts(reserve, "warehouseName"),
              QStringList({"Storgata Lager", "Storgata Bakrom", "Bryggen Lager"}));
    EXPECT_EQ(choiceListTexts(reserve, "storeName").last(), "Bryggen");
    // Without /access the list holds the store's own warehouses, so Bryggen Lager is gone.
    EXPECT_EQ(choiceListTexts(ok("GET", "/stores/store-demo-1/warehouses?sortBy=name"), "name"),
              QStringList({"Storgata Bakrom", "Storgata Lager", "Storgata Utstilling", "Storgata Verksted"}));
    // An unknown store answers 403 here, not 404.
    refused("/stores/store-nowhere/warehouses", 403, "ErrForbidden");

    // A read sent as POST, because the uids travel in the body. The two adjacent raw strings join
    // into one JSON text.
    const QJsonObject stock = ok("POST", "/products/stock",
                                 R"({"productUids":["product-demo-1","product-unknown"],)"
                                 R"("warehouseUids":["warehouse-demo-1","warehouse-demo-2","warehouse-demo-4"]})");
    const QJsonArray products = stock.value("items").toArray();
    ASSERT_EQ(products.size(), 1) << "an unknown product is not listed";
    const QJsonObject product = products.first().toObject();
    EXPECT_EQ(product.value("totalQuantityStock").toInt(), 550);
    const QJsonArray rows = product.value("warehouseStockDetails").toArray();
    // Three warehouses were asked for and three rows come back, including one with nothing in
    // stock. The indexes below count on the order of these rows.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(2).toObject().value("quantityStock").toInt(), 0) << "a warehouse without stock";
    EXPECT_EQ(rows.at(1).toObject().value("storeName").toString(), "Bryggen");
}

} // namespace
