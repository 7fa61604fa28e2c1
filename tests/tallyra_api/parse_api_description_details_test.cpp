/*
 * Checks two halves of the description reader: turning YAML into servers and operations, and
 * finding the operation that a request's method and URL belong to. The small cases pass
 * hand-written YAML through read(), while the last two tests load the bundled description with
 * parseApiSpecDetails, driven by runTask. A lookup removes a server or base URL prefix and
 * compares the rest with the path templates in document order, so the order of paths in the YAML
 * decides which operation is found.
 */
#include "tallyra_api/parse_api_description_details.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "support/run_task.h"
#include "support/test_paths.h"

namespace tallyra::api {
namespace {

// With no base URL the lookups use the servers in the YAML; a given one takes their place.
ApiSpecDetails read(const char* yaml, std::optional<QString> baseUrl = std::nullopt)
{
    return ApiSpecDetails::fromYaml(YAML::Load(yaml), std::move(baseUrl));
}

// The order matters here: /x/{id} stands before /x/list, so a GET on either shape of URL reaches
// getX. The number under /skipped is not a map of methods and adds no operation.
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
    // An absent summary leaves the blank after the id. PATCH /z has a description but still ends
    // that way, so the description does not stand in for the summary.
    EXPECT_EQ(seen,
              (QStringList{"GET /x/{id} getX Get x", "DELETE /x/{id} deleteX ", "GET /x/list listX List x",
                           "POST /y/ postY ", "PATCH /z patchZ "}));
}

TEST(ApiSpecDetailsTest, MembersOfTheWrongKindFailTheReading)
{
    // Keep these well-formed YAML, each wrong in the kind of one member. The yaml-cpp syntax
    // errors also derive from std::runtime_error, so a typo would pass for the wrong reason.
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
    // The rows fix the matching rules: the method's case and the query are ignored, while the
    // path's case, its number of segments and a trailing slash count. In x/a%2Fb the encoded slash
    // does not split the segment, so the path still has the two segments of /x/{id}.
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
        // A miss becomes an empty id, which is unambiguous because each operation in kTwoServers
        // has one.
        EXPECT_EQ(op ? op->operationId : QString(), c.operationId) << c.method << " " << c.url;
    }
}

