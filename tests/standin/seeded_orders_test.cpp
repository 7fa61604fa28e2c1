#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

#include <nlohmann/json.hpp>

#include "standin/areas/orders.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using tallyra::api::Json;
using tallyra::standin::StandinServer;
namespace order_figures = tallyra::standin::order_figures;

namespace {

// A body that is not a JSON object gives an empty object here, not an error. Values looked up in
// it then read as "", 0 or an empty array, so callers check the status or a minimum count where a
// silent empty answer could pass as a good one.
QJsonObject seededObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// The kind of a seeded order, from how its uid is made: "history-…", "sold-order-…", "delivery-order-…".
QString seededKind(const QString& orderUid)
{
    // "history" must be told apart first because its kind is one word:
    // "history-store-demo-1-2026-12-31-1" gives "history", where two sections would give
    // "history-store". A uid starting "sold-order-" gives the two sections "sold-order".
    const QString head = orderUid.section(QLatin1Char('-'), 0, 0);
    return head == u"history" ? head : orderUid.section(QLatin1Char('-'), 0, 1);
}

// Kari at Kasse 1 of Storgata on the demo data as it starts, the clock pinned.
class StandinSeededOrders : public ::testing::Test {
protected:
    // A failed ASSERT in SetUp makes GoogleTest skip the test body, so the tests can rely on a
    // valid access token. The order is fixed: the link gives the device token, and the login needs
    // that token to give the access token.
    void SetUp() override
    {
        // The time is set before the first request, so the link, the login and the test's own
        // requests all run under the same clock. The report period in countedFigures() ends on
        // this same day and has to move with it.
        server.setClock(QDateTime(QDate(2027, 1, 1), QTime(10, 0), QTimeZone::utc()));
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        // The device token serves for the login alone; the requests made through call() carry the
        // access token from the login's answer.
        const QByteArray device = "Bearer " + seededObject(linked).value("token").toString().toLatin1();
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + seededObject(login).value("accessToken").toString().toLatin1();
    }

    // The path starts with a slash and may carry its own query, since it is appended as it stands
    // to the tenant's prefix. Status checks are left to the caller, because some tests expect a
    // refusal.
    StandinServer::Answer call(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/tenants/tenant-demo" + path, access, body);
    }

    // Every order the tenant-wide search lists, page by page, in every store and state.
    QList<QJsonObject> everyListedOrder(const QByteArray& search = "{}")
    {
        QList<QJsonObject> out;
        // Pages count from 1 and the loop has no upper bound; it ends at the first page that is
        // not full. With 250 orders it reads 100, 100 and 50 and stops; with exactly 200 it reads
        // a third, empty page.
        for (int page = 1;; ++page) {
            const auto a = call("POST", QStringLiteral("/orders/search?pageNumber=%1&pageSize=100").arg(page), search);
            EXPECT_EQ(a.status, 200) << a.body.constData();
            const QJsonArray items = seededObject(a).value("items").toArray();
            for (const auto& item : items)
                out.append(item.toObject());
            // The 100 here must equal the pageSize in the path: with a smaller page size in the
            // path the first page would already look like the last one. The status is tested as
            // well because EXPECT_EQ records a failure but does not leave the function.
            if (a.status != 200 || items.size() < 100)
                return out;
        }
    }

    // The figures the reports and the search give: the search's count and each report's whole answer.
    QStringList countedFigures()
    {
        QStringList out;
        // One order per page is enough, as totalCount is read from the paging block and the items
        // are ignored.
        const QJsonObject counted = seededObject(call("POST", "/orders/search?pageSize=1", "{}"));
        out << QString::number(counted.value("paging").toObject().value("totalCount").toInt());
        // Keeps the later comparison meaningful: a missing count reads as 0, and two failed
        // searches would otherwise compare as equal figures.
        EXPECT_GT(out.last().toInt(), 100);
        // The period runs to the end of the pinned day, so anything a test books at the server's
        // present time falls inside it and would show in the reports.
        const QByteArray period =
            R"({"fromDateTime":"2026-10-01T00:00:00.000Z","toDateTime":"2027-01-01T23:59:59.999Z"})";
        for (const char* report :
             {"/reports/turnover/stores/store-demo-1/users", "/reports/turnover/stores/store-demo-2/users"}) {
            const auto a = call("POST", QString::fromLatin1(report), period);
            EXPECT_EQ(a.status, 200) << report << ": " << a.body.constData();
            // The whole body is kept as text, so a difference in any figure, row or row order
            // shows when two lists are compared.
            out << QString::fromUtf8(a.body);
        }
        return out;
    }

