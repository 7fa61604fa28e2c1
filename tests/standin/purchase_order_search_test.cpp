#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject purchaseAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// A PC linked to Kasse 1 of Storgata with Kari signed in; the purchase orders and the waiting
// customer orders as seeded.
class StandinPurchaseOrderSearch : public ::testing::Test {
protected:
    // The device token is needed for the login alone and stays local. The requests of the tests
    // use the access token.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + purchaseAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + purchaseAnswerObject(login).value("accessToken").toString().toLatin1();
    }

    // What the tests compare from an answer. The -1 marks a figure that was not read yet. page()
    // replaces both, with 0 when the answer has no paging.
    struct Page {
        QStringList keys;
        int total = -1;
        int pageSize = -1;
        QJsonArray items;
    };

    // One page of the operation: the given key of every item, in the order answered, and the paging.
    Page page(const QString& path, const QByteArray& body, const char* record, const char* key,
              const QString& query = QString())
    {
        const auto a = server.answer("POST", "/tenants/tenant-demo/purchase-orders/" + path + query, access, body);
        EXPECT_EQ(a.status, 200) << a.body.constData();
        // checkedBody is called for its exception and not for its result. Catching it turns a body
        // that does not fit the record into a test failure with the reason, and the comparisons in
        // the test still run.
        try {
            (void)tallyra::standin::checkedBody(a.body, record);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        const QJsonObject o = purchaseAnswerObject(a);
        Page p;
        p.items = o.value("items").toArray();
        // An item without the key adds an empty string, so the number of keys still equals the
        // number of items.
        for (const auto& v : p.items)
            p.keys << v.toObject().value(key).toString();
        p.total = o.value("paging").toObject().value("totalCount").toInt();
        p.pageSize = o.value("paging").toObject().value("pageSize").toInt();
        return p;
    }
    Page orders(const QByteArray& body, const QString& query = QString())
    {
        return page("search", body, "PurchaseOrderListResponse", "purchaseNumber", query);
    }

    StandinServer server;
    QByteArray access;
};

// 45 orders of the search demo and 40047, the order being received (sent on 2 November, between
// 40028 and 40029).
TEST_F(StandinPurchaseOrderSearch, TheOrganisationHasFortySixOrdersNewestFirst)
{
    // The empty orderStatuses list limits nothing, so orders of every status count towards the 46.
    const QByteArray all = R"({"organizationUids":["organization-demo"],"orderStatuses":[]})";
    const Page first = orders(all, "?pageNumber=1&pageSize=30&sortBy=createdAt&sortDirection=DESC");
    EXPECT_EQ(first.total, 46);
    ASSERT_EQ(first.keys.size(), 30);
    EXPECT_EQ(first.keys.first(), "40045");
    // Orders 40045 to 40029 fill positions 0 to 16, so 40047 stands at 17 and 40028 at 18. This
    // shows that the sorting goes by creation time and not by number.
    EXPECT_EQ(first.keys.mid(16, 3), (QStringList{"40029", "40047", "40028"}));
    // Counting on from 40028 at position 18, the thirtieth order is 40017. That leaves 16 orders
    // for the second page, 40016 down to 40001.
    EXPECT_EQ(first.keys.last(), "40017");
    const Page second = orders(all, "?pageNumber=2&pageSize=30&sortBy=createdAt&sortDirection=DESC");
    ASSERT_EQ(second.keys.size(), 16);
    EXPECT_EQ(second.keys.first(), "40016");
    EXPECT_EQ(second.keys.last(), "40001");
    EXPECT_EQ(orders(all).pageSize, 30) << "the default page";
    EXPECT_EQ(orders(all).keys.size(), 30);
}

