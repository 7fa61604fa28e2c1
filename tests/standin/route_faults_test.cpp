#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "support/pump.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

Json faultsJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// Kari signed in on Kasse 1 of Storgata; the customer groups serve as an ordinary write.
class StandinRouteFaults : public ::testing::Test {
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
        const QByteArray device = "Bearer " + QByteArray::fromStdString(faultsJson(linked).value("token", ""));
        const auto login = server.answer("POST", "/account", device, R"({"userCode":"1001","password":"demo1001"})");
        ASSERT_EQ(login.status, 200) << login.body.constData();
        access = "Bearer " + QByteArray::fromStdString(faultsJson(login).value("accessToken", ""));
    }
    Answer createGroup(const QString& name)
    {
        return server.answer("POST", "/tenants/tenant-demo/customer-groups", access,
                             QByteArray::fromStdString(Json{{"name", name.toStdString()}}.dump()));
    }
    bool groupKept(const QString& name)
    {
        const Json list = faultsJson(server.answer("GET", "/tenants/tenant-demo/customer-groups", access, {}));
        for (const Json& g : list.value("items", Json::array()))
            if (g.value("name", "") == name.toStdString())
                return true;
        return false;
    }
    Answer control(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/_standin/" + path, {}, body);
    }

    StandinServer server;
    QByteArray access;
};

} // namespace

TEST_F(StandinRouteFaults, EachFaultSpoilsTheNextCallAfterOrInsteadOfApplyingIt)
{
    using K = RouteFault::Kind;
    using D = Answer::Delivery;
    struct Case {
        const char* name;
        RouteFault fault;
        int status;
        D delivery;
        const char* code; // the error body's code; "" none, "-" the handler's own body, "?" no JSON
        bool kept;
    } cases[] = {
        {"lost", {K::Lost}, 504, D::Send, "", true},
        {"silent", {K::Silent}, 0, D::Silent, "", true},
        {"drop", {K::Drop}, 0, D::Drop, "", true},
        {"refuse 500", {K::Refuse, 500}, 500, D::Send, "ErrInternal", false},
        {"refuse 409",
         {K::Refuse, 409, "ErrDuplicatePrimaryKey", "taken"},
         409,
         D::Send,
         "ErrDuplicatePrimaryKey",
         false},
        {"status with body", {K::Status, 502, "ErrBadGateway", "late"}, 502, D::Send, "ErrBadGateway", true},
        {"status keeps the answer", {K::Status, 202}, 202, D::Send, "-", true},
        {"damaged", {K::Damaged}, 200, D::Send, "?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Gruppe %1").arg(QLatin1String(c.name));
        server.faultRoute("createCustomerGroup", c.fault);
        const Answer a = createGroup(name);
        EXPECT_EQ(a.status, c.status);
        EXPECT_EQ(a.delivery, c.delivery);
        const Json body = faultsJson(a);
        if (QByteArray(c.code) == "-") {
            EXPECT_EQ(body.value("name", ""), name.toStdString());
        } else if (QByteArray(c.code) == "?") {
            EXPECT_TRUE(body.is_discarded()) << a.body.constData();
            EXPECT_FALSE(a.body.isEmpty());
            EXPECT_TRUE(a.body.startsWith('{'));
        } else if (*c.code) {
            EXPECT_EQ(body.value("code", ""), c.code);
        } else {
            EXPECT_TRUE(a.body.isEmpty());
        }
        EXPECT_EQ(groupKept(name), c.kept);
        // Once: the next call is answered as always.
        EXPECT_EQ(createGroup(name + " igjen").status, 200);
    }
}

