/*
 * Sends requests to an in-process StandinServer and checks campaign search, campaign creation and
 * the lists of stores and warehouses. The fixture signs in before a test starts and keeps the
 * access token that its request helpers pass along. Tests judge the answer's status and body, and
 * the creation tests also read the server's tables to see what was kept. Searches and refused
 * creations are tables of cases, where GoogleTest runs each case as a test of its own.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/areas/campaigns.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/standin_sign_in.h"

using tallyra::standin::StandinServer;
namespace campaign_figures = tallyra::standin::campaign_figures;
using Json = nlohmann::ordered_json;

namespace {

// Kari signed in on Kasse 1 of Storgata, as the campaigns page calls the stand-in.
class StandinCampaignLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The device token is an argument of the access token call, so linking the device comes
        // first. Both steps run against the server that the tests query later.
        access = tallyra::test::standinAccessToken(server, tallyra::test::standinDeviceToken(server, "DEMO-1234"));
        // A fatal failure in SetUp makes GoogleTest skip the test body, so a failed sign-in is
        // reported here.
        ASSERT_GT(access.size(), 7);
    }
    // The path starts with a slash and is relative to the tenant. The status is left unchecked,
    // because several tests expect a refusal.
    StandinServer::Answer post(const QString& path, const Json& body)
    {
        return server.answer("POST", "/tenants/tenant-demo" + path, access, QByteArray::fromStdString(body.dump()));
    }
    // For reads that must succeed. A wrong status is reported with path and body but does not stop
    // the test; a body that is no JSON object then reads as an empty one.
    QJsonObject get(const QString& path)
    {
        const auto a = server.answer("GET", "/tenants/tenant-demo" + path, access, {});
        EXPECT_EQ(a.status, 200) << path.toStdString() << " " << a.body.constData();
        return QJsonDocument::fromJson(a.body).object();
    }
    static QJsonObject object(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }
    // Gives one string per item in page order. An item without the key adds an empty string, so
    // the list keeps the page's length and the gap shows up in the comparison.
    static QStringList texts(const QJsonObject& page, const char* key)
    {
        QStringList out;
        for (const auto& v : page.value("items").toArray())
            out << v.toObject().value(QLatin1String(key)).toString();
        return out;
    }
    // Empty when the body has no code or is not a JSON object.
    static std::string code(const StandinServer::Answer& a) { return object(a).value("code").toString().toStdString(); }

    // GoogleTest builds a new fixture object for each test, so each one works on its own server.
    StandinServer server;
    QByteArray access;
};

// One search and its expected result. The name ends up in the test name, so it may hold only
// letters, digits and underscores.
struct SearchCase {
    const char* name;
    const char* body;
    // Compared as an ordered list; its length is also the expected total count.
    QStringList uids;
};

class StandinCampaignSearch : public StandinCampaignLists, public ::testing::WithParamInterface<SearchCase> {};

// The bodies ask for no page, so all matches must arrive in one answer and the total must equal
// the number of uids, five for ActiveAndNew.
TEST_P(StandinCampaignSearch, OneAnswerHoldsEveryMatchByName)
{
    const auto a = post("/campaigns/search", Json::parse(GetParam().body));
    ASSERT_EQ(a.status, 200) << a.body.constData();
    const QJsonObject page = object(a);
    EXPECT_EQ(texts(page, "campaignUid"), GetParam().uids);
    // A missing total reads as 0 and fails here, since each case expects at least one uid.
    EXPECT_EQ(page.value("paging").toObject().value("totalCount").toInt(), GetParam().uids.size());
}

// Leaving out the statuses means no status filter: the two closed campaigns, christmas and
// winter-prices, join the five of ActiveAndNew to make seven. The expected order does not follow
// the uids, as helmet comes before autumn.
INSTANTIATE_TEST_SUITE_P(
    Demo, StandinCampaignSearch,
    ::testing::Values(
        SearchCase{"ActiveAndNew",
                   R"({"query":"","statuses":["ACTIVE","NEW"]})",
                   {"campaign-demo-helmet", "campaign-demo-autumn", "campaign-demo-club-prices",
                    "campaign-demo-staff-prices", "campaign-demo-spring"}},
        SearchCase{"EveryStatus",
                   R"({"query":""})",
                   {"campaign-demo-helmet", "campaign-demo-autumn", "campaign-demo-christmas",
                    "campaign-demo-club-prices", "campaign-demo-staff-prices", "campaign-demo-winter-prices",
                    "campaign-demo-spring"}},
        SearchCase{"NameOrDisplayNameInAnyCase",
                   R"({"query":"PRISER"})",
                   {"campaign-demo-club-prices", "campaign-demo-staff-prices", "campaign-demo-winter-prices"}},
        SearchCase{"PricelistType",
                   R"({"query":"","type":"PRICELIST","statuses":["CLOSED"]})",
                   {"campaign-demo-winter-prices"}},
        SearchCase{"DiscountType",
                   R"({"query":"","type":"CAMPAIGN","discountType":"CHEAPEST_PRODUCT"})",
                   {"campaign-demo-autumn"}},
        // Valid at some moment of September 2027.
        SearchCase{"ValidWithin",
                   R"({"query":"","validFrom":"2027-09-10T00:00:00.000Z","validTo":"2027-09-20T00:00:00.000Z"})",
                   {"campaign-demo-autumn", "campaign-demo-staff-prices"}},
        SearchCase{
            "ValidFromOnly", R"({"query":"","validFrom":"2027-10-01T00:00:00.000Z"})", {"campaign-demo-staff-prices"}}),
    [](const ::testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

// The bodies are valid JSON, so the 400 must come from checking the values and not from parsing.
TEST_F(StandinCampaignLists, ASearchWithAnUnknownValueIsRefused)
{
    EXPECT_EQ(post("/campaigns/search", Json::parse(R"({"statuses":["OPEN"]})")).status, 400);
    EXPECT_EQ(post("/campaigns/search", Json::parse(R"({"type":"BUNDLE"})")).status, 400);
    EXPECT_EQ(post("/campaigns/search", Json::parse(R"({"validFrom":"soon"})")).status, 400);
}

// The request names stores, pricelist and customer group by bare uid. The answer's uid leads to
// the stored row, where names must have been filled in.
TEST_F(StandinCampaignLists, ACreatedCampaignIsADraftWithItsStoresPricelistAndGroupNamed)
{
    const Json body = Json::parse(R"({"name":"Sommer","displayName":"Sommersalg",
        "validFrom":"2027-06-01T22:00:00.000Z","validTo":"2027-07-01T21:59:59.000Z","type":"PRICELIST",
        "discountType":"QUALIFIED_PRODUCT","storeUids":["store-demo-2","store-demo-9","store-demo-2"],
        "pricelistUid":"pricelist-summer","campaignCode":"SOL","customerGroupUid":"customer-group-demo-1"})");
    const auto a = post("/campaigns", body);
    ASSERT_EQ(a.status, 200) << a.body.constData();
    const QJsonObject made = object(a);
    const QString uid = made.value("campaignUid").toString();
    ASSERT_FALSE(uid.isEmpty());
    const Json* stored = server.store().table(campaign_figures::kCampaigns).find(uid);
    // Fatal, because the checks below read through this pointer.
    ASSERT_NE(stored, nullptr);
    // The request carries no status, so the server has to set it.
    EXPECT_EQ(stored->at("status"), "NEW");
    EXPECT_EQ(stored->at("name"), "Sommer");
    EXPECT_EQ(stored->at("type"), "PRICELIST");
    EXPECT_EQ(stored->at("validFrom"), "2027-06-01T22:00:00.000Z");
    EXPECT_EQ(stored->at("campaignCode"), "SOL");
    // Three uids were sent, but store-demo-2 twice. The repeat is dropped and the order of first
    // mention kept, so index 1 is store-demo-9.
    ASSERT_EQ(stored->at("stores").size(), 2);
    EXPECT_EQ(stored->at("stores")[1].at("name"), "Hamar Outlet");
    EXPECT_EQ(stored->at("pricelist").at("pricelistUid"), "pricelist-summer");
    EXPECT_FALSE(stored->at("pricelist").at("name").get<std::string>().empty());
    EXPECT_EQ(stored->at("customerGroup").at("customerGroupUid"), "customer-group-demo-1");
    // No selection was sent, yet the row must hold an empty one, as at throws on a missing key.
    EXPECT_EQ(stored->at("selection").at("include").at("products").size(), 0);
    // The search finds it at once.
    const auto found = post("/campaigns/search", Json::parse(R"({"query":"sommersalg","statuses":["NEW"]})"));
    // The query matches only through the display name and without regard to case: "Sommer" does
    // not contain "sommersalg".
    EXPECT_EQ(texts(object(found), "campaignUid"), QStringList{uid});
}

// The change is laid over a valid body, so a case states just its difference. An empty code means
// the code is not checked.
struct RefusedCreateCase {
    const char* name;
    const char* change;
    int status;
    const char* code;
};

class StandinCampaignCreateRefused : public StandinCampaignLists,
                                     public ::testing::WithParamInterface<RefusedCreateCase> {};

TEST_P(StandinCampaignCreateRefused, NothingIsKept)
{
    Json body = Json::parse(R"({"name":"Sommer","displayName":"Sommersalg",
        "validFrom":"2027-06-01T22:00:00.000Z","validTo":"2027-07-01T21:59:59.000Z","type":"CAMPAIGN",
        "discountType":"ORDER_DISCOUNT","storeUids":["store-demo-1"]})");
    // A merge patch replaces an array whole, so UnknownStore sends only store-nowhere. A null
    // removes its key, so NoType sends a body without a type.
    body.merge_patch(Json::parse(GetParam().change));
    // The table already holds the demo campaigns, so the count afterwards is compared with this
    // one and not with zero.
    const qsizetype before = server.store().table(campaign_figures::kCampaigns).rows().size();
    const auto a = post("/campaigns", body);
    EXPECT_EQ(a.status, GetParam().status) << a.body.constData();
    if (*GetParam().code) {
        EXPECT_EQ(code(a), GetParam().code);
    }
    EXPECT_EQ(server.store().table(campaign_figures::kCampaigns).rows().size(), before);
}

// EndBeforeStart moves the end to 1 May while the start stays on 1 June. UnknownPricelist keeps
// the type CAMPAIGN, so a pricelist uid is checked for that type too.
INSTANTIATE_TEST_SUITE_P(
    Bodies, StandinCampaignCreateRefused,
    ::testing::Values(
        RefusedCreateCase{"BlankName", R"({"name":"  "})", 422, "ErrInvalidName"},
        RefusedCreateCase{"EndBeforeStart", R"({"validTo":"2027-05-01T00:00:00.000Z"})", 422, "ErrInvalidDateRange"},
        RefusedCreateCase{"UnknownStore", R"({"storeUids":["store-nowhere"]})", 422, "ErrStoreNotFound"},
        RefusedCreateCase{"UnknownGroup", R"({"customerGroupUid":"group-nowhere"})", 422, "ErrCustomerGroupNotFound"},
        RefusedCreateCase{"UnknownPricelist", R"({"pricelistUid":"pl-nowhere"})", 422, "ErrPricelistNotFound"},
        RefusedCreateCase{"NoType", R"({"type":null})", 400, ""}),
    [](const ::testing::TestParamInfo<RefusedCreateCase>& info) { return std::string(info.param.name); });

TEST_F(StandinCampaignLists, ADozenStoresInTwoOrganisationsEachWithWarehouses)
{
    // A dozen, and Gjøvik of the organisation without a name.
    const QJsonObject all = get("/stores?sortBy=name&pageSize=50");
    EXPECT_EQ(all.value("paging").toObject().value("totalCount").toInt(), 13);
    const QJsonObject outlet = get("/stores?storeOrganizationUid=organization-outlet&pageSize=10&pageNumber=1");
    EXPECT_EQ(outlet.value("paging").toObject().value("totalCount").toInt(), 5);
    // Page 2 at five per page holds two names, so this organisation has seven stores. With five in
    // the outlet and Gjøvik that makes the 13 above. Å has to sort after T and not as A.
    const QJsonObject demoSecond =
        get("/stores?storeOrganizationUid=organization-demo&sortBy=name&pageSize=5&pageNumber=2");
    EXPECT_EQ(texts(demoSecond, "name"), (QStringList{"Trondheim Torg", "Ålesund Kai"}));
    // Every store has a warehouse of its own (the signed-in user may read only hers).
    for (const auto& v : all.value("items").toArray()) {
        const std::string store = v.toObject().value("storeUid").toString().toStdString();
        bool found = false;
        // A warehouse row without a storeUid reads as an empty string and so matches no store that
        // has a uid.
        for (const auto& [uid, row] : server.store().table(QStringLiteral("warehouses")).rows())
            found = found || row.value("storeUid", std::string()) == store;
        EXPECT_TRUE(found) << store;
    }
    // Page 2 of four warehouses at two per page is full, while the total still counts all four.
    const QJsonObject storgata = get("/stores/store-demo-1/warehouses?pageSize=2&pageNumber=2");
    EXPECT_EQ(storgata.value("items").toArray().size(), 2);
    EXPECT_EQ(storgata.value("paging").toObject().value("totalCount").toInt(), 4);
}

} // namespace
