#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

Json calendarJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// Kari signed in on Kasse 1 of Storgata.
class StandinServiceCalendar : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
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

    server.faultRoute("getStore", {RouteFault::Kind::Refuse, 500});
    EXPECT_EQ(get("/stores/store-demo-1").status, 500);
    EXPECT_EQ(get("/stores/store-demo-1").status, 200);
}

TEST_F(StandinServiceCalendar, HolidaysAreListedByYear)
{
    const Json year = calendarJson(get("/serviceorders/holidays?year=2026"));
    ASSERT_EQ(year["items"].size(), 6u);
    std::map<std::string, std::pair<std::string, bool>> byDate;
    for (const Json& h : year["items"])
        byDate[h["date"].get<std::string>()] = {h["countryCode"].get<std::string>(), h["active"].get<bool>()};
    EXPECT_EQ(byDate["2026-12-24"], (std::pair<std::string, bool>{"", true})) << "every country";
    EXPECT_EQ(byDate["2026-06-06"], (std::pair<std::string, bool>{"SE", true})) << "another country";
    EXPECT_EQ(byDate["2026-05-01"], (std::pair<std::string, bool>{"NO", false})) << "inactive";
    EXPECT_EQ(byDate["2026-05-17"], (std::pair<std::string, bool>{"NO", true}));

    EXPECT_EQ(calendarJson(get("/serviceorders/holidays?year=2027"))["items"].size(), 6u);
    EXPECT_TRUE(calendarJson(get("/serviceorders/holidays?year=2031"))["items"].empty());
    for (const char* bad : {"", "?year=", "?year=next"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(get(QStringLiteral("/serviceorders/holidays") + QLatin1String(bad)).status, 400);
    }
}
