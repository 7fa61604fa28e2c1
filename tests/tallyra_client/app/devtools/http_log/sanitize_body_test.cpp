#include <gtest/gtest.h>

#include "app/devtools/http_log/sanitize_body.h"
#include "tallyra_api/wire/secrets.h"

using namespace tallyra;
using Json = nlohmann::ordered_json;

TEST(SanitizeBody, SensitiveKeys)
{
    struct Case {
        const char* key;
        bool inCustomer;
        bool sensitive;
    };
    const Case cases[] = {
        {"password", false, true},
        {"accessToken", false, true},
        {"refresh_token", false, true},
        {"deviceLinkCode", false, true},
        {"x-api-key", false, false},
        {"API_KEY", false, true},
        {"userCode", false, true},
        {"pin", false, true},
        {"newPin", false, true},
        {"cardNumber", false, true},
        {"iban", false, true},
        {"deviceIdentifier", false, true},
        {"token_type", false, true},
        {"clientSecret", false, true},
        {"email", false, true},
        {"emailType", false, false},
        {"addressUid", false, false},
        {"phoneCount", false, false},
        {"mobilePhone", false, true},
        {"invoiceAddress", false, true},
        {"firstName", false, true},
        {"name", false, false},
        {"name", true, true},
        {"displayName", true, true},
        {"displayName", false, false},
        {"shipping", false, false},
        {"uid", false, false},
        {"", false, false},
        {"orderNumber", false, false},
        {"spinner", false, false},
        {"signingUrl", false, true},
        {"signature", false, true},
        {"signingSession", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isSensitiveKey(QString::fromUtf8(c.key), c.inCustomer), c.sensitive) << c.key << " " << c.inCustomer;
}

TEST(SanitizeBody, Headers)
{
    const api::HttpHeaders headers{{"Authorization", "Bearer eyJhbGciOi.eyJzdWIiOi.c2lnbmF0dXJl"},
                                   {"Set-Cookie", "session=1"},
                                   {"X-Api-Key", "k"},
                                   {"X-Device-Token", "d"},
                                   {"Accept", "application/json"},
                                   {"Content-Type", "application/json"},
                                   {"X-Forwarded", "Bearer abc.def"}};
    const auto out = redactHeaders(headers);
    const QList<api::HttpHeaders::Entry> expected{{"Authorization", "******"},     {"Set-Cookie", "******"},
                                                  {"X-Api-Key", "******"},         {"X-Device-Token", "******"},
                                                  {"Accept", "application/json"},  {"Content-Type", "application/json"},
                                                  {"X-Forwarded", "Bearer ******"}};
    EXPECT_EQ(out.entries(), expected);
}

// The log keeps hundreds of calls whose headers are mostly the same texts: the maps of two calls
// share one copy of each name and of each value that came again, masked or not, and texts as
// long as a whole body are not pooled.
TEST(SanitizeBody, HeadersOfCallsShareTheirTexts)
{
    const QString longValue(4000, u'v');
    const auto headersOfACall = [&](const QString& date) {
        // Made afresh each time, as the network layer does for each answer.
        return api::HttpHeaders{{QString::fromUtf8("Content-Type"), QString::fromUtf8("application/json")},
                                {QString::fromUtf8("Authorization"), QString::fromUtf8("Bearer a.b.c")},
                                {QString::fromUtf8("Date"), date},
                                {QString::fromUtf8("X-Long"), QString(longValue.constData(), longValue.size())}};
    };
    const auto first = redactHeaders(headersOfACall(QStringLiteral("Fri, 01 Jan 2027 10:00:00 GMT")));
    const auto second = redactHeaders(headersOfACall(QStringLiteral("Fri, 01 Jan 2027 10:00:01 GMT")));
    ASSERT_EQ(first.size(), 4);
    ASSERT_EQ(second.size(), 4);
    struct Row {
        int index;
        bool namesShared;
        bool valuesShared;
    };
    const Row rows[] = {{0, true, true}, {1, true, true}, {2, true, false}, {3, true, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(first.entries().at(row.index).first.toStdString());
        const auto& a = first.entries().at(row.index);
        const auto& b = second.entries().at(row.index);
        EXPECT_EQ(a.first, b.first);
        EXPECT_EQ(a.first.constData() == b.first.constData(), row.namesShared);
        EXPECT_EQ(a.second.constData() == b.second.constData(), row.valuesShared);
    }
    EXPECT_EQ(first.entries().at(1).second, QStringLiteral("******"));
    EXPECT_EQ(second.entries().at(3).second, longValue);
}

TEST(SanitizeBody, Urls)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"https://core.example/v2/orders?pin=1234&page=2", "https://core.example/v2/orders?pin=******&page=2"},
        {"https://core.example/v2/orders", "https://core.example/v2/orders"},
        {"https://core.example/v2/giftcards/6000123412341234/balance",
         "https://core.example/v2/giftcards/******/balance"},
        {"https://core.example/v2/device", "https://core.example/v2/device"},
        {"https://core.example/v2/device/token", "https://core.example/v2/device/******"},
        {"https://core.example/v2/device/AB12-CD34/link", "https://core.example/v2/device/******/link"},
        {"https://core.example/portal/signing/abc", "https://core.example/portal/signing/******"},
        {"https://core.example/v2/signing/abc", "https://core.example/v2/signing/abc"},
        {"https://core.example/v2/x?token=a&page=1&token=b", "https://core.example/v2/x?token=******&page=1"},
        {"https://core.example/v2/x?q=a%20b%2Bc", "https://core.example/v2/x?q=a+b%2Bc"},
        {"https://core.example/v2/reset/eyJhbGciOiJI.eyJzdWIiOiIx.c2ln", "https://core.example/v2/reset/******"},
        {"https://ola:hemmelig@core.example/v2/x", "https://ola:******@core.example/v2/x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactUrl(QUrl(c.in)).toString(QUrl::FullyEncoded), QString::fromUtf8(c.out)) << c.in;
}

TEST(SanitizeBody, DecodedJson)
{
    struct Case {
        const char* in;
        bool inCustomer;
        const char* out;
    };
    const Case cases[] = {
        {R"({"email":"a@b.no","emailType":"WORK"})", false, R"({"email":"******","emailType":"WORK"})"},
        {R"({"customer":{"name":"Ola","uid":"c1"}})", false, R"({"customer":{"name":"******","uid":"c1"}})"},
        {R"({"product":{"name":"Kabel"}})", false, R"({"product":{"name":"Kabel"}})"},
        {R"({"name":"Ola"})", true, R"({"name":"******"})"},
        {R"([{"key":"apiKey","value":"s3"},{"key":"colour","value":"red"}])", false,
         R"([{"key":"apiKey","value":"******"},{"key":"colour","value":"red"}])"},
        {R"({"parameter":"password","value":null})", false, R"({"parameter":"password","value":"******"})"},
        {R"({"secrets":[{"uid":"u1","createdAt":"2026-01-05","value":"pw","label":"Login","secretUid":"s1","n":null}]})",
         false,
         R"({"secrets":[{"uid":"u1","createdAt":"2026-01-05","value":"******","label":"******","secretUid":"******","n":null}]})"},
        {R"({"items":[{"value":"1234","label":"PIN","serviceFormFieldUid":"f1"}]})", false,
         R"({"items":[{"value":"******","label":"******","serviceFormFieldUid":"f1"}]})"},
        {R"({"secrets":["a",{"tags":["b"]}]})", false, R"({"secrets":["******",{"tags":["******"]}]})"},
        {R"({"note":"eyJhbGciOiJI.eyJzdWIiOiIx.c2ln"})", false, R"({"note":"******"})"},
        // A general parameter typed as a password, whatever its key.
        {R"({"settings":[{"key":"SFTP_LOGIN","value":"hemmelig","type":"PASSWORD"},{"key":"HOST","value":"h","type":"STRING"}]})",
         false,
         R"({"settings":[{"key":"SFTP_LOGIN","value":"******","type":"PASSWORD"},{"key":"HOST","value":"h","type":"STRING"}]})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sanitizeJson(Json::parse(c.in), c.inCustomer).dump(), c.out) << c.in;
}

TEST(SanitizeBody, BodyText)
{
    struct Case {
        const char* in;
        bool inCustomer;
        const char* out;
    };
    const Case cases[] = {
        {"username=ola&password=hemmelig&grant_type=password", false,
         "username=ola&password=******&grant_type=password"},
        {R"({"userCode":"1234","password":"p\"w"})", false, R"({"userCode":"******","password":"******"})"},
        {R"({"name":"Ola"})", true, R"({"name":"******"})"},
        {R"({"name":"Ola"})", false, R"({"name":"Ola"})"},
        {R"({"pin": 1234, "ok": true})", false, R"({"pin": "******", "ok": true})"},
        // Not JSON (cut): the scan still masks, also an unterminated string at the end.
        {R"({"email":"a@b.no","accessToken":"eyJhbGciOiJIUz)", false, R"({"email":"******","accessToken":"******")"},
        {R"({"secrets":[{"uid":"u1","createdAt":"x","value":"pw","label":"L","secretUid":"s"}],"total":2})", false,
         R"({"secrets":[{"uid":"u1","createdAt":"x","value":"******","label":"******","secretUid":"******"}],"total":2})"},
        {R"({"a":[{"value":"v","secretUid":"s","uid":"u"}]})", false,
         R"({"a":[{"value":"******","secretUid":"******","uid":"u"}]})"},
        {R"({"credentials":{"user":"x"},"password":["a","b"]})", false,
         R"({"credentials":{"user":"x"},"password":"******"})"},
        {R"({"contact":{"name":"Kari","phone":"123"}})", false, R"({"contact":{"name":"******","phone":"******"}})"},
        {R"({"key":"apiKey","value":42})", false, R"({"key":"apiKey","value":"******"})"},
        {R"({"key":"colour","value":"red"})", false, R"({"key":"colour","value":"red"})"},
        {R"([{"key":"SFTP_LOGIN","value":"hemmelig","type":"PASSWORD"},{"key":"HOST","value":"h","type":"STRING"}])",
         false,
         R"([{"key":"SFTP_LOGIN","value":"******","type":"PASSWORD"},{"key":"HOST","value":"h","type":"STRING"}])"},
        {"Authorization: Bearer abc.def-ghi", false, "Authorization: Bearer ******"},
        // A settlement's gift card number and security code.
        {R"({"amount":12500,"parameters":[{"key":"REFERENCE","value":"70001234"},{"key":"CVC","value":"482"}]})", false,
         R"({"amount":12500,"parameters":[{"key":"REFERENCE","value":"******"},{"key":"CVC","value":"******"}]})"},
        {R"({"externalReference":"INV-7","reference":"R-1"})", false,
         R"({"externalReference":"INV-7","reference":"R-1"})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(redactBodyText(QString::fromUtf8(c.in), c.inCustomer), QString::fromUtf8(c.out)) << c.in;
}

// A stored secret's "value" is masked by the shape of the records that carry it (the revealed
// secret, the secret being stored), not by its key: every other "value" stays readable.
TEST(SanitizeBody, StoredSecretValueByRecordShape)
{
    EXPECT_FALSE(api::isSecretWireKey("value"));
    EXPECT_TRUE(api::isSecretWireKey("pin"));

    struct Case {
        const char* name;
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"revealed secret", R"({"label":"Apple ID","value":"hunter2"})", R"({"label":"Apple ID","value":"******"})"},
        {"secret being stored, no uid", R"({"label":"Router","username":"admin","value":"pw"})",
         R"({"label":"Router","username":"admin","value":"******"})"},
        {"revealed secret in a list", R"([{"value":"1234","label":"PIN"},{"value":"red","key":"colour"}])",
         R"([{"value":"******","label":"PIN"},{"value":"red","key":"colour"}])"},
        {"numeric secret", R"({"label":"Code","value":4711})", R"({"label":"Code","value":"******"})"},
        {"null secret stays null", R"({"label":"Code","value":null})", R"({"label":"Code","value":null})"},
        {"a key the records lack", R"({"label":"Colour","value":"red","visibility":"PUBLIC"})",
         R"({"label":"Colour","value":"red","visibility":"PUBLIC"})"},
        {"value alone", R"({"value":"42"})", R"({"value":"42"})"},
        {"setting", R"({"key":"HOST","value":"h"})", R"({"key":"HOST","value":"h"})"},
        {"form answer", R"({"serviceFormFieldUid":"f1","value":"blue","values":[]})",
         R"({"serviceFormFieldUid":"f1","value":"blue","values":[]})"},
        {"pin of the reveal", R"({"pin":"0000"})", R"({"pin":"******"})"},
        {"gift card code of an order line", R"({"key":"PAYEX_GIFTCARD_CVC","value":"482"})",
         R"({"key":"PAYEX_GIFTCARD_CVC","value":"******"})"},
        {"platform gift card number of an order line", R"({"key":"TALLYRAGIFTCARD_NUMBER","value":"70001234"})",
         R"({"key":"TALLYRAGIFTCARD_NUMBER","value":"******"})"},
        {"PayEx gift card number of an order line", R"({"key":"PAYEX_GIFTCARD_NUMBER","value":"9578000012"})",
         R"({"key":"PAYEX_GIFTCARD_NUMBER","value":"******"})"},
        {"activation code of a digital product", R"({"key":"DIGITAL_ACTIVATION_CODE","value":"AB12-CD34"})",
         R"({"key":"DIGITAL_ACTIVATION_CODE","value":"******"})"},
        {"another line property", R"({"key":"ORDERITEM_REFERENCE","value":"R-1"})",
         R"({"key":"ORDERITEM_REFERENCE","value":"R-1"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sanitizeJson(Json::parse(c.in), false).dump(), c.out);
        EXPECT_EQ(redactBodyText(QString::fromUtf8(c.in)), QString::fromUtf8(c.out));
    }
    // Text cut inside the secret.
    EXPECT_EQ(redactBodyText(QStringLiteral(R"({"label":"Apple ID", "value" : "hunt)")),
              QStringLiteral(R"({"label":"Apple ID", "value" : "******")"));
    // Spaced text keeps its layout.
    EXPECT_EQ(redactBodyText(QStringLiteral("{\n  \"label\": \"L\",\n  \"value\": \"pw\"\n}")),
              QStringLiteral("{\n  \"label\": \"L\",\n  \"value\": \"******\"\n}"));
}

TEST(SanitizeBody, CapturePredicates)
{
    struct Case {
        Method method;
        const char* url;
        bool credentials;
        bool customers;
        bool secrets;
    };
    const Case cases[] = {
        {Method::POST, "https://h/v2/account", true, false, false},
        {Method::POST, "https://h/v2/device/token/", true, false, false},
        {Method::POST, "https://h/v2/device/AB12/link", true, false, false},
        {Method::POST, "https://h/v2/tenants/t/serviceorders", true, false, false},
        {Method::GET, "https://h/v2/tenants/t/serviceorders", false, false, false},
        {Method::GET, "https://h/v2/tenants/t/customers/c1", false, true, false},
        {Method::GET, "https://h/v2/tenants/t/serviceorders/s/secrets", false, false, true},
        {Method::GET, "https://h/", false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(urlCarriesCredentials(c.method, QUrl(c.url)), c.credentials) << c.url;
        EXPECT_EQ(urlIsAboutCustomers(QUrl(c.url)), c.customers) << c.url;
        EXPECT_EQ(urlCarriesSecretValues(QUrl(c.url)), c.secrets) << c.url;
    }
}

TEST(SanitizeBody, PlaceholdersAndMaskDetection)
{
    EXPECT_TRUE(isOmittedBodyPlaceholder(Json(bodyTooLargePlaceholder(300000).toStdString())));
    EXPECT_TRUE(isBinaryBodyPlaceholder(Json(binaryBodyPlaceholder(12).toStdString())));
    EXPECT_FALSE(isBinaryBodyPlaceholder(Json(bodyTooLargePlaceholder(1).toStdString())));
    EXPECT_FALSE(isOmittedBodyPlaceholder(Json("<binary: 12")));
    EXPECT_TRUE(containsRedactedValue(Json("******")));
    EXPECT_FALSE(containsRedactedValue(Json("pin ******")));
    EXPECT_TRUE(containsRedactedValue(Json::parse(R"({"a":{"b":["x","******"]}})")));
    EXPECT_FALSE(containsRedactedValue(Json::parse(R"({"a":"x"})")));
}
