#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

// Parsing is told not to throw, so a malformed body gives a discarded value. Calling value() on
// that throws, which gtest reports as a failed test.
Json calendarJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// Kari signed in on Kasse 1 of Storgata.
class StandinServiceCalendar : public ::testing::Test {
protected:
    // An ASSERT that fails here ends SetUp and gtest skips the test body, so no test goes on after
    // a refused link or login.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        // Two tokens are used in turn: the one from the link answer authorises the login, and the
        // login's accessToken authorises the requests after it.
        const QByteArray device = "Bearer " + QByteArray::fromStdString(calendarJson(linked).value("token", ""));
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + QByteArray::fromStdString(calendarJson(login).value("accessToken", ""));
    }
    Answer get(const QString& path) { return server.answer("GET", "/tenants/tenant-demo" + path, access, {}); }

    StandinServer server;
    QByteArray access;
};

} // namespace

TEST_F(StandinServiceCalendar, TheStoreRecordGivesOpenDaysCountryAndEmail)
{
    const Json store = calendarJson(get("/stores/store-demo-1"));
    EXPECT_EQ(store["countryCode"], "NO");
    EXPECT_EQ(store["email"], "storgata@demo.example");
    // Open when the opening hours name hours: Monday to Saturday.
    std::vector<std::string> days;
    for (const Json& d : store["openingHours"]["openDays"])
        days.push_back(d["weekday"].get<std::string>());
    EXPECT_EQ(days, (std::vector<std::string>{"MONDAY", "TUESDAY", "WEDNESDAY", "THURSDAY", "FRIDAY", "SATURDAY"}));
    EXPECT_EQ(store["openingHours"]["openDays"][5],
              (Json{{"weekday", "SATURDAY"}, {"opensAt", "10:00"}, {"closesAt", "18:00"}}));

    // The injected fault answers one request: the first read gives the 500 and the second the
    // normal answer again, so the order of the two matters.
    server.faultRoute("getStore", {RouteFault::Kind::Refuse, 500});
    EXPECT_EQ(get("/stores/store-demo-1").status, 500);
    EXPECT_EQ(get("/stores/store-demo-1").status, 200);
}