TEST_F(StandinPurchaseOrderSearch, EveryBodyKeyNarrowsTheSearch)
{
    // An empty numbers list means that just the total is checked, which suits results too long to
    // write out.
    struct Case {
        const char* name;
        QByteArray body;
        QStringList numbers;
        int total;
    };
    // The numbers are listed newest first, as answered. The query 4001 matches part of a number,
    // so it finds the ten orders 40010 to 40019. In the row for product-gps-1 no organisation is
    // named, and 40046 stands between 40022 and 40015 because it sorts by its creation time. The
    // rows that expect 40046 rely on the role added below, before the loop.
    const Case cases[] = {
        {"a number part", R"({"query":"4001","organizationUids":["organization-demo"]})", {}, 10},
        {"a supplier's name in another case", R"({"query":"BIKE","organizationUids":["organization-demo"]})", {}, 11},
        {"the supplier's reference", R"({"query":"sr-905","organizationUids":["organization-demo"]})", {"40005"}, 1},
        {"new orders of Storgata",
         R"({"storeUids":["store-demo-1"],"organizationUids":["organization-demo"],"orderStatuses":["NEW"]})",
         {"40028", "40021", "40014", "40007"},
         4},
        {"an empty store list is every store of the organisation",
         R"({"storeUids":[],"organizationUids":["organization-demo"],"orderStatuses":["NEW"]})",
         {"40042", "40035", "40028", "40021", "40014", "40007"},
         6},
        {"the other organisation", R"({"organizationUids":["organization-outlet"]})", {"40046"}, 1},
        {"Bryggen", R"({"storeUids":["store-demo-2"],"organizationUids":["organization-demo"]})", {}, 15},
        {"with confirmed receivements",
         R"({"organizationUids":["organization-demo"],"hasConfirmedReceivements":true})",
         {"40044", "40036", "40030", "40022", "40016", "40008", "40002"},
         7},
        {"a product in new and sent orders of every organisation",
         R"({"productUids":["product-gps-1"],"orderStatuses":["NEW","SENT_TO_SUPPLIER"]})",
         {"40043", "40035", "40029", "40022", "40046", "40015", "40014", "40007"},
         8},
        {"a supplier and a period",
         R"({"supplierUid":"supplier-demo-3","organizationUids":["organization-demo"],
             "fromDateTime":"2026-11-01T00:00:00.000Z","toDateTime":"2026-11-10T23:59:59.000Z"})",
         {"40034", "40030"},
         2},
    };
    // Kari holds a role in Drammen Outlet too, so the other organisation's order can be found.
    server.store()
        .userByCode(QStringLiteral("1001"))
        ->stores.append({QStringLiteral("store-demo-3"), QStringLiteral("REGULAR"), {}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Page p = orders(c.body);
        EXPECT_EQ(p.total, c.total);
        // The order of the keys counts in this comparison, so it checks the default sorting as
        // well. The listed results all fit on the default page of 30.
        if (!c.numbers.isEmpty()) {
            EXPECT_EQ(p.keys, c.numbers);
        }
    }
}

// Without a role in Drammen Outlet, Kari finds none of its orders, however the body asks.
TEST_F(StandinPurchaseOrderSearch, AUserFindsOnlyTheOrdersOfTheStoresSheHoldsARoleIn)
{
    // Each body tries another way to reach order 40046: by organisation, by store, by number and
    // with no limit at all. The last two rows must give 46, where a visible 40046 would make it 47
    // for the search without limits.
    const struct {
        const char* name;
        QByteArray body;
        int total;
    } cases[] = {
        {"the other organisation", R"({"organizationUids":["organization-outlet"]})", 0},
        {"the store named", R"({"storeUids":["store-demo-3"]})", 0},
        {"its number", R"({"query":"40046"})", 0},
        {"every organisation", R"({})", 46},
        {"her own stores", R"({"storeUids":["store-demo-1","store-demo-2"]})", 46},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Page p = orders(c.body);
        EXPECT_EQ(p.total, c.total);
        // Looks at the first page of 30 orders. An order further back would show in the total
        // above.
        EXPECT_FALSE(p.keys.contains("40046"));
    }
}

TEST_F(StandinPurchaseOrderSearch, TheEuroOrderCarriesItsRate)
{
    const Page p = orders(R"({"query":"40002","organizationUids":["organization-demo"]})");
    // Asserted, because the next line takes the first item.
    ASSERT_EQ(p.keys, QStringList{"40002"});
    const QJsonObject o = p.items[0].toObject();
    EXPECT_EQ(o.value("currency").toObject().value("code").toString(), "EUR");
    EXPECT_EQ(o.value("currency").toObject().value("exchangeRate").toInt(), 1150);
}

