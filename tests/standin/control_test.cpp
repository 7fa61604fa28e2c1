#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "standin/areas/service_workspace_seed.h"
#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

// Parses with exceptions off, so a body that is not JSON comes back as a discarded value and fails
// the comparison that uses it.
Json jsonOf(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

class StandinControl : public ::testing::Test {
protected:
    // Links a PC with a user's code and PIN and returns the whole Authorization value, "Bearer "
    // included, ready to pass to answer(). It uses EXPECT because gtest's ASSERT macros need a
    // function that returns void.
    QByteArray linkDevice()
    {
        const auto a = server.answer("POST", "/device/DEMO5678/link", {},
                                     R"({"appId":")" + tallyra::api::ApiConfig::applicationId().toUtf8()
                                         + R"(","userCode":"1003","password":"3456","systemInformation":"Test PC"})");
        EXPECT_EQ(a.status, 200) << a.body.constData();
        return "Bearer " + QByteArray::fromStdString(jsonOf(a).value("token", ""));
    }
    Answer control(const QByteArray& method, const QString& path, const QByteArray& body = {})
    {
        return server.answer(method, "/_standin/" + path, {}, body);
    }

    // Must stay declared before the server: members are built in this order, and the server's
    // options hold a lambda that reads this clock.
    QDateTime clock = QDateTime(QDate(2026, 1, 5), QTime(10, 0), Qt::UTC);
    StandinServer server{[this] {
        StandinServer::Options o;
        // A token made at 10:00:00 still works at 10:00:30 and asks for a refresh at 10:01:00,
        // which the clock test relies on.
        o.deviceTokenTtlSeconds = 60;
        o.now = [this] { return clock; };
        return o;
    }()};
};

} // namespace

TEST_F(StandinControl, ResetReturnsToTheDemoData)
{
    const QByteArray device = linkDevice();
    // Puts something in several kinds of state (a linked device, an extra row, a party's script, a
    // fixed clock), so a reset that forgets one of them fails below.
    server.store().table("receivements").put("r-1", Json::object());
    server.parties().script(OutsideParties::kReceiptPrinter, Json{{"outcome", "fail"}});
    control("PUT", "clock", R"({"now":"2026-06-01T08:00:00Z"})");

    const Answer a = control("POST", "reset");
    EXPECT_EQ(a.status, 200);
    EXPECT_TRUE(server.store().devices.isEmpty());
    // Only the demo tables and their rows are left.
    EXPECT_FALSE(server.store().table("receivements").contains("r-1"));
    EXPECT_TRUE(server.store().table("receivements").contains("receivement-demo-receiving"));
    // The workspace's demo cases are dated around the stand-in's day.
    StandinStore demo = StandinStore::demo();
    // The expected store has to be anchored with the same clock as the server, or the dates in the
    // workspace cases would differ and the table comparison fail.
    anchorServiceWorkspaceCases(demo, clock);
    EXPECT_EQ(server.store().tables, demo.tables);
    EXPECT_EQ(server.store().users.size(), 5);
    // Equal to the fixture's clock again, so the reset also released the time fixed in June.
    EXPECT_EQ(server.now(), clock);
    EXPECT_EQ(server.parties().behaviour(OutsideParties::kReceiptPrinter, "outcome"), "print");
    // The PC linked before is unknown now.
    EXPECT_EQ(server.answer("GET", "/device", device, {}).status, 401);
}

