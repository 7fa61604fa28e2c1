#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include <nlohmann/json.hpp>

#include "standin/api_table.h"
#include "standin/paging.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

const QString kStore = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1");

Json frameJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// A table name for these tests alone, so counts start at 0 whatever the demo data holds.
const QString kFrameReceivements = QStringLiteral("frameReceivements");

// A server on a fixed clock with a linked device and a signed-in user.
class StandinFrame : public ::testing::Test {
protected:
    StandinFrame()
    {
        StandinServer::Options o;
        // A fixed time makes the server's answers independent of when the tests run.
        o.now = [] { return QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC); };
        // Set before the server exists, so the link and the sign-in below become the first two
        // lines; the log test counts on that.
        o.log = [this](const QString& line) { logLines.append(line); };
        server = std::make_unique<StandinServer>(o);
        const auto link =
            server->answer("POST", "/device/DEMO1234/link", {},
                           R"({"appId":")" + tallyra::api::ApiConfig::applicationId().toUtf8()
                               + R"(","userCode":"1001","password":"demo1001","systemInformation":"Test PC"})");
        deviceToken = "Bearer " + QByteArray::fromStdString(frameJson(link).value("token", ""));
        // The device is linked by 1001, but the user who works on it is 1002, signed in with the
        // PIN 2345. All requests of get() and post() are made as 1002.
        const auto signIn = server->answer("POST", "/account", deviceToken, R"({"userCode":"1002","password":"2345"})");
        // ASSERT cannot be used in a constructor, so a failed sign-in is reported here and the
        // test still runs.
        EXPECT_EQ(signIn.status, 200) << signIn.body.constData();
        userToken = "Bearer " + QByteArray::fromStdString(frameJson(signIn).value("accessToken", ""));
    }

    Answer get(const QString& target) { return server->answer("GET", target, userToken, {}); }
    Answer post(const QString& target, const QByteArray& body)
    {
        return server->answer("POST", target, userToken, body);
    }

    // An error body has exactly two keys, code and a message that is a text. The size check fails
    // if anything more is sent.
    static void expectError(const Answer& a, int status, const std::string& code)
    {
        EXPECT_EQ(a.status, status) << a.body.constData();
        const Json body = frameJson(a);
        EXPECT_EQ(body.value("code", ""), code) << a.body.constData();
        EXPECT_TRUE(body.contains("message") && body["message"].is_string());
        EXPECT_EQ(body.size(), 2u);
    }

    // Receivements booked under their client-made uid, in a table of their own (not the demo's
    // receivements).
    void teachReceivements()
    {
        server->operations().replace("createReceivement", [](Call& call) {
            // Written before the uid is checked, on purpose: if insertNew() then refuses a
            // repeated uid, this row must be undone as well. The key is the current number of
            // rows: "0", "1" and so on.
            call.store.table("bookings").put(QString::number(call.store.table("bookings").size()), call.body);
            const QString uid = QString::fromStdString(call.body.value("receivementUid", ""));
            // Unlike put(), this refuses a uid that is already there, and the refusal leaves the
            // handler before it can answer.
            call.store.table(kFrameReceivements).insertNew(uid, call.body);
            return jsonAnswer(call.body);
        });
        server->operations().replace("listReceivements", [](Call& call) {
            QList<Json> rows;
            for (const auto& [uid, row] : call.store.table(kFrameReceivements).rows())
                rows.append(row);
            // The names are the only values that sortBy may take, and the comparators give the
            // ascending order. They read the field with a const [], so rows sorted by packingList
            // must have one.
            const SortKeys<Json> keys = {
                {"receivementUid",
                 [](const Json& a, const Json& b) { return a["receivementUid"] < b["receivementUid"]; }},
                {"packingList", [](const Json& a, const Json& b) { return a["packingList"] < b["packingList"]; }}};
            // The query is read and checked first, against the names of the keys; the 2 is the
            // page size when the request names none.
            const auto [items, paging] = pageOf(rows, PageRequest::read(call.query(), sortKeyNames(keys), 2), keys);
            Json out{{"items", Json::array()}, {"paging", paging.toJson()}};
            // Only the uids are sent, so the tests can compare a page with a short list.
            for (const Json& i : items)
                out["items"].push_back(i["receivementUid"]);
            return jsonAnswer(out);
        });
    }

    // Made in the constructor body, once the options with their clock and log are ready.
    std::unique_ptr<StandinServer> server;
    // Both tokens include the "Bearer " prefix, seven characters that the log test cuts off.
    QByteArray deviceToken;
    QByteArray userToken;
    QStringList logLines;
};

} // namespace

