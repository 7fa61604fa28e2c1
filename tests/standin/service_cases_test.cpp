#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace {

QJsonObject caseObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// An empty object becomes the body "{}", so `post(path, {})` still sends a JSON object and not an
// empty body.
QByteArray caseBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Tests rely on how this case is seeded: three lines, two events, no sales order, and one
// checklist answer, "Gir justert", which is checked.
const QString kCaseOne = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-demo-1");
const QString kCaseTwo = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-demo-2");

// The server runs with its default options, without a clock the test controls, so no test here
// expects an exact time.
class StandinServiceCases : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QByteArray link = caseBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                     {"userCode", "1001"},
                                                     {"password", "demo1001"},
                                                     {"systemInformation", "Test PC"}});
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        // Must be set before the sign-ins below, which send it.
        device = "Bearer " + caseObject(linked).value("token").toString().toLatin1();
        kari = signIn("1001");
        ola = signIn("1002");
    }
    // The password is built from the code, so "1001" signs in with "demo1001". The check is an
    // EXPECT because ASSERT only works in functions that return void; after a failed sign-in the
    // result is a bare "Bearer " and later requests fail in turn.
    QByteArray signIn(const QString& code)
    {
        const auto login = server.answer("POST", "/account", device,
                                         caseBody(QJsonObject{{"userCode", code}, {"password", "demo" + code}}));
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + caseObject(login).value("accessToken").toString().toLatin1();
    }
    // An empty `who` means Kari, so this helper cannot send a request without a token.
    StandinServer::Answer get(const QString& path, const QByteArray& who = {})
    {
        return server.answer("GET", path, who.isEmpty() ? kari : who, {});
    }
    StandinServer::Answer post(const QString& path, const QJsonObject& body)
    {
        return server.answer("POST", path, kari, caseBody(body));
    }
    // Asks for up to 100 events in one page, so that the counts in the tests are of the whole log
    // and not of a default page.
    QJsonArray eventsOf(const QString& casePath)
    {
        return caseObject(get(casePath + "/events?pageSize=100")).value("items").toArray();
    }

    StandinServer server;
    QByteArray device;
    QByteArray kari;
    QByteArray ola;
};

TEST_F(StandinServiceCases, ACaseIsReadAsWholeRecordsAndWrittenThroughItsStoreOrWorkshopOnly)
{
    const auto c = get(kCaseOne);
    ASSERT_EQ(c.status, 200) << c.body.constData();
    (void)tallyra::standin::checkedBody(c.body, "ServiceOrderResponseSchema");
    EXPECT_EQ(caseObject(c).value("items").toArray().size(), 3);
    EXPECT_EQ(caseObject(c).value("paymentState").toString(), "UNPAID");
    const auto events = get(kCaseOne + "/events");
    (void)tallyra::standin::checkedBody(events.body, "ServiceEventListResponse");
    // The two seeded events are where the counts in the later tests start.
    EXPECT_EQ(caseObject(events).value("items").toArray().size(), 2);
    const auto orders = get(kCaseOne + "/orders");
    (void)tallyra::standin::checkedBody(orders.body, "OrderListResponse");
    EXPECT_TRUE(caseObject(orders).value("items").toArray().isEmpty());

    // Bryggen's own case: Storgata reads it but writes nothing to it.
    const QString other = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-demo-4");
    EXPECT_EQ(get(other).status, 200);
    // The path names Storgata's store, as in the read before it, yet the write is refused: what
    // counts is the store the case belongs to, not the one in the path.
    const auto refused =
        post(other + "/events", QJsonObject{{"serviceEventUid", "event-other-1"}, {"eventType", "NOTE"}});
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(caseObject(refused).value("message").toString(), "The service order belongs to another store");
    EXPECT_EQ(get("/tenants/tenant-demo/stores/store-demo-1/serviceorders/nope").status, 404);
}