TEST_F(StandinControl, TheClockCanBeFixedAndReleased)
{
    const QByteArray device = linkDevice();
    EXPECT_EQ(jsonOf(control("GET", "clock")), (Json{{"now", "2026-01-05T10:00:00.000Z"}, {"fixed", false}}));

    // The offset is converted to UTC: 11:00:30+01:00 becomes 10:00:30Z, 30 seconds into the
    // token's 60.
    EXPECT_EQ(jsonOf(control("PUT", "clock", R"({"now":"2026-01-05T11:00:30+01:00"})")),
              (Json{{"now", "2026-01-05T10:00:30.000Z"}, {"fixed", true}}));
    EXPECT_EQ(server.answer("GET", "/device", device, {}).status, 200);
    // Exactly 60 seconds after linking: the token counts as expired at the limit itself, not first
    // after it.
    control("PUT", "clock", R"({"now":"2026-01-05T10:01:00Z"})");
    EXPECT_EQ(jsonOf(server.answer("GET", "/device", device, {}))["code"], "RequestDeviceTokenRefresh");

    // Text that is no time, a number, a missing key and a body that is no object are all refused
    // with 400.
    for (const char* bad : {R"({"now":"soon"})", R"({"now":5})", R"({})", "[]"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(control("PUT", "clock", bad).status, 400);
    }
    // An explicit null releases the clock, unlike the missing key above, and the server reads the
    // fixture's clock again.
    EXPECT_EQ(jsonOf(control("PUT", "clock", R"({"now":null})"))["fixed"], false);
    EXPECT_EQ(server.now(), clock);
}

TEST_F(StandinControl, OutsidePartiesFollowTheirScript)
{
    // Compares the whole answer, so a new party, behaviour or default has to be added here too.
    // The order of keys does not matter to the comparison.
    EXPECT_EQ(
        jsonOf(control("GET", "parties")),
        (Json{
            {"paymentTerminal",
             {{"outcome", "approve"}, {"reads", "2"}, {"answer", "normal"}, {"lateMs", "3000"}, {"onDelete", "stop"}}},
            {"paymentGateway",
             {{"outcome", "approve"},
              {"reads", "2"},
              {"answer", "normal"},
              {"lateMs", "3000"},
              {"onDelete", "stop"},
              {"capture", "take"}}},
            {"receiptPrinter", {{"outcome", "print"}}},
            {"purchasing", {{"email", "send"}, {"receivements", "list"}}}}));

    struct Case {
        const char* party;
        const char* script;
        int status;
        // The payment terminal's outcome expected after the case, also when the case addresses
        // another party or is refused.
        const char* terminalOutcome;
    };
    // The order matters, since the cases share one server. "timeout" from the second case must
    // survive the refused scripts, the unknown party and the gateway's own script, until the empty
    // object puts the terminal back to "approve".
    const Case cases[] = {
        {"paymentTerminal", R"({"outcome":"decline"})", 200, "decline"},
        {"paymentTerminal", R"({"outcome":"timeout"})", 200, "timeout"},
        {"paymentTerminal", R"({"outcome":"explode"})", 400, "timeout"},
        {"paymentTerminal", R"({"colour":"red"})", 400, "timeout"},
        {"paymentTerminal", R"({"outcome":1})", 400, "timeout"},
        {"paymentTerminal", "[]", 400, "timeout"},
        {"coffeeMachine", R"({"outcome":"approve"})", 404, "timeout"},
        {"paymentGateway", R"({"outcome":"pending"})", 200, "timeout"},
        {"paymentTerminal", "{}", 200, "approve"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.party) + " " + c.script);
        EXPECT_EQ(control("PUT", QString("parties/") + c.party, c.script).status, c.status);
        EXPECT_EQ(server.parties().behaviour(OutsideParties::kPaymentTerminal, "outcome"), c.terminalOutcome);
    }
    EXPECT_EQ(server.parties().behaviour(OutsideParties::kPaymentGateway, "outcome"), "pending");
    // Deleting a script brings back the default, as an empty object does for the terminal.
    EXPECT_EQ(control("DELETE", "parties/paymentGateway").status, 200);
    EXPECT_EQ(server.parties().behaviour(OutsideParties::kPaymentGateway, "outcome"), "approve");
}

TEST_F(StandinControl, AnswersThisMachineOnlyAndKnowsItsPaths)
{
    // Built by hand because control() has no way to mark a request as coming from another machine.
    Request remote = Request::make("POST", "/_standin/reset");
    remote.fromLoopback = false;
    EXPECT_EQ(server.answer(remote).status, 403);
    // A known path with the wrong method gets 404, the same as an unknown or empty path. Naming
    // std::pair in the first entry is what gives the braced list its element type.
    for (const auto& [method, path] : {std::pair{"GET", "reset"}, {"POST", "clock"}, {"GET", "nothing"}, {"GET", ""}}) {
        SCOPED_TRACE(std::string(method) + " " + path);
        EXPECT_EQ(control(method, path).status, 404);
    }
}