TEST_F(StandinFrame, AnOperationNotTaughtYetNamesItself)
{
    // Every operation the client calls is taught; one is unlearned here to stand for those not taught yet.
    server->operations().forget(QStringLiteral("sendEmailOfReceivement"));
    const QString untaught = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/receivements/rcv-1/email");
    const QByteArray mail =
        R"({"recepients":["a@b.example"],"subject":"S","body":"B","includePDF":true,"attachments":[]})";
    // An operation that is described but has no handler gives 501, which sets it apart from the
    // 404 of an unknown path.
    expectError(post(untaught, mail), 501, "NotImplemented");
    EXPECT_EQ(frameJson(post(untaught, mail))["message"], "sendEmailOfReceivement");
    // The token is checked first; a path the description lacks is not found.
    expectError(server->answer("POST", untaught, {}, mail), 401, "ErrInvalidToken");
    expectError(get("/tenants/tenant-demo/nothing-here"), 404, "ErrNotFound");
}

TEST_F(StandinFrame, EveryOperationOfTheDescriptionIsRoutedToItself)
{
    const ApiTable& table = ApiTable::description();
    // A lower bound, so that a description that failed to load does not pass with an empty loop.
    ASSERT_GT(table.operations().size(), 300);
    for (const Operation& op : table.operations()) {
        QStringList segments;
        // Stands in for a path parameter. A literal segment cannot hold a slash, so "s/1" equals
        // none of them and only a template can take it.
        for (const QString& s : op.segments)
            segments.append(s.startsWith(u'{') ? QStringLiteral("s/1") : s);
        // The segments go in already split, so the slash in "s/1" does not divide it again.
        const auto m = table.match(op.method, segments);
        ASSERT_TRUE(m) << op.operationId.toStdString();
        EXPECT_EQ(m->operation->operationId, op.operationId);
    }
}