TEST(ApiSpecDetailsTest, AGivenBaseUrlReplacesTheServers)
{
    const auto d = read(kTwoServers, "https://local.test/api");
    EXPECT_FALSE(d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://a.example/v1/x/1")));
    const auto op = d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://local.test/api/x/1"));
    ASSERT_TRUE(op);
    EXPECT_EQ(op->operationId, "getX");
}

TEST(ApiSpecDetailsTest, TheFirstMatchingTemplateInTheDocumentWins)
{
    // The reverse order of kTwoServers: here /x/list reaches listX before the placeholder is
    // tried, and /x/7 falls through to getX.
    const char* literalFirst = R"(
servers: [{url: https://a.example/v1}]
paths:
  /x/list:
    get: {operationId: listX}
  /x/{id}:
    get: {operationId: getX}
)";
    const auto d = read(literalFirst);
    const auto list = d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://a.example/v1/x/list"));
    const auto one = d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://a.example/v1/x/7"));
    EXPECT_EQ(list ? list->operationId : QString(), "listX");
    EXPECT_EQ(one ? one->operationId : QString(), "getX");
}

TEST(ApiSpecDetailsTest, ABaseUrlIsTheOnlyPrefixTried)
{
    // The URL lies under a server of the description but not under the given base URL.
    const auto d = read(kTwoServers, "https://b.example/v2");
    EXPECT_FALSE(d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://a.example/v1/x/1")));
    // The base URL must start the URL, not merely occur in it.
    EXPECT_FALSE(
        d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://proxy.example/?to=https://b.example/v2/x/1")));
    const auto lower = d.getApiSpecOperationFromHttpRequestDetails("get", QUrl("https://b.example/v2/x/1"));
    ASSERT_TRUE(lower);
    // The result carries the method as stored, not as the caller spelled it.
    EXPECT_EQ(lower->method, "GET");
    EXPECT_EQ(lower->operationId, "getX");
}

TEST(ApiSpecDetailsTest, AbsentMembersGiveEmptyTexts)
{
    // An empty map still makes an operation, but a null one does not: /a counts and /b is left
    // out. A server without a url is kept with an empty one.
    const auto d = read("servers: [{description: none given}]\npaths: {/a: {get: {}}, /b: {get: ~}}");
    ASSERT_EQ(d.servers.size(), 1);
    EXPECT_EQ(d.servers[0].url, QString());
    ASSERT_EQ(d.operations.size(), 1);
    EXPECT_EQ(d.operations[0], (ApiSpecOperationDetails{"/a", "GET", {}, {}}));
    // An empty server URL is a prefix of everything.
    const auto op = d.getApiSpecOperationFromHttpRequestDetails("GET", QUrl("https://any.example/a"));
    EXPECT_TRUE(op);
}

TEST(ApiSpecDetailsTest, TemplateMatchComparesSegments)
{
    // The trailing slash makes a last, empty segment, so /a/x/b is one segment short. Fixed
    // segments are compared decoded, which lets "x y" equal x%20y.
    const ApiSpecOperationDetails op{"/a/{id}/b/", "GET", {}, {}};
    EXPECT_TRUE(op.doesUriMatchPathTemplate(QUrl("/a/x%20y/b/")));
    EXPECT_FALSE(op.doesUriMatchPathTemplate(QUrl("/a/x/b")));
    EXPECT_FALSE(op.doesUriMatchPathTemplate(QUrl("/a/x/c/")));
    const ApiSpecOperationDetails literal{"/a/x y", "GET", {}, {}};
    EXPECT_TRUE(literal.doesUriMatchPathTemplate(QUrl("/a/x%20y")));
}

// The asset the application carries is the description in the source tree, and every operation
// in it is named.
TEST(ApiSpecDetailsTest, TheAssetIsTheDescriptionAndNamesEveryOperation)
{
    QFile asset(QStringLiteral(":/") + QString::fromLatin1(kApiSpecAssetKey));
    QFile source(QString::fromUtf8(tallyra::test::sourceDir())
                 + QStringLiteral("/tallyra_api/apispec/tallyra-core.yaml"));
    // Both files must open, since two failed reads would give equal empty contents.
    ASSERT_TRUE(asset.open(QIODevice::ReadOnly));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_TRUE(asset.readAll() == source.readAll());

    const auto d = tallyra::test::runTask(parseApiSpecDetails());
    ASSERT_FALSE(d.operations.isEmpty());
    QSet<QString> ids;
    for (const auto& op : d.operations) {
        SCOPED_TRACE(op.method.toStdString() + " " + op.pathTemplate.toStdString());
        EXPECT_FALSE(op.operationId.isEmpty());
        EXPECT_FALSE(op.summary.isEmpty());
        // The ids are collected over the whole description, so a repeat under another path or
        // method is caught too.
        EXPECT_FALSE(ids.contains(op.operationId)) << "operationId used twice: " << op.operationId.toStdString();
        ids.insert(op.operationId);
    }
}

// Every operation of our own description is found again from a URL built from its template, under
// the description's server and under a base URL. The placeholder value decodes to "s/1", which no
// fixed segment equals.
TEST(ApiSpecDetailsTest, EveryOperationOfTheAssetIsFoundFromASampleUrl)
{
    // Excluding the slash keeps a match inside one segment: /x/{id}/y becomes /x/s%2F1/y.
    const QRegularExpression placeholder(QStringLiteral("\\{[^}/]+\\}"));
    auto sampleOf = [&](const ApiSpecOperationDetails& op) {
        QString path = op.pathTemplate;
        return path.replace(placeholder, QStringLiteral("s%2F1"));
    };
    auto name = [](const std::optional<ApiSpecOperationDetails>& op) {
        return op ? (op->method + u' ' + op->pathTemplate + u' ' + op->operationId).toStdString() : std::string("none");
    };

    const auto d = tallyra::test::runTask(parseApiSpecDetails());
    ASSERT_FALSE(d.servers.isEmpty());
    ASSERT_FALSE(d.operations.isEmpty());
    const auto withBase = tallyra::test::runTask(parseApiSpecDetails(QStringLiteral("https://core.test/vx")));
    ASSERT_EQ(withBase.operations, d.operations);
    // Finding the same operation again sets a rule for the description: for one method, a fixed
    // path must stand before a placeholder path that also fits it. With /x/{id} first, the URL for
    // /x/list would return the wrong operation and fail here.
    for (const auto& op : d.operations) {
        const std::string expected = name(op);
        const auto underServer =
            d.getApiSpecOperationFromHttpRequestDetails(op.method, QUrl(d.servers.first().url + sampleOf(op)));
        EXPECT_EQ(name(underServer), expected);
        // The lower-case method and the added query must not change the result.
        const auto underBase = withBase.getApiSpecOperationFromHttpRequestDetails(
            op.method.toLower(),
            QUrl(QStringLiteral("https://core.test/vx") + sampleOf(op) + QStringLiteral("?pageNumber=1")));
        EXPECT_EQ(name(underBase), expected);
    }
}

} // namespace
} // namespace tallyra::api
