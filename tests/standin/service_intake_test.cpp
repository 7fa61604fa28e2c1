#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

Json intakeJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// A linked PC of Storgata; Kari (1001) may work with service orders there, Emma (1003) nowhere.
class StandinServiceIntake : public ::testing::Test {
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
        device = "Bearer " + QByteArray::fromStdString(intakeJson(linked).value("token", ""));
        kari = signIn("1001");
    }
    QByteArray signIn(const QString& code)
    {
        const QByteArray body = QJsonDocument(QJsonObject{{"userCode", code}, {"password", "demo" + code}})
                                    .toJson(QJsonDocument::Compact);
        const auto login = server.answer("POST", "/account", device, body);
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + QByteArray::fromStdString(intakeJson(login).value("accessToken", ""));
    }
    Answer get(const QString& path, const QByteArray& access = {})
    {
        return server.answer("GET", "/tenants/tenant-demo" + path, access.isEmpty() ? kari : access, {});
    }

    StandinServer server;
    QByteArray device;
    QByteArray kari;
};

} // namespace

TEST_F(StandinServiceIntake, TheStoresOwnFormComesBeforeTheTenantsAndArchivedFormsNeverApply)
{
    struct Case {
        const char* path;
        int status;
        const char* formUid;
        const char* resolution;
    } const cases[] = {
        {"/stores/store-demo-1/serviceorders/types/service-type-bike/intakeform", 200, "service-form-bike-storgata",
         "STORE"},
        {"/stores/store-demo-1/serviceorders/types/service-type-ebike/intakeform", 200, "service-form-ebike", "TENANT"},
        // The ski form is archived and the watch type has none.
        {"/stores/store-demo-1/serviceorders/types/service-type-ski/intakeform", 404, "", ""},
        {"/stores/store-demo-1/serviceorders/types/service-type-none/intakeform", 404, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Answer a = get(c.path);
        ASSERT_EQ(a.status, c.status) << a.body.constData();
        if (c.status != 200)
            continue;
        const Json j = intakeJson(a);
        EXPECT_EQ(j["form"]["serviceFormUid"], c.formUid);
        EXPECT_EQ(j["resolution"], c.resolution);
        EXPECT_FALSE(j["form"]["placements"].empty());
    }
    EXPECT_EQ(get("/stores/store-demo-1/serviceorders/types/service-type-bike/intakeform", signIn("1003")).status, 403);
}

TEST_F(StandinServiceIntake, TheTurnaroundCountsWorkingDaysFromTheClock)
{
    // Thursday 31 December 2026: five working days skip the weekend.
    server.setClock(QDateTime(QDate(2026, 12, 31), QTime(9, 30), Qt::UTC));
    SetUp(); // tokens of the new clock
    const Answer answer = get("/stores/store-demo-1/serviceorders/types/service-type-bike/turnaround");
    ASSERT_EQ(answer.status, 200) << answer.body.constData();
    const Json bike = intakeJson(answer);
    EXPECT_EQ(bike["estimatedBusinessDays"], 5);
    EXPECT_EQ(bike["readyAtEstimate"], "2027-01-07T09:30:00.000Z");
    EXPECT_EQ(bike["serviceTypeUid"], "service-type-bike");
    const Json ski = intakeJson(get("/stores/store-demo-1/serviceorders/types/service-type-ski/turnaround"));
    EXPECT_EQ(ski["readyAtEstimate"], "2027-01-05T09:30:00.000Z");
    EXPECT_EQ(get("/stores/store-demo-1/serviceorders/types/service-type-none/turnaround").status, 404);
}

TEST_F(StandinServiceIntake, InsurersAndPrintersByTheirFilters)
{
    struct Case {
        const char* path;
        std::vector<std::string> uids;
        const char* key;
    } const cases[] = {
        {"/serviceorders/insurancecompanies", {"insurer-demo-1", "insurer-demo-2", "insurer-demo-3"},
         "insuranceCompanyUid"},
        {"/serviceorders/insurancecompanies?deprecated=false", {"insurer-demo-1", "insurer-demo-2"},
         "insuranceCompanyUid"},
        {"/serviceorders/insurancecompanies?deprecated=true", {"insurer-demo-3"}, "insuranceCompanyUid"},
        {"/printers?storeUid=store-demo-1&printAction=SERVICE_INTAKE_SLIP", {"printer-demo-receipt-1"}, "printerUid"},
        {"/printers?storeUid=store-demo-1&printAction=SERVICE_LABEL", {"printer-demo-label-1"}, "printerUid"},
        {"/printers?storeUid=store-demo-2&printAction=SERVICE_LABEL", {}, "printerUid"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Answer a = get(c.path);
        ASSERT_EQ(a.status, 200) << a.body.constData();
        std::vector<std::string> uids;
        const Json page = intakeJson(a);
        for (const Json& item : page["items"])
            uids.push_back(item[c.key].get<std::string>());
        std::sort(uids.begin(), uids.end());
        EXPECT_EQ(uids, c.uids) << a.body.constData();
    }
    EXPECT_EQ(get("/serviceorders/insurancecompanies?deprecated=maybe").status, 400);
}