TEST_F(StandinServiceCases, AStatusEventSetsTheStatusIsLoggedOnceAndTellsTheCustomer)
{
    // The client chooses the event's uid, and that uid is what a repeat is recognised by.
    const QJsonObject event{{"serviceEventUid", "event-ready-1"},
                            {"serviceStatusUid", "service-status-ready"},
                            {"eventType", "STATUS_CHANGED"},
                            {"visibility", "INTERNAL"}};
    const auto written = post(kCaseOne + "/events", event);
    ASSERT_EQ(written.status, 201) << written.body.constData();
    (void)tallyra::standin::checkedBody(written.body, "ServiceEventResponseSchema");
    const QJsonArray notifications = caseObject(written).value("notifications").toArray();
    // The status change made two messages, and the checks below rely on their order, with the SMS
    // first.
    ASSERT_EQ(notifications.size(), 2);
    EXPECT_EQ(notifications[0].toObject().value("type").toString(), "SMS");
    EXPECT_EQ(notifications[0].toObject().value("recipient").toString(), "+4791234567");
    EXPECT_EQ(notifications[1].toObject().value("state").toString(), "COMPLETE");

    // The event sent only the status uid; the name and the state on the case follow from it.
    const QJsonObject c = caseObject(get(kCaseOne));
    EXPECT_EQ(c.value("serviceStatusUid").toString(), "service-status-ready");
    EXPECT_EQ(c.value("serviceStatusName").toString(), "Klar til henting");
    EXPECT_EQ(c.value("serviceState").toString(), "READY_FOR_PICKUP");

    const auto again = post(kCaseOne + "/events", event);
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(caseObject(again).value("code").toString(), "ErrDuplicatePrimaryKey");
    // Two seeded events and the one just written: the repeat was refused without being logged.
    EXPECT_EQ(eventsOf(kCaseOne).size(), 3);

    // While the tenant pauses messages they wait.
    (*server.store()
          .table(QStringLiteral("serviceSettings"))
          .find(QStringLiteral("tenant-demo")))["serviceMessagesPaused"] = true;
    // Needs a uid of its own, or it would be refused as a repeat. The case already has this
    // status, and setting it again still makes both messages.
    const auto paused = post(kCaseOne + "/events",
                             QJsonObject{{"serviceEventUid", "event-ready-2"},
                                         {"serviceStatusUid", "service-status-ready"},
                                         {"eventType", "STATUS_CHANGED"}});
    const QJsonArray waiting = caseObject(paused).value("notifications").toArray();
    ASSERT_EQ(waiting.size(), 2);
    EXPECT_EQ(waiting[0].toObject().value("state").toString(), "NOT_STARTED");
    EXPECT_EQ(waiting[1].toObject().value("state").toString(), "NOT_STARTED");

    // An inactive rule sends nothing.
    const auto bench = post(kCaseOne + "/events",
                            QJsonObject{{"serviceEventUid", "event-bench-1"},
                                        {"serviceStatusUid", "service-status-bench"},
                                        {"eventType", "STATUS_CHANGED"}});
    // Messages are still paused here, and a paused message would be listed as NOT_STARTED. The
    // empty list means that none was made at all.
    EXPECT_TRUE(caseObject(bench).value("notifications").toArray().isEmpty());
}

TEST_F(StandinServiceCases, AMoveIntoWorkWaitsForAcceptedTerms)
{
    const auto refused = post(kCaseTwo + "/events",
                              QJsonObject{{"serviceEventUid", "event-bench-2"},
                                          {"serviceStatusUid", "service-status-bench"},
                                          {"eventType", "STATUS_CHANGED"}});
    EXPECT_EQ(refused.status, 409);
    EXPECT_EQ(caseObject(refused).value("code").toString(), "ErrTermsNotAccepted");
    // The refusal leaves no trace: the state is as before and the log still holds just its one
    // seeded event.
    EXPECT_EQ(caseObject(get(kCaseTwo)).value("serviceState").toString(), "NOT_STARTED");
    EXPECT_EQ(eventsOf(kCaseTwo).size(), 1);
    // Another state is not held.
    EXPECT_EQ(post(kCaseTwo + "/events",
                   QJsonObject{{"serviceEventUid", "event-parts-2"},
                               {"serviceStatusUid", "service-status-waiting-parts"},
                               {"eventType", "STATUS_CHANGED"}})
                  .status,
              201);
}

TEST_F(StandinServiceCases, ASalesOrderTakesThePricedLinesOnNoOrderOnce)
{
    // The body names no lines; the server picks them itself.
    const auto made = post(kCaseOne + "/orders", {});
    ASSERT_EQ(made.status, 200) << made.body.constData();
    (void)tallyra::standin::checkedBody(made.body, "ServiceOrderSalesOrdersResponseSchema");
    const QJsonObject order = caseObject(made).value("salesOrder").toObject();
    // Two of the case's three lines are taken. The third stays free, as the empty `salesOrderUid`
    // below shows.
    EXPECT_EQ(order.value("items").toArray().size(), 2);
    EXPECT_EQ(order.value("orderTotals").toObject().value("grandTotal").toInt(), 79900);
    EXPECT_EQ(order.value("customerUid").toString(), "cust-demo-1");

    const QJsonObject c = caseObject(get(kCaseOne));
    const QJsonArray items = c.value("items").toArray();
    // Each line taken carries the uid of its order, which marks it as billed for the next request.
    EXPECT_EQ(items[0].toObject().value("salesOrderUid").toString(), order.value("orderUid").toString());
    EXPECT_EQ(items[1].toObject().value("salesOrderUid").toString(), order.value("orderUid").toString());
    EXPECT_EQ(items[2].toObject().value("salesOrderUid").toString(), "");
    // Making the order does not count as paying it.
    EXPECT_EQ(c.value("paymentState").toString(), "UNPAID");
    EXPECT_EQ(caseObject(get(kCaseOne + "/orders")).value("items").toArray().size(), 1);

    for (const QJsonValue item : order.value("items").toArray())
        EXPECT_EQ(item.toObject().value("reservationType").toString(), "PAYMENT_ONLY");

    // With no line left to take, the request is refused and no empty order is made, so the list
    // still holds one.
    const auto none = post(kCaseOne + "/orders", {});
    EXPECT_EQ(none.status, 400);
    EXPECT_EQ(caseObject(get(kCaseOne + "/orders")).value("items").toArray().size(), 1);

    // A line already on an order of the search, and a free one: nothing to bill.
    const QString billed = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-demo-5");
    const QJsonArray orders = caseObject(get(billed + "/orders")).value("items").toArray();
    ASSERT_EQ(orders.size(), 1);
    EXPECT_EQ(orders[0].toObject().value("orderNumber").toString(), "70001");
    EXPECT_EQ(caseObject(get(billed)).value("paymentState").toString(), "UNPAID");
    // Being unpaid is not enough to bill a case again: its priced line is already on the order
    // read above.
    EXPECT_EQ(post(billed + "/orders", {}).status, 400);
}