    // GoogleTest builds a new fixture for each test, and with it a new server. Notes, replaced
    // rows and hand-outs of one test therefore do not reach another, and no test depends on the
    // order they run in.
    StandinServer server;
    // Holds the complete header value, "Bearer " included, ready to be passed to answer().
    QByteArray access;
};

} // namespace

// Every order the search lists is one the order operations of the details read: the order itself
// in its store and tenant-wide, its history, notes, receipts (each receipt a line names among them),
// deliveries and service cases, and the exchange note of a line prints.
TEST_F(StandinSeededOrders, EveryListedOrderIsReadByTheOperationsOfItsDetails)
{
    const QList<QJsonObject> orders = everyListedOrder();
    QSet<QString> kinds;
    for (const QJsonObject& listed : orders)
        kinds.insert(seededKind(listed.value("orderUid").toString()));
    // Checked before the orders are read one by one: a kind absent from the search would otherwise
    // drop out of the loop below unnoticed.
    for (const char* kind : {"history", "sold-order", "delivery-order", "search-order"})
        EXPECT_TRUE(kinds.contains(QLatin1String(kind))) << "the search lists the seeded " << kind << " orders";

    int read = 0;
    for (const QJsonObject& listed : orders) {
        const QString uid = listed.value("orderUid").toString();
        const QString store = listed.value("storeUid").toString();
        SCOPED_TRACE(uid.toStdString());
        // Some operations are reached through the order's store and others tenant-wide by uid
        // alone, so both forms of path are built from the listed order.
        const QString inStore = "/stores/" + store + "/orders/" + uid;
        const auto order = call("GET", inStore);
        ASSERT_EQ(order.status, 200) << order.body.constData();
        // The requests run while the map is being filled, and the checks follow in a loop of their
        // own. Since those are EXPECT checks, one run reports each operation that fails for an
        // order; the key names it in the message.
        QMap<QString, StandinServer::Answer> reads = {
            {"by uid", call("GET", "/orders/" + uid)},
            {"history", call("GET", inStore + "/history")},
            {"additional notes", call("GET", inStore + "/additional-notes")},
            {"receipts", call("GET", "/orders/" + uid + "/receipts")},
            {"deliveries", call("GET", inStore + "/deliveries")},
        };
        // Kari works with the service cases of Storgata only.
        if (store == u"store-demo-1")
            reads.insert("service cases", call("GET", "/orders/" + uid + "/serviceorders"));
        for (auto it = reads.begin(); it != reads.end(); ++it)
            EXPECT_EQ(it->status, 200) << it.key().toStdString() << ": " << it->body.constData();
        // Collected first, so that each receipt named by a line can be looked up both in the
        // order's own list and, with a separate request, in the store.
        QSet<QString> listedReceipts;
        for (const auto& r : seededObject(reads.value("receipts")).value("items").toArray())
            listedReceipts.insert(r.toObject().value("orderReceiptUid").toString());
        const QJsonArray lines = seededObject(order).value("items").toArray();
        for (const auto& line : lines) {
            const QString receipt = line.toObject().value("orderReceiptUid").toString();
            // A line that is not yet on a receipt names none, and there is nothing to look up for
            // it.
            if (receipt.isEmpty())
                continue;
            EXPECT_TRUE(listedReceipts.contains(receipt)) << "the receipt " << receipt.toStdString() << " is listed";
            EXPECT_EQ(call("GET", "/stores/" + store + "/receipts/" + receipt).status, 200) << receipt.toStdString();
        }
        // The exchange note names one order line, so the order must have at least one. It is tried
        // on complete orders of store-demo-1, the store the other checks of this test also treat
        // as the logged-in user's own.
        if (!lines.isEmpty() && store == u"store-demo-1" && listed.value("orderState").toString() == u"COMPLETE") {
            const QByteArray print =
                QJsonDocument(
                    QJsonObject{{"type", "EXCHANGENOTE"},
                                {"printerUid", "printer-demo-receipt-1"},
                                {"orderItemUids", QJsonArray{lines.first().toObject().value("orderItemUid")}}})
                    .toJson(QJsonDocument::Compact);
            const auto printed = call("POST", inStore + "/print", print);
            EXPECT_EQ(printed.status, 200) << "exchange note: " << printed.body.constData();
        }
        ++read;
    }
    // An empty or cut-off search would let the loop pass without checking anything, so more than
    // 100 orders must have gone through it.
    EXPECT_GT(read, 100);
}

