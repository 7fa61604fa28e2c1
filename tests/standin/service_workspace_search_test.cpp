#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>
#include <set>
#include <vector>

#include "standin/server.h"
#include "tallyra_api/api_config.h"
#include "tallyra_api/gen/ServiceOrderResponseSchema.h"

using namespace tallyra::standin;

namespace {

using WorkspaceNumbers = std::vector<int>;

// The last argument turns exceptions off: a body that is not JSON becomes a discarded value
// without keys. numbersOf() relies on this when it looks for "items", so a broken answer shows up
// as a failed expectation there.
Json workspaceJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

// The workspace's sixty demo cases alone (S-4001 to S-4060), the clock on Monday 28 December
// 2026 at 10:00 in Oslo (09:00 UTC), the day their dates are written for.
class StandinServiceWorkspaceSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This also signs in, so the access token is set before the test body runs.
        moveClock("2026-12-28T09:00:00Z");
        // A reference into the store: the assignment at the end replaces the server's own table.
        // With a copy the other cases would stay in and upset the exact lists and totals below.
        Table& cases = server.store().table(QStringLiteral("serviceOrders"));
        // The rows to keep are gathered apart and put in place after the loop, so the table does
        // not change while its rows are being walked.
        Table kept;
        for (const auto& [uid, row] : cases.rows()) {
            if (uid.startsWith(QLatin1String("service-workspace-")))
                kept.put(uid, row);
        }
        cases = kept;
    }

    // Signing in takes two steps: linking the device gives a device token, and that token
    // authorises the account login, which gives the access token. The result is the whole header
    // value, "Bearer " included. The checks are EXPECT and not ASSERT because ASSERT can only be
    // used in functions that return void.
    QByteArray signIn(const char* code, const char* password)
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", code},
                                                          {"password", password},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        EXPECT_EQ(linked.status, 200) << linked.body.constData();
        const QByteArray device = "Bearer " + QByteArray::fromStdString(workspaceJson(linked).value("token", ""));
        const Json login{{"userCode", code}, {"password", password}};
        const auto signedIn = server.answer("POST", "/account", device, QByteArray::fromStdString(login.dump()));
        EXPECT_EQ(signedIn.status, 200) << signedIn.body.constData();
        return "Bearer " + QByteArray::fromStdString(workspaceJson(signedIn).value("accessToken", ""));
    }

    // An empty "as" means the fixture's own user; pass the result of signIn() to search as someone
    // else. The default page size of 100 holds all the demo cases at once, so a test that compares
    // sets need not page.
    Answer search(const Json& body, const QString& query = QStringLiteral("?pageSize=100"), QByteArray as = {})
    {
        return server.answer("POST", "/tenants/tenant-demo/serviceorders/search" + query, as.isEmpty() ? access : as,
                             QByteArray::fromStdString(body.dump()));
    }

    // Takes the bare array of queries and wraps it in the "queries" object that is sent. Each
    // entry pairs a queryKey, which comes back with its count, with a query in the same form as a
    // search body.
    Answer count(const Json& queries, QByteArray as = {})
    {
        return server.answer("POST", "/tenants/tenant-demo/serviceorders/search/counts", as.isEmpty() ? access : as,
                             QByteArray::fromStdString(Json{{"queries", queries}}.dump()));
    }

    // The service numbers of a page, in its order, without "S-".
    static WorkspaceNumbers numbersOf(const Answer& a)
    {
        // An answer without "items", such as a refusal, gives an empty list after the status
        // expectation has failed, so the test goes on and reports its own comparison too.
        WorkspaceNumbers numbers;
        EXPECT_EQ(a.status, 200) << a.body.constData();
        const Json page = workspaceJson(a);
        if (!page.contains("items"))
            return numbers;
        for (const Json& item : page["items"])
            numbers.push_back(std::stoi(item["serviceNumber"].get<std::string>().substr(2)));
        return numbers;
    }

    // For tests where order does not matter. A set also hides a case listed twice, so the criteria
    // test compares totalCount with the expected size as well.
    static std::set<int> setOf(const Answer& a)
    {
        const WorkspaceNumbers numbers = numbersOf(a);
        return {numbers.begin(), numbers.end()};
    }

    // The clock moved on: a new sign-in, as the access token has expired.
    void moveClock(const char* at)
    {
        // The clock is set before the sign-in, so that the new token is issued at the new time.
        // The trailing Z makes the parsed time UTC, whatever the time zone of the machine.
        server.setClock(QDateTime::fromString(QLatin1String(at), Qt::ISODateWithMs));
        access = signIn("1001", "demo1001");
    }

    StandinServer server;
    QByteArray access;
};

} // namespace

