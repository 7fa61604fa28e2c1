/*
 * Checks the path of an API call from request to decoded answer without a network. ApiFrame builds
 * the URL from a registration, strips nulls from the body, picks headers by verb and hands the
 * request to a fake client, which stores it and returns a canned answer for the frame to check and
 * decode. Test and frame share registration and client, so a test sets the answer or URL before a
 * call and reads the stored requests afterwards. gtest builds a new fixture for each test, so no
 * request carries over.
 */
#include <gtest/gtest.h>

#include "support/run_task.h"
#include "tallyra_api/api_exception.h"
#include "tallyra_api/api_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CoverImageSchema.h"
#include "tallyra_api/gen/Paging.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

using namespace tallyra::api;
using tallyra::test::runTask;

namespace {

struct FrameRegistration : CurrentRegistrationSource {
    QString url = QStringLiteral("http://localhost:4000/vx");
    bool isRegistrationStoreLoaded() const override { return true; }
    QString environmentUrl() const override { return url; }
    QString environmentVersion() const override { return QStringLiteral("v2"); }
    QString userAgent() const override { return QStringLiteral("Tallyra-Client-Beta/1.2.3 b45"); }
};

// Records what it is asked to send and answers with a canned answer.
struct FakeClient : HttpClient {
    struct Sent {
        QString method;
        QUrl url;
        HttpHeaders headers;
        HttpBody body;
    };
    QList<Sent> sent;
    HttpResponse answer = make(200, "{}");

    static HttpResponse make(int status, QByteArray body, QList<HttpHeaders::Entry> headers = {})
    {
        HttpResponse r;
        r.statusCode = status;
        r.headers.set(QStringLiteral("content-type"), QStringLiteral("application/json"));
        // Runs after the JSON content type is set, so that a content-type entry given by the
        // caller replaces it; the charset test depends on that.
        for (const auto& [k, v] : headers)
            r.headers.set(k, v);
        r.bodyBytes = std::move(body);
        return r;
    }

    // Takes its arguments by value because it is a coroutine: the copies live in the coroutine's
    // own frame and stay valid after the verb method that created the task has returned.
    QCoro::Task<HttpResponse> reply(QString method, QUrl url, HttpHeaders headers, HttpBody body)
    {
        sent.append({method, url, headers, body});
        co_return answer;
    }
    QCoro::Task<HttpResponse> get(QUrl url, HttpHeaders headers, HttpRequestAbortContext) override
    {
        return reply("GET", url, headers, {});
    }
    QCoro::Task<HttpResponse> post(QUrl url, HttpHeaders headers, HttpBody body, HttpRequestAbortContext) override
    {
        return reply("POST", url, headers, body);
    }
    QCoro::Task<HttpResponse> put(QUrl url, HttpHeaders headers, HttpBody body, HttpRequestAbortContext) override
    {
        return reply("PUT", url, headers, body);
    }
    QCoro::Task<HttpResponse> del(QUrl url, HttpHeaders headers, HttpRequestAbortContext) override
    {
        return reply("DELETE", url, headers, {});
    }
};

class Frame : public ::testing::Test {
protected:
    std::shared_ptr<FrameRegistration> registration = std::make_shared<FrameRegistration>();
    std::shared_ptr<FakeClient> client = std::make_shared<FakeClient>();
    // Must stay below registration and client: members are initialized in declaration order, and
    // the frame is built from both.
    ApiFrame frame{ApiConfig(registration), client};

    QString wire(const QUrl& url) const { return QString::fromLatin1(url.toEncoded()); }
    QString bodyOf(int i) const
    {
        const auto* text = std::get_if<QString>(&client->sent.at(i).body);
        return text ? *text : QStringLiteral("<no body>");
    }
};

} // namespace

