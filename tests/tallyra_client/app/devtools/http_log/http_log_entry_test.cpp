/*
 * Checks how the HTTP log holds and shows a single request: bodies are captured, cut and masked,
 * paths become templates and titles, and an entry becomes a curl command with warnings. The body
 * tests call capture directly and read the result back through value(), which unpacks the held
 * text, so checks on the packed form come before that first read. The entry and curl tests go
 * through entryFor, which masks the URL and headers before storing them. Larger tests are tables
 * whose rows carry their own expected results.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "app/devtools/http_log/http_log_curl.h"
#include "app/devtools/http_log/http_log_entry.h"

using namespace tallyra;
using Json = nlohmann::ordered_json;

namespace {
// Builds an entry whose URL, headers and body have gone through the masking functions, so
// assertions see what the log would hold. The body checks look at the raw url and not at
// entry.url, where parts may already read ******. A URL that carries secret values gets a wholly
// redacted body; otherwise the customer and credential answers become the two flags of capture.
HTTPLogEntry entryFor(Method method, const char* url, api::HttpHeaders headers = {},
                      std::optional<HTTPLogBody::Source> body = std::nullopt)
{
    HTTPLogEntry entry;
    entry.id = "1-1";
    entry.timestamp = QDateTime(QDate(2026, 1, 5), QTime(10, 0));
    entry.method = method;
    entry.url = redactUrl(QUrl(QString::fromUtf8(url)));
    entry.requestHeaders = redactHeaders(headers);
    // Without a body requestCapture stays unset, which the curl cases expect to give neither a
    // --data part nor a warning about the body.
    if (body)
        entry.requestCapture = urlCarriesSecretValues(QUrl(url))
            ? HTTPLogBody::redacted()
            : HTTPLogBody::capture(*body, urlIsAboutCustomers(QUrl(url)), urlCarriesCredentials(method, QUrl(url)));
    return entry;
}
} // namespace

TEST(HttpLogBody, CaptureLimits)
{
    // A null QString yields no capture object at all, while bytes yield an object whose value is a
    // placeholder naming only their count.
    EXPECT_EQ(HTTPLogBody::capture(QString(), false, false), nullptr);
    EXPECT_EQ(HTTPLogBody::capture(QByteArray("abc"), false, false)->value(), "<binary: 3 bytes>");

    // Exactly at the limit of 262144 characters nothing is cut; the limit itself is still allowed.
    const QString whole(HTTPLogBody::kMaxLoggedBodyChars, u'x');
    const auto held = HTTPLogBody::capture(whole, false, false);
    EXPECT_FALSE(held->isTruncated());
    EXPECT_EQ(held->retainedLength(), HTTPLogBody::kMaxLoggedBodyChars);
    // Capturing does not work out the value; that waits until value() is called, so this check has
    // to stand before the next line.
    EXPECT_FALSE(held->isResolved());
    EXPECT_EQ(held->value().get<std::string>().size(), static_cast<size_t>(HTTPLogBody::kMaxLoggedBodyChars));

    // One character over the limit is enough to cut. The marker rounds to whole K, so 262144 kept
    // of 262145 reads as 256 K of 256 K, and isTruncated is the way to tell such a body from a
    // whole one.
    const QString longer(HTTPLogBody::kMaxLoggedBodyChars + 1, u'x');
    const auto cut = HTTPLogBody::capture(longer, false, false);
    EXPECT_TRUE(cut->isTruncated());
    EXPECT_TRUE(isTruncatedBody(cut->value()));
    EXPECT_TRUE(QString::fromStdString(cut->value().get<std::string>())
                    .endsWith(QString::fromUtf8("\n… truncated: kept 256 K of 256 K characters")));

    // With the credential flag set, a body over the limit is replaced by a placeholder that gives
    // its length. None of its text is retained, hence the length of 0.
    const auto placeholder = HTTPLogBody::capture(longer, false, true);
    EXPECT_EQ(placeholder->value(), "<body too large to log: 262145 characters>");
    EXPECT_EQ(placeholder->retainedLength(), 0);

    // Masking must also work on JSON that was cut and can no longer be parsed. The 19 characters
    // put in replace 20, so the text is 299999 long, and 299999 / 1024 = 292.97 is shown as 293 K.
    QString big(300000, u'a');
    big.replace(0, 20, QStringLiteral("{\"password\":\"abc\", "));
    const auto text = QString::fromStdString(HTTPLogBody::capture(big, false, false)->value().get<std::string>());
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\"password\":\"******\", ")));
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("… truncated: kept 256 K of 293 K characters")));
}

TEST(HttpLogBody, JsonBodiesBecomeStructuresAndOthersText)
{
    // The leading space does not stop the text from being read as JSON. The value is compared as a
    // structure, so spacing is irrelevant.
    const auto json = HTTPLogBody::capture(QStringLiteral(R"( {"pin":"1234","n":1})"), false, false);
    EXPECT_EQ(json->value(), Json::parse(R"({"pin":"******","n":1})"));
    // Text that fails to parse stays text, yet the pin inside it is masked all the same.
    const auto broken = HTTPLogBody::capture(QStringLiteral(R"({"pin":"1234",)"), false, false);
    EXPECT_EQ(broken->value(), R"({"pin":"******",)");
    // With both the customer and the credential flag set, a plain name is masked too.
    EXPECT_EQ(HTTPLogBody::capture(QStringLiteral(R"({"name":"Ola"})"), true, true)->value(),
              Json::parse(R"({"name":"******"})"));
}

namespace {
// Letters that do not compress: each packs at more than half a byte.
QString scrambled(qsizetype length, char32_t base = U'a', int span = 26)
{
    QString text;
    // The fixed seed makes each call give the same sequence, so scrambled(40000) is the start of
    // scrambled(60000). The sharing cases further down depend on that.
    quint32 state = 12345;
    // Length is counted in UTF-16 units. A base above U+FFFF adds two units per turn, so 20000
    // units are 10000 pairs, and an odd length would end one unit over.
    while (text.size() < length) {
        // The unsigned 32-bit arithmetic wraps by definition, which this generator needs. The next
        // line uses the bits from 16 up, since the low bits of such a generator repeat after short
        // periods.
        state = state * 1103515245u + 12345u;
        text += QString::fromUcs4(std::array<char32_t, 1>{base + char32_t((state >> 16) % quint32(span))}.data(), 1);
    }
    return text;
}
} // namespace

// Whatever an answer holds, its body is kept in a fixed room: whole when it packs into it, else its
// start, marked as cut with what was kept of how much.
TEST(HttpLogBody, BodiesKeptWithinTheirRoom)
{
    // A hundred lines that differ only in uid and amount (199 to 298) are long but repetitive, so
    // they pack into the room and must come back whole.
    const QString order = QStringLiteral(R"({"uid":"o-1","lines":[)") + [] {
        QStringList lines;
        for (int i = 0; i < 100; ++i)
            lines
                << QStringLiteral(
                       R"({"uid":"l-%1","productName":"Kabel HDMI 2 m","quantity":1,"price":{"amount":%2,"currency":"NOK"}})")
                       .arg(i)
                       .arg(199 + i);
        return lines.join(u',');
    }() + QStringLiteral("]}");
    // Puts the password ahead of 20000 characters that do not pack, so the secret lies in the part
    // that is kept and has to be masked there.
    const QString secretFirst = QStringLiteral(R"({"password":"hunter2","blob":")") + scrambled(20000) + u'"' + u'}';
    struct Case {
        const char* name;
        QString text;
        bool whole;
        const char* marker; // the end of a cut body's text
        QString redacted;   // a whole body's value, as JSON
    };
    // Whole rows give the expected JSON after masking, cut rows the end of the marker. That end
    // comes from the full length: 20000 / 1024 = 19.53 gives 20 K, and 300000 / 1024 = 292.97
    // gives 293 K. The fifth row exceeds the character limit as well as the packed room, and its
    // marker must still name the original length.
    const Case cases[] = {
        {"a small answer", QStringLiteral(R"({"pin":"1234","n":1})"), true, nullptr,
         QStringLiteral(R"({"pin":"******","n":1})")},
        {"a 100-line order, which packs small", order, true, nullptr, order},
        {"text that does not pack", scrambled(20000), false, " of 20 K characters"},
        {"a secret before what does not pack", secretFirst, false, " of 20 K characters"},
        {"text over the character limit that does not pack", scrambled(300000), false, " of 293 K characters"},
        {"pairs of surrogates that do not pack", scrambled(20000, U'\U0001F600', 64), false, " of 20 K characters"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto body = HTTPLogBody::capture(c.text, false, false);
        ASSERT_NE(body, nullptr);
        EXPECT_LE(body->packedBytes(), HTTPLogBody::kMaxPackedBodyBytes);
        // The full length is that of the text passed in, even when only its start is kept.
        EXPECT_EQ(body->fullLength(), c.text.size());
        EXPECT_EQ(body->isTruncated(), !c.whole);
        if (c.whole) {
            EXPECT_EQ(body->retainedLength(), c.text.size());
            EXPECT_EQ(body->value(), Json::parse(c.redacted.toStdString()));
            continue;
        }
        // A lower bound keeps the test from passing on a body cut down to almost nothing.
        EXPECT_GT(body->retainedLength(), 500);
        EXPECT_LT(body->retainedLength(), c.text.size());
        const QString value = QString::fromStdString(body->value().get<std::string>());
        EXPECT_TRUE(isTruncatedBody(body->value()));
        // The kept amount depends on how well the text packs, so the expected marker is built from
        // retainedLength with the same rounding to whole K instead of being written out.
        const QString kept =
            QString::fromUtf8("\n… truncated: kept %1 K").arg(std::llround(double(body->retainedLength()) / 1024.0))
            + QString::fromLatin1(c.marker);
        EXPECT_TRUE(value.endsWith(kept)) << value.right(80).toStdString();
        // U+FFFD would show up if the cut fell between the two halves of a surrogate pair, because
        // a lone half cannot be encoded as UTF-8.
        EXPECT_FALSE(value.contains(u'\uFFFD'));
        EXPECT_FALSE(value.contains(QStringLiteral("hunter2")));
        // Masking changes the text, so the secret row is checked by its masked opening. The other
        // rows have nothing to mask and must equal the start of the input, with a length of
        // exactly retainedLength before the marker.
        if (c.text.startsWith(QStringLiteral(R"({"password")")))
            EXPECT_TRUE(value.startsWith(QStringLiteral(R"({"password":"******","blob":")")));
        else {
            EXPECT_TRUE(c.text.startsWith(value.left(value.size() - kept.size())));
            EXPECT_EQ(value.size() - kept.size(), body->retainedLength());
        }
    }
}

// Call after call, an order's answer grows by a line while the start the log keeps of it stays the
// same (the log cuts what it keeps from the first 32 K characters): bodies that pack to the same
// bytes hold one copy, and each still reads as its own.
TEST(HttpLogBody, BodiesThatPackAlikeHoldOneCopy)
{
    // The string opened at the end is never closed, so these bodies are not valid JSON, and the
    // email must be masked as text.
    const QString order = QStringLiteral(R"({"uid":"o-1","email":"a@b.no","lines":[")");
    struct Case {
        const char* name;
        QString first;
        QString second;
        bool inCustomer;
        bool shared;
    };
    // The shared column says whether both bodies must hold the same packed object. The second row
    // differs in length and in the customer flag and still shares; in the last row a single
    // leading x shifts the text, so the starts differ.
    const Case cases[] = {
        {"two cut answers with the same start", order + scrambled(40000), order + scrambled(60000), false, true},
        {"the same start, one read in customer context", scrambled(40000), scrambled(50000), true, true},
        {"the same small answer", QStringLiteral(R"({"n":1})"), QStringLiteral(R"({"n":1})"), false, true},
        {"two small answers", QStringLiteral(R"({"n":1})"), QStringLiteral(R"({"n":2})"), false, false},
        {"cut answers with other starts", scrambled(20000), QStringLiteral("x") + scrambled(20000), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto first = HTTPLogBody::capture(c.first, false, false);
        const auto second = HTTPLogBody::capture(c.second, c.inCustomer, false);
        // Sharing has to be checked before value() is called, since reading a body lets go of its
        // packed text.
        ASSERT_TRUE(first->packedText() && second->packedText());
        // Compares the holders, not the characters: equal pointers mean that one copy serves both
        // bodies.
        EXPECT_EQ(first->packedText() == second->packedText(), c.shared);
        EXPECT_EQ(second->fullLength(), c.second.size());
        // Makes the expected value from a separate capture with its own flags. Only the rows with
        // whole bodies are compared with it.
        const auto expected = [](const QString& text, bool inCustomer) {
            return HTTPLogBody::capture(QString(text), inCustomer, true)->value();
        };
        // The first read takes the first body's hold; the second still reads its own text.
        const HttpLogValue firstValue = first->value();
        EXPECT_EQ(first->packedText(), nullptr);
        const HttpLogValue secondValue = second->value();
        if (!first->isTruncated()) {
            EXPECT_EQ(firstValue, expected(c.first, false));
            EXPECT_EQ(secondValue, expected(c.second, c.inCustomer));
            continue;
        }
        const QString text = QString::fromStdString(secondValue.get<std::string>());
        // Shared bytes must not mix up the lengths: in the first row the second body has 60040
        // characters and reads 59 K, while the first has 40040 and reads 39 K.
        EXPECT_TRUE(text.endsWith(QStringLiteral(" of %1 K characters").arg(std::llround(c.second.size() / 1024.0))))
            << text.right(60).toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("a@b.no")));
        EXPECT_TRUE(QString::fromStdString(firstValue.get<std::string>())
                        .endsWith(QStringLiteral(" of %1 K characters").arg(std::llround(c.first.size() / 1024.0))));
    }
}

TEST(HttpLogEntry, PathsTitlesAndKeys)
{
    // A segment after tenants or stores is replaced whatever it looks like, even t-1 or s. After
    // orders the long mix of letters and digits is replaced, whereas the seven digits after
    // products stay. Empty segments are dropped.
    EXPECT_EQ(generalisePathSegments({"v2", "tenants", "t-1", "orders", "A1b2C3d4E5f6G7h8I9j0"}, ":id"),
              (QStringList{"v2", "tenants", ":id", "orders", ":id"}));
    EXPECT_EQ(generalisePathSegments({"v2", "products", "1234567", "", "stores", "s"}, "*"),
              (QStringList{"v2", "products", "1234567", "stores", "*"}));

    struct Case {
        const char* url;
        const char* pathTemplate;
        const char* shortPath;
    };
    // The short path leaves out the version, tenant and store parts when something follows them.
    // When nothing is left, as for /v2/tenants/t1, or when there is no such part, as for
    // /v2/health, the whole template is used.
    const Case cases[] = {
        {"https://h/v2/tenants/t1/stores/s1/orders/ORD12345678", "/v2/tenants/:id/stores/:id/orders/:id",
         "/orders/:id"},
        {"https://h/v2/tenants/t1", "/v2/tenants/:id", "/v2/tenants/:id"},
        {"https://h/tenants/t1/customers", "/tenants/:id/customers", "/customers"},
        {"https://h/v2/health", "/v2/health", "/v2/health"},
    };
    for (const auto& c : cases) {
        const auto entry = entryFor(Method::GET, c.url);
        EXPECT_EQ(entry.pathTemplate(), c.pathTemplate) << c.url;
        EXPECT_EQ(entry.shortPath(), c.shortPath) << c.url;
        EXPECT_EQ(entry.displayTitle(), c.shortPath) << c.url;
    }

    auto entry = entryFor(Method::POST, "https://h:8443/v2/orders?page=2");
    // The key keeps port and query, so requests that differ only in the page number fall into
    // different groups.
    EXPECT_EQ(entry.groupKey(), "POST https://h:8443/v2/orders?page=2");
    // copyWith returns a changed copy and leaves entry as it was. An operation summary then takes
    // precedence over the short path as the title.
    const auto named =
        entry.copyWith(api::ApiSpecOperationDetails{"/orders", "POST", "createOrder", "Create an order"}, 3);
    EXPECT_EQ(named.displayTitle(), "Create an order");
    EXPECT_EQ(named.groupCount, 3);
    EXPECT_FALSE(named == entry);
    // In copyWith, nullopt means keep the present value and not clear it, so passing it twice
    // gives an equal entry.
    EXPECT_EQ(named.copyWith(std::nullopt, std::nullopt), named);

    entry.status = 404;
    EXPECT_TRUE(entry.isFailure());
    entry.status = 200;
    entry.durationMs = 250;
    EXPECT_FALSE(entry.isFailure());
    EXPECT_EQ(entry.endTimestamp(), entry.timestamp.addMSecs(250));
}

TEST(HttpLogCurl, CommandsAndWarnings)
{
    struct Case {
        HTTPLogEntry entry;
        const char* command;
        QStringList warnings;
    };
    // A quote inside an argument is written as '\'' : close, escaped quote, open again. JSON
    // bodies are written out compactly from the parsed structure. Only the form content type turns
    // an object into pairs, with + for a space and the key repeated for each array item, and its
    // parameters such as charset are ignored; under text/plain the same kind of object stays JSON.
    // Binary and too large bodies are left out with a warning, while masked ones stay in the
    // command and are named by a warning.
    const Case cases[] = {
        {entryFor(Method::GET, "https://h/v2/health"), "curl -X GET 'https://h/v2/health'", {}},
        {entryFor(Method::GET, "https://h/v2/notes/o'neil", {{"X-Note", "it's"}}),
         R"(curl -X GET 'https://h/v2/notes/o'\''neil' -H 'X-Note: it'\''s')",
         {}},
        {entryFor(Method::GET, "https://h/v2/x", {{"Authorization", "Bearer eyJ"}, {"Cookie", "c=1"}}),
         "curl -X GET 'https://h/v2/x' -H 'Authorization: ******' -H 'Cookie: ******'",
         {"Authorization, Cookie are masked (******)"}},
        {entryFor(Method::POST, "https://h/v2/orders", {{"Content-type", "application/json"}},
                  QString(R"({ "note": "ok", "pin": "1234" })")),
         R"(curl -X POST 'https://h/v2/orders' -H 'Content-type: application/json' --data '{"note":"ok","pin":"******"}')",
         {"request body has masked values (******)"}},
        {entryFor(Method::POST, "https://h/v2/token",
                  {{"Content-Type", "application/x-www-form-urlencoded; charset=utf-8"}},
                  HttpLogValue(Json::parse(R"({"user":"ola nordmann","scope":["a","b"]})"))),
         "curl -X POST 'https://h/v2/token' -H 'Content-Type: application/x-www-form-urlencoded; charset=utf-8' "
         "--data 'user=ola+nordmann&scope=a&scope=b'",
         {}},
        {entryFor(Method::POST, "https://h/v2/x", {{"Content-Type", "text/plain"}},
                  HttpLogValue(Json::parse(R"({"user":"ola"})"))),
         R"(curl -X POST 'https://h/v2/x' -H 'Content-Type: text/plain' --data '{"user":"ola"}')",
         {}},
        {entryFor(Method::PUT, "https://h/v2/files", {}, QByteArray(10, 'x')),
         "curl -X PUT 'https://h/v2/files'",
         {"request body was binary and is not included"}},
        {entryFor(Method::POST, "https://h/v2/x", {}, QString(HTTPLogBody::kMaxLoggedBodyChars + 1, u'a')),
         "curl -X POST 'https://h/v2/x'",
         {"request body was too large and is not included"}},
        {entryFor(Method::POST, "https://h/v2/account", {}, QString(HTTPLogBody::kMaxLoggedBodyChars + 1, u'a')),
         "curl -X POST 'https://h/v2/account'",
         {"request body was too large and is not included"}},
        {entryFor(Method::PUT, "https://h/v2/tenants/t/serviceorders/s/secrets", {}, QString(R"({"value":"pw"})")),
         "curl -X PUT 'https://h/v2/tenants/t/serviceorders/s/secrets' --data '******'",
         {"request body is masked (******)"}},
        {entryFor(Method::GET, "https://h/v2/giftcards/1234/balance?pin=1"),
         "curl -X GET 'https://h/v2/giftcards/******/balance?pin=******'",
         {"URL is masked (******)"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(httpLogCurlCommand(c.entry), QString::fromUtf8(c.command));
        // Warnings are compared as a full list, so an unexpected extra one fails the case too.
        EXPECT_EQ(httpLogCurlWarnings(c.entry), c.warnings) << c.command;
    }
}