TEST_F(StandinServiceCases, ACompletedChecklistsEntryHoldsTheItemsAnsweredBeforeAsWellAsThoseSent)
{
    // "Gir justert" was answered on the case earlier; the client sends only what is left.
    struct Case {
        const char* uid;
        QJsonArray sent;
        QStringList items;
    } const cases[] = {
        {"event-check-rest",
         QJsonArray{QJsonObject{{"item", "Bremser justert"}, {"checked", true}}},
         {"Gir justert", "Bremser justert"}},
        {"event-check-none", QJsonArray{}, {"Gir justert", "Bremser justert"}},
    };
    // The order of the rows matters. The first stores an answer for "Bremser justert", so the
    // second can send nothing and still get both items.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.uid);
        const auto completed = post(kCaseOne + "/checklist",
                                    QJsonObject{{"serviceEventUid", c.uid},
                                                {"serviceJobTypeUid", "service-job-basic"},
                                                {"outcome", "COMPLETED"},
                                                {"results", c.sent}});
        ASSERT_EQ(completed.status, 200) << completed.body.constData();
        const QJsonArray results = caseObject(completed).value("checklistResults").toArray();
        QStringList items;
        for (const auto& r : results)
            items << r.toObject().value("item").toString();
        // The comparison includes the order: the item answered earlier comes before the one sent
        // now.
        EXPECT_EQ(items, c.items);
        // Neither row sends "Gir justert", so its tick can only come from the answer already on
        // the case.
        EXPECT_TRUE(results[0].toObject().value("checked").toBool());
    }
}

TEST_F(StandinServiceCases, AChecklistSubmissionIsLoggedAndItsResultsBecomeAnswers)
{
    // Both items are sent unchecked, and "Gir justert" has a checked answer from before, so this
    // submission adds one answer and overwrites the other.
    const auto completed = post(kCaseOne + "/checklist",
                                QJsonObject{{"serviceEventUid", "event-check-1"},
                                            {"serviceJobTypeUid", "service-job-basic"},
                                            {"outcome", "COMPLETED"},
                                            {"results",
                                             QJsonArray{QJsonObject{{"item", "Bremser justert"}, {"checked", false}},
                                                        QJsonObject{{"item", "Gir justert"}, {"checked", false}}}},
                                            {"note", "Bremsene må byttes"}});
    ASSERT_EQ(completed.status, 200) << completed.body.constData();
    (void)tallyra::standin::checkedBody(completed.body, "ServiceEventResponseSchema");
    EXPECT_EQ(caseObject(completed).value("eventType").toString(), "CHECKLIST_COMPLETED");
    const QJsonArray answers = caseObject(get(kCaseOne)).value("checklistAnswers").toArray();
    ASSERT_EQ(answers.size(), 2);
    // The earlier answer is replaced, not doubled.
    EXPECT_EQ(answers[0].toObject().value("item").toString(), "Gir justert");
    // The answer was checked before, so false shows that the new result took its place. It also
    // kept its position: "Gir justert" is still first, though it was sent second.
    EXPECT_FALSE(answers[0].toObject().value("checked").toBool());
    EXPECT_EQ(answers[1].toObject().value("item").toString(), "Bremser justert");

    // A skipped checklist needs neither a job type nor results.
    const auto skipped =
        post(kCaseOne + "/checklist",
             QJsonObject{{"serviceEventUid", "event-check-2"}, {"serviceJobTypeUid", ""}, {"outcome", "SKIPPED"}});
    EXPECT_EQ(caseObject(skipped).value("eventType").toString(), "CHECKLIST_SKIPPED");
    EXPECT_EQ(post(kCaseOne + "/checklist",
                   QJsonObject{{"serviceEventUid", "event-check-2"}, {"serviceJobTypeUid", ""}, {"outcome", "SKIPPED"}})
                  .status,
              409);
    // Two seeded events, one completed and one skipped checklist make four; the repeated skip adds
    // none.
    EXPECT_EQ(eventsOf(kCaseOne).size(), 4);
}

} // namespace
