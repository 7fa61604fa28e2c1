/*
 * Drives a StandinServer in process, handing requests straight to its answer method and checking
 * the status, the answered body and what later reads return. Before a test body runs, the fixture
 * builds a new server, links a device and signs in two users, so no test sees another's changes.
 * Requests on service cases then go through call, which adds a user's token, while the reading
 * helpers turn answers into JSON that can be compared. Most tests write first and then read the
 * case, its entries or the linked record again, because a good status alone does not prove what
 * was stored or left alone.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <memory>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace standin_service_case_routes_tests {

// A body that is not a JSON object, or does not parse, gives an empty object here, so later
// lookups yield empty texts and the comparison fails instead of the program crashing.
QJsonObject routeObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

QByteArray routeBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Overload for JSON written out by hand: the text is sent exactly as typed. That matters where an
// explicit null, an empty text or a bare {} must reach the server as such.
QByteArray routeBody(const char* json) { return QByteArray(json); }

// Collects one text per item, in the order of the array. An item where the key is missing, null or
// not a text still adds an empty string, so the list is as long as the array and a search for ""
// finds items without a value.
QStringList routeTexts(const QJsonArray& items, const char* key)
{
    QStringList texts;
    for (const auto& item : items)
        texts.append(item.toObject().value(QLatin1String(key)).toString());
    return texts;
}

// These globals are initialised from top to bottom, and kFull is built from kStorgata, so
// kStorgata has to stay above it. The store in the path is the one the caller acts through, which
// need not be the store that owns the case.
const QString kStorgata = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/");
const QString kBryggen = QStringLiteral("/tenants/tenant-demo/stores/store-demo-2/serviceorders/");
// S-3001: Storgata's case, at the workshop Bryggen, with every detail.
const QString kFull = kStorgata + QStringLiteral("service-case-detail-1");

class StandinServiceCaseRoutes : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
    // A stand-in of its own, from the demo data, with Kari and Ola signed in on a linked PC.
    void fresh()
    {
        // Replacing the server drops every change made so far, and with it the tokens, which is
        // why the device is linked and both users are signed in again below.
        server = std::make_unique<StandinServer>();
        const QByteArray link = routeBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                      {"userCode", "1001"},
                                                      {"password", "demo1001"},
                                                      {"systemInformation", "Test PC"}});
        const auto linked = server->answer("POST", "/device/DEMO-1234/link", {}, link);
        // A fatal assertion leaves only this function. When SetUp is the caller, the framework
        // then skips the test body; when a test calls fresh itself, its next statement still runs.
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        // The device token has to be set before the two sign-ins, because signIn sends it as the
        // authorization of its request.
        device = "Bearer " + routeObject(linked).value("token").toString().toLatin1();
        kari = signIn("1001");
        ola = signIn("1002");
    }
    // Returns the complete authorization value, "Bearer " and the token, ready to hand to answer.
    // The demo passwords are "demo" followed by the code, so "1001" signs in with "demo1001".
    QByteArray signIn(const QString& code)
    {
        const auto login = server->answer("POST", "/account", device,
                                          routeBody(QJsonObject{{"userCode", code}, {"password", "demo" + code}}));
        // Has to be the non-fatal form, since a fatal assertion cannot be used in a function that
        // returns a value. After a failed login the result is "Bearer " with nothing behind it.
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + routeObject(login).value("accessToken").toString().toLatin1();
    }
    // An empty who means kari, so this helper cannot send a request without authorization.
    // Requests that need none, or the device token, go to the server directly.
    StandinServer::Answer call(const char* method, const QString& path, const QByteArray& body = {},
                               const QByteArray& who = {})
    {
        return server->answer(method, path, who.isEmpty() ? kari : who, body);
    }
    QJsonObject caseOf(const QString& path) { return routeObject(call("GET", path)); }
    // Returns the entries in the order the server gives them, at most the 100 asked for. Tests
    // that compare counts before and after a write depend on the case staying below that number.
    QJsonArray eventsOf(const QString& path)
    {
        return routeObject(call("GET", path + "/events?pageSize=100")).value("items").toArray();
    }

    std::unique_ptr<StandinServer> server;
    // The authorization of the linked device, used for signing in. The two values below belong to
    // users and authorize the requests on cases.
    QByteArray device;
    QByteArray kari;
    QByteArray ola;
};

TEST_F(StandinServiceCaseRoutes, TheSeededCaseReadsWholeWithItsLogMessagesAndJourneys)
{
    const auto c = call("GET", kFull);
    ASSERT_EQ(c.status, 200) << c.body.constData();
    (void)tallyra::standin::checkedBody(c.body, "ServiceOrderResponseSchema");
    const QJsonObject serviceOrder = routeObject(c);
    EXPECT_EQ(serviceOrder.value("intakeFormUid").toString(), "service-form-ebike-storgata-2025");
    EXPECT_EQ(serviceOrder.value("externalSalesOrderNumber").toString(), "NETT-88812");
    EXPECT_EQ(serviceOrder.value("assignedUserUid").toString(), "user-demo-2");
    // Sensitive answers are held without their value.
    for (const auto& v : serviceOrder.value("formValues").toArray())
        if (v.toObject().value("sensitive").toBool()) {
            EXPECT_TRUE(v.toObject().value("redacted").toBool());
            EXPECT_EQ(v.toObject().value("value").toString(), "");
        }

    const auto events = call("GET", kFull + "/events?pageSize=100");
    (void)tallyra::standin::checkedBody(events.body, "ServiceEventListResponse");
    QStringList types = routeTexts(routeObject(events).value("items").toArray(), "eventType");
    // Duplicates go first, so the count below is of distinct kinds and does not change when the
    // demo data gets a second entry of a kind it already has.
    types.removeDuplicates();
    EXPECT_EQ(types.size(), 25) << "every kind of entry and one of a newer backend";
    EXPECT_TRUE(types.contains("ROBOT_CALIBRATED"));

    const auto messages = call("GET", kFull + "/notifications");
    ASSERT_EQ(messages.status, 200) << messages.body.constData();
    (void)tallyra::standin::checkedBody(messages.body, "NotificationListResponse");
    const QJsonArray items = routeObject(messages).value("items").toArray();
    QStringList states = routeTexts(items, "state");
    states.removeDuplicates();
    EXPECT_EQ(states.size(), 4);
    EXPECT_TRUE(routeTexts(items, "serviceEventUid").contains("")) << "a stand-alone SMS";

    const auto trips = call("GET", kFull + "/shipments");
    ASSERT_EQ(trips.status, 200) << trips.body.constData();
    (void)tallyra::standin::checkedBody(trips.body, "ServiceOrderShipmentListResponse");
    const QJsonObject page = routeObject(trips);
    // Compares the whole list, so the order of the journeys counts as well as their numbers.
    EXPECT_EQ(routeTexts(page.value("items").toArray(), "shipmentNumber"), QStringList({"SH-3001", "SH-3002"}));
    EXPECT_EQ(page.value("paging").toObject().value("totalCount").toInt(), 2);
    EXPECT_FALSE(page.value("items").toArray()[1].toObject().value("takenBackAt").isNull());
}

// Every detailed case names records the stand-in holds: what the case dialog reads with it.
TEST_F(StandinServiceCaseRoutes, TheDetailedCasesCoverEveryStateAndNameRecordsThatExist)
{
    const QString tenant = QStringLiteral("/tenants/tenant-demo");
    // Maps each status uid to its state, so that a case's own state can be compared with the state
    // of the status it names. A status uid missing from the list looks up as an empty text and
    // fails that comparison.
    QHash<QString, QString> stateOfStatus;
    for (const auto& s :
         routeObject(call("GET", tenant + "/serviceorders/statuses?pageSize=100")).value("items").toArray())
        stateOfStatus.insert(s.toObject().value("serviceStatusUid").toString(), s.toObject().value("state").toString());
    QSet<QString> states;
    // Eleven cases are read and the set must end with eleven states, so no two of these cases may
    // share one. Giving a case a state that another already has brings the set down to 10.
    for (int n = 1; n <= 11; ++n) {
        const QString uid = QStringLiteral("service-case-detail-%1").arg(n);
        SCOPED_TRACE(uid.toStdString());
        const auto a = call("GET", kStorgata + uid);
        ASSERT_EQ(a.status, 200) << a.body.constData();
        const QJsonObject c = routeObject(a);
        states.insert(c.value("serviceState").toString());
        EXPECT_EQ(stateOfStatus.value(c.value("serviceStatusUid").toString()), c.value("serviceState").toString());
        // A case need not have a customer, product, sale, form or insurer. Each reference is
        // followed only when it is set, and must then lead to a record that can be read.
        if (const QString customer = c.value("customerUid").toString(); !customer.isEmpty()) {
            EXPECT_EQ(call("GET", tenant + "/customers/" + customer).status, 200);
        }
        if (const QString product = c.value("productUid").toString(); !product.isEmpty()) {
            EXPECT_EQ(call("GET", tenant + "/stores/store-demo-1/products/" + product).status, 200);
        }
        if (const QString order = c.value("orderUid").toString(); !order.isEmpty()) {
            const auto sale = call("GET", tenant + "/orders/" + order);
            ASSERT_EQ(sale.status, 200);
            // It is not enough that the sale exists: the line the case names must be one of that
            // sale's own lines.
            EXPECT_TRUE(routeTexts(routeObject(sale).value("items").toArray(), "orderItemUid")
                            .contains(c.value("orderProductLineUid").toString()));
        }
        if (const QString form = c.value("intakeFormUid").toString(); !form.isEmpty()) {
            // Archived forms are asked for too, because a case may keep a form that has since been
            // archived. The list is that of the store where the case was created, which can differ
            // from the store in the path.
            const auto forms = call("GET",
                                    tenant + "/serviceorders/forms?includeArchived=true&storeUid="
                                        + c.value("createdFromStoreUid").toString());
            EXPECT_TRUE(routeTexts(routeObject(forms).value("items").toArray(), "serviceFormUid").contains(form));
        }
        if (const QString insurer = c.value("insuranceCompanyCustomerUid").toString(); !insurer.isEmpty()) {
            const auto insurers = call("GET", tenant + "/serviceorders/insurancecompanies?pageSize=100");
            // Gathers one word per list entry with this uid. Comparing with a list of exactly one
            // makes an insurer that is missing (no words), listed twice (two words) or still
            // current fail alike.
            QStringList deprecated;
            for (const auto& i : routeObject(insurers).value("items").toArray())
                if (i.toObject().value("customerUid").toString() == insurer)
                    deprecated.append(i.toObject().value("deprecated").toBool() ? "deprecated" : "current");
            EXPECT_EQ(deprecated, QStringList({"deprecated"})) << "the claim names a deprecated insurer";
        }
    }
    EXPECT_EQ(states.size(), 11) << "each state once, and one the client does not know";
}

// Each row: the update sent to S-3001 and what the case then holds.
TEST_F(StandinServiceCaseRoutes, AnUpdateAppliesExactlyWhatIsSent)
{
    // The expected object holds only the fields a row is about, either changed by the update or
    // expected to survive it. Other fields are not compared.
    struct Row {
        const char* name;
        const char* body;
        QJsonObject expected;
    } const rows[] = {
        {"nothing sent changes nothing",
         "{}",
         {{"title", "Motoren kutter ut i motbakker"}, {"readyAtEstimate", "2026-12-30T15:00:00.000Z"}}},
        {"an empty text clears only that field",
         R"({"title":""})",
         {{"title", ""},
          {"description", "Motoren slutter å dra etter et par minutter i motbakke. Feilkode 503 i displayet."}}},
        {"an explicit null clears the ready-at estimate",
         R"({"readyAtEstimate":null})",
         {{"readyAtEstimate", QJsonValue()}}},
        {"a sales line brings its order",
         R"({"orderProductLineUid":"search-order-70001-line-1"})",
         {{"orderProductLineUid", "search-order-70001-line-1"}, {"orderUid", "search-order-70001"}}},
        {"a line of the sales history brings its sale",
         R"({"orderProductLineUid":"sold-order-80003-line-2"})",
         {{"orderProductLineUid", "sold-order-80003-line-2"}, {"orderUid", "sold-order-80003"}}},
        {"a new customer voids the accepted terms",
         R"({"customerUid":"cust-demo-5"})",
         {{"customerUid", "cust-demo-5"}, {"customerName", "Aisha Rahman"}, {"termsAccepted", false}}},
        {"the same customer keeps them", R"({"customerUid":"cust-demo-1"})", {{"termsAccepted", true}}},
        {"figures and choices",
         R"({"priority":"LOW","maxPrice":0,"coverage":"WARRANTY_CLAIM"})",
         {{"priority", "LOW"}, {"maxPrice", 0}, {"coverage", "WARRANTY_CLAIM"}, {"estimatedPrice", 150000}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the demo data. Without this, the row with the new customer would
        // leave the terms voided, and the next row, which expects them still accepted, would fail.
        fresh();
        const auto a = call("PUT", kFull, routeBody(row.body));
        ASSERT_EQ(a.status, 200) << a.body.constData();
        (void)tallyra::standin::checkedBody(a.body, "ServiceOrderResponseSchema");
        // Reads the case again instead of using the answer to the update, so the comparison is
        // with what was stored. For the cleared estimate the key must be present as null: an
        // absent key gives an undefined value, which does not equal null.
        const QJsonObject stored = caseOf(kFull);
        for (auto it = row.expected.begin(); it != row.expected.end(); ++it)
            EXPECT_EQ(stored.value(it.key()), it.value()) << it.key().toStdString();
    }
}

TEST_F(StandinServiceCaseRoutes, FormAnswersMergeByFieldAndTheSaleLinkWaitsForAReturn)
{
    // Three answers are sent to a case that holds five. Two of them replace answers already there
    // and one is new, which makes six; had the list been replaced as a whole, only three would
    // remain.
    const auto merged = call("PUT", kFull, routeBody(R"({"formValues":[
        {"serviceFormFieldUid":"service-field-shelf","value":"C-3"},
        {"serviceFormFieldUid":"service-field-display-code","value":"4711"},
        {"serviceFormFieldUid":"service-field-water","value":"true"}]})"));
    ASSERT_EQ(merged.status, 200) << merged.body.constData();
    const QJsonObject c = caseOf(kFull);
    // Keyed by field, so the checks below do not depend on the order in which the answers are
    // listed.
    QHash<QString, QJsonObject> byField;
    for (const auto& v : c.value("formValues").toArray())
        byField.insert(v.toObject().value("serviceFormFieldUid").toString(), v.toObject());
    EXPECT_EQ(byField.size(), 6) << "five kept, one added";
    EXPECT_EQ(byField.value("service-field-shelf").value("value").toString(), "C-3");
    EXPECT_EQ(c.value("locationLabel").toString(), "C-3") << "the shelf answer is the case's shelf";
    // The serial number was not part of the update, so finding it shows that answers left out are
    // kept.
    EXPECT_EQ(byField.value("service-field-serial").value("value").toString(), "WTU123456789");
    EXPECT_EQ(byField.value("service-field-water").value("label").toString(), "Vannskade");
    EXPECT_EQ(byField.value("service-field-display-code").value("value").toString(), "");
    // Looks through the raw answer, so the value would be found in whatever field it turned up,
    // not just in the form answers.
    EXPECT_FALSE(merged.body.contains("4711")) << "a sensitive answer is never answered";
    EXPECT_EQ(call("PUT", kFull, R"({"formValues":[{"serviceFormFieldUid":"nope","value":"x"}]})").status, 422);

    // While the case is a return, its sale stays.
    ASSERT_EQ(call("PUT", kFull, R"({"rmaOrderItemUid":"rma-demo-new-line-2"})").status, 200);
    // The return was linked by the update just above. A sale line sent on its own now conflicts
    // with it and gets 409, although the same line is accepted when the case is no return.
    const auto refused = call("PUT", kFull, R"({"orderProductLineUid":"search-order-70001-line-1"})");
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(caseOf(kFull).value("orderProductLineUid").toString(), "");
    // The empty return line and the new sale line travel in one update. It has to be judged by the
    // state it leads to, since the case is still a return when the request arrives.
    EXPECT_EQ(call("PUT", kFull, R"({"rmaOrderItemUid":"","orderProductLineUid":"search-order-70001-line-1"})").status,
              200);
    // The three refusals differ by cause: a well-formed uid that names nothing gives 422, and a
    // time that cannot be read gives 400.
    EXPECT_EQ(call("PUT", kFull, R"({"orderProductLineUid":"no-such-line"})").status, 422);
    EXPECT_EQ(call("PUT", kFull, R"({"readyAtEstimate":"soon"})").status, 400);
    EXPECT_EQ(call("PUT", kFull, R"({"customerUid":"cust-nobody"})").status, 422);
    EXPECT_EQ(caseOf(kFull).value("customerUid").toString(), "cust-demo-1") << "a refused update changes nothing";
}

// The case names its return line and order; the line names the case and its customer.
TEST_F(StandinServiceCaseRoutes, AReturnLineLinksBothWaysOnceAndUnlinksAgain)
{
    const QString rma = QStringLiteral("/tenants/tenant-demo/rma-orders/");
    // Fetches the return order anew at each call, so the line shows the link as it stands at that
    // moment. The index counts from zero: "rma-demo-sent-line-2" is index 1.
    const auto lineOf = [&](const QString& order, int index) {
        return routeObject(call("GET", rma + order)).value("items").toArray().at(index).toObject();
    };
    // The update names only the line. The server finds the order it belongs to and writes the case
    // and its customer onto the line, which the checks below read from both ends.
    ASSERT_EQ(call("PUT", kFull, R"({"rmaOrderItemUid":"rma-demo-sent-line-2"})").status, 200);
    QJsonObject c = caseOf(kFull);
    EXPECT_EQ(c.value("rmaOrderItemUid").toString(), "rma-demo-sent-line-2");
    EXPECT_EQ(c.value("rmaOrderUid").toString(), "rma-demo-sent");
    QJsonObject line = lineOf("rma-demo-sent", 1);
    EXPECT_EQ(line.value("serviceOrderUid").toString(), "service-case-detail-1");
    EXPECT_EQ(line.value("customerUid").toString(), "cust-demo-1");
    EXPECT_FALSE(line.value("customerName").toString().isEmpty());

    // An unknown line, and a line another case holds, are refused and change nothing.
    EXPECT_EQ(call("PUT", kFull, R"({"rmaOrderItemUid":"no-such-line"})").status, 422);
    EXPECT_EQ(call("PUT", kFull, R"({"rmaOrderItemUid":"rma-demo-new-line-1"})").status, 409)
        << "the seeded return case holds it";
    const QString other = kStorgata + QStringLiteral("service-case-detail-2");
    // The line is held by the first case, so the second is refused. Both cases are read
    // afterwards: the second must not have gained a link, nor the first have lost its own.
    EXPECT_EQ(call("PUT", other, R"({"rmaOrderItemUid":"rma-demo-sent-line-2"})").status, 409);
    EXPECT_EQ(caseOf(other).value("rmaOrderUid").toString(), "");
    EXPECT_EQ(caseOf(kFull).value("rmaOrderUid").toString(), "rma-demo-sent");

    // Another line moves the link; an empty one removes it from both sides.
    ASSERT_EQ(call("PUT", kFull, R"({"rmaOrderItemUid":"rma-demo-declined-line-1"})").status, 200);
    EXPECT_EQ(caseOf(kFull).value("rmaOrderUid").toString(), "rma-demo-declined");
    // Moving the link must also free the line it leaves. Otherwise that line would still name this
    // case and could not be given to another.
    EXPECT_EQ(lineOf("rma-demo-sent", 1).value("serviceOrderUid").toString(), "");
    EXPECT_EQ(lineOf("rma-demo-declined", 0).value("serviceOrderUid").toString(), "service-case-detail-1");
    ASSERT_EQ(call("PUT", kFull, R"({"rmaOrderItemUid":""})").status, 200);
    c = caseOf(kFull);
    EXPECT_EQ(c.value("rmaOrderItemUid").toString(), "");
    EXPECT_EQ(c.value("rmaOrderUid").toString(), "");
    EXPECT_EQ(lineOf("rma-demo-declined", 0).value("serviceOrderUid").toString(), "");
}

TEST_F(StandinServiceCaseRoutes, ReadsPassThroughAnyStoreButWritesOnlyThroughTheCaseStoreOrWorkshop)
{
    // S-3004 is Bryggen's own; Storgata is a third store to it.
    const QString third = kStorgata + QStringLiteral("service-case-detail-4");
    for (const char* tail : {"", "/events", "/notifications", "/orders", "/shipments"})
        EXPECT_EQ(call("GET", third + tail).status, 200) << tail;
    // One request for each kind of write. All are sent through the same third store, and all must
    // be refused in the same way.
    struct Write {
        const char* method;
        const char* tail;
        const char* body;
    } const writes[] = {
        {"PUT", "", R"({"title":"Nytt"})"},
        {"POST", "/events", R"({"serviceEventUid":"third-note-1","eventType":"NOTE","note":"Hei"})"},
        {"POST", "/assign", R"({"assignedUserUid":""})"},
        {"PUT", "/events/service-case-detail-1-event-03", R"({"note":"x"})"},
    };
    // The raw body is kept so that the later comparison covers every field of the case, including
    // those this test does not name.
    const QString before = QString::fromUtf8(call("GET", third).body);
    for (const Write& w : writes) {
        const auto a = call(w.method, third + w.tail, w.body);
        // The last row edits an entry that belongs to another case, and still gets 403 and not
        // 404. The store is therefore checked before the entry is looked up.
        EXPECT_EQ(a.status, 403) << w.tail;
        EXPECT_EQ(routeObject(a).value("code").toString(), "ErrForbidden") << w.tail;
        EXPECT_FALSE(routeObject(a).value("message").toString().isEmpty());
    }
    EXPECT_EQ(QString::fromUtf8(call("GET", third).body), before);
    EXPECT_EQ(eventsOf(third).size(), 0);
    // The workshop writes to a case of another store: S-3008 is Bryggen's, worked on at Storgata.
    EXPECT_EQ(call("PUT", kStorgata + "service-case-detail-8", R"({"title":"Fra verkstedet"})").status, 200);
    // Without the permission in the path's store nothing is read.
    EXPECT_EQ(call("GET", kBryggen + "service-case-detail-4").status, 403);
}

TEST_F(StandinServiceCaseRoutes, AnEntryTakesTheCallerAndItsUidOnceAndAMessageGoesOnEachChannel)
{
    const QString lars = kStorgata + QStringLiteral("service-case-detail-3");
    // The sender chooses the uid of the entry, which lets it repeat a request after a lost answer
    // without logging the message twice. The user and the store are not sent; the server takes
    // them from the token and the path.
    const QByteArray message =
        R"({"serviceEventUid":"message-lars-1","eventType":"STORE_MESSAGE","notifications":["SMS","EMAIL"],)"
        R"("note":"Gaffelen er bestilt.","visibility":"PUBLIC","serviceStatusUid":""})";
    const auto sent = call("POST", lars + "/events", message);
    // The entry is created although one of its two messages fails below. A failed delivery is
    // recorded on the notification and does not fail the request.
    ASSERT_EQ(sent.status, 201) << sent.body.constData();
    (void)tallyra::standin::checkedBody(sent.body, "ServiceEventResponseSchema");
    const QJsonObject event = routeObject(sent);
    EXPECT_EQ(event.value("tenantUserUid").toString(), "user-demo-1");
    EXPECT_EQ(event.value("storeUid").toString(), "store-demo-1");
    const QJsonArray notifications = event.value("notifications").toArray();
    // Fatal, because the positions read below must exist. They follow the order of the channels
    // sent: SMS at 0, EMAIL at 1.
    ASSERT_EQ(notifications.size(), 2);
    // Lars's number is the demo's unreachable one.
    EXPECT_EQ(notifications[0].toObject().value("state").toString(), "FAILED");
    EXPECT_EQ(notifications[1].toObject().value("state").toString(), "COMPLETE");
    EXPECT_EQ(notifications[1].toObject().value("recipient").toString(), "lars.eriksen@epost.example");

    // The same uid again logs nothing and sends nothing.
    const auto again = call("POST", lars + "/events", message);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(routeObject(again).value("code").toString(), "ErrDuplicatePrimaryKey");
    // One entry and two notifications are the figures after a single send. A repeat that went
    // through would have made them two and four.
    EXPECT_EQ(eventsOf(lars).size(), 1);
    const QJsonArray logged = routeObject(call("GET", lars + "/notifications")).value("items").toArray();
    ASSERT_EQ(logged.size(), 2);
    EXPECT_EQ(logged[0].toObject().value("serviceEventUid").toString(), "message-lars-1");
    // Holds in both directions: a failed message must have an error text, and one that did not
    // fail must have none.
    EXPECT_EQ(logged[0].toObject().value("errorText").toString().isEmpty(),
              logged[0].toObject().value("state").toString() != "FAILED");
}

TEST_F(StandinServiceCaseRoutes, OnlyTheAuthorEditsAnEntry)
{
    // Entry 3 is Kari's note, entry 21 Ola's.
    const auto own = call("PUT", kFull + "/events/service-case-detail-1-event-03",
                          R"({"note":"Ring før arbeid over 1 000 kr.","visibility":"PUBLIC"})");
    ASSERT_EQ(own.status, 200) << own.body.constData();
    (void)tallyra::standin::checkedBody(own.body, "ServiceEventResponseSchema");
    // The entry keeps its uid and is marked as edited, so a reader can tell it from one that
    // stands as first written.
    EXPECT_TRUE(routeObject(own).value("edited").toBool());
    EXPECT_EQ(routeObject(own).value("visibility").toString(), "PUBLIC");

    const auto others = call("PUT", kFull + "/events/service-case-detail-1-event-21", R"({"note":"Endret"})");
    EXPECT_EQ(others.status, 403);
    EXPECT_EQ(routeObject(others).value("code").toString(), "ErrForbidden");
    // Reads the entries again and finds them by uid, to see that the refused edit left the other
    // user's text alone while the permitted one was stored.
    QHash<QString, QJsonObject> byUid;
    for (const auto& e : eventsOf(kFull))
        byUid.insert(e.toObject().value("serviceEventUid").toString(), e.toObject());
    EXPECT_EQ(byUid.value("service-case-detail-1-event-21").value("note").toString(),
              "Sensor byttet, prøvekjøring i morgen.");
    EXPECT_EQ(byUid.value("service-case-detail-1-event-03").value("note").toString(), "Ring før arbeid over 1 000 kr.");
    // The entry is looked up within the case of the path. One that exists under another case
    // counts as not found, even though the path's store may write here.
    EXPECT_EQ(call("PUT", kFull + "/events/service-event-demo-1", R"({"note":"x"})").status, 404)
        << "another case's entry";
}

TEST_F(StandinServiceCaseRoutes, AssignTakesAColleagueWhoMayHoldCasesOrNobodyAndLogsIt)
{
    struct Row {
        const char* name;
        const char* userUid;
        int status;
        const char* holder;
        int newEntries;
    } const rows[] = {
        {"a colleague with the permission in the case store", "user-demo-1", 200, "Kari Nordmann", 1},
        {"the same again logs nothing", "user-demo-1", 200, "Kari Nordmann", 0},
        {"a colleague without the permission", "user-demo-3", 422, "Kari Nordmann", 0},
        {"an unknown user", "user-nobody", 422, "Kari Nordmann", 0},
        {"nobody", "", 200, "", 1},
    };
    // The rows build on each other, with no fresh server between them. The case starts with
    // user-demo-2; row one hands it to user-demo-1, rows two to four leave it there, and the last
    // clears it. Changing their order changes the expected holders and counts.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype before = eventsOf(kFull).size();
        const auto a = call("POST", kFull + "/assign",
                            routeBody(QJsonObject{{"assignedUserUid", QString::fromLatin1(row.userUid)}}));
        ASSERT_EQ(a.status, row.status) << a.body.constData();
        EXPECT_EQ(caseOf(kFull).value("assignedUserDisplayName").toString(), row.holder);
        const QJsonArray events = eventsOf(kFull);
        // Fatal, so that the last entry is only read when the count is right. The newest entry
        // comes last in the list, which is why the check below looks there.
        ASSERT_EQ(events.size(), before + row.newEntries);
        if (row.newEntries) {
            EXPECT_EQ(events.last().toObject().value("eventType").toString(), "ASSIGNED");
        }
    }
    // The colleagues offered are those the assignment takes.
    const auto names = [&](const QString& query) {
        const auto a = call("GET", kStorgata + "assignees" + query);
        EXPECT_EQ(a.status, 200) << a.body.constData();
        (void)tallyra::standin::checkedBody(a.body, "ServiceAssigneeListResponse");
        return routeTexts(routeObject(a).value("items").toArray(), "displayName");
    };
    // Storgata: three who may hold cases (Emma may not, nor the support account).
    EXPECT_EQ(names(""), QStringList({"Kari Nordmann", "Nora Bakken", "Ola Hansen"}));
    // The search ignores case, and as "bak" shows, it also matches a later part of the name than
    // its beginning.
    EXPECT_EQ(names("?query=OLA"), QStringList({"Ola Hansen"}));
    EXPECT_EQ(names("?query=bak"), QStringList({"Nora Bakken"}));
    EXPECT_TRUE(names("?query=Emma").isEmpty());
    // With a case named, the permission is weighed in that case's store and not in the path's. The
    // caller drops out of her own list here, in keeping with the 403 she gets when reading through
    // that store.
    EXPECT_EQ(names("?serviceOrderUid=service-case-detail-4"), QStringList({"Nora Bakken", "Ola Hansen"}))
        << "Bryggen's own case";
}

TEST_F(StandinServiceCaseRoutes, TheFaultSwitchFailsARouteBeforeOrAfterApplyingIt)
{
    // The placeholder gives each row an entry uid of its own. With a shared uid, the second row
    // would meet the entry logged by the first and get 409 for the wrong reason.
    const QString note = QStringLiteral(R"({"serviceEventUid":"note-fault-%1","eventType":"NOTE","note":"Hei"})");
    struct Row {
        const char* name;
        const char* fault;
        int status;
        int logged;
    } const rows[] = {
        {"refused before", R"({"fault":"refuse","status":503,"code":"ErrUnavailable"})", 503, 0},
        {"lost after", R"({"fault":"lost"})", 504, 1},
        {"answered 500 after", R"({"fault":"status","status":500,"code":"ErrInternal"})", 500, 1},
    };
    int n = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const qsizetype before = eventsOf(kFull).size();
        // The fault is set by the name of the operation, so the reads of the entries between here
        // and the retry do not set it off. This request carries no authorization.
        ASSERT_EQ(server->answer("PUT", "/_standin/faults/createServiceOrderEvent", {}, row.fault).status, 200);
        const QByteArray body = note.arg(++n).toUtf8();
        EXPECT_EQ(call("POST", kFull + "/events", body).status, row.status);
        // Tells the two kinds of failure apart, which the status alone cannot. A 503 that refused
        // leaves the count as it was, while a 504 or 500 sent after the work is done has already
        // added the entry.
        EXPECT_EQ(eventsOf(kFull).size(), before + row.logged);
        // The switch is used up: the retry lands, or finds the entry already logged.
        EXPECT_EQ(call("POST", kFull + "/events", body).status, row.logged ? 409 : 201);
        // Whichever way the first attempt failed, one retry ends with exactly one new entry: 0 + 1
        // when it was refused, 1 + 0 when it had been applied.
        EXPECT_EQ(eventsOf(kFull).size(), before + 1);
    }
    ASSERT_EQ(server->answer("PUT", "/_standin/faults/updateServiceOrder", {}, R"({"fault":"lost"})").status, 200);
    EXPECT_EQ(call("PUT", kFull, R"({"title":"Etter feilen"})").status, 504);
    // The update got 504 and yet the new title is stored, so a sender that sees this status cannot
    // assume that nothing happened.
    EXPECT_EQ(caseOf(kFull).value("title").toString(), "Etter feilen");
}

TEST_F(StandinServiceCaseRoutes, AMoveChangesOnlyTheRolesSentAndLogsEachOne)
{
    const QString move = kFull + QStringLiteral("/move");
    // In the last row only the workshop is sent. The location stays at store-demo-2, which is then
    // neither the store (store-demo-1) nor the workshop (store-demo-3), so the roles are checked
    // as they would stand after the move.
    struct Refused {
        const char* name;
        const char* body;
    } refused[] = {
        {"an inactive store the case does not name",
         R"({"workshopStoreUid":"store-demo-9","locationStoreUid":"store-demo-1"})"},
        {"an unknown store", R"({"storeUid":"store-nowhere"})"},
        {"a location that is neither store nor workshop", R"({"locationStoreUid":"store-demo-3"})"},
        {"the old workshop as location after a new one", R"({"workshopStoreUid":"store-demo-3"})"},
    };
    for (const Refused& r : refused) {
        const auto answer = call("POST", move, routeBody(r.body));
        EXPECT_EQ(answer.status, 400) << r.name << " " << answer.body.constData();
        EXPECT_FALSE(routeObject(answer).value("message").toString().isEmpty()) << r.name;
    }
    // A third store may not move it, though it may read it.
    const QString third =
        QStringLiteral("/tenants/tenant-demo/stores/store-demo-3/serviceorders/service-case-detail-1");
    // The one request here that is made as ola. The refusal is 403, as for other writes through a
    // store that is neither the case's own nor its workshop.
    EXPECT_EQ(call("POST", third + "/move", routeBody(R"({"locationStoreUid":"store-demo-1"})"), ola).status, 403);
    EXPECT_EQ(caseOf(kFull).value("workshopStoreUid").toString(), "store-demo-2") << "nothing changed";
    // Counted after the refused moves, so the growth checked below comes from the accepted one
    // alone.
    const qsizetype before = eventsOf(kFull).size();

    const auto moved =
        call("POST", move, routeBody(R"({"workshopStoreUid":"store-demo-1","locationStoreUid":"store-demo-1"})"));
    ASSERT_EQ(moved.status, 200) << moved.body.constData();
    const QJsonObject c = routeObject(moved);
    EXPECT_EQ(c.value("storeUid").toString(), "store-demo-1");
    EXPECT_EQ(c.value("workshopStoreUid").toString(), "store-demo-1");
    EXPECT_EQ(c.value("locationStoreUid").toString(), "store-demo-1");
    EXPECT_EQ(c.value("assignedUserUid").toString(), "") << "a new workshop takes the case from its holder";
    EXPECT_EQ(caseOf(kFull), c);
    const QJsonArray events = eventsOf(kFull);
    // Two roles were sent, so two entries are added. The case also loses its holder in this move,
    // but that adds no entry of its own.
    ASSERT_EQ(events.size(), before + 2);
    QStringList moves;
    for (const auto& e : events) {
        const QJsonObject o = e.toObject();
        // The case may already hold older moves, so the list is searched for the two expected ones
        // and not compared as a whole. A move reads as role, colon, old store, arrow, new store.
        if (o.value("eventType").toString() == "MOVED" && o.value("createdBy").toString() == "Kari Nordmann")
            moves.append(o.value("movedRole").toString() + ":" + o.value("movedFromStoreUid").toString() + ">"
                         + o.value("movedToStoreUid").toString());
    }
    EXPECT_TRUE(moves.contains("WORKSHOP:store-demo-2>store-demo-1")) << moves.join(", ").toStdString();
    EXPECT_TRUE(moves.contains("LOCATION:store-demo-2>store-demo-1")) << moves.join(", ").toStdString();

    // Nothing sent changes nothing; the tenant's organisations read in pages of 500, by name (the
    // one of Gjøvik has none).
    EXPECT_EQ(routeObject(call("POST", move, routeBody("{}"))), c);
    EXPECT_EQ(eventsOf(kFull).size(), before + 2);
    const QJsonObject organizations =
        routeObject(call("GET", "/tenants/tenant-demo/organizations?pageNumber=1&pageSize=500"));
    EXPECT_EQ(routeTexts(organizations.value("items").toArray(), "name"),
              QStringList({"", "Demo Sport AS", "Outlet Gruppen AS"}));
}

} // namespace standin_service_case_routes_tests