TEST_F(Frame, TypedTextBecomesOnePathSegment)
{
    struct Case {
        QString typed;
        QString segment;
    };
    // A slash, question mark or hash in the typed text would otherwise split or end the path, and
    // a bare percent sign could start an escape. Ø goes as its UTF-8 bytes, %C3%98. In ../admin
    // the dots stay, but with %2F behind them they are no step to the parent.
    const Case cases[] = {
        {"ABC-123", "ABC-123"},
        {"a/b", "a%2Fb"},
        {"../admin", "..%2Fadmin"},
        {"x?y=1#z", "x%3Fy%3D1%23z"},
        {"50% off+more", "50%25%20off%2Bmore"},
        {QString::fromUtf8("Øre æ"), "%C3%98re%20%C3%A6"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pathSegment(c.typed), c.segment) << c.typed.toStdString();
        // The segment survives URL parsing as it was written.
        const QUrl url = frame.buildUrl(QStringLiteral("/device/") + pathSegment(c.typed) + QStringLiteral("/link"));
        EXPECT_EQ(wire(url), QStringLiteral("http://localhost:4000/device/") + c.segment + QStringLiteral("/link"));
        EXPECT_EQ(url.path(QUrl::FullyDecoded), QStringLiteral("/device/") + c.typed + QStringLiteral("/link"));
    }
}

TEST_F(Frame, QueryKeysOnlyWhenGivenValuesAsText)
{
    EXPECT_EQ(wire(frame.buildUrl("/tenants/t1/customers", {})), "http://localhost:4000/tenants/t1/customers");

    // false is a value and is sent, whereas an empty optional and the enum value without a wire
    // text add no key. A list repeats its key per element, and keys keep the order of adding.
    QueryParams query;
    query.add("pageNumber", qint64(2))
        .add("onlyActive", false)
        .addEnum("sortDirection", SortDirectionENUM::swaggerGeneratedUnknown)
        .addEnum("status", SortDirectionENUM::desc)
        .addIfSet("sortBy", std::optional<QString>())
        .addEach("type", {"A", "B", "C"})
        .add("q", "a+b c&d=e");
    // A plus in the value goes as %2B, because servers commonly read a bare plus in a query as a
    // space; the real space goes as %20.
    EXPECT_EQ(
        wire(frame.buildUrl("/tenants/t1/customers", query)),
        "http://localhost:4000/tenants/t1/customers?pageNumber=2&onlyActive=false&status=DESC&type=A&type=B&type=C"
        "&q=a%2Bb%20c%26d%3De");
}

TEST_F(Frame, DatesInQueries)
{
    // The date comes from the local clock fields: a conversion to UTC would turn 23:30 into the
    // next day in a zone behind UTC.
    EXPECT_EQ(queryPlainDate(DateTime::local(2026, 3, 5, 23, 30)), "2026-03-05");
    EXPECT_EQ(queryIsoDateTime(DateTime::utc(2026, 3, 5, 8, 9, 10, 120000)), "2026-03-05T08:09:10.120Z");
    EXPECT_EQ(queryIsoDateTime(DateTime::utc(2026, 3, 5, 8, 9, 10, 120456)), "2026-03-05T08:09:10.120456Z");
    const DateTime localMidnight = DateTime::local(2026, 3, 5);
    EXPECT_EQ(queryIsoDateTime(localMidnight), QString::fromStdString(localMidnight.toUtc().toIsoString()));
    EXPECT_TRUE(queryIsoDateTime(localMidnight).endsWith(u'Z'));
    // Keeps the local clock fields and only appends the Z, so the result is the same in every
    // zone.
    EXPECT_EQ(queryLocalMarkedUtc(localMidnight), "2026-03-05T00:00:00.000Z");
}

