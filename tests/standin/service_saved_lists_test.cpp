/*
 * Checks the saved work lists of the service desk and the calls around them: storing and changing
 * lists, counting cases by their filters, finding a case by its number and exporting a search as a
 * workbook. The fixture links one device and signs two users in on it, so that ownership can be
 * tested with the same server. Filters travel as JSON: what a stored list returns is put unchanged
 * into the count request, and one filter body serves both export and search, whose results must
 * then agree. The export limit needs a second server, because it is set when the server is
 * created.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "support/xlsx_sheet_reader.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace {

// A body that is not JSON becomes a discarded value instead of an exception at this point; the
// at() calls on it then throw, which gtest reports as a failure of that test.
Json savedListsJson(const Answer& a) { return Json::parse(a.body.toStdString(), nullptr, false); }

const QString kLists = QStringLiteral("/tenants/tenant-demo/serviceorders/savedlists");

// Kari (1001) signed in on Kasse 1 of Storgata; Per (1002) beside her on the same PC.
class StandinServiceSavedLists : public ::testing::Test {
protected:
    // The device token is kept in a member because both sign-ins need it: signIn() sends it as the
    // authorization, so linking has to come first.
    void SetUp() override
    {
        const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                          {"userCode", "1001"},
                                                          {"password", "demo1001"},
                                                          {"systemInformation", "Test PC"}})
                                    .toJson(QJsonDocument::Compact);
        const auto linked = server.answer("POST", "/device/DEMO-1234/link", {}, link);
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        device = "Bearer " + QByteArray::fromStdString(savedListsJson(linked).value("token", ""));
        kari = signIn("1001", "demo1001");
        per = signIn("1002", "demo1002");
    }

    // Builds the JSON by joining texts without escaping, so user and password must not contain
    // quotes or backslashes. EXPECT is used because ASSERT cannot be used in a function that
    // returns a value.
    QByteArray signIn(const char* user, const char* password)
    {
        const QByteArray body = QByteArray(R"({"userCode":")") + user + R"(","password":")" + password + R"("})";
        const auto login = server.answer("POST", "/account", device, body);
        EXPECT_EQ(login.status, 200) << login.body.constData();
        return "Bearer " + QByteArray::fromStdString(savedListsJson(login).value("accessToken", ""));
    }

    // The query, with its leading question mark, is appended as given; without one the server's
    // default page applies.
    Json listed(const QByteArray& who, const QString& query = {})
    {
        const auto a = server.answer("GET", kLists + query, who, {});
        EXPECT_EQ(a.status, 200) << a.body.constData();
        return savedListsJson(a);
    }

    // Keeps the order of the page, so comparing the result checks the sorting as well.
    static std::vector<std::string> namesOf(const Json& page)
    {
        std::vector<std::string> names;
        for (const Json& item : page.at("items"))
            names.push_back(item.at("name").get<std::string>());
        return names;
    }

    // The spaces around the name are there to be trimmed by the server. Position 3 places the list
    // after the demo lists, and sortBy can be replaced to try a key that is not allowed.
    static QByteArray newList(const char* uid, const char* sortBy = "title")
    {
        return QByteArray::fromStdString(Json{
            {"savedListUid", uid},
            {"name", " Sykler til helgen "},
            {"filters", {{"open", true}, {"serviceTypeUids", {"service-type-bike"}}}},
            {"sortBy", sortBy},
            {"sortDirection", "ASC"},
            {"position", 3},
            {"showAsCard", false}}.dump());
    }

    StandinServer server;
    QByteArray device;
    QByteArray kari;
    QByteArray per;
};

// Kari starts with three demo lists and Per with none, though both use the same device: the lists
// follow the user, not the PC.
TEST_F(StandinServiceSavedLists, ListsAreTheUsersOwnInPositionOrderAndAReusedUidIsRefused)
{
    EXPECT_EQ(namesOf(listed(kari)), (std::vector<std::string>{"På benken", "Sykler", "Gammel delestatus"}));
    EXPECT_TRUE(listed(per).at("items").empty());

    const auto created = server.answer("POST", kLists, kari, newList("list-weekend"));
    ASSERT_EQ(created.status, 201) << created.body.constData();
    const Json stored = savedListsJson(created);
    EXPECT_EQ(stored.at("name"), "Sykler til helgen");
    // The owner is not in the request body; the server takes it from the access token.
    EXPECT_EQ(stored.at("tenantUserUid"), "user-demo-1");
    EXPECT_EQ(stored.at("position"), 3);
    EXPECT_EQ(stored.at("filters").at("serviceTypeUids"), Json::array({"service-type-bike"}));

    const auto again = server.answer("POST", kLists, kari, newList("list-weekend"));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(savedListsJson(again).at("code"), "ErrDuplicatePrimaryKey");
    // Three demo lists and the one created make four, so the refused repeat neither added a list
    // nor replaced one.
    EXPECT_EQ(listed(kari).at("items").size(), 4u);
    // Another user never reaches Kari's list.
    EXPECT_EQ(server.answer("DELETE", kLists + "/list-weekend", per, {}).status, 404);
}

// Refusals and the one valid update work on the same demo list, so the fields checked at the end
// also show that the refused updates left it as it was.
TEST_F(StandinServiceSavedLists, OnlyTheFourSortKeysAreStoredAndAnUpdateChangesWhatItSends)
{
    // The sort key is compared as a whole: "createdAt; DROP" is refused like any other unknown
    // name. A name of spaces counts as empty after trimming, and an unknown uid gives 404 even
    // with a valid body.
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        QByteArray body;
        int status;
    } const cases[] = {
        {"create by a key of its own", "POST", kLists, newList("list-odd", "lastModifiedAt"), 400},
        {"create by a key that is code", "POST", kLists, newList("list-odd", "createdAt; DROP"), 400},
        {"update to another key", "PUT", kLists + "/saved-list-demo-bikes", R"({"sortBy":"customerName"})", 400},
        {"an empty name", "PUT", kLists + "/saved-list-demo-bikes", R"({"name":"  "})", 400},
        {"an unknown list", "PUT", kLists + "/saved-list-none", R"({"name":"X"})", 404},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(server.answer(c.method, c.path, kari, c.body).status, c.status);
    }
    // Still the three demo lists, so neither create was stored before its sort key was refused.
    EXPECT_EQ(listed(kari).at("items").size(), 3u);

    const auto renamed = server.answer("PUT", kLists + "/saved-list-demo-bikes", kari, R"({"name":"Alle sykler"})");
    ASSERT_EQ(renamed.status, 200) << renamed.body.constData();
    const Json after = savedListsJson(renamed);
    // The request sent a name and nothing else; sort key, position, card view and filters must
    // keep their stored values instead of falling back to defaults.
    EXPECT_EQ(after.at("name"), "Alle sykler");
    EXPECT_EQ(after.at("sortBy"), "serviceNumber");
    EXPECT_EQ(after.at("position"), 1);
    EXPECT_EQ(after.at("showAsCard"), true);
    EXPECT_EQ(after.at("filters").at("serviceTypeUids"), Json::array({"service-type-bike"}));

    EXPECT_EQ(server.answer("DELETE", kLists + "/saved-list-demo-bikes", kari, {}).status, 200);
    EXPECT_EQ(namesOf(listed(kari)), (std::vector<std::string>{"På benken", "Gammel delestatus"}));
}

TEST_F(StandinServiceSavedLists, ListsComeInPagesOfAHundred)
{
    // With the three demo lists this makes 105: 100 on the first page and 5 on the second. Each
    // needs its own uid, since a repeated one would be refused with 409.
    for (int i = 0; i < 102; ++i) {
        const std::string uid = "list-" + std::to_string(i);
        ASSERT_EQ(server.answer("POST", kLists, kari, newList(uid.c_str())).status, 201);
    }
    const Json first = listed(kari);
    EXPECT_EQ(first.at("items").size(), 100u);
    // The total counts the lists on both pages, so a client can tell from the first page that more
    // follow.
    EXPECT_EQ(first.at("paging").at("totalCount"), 105);
    EXPECT_EQ(listed(kari, "?pageNumber=2").at("items").size(), 5u);
}

// One list refers to a status that no longer exists. It makes the whole count request fail, so a
// client has to leave such a list out to get the numbers of the others.
TEST_F(StandinServiceSavedLists, AStoredListIsCountedByItsFiltersAndTheOneNamingAGoneStatusIsRefused)
{
    const Json lists = listed(kari).at("items");
    Json queries = Json::array();
    // The list's uid serves as the query's key, and each result repeats it, so a count can be
    // matched to its list.
    for (const Json& list : lists)
        queries.push_back({{"queryKey", list.at("savedListUid")}, {"query", list.at("filters")}});
    const QString counts = QStringLiteral("/tenants/tenant-demo/serviceorders/search/counts");
    const auto all = server.answer("POST", counts, kari, QByteArray::fromStdString(Json{{"queries", queries}}.dump()));
    EXPECT_EQ(all.status, 400) << all.body.constData();
    // Relies on the position order checked in the first test: index 0 is the bench, 1 the bikes
    // and 2 the list with the gone status, which is left out here.
    const auto good =
        server.answer("POST", counts, kari,
                      QByteArray::fromStdString(Json{{"queries", Json::array({queries.at(0), queries.at(1)})}}.dump()));
    ASSERT_EQ(good.status, 200) << good.body.constData();
    const Json results = savedListsJson(good).at("results");
    ASSERT_EQ(results.size(), 2u);
    // The demo's cases that are not complete or cancelled: 23 on the bench, 52 of the bike type.
    EXPECT_EQ(results.at(0).at("queryKey"), "saved-list-demo-bench");
    EXPECT_EQ(results.at(0).at("count"), 23);
    EXPECT_EQ(results.at(1).at("queryKey"), "saved-list-demo-bikes");
    EXPECT_EQ(results.at(1).at("count"), 52);
}

// The same number is tried in two stores: in a store Kari may not see, the answer is 403 and not
// the case. S-4900 is carried by more than one case, so the server reports a conflict instead of
// picking one.
TEST_F(StandinServiceSavedLists, ANumberFindsItsCaseOrIsMissingSharedOrNotTheUsersToSee)
{
    // expected holds a case's uid for status 200 and an error code for the others. The second row
    // shows that the number is found whatever its case.
    struct Case {
        const char* number;
        const char* store;
        int status;
        const char* expected;
    } const cases[] = {
        {"S-4001", "store-demo-1", 200, "service-workspace-4001"},
        {"s-4001", "store-demo-1", 200, "service-workspace-4001"},
        {"S-4900", "store-demo-1", 409, "ErrConflict"},
        {"S-0404", "store-demo-1", 404, "ErrEntityNotFound"},
        {"S-4001", "store-demo-2", 403, "ErrForbidden"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        const auto a = server.answer(
            "GET", QStringLiteral("/tenants/tenant-demo/stores/%1/serviceorders/numbers/%2").arg(c.store, c.number),
            kari, {});
        EXPECT_EQ(a.status, c.status) << a.body.constData();
        const Json body = savedListsJson(a);
        // A successful answer has no code and a refusal no case uid, so the status decides which
        // key to read; a missing key reads as "" and fails the comparison.
        EXPECT_EQ(body.value(c.status == 200 ? "serviceOrderUid" : "code", ""), c.expected);
    }
}

// The export is measured against the ordinary search with the same filter and sorting, so it needs
// no fixed list of cases and keeps up with changes in the demo data.
TEST_F(StandinServiceSavedLists, TheExportIsAWorkbookOfTheMatchingCasesUnderItsNameAndHasALimit)
{
    const QString path =
        QStringLiteral("/tenants/tenant-demo/serviceorders/search/export?sortBy=serviceNumber&sortDirection=ASC");
    const QByteArray bench = R"({"open":true,"serviceStatusUids":["service-status-bench"]})";
    const auto a = server.answer("POST", path, kari, bench);
    ASSERT_EQ(a.status, 200) << a.body.constData();
    EXPECT_EQ(a.contentType, "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    QByteArray disposition;
    // Header names are case-insensitive in HTTP, so the comparison is too. If the header is
    // missing, disposition stays empty and the check below fails.
    for (const auto& [name, value] : a.headers)
        if (name.compare("content-disposition", Qt::CaseInsensitive) == 0)
            disposition = value;
    // Compares the start of the name alone; what follows "Serviceordrer " and how it ends is left
    // open.
    EXPECT_TRUE(disposition.startsWith("attachment; filename=\"Serviceordrer ")) << disposition.constData();

    const auto rows = tallyra::test::xlsxFirstSheetRows(a.body);
    ASSERT_TRUE(rows.has_value());
    ASSERT_FALSE(rows->isEmpty());
    EXPECT_EQ(rows->first().first(), QStringLiteral("Service number"));
    // The search is paged while the export is not. With 100 a page the matching cases must fit on
    // one page, otherwise the two lists would differ in length.
    const auto search = server.answer(
        "POST", "/tenants/tenant-demo/serviceorders/search?pageSize=100&sortBy=serviceNumber&sortDirection=ASC", kari,
        bench);
    ASSERT_EQ(search.status, 200);
    QStringList numbers;
    const Json found = savedListsJson(search);
    for (const Json& item : found.at("items"))
        numbers << QString::fromStdString(item.at("serviceNumber").get<std::string>());
    ASSERT_FALSE(numbers.isEmpty());
    QStringList exported;
    // Row 0 holds the headings, so the cases start at 1, with the service number in the first
    // column.
    for (qsizetype i = 1; i < rows->size(); ++i)
        exported << rows->at(i).first();
    // An equal list means the same cases in the same order, none missing and none twice.
    EXPECT_EQ(exported, numbers);

    // The export checks its sort key as well and refuses an unknown one with 400 instead of
    // sorting some other way.
    EXPECT_EQ(server
                  .answer("POST", QStringLiteral("/tenants/tenant-demo/serviceorders/search/export?sortBy=status"),
                          kari, bench)
                  .status,
              400);
    // A limit of 2 is enough because the bench filter matches more cases than that. Tokens come
    // from the server that issued them, so this one needs its own link and sign-in before the
    // export.
    StandinServer::Options small;
    small.serviceExportLimit = 2;
    StandinServer limited(small);
    const QByteArray link = QJsonDocument(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                      {"userCode", "1001"},
                                                      {"password", "demo1001"},
                                                      {"systemInformation", "Test PC"}})
                                .toJson(QJsonDocument::Compact);
    const auto linked = limited.answer("POST", "/device/DEMO-1234/link", {}, link);
    const QByteArray token = "Bearer " + QByteArray::fromStdString(savedListsJson(linked).value("token", ""));
    const auto login = limited.answer("POST", "/account", token, R"({"userCode":"1001","password":"demo1001"})");
    const QByteArray access = "Bearer " + QByteArray::fromStdString(savedListsJson(login).value("accessToken", ""));
    const auto tooMany = limited.answer("POST", path, access, bench);
    // Over the limit the export is refused with a code of its own; it is not cut to the first two
    // cases, which could pass for a complete workbook.
    EXPECT_EQ(tooMany.status, 422);
    EXPECT_EQ(savedListsJson(tooMany).value("code", ""), "ErrServiceOrderExportTooLarge");
}

} // namespace