// Each row sends one body as a search and again as a count, and both must agree with the listed
// numbers. Different criteria narrow each other, while values in one list widen it. The last row
// shows the narrowing: of the nine overdue cases only 4002 and 4005 are also in the first store
// and assigned to user-demo-1.
TEST_F(StandinServiceWorkspaceSearch, EveryCriterionSelectsItsCases)
{
    const Json oslo = "store-demo-1";
    const Json bryggen = "store-demo-2";
    // Some rows check each other. The case store row is the union of the store row (4027 to 4040)
    // and the workshop row (4021 to 4024 and 4026 to 4036). Of the seven cases in store-demo-9,
    // 4050 has an assignee and the other six match "". A new demo case must be added to every row
    // whose criterion it meets.
    const struct {
        const char* name;
        // Estimate limits are UTC instants, and both ends count: with from and to both at 23:00
        // UTC on 27 December, 4005 is still found. Created and finished limits are plain dates
        // read as Oslo days, so 22 to 28 December covers seven whole days.
        Json body;
        // The full expected result and not a sample, so a case too many fails just like a case too
        // few. An empty set means the search must succeed and find nothing.
        std::set<int> numbers;
    } cases[] = {
        {"case store: the store or the workshop",
         {{"caseStoreUids", {bryggen}}},
         {4021, 4022, 4023, 4024, 4026, 4027, 4028, 4029, 4030, 4031, 4032, 4033, 4034, 4035, 4036, 4037, 4038, 4039,
          4040}},
        {"store",
         {{"storeUids", {bryggen}}},
         {4027, 4028, 4029, 4030, 4031, 4032, 4033, 4034, 4035, 4036, 4037, 4038, 4039, 4040}},
        {"workshop",
         {{"workshopStoreUids", {bryggen}}},
         {4021, 4022, 4023, 4024, 4026, 4027, 4028, 4029, 4030, 4031, 4032, 4033, 4034, 4035, 4036}},
        {"location",
         {{"locationStoreUids", {bryggen}}},
         {4021, 4023, 4024, 4027, 4028, 4029, 4030, 4031, 4032, 4033, 4034, 4035, 4036}},
        {"created from",
         {{"createdFromStoreUids", {"store-demo-3"}}},
         {4041, 4042, 4043, 4044, 4045, 4046, 4047, 4048}},
        {"overdue: open, not ready, estimate before 10:00 today (00:00 today and the last ms of yesterday too)",
         {{"overdue", true}},
         {4001, 4002, 4005, 4007, 4021, 4027, 4041, 4049, 4055}},
        {"\"\" is nobody",
         {{"assignedUserUids", {""}}, {"storeUids", {"store-demo-9"}}},
         {4049, 4051, 4052, 4053, 4054, 4055}},
        {"assignee", {{"assignedUserUids", {"user-demo-3"}}}, {4042, 4046, 4050}},
        {"open: not complete or cancelled",
         {{"open", true}, {"storeUids", {"store-demo-9"}}},
         {4049, 4050, 4051, 4052, 4055}},
        {"in transit", {{"inTransit", true}}, {4022, 4038, 4047}},
        {"state", {{"serviceStates", {"AT_EXTERNAL_WORKSHOP"}}}, {4025, 4026, 4052}},
        {"status", {{"serviceStatusUids", {"service-status-old-bench"}}}, {4009}},
        {"type", {{"serviceTypeUids", {"service-type-phone"}}}, {4010, 4018}},
        {"job type", {{"serviceJobTypeUids", {"service-job-wax"}}}, {4014, 4028}},
        {"priority", {{"priorities", {"HIGHEST"}}}, {4003, 4010, 4028, 4044}},
        {"coverage", {{"coverages", {"INSURANCE_CLAIM"}}}, {4010, 4031}},
        {"payment state", {{"paymentStates", {"PAYMENT_IN_PROGRESS"}}}, {4006, 4030, 4045}},
        {"customer", {{"customerUids", {"cust-demo-8"}}}, {4004, 4012, 4018, 4036, 4044, 4051}},
        {"product", {{"productUids", {"product-demo-2"}}}, {4007, 4012, 4030, 4035, 4040, 4051}},
        {"text: customer words folded, any case",
         {{"query", "FRITID båt"}},
         {4017, 4026, 4029, 4034, 4038, 4047, 4055, 4056}},
        {"text: the number", {{"query", " s-4019 "}}, {4019}},
        {"text: the title", {{"query", "punktering bak"}}, {4059, 4060}},
        {"text: words across customer and title", {{"query", "solberg hjulet"}}, {4013}},
        {"customer name", {{"customerName", "aisha"}}, {4005, 4010, 4024, 4030, 4040, 4048, 4057}},
        {"customer e-mail", {{"customerEmail", "AISHA.RAHMAN@"}}, {4005, 4010, 4024, 4030, 4040, 4048, 4057}},
        {"customer mobile, spaced", {{"customerMobile", "+47 980 01 003"}}, {4004, 4012, 4018, 4036, 4044, 4051}},
        {"customer number", {{"customerNumber", "1003"}}, {4004, 4012, 4018, 4036, 4044, 4051}},
        {"title words", {{"title", "motor"}}, {4002, 4020, 4021, 4052}},
        {"service number", {{"serviceNumber", "s-405"}}, {4050, 4051, 4052, 4053, 4054, 4055, 4056, 4057, 4058, 4059}},
        {"serial of a fitted part", {{"serial", "wtu-4019-77"}}, {4019}},
        {"serial as an IMEI answer", {{"serial", "356938035604018"}}, {4018}},
        {"claim number", {{"claimNumber", "gj-2026"}}, {4010}},
        {"external service number", {{"externalServiceNumber", "BOSCH-RMA-5020"}}, {4020}},
        {"external sales order number", {{"externalSalesOrderNumber", "NETT-90019"}}, {4019}},
        {"an answer", {{"formValueFilters", {{{"fieldKey", "waterDamage"}, {"value", "true"}}}}}, {4030, 4058}},
        {"two answers",
         {{"formValueFilters",
           {{{"fieldKey", "waterDamage"}, {"value", "true"}}, {{"fieldKey", "frameSize"}, {"value", "l"}}}}},
         {4058}},
        {"estimate today in Oslo: 00:00 to 23:59:59.999",
         {{"fromReadyAtEstimate", "2026-12-27T23:00:00.000Z"}, {"toReadyAtEstimate", "2026-12-28T22:59:59.999Z"}},
         {4003, 4004, 4005, 4019, 4028, 4029, 4032, 4037, 4042, 4050, 4051, 4057}},
        {"estimate at the first instant of today, both ends held",
         {{"fromReadyAtEstimate", "2026-12-27T23:00:00.000Z"}, {"toReadyAtEstimate", "2026-12-27T23:00:00.000Z"}},
         {4005}},
        {"estimate from tomorrow on, open-ended",
         {{"fromReadyAtEstimate", "2026-12-28T23:00:00.000Z"}, {"storeUids", {oslo}}},
         {4006, 4008, 4009, 4010, 4020, 4022, 4023, 4025, 4058, 4059, 4060, 4061, 4062, 4063, 4064}},
        {"no case has a needed date", {{"fromReadyAtNeeded", "2026-01-01T00:00:00.000Z"}}, {}},
        {"created on 24 December in Oslo (00:30 there is 23:30 UTC the day before)",
         {{"fromCreatedDate", "2026-12-24"}, {"toCreatedDate", "2026-12-24"}},
         {4024, 4056}},
        {"created on 23 December in Oslo",
         {{"fromCreatedDate", "2026-12-23"}, {"toCreatedDate", "2026-12-23"}},
         {4007, 4047}},
        {"finished today", {{"fromFinishedDate", "2026-12-28"}, {"toFinishedDate", "2026-12-28"}}, {4013, 4033, 4053}},
        {"finished within 7 days",
         {{"fromFinishedDate", "2026-12-22"}, {"toFinishedDate", "2026-12-28"}},
         {4013, 4014, 4033, 4034, 4046, 4053}},
        {"criteria together",
         {{"open", true}, {"caseStoreUids", {oslo}}, {"assignedUserUids", {"user-demo-1"}}, {"overdue", true}},
         {4002, 4005}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Answer a = search(c.body);
        // ASSERT leaves the whole test, so rows after a refused search are not run; a wrong set or
        // total only marks its row and the loop goes on.
        ASSERT_EQ(a.status, 200) << a.body.constData();
        EXPECT_EQ(setOf(a), c.numbers) << c.body.dump();
        EXPECT_EQ(workspaceJson(a)["paging"]["totalCount"], c.numbers.size());
        // The double braces make an array holding one query object. The row's name serves as the
        // queryKey.
        const Answer counted = count(Json{{{"queryKey", c.name}, {"query", c.body}}});
        ASSERT_EQ(counted.status, 200) << counted.body.constData();
        EXPECT_EQ(workspaceJson(counted)["results"][0]["count"], c.numbers.size()) << "the count agrees";
    }
}

// Pins the limit of "overdue" to the millisecond: the estimate must lie strictly before now. The
// service number narrows the search to one case, as other cases are late at both times. Both moves
// stay on 28 December in Oslo, so the seeded estimate stays where it is while the clock passes it.
TEST_F(StandinServiceWorkspaceSearch, OverdueIsMeasuredAgainstTheClock)
{
    // S-4003 is due at 15:00 in Oslo today, 14:00 UTC.
    const Json body{{"overdue", true}, {"serviceNumber", "S-4003"}};
    moveClock("2026-12-28T14:00:00.000Z");
    EXPECT_EQ(setOf(search(body)), std::set<int>{}) << "due now is not late";
    moveClock("2026-12-28T14:00:00.001Z");
    EXPECT_EQ(setOf(search(body)), std::set<int>{4003});
}

// The expected lists are ordered, so numbersOf() is used and not setOf(). They also fix the
// defaults: sortBy=createdAt without a direction runs ascending, while no sort at all gives the
// exact reverse, newest first.
TEST_F(StandinServiceWorkspaceSearch, SortsByFourKeysWithTheNumberBreakingTies)
{
    // The seven cases of one store, few enough to write out in full for each sort key.
    const Json hamar{{"storeUids", {"store-demo-9"}}};
    // Two cases with the same title, 4059 and 4060. The number that breaks the tie follows the
    // direction: ascending gives 4059 first, descending 4060.
    const Json twins{{"query", "punktering bak"}};
    const struct {
        const char* query;
        Json body;
        // With readyAtEstimate, 4053 and 4054 come last in both directions, so descending is not
        // simply ascending reversed. Only the order between those two turns.
        WorkspaceNumbers numbers;
    } cases[] = {
        {"sortBy=serviceNumber&sortDirection=ASC", hamar, {4049, 4050, 4051, 4052, 4053, 4054, 4055}},
        {"sortBy=serviceNumber&sortDirection=DESC", hamar, {4055, 4054, 4053, 4052, 4051, 4050, 4049}},
        {"sortBy=title&sortDirection=ASC", hamar, {4049, 4054, 4052, 4055, 4050, 4051, 4053}},
        {"sortBy=createdAt&sortDirection=ASC", hamar, {4052, 4051, 4050, 4055, 4049, 4054, 4053}},
        {"sortBy=createdAt", hamar, {4052, 4051, 4050, 4055, 4049, 4054, 4053}},
        {"", hamar, {4053, 4054, 4049, 4055, 4050, 4051, 4052}},
        {"sortBy=readyAtEstimate&sortDirection=ASC", hamar, {4055, 4049, 4050, 4051, 4052, 4053, 4054}},
        {"sortBy=readyAtEstimate&sortDirection=DESC", hamar, {4052, 4051, 4050, 4049, 4055, 4054, 4053}},
        {"sortBy=title&sortDirection=ASC", twins, {4059, 4060}},
        {"sortBy=title&sortDirection=DESC", twins, {4060, 4059}},
        {"sortBy=createdAt&sortDirection=DESC", twins, {4060, 4059}},
        {"sortBy=readyAtEstimate&sortDirection=ASC", twins, {4059, 4060}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.query);
        const Answer a = search(c.body, QStringLiteral("?pageSize=100&") + QLatin1String(c.query));
        ASSERT_EQ(a.status, 200) << a.body.constData();
        EXPECT_EQ(numbersOf(a), c.numbers);
    }
    // Digit runs compare as numbers: a short number comes first.
    Table& rows = server.store().table(QStringLiteral("serviceOrders"));
    // A copy, so 4049 itself stays unchanged. The copy keeps the store of 4049 and is therefore
    // found by the same search once it is put under its own uid.
    Json shortNumber = *rows.find(QStringLiteral("service-workspace-4049"));
    shortNumber["serviceOrderUid"] = "service-workspace-999";
    shortNumber["serviceNumber"] = "S-999";
    rows.put(QStringLiteral("service-workspace-999"), shortNumber);
    // Compared as text, "S-999" would come after "S-4049", since 9 is above 4. Compared as
    // numbers, 999 is below 4049, so it leads the page of three.
    const Answer byNumber = search(hamar, QStringLiteral("?pageSize=3&sortBy=serviceNumber&sortDirection=ASC"));
    ASSERT_EQ(byNumber.status, 200);
    EXPECT_EQ(workspaceJson(byNumber)["items"][0]["serviceNumber"], "S-999");
    EXPECT_EQ(numbersOf(byNumber), (WorkspaceNumbers{999, 4049, 4050}));

    // A sort key must match exactly: another field, other letter case or a trailing space (%20) is
    // refused with 400 and does not fall back to the default order.
    for (const char* refused :
         {"sortBy=lastModifiedAt", "sortBy=TITLE", "sortBy=serviceNumber%20", "sortBy=priority"}) {
        SCOPED_TRACE(refused);
        const Answer a = search(hamar, QStringLiteral("?") + QLatin1String(refused));
        EXPECT_EQ(a.status, 400) << a.body.constData();
    }
}

// Checks the arithmetic of paging and that items are whole records. With 64 cases and 25 to a
// page, pages one and two are full, page three holds the last 14 (4051 to 4064) and page four is
// empty.
TEST_F(StandinServiceWorkspaceSearch, PagesCompleteRecordsWithTheTotal)
{
    // Sorted by number, so that the content of each page is known and no case can move between
    // pages from one call to the next.
    const auto page = [&](int n) {
        return search(Json::object(),
                      QStringLiteral("?pageNumber=%1&pageSize=25&sortBy=serviceNumber&sortDirection=ASC").arg(n));
    };
    const Answer first = page(1);
    ASSERT_EQ(first.status, 200) << first.body.constData();
    EXPECT_EQ(numbersOf(first).front(), 4001);
    EXPECT_EQ(numbersOf(first).size(), 25u);
    // The whole paging object is compared, so an extra or missing field fails too.
    EXPECT_EQ(workspaceJson(first)["paging"], (Json{{"pageNumber", 1}, {"pageSize", 25}, {"totalCount", 64}}));
    EXPECT_EQ(numbersOf(page(3)),
              (WorkspaceNumbers{4051, 4052, 4053, 4054, 4055, 4056, 4057, 4058, 4059, 4060, 4061, 4062, 4063, 4064}));
    // A page past the end is no error: it has no items but still gives the full total.
    const Answer beyond = page(4);
    EXPECT_TRUE(workspaceJson(beyond)["items"].empty());
    EXPECT_EQ(workspaceJson(beyond)["paging"]["totalCount"], 64);

    // Every item is the whole case as the table holds it, and as the case itself reads.
    const Json all = workspaceJson(search(Json::object(), QStringLiteral("?pageSize=100")));
    ASSERT_EQ(all["items"].size(), 64u);
    for (const Json& item : all["items"]) {
        const QString uid = QString::fromStdString(item["serviceOrderUid"].get<std::string>());
        const Json* row = server.store().table(QStringLiteral("serviceOrders")).find(uid);
        ASSERT_NE(row, nullptr);
        // The stored row passes through the response schema first, so the item is compared with
        // the form the API gives that row and not with its raw stored JSON.
        EXPECT_EQ(item, tallyra::api::ServiceOrderResponseSchema::fromJson(*row).toJson()) << uid.toStdString();
    }
    // These are all read through store-demo-1, though 4037 belongs to store-demo-2: here the store
    // in the path does not limit which case can be read.
    for (const char* uid : {"service-workspace-4003", "service-workspace-4037", "service-workspace-4041"}) {
        SCOPED_TRACE(uid);
        const QString path =
            QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/") + QLatin1String(uid);
        const Answer read = server.answer("GET", path, access, {});
        ASSERT_EQ(read.status, 200) << read.body.constData();
        // "service-workspace-" is 18 characters long, so substr(18) leaves "4003" and the search
        // asks for "S-4003".
        EXPECT_EQ(workspaceJson(read),
                  workspaceJson(search({{"serviceNumber", "S-" + std::string(uid).substr(18)}}))["items"][0]);
        EXPECT_EQ(server.answer("GET", path + "/events?pageNumber=1&pageSize=100", access, {}).status, 200);
    }
    const Json s4010 = workspaceJson(search({{"serviceNumber", "S-4010"}}))["items"][0];
    EXPECT_EQ(s4010["claimNumber"], "GJ-2026-55120");
    EXPECT_EQ(s4010["formValues"][0]["value"], "356938035604010");
    EXPECT_EQ(s4010["readyAtEstimate"], "2027-01-06T11:00:00.000Z");
}

// One unknown uid is enough to refuse a search, even beside a known one: "service-status-bench"
// does not save the list that also names "service-status-gone". An empty uid means nobody for an
// assignee, but for a store it is an unknown store and is refused.
TEST_F(StandinServiceWorkspaceSearch, RefusesUnknownStatusesTypesAndStoresAndUsersWithoutTheRight)
{
    const struct {
        Json body;
        const char* key;
    } refused[] = {
        {{{"serviceStatusUids", {"service-status-bench", "service-status-gone"}}}, "serviceStatusUids"},
        {{{"serviceTypeUids", {"service-type-gone"}}}, "serviceTypeUids"},
        {{{"storeUids", {"store-gone"}}}, "storeUids"},
        {{{"caseStoreUids", {"store-demo-1", "store-gone"}}}, "caseStoreUids"},
        {{{"workshopStoreUids", {"store-gone"}}}, "workshopStoreUids"},
        {{{"locationStoreUids", {"store-gone"}}}, "locationStoreUids"},
        {{{"createdFromStoreUids", {""}}}, "createdFromStoreUids"},
    };
    // Said as the staff read it: what the search names that is gone.
    for (const auto& r : refused) {
        SCOPED_TRACE(r.key);
        const Answer a = search(r.body);
        EXPECT_EQ(a.status, 400) << a.body.constData();
        // Made a std::string so that == compares the text and not the pointers. The store criteria
        // share one message, hence the last branch.
        const std::string key = r.key;
        const char* said = key == "serviceStatusUids" ? "The search names a service status that no longer exists"
            : key == "serviceTypeUids"                ? "The search names a service type that no longer exists"
                                                      : "The search names a store that does not exist";
        EXPECT_EQ(workspaceJson(a).value("message", ""), said) << a.body.constData();
    }

    // Emma (1003) holds no service permission anywhere: the search and the counts are refused.
    const QByteArray emma = signIn("1003", "demo1003");
    // A user without the right gets 403 and not an empty page, so the client can tell "not
    // allowed" from "nothing found".
    EXPECT_EQ(search({{"open", true}}, QStringLiteral("?pageSize=10"), emma).status, 403);
    // The list of queries is empty, so the refusal does not depend on what is asked.
    EXPECT_EQ(count(Json::array(), emma).status, 403);
    // Ola (1002) holds it tenant-wide.
    EXPECT_EQ(search({{"open", true}}, QStringLiteral("?pageSize=10"), signIn("1002", "demo1002")).status, 200);
}

TEST_F(StandinServiceWorkspaceSearch, CountsUpToTwentyQueriesAndRefusesABadOne)
{
    Json twenty = Json::array();
    // Even entries ask for cases in transit (4022, 4038 and 4047, so 3) and odd ones for overdue
    // cases (9). The two counts differ, so a result under the wrong key would show: q0 must have 3
    // and q19 must have 9.
    for (int i = 0; i < 20; ++i)
        twenty.push_back({{"queryKey", "q" + std::to_string(i)},
                          {"query", i % 2 ? Json{{"overdue", true}} : Json{{"inTransit", true}}}});
    const Answer counted = count(twenty);
    ASSERT_EQ(counted.status, 200) << counted.body.constData();
    const Json results = workspaceJson(counted)["results"];
    ASSERT_EQ(results.size(), 20u);
    EXPECT_EQ(results[0], (Json{{"queryKey", "q0"}, {"count", 3}}));
    EXPECT_EQ(results[19], (Json{{"queryKey", "q19"}, {"count", 9}}));

    // Twenty is the most allowed. The extra query is an empty one, valid in itself, so the number
    // of queries is what gets refused.
    Json twentyOne = twenty;
    twentyOne.push_back({{"queryKey", "q20"}, {"query", Json::object()}});
    EXPECT_EQ(count(twentyOne).status, 400);

    // One list naming a deleted status: the whole request is refused, in words the staff read
    // under the broken list, so the client counts each list alone; the others count alone as before.
    const Json bad{{"queryKey", "broken"}, {"query", {{"serviceStatusUids", {"service-status-deleted"}}}}};
    // The bad query stands between two good ones, yet no partial counts come back.
    const Answer refused = count(Json{twenty[0], bad, twenty[1]});
    EXPECT_EQ(refused.status, 400) << refused.body.constData();
    EXPECT_EQ(workspaceJson(refused).value("message", ""), "The search names a service status that no longer exists");
    EXPECT_EQ(workspaceJson(count(Json{twenty[1]}))["results"][0]["count"], 9);
    EXPECT_EQ(count(Json{bad}).status, 400);
}

// Moves the clock 93 days on and back again. Dates tied to the day keep their distance from today,
// weekly ones keep their weekday, and a case changed since the seed is left alone. Clock times are
// kept in Oslo time, so the UTC hour shifts when summer time applies.
TEST_F(StandinServiceWorkspaceSearch, SeededDatesFollowTheClockToAnotherDay)
{
    // S-4001 changed since the seed: it keeps its dates.
    Json& s4001 = *server.store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-workspace-4001"));
    s4001["lastModifiedAt"] = "2026-12-28T08:30:00.000Z";
    // Must be a copy. A second reference would show later changes to the row too, and the
    // comparison below could never fail.
    const Json s4001Before = s4001;

    // Wednesday 31 March 2027 at 10:00 in Oslo, summer time (08:00 UTC).
    moveClock("2027-03-31T08:00:00Z");
    // One Oslo day in summer time, two hours ahead of UTC: it starts at 22:00 UTC the evening
    // before, where a December day starts at 23:00. The twelve cases due on 28 December are found
    // again, joined by seven whose weekday is Wednesday.
    const Answer today = search(
        {{"fromReadyAtEstimate", "2027-03-30T22:00:00.000Z"}, {"toReadyAtEstimate", "2027-03-31T21:59:59.999Z"}});
    // Today's cases, and this week's Wednesday cases, which keep their weekday.
    EXPECT_EQ(setOf(today),
              (std::set<int>{4003, 4004, 4005, 4009, 4019, 4023, 4028, 4029, 4032, 4037, 4038, 4042, 4048, 4050, 4051,
                             4052, 4057, 4059, 4060}));
    const Json s4003 = workspaceJson(search({{"serviceNumber", "S-4003"}}))["items"][0];
    // In December the same 15:00 was 14:00 UTC; adding 93 times 24 hours would have given 14:00
    // UTC here and 16:00 in Oslo.
    EXPECT_EQ(s4003["readyAtEstimate"], "2027-03-31T13:00:00.000Z") << "15:00 on the Oslo wall clock";
    // The same nine cases as on the seed's day. S-4001 is among them with its December estimate,
    // which is late on this day too.
    EXPECT_EQ(setOf(search({{"overdue", true}})),
              (std::set<int>{4001, 4002, 4005, 4007, 4021, 4027, 4041, 4049, 4055}));
    EXPECT_EQ(
        server.store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-workspace-4001"))->dump(),
        s4001Before.dump());
    // This week, Monday 29 March to Sunday 4 April: the weekly estimates keep their weekday.
    const Answer week = search(
        {{"fromReadyAtEstimate", "2027-03-28T22:00:00.000Z"}, {"toReadyAtEstimate", "2027-04-04T21:59:59.999Z"}});
    EXPECT_EQ(setOf(week), (std::set<int>{4002, 4003, 4004, 4005, 4006, 4007, 4008, 4009, 4011, 4019, 4020, 4021,
                                          4023, 4028, 4029, 4030, 4032, 4033, 4037, 4038, 4040, 4042, 4043, 4048,
                                          4049, 4050, 4051, 4052, 4057, 4058, 4059, 4060, 4061, 4062, 4063, 4064}));
    EXPECT_EQ(setOf(search({{"fromFinishedDate", "2027-03-31"}, {"toFinishedDate", "2027-03-31"}})),
              (std::set<int>{4013, 4033, 4053}));
    // 31 March less 20 days is 11 March. Finished dates move with the clock just like estimates.
    EXPECT_EQ(setOf(search({{"fromFinishedDate", "2027-03-11"}, {"toFinishedDate", "2027-03-11"}})),
              (std::set<int>{4015, 4035}))
        << "20 days ago";

    // Back on the seed's day the dates are as written.
    moveClock("2026-12-28T09:00:00Z");
    // Moving back undoes the shift completely, the hour of summer time included, so repeated moves
    // do not add up to a drift.
    const Json again = workspaceJson(search({{"serviceNumber", "S-4003"}}))["items"][0];
    EXPECT_EQ(again["readyAtEstimate"], "2026-12-28T14:00:00.000Z");
}