TEST_F(Frame, BodiesAndHeadersByVerb)
{
    CoreApi api(ApiConfig(registration), client);
    // Nulls go at each depth: note disappears, nested keeps only b, and the list shrinks to its
    // one number.
    Json body = {{"name", "x"}, {"note", nullptr}, {"nested", {{"a", nullptr}, {"b", 1}}}, {"list", {nullptr, 2}}};
    runTask(api.frame().sendForNone(ApiRequest::post("/tenants/t1/things", body)));
    runTask(api.frame().sendForNone(ApiRequest::put("/tenants/t1/things/1", Json{{"a", nullptr}})));
    runTask(api.frame().sendForNone(ApiRequest::post("/tenants/t1/things/1/touch")));
    runTask(api.frame().sendForNone(ApiRequest::get("/tenants/t1/things")));
    runTask(api.frame().sendForNone(ApiRequest::del("/tenants/t1/things/1")));
    ApiRequest keep = ApiRequest::put("/tenants/t1/things/2", Json{{"a", nullptr}, {"b", nullptr}});
    keep.keepNullKeys = {"a"};
    runTask(api.frame().sendForNone(keep));

    ASSERT_EQ(client->sent.size(), 6);
    EXPECT_EQ(bodyOf(0), R"({"name":"x","nested":{"b":1},"list":[2]})");
    EXPECT_EQ(bodyOf(1), "{}");
    EXPECT_EQ(bodyOf(2), "<no body>");
    EXPECT_EQ(bodyOf(5), R"({"a":null})");
    const QString ua = "Tallyra-Client-Beta/1.2.3 b45";
    EXPECT_EQ(client->sent[0].headers, defaultPostHeaders(ua));
    EXPECT_EQ(client->sent[1].method, "PUT");
    EXPECT_EQ(client->sent[3].headers, defaultHeaders(ua));
    EXPECT_EQ(client->sent[4].method, "DELETE");
    // DELETE uses the same header set as POST although it carries no body; the GET above has no
    // content type.
    EXPECT_EQ(client->sent[4].headers, defaultPostHeaders(ua));
}

TEST_F(Frame, BaseUrlIsReadAtEveryCall)
{
    runTask(frame.sendForNone(ApiRequest::get("/health")));
    // The frame has to ask the registration again for the second call; a base URL kept from the
    // first would lead to localhost.
    registration->url = "https://core.example.com";
    runTask(frame.sendForNone(ApiRequest::get("/health")));
    EXPECT_EQ(wire(client->sent[0].url), "http://localhost:4000/health");
    EXPECT_EQ(wire(client->sent[1].url), "https://core.example.com/v2/health");
}

