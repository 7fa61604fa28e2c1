/*
 * Tests the helper functions below the request layer: header sets, the status check, error bodies,
 * null removal, file names and text decoding. They work on plain values, so the tests build an
 * HttpResponse or a JSON value by hand and compare the result; no client or shared state is
 * involved.
 */
#include <gtest/gtest.h>

#include "tallyra_api/api_exception.h"
#include "tallyra_api/api_utils.h"

using namespace tallyra::api;
using Json = nlohmann::ordered_json;

namespace {
HttpResponse answer(int status, QByteArray body = {}, QString contentType = QStringLiteral("application/json"))
{
    HttpResponse r;
    r.statusCode = status;
    r.headers.set(QStringLiteral("content-type"), contentType);
    r.bodyBytes = std::move(body);
    return r;
}
} // namespace

TEST(ApiUtils, HeaderSetsInOrderWithLowerCaseContentType)
{
    using Entries = QList<HttpHeaders::Entry>;
    const QString ua = QStringLiteral("Tallyra-Client/1.0 b7");
    // Entries are compared as lists, so order and spelling count, including the small t in
    // Content-type.
    EXPECT_EQ(defaultHeaders(ua).entries(), (Entries{{"Accept", "application/json"}, {"User-Agent", ua}}));
    EXPECT_EQ(defaultPostHeaders(ua).entries(),
              (Entries{{"Content-type", "application/json"}, {"Accept", "application/json"}, {"User-Agent", ua}}));
    EXPECT_EQ(binaryPostHeaders(ua, 1234).entries(),
              (Entries{{"Content-type", "application/octet-stream"},
                       {"Accept", "application/json"},
                       {"Content-Length", "1234"},
                       {"User-Agent", ua}}));
    // The request is JSON and only the answer is a spreadsheet, hence the two different types.
    EXPECT_EQ(xlsxPostHeaders(ua).entries(),
              (Entries{{"Content-type", "application/json"},
                       {"Accept", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
                       {"User-Agent", ua}}));
}

TEST(ApiUtils, CheckResponseAcceptsOnly2xx)
{
    for (int status : {200, 204, 299})
        EXPECT_NO_THROW(checkResponse(answer(status))) << status;
    for (int status : {199, 300, 401, 500}) {
        try {
            checkResponse(answer(status, "{}"));
            ADD_FAILURE() << status;
        } catch (const ApiException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Got non-200 response code: %1").arg(status));
            EXPECT_EQ(e.response().statusCode, status);
        }
    }
}

TEST(ApiUtils, ApiErrorOnlyForTextCodeAndMessage)
{
    struct Case {
        const char* body;
        std::optional<ApiError> error;
    };
    // Both code and message have to be text in an object. A number, an array holding the same
    // words, or a body that is no JSON gives no error record, and asking for it does not throw.
    const Case cases[] = {
        {R"({"code":"ErrTillNotFound","message":"No till"})", ApiError{"ErrTillNotFound", "No till"}},
        {R"({"code":"ErrX"})", std::nullopt},
        {R"({"code":12,"message":"m"})", std::nullopt},
        {R"(["code","message"])", std::nullopt},
        {"not json", std::nullopt},
        {"", std::nullopt},
        {R"({"code":"ErrName","message":"Ødegård ær"})", ApiError{"ErrName", QString::fromUtf8("Ødegård ær")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ApiException(answer(400, c.body)).apiError(), c.error) << c.body;
}

TEST(ApiUtils, NullRemovalAtEveryDepth)
{
    // Null entries go from objects and lists alike, but what they leave empty stays: the object
    // around f becomes {} inside e.
    const Json input = Json::parse(R"({"a":null,"b":{"c":null,"d":1},"e":[null,{"f":null}],"g":[],"h":{}})");
    EXPECT_EQ(omitNullValues(input).dump(), R"({"b":{"d":1},"e":[{}],"g":[],"h":{}})");
    // The kept names work in nested objects, as c inside b shows, but not in objects inside a
    // list: f is still removed.
    EXPECT_EQ(omitNullValuesButKeepSome(input, {"a", "f", "c"}).dump(),
              R"({"a":null,"b":{"c":null,"d":1},"e":[{}],"g":[],"h":{}})");
    EXPECT_EQ(omitListNullValues(Json::parse(R"([null,[null,2],{"x":null}])")).dump(), R"([[2],{}])");
    EXPECT_EQ(omitListNullValues(Json(5)).dump(), "5");
}

TEST(ApiUtils, SendNullMarkerBecomesNullAtEveryDepth)
{
    // A discarded value marks a key to be sent as null, which an ordinary null cannot do because
    // it is removed.
    const Json marker(Json::value_t::discarded);
    Json input = Json::object();
    input["keep"] = marker;
    input["drop"] = nullptr;
    input["nested"] = Json::object({{"inner", marker}, {"gone", nullptr}});
    input["list"] = Json::array({marker, nullptr, Json::object({{"deep", marker}})});
    const Json expected = Json::parse(R"({"keep":null,"nested":{"inner":null},"list":[null,{"deep":null}]})");
    EXPECT_EQ(omitNullValues(input), expected);
    EXPECT_EQ(omitNullValuesButKeepSome(input, {}), expected);
    // Compared as text too, since a marker left in place would not be written as null.
    EXPECT_EQ(omitNullValues(input).dump(), expected.dump());
}

TEST(ApiUtils, FileNameFromContentDisposition)
{
    struct Case {
        std::optional<QString> header;
        std::optional<QString> name;
    };
    // The starred form wins wherever it stands; its charset name may be in either case, a language
    // between the quotes is skipped, and %2E becomes a dot. A name of blanks only counts as none.
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {QStringLiteral("attachment; filename*=UTF-8''Kvittering%20%C3%B8%20%E2%82%AC.pdf"),
         QString::fromUtf8("Kvittering ø €.pdf")},
        {QStringLiteral("attachment; filename=\"report 2026.xlsx\""), QStringLiteral("report 2026.xlsx")},
        {QStringLiteral("attachment; FILENAME = plain.pdf ; size=3"), QStringLiteral("plain.pdf")},
        {QStringLiteral("attachment"), std::nullopt},
        {QStringLiteral("attachment; filename=\"fallback.pdf\"; filename*=utf-8'en'real%2Epdf"),
         QStringLiteral("real.pdf")},
        // A malformed escape falls back to the plain form.
        {QStringLiteral("attachment; filename*=UTF-8''bad%zz.pdf; filename=\"ok.pdf\""), QStringLiteral("ok.pdf")},
        {QStringLiteral("attachment; filename=\"  \""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fileNameFromContentDisposition(c.header), c.name) << c.header.value_or("<none>").toStdString();
}

TEST(ApiUtils, AnswerTextFollowsCharset)
{
    const QByteArray utf8 = QString::fromUtf8("Ærø").toUtf8();
    EXPECT_EQ(answer(200, utf8, "application/json").body(), QString::fromUtf8("Ærø"));
    EXPECT_EQ(answer(200, utf8, "text/plain; charset=UTF-8").body(), QString::fromUtf8("Ærø"));
    // Without a charset the bytes survive a round trip unchanged.
    const QByteArray pdf("%PDF-\xff\x00\x80\xc3", 9);
    const auto response = answer(200, pdf, "application/pdf");
    // FF can never occur in UTF-8, so decoding as UTF-8 would lose it. The length 9 above is given
    // because of the zero byte.
    EXPECT_EQ(encodeBodyText(response.body(), "application/pdf"), pdf);
}