TEST_F(StandinFrame, LiteralSegmentsWinOverTemplates)
{
    struct Case {
        const char* method;
        const char* path;
        const char* operationId;
        // Left empty where only the operation matters; the parameters are then not compared.
        QHash<QString, QString> parameters;
    };
    // "numbers/events" fits both a number look-up with the number "events" and the events of an
    // order called "numbers"; the literal that comes first decides. With POST .../numbers/move
    // only the template fits, so "numbers" is taken as the order's uid. HEAD is routed to the GET
    // operation.
    const Case cases[] = {
        {"GET",
         "/tenants/t/stores/s/serviceorders/numbers/events",
         "getServiceOrderByNumber",
         {{"tenantUid", "t"}, {"storeUid", "s"}, {"serviceOrderNumber", "events"}}},
        {"GET", "/tenants/t/stores/s/serviceorders/so-1/events", "listServiceOrderEvents", {}},
        // Only the template has this method.
        {"POST",
         "/tenants/t/stores/s/serviceorders/numbers/move",
         "moveServiceOrder",
         {{"tenantUid", "t"}, {"storeUid", "s"}, {"serviceOrderUid", "numbers"}}},
        {"GET", "/tenants/t/stores/s/serviceorders/settings", "getStoreServiceSettings", {}},
        {"GET", "/tenants/t/stores/s/serviceorders/so-1", "getServiceOrder", {}},
        {"HEAD", "/health", "getHealth", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Skipping empty parts drops the piece before the leading slash.
        const auto m = ApiTable::description().match(c.method, QString(c.path).split(u'/', Qt::SkipEmptyParts));
        ASSERT_TRUE(m);
        EXPECT_EQ(m->operation->operationId, c.operationId);
        if (!c.parameters.isEmpty()) {
            EXPECT_EQ(m->pathParameters, c.parameters);
        }
    }
}

TEST_F(StandinFrame, EachOperationAsksForTheTokenOfItsSecurityScheme)
{
    const ApiTable& table = ApiTable::description();
    EXPECT_EQ(table.find("getHealth")->token, TokenKind::None);
    EXPECT_EQ(table.find("linkPhysicalDevice")->token, TokenKind::None);
    EXPECT_EQ(table.find("requestDeviceToken")->token, TokenKind::None);
    EXPECT_EQ(table.find("getDeviceInfo")->token, TokenKind::Device);
    EXPECT_EQ(table.find("listDeviceUsers")->token, TokenKind::Device);
    EXPECT_EQ(table.find("accountLogin")->token, TokenKind::Device);
    EXPECT_EQ(table.find("listCountries")->token, TokenKind::User);
    EXPECT_EQ(table.find("createReceivement")->token, TokenKind::User);

    // A user token opens no device operation, a device token no user operation, and a user's
    // token opens only the user's own tenant and stores.
    teachReceivements();
    // The wrong kind of token gives 401, as if there were none. The right kind used for a foreign
    // tenant or store gives 403.
    expectError(server->answer("GET", "/device", userToken, {}), 401, "ErrInvalidToken");
    expectError(server->answer("GET", kStore + "/receivements", deviceToken, {}), 401, "ErrInvalidToken");
    expectError(get("/tenants/other-tenant/stores/store-demo-1/receivements"), 403, "ErrForbidden");
    expectError(get("/tenants/tenant-demo/stores/store-demo-2/receivements"), 403, "ErrForbidden");
    EXPECT_EQ(get(kStore + "/receivements").status, 200);
}

TEST_F(StandinFrame, ABodyThatDoesNotFitItsRecordNamesTheKeyPath)
{
    teachReceivements();
    struct Case {
        const char* body;
        const char* path;
    };
    // List positions count from 0, so items[1] is the second item. In the row with "unitCost":null
    // the message names status, because the null before it counts as absent and is no error.
    const Case cases[] = {
        {R"({"receivementUid":7})", "at receivementUid: expected a text, got a number"},
        {R"({"items":{"quantity":1}})", "at items: expected a list"},
        {R"({"items":[{"quantity":1},{"quantity":"2"}]})", "at items[1].quantity: expected an integer, got a text"},
        {R"({"items":[{"quantity":1},{"note":"no quantity"}]})", "at items[1].quantity: missing"},
        {R"({"items":[{"quantity":1,"unitCost":null}],"status":"SHIPPED_BY_OWL"})",
         "at status: \"SHIPPED_BY_OWL\" is no"},
        {R"({"expectedArrival":"next tuesday"})", "at expectedArrival: \"next tuesday\" is no date-time"},
        {R"([1,2])", "The body is not a JSON object"},
        {R"({"receivementUid":)", "The body is not a JSON object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const Answer a = post(kStore + "/receivements", c.body);
        expectError(a, 400, "ErrBadRequest");
        // Looks for the expected words anywhere in the message, so a row may give just the start
        // of a longer text.
        EXPECT_NE(frameJson(a).value("message", "").find(c.path), std::string::npos) << a.body.constData();
    }
    // A body that does not fit must be refused before the handler runs, so none of the cases has
    // left a row.
    EXPECT_EQ(server->store().table(kFrameReceivements).size(), 0);
    // Keys the record lacks are left alone; null counts as absent.
    EXPECT_EQ(post(kStore + "/receivements", R"({"receivementUid":"r-1","extra":true,"externalId":null})").status, 200);
}

TEST_F(StandinFrame, RepeatedAndListQueryKeysReachTheHandler)
{
    // Filled by the handler below, so the test sees the query just as a handler gets it.
    Query seen;
    server->operations().replace("listReceivements", [&](Call& call) {
        seen = call.query();
        return emptyAnswer();
    });
    // One target with all the forms: a repeated key, a comma list with a trailing comma, %2B for a
    // plus sign, + for a space, and a key without a value. The ASSERT makes sure that the handler
    // ran, or seen would still be empty.
    ASSERT_EQ(get(kStore + "/receivements?status=OPEN&status=RECEIVED&assetUids=a,b,&note=x%2By+z&flag").status, 204);
    EXPECT_EQ(seen.values("status"), (QStringList{"OPEN", "RECEIVED"}));
    // list() joins both forms: repeated keys stay separate entries and commas split, and the empty
    // piece after "a,b," is dropped.
    EXPECT_EQ(seen.list("status"), (QStringList{"OPEN", "RECEIVED"}));
    EXPECT_EQ(seen.list("assetUids"), (QStringList{"a", "b"}));
    EXPECT_EQ(seen.value("note"), "x+y z");
    EXPECT_EQ(seen.value("flag"), "");
    // A missing key gives no value, while flag, which is there without one, gives an empty text.
    EXPECT_FALSE(seen.value("missing"));
    EXPECT_TRUE(seen.list("missing").isEmpty());
    // The server's record of received requests keeps repeated keys too, not just the last one.
    EXPECT_EQ(server->received().last().query.values("status").size(), 2);
}

TEST_F(StandinFrame, PagesCountFromOneAndSortOnlyByTheAreasKeys)
{
    teachReceivements();
    // Booked out of order, so that the order of booking and the sorted order differ in the cases
    // below.
    for (const char* uid : {"r-3", "r-1", "r-5", "r-2", "r-4"})
        ASSERT_EQ(post(kStore + "/receivements", QByteArray(R"({"receivementUid":")") + uid + "\"}").status, 200);

    struct Case {
        const char* query;
        Json items;
        qint64 pageNumber;
        qint64 pageSize;
    };
    // With five rows and a page size of 2, page 3 skips 4 rows and holds the last one; page 4 is
    // empty but no error. Descending by uid with size 3, the first page is r-5, r-4, r-3 and the
    // second r-2, r-1. An empty sortBy counts as none and keeps the order of booking.
    const Case cases[] = {
        {"", Json{"r-3", "r-1"}, 1, 2},
        {"?pageNumber=3", Json{"r-4"}, 3, 2},
        {"?pageNumber=4", Json::array(), 4, 2},
        {"?pageNumber=2&pageSize=10", Json::array(), 2, 10},
        {"?sortBy=receivementUid&pageSize=3", Json{"r-1", "r-2", "r-3"}, 1, 3},
        {"?sortBy=receivementUid&sortDirection=DESC&pageNumber=2&pageSize=3", Json{"r-2", "r-1"}, 2, 3},
        {"?sortBy=&pageSize=1", Json{"r-3"}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const Json page = frameJson(get(kStore + "/receivements" + c.query));
        EXPECT_EQ(page["items"], c.items);
        // The total is 5 on every page, also on an empty one, and the page number comes back as
        // asked.
        EXPECT_EQ(page["paging"], (Json{{"pageNumber", c.pageNumber}, {"pageSize", c.pageSize}, {"totalCount", 5}}));
    }

    // Sort keys are matched with their case. The last query has the largest 64-bit number as its
    // page: the rows to skip would be (n - 1) * 2, which does not fit, so it must be refused and
    // not wrap round to some other page.
    const char* refused[] = {"?sortBy=createdAt",
                             "?sortBy=receivementuid",
                             "?sortDirection=UP",
                             "?pageNumber=0",
                             "?pageSize=-1",
                             "?pageNumber=two",
                             "?pageNumber=9223372036854775807&pageSize=2"};
    for (const char* q : refused) {
        SCOPED_TRACE(q);
        const Answer a = get(kStore + "/receivements" + q);
        expectError(a, 400, "ErrBadRequest");
    }
    // The refusal lists the allowed keys, in the order in which the handler gives them.
    EXPECT_NE(frameJson(get(kStore + "/receivements?sortBy=createdAt"))
                  .value("message", "")
                  .find("receivementUid, packingList"),
              std::string::npos);
}

TEST_F(StandinFrame, ARepeatedClientUidIsRefusedAndBooksNothing)
{
    teachReceivements();
    // The uid is made by the client, so a request sent twice carries the same one and can be
    // recognised.
    const QByteArray body = R"({"receivementUid":"3b1c9c1e-0f6e-4f4e-9d59-2f1f0c6d7a10","items":[{"quantity":2}]})";
    ASSERT_EQ(post(kStore + "/receivements", body).status, 200);
    const Answer again = post(kStore + "/receivements", body);
    expectError(again, 409, "ErrDuplicatePrimaryKey");
    // The handler had booked a line before the refusal: it is gone again.
    EXPECT_EQ(server->store().table(kFrameReceivements).size(), 1);
    // The second request had put a row "1" beside row "0" before it was refused; a count of 2
    // would mean that a refused request leaves traces.
    EXPECT_EQ(server->store().table("bookings").size(), 1);
}

TEST_F(StandinFrame, TheLogNamesOperationsAndNoSecret)
{
    get("/tenants/tenant-demo/nothing-here");
    server->answer("POST", "/device/DEMO1234/link", {},
                   R"({"appId":"x","userCode":"1003","password":"demo1003","systemInformation":"PC"})");
    // Two lines come from the constructor, and at least one more from the two requests above. The
    // ASSERT also covers the indexing that follows.
    ASSERT_GE(logLines.size(), 3);
    EXPECT_EQ(logLines[0], "POST linkPhysicalDevice -> 200");
    EXPECT_EQ(logLines[1], "POST accountLogin -> 200");
    for (const QString& line : logLines) {
        // "demo100" is the common start of the passwords used. From each token 20 characters are
        // taken after "Bearer ", so a line with a shortened token is caught too. "nothing-here"
        // stands for the path of an unknown request, which must not be logged either.
        for (const QString& secret :
             {QStringLiteral("demo100"), QStringLiteral("2345"), QStringLiteral("DEMO1234"),
              QString::fromLatin1(userToken.mid(7, 20)), QString::fromLatin1(deviceToken.mid(7, 20)),
              server->store().devices[0].refreshTokenDigest, QStringLiteral("nothing-here")})
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
    }
}