TEST_F(StandinServiceCalendar, HolidaysAreListedByYear)
{
    const Json year = calendarJson(get("/serviceorders/holidays?year=2026"));
    // Counted on the list itself, because the map below keeps one entry per date and would hide
    // two holidays on the same day.
    ASSERT_EQ(year["items"].size(), 6u);
    std::map<std::string, std::pair<std::string, bool>> byDate;
    for (const Json& h : year["items"])
        byDate[h["date"].get<std::string>()] = {h["countryCode"].get<std::string>(), h["active"].get<bool>()};
    // operator[] adds a missing date as an empty country with false, a pair that none of these
    // four checks expects, so an absent holiday fails here instead of passing by default.
    EXPECT_EQ(byDate["2026-12-24"], (std::pair<std::string, bool>{"", true})) << "every country";
    EXPECT_EQ(byDate["2026-06-06"], (std::pair<std::string, bool>{"SE", true})) << "another country";
    EXPECT_EQ(byDate["2026-05-01"], (std::pair<std::string, bool>{"NO", false})) << "inactive";
    EXPECT_EQ(byDate["2026-05-17"], (std::pair<std::string, bool>{"NO", true}));

    EXPECT_EQ(calendarJson(get("/serviceorders/holidays?year=2027"))["items"].size(), 6u);
    // A year without holidays is an empty list, not an error; the 400 is for a year that is
    // missing, blank or not a number.
    EXPECT_TRUE(calendarJson(get("/serviceorders/holidays?year=2031"))["items"].empty());
    for (const char* bad : {"", "?year=", "?year=next"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(get(QStringLiteral("/serviceorders/holidays") + QLatin1String(bad)).status, 400);
    }
}

namespace {

// Storgata's workshop holds these cases (the fixture's case with its own store, type, state and
// estimate); 12 March 2026 in Oslo runs from 23:00 on the 11th to 22:59:59.999 UTC.
void seedServiceCountCases(StandinServer& server)
{
    const Json base = tallyra::test::loadWireFixture("service", "service_order.json");
    // Only these cases: the demo's workshop cases are counted elsewhere.
    server.store().table(QStringLiteral("serviceOrders")) = {};
    struct Row {
        const char* uid;
        const char* workshop;
        const char* type;
        const char* state;
        // Held as Json so that a row can give either a time or nullptr, which is stored as a JSON
        // null.
        Json readyAt;
    } const rows[] = {
        {"so-morning", "store-demo-1", "service-type-phone", "IN_PROGRESS", "2026-03-12T09:00:00.000Z"},
        {"so-last-ms", "store-demo-1", "service-type-phone", "NOT_STARTED", "2026-03-12T22:59:59.999Z"},
        {"so-bike", "store-demo-1", "service-type-bike", "AWAITING_PRODUCT", "2026-03-12T12:00:00.000Z"},
        {"so-ready", "store-demo-1", "service-type-phone", "READY_FOR_PICKUP", "2026-03-12T12:00:00.000Z"},
        {"so-next-day", "store-demo-1", "service-type-phone", "IN_PROGRESS", "2026-03-12T23:00:00.000Z"},
        {"so-bryggen", "store-demo-2", "service-type-phone", "IN_PROGRESS", "2026-03-12T12:00:00.000Z"},
        {"so-cancelled", "store-demo-1", "service-type-phone", "CANCELLED", nullptr},
        {"so-no-estimate", "store-demo-1", "service-type-phone", "WAITING_CUSTOMER", nullptr},
    };
    for (const Row& r : rows) {
        Json row = base;
        row["serviceOrderUid"] = r.uid;
        row["storeUid"] = r.workshop;
        row["workshopStoreUid"] = r.workshop;
        row["serviceTypeUid"] = r.type;
        row["serviceState"] = r.state;
        row["readyAtEstimate"] = r.readyAt;
        server.store().table(QStringLiteral("serviceOrders")).put(QString::fromLatin1(r.uid), row);
    }
}

// A count query as the intake sends it: open cases of Storgata's workshop, of one type or all,
// on 12 March or whenever.
Json serviceCountQuery(const char* key, const char* type, bool onTheDay)
{
    // The seven states are the ones counted as open, so READY_FOR_PICKUP and CANCELLED drop out by
    // not being named. The empty arrays put no limit on the result.
    Json query{{"priorities", Json::array()},
               {"workshopStoreUids", {"store-demo-1"}},
               {"serviceStates",
                {"AWAITING_PRODUCT", "NOT_STARTED", "IN_TRANSIT", "IN_PROGRESS", "WAITING_CUSTOMER", "WAITING_SUPPLIER",
                 "AT_EXTERNAL_WORKSHOP"}},
               {"coverages", Json::array()},
               {"paymentStates", Json::array()}};
    if (type)
        query["serviceTypeUids"] = {type};
    // The upper bound is inclusive: so-last-ms lies exactly on it and counts, while so-next-day,
    // one millisecond later, does not. Without the bounds a case with no estimate counts too.
    if (onTheDay) {
        query["fromReadyAtEstimate"] = "2026-03-11T23:00:00.000Z";
        query["toReadyAtEstimate"] = "2026-03-12T22:59:59.999Z";
    }
    return Json{{"queryKey", key}, {"query", query}};
}

} // namespace

TEST_F(StandinServiceCalendar, CountsTheOpenCasesOfEachQueryOfARequest)
{
    seedServiceCountCases(server);
    const auto count = [&](const Json& queries) {
        return server.answer("POST", "/tenants/tenant-demo/serviceorders/search/counts", access,
                             QByteArray::fromStdString(Json{{"queries", queries}}.dump()));
    };
    // Phones on the day are so-morning and so-last-ms, 2; so-bike makes 3 for the store. Without
    // the day so-next-day and so-no-estimate bring the phones to 4 and the store to 5. No case is
    // a watch, but the tenant has that type, so the query answers 0 instead of refusing the
    // request.
    const Answer a = count(Json{serviceCountQuery("estimate-day-of-type", "service-type-phone", true),
                                serviceCountQuery("estimate-day-at-store", nullptr, true),
                                serviceCountQuery("intake-queue-of-type", "service-type-phone", false),
                                serviceCountQuery("intake-queue-at-store", nullptr, false),
                                serviceCountQuery("estimate-day-of-type", "service-type-watch", true)});
    ASSERT_EQ(a.status, 200) << a.body.constData();
    // The day: the morning and the last millisecond, with the bike at the store; not the ready,
    // next-day, Bryggen or estimate-less cases. The queue adds the next day and the one without
    // an estimate. A key asked twice is answered twice, in order.
    EXPECT_EQ(calendarJson(a),
              (Json{{"results",
                     {{{"queryKey", "estimate-day-of-type"}, {"count", 2}},
                      {{"queryKey", "estimate-day-at-store"}, {"count", 3}},
                      {{"queryKey", "intake-queue-of-type"}, {"count", 4}},
                      {{"queryKey", "intake-queue-at-store"}, {"count", 5}},
                      {{"queryKey", "estimate-day-of-type"}, {"count", 0}}}}}));
    EXPECT_EQ(calendarJson(count(Json::array())), (Json{{"results", Json::array()}}));

    // The search's other filters count too; a type the tenant does not have refuses the request.
    const struct {
        const char* extra;
        int count;
    } filtered[] = {{R"({"open":true})", 5}, {R"({"serial":"TM5-1001"})", 0}, {R"({"overdue":false})", 5}};
    // Each filter is merged into the inner query, beside the states and the workshop, of a new
    // query that counts 5 by itself. The serial belongs to none of the seeded cases and brings the
    // count to 0.
    for (const auto& f : filtered) {
        SCOPED_TRACE(f.extra);
        Json query = serviceCountQuery("x", nullptr, false);
        query["query"].update(Json::parse(f.extra));
        const Answer counted = count(Json{query});
        ASSERT_EQ(counted.status, 200) << counted.body.constData();
        EXPECT_EQ(calendarJson(counted)["results"][0]["count"], f.count);
    }
    // A service type the tenant lacks fails the whole request with 400, whereas the unknown state
    // below matches nothing and counts 0.
    const Answer refused = count(Json{serviceCountQuery("x", "type-gone", false)});
    EXPECT_EQ(refused.status, 400) << refused.body.constData();
    EXPECT_EQ(calendarJson(refused).value("message", ""), "The search names a service type that no longer exists");
    const Answer unknownState = count(Json{Json{{"queryKey", "y"}, {"query", {{"serviceStates", {"ON_THE_MOON"}}}}}});
    EXPECT_EQ(calendarJson(unknownState)["results"][0]["count"], 0) << "a state no case is in";
}
