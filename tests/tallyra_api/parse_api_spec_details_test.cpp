/*
 * Covers reading a YAML description into ApiSpecDetails and looking up an operation by method and
 * URL. Most tests feed inline YAML through read(); the last one loads the application's own
 * description with parseApiSpecDetails and looks its operations up again. Lookups go through the
 * servers of the description, or through the base URL alone when one is given, and the first
 * template that fits wins.
 */
#include "tallyra_api/parse_api_spec_details.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include "support/run_task.h"

namespace tallyra::api {
namespace {

// Parsing and reading happen in one call, so an exception from either step reaches the caller.
ApiSpecDetails read(const char* yaml, std::optional<QString> baseUrl = std::nullopt)
{
    return ApiSpecDetails::fromYaml(YAML::Load(yaml), std::move(baseUrl));
}

// Several tests share this text, so a new path or server also changes the counts and the order
// they expect.
const char* kTwoServers = R"(
info: {title: t, description: d}
servers:
  - url: https://a.example/v1
  - url: https://b.example/v2
    description: second
paths:
  /x/{id}:
    get: {operationId: getX, summary: Get x}
    delete: {operationId: deleteX}
  /x/list:
    get: {operationId: listX, summary: List x}
  /y/:
    post: {operationId: postY}
  /skipped: 7
  /z:
    patch: {operationId: patchZ, description: text, x-stoplight: {id: abc}}
)";

TEST(ApiSpecDetailsTest, ReadsServersAndOperationsInDocumentOrder)
{
    const auto d = read(kTwoServers);
    ASSERT_EQ(d.servers.size(), 2);
    EXPECT_EQ(d.servers[1].url, "https://b.example/v2");
    QStringList seen;
    for (const auto& op : d.operations)
        seen << op.method + " " + op.pathTemplate + " " + op.operationId + " " + op.summary;
    // Operations follow the paths and, within a path, the methods as written: GET before DELETE
    // for /x/{id}.
    EXPECT_EQ(seen, (QStringList{"GET /x/{id} getX Get x", "DELETE /x/{id} deleteX ", "GET /x/list listX List x",
                                 "POST /y/ postY ", "PATCH /z patchZ "}));
}

TEST(ApiSpecDetailsTest, MembersOfTheWrongKindFailTheReading)
{
    // A wrong kind is rejected even in members that the other tests do not look at, such as
    // info.title and x-stoplight.id. A path item that is a plain value, like /skipped above, is
    // passed over instead.
    const char* cases[] = {
        "- a list",
        "info: {title: [1]}",
        "servers: {url: x}",
        "servers: [plain]",
        "servers: [{url: x, description: {a: 1}}]",
        "paths: [a]",
        "paths: {/a: {get: text}}",
        "paths: {/a: {get: {operationId: [x]}}}",
        "paths: {/a: {get: {summary: {a: b}}}}",
        "paths: {/a: {get: {description: [x]}}}",
        "paths: {/a: {get: {x-stoplight: {id: [1]}}}}",
        "paths: {/a: {get: {x-stoplight: text}}}",
    };
    for (const char* yaml : cases)
        EXPECT_THROW(read(yaml), std::runtime_error) << yaml;
}

TEST(ApiSpecDetailsTest, MatchesMethodAndUrlAgainstTheServers)
{
    const auto d = read(kTwoServers);
    // The misses each break one condition: /x/42/more has a segment too many, c.example is no
    // server of the description, and PUT is not defined for a path that otherwise fits.
    struct Case {
        const char* method;
        const char* url;
        const char* operationId; // empty: none
    } cases[] = {
        {"GET", "https://a.example/v1/x/42?page=2", "getX"},
        {"get", "https://b.example/v2/x/42", "getX"},
        {"DELETE", "https://a.example/v1/x/a%2Fb", "deleteX"},
        // The first template in the document wins.
        {"GET", "https://a.example/v1/x/list", "getX"},
        {"POST", "https://a.example/v1/y/", "postY"},
        {"POST", "https://a.example/v1/y", ""},
        {"PUT", "https://a.example/v1/x/42", ""},
        {"GET", "https://a.example/v1/X/42", ""},
        {"GET", "https://a.example/v1/x/42/more", ""},
        {"GET", "https://c.example/v1/x/42", ""},
        {"GET", "https://a.example/v1/skipped", ""},
        {"patch", "https://a.example/v1/z", "patchZ"},
    };
    for (const auto& c : cases) {
        const auto op = d.getApiSpecOperationFromHttpRequestDetails(c.method, QUrl(c.url));
        EXPECT_EQ(op ? op->operationId : QString(), c.operationId) << c.method << " " << c.url;
    }
}

TEST(ApiSpecDetailsTest, AGivenBaseUrlReplacesTheServers)
{
    const auto d = read(kTwoServers, "https://local.test/api");
    // This URL matches getX when the description's own servers are in use, so the miss shows that
    // they are no longer tried.
    EXPECT_FALSE(d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://a.example/v1/x/1")));
    const auto op = d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://local.test/api/x/1"));
    // The optional must hold a value before it is dereferenced below.
    ASSERT_TRUE(op);
    EXPECT_EQ(op->operationId, "getX");
}

TEST(ApiSpecDetailsTest, TemplateMatchComparesSegments)
{
    // The placeholder accepts x%20y as one segment, while the fixed "b" after it must still be
    // equal, so /a/x/c/ fails.
    const ApiSpecOperationDetails op{"/a/{id}/b/", "GET", {}, {}};
    EXPECT_TRUE(op.doesUriMatchPathTemplate(QUrl("/a/x%20y/b/")));
    EXPECT_FALSE(op.doesUriMatchPathTemplate(QUrl("/a/x/b")));
    EXPECT_FALSE(op.doesUriMatchPathTemplate(QUrl("/a/x/c/")));
    const ApiSpecOperationDetails literal{"/a/x y", "GET", {}, {}};
    EXPECT_TRUE(literal.doesUriMatchPathTemplate(QUrl("/a/x%20y")));
}

// Every operation of our own description is found again from a URL built from its template.
TEST(ApiSpecDetailsTest, EveryOperationOfTheAssetIsFoundFromASampleUrl)
{
    const auto d = tallyra::test::runTask(parseApiSpecDetails());
    // The first server is used to build the URLs below, so the list may not be empty.
    ASSERT_FALSE(d.servers.isEmpty());
    for (const auto& op : d.operations) {
        QString path = op.pathTemplate;
        // The encoded slash tests that a value is split into segments before it is decoded:
        // /x/{id} is asked for as /x/s%2F1.
        path.replace(QRegularExpression(QStringLiteral("\\{[^}/]+\\}")), QStringLiteral("s%2F1"));
        const auto found = d.getApiSpecOperationFromHttpRequestDetails(op.method, QUrl(d.servers.first().url + path));
        // An empty optional never equals an operation, so this one comparison covers both a miss
        // and a wrong hit.
        EXPECT_EQ(found, op) << op.method.toStdString() << " " << op.pathTemplate.toStdString();
    }
    const auto withBase = tallyra::test::runTask(parseApiSpecDetails(QStringLiteral("https://core.test/vx")));
    for (const auto& op : withBase.operations) {
        QString path = op.pathTemplate;
        // A plain value this time; it must not equal a fixed segment at the same place in an
        // earlier template, or that operation would be found.
        path.replace(QRegularExpression(QStringLiteral("\\{[^}/]+\\}")), QStringLiteral("u-1"));
        EXPECT_EQ(withBase.getApiSpecOperationFromHttpRequestDetails(op.method, QUrl("https://core.test/vx" + path)), op)
            << op.pathTemplate.toStdString();
    }
}

} // namespace
} // namespace tallyra::api