// The notes of every kind of seeded order change where the details offer it (every state but
// open), are kept in the orders table and read back; the search lists the order once, with its
// note, and the search's count and the reports stay as they were.
TEST_F(StandinSeededOrders, EveryKindOfSeededOrderKeepsItsNotesAndTheFiguresStay)
{
    // Taken before the first change; the same figures are taken again after the notes of all kinds
    // have been changed.
    const QStringList before = countedFigures();
    QMap<QString, QJsonObject> oneOfEachKind;
    // insert() replaces an earlier entry with the same key, so the last listed order of each kind
    // that is not open is the one used.
    for (const QJsonObject& listed : everyListedOrder())
        if (listed.value("orderState").toString() != u"OPEN")
            oneOfEachKind.insert(seededKind(listed.value("orderUid").toString()), listed);
    for (const char* kind : {"history", "sold-order", "delivery-order", "search-order"})
        ASSERT_TRUE(oneOfEachKind.contains(QLatin1String(kind))) << kind;

    for (const QJsonObject& listed : oneOfEachKind) {
        const QString uid = listed.value("orderUid").toString();
        SCOPED_TRACE(uid.toStdString());
        const QString inStore = "/stores/" + listed.value("storeUid").toString() + "/orders/" + uid;
        // This answer, read before the changes, is the baseline that the states, totals and line
        // values are compared with further down.
        const QJsonObject order = seededObject(call("GET", inStore));
        const QJsonObject firstLine = order.value("items").toArray().first().toObject();
        const QString line = firstLine.value("orderItemUid").toString();
        // An order without lines, or one that could not be read, ends up here as an empty uid.
        // Without this check the line's path below would end in "/items/" and name no line.
        ASSERT_FALSE(line.isEmpty());

        // The order's notes go first and the line's note second, and the checks come after both. A
        // line change that lost the order's notes would therefore be caught.
        const auto noted = call("PUT", inStore, R"({"note":"Kunden henter selv","internalNote":"Ring før"})");
        ASSERT_EQ(noted.status, 200) << noted.body.constData();
        const auto lineNoted = call("PUT", inStore + "/items/" + line, R"({"note":"Gavepapir"})");
        ASSERT_EQ(lineNoted.status, 200) << lineNoted.body.constData();

        // Looks at the store itself, since a GET alone could not tell whether the order was
        // written to the table. The pointer leads into the server's own data and is used before
        // the next request is sent.
        const Json* kept = server.store().table(order_figures::kOrders).find(uid);
        ASSERT_NE(kept, nullptr) << "the changed order is in the orders table";
        EXPECT_EQ(kept->value("note", ""), "Kunden henter selv");
        EXPECT_EQ(kept->value("internalNote", ""), "Ring før");
        for (const Json& item : kept->at("items")) {
            if (item.value("orderItemUid", "") == line.toStdString()) {
                EXPECT_EQ(item.value("note", ""), "Gavepapir");
            }
        }
        // Nothing but the notes changed.
        QJsonObject read = seededObject(call("GET", inStore));
        EXPECT_EQ(read.value("note").toString(), QStringLiteral("Kunden henter selv"));
        // The values are compared whole, nested objects included, so a change anywhere in the
        // totals is enough to fail.
        for (const char* key : {"orderState", "settleState", "deliveryState", "orderTotals", "settlementTotals"})
            EXPECT_EQ(read.value(key), order.value(key)) << key;
        const QJsonObject readLine = read.value("items").toArray().first().toObject();
        EXPECT_EQ(readLine.value("note").toString(), QStringLiteral("Gavepapir"));
        for (const char* key : {"itemPrice", "totalPrice", "quantityOrdered", "quantityDelivered", "orderReceiptUid"})
            EXPECT_EQ(readLine.value(key), firstLine.value(key)) << key;
        // Counts the hits instead of stopping at the first: 0 means the changed order fell out of
        // the search, 2 that it is listed twice.
        int listedTimes = 0;
        for (const QJsonObject& again :
             everyListedOrder(QJsonDocument(QJsonObject{{"orderNumber", listed.value("orderNumber")}})
                                  .toJson(QJsonDocument::Compact)))
            if (again.value("orderUid").toString() == uid) {
                ++listedTimes;
                EXPECT_EQ(again.value("note").toString(), QStringLiteral("Kunden henter selv"));
            }
        EXPECT_EQ(listedTimes, 1);
        const auto history = call("GET", inStore + "/history");
        EXPECT_GE(seededObject(history).value("items").toArray().size(), 3) << history.body.constData();
    }
    EXPECT_EQ(countedFigures(), before);
}