TEST_F(StandinRouteFaults, ALateCallIsAppliedOnlyWhenItsHeldAnswerLeaves)
{
    ASSERT_EQ(control("PUT", "faults/createCustomerGroup", R"({"fault":"late","delayMs":250,"times":2})").status, 200);
    EXPECT_EQ(faultsJson(control("GET", "faults"))["routes"]["createCustomerGroup"],
              (Json{{"fault", "late"}, {"times", 2}, {"delayMs", 250}}));
    const Answer held = createGroup("Sent");
    ASSERT_TRUE(held.deferred);
    EXPECT_EQ(held.delayMs, 250);
    EXPECT_FALSE(groupKept("Sent")) << "nothing booked while the call is held";
    // A repeat meanwhile meets the second fault and is held as well.
    const Answer again = createGroup("Sent");
    ASSERT_TRUE(again.deferred);
    const Answer applied = held.deferred();
    EXPECT_EQ(applied.status, 200);
    EXPECT_EQ(faultsJson(applied).value("name", ""), "Sent");
    EXPECT_TRUE(groupKept("Sent"));
    // The held one is applied past every fault; a handler's own refusal is its answer.
    server.faultRoute("createCustomerGroup", {RouteFault::Kind::Refuse, 500});
    const Answer second = again.deferred();
    EXPECT_EQ(second.status, 200) << second.body.constData();
    EXPECT_EQ(createGroup("Later").status, 500);
    server.faultRoute("createCustomerGroup", {RouteFault::Kind::Late});
    const Answer blank = createGroup(" ");
    ASSERT_TRUE(blank.deferred);
    EXPECT_EQ(blank.delayMs, RouteFault::kDefaultLateMs);
    EXPECT_EQ(blank.deferred().status, 422);
}

TEST_F(StandinRouteFaults, TimesCountCallsAndAHandlersRefusalStands)
{
    server.faultRoute("createCustomerGroup", {RouteFault::Kind::Lost, 0, {}, {}, 2});
    // The blank name is refused by the operation itself: nothing applied, the refusal is answered.
    EXPECT_EQ(createGroup(" ").status, 422);
    EXPECT_EQ(createGroup("A").status, 504);
    EXPECT_EQ(createGroup("B").status, 200);
    EXPECT_TRUE(groupKept("A"));
    // Another operation is not touched; a read can be refused as well.
    server.faultRoute("listCustomerGroups", {RouteFault::Kind::Refuse, 500});
    EXPECT_EQ(server.answer("GET", "/tenants/tenant-demo/customer-groups", access, {}).status, 500);
    EXPECT_TRUE(groupKept("B"));
    EXPECT_THROW(server.faultRoute("noSuchOperation", {}), std::logic_error);
}

