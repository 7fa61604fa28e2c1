/*
 * Drives the notify-customers cubit and the template helpers against a recording client, so that
 * both the requests sent and the resulting state can be checked. The cubit tests script answers by
 * method and path, build the cubit from wire fixtures, run init() to its end and then read state()
 * and client->sent. Answers have to be scripted before the task that asks for them is run. The
 * tests of ticking and sending start from loadedTwo(), which empties the sent list after loading.
 * The template tests at the end call the splitting and filling functions directly, without a
 * cubit.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "backoffice/purchase_orders/receivement/notify_customers/purchase_order_receivement_notify_customers_cubit.h"
#include "data/models/device_info.h"
#include "support/device_context_fixture.h"
#include "support/qstring_printer.h"
#include "support/recording_client.h"
#include "support/repository_cases.h"
#include "support/run_task.h"
#include "support/wire_fixtures.h"
#include "tallyra_api/gen/PurchaseOrderResponseSchema.h"
#include "tallyra_api/gen/ReceivementResponseSchema.h"

using namespace tallyra;
using notify_template::TemplateSpan;
using tallyra::test::RecordingClient;

namespace notify_customers_cubit_test {

const QString kTenant = QStringLiteral("/tenants/tenant-1");
const QString kNotifications = kTenant + QStringLiteral("/stores/store-1/notifications");
const QString kTemplates = kTenant + QStringLiteral("/templates");

QByteArray bodyOf(const api::Json& j) { return QByteArray::fromStdString(j.dump()); }

// A customer order as the backend answers it; the mobile on contact, address and invoice address.
api::Json salesOrder(const char* uid, const char* number, const char* mobile)
{
    // Fields not overwritten below keep the fixture's values, so two orders made here differ only
    // in uid, number and mobile.
    api::Json o = test::loadWireFixture("orders", "order.json");
    o["orderUid"] = uid;
    o["orderNumber"] = number;
    // All three places are set together, so an empty string leaves no other number to fall back
    // on. The grouping test relies on that for order-d.
    o["customerContact"]["mobile"] = mobile;
    o["customerAddress"]["mobile"] = mobile;
    o["invoiceAddress"]["mobile"] = mobile;
    return o;
}

PurchaseOrder purchaseOrder()
{
    // Built through the response schema and the model's own conversion, so the cubit works on a
    // purchase order that has come the way of wire JSON.
    return PurchaseOrder::fromTallyraCore(
        api::PurchaseOrderResponseSchema::fromJson(test::loadWireFixture("receiving", "order.json")));
}

// The confirmation of the fixture: order-c on the helmet, order-d on the phone, order-a on the
// helmet again.
api::Json confirmationJson() { return test::loadWireFixture("receiving", "confirmed_receivement.json"); }

Receivement receivementOf(const api::Json& j)
{
    // Takes the JSON rather than loading it, so a test can change reservations before the
    // conversion.
    return Receivement::fromTallyraCore(api::ReceivementResponseSchema::fromJson(j));
}

QJsonObject jsonOf(const RecordingClient::Sent& s)
{
    // A request without a body becomes an empty string, which parses to a null document and then
    // an empty object. Lookups on it give empty strings, so a missing body shows up as a failed
    // comparison.
    return QJsonDocument::fromJson(s.bodyText().value_or(QString()).toUtf8()).object();
}

class NotifyCustomersCubitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The two uids have to agree with kTenant and kNotifications, because the expected and
        // scripted paths are built from those.
        DeviceInfo info;
        info.tenantInfo.tenantUid = QStringLiteral("tenant-1");
        info.storeInfo.storeUid = QStringLiteral("store-1");
        test::runTask(context.device().setDeviceInfo(info));
    }

    std::shared_ptr<PurchaseOrderReceivementNotifyCustomersCubit> make(const api::Json& receivement)
    {
        // The three repositories share one API over one client, so client->sent holds their
        // requests in the order they were made.
        auto api = test::coreApiOver(client);
        return std::make_shared<PurchaseOrderReceivementNotifyCustomersCubit>(
            PurchaseOrderReceivementNotifyCustomersRepositories{OrderRepository(api), NotificationRepository(api),
                                                                TemplateRepository(api)},
            purchaseOrder(), receivementOf(receivement));
    }

    void scriptOrder(const char* uid, const api::Json& order)
    {
        // Scripts a successful read only. A test that wants an unreadable order scripts the error
        // answer itself.
        client->script("GET", kTenant + QStringLiteral("/orders/") + QString::fromLatin1(uid), 200, bodyOf(order));
    }

    // Two texted orders, c and a, loaded with the template.
    std::shared_ptr<PurchaseOrderReceivementNotifyCustomersCubit> loadedTwo()
    {
        // All three orders get a mobile, so three rows are loaded, in the order order-c, order-d,
        // order-a. Tests depend on that order, both for row indexes and for which request goes out
        // first.
        scriptOrder("order-c", salesOrder("order-c", "S-3003", "+4790000003"));
        scriptOrder("order-d", salesOrder("order-d", "S-3011", "+4790000011"));
        scriptOrder("order-a", salesOrder("order-a", "S-3001", "+4790000001"));
        client->script("GET", kTemplates, 200, test::fixtureAnswer("receiving_followup", "templates.json"));
        auto cubit = make(confirmationJson());
        test::runTask(cubit->init());
        // Forgets the order and template reads, so that sent[0] in a test is the first request the
        // test itself causes.
        client->sent.clear();
        return cubit;
    }

    QStringList pathsSent() const
    {
        // url.path() leaves out the query string, so the comparison covers method and path only.
        QStringList out;
        for (const auto& s : client->sent)
            out << s.method + u' ' + s.url.path();
        return out;
    }

    test::TestDeviceContext context;
    // The fixture keeps its own reference, so it can go on scripting answers and reading requests
    // after the client has been handed to the API.
    std::shared_ptr<RecordingClient> client = std::make_shared<RecordingClient>();
};

TEST_F(NotifyCustomersCubitTest, ADeliveryWithoutReservationsLoadsAtOnceAndReadsNothing)
{
    // Nothing is scripted here: with each line's reservations emptied there is no order to look
    // up, and init() has to finish without asking for the templates either.
    api::Json r = confirmationJson();
    for (auto& item : r["items"])
        item["reservations"] = api::Json::array();
    auto cubit = make(r);
    test::runTask(cubit->init());
    EXPECT_TRUE(cubit->state().initStatus.isComplete());
    EXPECT_TRUE(cubit->state().orderNotificationItems.isEmpty());
    EXPECT_FALSE(cubit->state().smsTemplate.has_value());
    EXPECT_TRUE(client->sent.isEmpty());
}

TEST_F(NotifyCustomersCubitTest, LoadingGroupsByOrderLeavesOutOrdersWithoutMobileOrUnreadableAndTakesTheTemplate)
{
    // order-c is reached on two lines; order-d has no number anywhere; order-a cannot be read.
    api::Json r = confirmationJson();
    // Replaces the fourth line's reservations with one for order-c under a second order item. Two
    // purchase order lines now lead to the same order, which has to end up as one row with two
    // reservations.
    r["items"][3]["reservations"] = api::Json::array({{{"orderUid", "order-c"},
                                                       {"orderItemUid", "oli-c2"},
                                                       {"orderNumber", "S-3003"},
                                                       {"quantity", 150},
                                                       {"reservationType", "PURCHASEORDER_CONFIRMED"}}});
    // One answer is enough for order-c although two lines reserve it; the expected paths below
    // hold its read once.
    scriptOrder("order-c", salesOrder("order-c", "S-3003", "+4790000003"));
    scriptOrder("order-d", salesOrder("order-d", "S-3011", ""));
    // A failed read drops just this order. init() still goes on to the templates and completes.
    client->script("GET", kTenant + QStringLiteral("/orders/order-a"), 500, R"({"code":"ErrInternal","message":"x"})");
    client->script("GET", kTemplates, 200, test::fixtureAnswer("receiving_followup", "templates.json"));
    auto cubit = make(r);
    test::runTask(cubit->init());

    const auto& s = cubit->state();
    ASSERT_TRUE(s.initStatus.isComplete());
    // Every order is read tenant-wide by uid, one after the other, then the templates.
    EXPECT_EQ(pathsSent(),
              (QStringList{"GET " + kTenant + "/orders/order-c", "GET " + kTenant + "/orders/order-d",
                           "GET " + kTenant + "/orders/order-a", "GET " + kTemplates}));
    // Three orders were read and one row is left: order-d has no mobile and order-a answered 500.
    ASSERT_EQ(s.orderNotificationItems.size(), 1);
    const OrderNotificationItem& row = s.orderNotificationItems[0];
    EXPECT_EQ(row.order.orderUid, "order-c");
    EXPECT_EQ(row.notificationInfo, (NotificationInfo{"+4790000003", QStringLiteral("cust-1")}));
    ASSERT_EQ(row.reservations.size(), 2);
    EXPECT_EQ(row.reservations[1].orderItemUid, "oli-c2");
    EXPECT_FALSE(row.isNotified);
    EXPECT_EQ(s.smsTemplate,
              QStringLiteral("Ordre {{.OrderNumber}} kommer til {{.StoreName}} {{.ReceivementConfirmedETA}}."));
    // Both lines of the helmet; 150 hundredths show as 1.
    EXPECT_EQ(s.getProductDetailsForOrder(row), QStringLiteral("HLM-1 - helmet (Qty 1)\nHLM-1 - helmet (Qty 1)"));
    // Works on a copy, because row refers into the cubit's state.
    OrderNotificationItem stray = row;
    stray.reservations[0].orderItemUid = QStringLiteral("oli-nowhere");
    // The second reservation, oli-c2, still matches a purchase order line. Left in place it would
    // give a product line, and the fallback text would not appear.
    stray.reservations.removeLast();
    EXPECT_EQ(s.getProductDetailsForOrder(stray), QStringLiteral("No product details available"));
}

TEST_F(NotifyCustomersCubitTest, ATemplateReadThatFailsOrFindsNoneLeavesNoTemplate)
{
    // Both passes use the same fixture client, so each clears the sent list and scripts its own
    // answers. The first pass gets an error for the templates, the second a valid page with no
    // entries.
    for (bool fails : {true, false}) {
        SCOPED_TRACE(fails);
        client->sent.clear();
        scriptOrder("order-c", salesOrder("order-c", "S-3003", "+4790000003"));
        scriptOrder("order-d", salesOrder("order-d", "S-3011", "+4790000011"));
        scriptOrder("order-a", salesOrder("order-a", "S-3001", "+4790000001"));
        if (fails)
            client->script("GET", kTemplates, 500, R"({"code":"ErrInternal","message":"x"})");
        else
            client->script("GET", kTemplates, 200, bodyOf(test::onePage(api::Json::array())));
        auto cubit = make(confirmationJson());
        test::runTask(cubit->init());
        EXPECT_TRUE(cubit->state().initStatus.isComplete());
        // The template is optional for loading: its absence costs no rows and does not turn the
        // initial status into an error.
        EXPECT_EQ(cubit->state().orderNotificationItems.size(), 3);
        EXPECT_FALSE(cubit->state().smsTemplate.has_value());
    }
}

TEST_F(NotifyCustomersCubitTest, ABatchOfTwoWithOneFailureMarksTheOtherAndClearsTheTicks)
{
    auto cubit = loadedTwo();
    // Ticked in the reverse of row order on purpose for the check below: order-a is ticked first,
    // yet order-c is sent first, since sending follows the rows.
    cubit->onToggleOrderSelection(QStringLiteral("order-a"));
    cubit->onToggleOrderSelection(QStringLiteral("order-c"));
    // The second toggle takes the tick away again, so order-d is not part of the batch.
    cubit->onToggleOrderSelection(QStringLiteral("order-d"));
    cubit->onToggleOrderSelection(QStringLiteral("order-d"));
    ASSERT_EQ(cubit->state().selectedOrderUids, (QSet<QString>{"order-a", "order-c"}));
    // The first in row order (order-c) fails, the second is sent.
    client->script("POST", kNotifications, 500, R"({"code":"ErrInternal","message":"x"})");
    client->script("POST", kNotifications, 200, test::fixtureAnswer("order_items_action", "sent_sms.json"));
    // Collects the status at each change, since after the task has ended only the final idle can
    // be read from the state.
    QList<AsyncStatus> statuses;
    QObject::connect(cubit.get(), &CubitBase::changed,
                     [&] { statuses << cubit->state().sendNotificationStatus.status; });
    // The error has to be caught while the status is error; the status goes back to idle before
    // the task is done.
    std::optional<QString> errorSeen;
    QObject::connect(cubit.get(), &CubitBase::changed, [&] {
        if (cubit->state().sendNotificationStatus.isError())
            errorSeen = cubit->state().sendNotificationStatus.error;
    });
    test::runTask(cubit->sendNotifications());

    ASSERT_EQ(client->sent.size(), 2);
    const QJsonObject first = jsonOf(client->sent[0]);
    EXPECT_EQ(first["messageType"].toString(), "SMS");
    EXPECT_EQ(first["recipient"].toString(), "+4790000003");
    EXPECT_EQ(first["templateType"].toString(), "SMS_DELIVERY_CONFIRMATION");
    EXPECT_EQ(first["orderUid"].toString(), "order-c");
    EXPECT_EQ(first["customerUid"].toString(), "cust-1");
    EXPECT_EQ(first["purchaseOrderUid"].toString(), "po-r1");
    EXPECT_EQ(first["receivementUid"].toString(), "rc-conf");
    // The request names the template type and carries no message text.
    EXPECT_FALSE(first.contains("message"));
    EXPECT_EQ(jsonOf(client->sent[1])["orderUid"].toString(), "order-a");

    const auto& s = cubit->state();
    // The status moves once for the whole batch, not once per request: two requests give three
    // changes, with error reported only after both have been tried.
    EXPECT_EQ(statuses, (QList<AsyncStatus>{AsyncStatus::inProgress, AsyncStatus::error, AsyncStatus::idle}));
    EXPECT_EQ(errorSeen, QStringLiteral("Failed to send SMS notification"));
    // The failed order-c loses its tick too, so sending it again takes a new tick.
    EXPECT_TRUE(s.selectedOrderUids.isEmpty());
    EXPECT_EQ(s.notifiedOrderUids, QSet<QString>{"order-a"});
    // The flag on the row and the uid set in the state have to agree; here both name order-a
    // alone.
    QStringList marked;
    for (const auto& row : s.orderNotificationItems)
        if (row.isNotified)
            marked << row.order.orderUid;
    EXPECT_EQ(marked, QStringList{"order-a"});

    // Two failures name their number; a notified order may be ticked and sent again.
    client->sent.clear();
    cubit->onToggleOrderSelection(QStringLiteral("order-a"));
    cubit->onToggleOrderSelection(QStringLiteral("order-d"));
    client->script("POST", kNotifications, 500, R"({"code":"ErrInternal","message":"x"})");
    client->script("POST", kNotifications, 500, R"({"code":"ErrInternal","message":"x"})");
    // Without the reset, the message kept from the first batch could stand in for one that never
    // came. The handler connected above is still active and fills it again.
    errorSeen.reset();
    test::runTask(cubit->sendNotifications());
    EXPECT_EQ(client->sent.size(), 2);
    EXPECT_EQ(errorSeen, QStringLiteral("Failed to send 2 notifications"));
    // A failed second attempt does not take back the mark order-a earned in the first batch, and
    // order-d gains none.
    EXPECT_EQ(cubit->state().notifiedOrderUids, QSet<QString>{"order-a"});
}

TEST_F(NotifyCustomersCubitTest, MarkingOneOrderKeepsTheTicks)
{
    auto cubit = loadedTwo();
    cubit->onToggleOrderSelection(QStringLiteral("order-d"));
    // Marks without sending: both the uid set and the row's flag change, while the tick stays,
    // unlike after sendNotifications().
    cubit->markOrderAsNotified(QStringLiteral("order-d"));
    EXPECT_EQ(cubit->state().selectedOrderUids, QSet<QString>{"order-d"});
    EXPECT_EQ(cubit->state().notifiedOrderUids, QSet<QString>{"order-d"});
    EXPECT_TRUE(cubit->state().orderNotificationItems[1].isNotified);
    EXPECT_TRUE(client->sent.isEmpty());
}

// One input for the splitter with the spans expected from it; the bool in a span tells whether it
// is a bold label.
struct SpanCase {
    const char* name;
    QString text;
    QList<TemplateSpan> spans;
};

TEST(NotifyCustomersTemplate, TheTemplateSplitsIntoPlainTextAndBoldLabels)
{
    // Plain text next to a label forms its own span, and a template that is only a placeholder
    // gives one span with no empty neighbours. Keys match exactly, so {{.orderNumber}} with a
    // small o is not {{.OrderNumber}} and stays in the surrounding text as one unsplit span. Empty
    // text gives no spans at all.
    const QList<SpanCase> cases = {
        {"between and around",
         QStringLiteral("Hei! Ordre {{.OrderNumber}} i {{.StoreName}}, takk."),
         {{"Hei! Ordre ", false}, {"(ORDER NUMBER)", true}, {" i ", false}, {"(STORE)", true}, {", takk.", false}}},
        {"date only", QStringLiteral("{{.ReceivementConfirmedETA}}"), {{"(DELIVERY DATE)", true}}},
        {"unknown key and markup stay plain",
         QStringLiteral("<b>x</b> {{.CustomerName}} {{.orderNumber}}"),
         {{"<b>x</b> {{.CustomerName}} {{.orderNumber}}", false}}},
        {"empty", QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notify_template::parseTemplateRichText(c.text), c.spans);
    }
}

TEST(NotifyCustomersTemplate, FillingReplacesEveryPlaceholderWithoutEscaping)
{
    // The order number stands twice, so replacing only the first occurrence would fail the test.
    const QString text =
        QStringLiteral("{{.OrderNumber}}/{{.OrderNumber}} {{.StoreName}} {{.ReceivementConfirmedETA}}!");
    // The values are passed as date, order number, store name, which is not their order in the
    // text. All three are strings, so the compiler would not notice a swap. The & and < of the
    // store name have to come through unchanged.
    EXPECT_EQ(notify_template::parseTemplateString(text, QStringLiteral("10.06.2025"), QStringLiteral("S-1"),
                                                   QStringLiteral("A&B <Sykkel>")),
              QStringLiteral("S-1/S-1 A&B <Sykkel> 10.06.2025!"));
    // No expected arrival: the date placeholder becomes empty.
    Receivement r = receivementOf(confirmationJson());
    // The brackets in the template below make the empty replacement visible:
    // "[{{.ReceivementConfirmedETA}}]" becomes "[]", with nothing left of the placeholder.
    r.expectedArrival.reset();
    EXPECT_EQ(notify_template::expectedArrivalText(r), QString());
    EXPECT_EQ(notify_template::parseTemplateString(QStringLiteral("[{{.ReceivementConfirmedETA}}]"),
                                                   notify_template::expectedArrivalText(r), {}, {}),
              QStringLiteral("[]"));
}

} // namespace notify_customers_cubit_test
