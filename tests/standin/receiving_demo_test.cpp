#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "support/qstring_printer.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace standin_receiving_demo_test {

// Invalid JSON becomes an empty object, so missing values read as empty strings, zeros or empty
// arrays in the checks that follow.
QJsonObject demoObjectOf(const QByteArray& body) { return QJsonDocument::fromJson(body).object(); }

const QString kDemoStore = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1");

// Kari signed in at Storgata, reading the demo's purchase order 40047 as the receiving views do.
class StandinReceivingDemo : public ::testing::Test {
protected:
    // The link code is written without a hyphen here, while the other receiving fixtures send
    // DEMO-1234; both forms are expected to link. The device token from the link authorises the
    // login, whose access token serves the remaining requests.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + demoObjectOf(linked.body).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + demoObjectOf(login.body).value("accessToken").toString().toLatin1();
    }

    // Fetches a path and holds the body against the named schema. The check reports a mismatch by
    // throwing, which is turned into a test failure naming the schema, so the test goes on and the
    // object is returned in either case.
    QJsonObject read(const QString& path, const char* schema)
    {
        const auto a = server.answer("GET", path, access, {});
        EXPECT_EQ(a.status, 200) << path.toStdString() << " " << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return demoObjectOf(a.body);
    }
    // Asks the server anew on each call, so a call made after a write shows the order as it stands
    // then.
    QJsonObject order()
    {
        return read(kDemoStore + "/purchase-orders/po-demo-receiving", "PurchaseOrderResponseSchema");
    }
    // An unknown uid records a failure and gives an empty object, so the caller's own checks still
    // run and fail on missing values instead of crashing.
    static QJsonObject lineOf(const QJsonObject& order, const QString& uid)
    {
        for (const auto& l : order.value("items").toArray())
            if (l.toObject().value("purchaseOrderItemUid").toString() == uid)
                return l.toObject();
        ADD_FAILURE() << "no line " << uid.toStdString();
        return {};
    }
    // Stock rows are keyed by product and warehouse with a slash between. A missing row counts as
    // zero. The default is a qint64 because its type decides the type that value() returns.
    qint64 bottlesInStock()
    {
        const auto* row = server.store().table(QStringLiteral("stock")).find("product-demo-2/warehouse-demo-1");
        return row ? row->value("quantityStock", qint64(0)) : 0;
    }

    StandinServer server{StandinServer::Options{}};
    QByteArray access;
};