// The body's bytes are decoded as the content type names them; bytes that are not the UTF-8
// they claim to be fail and name the key.
TEST_F(Frame, AnswersAreReadInTheirCharset)
{
    // The same é is C3 A9 in UTF-8 and the single byte E9 in Latin-1. E9 opens a three-byte
    // sequence in UTF-8, and the quote after it cannot continue that, so the last case is invalid
    // when the content type names no charset.
    const struct {
        const char* name;
        QByteArray body;
        const char* contentType;
        const char* thumbnailUrl; // null: fails at thumbnailUrl
    } cases[] = {
        {"UTF-8 without a charset", "{\"productMediaUid\":\"m\",\"mainUrl\":\"u\",\"thumbnailUrl\":\"caf\xc3\xa9\"}",
         "application/json", "caf\xc3\xa9"},
        {"UTF-8 after a byte order mark",
         "\xef\xbb\xbf{\"productMediaUid\":\"m\",\"mainUrl\":\"u\",\"thumbnailUrl\":\"t\"}",
         "application/json; charset=utf-8", "t"},
        {"Latin-1 as its charset says", "{\"productMediaUid\":\"m\",\"mainUrl\":\"u\",\"thumbnailUrl\":\"caf\xe9\"}",
         "application/json; charset=iso-8859-1", "caf\xc3\xa9"},
        {"Latin-1 sent as UTF-8", "{\"productMediaUid\":\"m\",\"mainUrl\":\"u\",\"thumbnailUrl\":\"caf\xe9\"}",
         "application/json", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client->answer = FakeClient::make(200, c.body, {{"content-type", c.contentType}});
        if (c.thumbnailUrl) {
            EXPECT_EQ(runTask(frame.sendForRecord<CoverImageSchema>(ApiRequest::get("/x"))).thumbnailUrl,
                      QString::fromUtf8(c.thumbnailUrl));
            continue;
        }
        try {
            runTask(frame.sendForRecord<CoverImageSchema>(ApiRequest::get("/x")));
            ADD_FAILURE() << "decoded";
        } catch (const DecodeError& e) {
            EXPECT_EQ(e.path(), "thumbnailUrl");
            EXPECT_EQ(e.kind(), DecodeError::Kind::Syntax);
        }
    }
}

TEST_F(Frame, AnswersAreCheckedThenDecoded)
{
    client->answer = FakeClient::make(200, R"({"pageNumber":1,"pageSize":30,"totalCount":3})");
    EXPECT_EQ(runTask(frame.sendForRecord<Paging>(ApiRequest::get("/x"))), (Paging{1, 30, 3}));

    // A 204 is fine when nothing is expected, and fails in decoding where a record is.
    client->answer = FakeClient::make(204, "");
    EXPECT_NO_THROW(runTask(frame.sendForNone(ApiRequest::del("/x"))));
    EXPECT_ANY_THROW(runTask(frame.sendForRecord<Paging>(ApiRequest::get("/x"))));

    client->answer = FakeClient::make(200, "[1,2]");
    EXPECT_THROW(runTask(frame.sendForRecord<Paging>(ApiRequest::get("/x"))), DecodeError);
    client->answer = FakeClient::make(200, R"({"pageNumber":1})");
    EXPECT_THROW(runTask(frame.sendForRecord<Paging>(ApiRequest::get("/x"))), DecodeError);

    for (int status : {199, 300, 401, 500}) {
        client->answer = FakeClient::make(status, R"({"code":"ErrX","message":"No"})");
        try {
            runTask(frame.sendForNone(ApiRequest::get("/x")));
            ADD_FAILURE() << status;
        } catch (const ApiException& e) {
            EXPECT_EQ(e.statusCode(), status);
            EXPECT_EQ(e.message(), QStringLiteral("Got non-200 response code: %1").arg(status));
            EXPECT_EQ(e.apiError(), (ApiError{"ErrX", "No"}));
        }
    }

    // The length is given because the bytes contain a zero, where a plain C string would end: four
    // characters, 00 and FF make 6. No text decoding may touch them.
    client->answer = FakeClient::make(
        200, QByteArray("%PDF\x00\xff", 6),
        {{"content-type", "application/pdf"}, {"content-disposition", "attachment; filename=\"r 1.pdf\""}});
    const FileAnswer file = runTask(frame.sendForFile(ApiRequest::get("/x")));
    EXPECT_EQ(file.bytes, QByteArray("%PDF\x00\xff", 6));
    EXPECT_EQ(file.fileName, QStringLiteral("r 1.pdf"));
}

TEST_F(Frame, GatherAllPagesStopsAtTotalOrAnEmptyPage)
{
    struct Page {
        QList<int> items;
        Paging paging;
    };
    QList<qint64> asked;
    // The returned function outlives this call, so it copies total and content and refers only to
    // asked, which belongs to the test and is cleared for each use.
    auto pages = [&](int total, QList<QList<int>> content) {
        asked.clear();
        return [&asked, total, content](qint64 n) -> QCoro::Task<Page> {
            asked.append(n);
            co_return Page{n <= content.size() ? content[n - 1] : QList<int>{}, Paging{n, 2, total}};
        };
    };
    EXPECT_EQ(runTask(gatherAllPages<int, Page>(pages(3, {{1, 2}, {3}}))), (QList<int>{1, 2, 3}));
    EXPECT_EQ(asked, (QList<qint64>{1, 2}));
    // The backend claims more than it has: an empty page ends it.
    EXPECT_EQ(runTask(gatherAllPages<int, Page>(pages(10, {{1, 2}}))), (QList<int>{1, 2}));
    // Two items never reach the claimed 10, so without the stop at the empty page 2 the loop would
    // go on asking.
    EXPECT_EQ(asked, (QList<qint64>{1, 2}));
}
