#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>
#include <set>

#include "standin/server.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

Json caseSearchJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// Kari signed in on Kasse 1 of Storgata, with cases carrying the serial SN-77 in every place a
// unit's serial is kept, beside the demo's cases (which carry no serials).
class StandinServiceCaseSearch : public ::testing::Test {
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
        const QByteArray device = "Bearer " + QByteArray::fromStdString(caseSearchJson(linked).value("token", ""));
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + QByteArray::fromStdString(caseSearchJson(login).value("accessToken", ""));
        seed();
    }

    void seed()
    {
        const Json base = tallyra::test::loadWireFixture("service", "service_order.json");
        struct Row {
            const char* uid;
            const char* state;
            // Where the serial sits: a form answer of that system kind, or "part" / "removed".
            const char* place;
            const char* serial;
        } const rows[] = {
            {"so-form-serial", "IN_PROGRESS", "SERIAL_NUMBER", " SN-77 "},
            {"so-imei", "WAITING_CUSTOMER", "IMEI", "sn-77"},
            {"so-part", "READY_FOR_PICKUP", "part", "SN-77"},
            {"so-removed", "NOT_STARTED", "removed", "sn-77"},
            {"so-complete", "COMPLETE", "part", "SN-77"},
            {"so-cancelled", "CANCELLED", "SERIAL_NUMBER", "SN-77"},
            {"so-passcode", "IN_PROGRESS", "PASSCODE", "SN-77"},
            {"so-other", "IN_PROGRESS", "SERIAL_NUMBER", "SN-770"},
        };
        for (const Row& r : rows) {
            Json row = base;
            row["serviceOrderUid"] = r.uid;
            row["serviceState"] = r.state;
            Json item = base["items"][0];
            item["serialNumber"] = "";
            item["removedSerialNumber"] = "";
            Json answer = base["formValues"][0];
            answer["systemKind"] = "ACCESSORIES";
            answer["value"] = "";
            const std::string place = r.place;
            if (place == "part")
                item["serialNumber"] = r.serial;
            else if (place == "removed")
                item["removedSerialNumber"] = r.serial;
            else {
                answer["systemKind"] = r.place;
                answer["value"] = r.serial;
            }
            row["items"] = Json::array({item});
            row["formValues"] = Json::array({answer});
            server.store().table(QStringLiteral("serviceOrders")).put(QString::fromLatin1(r.uid), row);
        }
    }

    Answer search(const Json& body, const QString& query = {})
    {
        return server.answer("POST", "/tenants/tenant-demo/serviceorders/search" + query, access,
                             QByteArray::fromStdString(body.dump()));
    }

    static std::set<std::string> uidsOf(const Answer& a)
    {
        std::set<std::string> uids;
        const Json page = caseSearchJson(a);
        for (const Json& item : page["items"])
            uids.insert(item["serviceOrderUid"].get<std::string>());
        return uids;
    }

    StandinServer server;
    QByteArray access;
};

} // namespace

TEST_F(StandinServiceCaseSearch, FindsOpenCasesBySerialInFormAnswersAndLines)
{
    const struct {
        const char* name;
        Json body;
        std::set<std::string> uids;
    } cases[] = {
        {"open cases on the serial, trimmed and in any case",
         {{"open", true}, {"serial", "Sn-77"}},
         {"so-form-serial", "so-imei", "so-part", "so-removed"}},
        {"every case on the serial",
         {{"serial", " SN-77"}},
         {"so-form-serial", "so-imei", "so-part", "so-removed", "so-complete", "so-cancelled"}},
        {"a serial no case carries", {{"open", true}, {"serial", "SN-7"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = search(c.body);
        ASSERT_EQ(a.status, 200) << a.body.constData();
        EXPECT_EQ(uidsOf(a), c.uids) << a.body.left(300).constData();
        EXPECT_EQ(caseSearchJson(a)["paging"]["totalCount"], c.uids.size());
    }
}

TEST_F(StandinServiceCaseSearch, PagesTheOpenCasesWithTheDemoCasesAndRefusesOtherFilters)
{
    // Ten open demo cases (one demo case is complete), six open seeded ones, nine open cases
    // with every detail (of eleven: one complete, one cancelled), 53 open workspace cases (of
    // sixty-four: eight complete, three cancelled), the open case with a long log, the four open
    // electric bike cases to edit, the two open cases of the status change and the three open
    // cases of the ready offer and the hand-out, the open case of the customers' cases, and the
    // open case of the shipment acts that owes a line, and the two open cases whose trips cover
    // every shipment state.
    const Answer first = search({{"open", true}}, "?pageNumber=1&pageSize=5&sortBy=createdAt&sortDirection=DESC");
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(caseSearchJson(first)["paging"]["totalCount"], 92);
    EXPECT_EQ(caseSearchJson(first)["items"].size(), 5u);
    const Answer last = search({{"open", true}}, "?pageNumber=18&pageSize=5");
    EXPECT_EQ(caseSearchJson(last)["items"].size(), 5u);
    // And the two complete cases of the saved lists' demo that share one number, the thirteen
    // finished cases of the customers' cases and the two complete cases whose units went back to
    // the supplier.
    EXPECT_EQ(caseSearchJson(search(Json::object(), "?pageSize=100"))["paging"]["totalCount"], 125)
        << "no filter: every case";

    EXPECT_EQ(search({{"storeUids", {"store-gone"}}}).status, 400) << "a store the tenant does not have";
    EXPECT_EQ(search({{"open", true}}, "?sortBy=lastModifiedAt").status, 400);
}