TEST_F(StandinReceivingDemo, TheOrderBeingReceivedHasItsReservedSerialPackageAndReceivedLines)
{
    const QJsonObject po = order();
    EXPECT_EQ(po.value("purchaseNumber").toString(), "40047");
    EXPECT_EQ(po.value("supplierName").toString(), "Bergans Engros");
    // Its bottles are received, so it is partly received, as the stand-in makes an order with its
    // first received receivement.
    EXPECT_EQ(po.value("status").toString(), "PARTIALLY_RECEIVED");
    EXPECT_FALSE(po.value("hasConfirmedReceivements").toBool());
    ASSERT_EQ(po.value("items").toArray().size(), 6);

    // The reservations on each line: the customer order, its line and its pieces in hundredths.
    struct Reservation {
        QString order;
        QString orderNumber;
        qint64 quantity;
    };
    struct LineCase {
        const char* line;
        const char* serialRequired;
        qint64 ordered;
        qint64 received;
        QList<Reservation> reservations;
    } const lines[] = {
        {"po-demo-receiving-line-1",
         "NO",
         400,
         0,
         {{"order-demo-receiving-1", "90001", 100}, {"order-demo-receiving-2", "90002", 200}}},
        {"po-demo-receiving-line-2", "ON_RECEIVE", 300, 0, {{"order-demo-receiving-3", "90003", 100}}},
        {"po-demo-receiving-line-3", "NO", 100, 0, {}},
        {"po-demo-receiving-line-6", "NO", 300, 300, {}},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.line);
        const QJsonObject line = lineOf(po, c.line);
        EXPECT_EQ(line.value("productSerialNoRequired").toString(), c.serialRequired);
        EXPECT_EQ(line.value("quantityOrdered").toInteger(), c.ordered);
        EXPECT_EQ(line.value("quantityReceived").toInteger(), c.received);
        const QJsonArray reservations = line.value("reservations").toArray();
        // Must be an ASSERT: the loop below runs over the server's reservations and uses the same
        // index into the expected list, so a longer answer would read past its end.
        ASSERT_EQ(reservations.size(), c.reservations.size());
        qint64 reserved = 0;
        for (qsizetype i = 0; i < reservations.size(); ++i) {
            const QJsonObject r = reservations[i].toObject();
            EXPECT_EQ(r.value("orderUid").toString(), c.reservations[i].order);
            EXPECT_EQ(r.value("orderNumber").toString(), c.reservations[i].orderNumber);
            EXPECT_EQ(r.value("quantity").toInteger(), c.reservations[i].quantity);
            EXPECT_EQ(r.value("reservationType").toString(), "PURCHASEORDER");
            reserved += c.reservations[i].quantity;

            // The customer order's line is reserved on this very purchase order line.
            const QJsonObject customerOrder =
                read("/tenants/tenant-demo/orders/" + c.reservations[i].order, "OrderResponseSchema");
            EXPECT_EQ(customerOrder.value("storeUid").toString(), "store-demo-1");
            EXPECT_EQ(customerOrder.value("orderState").toString(), "CONFIRMED");
            // The reservation is expected on the customer order's first line. If the order had no
            // lines, this would be an empty object and the comparisons below would fail.
            const QJsonObject orderLine = customerOrder.value("items").toArray().at(0).toObject();
            EXPECT_EQ(orderLine.value("orderItemUid").toString(), r.value("orderItemUid").toString());
            EXPECT_EQ(orderLine.value("reservationType").toString(), "PURCHASEORDER");
            // This is the way back: the customer line names the purchase order line and number, so
            // a seed changed at one end alone is caught here.
            const QJsonObject onPo = orderLine.value("reservationDetails").toObject().value("purchaseOrder").toObject();
            EXPECT_EQ(onPo.value("purchaseOrderItemUid").toString(), QString::fromLatin1(c.line));
            EXPECT_EQ(onPo.value("purchaseOrderNumber").toString(), "40047");
        }
        EXPECT_EQ(line.value("quantityReserved").toInteger(), reserved);
    }

    // The package and its two components point at each other.
    const QJsonArray package = lineOf(po, "po-demo-receiving-line-3").value("purchaseOrderItemLinks").toArray();
    ASSERT_EQ(package.size(), 2);
    for (const char* component : {"po-demo-receiving-line-4", "po-demo-receiving-line-5"}) {
        SCOPED_TRACE(component);
        // The whole link object is compared, so the type has to match along with the uid. The
        // package calls its parts PACKAGE_COMPONENT, and the parts call it PACKAGE.
        EXPECT_TRUE(package.contains(QJsonObject{{"purchaseOrderItemUid", component}, {"type", "PACKAGE_COMPONENT"}}));
        // The extra parentheses keep the commas inside the braces from being taken as separate
        // macro arguments.
        EXPECT_EQ(lineOf(po, component).value("purchaseOrderItemLinks").toArray(),
                  (QJsonArray{QJsonObject{{"purchaseOrderItemUid", "po-demo-receiving-line-3"}, {"type", "PACKAGE"}}}));
    }

    // The received line lists its receipt line, and the receivement holds it.
    const QJsonArray receiptLines = lineOf(po, "po-demo-receiving-line-6").value("receivementItems").toArray();
    ASSERT_EQ(receiptLines.size(), 1);
    EXPECT_EQ(receiptLines[0].toObject().value("receivementUid").toString(), "receivement-demo-receiving");
    EXPECT_EQ(receiptLines[0].toObject().value("receivementStatus").toString(), "RECEIVED");
    const QJsonObject receivement =
        read(kDemoStore + "/receivements/receivement-demo-receiving", "ReceivementResponseSchema");
    EXPECT_EQ(receivement.value("status").toString(), "RECEIVED");
    EXPECT_EQ(receivement.value("packingList").toString(), "PL-2611-47");
    EXPECT_EQ(receivement.value("warehouse").toObject().value("name").toString(), "Storgata Lager");
    const QJsonArray received = receivement.value("items").toArray();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received[0].toObject().value("purchaseOrderItemUid").toString(), "po-demo-receiving-line-6");
    EXPECT_EQ(received[0].toObject().value("quantity").toInteger(), 300);
}

// The seeded receipt counts as booked: writing the receivement again books no bottles twice, and
// the order keeps the state the stand-in gave it.
TEST_F(StandinReceivingDemo, TheSeededReceiptIsBookedAlready)
{
    // The stock is remembered rather than written as a number, so the test holds whatever amount
    // the seed starts with. It must be read before the PUT.
    const qint64 bottles = bottlesInStock();
    const auto updated =
        server.answer("PUT", kDemoStore + "/receivements/receivement-demo-receiving", access,
                      R"({"packingList":"PL-2611-47","status":"RECEIVED","warehouseUid":"warehouse-demo-1"})");
    ASSERT_EQ(updated.status, 200) << updated.body.constData();
    // Had the seeded receipt not counted as booked, writing its RECEIVED status would have added
    // its 300 to the stock.
    EXPECT_EQ(bottlesInStock(), bottles);
    const QJsonObject po = order();
    EXPECT_EQ(po.value("status").toString(), "PARTIALLY_RECEIVED");
    EXPECT_EQ(lineOf(po, "po-demo-receiving-line-6").value("quantityReceived").toInteger(), 300);
    EXPECT_EQ(lineOf(po, "po-demo-receiving-line-1").value("quantityReserved").toInteger(), 300);
}

} // namespace standin_receiving_demo_test