TEST_F(StandinRouteFaults, TheControlRouteSetsListsAndClearsFaults)
{
    const Answer set = control("PUT", "faults/createCustomerGroup",
                               R"({"fault":"refuse","status":409,"code":"ErrDuplicatePrimaryKey","times":2})");
    ASSERT_EQ(set.status, 200) << set.body.constData();
    control("PUT", "faults/getStore", R"({"fault":"lost"})");
    control("PUT", "faults", R"({"failWrite":3})");
    const Json listed = faultsJson(control("GET", "faults"));
    EXPECT_EQ(listed["writesBeforeFailure"], 3);
    EXPECT_EQ(listed["routes"].size(), 2u);
    EXPECT_EQ(listed["routes"]["createCustomerGroup"],
              (Json{{"fault", "refuse"}, {"times", 2}, {"status", 409}, {"code", "ErrDuplicatePrimaryKey"}}));
    EXPECT_EQ(listed["routes"]["getStore"], (Json{{"fault", "lost"}, {"times", 1}}));
    EXPECT_EQ(createGroup("X").status, 409);
    EXPECT_EQ(faultsJson(control("GET", "faults"))["routes"]["createCustomerGroup"]["times"], 1);

    control("DELETE", "faults/createCustomerGroup");
    EXPECT_FALSE(faultsJson(control("GET", "faults"))["routes"].contains("createCustomerGroup"));
    control("DELETE", "faults");
    EXPECT_EQ(faultsJson(control("GET", "faults"))["writesBeforeFailure"], 0);
    EXPECT_TRUE(faultsJson(control("GET", "faults"))["routes"].empty());
    control("PUT", "faults/getStore", R"({"fault":"drop"})");
    server.reset();
    EXPECT_TRUE(server.routeFaults().isEmpty()) << "a reset forgets them";

    for (const char* bad :
         {R"({})", R"({"fault":"later"})", R"({"fault":"lost","delayMs":5})", R"({"fault":"damaged","status":200})",
          R"({"fault":"late","delayMs":0})", R"({"fault":"late","status":500})", R"({"fault":"refuse"})",
          R"({"fault":"status","status":42})", R"({"fault":"lost","status":500})", R"({"fault":"lost","code":"E"})",
          R"({"fault":"lost","times":0})", R"({"fault":"refuse","status":500,"code":5})",
          R"({"fault":"lost","when":"now"})", "[]"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(control("PUT", "faults/createCustomerGroup", bad).status, 400);
    }
    EXPECT_EQ(control("PUT", "faults/noSuchOperation", R"({"fault":"lost"})").status, 404);
    EXPECT_TRUE(server.routeFaults().isEmpty());
}

// Over a socket a late call is booked only once its delay has passed, and its answer comes then.
TEST_F(StandinRouteFaults, OverTheWireALateCallLandsAfterItsDelay)
{
    const quint16 port = server.listen(0);
    ASSERT_NE(port, 0);
    server.faultRoute("createCustomerGroup", [] {
        RouteFault f{RouteFault::Kind::Late};
        f.delayMs = 400;
        return f;
    }());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray body = R"({"name":"Over the wire"})";
    socket.write("POST /tenants/tenant-demo/customer-groups HTTP/1.1\r\nAuthorization: " + access
                 + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                 + "\r\n\r\n" + body);
    // Half the delay, in real time: a wait for something to happen may be scaled, a look for
    // nothing having happened must stay short of the delay.
    tallyra::test::pumpEvents(200);
    QByteArray got = socket.readAll();
    EXPECT_TRUE(got.isEmpty()) << got.constData();
    EXPECT_FALSE(groupKept("Over the wire"));
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return (got += socket.readAll()).contains("Over the wire"); }, 5000));
    EXPECT_TRUE(got.startsWith("HTTP/1.1 200")) << got.constData();
    EXPECT_TRUE(groupKept("Over the wire"));

    // A client that gave up has closed its connection; the call lands all the same.
    server.faultRoute("createCustomerGroup", [] {
        RouteFault f{RouteFault::Kind::Late};
        f.delayMs = 200;
        return f;
    }());
    QTcpSocket gaveUp;
    gaveUp.connectToHost(QStringLiteral("127.0.0.1"), port);
    ASSERT_TRUE(tallyra::test::pumpUntil([&] { return gaveUp.state() == QAbstractSocket::ConnectedState; }));
    const QByteArray other = R"({"name":"Given up"})";
    gaveUp.write("POST /tenants/tenant-demo/customer-groups HTTP/1.1\r\nAuthorization: " + access
                 + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(other.size())
                 + "\r\n\r\n" + other);
    tallyra::test::pumpUntil([] { return false; }, 50);
    gaveUp.abort();
    EXPECT_TRUE(tallyra::test::pumpUntil([&] { return groupKept("Given up"); }, 5000));
}

// Over a socket: the answer lost, never sent, or the connection dropped.
TEST_F(StandinRouteFaults, OverTheWireTheAnswerIsLostWithheldOrTheConnectionDropped)
{
    const quint16 port = server.listen(0);
    ASSERT_NE(port, 0);
    struct Case {
        const char* fault;
        int status; // 0: no answer
        bool open;  // the connection still open afterwards
    } cases[] = {{"lost", 504, true}, {"silent", 0, true}, {"drop", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), port);
        ASSERT_TRUE(tallyra::test::pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
        const QByteArray body = QByteArray(R"({"fault":")") + c.fault + R"("})";
        socket.write("PUT /_standin/faults/getHealth HTTP/1.1\r\nContent-Length: " + QByteArray::number(body.size())
                     + "\r\n\r\n" + body);
        ASSERT_TRUE(tallyra::test::pumpUntil([&] { return socket.bytesAvailable() > 0; }));
        ASSERT_TRUE(socket.readAll().startsWith("HTTP/1.1 200"));

        socket.write("GET /health HTTP/1.1\r\n\r\n");
        QByteArray got;
        tallyra::test::pumpUntil(
            [&] {
                got += socket.readAll();
                return got.contains("\r\n\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
            },
            c.status ? 5000 : 300);
        if (c.status) {
            EXPECT_TRUE(got.startsWith("HTTP/1.1 " + QByteArray::number(c.status))) << got.constData();
        } else {
            EXPECT_TRUE(got.isEmpty()) << got.constData();
        }
        EXPECT_EQ(socket.state() == QAbstractSocket::ConnectedState, c.open);
    }
}
