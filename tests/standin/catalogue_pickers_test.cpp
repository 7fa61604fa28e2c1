/*
 * Drives a StandinServer through direct answer() calls and checks the JSON lists that pickers
 * read. SetUp links a device, trades its token for an account's access token and keeps the latter
 * in a member, so get() depends on both steps having worked. get() adds the tenant prefix and that
 * token, and the tests take items and paging.totalCount from the object it returns. The tests only
 * read, and gtest builds a fresh fixture, and with it a fresh server, for each of them.
 */
#include <gtest/gtest.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

// A body that is not a JSON object gives an empty object, not an error, which is why callers check
// the status as well.
QJsonObject pickerObject(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

// Kari Nordmann signed in on Storgata, Kasse 1.
class StandinCataloguePickers : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        // The empty third argument is the authorization: no token exists until the device is
        // linked.
        const auto linked = server.answer("POST", "/device/DEMO1234/link", {}, link);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with an
        // unusable token.
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + pickerObject(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + pickerObject(login.body).value("accessToken").toString().toLatin1();
    }
    // A status other than 200 is recorded but does not stop the test. The body is parsed anyway,
    // so a failed read usually shows up again in the caller's own checks.
    QJsonObject get(const QString& path)
    {
        const auto a = server.answer("GET", "/tenants/tenant-demo" + path, access, {});
        EXPECT_EQ(a.status, 200) << path.toStdString() << " " << a.body.constData();
        return pickerObject(a.body);
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

// The reads behind the brand search, the currency dropdowns and the customer groups, with the
// queries the client sends: what each page holds and the total behind it.
TEST_F(StandinCataloguePickers, TheBrandCurrencyAndCustomerGroupListsAsTheClientAsksForThem)
{
    struct Case {
        const char* path;
        const char* key;
        QStringList items;
        // Counts the matches over all pages, not the items on this one: page 2 of size 4 holds
        // four names while the total stays 10.
        int total;
    };
    // Page 2 of size 4 skips the first four sorted names, Abus to Continental, and starts at
    // Fjellkraft.
    const Case cases[] = {
        {"/brands?pageNumber=1&pageSize=30&sortBy=name&sortDirection=ASC",
         "name",
         {"Abus", "Bell", "Castelli", "Continental", "Fjellkraft", "Garmin", "Nordlys Basic", "Shimano", "Thule",
          "Trek"},
         10},
        {"/brands?pageNumber=2&pageSize=4&sortBy=name&sortDirection=ASC",
         "name",
         {"Fjellkraft", "Garmin", "Nordlys Basic", "Shimano"},
         10},
        {"/brands?pageNumber=1&pageSize=3&sortBy=name&sortDirection=DESC", "name", {"Trek", "Thule", "Shimano"}, 10},
        // Any case, any part of the name.
        {"/brands?brandName=nOrD&pageNumber=1&pageSize=30&sortBy=name&sortDirection=ASC", "name", {"Nordlys Basic"}, 1},
        {"/brands?brandName=ll&pageNumber=1&pageSize=30&sortBy=name&sortDirection=ASC",
         "name",
         {"Bell", "Castelli", "Fjellkraft"},
         3},
        {"/brands?brandName=Vikmo&pageNumber=1&pageSize=30&sortBy=name&sortDirection=ASC", "name", {}, 0},
        {"/currencies", "currencyCode", {"EUR", "SEK", "USD"}, 3},
        {"/customer-groups?pageNumber=1&pageSize=9999&sortBy=name&sortDirection=ASC",
         "name",
         {"Ansatte", "Skoler", "Sykkelklubber", "VIP-kunder"},
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const QJsonObject page = get(QString::fromLatin1(c.path));
        QStringList items;
        // An item without the key adds an empty string, so a missing field shows as a wrong text
        // and not as a shorter list.
        for (const QJsonValue& v : page.value("items").toArray())
            items << v.toObject().value(QLatin1String(c.key)).toString();
        // The comparison includes the order, so it checks the sorting along with the filter and
        // the page bounds.
        EXPECT_EQ(items, c.items);
        EXPECT_EQ(page.value("paging").toObject().value("totalCount").toInt(), c.total);
    }
    const QJsonObject eur = get("/currencies").value("items").toArray().first().toObject();
    EXPECT_EQ(eur.value("exchangeRate").toInt(), 1150) << "hundredths of a krone per euro";
}

// The product group picker is given every group of every page: each group once, each parent among
// them and before its children, and no group its own ancestor.
TEST_F(StandinCataloguePickers, EveryProductGroupPageTogetherIsOneTree)
{
    QList<QJsonObject> groups;
    const QJsonObject first = get("/product-groups?pageNumber=1&pageSize=50");
    const int total = first.value("paging").toObject().value("totalCount").toInt();
    // With 50 groups or fewer the loop below would never cross a page boundary.
    ASSERT_GT(total, 50) << "more than one page";
    // Page 1 is read again so that all pages go through the same code; 120 groups would take three
    // rounds. The limit of 10 pages ends the loop if pages come back empty, and the size check
    // after it then fails.
    for (int page = 1; groups.size() < total && page <= 10; ++page)
        for (const QJsonValue& v :
             get(QStringLiteral("/product-groups?pageNumber=%1&pageSize=50").arg(page)).value("items").toArray())
            groups.append(v.toObject());
    ASSERT_EQ(groups.size(), total);
    QHash<QString, QString> parentOf;
    QSet<QString> seen;
    for (const QJsonObject& g : groups) {
        const QString uid = g.value("productGroupUid").toString();
        const QString parent = g.value("parentUid").toString();
        EXPECT_FALSE(seen.contains(uid)) << uid.toStdString();
        // The uid is inserted only after this check, so a group that names itself as parent fails
        // here.
        EXPECT_TRUE(parent.isEmpty() || seen.contains(parent)) << uid.toStdString() << " before its parent";
        seen.insert(uid);
        parentOf.insert(uid, parent);
    }
    for (auto it = parentOf.cbegin(); it != parentOf.cend(); ++it) {
        int depth = 0;
        // Walks up until a group has no parent. A cycle never gets there, so depth stops at 10 and
        // the check below fails; so would a real chain of ten ancestors.
        for (QString p = it.value(); !p.isEmpty() && depth < 10; p = parentOf.value(p))
            ++depth;
        EXPECT_LT(depth, 10) << it.key().toStdString();
    }
}

} // namespace