// What changes on an order in each state: the notes and a line's note in every state (the details
// offer them on every order that is not open in a sale), any other change only while the order is
// neither settled nor cancelled; a refused change books nothing.
TEST_F(StandinSeededOrders, TheNotesChangeInEveryStateAndNothingElseOnAClosedOrder)
{
    struct StateCase {
        const char* name;
        const char* orderState;
        const char* settleState;
    };
    // Three of the six states count as closed: settled, complete but not fully paid, and
    // cancelled. With the nine changes below this makes 54 requests, of which 12 are refused: the
    // four that touch more than notes, in each of the three closed states.
    const QList<StateCase> states = {
        {"open", "OPEN", "NOT_STARTED"},
        {"parked", "PARKED", "NOT_STARTED"},
        {"confirmed", "CONFIRMED", "NOT_STARTED"},
        {"settled", "COMPLETE", "COMPLETE"},
        {"complete, not fully paid", "COMPLETE", "IN_PROGRESS"},
        {"cancelled", "CANCELED", "NOT_STARTED"},
    };
    struct ChangeCase {
        const char* name;
        bool onLine;
        const char* body;
        // True when the body holds notes and nothing else. A note sent together with another field
        // counts as another change, so on a closed order the whole request must be refused.
        bool onlyNotes;
    };
    const QList<ChangeCase> changes = {
        {"visible note", false, R"({"note":"Hentes fredag"})", true},
        {"internal note", false, R"({"internalNote":"Betalt med faktura"})", true},
        {"both notes", false, R"({"note":"A","internalNote":"B"})", true},
        {"a note cleared", false, R"({"note":""})", true},
        {"line note", true, R"({"note":"Gavepapir"})", true},
        {"valid until", false, R"({"validUntil":"2027-03-01T22:59:59.000Z"})", false},
        {"a note with the type", false, R"({"note":"x","type":"OFFER"})", false},
        {"line quantity", true, R"({"quantityOrdered":200})", false},
        {"line note with its price", true, R"({"note":"x","itemPrice":100})", false},
    };
    const QString uid = QStringLiteral("history-store-demo-1-2026-12-31-1");
    const QString path = "/stores/store-demo-1/orders/" + uid;
    // Read once, before any row is put, and reused as the starting point of each case. The lines
    // and totals stay those of a complete order; the loop overwrites the two states and the note.
    const QJsonObject seeded = seededObject(call("GET", path));
    ASSERT_EQ(seeded.value("orderState").toString(), QStringLiteral("COMPLETE"));
    const QString line = seeded.value("items").toArray().first().toObject().value("orderItemUid").toString();
    for (const StateCase& s : states) {
        for (const ChangeCase& c : changes) {
            SCOPED_TRACE(std::string(s.name) + ", " + c.name);
            // The seeded order in the state, kept as it was before each change.
            Json row = Json::parse(QJsonDocument(seeded).toJson().toStdString());
            row["orderState"] = s.orderState;
            row["settleState"] = s.settleState;
            // This text differs from every note the changes send, so a refused request that still
            // wrote its note would be seen in the comparison of rows.
            row["note"] = "before";
            server.store().table(order_figures::kOrders).put(uid, row);
            const auto a = call("PUT", c.onLine ? path + "/items/" + line : path, c.body);
            // Either state can close the order: "complete, not fully paid" is closed by its
            // orderState although its settleState is IN_PROGRESS.
            const bool closed = QByteArray(s.orderState) == "COMPLETE" || QByteArray(s.orderState) == "CANCELED"
                || QByteArray(s.settleState) == "COMPLETE";
            if (c.onlyNotes || !closed) {
                EXPECT_EQ(a.status, 200) << a.body.constData();
            } else {
                EXPECT_EQ(a.status, 409) << a.body.constData();
                EXPECT_EQ(seededObject(a).value("code").toString(), QStringLiteral("ErrOrderClosed"));
                // Compares the complete row, not just the field sent, so a partly applied change
                // cannot pass.
                EXPECT_EQ(*server.store().table(order_figures::kOrders).find(uid), row) << "nothing booked";
            }
        }
    }
}

