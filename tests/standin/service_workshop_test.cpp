/*
 * Checks the reading side of the workshop: which lists and settings a user may fetch, whether the
 * records fit their schemas, and how paging and filters behave. SetUp only links the PC, and each
 * test then signs in the users it needs with that device token. A table of routes drives the
 * permission test, while the filter test asks for single routes and compares the texts of the
 * items in order.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject workshopObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Takes one field from each item in the order answered. An item without the field adds an empty
// text, so the length still equals the number of items.
QStringList workshopTexts(const StandinServer::Answer& a, const char* key)
{
    QStringList out;
    for (const QJsonValue& v : workshopObject(a).value("items").toArray())
        out << v.toObject().value(key).toString();
    return out;
}

// The PC of Kasse 1 of Storgata; each test signs in the user it needs.
class StandinServiceWorkshop : public ::testing::Test {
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
        device = "Bearer " + workshopObject(linked).value("token").toString().toLatin1();
    }
    // The password is made from the code, so 1002 signs in with demo1002. A failed login is
    // reported here, and the test goes on with a token that has nothing after "Bearer ".
    QByteArray signIn(const QString& code)
    {
        const QByteArray body =
            QJsonDocument(QJsonObject{{"userCode", code}, {"password", "demo" + code}}).toJson(QJsonDocument::Compact);
        const auto login = server.answer("POST", "/account", device, body);
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + workshopObject(login).value("accessToken").toString().toLatin1();
    }
    // Just the tenant is put in front, so routes of a single store must name that store in the
    // path.
    StandinServer::Answer call(const QByteArray& access, const QString& path)
    {
        return server.answer("GET", "/tenants/tenant-demo" + path, access, {});
    }

    StandinServer server;
    QByteArray device;
};

struct WorkshopRoute {
    const char* path;
    // The schema name given to checkedBody for the whole answer.
    const char* schema;
    // The expected number of items, or -1 for a settings answer, where no list is counted.
    int items;
};

// The counts are tied to the server's demo data and must change with it. The forms route asks for
// archived ones too, which is why it expects 3 where the filter test below gets 1.
const WorkshopRoute kRoutes[] = {
    {"/serviceorders/stores", "ServiceStoreListResponse", 5},
    {"/serviceorders/statuses", "ServiceStatusListResponse", 13},
    {"/serviceorders/types", "ServiceTypeListResponse", 5},
    {"/serviceorders/jobtypes", "ServiceJobTypeListResponse", 6},
    {"/serviceorders/settings", "ServiceSettingsResponseSchema", -1},
    {"/stores/store-demo-1/serviceorders/settings", "ServiceStoreSettingsResponseSchema", -1},
    {"/serviceorders/formfields", "ServiceFormFieldListResponse", 16},
    {"/serviceorders/forms?storeUid=store-demo-1&includeArchived=true", "ServiceFormListResponse", 3},
    {"/serviceorders/externalworkshops", "ExternalWorkshopListResponse", 2},
};

TEST_F(StandinServiceWorkshop, TheNineReadsAnswerWholeRecordsToStaffWithTheServicePermissionAndRefuseOthers)
{
    const QByteArray kari = signIn("1001");
    const QByteArray ola = signIn("1002");
    const QByteArray emma = signIn("1003");
    for (const WorkshopRoute& r : kRoutes) {
        // Both users must get the same full answer, so no list may shrink depending on which of
        // them asks.
        for (const QByteArray& allowed : {kari, ola}) {
            const auto a = call(allowed, r.path);
            // The schema check after this is not wrapped in a try, so a mismatch throws out of the
            // test and GoogleTest reports it as a failure.
            ASSERT_EQ(a.status, 200) << r.path << " " << a.body.constData();
            (void)tallyra::standin::checkedBody(a.body, r.schema);
            if (r.items >= 0) {
                EXPECT_EQ(workshopObject(a).value("items").toArray().size(), r.items) << r.path;
                // Not each list has to carry paging, but where it does, the total must match the
                // items, which also shows that the list fits on its first page.
                if (workshopObject(a).contains("paging")) {
                    EXPECT_EQ(workshopObject(a).value("paging").toObject().value("totalCount").toInt(), r.items)
                        << r.path;
                }
            }
        }
        // Emma is signed in properly, so her refusal is 403 for a missing right and not 401 for a
        // missing login.
        const auto refused = call(emma, r.path);
        EXPECT_EQ(refused.status, 403) << r.path;
        EXPECT_EQ(workshopObject(refused).value("code").toString(), "ErrForbidden") << r.path;
    }
    // Kari works in Bryggen too, but holds the permission in Storgata only.
    EXPECT_EQ(call(kari, "/stores/store-demo-2/serviceorders/settings").status, 403);
}

TEST_F(StandinServiceWorkshop, ListsPageAndFilterAsAsked)
{
    const QByteArray ola = signIn("1002");
    // Pages count from 1: of 13 statuses at 5 a page, the third page holds numbers 11 to 13.
    const auto page = call(ola, "/serviceorders/statuses?pageSize=5&pageNumber=3");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(workshopTexts(page, "serviceStatusUid"),
              QStringList({"service-status-done", "service-status-cancelled", "service-status-parked"}));
    EXPECT_EQ(workshopObject(page).value("paging").toObject().value("totalCount").toInt(), 13);
    // A state of a newer backend goes out as stored.
    EXPECT_EQ(workshopObject(page).value("items").toArray().last().toObject().value("state").toString(), "ON_HOLD");

    EXPECT_EQ(workshopTexts(call(ola, "/serviceorders/forms?storeUid="), "serviceFormUid"),
              QStringList({"service-form-bike", "service-form-ebike", "service-form-phone"}));
    EXPECT_EQ(workshopTexts(call(ola, "/serviceorders/forms?storeUid=store-demo-1"), "serviceFormUid"),
              QStringList({"service-form-bike-storgata"}));
    EXPECT_EQ(workshopTexts(call(ola, "/serviceorders/jobtypes?serviceTypeUid=service-type-ebike"), "name"),
              QStringList({"Batteritest", "Motordiagnose", "Laderbytte"}));
    // One of the 16 fields in the route table is archived, which leaves 15.
    EXPECT_EQ(workshopTexts(call(ola, "/serviceorders/formfields?includeArchived=false"), "fieldKey").size(), 15);
    // The two values of active split the two workshops of the route table, one on each side.
    EXPECT_EQ(workshopTexts(call(ola, "/serviceorders/externalworkshops?active=false"), "companyName"),
              QStringList({"Gamle Sykkelverkstedet AS"}));
    EXPECT_EQ(workshopTexts(call(ola, "/serviceorders/externalworkshops?active=true"), "companyName"),
              QStringList({"Fiks Sykkelverksted AS"}));
    // A value that is neither true nor false is refused and not quietly ignored.
    EXPECT_EQ(call(ola, "/serviceorders/externalworkshops?active=maybe").status, 400);
    EXPECT_EQ(workshopObject(call(ola, "/stores/store-demo-1/serviceorders/settings")).value("serviceBannerText"),
              "Husk å ta bilde av sykkelen ved inntak.");
}

TEST_F(StandinServiceWorkshop, TheTenantHasTheWorkshopAndKarisStorePermissionIsOnHerRecord)
{
    // Signs in by hand because signIn() gives back just the token, and this test needs the whole
    // login answer.
    const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
    ASSERT_EQ(login.status, 200);
    const QString body = QString::fromUtf8(login.body);
    // The search is made in the raw text, so it needs compact JSON without spaces and a list that
    // holds this one permission and no other.
    EXPECT_TRUE(body.contains(R"("permissions":["SERVICE_ORDER"])")) << login.body.constData();
}

} // namespace
