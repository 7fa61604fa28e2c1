#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/areas/tills.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;
namespace till_figures = tallyra::standin::till_figures;

namespace {

QJsonObject tillAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// GoogleTest builds a new fixture for each test, so each has its own server and its own access
// token.
class StandinTills : public ::testing::Test {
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
        // Linking gives the device token, used here only to sign in; signing in gives the access
        // token that call sends from then on.
        const QByteArray device = "Bearer " + tillAnswerObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + tillAnswerObject(login).value("accessToken").toString().toLatin1();
    }

    // Paths are relative to the store, so requests outside it, such as the control routes, have to
    // use server.answer directly.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    }
    // Checks and unwraps an answer in one step. A wrong status is recorded with the body as its
    // message, and the test goes on.
    QJsonObject ok(const StandinServer::Answer& a)
    {
        EXPECT_EQ(a.status, 200) << a.body.constData();
        return tillAnswerObject(a);
    }
    // An error body holds exactly two fields, the code and one more, so a refusal that also
    // carried till figures would fail here.
    static void refused(const StandinServer::Answer& a, int status, const char* code)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        EXPECT_EQ(tillAnswerObject(a).value("code").toString(), QLatin1String(code));
        EXPECT_EQ(tillAnswerObject(a).size(), 2);
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

TEST_F(StandinTills, ACashPeriodFromOpeningToTheReport)
{
    // This route names no till: it works on the linked device's own, which is till-demo-1, the
    // till the report path below is built with.
    EXPECT_EQ(ok(call("GET", "/till/status")).value("status").toString(), "CLOSED") << "never opened";
    // Three notes of 50000 make up the 150000 that cashAmount gives as the total.
    const QJsonObject opened = ok(
        call("POST", "/till/status",
             R"({"status":"OPEN","cashAmount":150000,"bankdepositAmount":150000,"cashDetails":[)"
             R"({"currencyCode":"NOK","denomination":50000,"material":"NOTE","quantityCounted":3,"amount":150000}]})"));
    EXPECT_EQ(opened.value("status").toString(), "OPEN");
    EXPECT_EQ(opened.value("changeAmount").toInt(), 150000);
    EXPECT_EQ(opened.value("openByDisplayName").toString().toStdString(), "Kari Nordmann");
    EXPECT_EQ(opened.value("cashDetailsAtOpen").toArray().size(), 1);
    // The float the opening sends as its deposit goes nowhere until the close.
    EXPECT_TRUE(opened.value("bankdepositAmount").isNull()) << opened.value("bankdepositAmount").toInt();
    // Kept for the whole test, because the report is still read, and its comment changed, after
    // the period has closed.
    const QString uid = opened.value("cashreportUid").toString();
    refused(call("POST", "/till/status", R"({"status":"OPEN","cashAmount":0})"), 409, "ErrTillAlreadyOpen");

    const QString report = "/tills/till-demo-1/cashreports/" + uid;
    EXPECT_EQ(call("POST", report + "/withdrawals", R"({"amount":20000,"comment":"Safe"})").status, 200);
    // Neither zero nor a negative amount is booked: the report read below shows a withdrawal total
    // of 20000, the first one alone.
    refused(call("POST", report + "/withdrawals", R"({"amount":0,"comment":"x"})"), 422, "ErrInvalidAmount");
    refused(call("POST", report + "/withdrawals", R"({"amount":-500,"comment":"x"})"), 422, "ErrInvalidAmount");
    // Books the sale straight into the server's store; the open report includes it the next time
    // it is read.
    till_figures::appendCashSale(server.store(), "till-demo-1", 52000);
    const QJsonObject running = ok(call("GET", report));
    EXPECT_EQ(running.value("cashRevenueAmount").toInt(), 52000);
    EXPECT_EQ(running.value("withdrawalAmount").toInt(), 20000);
    EXPECT_TRUE(running.value("bankdepositAmount").isNull());

    // Counted 1 770,00 where 1 500 + 520 - 200 = 1 820,00 was expected.
    const QJsonObject closed = ok(
        call("POST", "/till/status",
             R"({"status":"CLOSED","cashAmount":177000,"bankdepositAmount":100000,"bankdepositReference":"Pose 7"})"));
    EXPECT_EQ(closed.value("status").toString(), "CLOSED");
    // The difference is counted minus expected, 177000 - 182000 = -5000, so missing cash is
    // negative. The deposit of 100000 plays no part in it.
    EXPECT_EQ(closed.value("cashDifferenceAmount").toInt(), -5000);
    EXPECT_EQ(closed.value("countedAmount").toInt(), 177000);
    EXPECT_EQ(closed.value("bankdepositReference").toString(), "Pose 7");
    EXPECT_EQ(closed.value("bankdepositAmount").toInt(), 100000);
    EXPECT_FALSE(closed.value("closedAt").isNull());
    refused(call("POST", "/till/status", R"({"status":"CLOSED"})"), 409, "ErrTillNotOpen");
    // A closed report takes no more withdrawals, though its comment can still be changed, as the
    // PUT below shows.
    refused(call("POST", report + "/withdrawals", R"({"amount":100,"comment":"x"})"), 409, "ErrTillNotOpen");
    // A sale after the close is not this period's.
    till_figures::appendCashSale(server.store(), "till-demo-1", 1000);
    EXPECT_EQ(ok(call("GET", report)).value("cashRevenueAmount").toInt(), 52000);
    EXPECT_EQ(ok(call("PUT", report, R"({"comment":"Feil veksel"})")).value("comment").toString(), "Feil veksel");

    // Without a count the difference is 0.
    ok(call("POST", "/till/status", R"({"status":"OPEN","cashAmount":500})"));
    // No amount is sent, so countedAmount stays null and is not taken as 0; that would give a
    // difference of -500 against the opening cash.
    const QJsonObject notCounted = ok(call("POST", "/till/status", R"({"status":"CLOSED_NOT_COUNTED"})"));
    EXPECT_EQ(notCounted.value("status").toString(), "CLOSED_NOT_COUNTED");
    EXPECT_EQ(notCounted.value("cashDifferenceAmount").toInt(), 0);
    EXPECT_TRUE(notCounted.value("countedAmount").isNull());
}

TEST_F(StandinTills, TheStoresTillsAndTheirStatus)
{
    const QJsonArray tills = ok(call("GET", "/tills")).value("items").toArray();
    // The numbers are compared as a list, so the order in which the tills are returned counts too.
    QStringList numbers;
    for (const auto& t : tills)
        numbers << QString::number(t.toObject().value("tillNumber").toInt());
    // Kasse 1, Kasse 2, Lager and the touch-mode PC's Kasse 4.
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4"}));
    // Here the path names the till, so tills other than the device's own can be read. Nothing in
    // this test has opened or closed them: the figures are the ones the server starts with.
    const QJsonObject two = ok(call("GET", "/tills/till-demo-2/status"));
    EXPECT_EQ(two.value("status").toString(), "CLOSED");
    EXPECT_EQ(two.value("bankdepositAmount").toInt(), 320000);
    EXPECT_EQ(ok(call("GET", "/tills/till-demo-4/status")).value("status").toString(), "CLOSED_NOT_COUNTED");
    // The code differs from ErrTillNotFound, which the device's own status route gives when the
    // device's till is gone.
    refused(call("GET", "/tills/till-demo-3/status"), 404, "ErrNotFound");
}

TEST_F(StandinTills, DrawersAndADeviceWithoutATill)
{
    EXPECT_EQ(call("POST", "/tills/till-demo-1/cashdrawer").status, 200);
    refused(call("POST", "/tills/till-demo-2/cashdrawer"), 409, "ErrNoCashDrawer");
    // A name of nothing but spaces counts as no drawer, so the till that opened its drawer a
    // moment ago now gets the same refusal as till-demo-2.
    ASSERT_TRUE(till_figures::setCashDrawer(server.store(), "till-demo-1", "   "));
    refused(call("POST", "/tills/till-demo-1/cashdrawer"), 409, "ErrNoCashDrawer");
    ASSERT_TRUE(till_figures::setStoreCashReconciliation(server.store(), "store-demo-1", true));
    EXPECT_TRUE(server.store().shop("store-demo-1")->store.enableStoreCashReconciliation);

    // Points the linked device at a till that does not exist. This comes last because the device's
    // own status route fails from here on, for reading as well as opening.
    server.store().devices[0].tillUid = "till-gone";
    refused(call("GET", "/till/status"), 404, "ErrTillNotFound");
    refused(call("POST", "/till/status", R"({"status":"OPEN","cashAmount":0})"), 404, "ErrTillNotFound");
}

TEST_F(StandinTills, TheControlChannelSetsDrawersReconciliationAndCashSales)
{
    // Control requests carry no authorization and lie outside the tenant's path, which is why call
    // does not serve for them.
    auto control = [this](const QByteArray& method, const QString& path, const QByteArray& body) {
        return server.answer(method, "/_standin/" + path, {}, body);
    };
    // Drawer kinds: none, blank and an external drawer.
    EXPECT_EQ(ok(control("PUT", "tills/till-demo-1/drawer", R"({"cashDrawer":""})")).value("cashDrawer").toString(),
              "");
    // An empty string is an accepted value that means no drawer, while null or a missing field is
    // refused with 400 in the table below.
    refused(call("POST", "/tills/till-demo-1/cashdrawer"), 409, "ErrNoCashDrawer");
    ok(control("PUT", "tills/till-demo-1/drawer", R"({"cashDrawer":"External"})"));
    // Stays empty if the till is not in the list, so the comparison with External fails in that
    // case too.
    QString listed;
    for (const auto& t : ok(call("GET", "/tills")).value("items").toArray())
        if (t.toObject().value("tillUid").toString() == "till-demo-1")
            listed = t.toObject().value("cashDrawer").toString();
    EXPECT_EQ(listed, "External");

    ok(control("PUT", "stores/store-demo-1/cash-reconciliation", R"({"enabled":true})"));
    EXPECT_TRUE(server.store().shop("store-demo-1")->store.enableStoreCashReconciliation);
    // Leaves the flag off on purpose for the end of the test: if the refused value "yes" were
    // taken as true, the last check would show it.
    ok(control("PUT", "stores/store-demo-1/cash-reconciliation", R"({"enabled":false})"));
    EXPECT_FALSE(server.store().shop("store-demo-1")->store.enableStoreCashReconciliation);

    // The till is opened before the sales so that they fall within a period whose report can be
    // read at the end.
    const QString uid =
        ok(call("POST", "/till/status", R"({"status":"OPEN","cashAmount":10000})")).value("cashreportUid").toString();
    // cashRevenue is the running sum and not the amount just sent: 52000 first, then 52000 + 1000
    // = 53000.
    EXPECT_EQ(ok(control("POST", "tills/till-demo-1/cash-sales", R"({"amount":52000})")).value("cashRevenue").toInt(),
              52000);
    EXPECT_EQ(ok(control("POST", "tills/till-demo-1/cash-sales", R"({"amount":1000})")).value("cashRevenue").toInt(),
              53000);

    struct ControlRefusalCase {
        const char* method;
        const char* path;
        const char* body;
        int status;
    };
    // An unknown till or store, a method the path does not take and a path with an extra part give
    // 404; a known target with an unusable value gives 400. An amount must be a positive whole
    // JSON number, so "100" in quotes and 1.5 are both refused. The withdrawals route differs: it
    // answers 422 to zero and negative amounts.
    const ControlRefusalCase refusals[] = {
        {"PUT", "tills/till-gone/drawer", R"({"cashDrawer":"External"})", 404},
        {"PUT", "tills/till-demo-1/drawer", R"({"cashDrawer":null})", 400},
        {"PUT", "tills/till-demo-1/drawer", R"({})", 400},
        {"POST", "tills/till-gone/cash-sales", R"({"amount":100})", 404},
        {"POST", "tills/till-demo-1/cash-sales", R"({"amount":0})", 400},
        {"POST", "tills/till-demo-1/cash-sales", R"({"amount":-100})", 400},
        {"POST", "tills/till-demo-1/cash-sales", R"({"amount":"100"})", 400},
        {"POST", "tills/till-demo-1/cash-sales", R"({"amount":1.5})", 400},
        {"POST", "tills/till-demo-1/cash-sales", R"({})", 400},
        {"PUT", "stores/store-gone/cash-reconciliation", R"({"enabled":true})", 404},
        {"PUT", "stores/store-demo-1/cash-reconciliation", R"({"enabled":"yes"})", 400},
        {"GET", "tills/till-demo-1/drawer", "", 404},
        {"PUT", "tills/till-demo-1/drawer/extra", R"({"cashDrawer":"x"})", 404},
    };
    // EXPECT lets the loop run through the whole table, and the message names the request because
    // all rows fail on the same line.
    for (const ControlRefusalCase& c : refusals) {
        const auto a = control(c.method, c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.method << " " << c.path << " " << c.body << ": " << a.body.constData();
    }
    // The refused sales booked nothing, and the drawer and the flag kept their last values.
    EXPECT_EQ(ok(call("GET", "/tills/till-demo-1/cashreports/" + uid)).value("cashRevenueAmount").toInt(), 53000);
    // This would be refused with 409 if one of the rejected drawer requests had cleared the
    // External drawer set earlier.
    EXPECT_EQ(call("POST", "/tills/till-demo-1/cashdrawer").status, 200);
    EXPECT_FALSE(server.store().shop("store-demo-1")->store.enableStoreCashReconciliation);
}

} // namespace