// Every seeded order that is settled was paid on the receipts its lines name, as settling leaves
// it: the order and each of its receipts list the same lines and settlements, the receipts are
// complete and pay the order's whole amount, and the receipt search finds each of them by its
// order's number; voucher numbers are not given twice. An order not settled names no receipt.
TEST_F(StandinSeededOrders, EverySettledSeededOrderIsPaidOnTheReceiptsItsLinesName)
{
    QMap<QString, int> settledOfKind;
    // Keyed by store and number joined with '|', since a voucher number has to be unique within
    // its store; the same number in two stores is accepted.
    QSet<QString> vouchers;
    for (const QJsonObject& listed : everyListedOrder()) {
        const QString uid = listed.value("orderUid").toString();
        const QString store = listed.value("storeUid").toString();
        SCOPED_TRACE(uid.toStdString());
        const QJsonObject order = seededObject(call("GET", "/stores/" + store + "/orders/" + uid));
        const QJsonArray lines = order.value("items").toArray();
        // A line without a receipt adds the empty string to the set. That entry is how the checks
        // below recognise lines that are not on a receipt.
        QSet<QString> named;
        for (const auto& line : lines)
            named.insert(line.toObject().value("orderReceiptUid").toString());
        if (order.value("settleState").toString() != u"COMPLETE") {
            // Partly paid orders of the search may hold a receipt of what was paid.
            if (order.value("settleState").toString() == u"NOT_STARTED")
                EXPECT_EQ(named, QSet<QString>{QString()}) << "an order not paid names no receipt";
            continue;
        }
        // An order without lines names no receipts to compare, so it is skipped and not counted as
        // settled.
        if (lines.isEmpty())
            continue;
        ++settledOfKind[seededKind(uid)];
        EXPECT_FALSE(named.contains(QString())) << "every line of a settled order is on a receipt";
        const qint64 total = order.value("orderTotals").toObject().value("grandTotal").toInteger();
        const QJsonObject paid = order.value("settlementTotals").toObject();
        EXPECT_EQ(paid.value("totals").toInteger(), total);
        EXPECT_EQ(paid.value("remaining").toInteger(), 0);
        EXPECT_EQ(paid.value("state").toString(), QStringLiteral("COMPLETE"));

        const QJsonArray receipts = seededObject(call("GET", "/orders/" + uid + "/receipts")).value("items").toArray();
        QSet<QString> listedReceipts;
        qint64 receiptsTotal = 0;
        for (const auto& r : receipts) {
            const QJsonObject receipt = r.toObject();
            const QString receiptUid = receipt.value("orderReceiptUid").toString();
            listedReceipts.insert(receiptUid);
            EXPECT_EQ(receipt.value("settleState").toString(), QStringLiteral("COMPLETE")) << receiptUid.toStdString();
            EXPECT_EQ(receipt.value("orderNumber").toString(), order.value("orderNumber").toString());
            EXPECT_EQ(receipt.value("storeUid").toString(), store);
            const QString voucher = receipt.value("voucherNumber").toString();
            EXPECT_FALSE(voucher.isEmpty()) << receiptUid.toStdString();
            EXPECT_FALSE(vouchers.contains(store + u'|' + voucher)) << "voucher " << voucher.toStdString();
            vouchers.insert(store + u'|' + voucher);
            // The amounts have to agree on two levels: the settlements add up to their receipt,
            // and the receipts to the order. An order of 50000 on receipts of 30000 and 20000
            // needs settlements of 30000 on the first and 20000 on the second.
            qint64 settled = 0;
            for (const auto& s : receipt.value("settlements").toArray())
                settled += s.toObject().value("amount").toInteger();
            EXPECT_EQ(settled, receipt.value("grandTotal").toInteger()) << receiptUid.toStdString();
            receiptsTotal += receipt.value("grandTotal").toInteger();
            QSet<QString> receiptLines;
            for (const auto& item : receipt.value("items").toArray())
                receiptLines.insert(item.toObject().value("orderItemUid").toString());
            QSet<QString> orderLines;
            for (const auto& line : lines)
                if (line.toObject().value("orderReceiptUid").toString() == receiptUid)
                    orderLines.insert(line.toObject().value("orderItemUid").toString());
            // Comparing sets finds errors both ways: a line that names the receipt but is missing
            // from it, and a line on the receipt that names another one.
            EXPECT_EQ(receiptLines, orderLines) << receiptUid.toStdString();
            const auto found = call("POST", "/receipts/search?pageSize=100",
                                    QJsonDocument(QJsonObject{{"orderNumber", order.value("orderNumber")},
                                                              {"storeUids", QJsonArray{store}}})
                                        .toJson(QJsonDocument::Compact));
            bool inSearch = false;
            for (const auto& hit : seededObject(found).value("items").toArray())
                inSearch = inSearch || hit.toObject().value("orderReceiptUid").toString() == receiptUid;
            EXPECT_TRUE(inSearch) << found.body.constData();
        }
        // Equal sets mean that no receipt named by a line is missing from the list and that the
        // list holds none that no line names.
        EXPECT_EQ(listedReceipts, named);
        EXPECT_EQ(receiptsTotal, total);
    }
    EXPECT_GT(settledOfKind.value("history"), 100);
    // The two demo deliveries left out, 200003 and 200008, are the ones the hand-out test expects
    // to be refused with ErrNotPaid.
    EXPECT_EQ(settledOfKind.value("delivery-order"), 8) << "200001, -02, -04 to -07, -09 and -10";
    EXPECT_GE(settledOfKind.value("sold-order"), 4);
}