TEST_F(StandinPurchaseOrderSearch, OnlyTheCreationDateSorts)
{
    // Calls the server directly, since page() expects 200 and this request must be refused.
    const auto a = server.answer("POST", "/tenants/tenant-demo/purchase-orders/search?sortBy=purchaseNumber", access,
                                 R"({"organizationUids":["organization-demo"]})");
    EXPECT_EQ(a.status, 400);
    const QJsonObject e = purchaseAnswerObject(a);
    // The refusal has to carry an error code and a message that names the parameter at fault, so
    // that a caller can tell what was wrong.
    EXPECT_FALSE(e.value("code").toString().isEmpty());
    EXPECT_TRUE(e.value("message").toString().contains("sortBy"));
}

TEST_F(StandinPurchaseOrderSearch, RequestsByOrderPageWholeOrdersOldestFirst)
{
    const QByteArray storgata = R"({"organizationUids":["organization-demo"],"storeUids":["store-demo-1"],
        "supplierUids":[],"orderStates":["PARKED","CONFIRMED","COMPLETE"]})";
    const Page first = page("requests-by-orders", storgata, "PurchaseRequestOrdersListResponse", "orderNumber",
                            "?pageNumber=1&pageSize=30");
    // The total counts orders and not their lines: 32 orders make a page of 30 and a page of 2.
    EXPECT_EQ(first.total, 32);
    EXPECT_EQ(first.keys.size(), 30);
    const Page second = page("requests-by-orders", storgata, "PurchaseRequestOrdersListResponse", "orderNumber",
                             "?pageNumber=2&pageSize=30");
    // The newest two orders come last, as this list runs from the oldest, the opposite of the
    // purchase order search.
    EXPECT_EQ(second.keys, QStringList({"200126", "200127"}));
    int lines = 0;
    for (const auto& v : first.items)
        lines += v.toObject().value("items").toArray().size();
    // The 30 orders on the first page carry 58 lines between them. An order cut at the page limit
    // would change this sum.
    EXPECT_EQ(lines, 58);

    const Page bySupplier = page("requests-by-orders", R"({"organizationUids":["organization-demo"],
        "storeUids":["store-demo-1"],"supplierUids":["supplier-demo-3"],"orderStates":["PARKED","CONFIRMED","COMPLETE"]})",
                                 "PurchaseRequestOrdersListResponse", "orderNumber");
    // Naming a supplier brings the 32 orders down to 18, so orders without a line for that
    // supplier drop out.
    EXPECT_EQ(bySupplier.total, 18);
    for (const auto& o : bySupplier.items)
        for (const auto& line : o.toObject().value("items").toArray()) {
            // A line can have several suppliers, and it is enough that one of them is the supplier
            // asked for. Lines of the same order that this supplier cannot deliver must be left
            // out of the answer.
            bool has = false;
            for (const auto& s : line.toObject().value("suppliers").toArray())
                has = has || s.toObject().value("supplierUid").toString() == "supplier-demo-3";
            EXPECT_TRUE(has) << "only the lines the supplier can deliver";
        }
}

TEST_F(StandinPurchaseOrderSearch, RequestsByProductCountOrdersAndQuantities)
{
    const Page p = page("requests", R"({"organizationUids":["organization-demo"],"storeUids":["store-demo-1"],
        "supplierUids":[],"orderStates":["PARKED","CONFIRMED","COMPLETE"]})",
                        "PurchaseRequestListResponse", "productName");
    // The same waiting orders gathered by product: four rows here, where the list by order had 32.
    EXPECT_EQ(p.total, 4);
    EXPECT_EQ(p.keys, QStringList({"Drikkeflaske 750 ml", "Garmin Edge 540", "Sykkelhjelm Pro", "Trek Marlin 5"}));
    // The fourth row is the bike, as the names come in alphabetical order. It carries one total
    // quantity and the list of the 14 orders that ask for it.
    const QJsonObject bike = p.items[3].toObject();
    EXPECT_EQ(bike.value("totalQuantityOrdered").toInt(), 3500);
    EXPECT_EQ(bike.value("orders").toArray().size(), 14);
}

} // namespace
