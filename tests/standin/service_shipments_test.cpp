/*
 * Exercises the life of a service shipment box against an in-process StandinServer: creating it,
 * packing cases, sending, taking cases back, deleting and listing. The fixture links a device and
 * signs in first, and the access token from that goes with the requests made through call().
 * Answers that carry one box pass through box(), which checks status and schema before a test
 * reads fields. Some tests also look straight into server.store(), to see that the stored rows
 * agree with what was answered. The server is a fixture member, so each test works on its own
 * object and can reuse uids such as so-demo-1.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace standin_service_shipments_tests {

// A body that is not a JSON object gives an empty object here, so a wrong answer shows up as a
// failed comparison on a missing field, not as a crash.
QJsonObject objectOf(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Kari signed in at Storgata.
class StandinServiceShipments : public ::testing::Test {
protected:
    // The order is fixed: the link call takes no token and gives the device token, the login call
    // needs that device token and gives the access token. A failed ASSERT here makes GoogleTest
    // skip the test body, so no test runs half signed in.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + objectOf(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + objectOf(login).value("accessToken").toString().toLatin1();
    }
    // The path is appended to Storgata's address, so it must start with a slash, and the sender of
    // a box made through it is store-demo-1.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo/stores/store-demo-1" + path, access, body);
    }
    // A complete box record.
    QJsonObject box(const StandinServer::Answer& a)
    {
        // EXPECT is used because ASSERT needs a function that returns void. After a wrong status
        // the schema check still runs and both failures are reported.
        EXPECT_EQ(a.status, 200) << a.body.constData();
        // checkedBody reports a mismatch by throwing. Catching it turns it into a failure of this
        // test with its message, and the lines after the call still run.
        try {
            (void)tallyra::standin::checkedBody(a.body, "ServiceShipmentResponseSchema");
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
        }
        return objectOf(a);
    }
    // Returns the uid the server answered, not the one in the body, so later paths are built from
    // what was really stored. It is empty if the create failed.
    QString create(const QByteArray& body)
    {
        return box(call("POST", "/serviceshipments", body)).value("serviceShipmentUid").toString();
    }

    StandinServer server;
    QByteArray access;
};

TEST_F(StandinServiceShipments, CreateNeedsExactlyOneReceiverAndRefusesARepeatedUid)
{
    struct Case {
        const char* body;
        int status;
    };
    // The rows run in order on one server and share the uid b-1. The first five are refused, and
    // the sixth can still use b-1, which proves that a refused create leaves nothing behind. The
    // last row names a receiver that would do by itself, so its 409 comes from the repeated uid.
    const Case cases[] = {
        {R"({"serviceShipmentUid":"b-1"})", 422},
        {R"({"serviceShipmentUid":"b-1","receiverStoreUid":"store-demo-2","receiverExternalWorkshopUid":"service-workshop-fiks"})",
         422},
        {R"({"serviceShipmentUid":"b-1","receiverStoreUid":"store-demo-1"})", 422},
        {R"({"serviceShipmentUid":"b-1","receiverStoreUid":"store-demo-9"})", 422},
        {R"({"serviceShipmentUid":"b-1","receiverExternalWorkshopUid":"service-workshop-gammel"})", 422},
        {R"({"serviceShipmentUid":"b-1","receiverStoreUid":"","receiverExternalWorkshopUid":"service-workshop-fiks","note":""})",
         200},
        {R"({"serviceShipmentUid":"b-1","receiverStoreUid":"store-demo-2"})", 409},
    };
    for (const Case& c : cases)
        EXPECT_EQ(call("POST", "/serviceshipments", c.body).status, c.status) << c.body;
    // Reading the box back shows the workshop of the sixth row and not the store of the seventh,
    // so the repeat did not overwrite it.
    const QJsonObject stored = box(call("GET", "/serviceshipments/b-1"));
    EXPECT_EQ(stored.value("receiverExternalWorkshopName").toString(), "Fiks Sykkelverksted AS")
        << "the repeat changed nothing";
    EXPECT_EQ(stored.value("status").toString(), "NOT_SENT");
}

TEST_F(StandinServiceShipments, AddingRefusesCasesThatCannotGoAndGivesEachItsLeg)
{
    const QString toBryggen = create(R"({"serviceShipmentUid":"b-store","receiverStoreUid":"store-demo-2"})");
    const QString toWorkshop =
        create(R"({"serviceShipmentUid":"b-ext","receiverExternalWorkshopUid":"service-workshop-fiks"})");
    struct Case {
        const char* caseUid;
        int status;
        const char* code;
    };
    // Each row is tried alone against the same unsent box. A null code means that just the status
    // is checked, as for the unknown case with 404.
    const Case refusals[] = {
        {"so-demo-4", 422, "ErrServiceOrderNotOpen"},
        {"so-demo-6", 422, "ErrServiceOrderNotAtStore"},
        {"so-demo-5", 409, "ErrServiceOrderAlreadyInShipment"},
        {"so-none", 404, nullptr},
    };
    for (const Case& c : refusals) {
        // The uid is pasted between two raw strings, so so-demo-4 gives
        // {"serviceOrderUids":["so-demo-4"]}.
        const auto a = call("POST", "/serviceshipments/" + toBryggen + "/items",
                            QByteArray(R"({"serviceOrderUids":[")") + c.caseUid + R"("]})");
        EXPECT_EQ(a.status, c.status) << c.caseUid;
        if (c.code) {
            EXPECT_EQ(objectOf(a).value("code").toString(), c.code);
        }
    }
    // Two cases go in with one request, and the checks below rely on the items coming back in the
    // order they were asked for.
    const QJsonObject packed = box(
        call("POST", "/serviceshipments/" + toBryggen + "/items", R"({"serviceOrderUids":["so-demo-1","so-demo-3"]})"));
    const QJsonArray items = packed.value("items").toArray();
    // ASSERT stops the test here on a wrong count, before items[0] and items[1] are read.
    ASSERT_EQ(items.size(), 2);
    // The leg belongs to the case and not to the box: in the same box to store-demo-2, so-demo-1
    // is going home while so-demo-3 is going to be worked on.
    EXPECT_EQ(items[0].toObject().value("leg").toString(), "TO_STORE") << "Bryggen is its home store";
    EXPECT_EQ(items[1].toObject().value("leg").toString(), "TO_WORKSHOP");
    // The first box has not been sent yet, so being packed is enough to keep a case out of another
    // box.
    EXPECT_EQ(
        call("POST", "/serviceshipments/" + toWorkshop + "/items", R"({"serviceOrderUids":["so-demo-1"]})").status, 409)
        << "already boxed";
    const QJsonObject external =
        box(call("POST", "/serviceshipments/" + toWorkshop + "/items", R"({"serviceOrderUids":["so-demo-2"]})"));
    EXPECT_EQ(external.value("items").toArray()[0].toObject().value("leg").toString(), "TO_WORKSHOP")
        << "a workshop box ends at the sender, not the case's home";

    // Removing and updating while not sent; "" clears; only given fields change.
    box(call("PUT", "/serviceshipments/" + toBryggen, R"({"trackingNumber":" 707 ","note":"Skjørt"})"));
    // The second update leaves out trackingNumber, so the value of the first one must survive.
    // That value was sent as " 707 " and is expected without the spaces.
    const QJsonObject updated = box(call("PUT", "/serviceshipments/" + toBryggen, R"({"note":""})"));
    EXPECT_EQ(updated.value("trackingNumber").toString(), "707");
    EXPECT_EQ(updated.value("note").toString(), "");
    // Two cases were packed, so one is left after so-demo-3 is taken out.
    EXPECT_EQ(
        box(call("DELETE", "/serviceshipments/" + toBryggen + "/items/so-demo-3")).value("items").toArray().size(), 1);
    // The box still holds so-demo-1 at this point: an unsent box does not have to be empty to be
    // deleted.
    EXPECT_EQ(call("DELETE", "/serviceshipments/" + toBryggen).status, 200);
    EXPECT_EQ(call("GET", "/serviceshipments/" + toBryggen).status, 404);
}

TEST_F(StandinServiceShipments, SentBoxesKeepTheirCasesAndListsFollowTheCaller)
{
    // ship-demo-1 comes with the server's own data and is not made here. It holds so-demo-5, so
    // deleting the box or that item conflicts with 409, while taking back so-demo-1, which is not
    // in it, gives 404.
    EXPECT_EQ(call("DELETE", "/serviceshipments/ship-demo-1").status, 409);
    EXPECT_EQ(call("DELETE", "/serviceshipments/ship-demo-1/items/so-demo-5").status, 409);
    EXPECT_EQ(call("POST", "/serviceshipments/ship-demo-1/takeback", R"({"serviceOrderUid":"so-demo-1"})").status, 404);

    // The repeated statuses parameter widens the filter: a box matches if it has either status.
    // List answers go through objectOf, since box() checks the schema of a single box.
    const QJsonObject outgoing =
        objectOf(call("GET", "/serviceshipments?direction=OUTGOING&statuses=IN_TRANSIT&statuses=RECEIVED"));
    // SH-1001 on its way, the two boxes of S-3001 and SH-1101 of SO-2201's trips, received.
    EXPECT_EQ(outgoing.value("paging").toObject().value("totalCount").toInt(), 4);
    const QJsonObject external =
        objectOf(call("GET", "/serviceshipments?direction=OUTGOING&receiverKind=EXTERNAL_WORKSHOP"));
    EXPECT_EQ(external.value("paging").toObject().value("totalCount").toInt(), 0);
    const QJsonObject incoming = objectOf(call("GET", "/serviceshipments?direction=INCOMING"));
    EXPECT_EQ(incoming.value("paging").toObject().value("totalCount").toInt(), 2)
        << "from Bryggen: SH-1103 received and SH-1104 on its way";

    // The number is asked for in lower case and must still be found.
    EXPECT_EQ(call("GET", "/serviceorders/numbers/so-2003").status, 200);
    EXPECT_EQ(call("GET", "/serviceorders/numbers/SO-9999").status, 404);
}

// The case's log entries, oldest first.
QList<QJsonObject> shipmentLogOf(StandinServer& server, const std::string& caseUid)
{
    QList<QJsonObject> entries;
    // A row without serviceOrderUid falls back to an empty text and is passed over. Matching rows
    // go through their JSON text to become Qt objects.
    for (const auto& [uid, row] : server.store().table("serviceEvents").rows())
        if (row.value("serviceOrderUid", std::string()) == caseUid)
            entries.append(QJsonDocument::fromJson(QByteArray::fromStdString(row.dump())).object());
    return entries;
}

TEST_F(StandinServiceShipments, EachLegAndTakeBackIsLoggedWithTheStatusItGave)
{
    const QString uid = create(R"({"serviceShipmentUid":"b-legs","receiverStoreUid":"store-demo-2"})");
    box(call("POST", "/serviceshipments/" + uid + "/items", R"({"serviceOrderUids":["so-demo-1","so-demo-3"]})"));
    const QJsonObject sent =
        box(call("POST", "/serviceshipments/" + uid + "/send", R"({"customerMessage":{"mode":"NONE"}})"));
    // One send gives two different statuses, because the status follows the leg of each case.
    struct Leg {
        const char* caseUid;
        const char* status;
    } const legs[] = {
        // so-demo-1 goes home to Bryggen, so-demo-3 to the workshop there.
        {"so-demo-1", "service-status-to-store"},
        {"so-demo-3", "service-status-on-way"},
    };
    for (const Leg& leg : legs) {
        SCOPED_TRACE(leg.caseUid);
        const QList<QJsonObject> log = shipmentLogOf(server, leg.caseUid);
        // last() must not be called on an empty list, so this has to be an ASSERT.
        ASSERT_FALSE(log.isEmpty());
        EXPECT_EQ(log.last().value("eventType").toString(), "SHIPMENT_SENT");
        EXPECT_EQ(log.last().value("serviceStatusUid").toString(), leg.status);
        EXPECT_EQ(log.last().value("serviceShipmentUid").toString(), uid);
        // The status is kept in two places, the log entry and the case itself, and both must have
        // moved together.
        EXPECT_EQ(server.store().table("serviceOrders").find(leg.caseUid)->value("serviceStatusUid", std::string()),
                  leg.status);
    }
    EXPECT_EQ(sent.value("status").toString(), "IN_TRANSIT");

    // Taken back: the case has its earlier status again, and its newest entry says so.
    box(call("POST", "/serviceshipments/" + uid + "/takeback", R"({"serviceOrderUid":"so-demo-3"})"));
    // The log is read again because the earlier list was a copy. The case went from
    // service-status-on-way back to service-status-received.
    const QList<QJsonObject> log = shipmentLogOf(server, "so-demo-3");
    EXPECT_EQ(log.last().value("eventType").toString(), "SHIPMENT_TAKEN_BACK");
    EXPECT_EQ(log.last().value("serviceStatusUid").toString(), "service-status-received");
    EXPECT_EQ(log.last().value("serviceShipmentUid").toString(), uid);
    EXPECT_EQ(server.store().table("serviceOrders").find("so-demo-3")->value("serviceStatusUid", std::string()),
              "service-status-received");
}

TEST_F(StandinServiceShipments, TakingOutTheLastCaseOnItsWayClosesTheBox)
{
    const QString uid = create(R"({"serviceShipmentUid":"b-empty","receiverStoreUid":"store-demo-2"})");
    box(call("POST", "/serviceshipments/" + uid + "/items", R"({"serviceOrderUids":["so-demo-1","so-demo-3"]})"));
    box(call("POST", "/serviceshipments/" + uid + "/send", R"({"customerMessage":{"mode":"NONE"}})"));
    // The steps build on each other: two cases were sent, the first step leaves one in the box's
    // transit and the second leaves none.
    struct Step {
        const char* caseUid;
        const char* status;
        bool received;
    } const steps[] = {
        // One case still on its way: the box stays in transit.
        {"so-demo-1", "IN_TRANSIT", false},
        // None left: nobody could receive the box, so it is done.
        {"so-demo-3", "RECEIVED", true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.caseUid);
        const QJsonObject answered = box(call("POST", "/serviceshipments/" + uid + "/takeback",
                                              QByteArray(R"({"serviceOrderUid":")") + step.caseUid + "\"}"));
        EXPECT_EQ(answered.value("status").toString(), step.status);
        // The row is looked up again after each request, and the null check must come before it is
        // read.
        const auto* stored = server.store().table("serviceShipments").find(uid);
        ASSERT_NE(stored, nullptr);
        EXPECT_EQ(stored->value("status", std::string()), step.status);
        // A receivedAt that is missing and one that is null both count as not received, so the
        // first step accepts either form.
        EXPECT_EQ(stored->contains("receivedAt") && !stored->at("receivedAt").is_null(), step.received);
    }
    // A done box gives nothing back any more.
    EXPECT_EQ(call("POST", "/serviceshipments/" + uid + "/takeback", R"({"serviceOrderUid":"so-demo-3"})").status, 409);
}

} // namespace standin_service_shipments_tests