// A paid demo delivery hands its held lines out: the stock of each line's warehouse goes down by
// the line, the line counts it delivered and holds nothing more, the order's receipt stays; a
// parked one is refused as not paid, a delivered one as holding nothing, and neither books stock.
TEST_F(StandinSeededOrders, APaidDemoDeliveryHandsOutItsLinesAndAnUnpaidOrDeliveredOneIsRefused)
{
    struct HandOutCase {
        const char* orderNumber;
        const char* storeUid;
        int status;
        const char* code;
    };
    // The expected code is compared for refusals only, so it stays empty for status 200. Each
    // order appears once, because a hand-out changes it: its lines hold nothing more afterwards.
    const QList<HandOutCase> cases = {
        {"200001", "store-demo-1", 200, ""},
        {"200002", "store-demo-1", 200, ""},
        {"200004", "store-demo-1", 200, ""},
        {"200005", "store-demo-1", 200, ""},
        {"200007", "store-demo-1", 200, ""},
        {"200010", "store-demo-2", 200, ""},
        {"200003", "store-demo-1", 409, "ErrNotPaid"},
        {"200008", "store-demo-1", 409, "ErrNotPaid"},
        {"200006", "store-demo-1", 409, "ErrQuantityNotReserved"},
        {"200009", "store-demo-1", 409, "ErrQuantityNotReserved"},
    };
    // Reads the booked quantity straight from the stock table, where a row's key is product and
    // warehouse, as in "product-demo-1/warehouse-demo-1". A missing row counts as 0. The product
    // is fixed, so the check below relies on the lines being of product-demo-1.
    const auto stockOf = [&](const QString& warehouseUid) {
        const Json* row =
            server.store().table(QStringLiteral("stock")).find(QStringLiteral("product-demo-1/") + warehouseUid);
        return row ? row->value("quantityStock", qint64(0)) : qint64(0);
    };
    for (const HandOutCase& c : cases) {
        SCOPED_TRACE(c.orderNumber);
        const QString uid = QStringLiteral("delivery-order-") + QLatin1String(c.orderNumber);
        const QString path = QStringLiteral("/stores/%1/orders/%2").arg(QLatin1String(c.storeUid), uid);
        const QJsonObject order = seededObject(call("GET", path));
        const QJsonArray lines = order.value("items").toArray();
        ASSERT_FALSE(lines.isEmpty()) << "the seeded delivery order is read";
        for (const auto& l : lines) {
            const QJsonObject line = l.toObject();
            const QString warehouse = line.value("warehouseUid").toString();
            // Taken anew for each line, right before its request: two lines may draw on the same
            // warehouse, and the second must start from the stock the first one left.
            const qint64 before = stockOf(warehouse);
            const auto a = call("POST", path + "/items/" + line.value("orderItemUid").toString() + "/deliveries",
                                QJsonDocument(QJsonObject{{"deliveryUid", line.value("deliveryUid")},
                                                          {"quantityDelivered", 100},
                                                          {"warehouseUid", warehouse}})
                                    .toJson(QJsonDocument::Compact));
            ASSERT_EQ(a.status, c.status) << a.body.constData();
            if (c.status != 200) {
                EXPECT_EQ(seededObject(a).value("code").toString(), QLatin1String(c.code));
                EXPECT_EQ(stockOf(warehouse), before) << "nothing booked";
                // Goes on with the order's next line, so each line of a refused order is tried and
                // must leave the stock alone.
                continue;
            }
            // Looks at the line as it was read before the hand-out, when the action still had to
            // be on offer.
            EXPECT_TRUE(line.value("allowedActions").toArray().contains(QJsonValue("DELIVER")))
                << "the paid line offers its hand-out";
            EXPECT_EQ(stockOf(warehouse), before - 100) << warehouse.toStdString();
            // The answer carries the order's lines, so the one just handed out is picked by its
            // uid. Its 100 must have moved from reserved to delivered, not been added to both.
            for (const auto& after : seededObject(a).value("items").toArray()) {
                if (after.toObject().value("orderItemUid") != line.value("orderItemUid"))
                    continue;
                EXPECT_EQ(after.toObject().value("quantityDelivered").toInteger(), 100);
                EXPECT_EQ(after.toObject().value("quantityReserved").toInteger(), 0);
            }
        }
        if (c.status != 200)
            continue;
        // Read again after the last line, because the delivery state belongs to the order as a
        // whole and is complete once all its lines are handed out.
        const QJsonObject read = seededObject(call("GET", path));
        EXPECT_EQ(read.value("deliveryState").toString(), QStringLiteral("COMPLETE"));
        EXPECT_EQ(read.value("settleState").toString(), QStringLiteral("COMPLETE"));
        const QJsonArray receipts = seededObject(call("GET", "/orders/" + uid + "/receipts")).value("items").toArray();
        ASSERT_EQ(receipts.size(), 1) << "the receipt stays";
        // The lines were read before the hand-out, so this shows that the receipt is still the
        // same one and not a new one in its place.
        EXPECT_EQ(receipts.first().toObject().value("orderReceiptUid").toString(),
                  lines.first().toObject().value("orderReceiptUid").toString());
    }
}
