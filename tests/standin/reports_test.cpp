/*
 * Drives an in-process StandinServer with the requests a client sends for turnover, till and cash
 * control reports, and checks the JSON and PDF answers against sales whose figures are worked out
 * by hand. The fixture seeds the store with a few sales around 5 March 2026, signs a user in and
 * keeps a clock that the server reads, so a test can move time before it asks. Requests made
 * through post carry the token and language, fits checks status and schema, and pdfText turns a
 * report file into searchable text. The tests then compare each level of a report with the one
 * above it, and cover access, date forms, languages, foreign cash and generated history. Amounts
 * are integers in hundredths of the currency, so 933720 is 9 337,20.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QTimeZone>
#include <tuple>
#include <vector>

#include "standin/areas/reports.h"
#include "standin/areas/tills.h"
#include "standin/body_check.h"
#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/OrderResponseSchema.h"

using tallyra::standin::StandinServer;
namespace report_figures = tallyra::standin::report_figures;

namespace {

// A body that is not a JSON object gives an empty object here, and lookups in it then give an
// empty string or 0. A broken answer therefore shows up as a failed expectation, not as a crash.
QJsonObject reportAnswerObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

// Builds a moment in March 2026 from the wall clock in Bogota and returns it in UTC. The zone has
// to match the tenant's timezone set in SetUp. For example, reportLocal(5, 23, 30) is 04:30 UTC on
// the 6th.
QDateTime reportLocal(int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute), QTimeZone("America/Bogota")).toUTC();
}

// Sums of a report row, for comparing the levels.
struct ReportSums {
    // Includes VAT and is taken after discount: two at 129900 with 25980 off add 233820.
    qint64 turnover = 0;
    // What is left of the turnover after VAT and cost, for example 1113520 - 222704 - 624000 =
    // 266816.
    qint64 revenue = 0;
    qint64 cost = 0;
    // Already subtracted from turnover, so it must not be taken off again when figures are
    // compared.
    qint64 discount = 0;
    // Pieces sold, not lines or orders: a line with quantity 2 adds 2.
    qint64 count = 0;
    bool operator==(const ReportSums&) const = default;
};

// Adds up the same five keys that sumsOfTotal reads from a single object, so a list of rows can be
// compared with its total. Wrapping one row in a QJsonArray lets it be compared too. A missing key
// adds 0.
ReportSums sumsOfRows(const QJsonArray& rows)
{
    ReportSums s;
    for (const auto& v : rows) {
        const QJsonObject r = v.toObject();
        s.turnover += r.value("turnoverAmount").toInteger();
        s.revenue += r.value("revenueAmount").toInteger();
        s.cost += r.value("costAmount").toInteger();
        s.discount += r.value("discountAmount").toInteger();
        s.count += r.value("count").toInteger();
    }
    return s;
}

ReportSums sumsOfTotal(const QJsonObject& t)
{
    // The values fill ReportSums by position, so they must follow the order of its fields. All
    // five are qint64, and a swapped pair would still compile.
    return {t.value("turnoverAmount").toInteger(), t.value("revenueAmount").toInteger(),
            t.value("costAmount").toInteger(), t.value("discountAmount").toInteger(), t.value("count").toInteger()};
}

// Lets gtest print both sides when an EXPECT_EQ on sums fails. It must stay in the namespace of
// ReportSums, where argument-dependent lookup finds it.
std::ostream& operator<<(std::ostream& os, const ReportSums& s)
{
    return os << "{turnover " << s.turnover << ", revenue " << s.revenue << ", cost " << s.cost << ", discount "
              << s.discount << ", count " << s.count << "}";
}

// A tenant five hours west of UTC: a sale at 23:30 there is on the next day in UTC.
class StandinReports : public ::testing::Test {
protected:
    void SetUp() override
    {
        server.store().tenant.timezone = "America/Bogota";
        // No seeded history: the figures are the sales below.
        server.store().table(report_figures::kReportHistory).remove("settings");
        access = signIn("1001", "demo1001");
        report_figures::SoldSale a;
        a.storeUid = "store-demo-1";
        a.tenantUserUid = "user-demo-1";
        a.createdAt = reportLocal(5, 9, 55);
        a.settledAt = reportLocal(5, 10);
        // One bicycle at 699900 and two of product-demo-1 at 129900 with 25980 off: 699900 +
        // 259800 - 25980 = 933720. The sales below start as copies of this one and change what
        // they need.
        a.lines = {{"product-report-bysykkel", 1, {}, 0}, {"product-demo-1", 2, {}, 25980}};
        orderA = report_figures::addSale(server.store(), a);
        report_figures::SoldSale b = a;
        b.tenantUserUid = "user-demo-2";
        b.createdAt = reportLocal(5, 23, 25);
        // 23:30 local is 04:30 UTC on the 6th. This sale is what tells a local day from a UTC day
        // in the tests.
        b.settledAt = reportLocal(5, 23, 30);
        // 129900 + 49900 = 179800, without discount. Both products belong to the equipment group,
        // so this seller has no bicycle turnover.
        b.lines = {{"product-demo-1", 1, {}, 0}, {"product-report-laas", 1, {}, 0}};
        b.invoice = true;
        b.dueDate = reportLocal(19, 12);
        orderB = report_figures::addSale(server.store(), b);
        // Same lines as the first sale but settled a day earlier. If a date range leaks backwards,
        // the turnover grows by 933720.
        report_figures::SoldSale dayBefore = a;
        dayBefore.createdAt = reportLocal(4, 15);
        dayBefore.settledAt = reportLocal(4, 15, 5);
        report_figures::addSale(server.store(), dayBefore);
        // A sale in another store on the same day: it counts in the tenant's total but must stay
        // out of the figures of store-demo-1.
        report_figures::SoldSale bergen = a;
        bergen.storeUid = "store-demo-2";
        bergen.tenantUserUid = "user-demo-3";
        bergen.lines = {{"product-report-jakke", 1, {}, 0}};
        report_figures::addSale(server.store(), bergen);
        report_figures::SoldSale open = a;
        // Without a settlement time the order is left out of reports on the "settled" basis and
        // appears on the "ordered" basis, by its creation time at 09:55.
        open.settledAt.reset();
        open.lines = {{"product-report-hansker", 3, {}, 0}};
        report_figures::addSale(server.store(), open);
    }

    // Signs in as the client does: it links the device first, then uses the device token to open
    // the account, and returns the access token with its "Bearer " prefix. Each call replaces the
    // device member, while the caller decides where the access token goes. The checks are EXPECT,
    // since gtest's ASSERT macros cannot be used in a function that returns a value.
    QByteArray signIn(const char* user, const char* password)
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", user},
                                                          {"password", password},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        EXPECT_EQ(linked.status, 200) << linked.body.constData();
        device = "Bearer " + reportAnswerObject(linked).value("token").toString().toLatin1();
        const QByteArray login = QStringLiteral(R"({"userCode":"%1","password":"%2"})").arg(user, password).toUtf8();
        const auto signedIn = server.answer("POST", "/account", device, login);
        EXPECT_EQ(signedIn.status, 200) << signedIn.body.constData();
        return "Bearer " + reportAnswerObject(signedIn).value("accessToken").toString().toLatin1();
    }

    // The day as the client sends it for most levels: the local wall clock marked "Z".
    static QByteArray wallClockDay(const char* extra = "")
    {
        return QByteArray(
                   R"({"fromDateTime":"2026-03-05T00:00:00.000Z","toDateTime":"2026-03-05T23:59:59.999Z","reportBasis":"settled")")
            + extra + "}";
    }
    // The same day in true UTC, as the product group request sends it.
    static QByteArray utcDay(const char* extra = "")
    {
        return QByteArray(
                   R"({"fromDateTime":"2026-03-05T05:00:00.000Z","toDateTime":"2026-03-06T04:59:59.999Z","reportBasis":"settled")")
            + extra + "}";
    }

    // Checks status and schema and hands back the object in either case. An exception from the
    // schema check becomes a test failure that names the schema, so the remaining expectations
    // still run.
    QJsonObject fits(const StandinServer::Answer& a, const char* schema)
    {
        EXPECT_EQ(a.status, 200) << a.body.constData();
        try {
            (void)tallyra::standin::checkedBody(a.body, schema);
        } catch (const std::exception& e) {
            ADD_FAILURE() << schema << ": " << e.what();
        }
        return reportAnswerObject(a);
    }
    // Asked as the client asks, in its language: Norwegian unless told.
    StandinServer::Answer post(const QString& path, const QByteArray& body, const QByteArray& token = {},
                               const QByteArray& language = "nb")
    {
        return server.answer(tallyra::standin::Request::make(
            "POST", "/tenants/tenant-demo" + path, body,
            {{"authorization", token.isEmpty() ? access : token}, {"accept-language", language}}));
    }
    // Unpacks the Base64 content of the answer and returns the text of the first page. A document
    // without pages gives an empty string, on which the callers' contains checks fail.
    QString pdfText(const StandinServer::Answer& a)
    {
        const QJsonObject file = fits(a, "Base64EncodedFileContentSchema");
        EXPECT_EQ(file.value("contentType").toString(), "application/pdf");
        QByteArray pdf = QByteArray::fromBase64(file.value("content").toString().toLatin1());
        // The buffer refers to pdf and the document reads from the buffer. Declared in this order,
        // the document is destroyed first, while its data still exists.
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::ReadOnly);
        QPdfDocument document;
        document.load(&buffer);
        EXPECT_EQ(document.status(), QPdfDocument::Status::Ready);
        return document.pageCount() > 0 ? document.getAllText(0).text() : QString();
    }

    // The morning after the reported day, so all sales of the 5th lie in the past by default.
    // Tests of an open till set it back to that day.
    QDateTime clock = reportLocal(6, 8);
    StandinServer server{[this] {
        StandinServer::Options o;
        // Reads the member at each call instead of copying its value, so assigning clock in a test
        // moves the server's time at once. The clock is declared before the server and is
        // therefore initialized when the server is built.
        o.now = [this] { return clock; };
        return o;
    }()};
    QByteArray device;
    // Token of the user signed in by SetUp, and the one post falls back to. That user can read
    // both stores.
    QByteArray access;
    QString orderA;
    QString orderB;
};

// Follows the same day down from stores to product groups, subgroups, products and orders. At each
// step the sums must equal the row that was opened on the level above, so an amount lost or
// counted twice on one level shows.
TEST_F(StandinReports, EveryLevelAddsUpFromStoresToOneOrder)
{
    const QJsonObject stores = fits(post("/reports/turnover/stores", wallClockDay()), "StoreTurnoverResponse");
    const QJsonArray storeRows = stores.value("stores").toArray();
    ASSERT_EQ(storeRows.size(), 2) << "Storgata and Bryggen sold that day";
    EXPECT_EQ(sumsOfRows(storeRows), sumsOfTotal(stores.value("total").toObject()));
    // The same total is split a second way, by date, and both splits must agree.
    EXPECT_EQ(sumsOfRows(stores.value("dates").toArray()), sumsOfTotal(stores.value("total").toObject()));
    const QJsonObject oslo = storeRows[0].toObject();
    EXPECT_EQ(oslo.value("storeUid").toString(), "store-demo-1");
    // 6 999,00 + 2 x 1 299,00 - 259,80 and, at 23:30, 1 299,00 + 499,00; not the day before, not the open order.
    EXPECT_EQ(oslo.value("turnoverAmount").toInteger(), 933720 + 179800);
    // Pieces: 1 + 2 from the first sale and 1 + 1 from the second.
    EXPECT_EQ(oslo.value("count").toInteger(), 5);
    EXPECT_EQ(oslo.value("discountAmount").toInteger(), 25980);
    // Net 890 816,00 of which 266 816 revenue: 29.9518 % -> 2995.
    EXPECT_EQ(oslo.value("revenueAmount").toInteger(), 1113520 - 222704 - 624000);
    // Percent in hundredths with the rest cut to a whole number: 266816 / 890816 is 29.9518 %, so
    // 2995.
    EXPECT_EQ(oslo.value("revenuePercent").toInteger(), 2995);
    // Two orders in store-demo-1 and one in store-demo-2. The sale of the day before and the
    // unsettled order are not among them.
    EXPECT_EQ(stores.value("total").toObject().value("orderCount").toInteger(), 3);

    const QString store = "/reports/turnover/stores/store-demo-1";
    const QJsonObject roots = fits(post(store + "/product-groups", wallClockDay()), "TurnoverResponseProductGroup");
    const QJsonArray rootRows = roots.value("items").toArray();
    ASSERT_EQ(rootRows.size(), 2);
    EXPECT_EQ(rootRows[0].toObject().value("text").toString(), "Sykler");
    EXPECT_TRUE(rootRows[0].toObject().value("hasChildren").toBool());
    EXPECT_FALSE(rootRows[1].toObject().value("hasChildren").toBool());
    EXPECT_EQ(sumsOfRows(rootRows), sumsOfTotal(roots.value("total").toObject()));
    // The groups cover the store completely: their total equals the store's own row from the level
    // above.
    EXPECT_EQ(sumsOfTotal(roots.value("total").toObject()), sumsOfRows(QJsonArray{oslo}));

    // This level takes its dates in true UTC, so it is asked with utcDay. Its total must still
    // match the row that came from a wall-clock request.
    const QJsonObject sub = fits(post(store + "/product-groups/pg-sykler", utcDay()), "TurnoverResponseProductGroup");
    ASSERT_EQ(sub.value("items").toArray().size(), 1);
    EXPECT_EQ(sub.value("items").toArray()[0].toObject().value("text").toString(), "Bysykler");
    EXPECT_EQ(sumsOfTotal(sub.value("total").toObject()), sumsOfRows(QJsonArray{rootRows[0]}));

    const QJsonObject products =
        fits(post(store + "/product-groups/pg-utstyr/products", wallClockDay()), "TurnoverResponse");
    const QJsonArray productRows = products.value("items").toArray();
    ASSERT_EQ(productRows.size(), 2);
    EXPECT_EQ(sumsOfRows(productRows), sumsOfRows(QJsonArray{rootRows[1]}));
    const QJsonObject helmet = productRows[0].toObject();
    EXPECT_EQ(helmet.value("id").toString(), "product-demo-1");
    // Two pieces from the first sale and one from the second. The orders below have to split this
    // same row.
    EXPECT_EQ(helmet.value("count").toInteger(), 3);

    const QJsonObject orders = fits(
        post(store + "/product-groups/pg-utstyr/products/product-demo-1/orders", wallClockDay()), "TurnoverResponse");
    const QJsonArray orderRows = orders.value("items").toArray();
    ASSERT_EQ(orderRows.size(), 2);
    EXPECT_EQ(orderRows[0].toObject().value("id").toString(), orderA) << "oldest first";
    EXPECT_EQ(orderRows[1].toObject().value("id").toString(), orderB);
    EXPECT_EQ(sumsOfRows(orderRows), sumsOfRows(QJsonArray{helmet}));
    EXPECT_EQ(orders.value("total").toObject().value("orderCount").toInteger(), 2);

    // The last level is the order itself. The second sale was seeded as an invoice with a due
    // date, and both must be readable from its settlement.
    const QJsonObject order =
        fits(server.answer("GET", "/tenants/tenant-demo/stores/store-demo-1/orders/" + orderB, access, {}),
             "OrderResponseSchema");
    const QJsonObject settlement = order.value("settlements").toArray()[0].toObject();
    EXPECT_EQ(settlement.value("settlementCode").toString(), "INVOICE");
    EXPECT_EQ(settlement.value("parameters").toArray()[0].toObject().value("key").toString(), "DUE_DATE");
}

// Splits the store's turnover by seller instead of by product, then asks again for one seller to
// see that the filter applies to stores, dates and product groups alike.
TEST_F(StandinReports, SellersAddUpToTheirStoreAndTheFilterNarrowsEveryLevel)
{
    const QJsonObject stores = fits(post("/reports/turnover/stores", wallClockDay()), "StoreTurnoverResponse");
    const QJsonObject oslo = stores.value("stores").toArray()[0].toObject();
    const QJsonObject sellers =
        fits(post("/reports/turnover/stores/store-demo-1/users", wallClockDay()), "TenantUserReportTurnoverResponse");
    const QJsonArray rows = sellers.value("items").toArray();
    ASSERT_EQ(rows.size(), 2);
    qint64 turnover = 0;
    qint64 revenue = 0;
    for (const auto& v : rows) {
        turnover += v.toObject().value("turnoverAmount").toInteger();
        revenue += v.toObject().value("revenueAmount").toInteger();
        // On the seller level 100 stands for one order, while orderCount in the stores' total is a
        // plain number. The two cannot be compared without converting.
        EXPECT_EQ(v.toObject().value("orderCount").toInteger(), 100) << "one order, in hundredths";
    }
    EXPECT_EQ(turnover, oslo.value("turnoverAmount").toInteger());
    EXPECT_EQ(revenue, oslo.value("revenueAmount").toInteger());
    EXPECT_EQ(rows[0].toObject().value("displayName").toString(), "Kari Nordmann");
    EXPECT_EQ(rows[0].toObject().value("position").toInteger(), 1);
    // The VAT is a fifth of the price that includes it: 699900 / 5 = 139980 for the bicycle and
    // 233820 / 5 = 46764 for the two discounted pieces.
    EXPECT_EQ(rows[0].toObject().value("vatAmount").toInteger(), 139980 + 46764);

    const QJsonObject ola = fits(
        post("/reports/turnover/stores/store-demo-1/product-groups", wallClockDay(R"(,"tenantUserUid":"user-demo-2")")),
        "TurnoverResponseProductGroup");
    EXPECT_EQ(ola.value("total").toObject().value("turnoverAmount").toInteger(), 179800);
    EXPECT_EQ(ola.value("items").toArray().size(), 1) << "Ola sold equipment only";
    const QJsonObject olaStores = fits(
        post("/reports/turnover/stores", wallClockDay(R"(,"tenantUserUid":"user-demo-2")")), "StoreTurnoverResponse");
    // The filter also removes the sale in store-demo-2, which another seller made, so the tenant's
    // total equals this seller's single sale.
    EXPECT_EQ(olaStores.value("total").toObject().value("turnoverAmount").toInteger(), 179800);
    EXPECT_EQ(olaStores.value("dates").toArray().size(), 1);
}

TEST_F(StandinReports, DatesAreReadInTheFormEachLevelSends)
{
    // Read as true UTC, the wall-clock day would end at 18:59 local and lose the 23:30 sale.
    const QString store = "/reports/turnover/stores/store-demo-1";
    const qint64 roots = fits(post(store + "/product-groups", wallClockDay()), "TurnoverResponseProductGroup")
                             .value("total")
                             .toObject()
                             .value("turnoverAmount")
                             .toInteger();
    const qint64 groupsUtc = fits(post(store + "/product-groups/pg-utstyr", utcDay()), "TurnoverResponseProductGroup")
                                 .value("total")
                                 .toObject()
                                 .value("turnoverAmount")
                                 .toInteger();
    const qint64 productsWall =
        fits(post(store + "/product-groups/pg-utstyr/products", wallClockDay()), "TurnoverResponse")
            .value("total")
            .toObject()
            .value("turnoverAmount")
            .toInteger();
    // Two requests with different date forms describe one local day and one group, so both must
    // give 233820 + 179800 = 413620. Reading either in the other's form would move the range by
    // five hours.
    EXPECT_EQ(groupsUtc, productsWall);
    // 00:00 to 04:59 UTC of the 6th is 19:00 to 23:59 local of the 5th: only the 23:30 sale.
    const QByteArray lateUtc =
        R"({"fromDateTime":"2026-03-06T00:00:00.000Z","toDateTime":"2026-03-06T04:59:59.999Z","reportBasis":"settled"})";
    // Taken as wall clock, this range would be the first five hours of the 6th and hold no sale.
    // The 179800 shows that the level reads it as UTC.
    EXPECT_EQ(fits(post(store + "/product-groups/pg-utstyr", lateUtc), "TurnoverResponseProductGroup")
                  .value("total")
                  .toObject()
                  .value("turnoverAmount")
                  .toInteger(),
              179800);
    EXPECT_EQ(roots, 933720 + 179800);
    const QByteArray ordered =
        R"({"fromDateTime":"2026-03-05T00:00:00.000Z","toDateTime":"2026-03-05T23:59:59.999Z","reportBasis":"ordered"})";
    const QJsonObject intake = fits(post("/reports/turnover/stores", ordered), "StoreTurnoverResponse");
    // On this basis the day is decided by creation time: three settled sales plus the open one.
    // The sale of the 4th was also created on the 4th and stays out.
    EXPECT_EQ(intake.value("total").toObject().value("orderCount").toInteger(), 4) << "the open order counts as intake";
}

// Signs in a second user without a role in store-demo-2 and asks for that store at several levels
// and for its till reports. The answer must be a refusal with a code, not an empty report.
TEST_F(StandinReports, OnlyUsersWithARoleInTheStoreSeeItsReports)
{
    const QByteArray ola = signIn("1002", "demo1002");
    const struct {
        const char* path;
        QByteArray body;
    } cases[] = {
        {"/reports/turnover/stores/store-demo-2/users", wallClockDay()},
        {"/reports/turnover/stores/store-demo-2/product-groups", wallClockDay()},
        {"/reports/turnover/stores/store-demo-2/product-groups/pg-utstyr", utcDay()},
        {"/reports/turnover/stores", wallClockDay(R"(,"storeUids":["store-demo-2"])")},
        {"/reports/cashcontrolreport/stores/store-demo-2", R"({"date":"2026-03-05"})"},
        {"/stores/store-demo-2/tills/till-demo-3/xzreport/download", R"({"date":"2026-03-05"})"},
    };
    for (const auto& c : cases) {
        const auto a = post(c.path, c.body, ola);
        EXPECT_EQ(a.status, 403) << c.path << ": " << a.body.constData();
        EXPECT_EQ(reportAnswerObject(a).value("code").toString(), "ErrForbidden") << c.path;
    }
    const QJsonObject own = fits(post("/reports/turnover/stores", wallClockDay(), ola), "StoreTurnoverResponse");
    ASSERT_EQ(own.value("stores").toArray().size(), 1) << "Bryggen is not among Ola's stores";
    EXPECT_EQ(server.answer("GET", "/tenants/tenant-demo/stores/store-demo-2/tills", ola, {}).status, 403);
    // Asked with the default user, who may see the stores, so the 400 comes from the unreadable
    // date and not from missing rights.
    EXPECT_EQ(
        post("/reports/turnover/stores", R"({"fromDateTime":"soon","toDateTime":"2026-03-05T23:59:59.999Z"})").status,
        400);
}

TEST_F(StandinReports, TheZAndCashControlReportsShowTheDaysFigures)
{
    // The clock goes back to before the first sale. SetUp has already stored that sale as settled
    // at 10:00, but the till must not count it yet.
    clock = reportLocal(5, 8);
    const auto opened = server.answer("POST", "/tenants/tenant-demo/stores/store-demo-1/till/status", access,
                                      R"({"status":"OPEN","cashAmount":150000})");
    ASSERT_EQ(opened.status, 200) << opened.body.constData();
    // Cash put straight into the till's figures, without an order. It appears under cash sales but
    // not under the payments by method.
    tallyra::standin::till_figures::appendCashSale(server.store(), "till-demo-1", 52000);
    const QString xz = "/stores/store-demo-1/tills/till-demo-1/xzreport/download";
    const QString x = pdfText(post(xz, R"({"date":"2026-03-05"})"));
    EXPECT_TRUE(x.contains("X-rapport")) << x.toStdString();
    EXPECT_TRUE(x.contains("Kontantsalg: 520,00")) << x.toStdString();
    // Order A, paid in cash at 10:00 through an ordinary sale, counts once it is made.
    clock = reportLocal(5, 10, 30);
    const QString later = pdfText(post(xz, R"({"date":"2026-03-05"})"));
    // 520,00 from the till and 9 337,20 from the order give 9 857,20. With the float of 1 500,00
    // the till should hold 11 357,20.
    EXPECT_TRUE(later.contains("Kontantsalg: 9 857,20")) << later.toStdString();
    EXPECT_TRUE(later.contains("Forventet i kassen: 11 357,20")) << later.toStdString();

    clock = reportLocal(5, 23, 50);
    ASSERT_EQ(server
                  .answer("POST", "/tenants/tenant-demo/stores/store-demo-1/till/status", access,
                          R"({"status":"CLOSED","cashAmount":202000})")
                  .status,
              200);
    // Same path and date as before: the closed state of the till turns the answer from an X report
    // into a Z report.
    const QString z = pdfText(post(xz, R"({"date":"2026-03-05"})"));
    EXPECT_TRUE(z.contains("Z-rapport")) << z.toStdString();
    EXPECT_TRUE(z.contains("Veksel: 1 500,00")) << z.toStdString();
    EXPECT_TRUE(z.contains("Opptalt: 2 020,00")) << z.toStdString();
    EXPECT_TRUE(z.contains("Kontantsalg: 9 857,20")) << z.toStdString();
    // The cash sale of order A and the invoice of order B on Kasse 1.
    EXPECT_TRUE(z.contains("Kontant: 9 337,20")) << z.toStdString();
    EXPECT_TRUE(z.contains("Faktura: 1 798,00")) << z.toStdString();

    const QString control = pdfText(post("/reports/cashcontrolreport/stores/store-demo-1", R"({"date":"2026-03-05"})"));
    EXPECT_TRUE(control.contains("Kasseavstemming")) << control.toStdString();
    // The payments of both orders: 9 337,20 + 1 798,00 = 11 135,20, again without the 520,00.
    EXPECT_TRUE(control.contains("Sum butikk: 11 135,20")) << control.toStdString();
    // The date is accepted in ISO form, not in the form that the reports print.
    EXPECT_EQ(post(xz, R"({"date":"05.03.2026"})").status, 400);
}

// The till's reports in the language the client asks in: every text they print, in each of the
// seven languages; the values, the store's and till's names and the payment methods as they are.
TEST_F(StandinReports, TheTillReportsPrintEveryTextInTheLanguageAskedFor)
{
    struct Words {
        QByteArray language;
        QStringList x;       // the open till's report at 10:30
        QStringList z;       // after the close at 23:50
        QStringList closed;  // a day the till was not open
        QStringList control; // the store's cash control report
    };
    // In "Till 1 - Kasse 1" the first half is translated and the second is the till's stored name.
    // Cash sales stop at the clock, so 10:30 gives 9 337,20 and 1 500,00 + 9 337,20 = 10 837,20
    // expected. The payments total of 11 135,20 already includes the invoice settled at 23:30.
    const QList<Words> cases = {
        {"en",
         {"X report", "Till 1 - Kasse 1", "Date: 05.03.2026", "Opened: 05.03.2026 08:00 by", "Float: 1 500,00",
          "Cash sales: 9 337,20", "Withdrawn: 0,00", "Expected in the till: 10 837,20",
          "Payments:", "Total payments: 11 135,20"},
         {"Z report", "Closed: 05.03.2026 23:50 by", "Counted: 2 020,00", "Difference: "},
         {"The till was not open this day."},
         {"Cash control", "Till 1 - Kasse 1", "Till total: 11 135,20", "Store total: 11 135,20"}},
        {"nb",
         {"X-rapport", "Kasse 1 - Kasse 1", "Dato: 05.03.2026", "Åpnet: 05.03.2026 08:00 av", "Veksel: 1 500,00",
          "Kontantsalg: 9 337,20", "Uttak: 0,00", "Forventet i kassen: 10 837,20",
          "Betalinger:", "Sum betalinger: 11 135,20"},
         {"Z-rapport", "Lukket: 05.03.2026 23:50 av", "Opptalt: 2 020,00", "Differanse: "},
         {"Kassen var ikke åpen denne dagen."},
         {"Kasseavstemming", "Kasse 1 - Kasse 1", "Sum kasse: 11 135,20", "Sum butikk: 11 135,20"}},
        {"nn",
         {"X-rapport", "Kasse 1 - Kasse 1", "Dato: 05.03.2026", "Opna: 05.03.2026 08:00 av", "Veksel: 1 500,00",
          "Kontantsal: 9 337,20", "Uttak: 0,00", "Venta i kassa: 10 837,20",
          "Betalingar:", "Sum betalingar: 11 135,20"},
         {"Z-rapport", "Lukka: 05.03.2026 23:50 av", "Opptalt: 2 020,00", "Differanse: "},
         {"Kassa var ikkje open denne dagen."},
         {"Kasseavstemming", "Kasse 1 - Kasse 1", "Sum kasse: 11 135,20", "Sum butikk: 11 135,20"}},
        {"sv",
         {"X-rapport", "Kassa 1 - Kasse 1", "Datum: 05.03.2026", "Öppnad: 05.03.2026 08:00 av", "Växelkassa: 1 500,00",
          "Kontantförsäljning: 9 337,20", "Uttag: 0,00", "Förväntat i kassan: 10 837,20",
          "Betalningar:", "Summa betalningar: 11 135,20"},
         {"Z-rapport", "Stängd: 05.03.2026 23:50 av", "Räknat: 2 020,00", "Differens: "},
         {"Kassan var inte öppen den här dagen."},
         {"Kassaavstämning", "Kassa 1 - Kasse 1", "Summa kassa: 11 135,20", "Summa butik: 11 135,20"}},
        {"da",
         {"X-rapport", "Kasse 1 - Kasse 1", "Dato: 05.03.2026", "Åbnet: 05.03.2026 08:00 af", "Byttepenge: 1 500,00",
          "Kontantsalg: 9 337,20", "Udtag: 0,00", "Forventet i kassen: 10 837,20",
          "Betalinger:", "Sum betalinger: 11 135,20"},
         {"Z-rapport", "Lukket: 05.03.2026 23:50 af", "Optalt: 2 020,00", "Forskel: "},
         {"Kassen var ikke åben denne dag."},
         {"Kasseafstemning", "Kasse 1 - Kasse 1", "Sum kasse: 11 135,20", "Sum butik: 11 135,20"}},
        {"de",
         {"X-Bericht", "Kasse 1 - Kasse 1", "Datum: 05.03.2026", "Geöffnet: 05.03.2026 08:00 von",
          "Wechselgeld: 1 500,00", "Barverkäufe: 9 337,20", "Entnahme: 0,00", "Erwartet in der Kasse: 10 837,20",
          "Zahlungen:", "Summe Zahlungen: 11 135,20"},
         {"Z-Bericht", "Geschlossen: 05.03.2026 23:50 von", "Gezählt: 2 020,00", "Differenz: "},
         {"Die Kasse war an diesem Tag nicht geöffnet."},
         {"Kassenabgleich", "Kasse 1 - Kasse 1", "Summe Kasse: 11 135,20", "Summe Filiale: 11 135,20"}},
        {"fi",
         {"X-raportti", "Kassa 1 - Kasse 1", "Päivämäärä: 05.03.2026", "Avattu: 05.03.2026 08:00,",
          "Vaihtokassa: 1 500,00", "Käteismyynti: 9 337,20", "Nosto: 0,00", "Odotettu kassassa: 10 837,20",
          "Maksut:", "Maksut yhteensä: 11 135,20"},
         {"Z-raportti", "Suljettu: 05.03.2026 23:50,", "Laskettu: 2 020,00", "Erotus: "},
         {"Kassa ei ollut auki tänä päivänä."},
         {"Kassantarkastus", "Kassa 1 - Kasse 1", "Kassa yhteensä: 11 135,20", "Myymälä yhteensä: 11 135,20"}},
    };
    const QString xz = "/stores/store-demo-1/tills/till-demo-1/xzreport/download";
    const QString control = "/reports/cashcontrolreport/stores/store-demo-1";
    const QByteArray day = R"({"date":"2026-03-05"})";
    const QByteArray dayBefore = R"({"date":"2026-03-04"})";
    clock = reportLocal(5, 8);
    ASSERT_EQ(post("/stores/store-demo-1/till/status", R"({"status":"OPEN","cashAmount":150000})").status, 200);
    clock = reportLocal(5, 10, 30);
    // The X reports have to be fetched in all languages before the till closes, because the same
    // request gives a Z report afterwards. They are kept by language for the comparison below.
    QHash<QByteArray, QString> x;
    for (const Words& w : cases)
        x[w.language] = pdfText(post(xz, day, {}, w.language));
    clock = reportLocal(5, 23, 50);
    ASSERT_EQ(post("/stores/store-demo-1/till/status", R"({"status":"CLOSED","cashAmount":202000})").status, 200);
    for (const Words& w : cases) {
        SCOPED_TRACE(w.language.toStdString());
        const QString z = pdfText(post(xz, day, {}, w.language));
        const QString closed = pdfText(post(xz, dayBefore, {}, w.language));
        const QString cash = pdfText(post(control, day, {}, w.language));
        const std::vector<std::tuple<const char*, QStringList, QString>> reports = {
            {"X", w.x, x[w.language]},
            // The Z report prints what the X report did, but the till's expected cash.
            {"Z", w.x.mid(1, 6) + w.x.mid(8) + w.z, z},
            {"not open", w.closed, closed},
            {"cash control", w.control, cash}};
        for (const auto& [report, texts, text] : reports)
            for (const QString& expected : texts)
                EXPECT_TRUE(text.contains(expected))
                    << report << " report lacks \"" << expected.toStdString() << "\":\n"
                    << text.toStdString();
        // Nothing of another language's words is left in it.
        for (const Words& other : cases) {
            if (other.language == w.language)
                continue;
            for (const QString& word : other.x + other.z + other.control)
                if (!w.x.contains(word) && !w.z.contains(word) && !w.control.contains(word)) {
                    // Keeps the words before the first colon, and the colon itself when there is
                    // one, since the values are the same in all languages. The colon matters:
                    // without it the Nynorsk "Kontantsal" would match the start of "Kontantsalg"
                    // and pass as a shared label.
                    const QString label =
                        word.section(u':', 0, 0) + (word.contains(u':') ? QStringLiteral(":") : QString());
                    // Related languages share labels although the whole texts differ. Danish
                    // "Lukket: 05.03.2026 23:50 af" is not a Norwegian text, but "Lukket:" is, so
                    // it cannot count as a leftover.
                    bool sharedLabel = false;
                    for (const QString& own : w.x + w.z + w.control)
                        sharedLabel = sharedLabel || own.startsWith(label);
                    if (!sharedLabel)
                        EXPECT_FALSE(z.contains(label) || x[w.language].contains(label) || cash.contains(label))
                            << other.language.toStdString() << "'s \"" << label.toStdString() << "\" is left";
                }
        }
    }
}

// Foreign cash taken at the till shows in its own currency beside what it was taken for.
TEST_F(StandinReports, TheXzReportShowsForeignCashInItsOwnCurrency)
{
    clock = reportLocal(5, 8);
    const QString store = "/tenants/tenant-demo/stores/store-demo-1";
    ASSERT_EQ(server.answer("POST", store + "/till/status", access, R"({"status":"OPEN","cashAmount":150000})").status,
              200);
    const auto made = server.answer("POST", store + "/orders", access, R"({"type":"ORDER","vatFree":false})");
    ASSERT_EQ(made.status, 200) << made.body.constData();
    const QString order = reportAnswerObject(made).value("orderUid").toString();
    ASSERT_EQ(server
                  .answer("POST", store + "/orders/" + order + "/items", access,
                          R"({"productUid":"product-demo-1","quantityOrdered":100})")
                  .status,
              200);
    // 300,00 SEK at 0,95 pays 285,00 of it; the rest in kroner.
    const auto sek = server.answer(
        "POST", store + "/orders/" + order + "/settlements", access,
        R"({"amount":30000,"storePaymentMethodUid":"payment-method-demo-FOREIGN_CASH","settlementUid":"pay-sek",
            "parameters":[{"key":"CURRENCY","value":"SEK"}]})");
    ASSERT_EQ(sek.status, 201) << sek.body.constData();
    const QString x =
        pdfText(post("/stores/store-demo-1/tills/till-demo-1/xzreport/download", R"({"date":"2026-03-05"})"));
    EXPECT_TRUE(x.contains("Utenlandsk valuta: 285,00 (300,00 SEK)")) << x.toStdString();
}

TEST_F(StandinReports, TheSeededHistoryIsSettledSalesOfTheDemoSellers)
{
    // Puts back the settings that SetUp removed, which turns the generated history on for this
    // test.
    server.store().table(report_figures::kReportHistory).put("settings", tallyra::api::Json{{"days", 60}});
    const auto history = report_figures::historyOrders(server.store(), clock);
    ASSERT_GT(history.size(), 60 * 2);
    // Generated again from the same store and clock, the history must be identical, since order
    // ids picked from one call are used in later requests.
    EXPECT_EQ(history, report_figures::historyOrders(server.store(), clock)) << "the same every time";
    // 27 days of January, 28 of February and 5 of March make the 60 days of the setting, up to the
    // day before the clock.
    const QByteArray sixtyDays =
        R"({"fromDateTime":"2026-01-05T00:00:00.000Z","toDateTime":"2026-03-05T23:59:59.999Z"})";
    const QJsonObject sellers =
        fits(post("/reports/turnover/stores/store-demo-1/users", sixtyDays), "TenantUserReportTurnoverResponse");
    EXPECT_EQ(sellers.value("items").toArray().size(), 4) << "Kari, Ola, Emma and Nora; not the support account";
    const QString someOrder = history.front().orderUid;
    EXPECT_EQ(server
                  .answer("GET", "/tenants/tenant-demo/stores/" + history.front().storeUid + "/orders/" + someOrder,
                          access, {})
                  .status,
              200);
}

// A settled sale of the history is an order of the store like any other: it prints, its invoice
// takes a change, the workshop reads it, and the reports still count it once, changed.
TEST_F(StandinReports, ASettledSaleOfTheHistoryTakesTheOperationsOfAnyOrderAndIsCountedOnce)
{
    server.store().table(report_figures::kReportHistory).put("settings", tallyra::api::Json{{"days", 60}});
    const auto history = report_figures::historyOrders(server.store(), clock);
    // Looks for a sale with a customer and a settlement, since the test changes that settlement
    // later. The iterator points into the local history, which stays as it was when the server's
    // own history shrinks.
    const auto invoice = std::find_if(history.begin(), history.end(), [](const auto& o) {
        return o.storeUid == u"store-demo-1" && !o.customerUid.isEmpty() && !o.settlements.isEmpty();
    });
    ASSERT_NE(invoice, history.end());
    const QString order = "/stores/store-demo-1/orders/" + invoice->orderUid;
    const QByteArray sixtyDays =
        R"({"fromDateTime":"2026-01-05T00:00:00.000Z","toDateTime":"2026-03-05T23:59:59.999Z"})";
    const auto sellersBefore = sumsOfRows(
        fits(post("/reports/turnover/stores/store-demo-1/users", sixtyDays), "TenantUserReportTurnoverResponse")
            .value("items")
            .toArray());
    // Two empty lists would also have equal sums, so the comparison at the end needs real turnover
    // here.
    ASSERT_GT(sellersBefore.turnover, 0);

    const auto printed = post(order + "/print", R"({"type":"EXCHANGENOTE","printerUid":"printer-demo-receipt-1"})");
    EXPECT_EQ(printed.status, 200) << printed.body.constData();
    const auto cases =
        server.answer("GET", "/tenants/tenant-demo/orders/" + invoice->orderUid + "/serviceorders", access, {});
    EXPECT_EQ(cases.status, 200) << cases.body.constData();

    const QString settlement = order + "/settlements/" + invoice->settlements.front().settlementUid;
    const auto changed = server.answer("PUT", "/tenants/tenant-demo" + settlement, access,
                                       R"({"parameters":[{"key":"DUE_DATE","value":"2026-04-01"}]})");
    ASSERT_EQ(changed.status, 200) << changed.body.constData();
    const auto read = server.answer("GET", "/tenants/tenant-demo" + settlement, access, {});
    ASSERT_EQ(read.status, 200) << read.body.constData();
    EXPECT_TRUE(read.body.contains("2026-04-01")) << "the change is kept: " << read.body.constData();

    // The sale has left the generated history by now. Were it still there, the reports would find
    // it in both places.
    EXPECT_EQ(report_figures::historyOrders(server.store(), clock).size(), history.size() - 1)
        << "the changed sale is read from the orders table from now on";
    const auto sellersAfter = sumsOfRows(
        fits(post("/reports/turnover/stores/store-demo-1/users", sixtyDays), "TenantUserReportTurnoverResponse")
            .value("items")
            .toArray());
    // A sale counted twice would raise the sums and a lost one would lower them. The new due date
    // changes no amount, so they must be exactly equal.
    EXPECT_EQ(sellersAfter, sellersBefore) << "counted once";
}

// The turnover report's own words, the row of lines without a product group and the rows of a
// product's orders, in the language the client asks in; the groups' and products' names as they are.
TEST_F(StandinReports, TheTurnoverReportNamesItsOwnRowsInTheLanguageAskedFor)
{
    server.store()
        .table(report_figures::kReportProducts)
        .insertNew("product-report-ugruppert", tallyra::api::Json::parse(R"({"productUid":"product-report-ugruppert",
            "name":"Gavepapir","sku":"GP-1","productGroupUid":"","price":4900,"cost":1000})"));
    // The sales of SetUp in this store fall under Sykler or Utstyr. This one gives the report its
    // row for lines without a group.
    report_figures::SoldSale loose;
    loose.storeUid = "store-demo-1";
    loose.tenantUserUid = "user-demo-1";
    loose.createdAt = reportLocal(5, 12);
    loose.settledAt = reportLocal(5, 12, 5);
    loose.lines = {{"product-report-ugruppert", 1, {}, 0}};
    report_figures::addSale(server.store(), loose);
    // Looks up an order's number through the API, since the report rows show the number while the
    // fixture keeps the uid.
    const auto numberOf = [this](const QString& orderUid) {
        return reportAnswerObject(
                   server.answer("GET", "/tenants/tenant-demo/stores/store-demo-1/orders/" + orderUid, access, {}))
            .value("orderNumber")
            .toString();
    };
    const QString a = numberOf(orderA);
    const QString b = numberOf(orderB);
    // With an empty number the expected text would be just the word for order, so the test stops
    // here instead.
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());

    const struct {
        QByteArray language;
        QString noGroup;
        QString order; // "%1": the order's number
    } cases[] = {
        {"nb", "Uten varegruppe", "Ordre %1"},       {"nn", "Utan varegruppe", "Ordre %1"},
        {"en", "Without product group", "Order %1"}, {"de", "Ohne Warengruppe", "Auftrag %1"},
        {"sv", "Utan varugrupp", "Order %1"},        {"da", "Uden varegruppe", "Ordre %1"},
        {"fi", "Ei tuoteryhmää", "Tilaus %1"},       {"de-DE,de;q=0.9,en;q=0.8", "Ohne Warengruppe", "Auftrag %1"},
    };
    const QString store = "/reports/turnover/stores/store-demo-1";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language.toStdString());
        const QJsonArray groups =
            fits(post(store + "/product-groups", wallClockDay(), {}, c.language), "TurnoverResponseProductGroup")
                .value("items")
                .toArray();
        QStringList names;
        for (const auto& g : groups)
            names << g.toObject().value("text").toString();
        // Sorted by name as read: the group-less row's place depends on its words.
        names.sort(Qt::CaseInsensitive);
        QStringList expected{"Sykler", "Utstyr", c.noGroup};
        expected.sort(Qt::CaseInsensitive);
        EXPECT_EQ(names, expected);
        const QJsonArray orders = fits(post(store + "/product-groups/pg-utstyr/products/product-demo-1/orders",
                                            wallClockDay(), {}, c.language),
                                       "TurnoverResponse")
                                      .value("items")
                                      .toArray();
        ASSERT_EQ(orders.size(), 2);
        // The orders come oldest first, as in the level test. The added sale has a different
        // product and is not listed here.
        EXPECT_EQ(orders[0].toObject().value("text").toString(), c.order.arg(a));
        EXPECT_EQ(orders[1].toObject().value("text").toString(), c.order.arg(b));
    }
}

} // namespace
