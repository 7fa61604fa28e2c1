#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "standin/store.h"
#include "tallyra_api/api_config.h"

using tallyra::standin::StandinServer;

namespace standin_case_secrets_tests {

// A body that is not a JSON object gives an empty object here, so lookups on it yield empty
// strings and zeros and the expectations fail instead of the test crashing.
QJsonObject secretsObject(const StandinServer::Answer& a) { return QJsonDocument::fromJson(a.body).object(); }

QByteArray secretsBody(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Every text the data file holds, joined, less the random ones (uids, digests, salted hashes, sealed
// and encoded bytes), which may hold any four digits by chance.
QString writtenTexts(const QByteArray& file)
{
    // The pattern is anchored at both ends, so a string is left out only when the whole of it has
    // one of these shapes. "Feil PIN 8642" has spaces and stays in. An unbroken run of 24 or more
    // letters and digits reads as encoded bytes and is left out.
    static const QRegularExpression random(QStringLiteral(
        "^([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}|[0-9a-f]{32,}|pbkdf2-sha256\\$.*|"
        "[A-Za-z0-9+/]{24,}={0,2})$"));
    QStringList texts;
    // The lambda is handed to itself as `self` because it cannot name itself inside its own
    // initializer. The return type has to be written out, since the recursive calls come before it
    // could be deduced.
    const auto walk = [&](const auto& self, const nlohmann::json& j) -> void {
        if (j.is_object()) {
            for (const auto& [key, value] : j.items()) {
                // Keys are added without the filter, so digits used as a property name are found:
                // {"8642":true} gives the texts "8642" and "true".
                texts << QString::fromStdString(key);
                self(self, value);
            }
        } else if (j.is_array()) {
            for (const auto& value : j)
                self(self, value);
        } else if (j.is_string()) {
            const QString text = QString::fromStdString(j.get<std::string>());
            if (!random.match(text).hasMatch())
                texts << text;
        } else {
            // Numbers, booleans and null go in as their JSON text, so a PIN stored as the number
            // 8642 is found like a string.
            texts << QString::fromStdString(j.dump());
        }
    };
    // The last argument turns exceptions off: text that does not parse comes back as a discarded
    // value, which the next check catches.
    const auto parsed = nlohmann::json::parse(file.toStdString(), nullptr, false);
    if (parsed.is_discarded())
        return QString::fromUtf8(file);
    // Nothing is filtered when parsing fails, but from here on only the collected texts count.
    walk(walk, parsed);
    // The line break keeps neighbours apart, so "86" followed by "42" does not read as "8642".
    return texts.join(u'\n');
}

// S-3001 at Storgata, seeded with two secrets.
const QString kCase = QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-detail-1");
const QString kSeeded = QStringLiteral("service-case-detail-1-secret-1");

// A stand-in on a clock the test moves, its store in a data file, with Kari signed in.
class StandinCaseSecrets : public ::testing::Test {
protected:
    // The order is fixed: the link gives the device token, and the sign-in needs that token to
    // give the access token. A failed ASSERT here makes GoogleTest skip the test body.
    void SetUp() override
    {
        StandinServer::Options o;
        // The lambda reads the field at each call, so assigning to `clock` moves the server's time
        // at once. It holds `this`, so the server must not outlive the fixture.
        o.now = [this] { return clock; };
        o.dataFile = dir.filePath("standin.json");
        server = std::make_unique<StandinServer>(o);
        const auto linked = server->answer("POST", "/device/DEMO-1234/link", {},
                                           secretsBody(QJsonObject{{"appId", tallyra::api::ApiConfig::applicationId()},
                                                                   {"userCode", "1001"},
                                                                   {"password", "demo1001"},
                                                                   {"systemInformation", "Test PC"}}));
        ASSERT_EQ(linked.status, 200) << linked.body.constData();
        device = "Bearer " + secretsObject(linked).value("token").toString().toLatin1();
        // The sign-in uses "1234", the same PIN the reveals below send as the right one, while the
        // link above uses the password.
        const auto login = server->answer("POST", "/account", device,
                                          secretsBody(QJsonObject{{"userCode", "1001"}, {"password", "1234"}}));
        ASSERT_EQ(login.status, 200) << login.body.constData();
        kari = "Bearer " + secretsObject(login).value("accessToken").toString().toLatin1();
    }
    StandinServer::Answer call(const char* method, const QString& path, const QByteArray& body = {})
    {
        return server->answer(method, path, kari, body);
    }
    // No `pin` leaves the key out of the body, while an empty string sends it as empty. The server
    // tells these apart: when a PIN is required, the first gives ErrPinRequired and the second
    // ErrWrongCredentials.
    StandinServer::Answer reveal(const QString& uid, const std::optional<QString>& pin)
    {
        QJsonObject body;
        if (pin)
            body.insert("pin", *pin);
        return call("POST", kCase + "/secrets/" + uid + "/reveal", secretsBody(body));
    }
    // Changes the settings record in the store directly, without a request. A failed ASSERT leaves
    // only this helper, and the calling test runs on.
    void requirePin(bool on)
    {
        auto* settings = server->store().table(QStringLiteral("serviceSettings")).find(QStringLiteral("tenant-demo"));
        ASSERT_NE(settings, nullptr);
        (*settings)["requirePinCodeForService"] = on;
    }
    QJsonObject account() { return secretsObject(call("GET", "/tenants/tenant-demo/account")); }
    // A file that cannot be opened reads as empty, and in an empty text every check for absence
    // passes. The first test therefore looks for the new secret's uid before it checks that the
    // values are absent.
    QByteArray dataFile() const
    {
        QFile f(dir.filePath("standin.json"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    // Expected times in the tests are worked out from this start, so changing it means changing
    // them too.
    QDateTime clock = QDateTime(QDate(2026, 12, 28), QTime(10, 0), Qt::UTC);
    // Built in SetUp because its options need the directory and the clock. Declared after both, it
    // is destroyed before them.
    std::unique_ptr<StandinServer> server;
    QByteArray device;
    QByteArray kari;
};

} // namespace standin_case_secrets_tests

using namespace standin_case_secrets_tests;

TEST_F(StandinCaseSecrets, SecretsAreListedAsDescriptionsAndTheirValuesStayOutOfTheDataFile)
{
    const auto seeded = secretsObject(call("GET", kCase + "/secrets?pageNumber=1&pageSize=100"));
    ASSERT_EQ(seeded.value("items").toArray().size(), 2);
    EXPECT_EQ(seeded.value("paging").toObject().value("totalCount").toInt(), 2);

    // The padding is deliberate: label and username come back trimmed, while the value must come
    // back with its spaces.
    const QJsonObject create{{"secretUid", "secret-new-1"},
                             {"label", "  Apple-ID "},
                             {"username", " ingrid@epost.example "},
                             {"value", " Hemmelig ord 77 "},
                             {"serviceFormFieldUid", "service-field-accounts"}};
    const auto created = call("POST", kCase + "/secrets", secretsBody(create));
    ASSERT_EQ(created.status, 200) << created.body.constData();
    // The same uid a second time is refused and adds nothing, so the list below holds the two
    // seeded secrets and one new one.
    const auto again = call("POST", kCase + "/secrets", secretsBody(create));
    EXPECT_EQ(again.status, 409);
    EXPECT_EQ(secretsObject(again).value("code").toString(), "ErrDuplicatePrimaryKey");

    const auto listed = call("GET", kCase + "/secrets?pageNumber=1&pageSize=100");
    const QJsonArray items = secretsObject(listed).value("items").toArray();
    ASSERT_EQ(items.size(), 3);
    const QJsonObject added = items.at(2).toObject();
    EXPECT_EQ(added.value("label").toString(), "Apple-ID");
    EXPECT_EQ(added.value("username").toString(), "ingrid@epost.example");
    EXPECT_EQ(added.value("createdBy").toString(), "Kari Nordmann");
    EXPECT_EQ(added.value("createdAt").toString(), "2026-12-28T10:00:00.000Z");
    // This rules out the key `value` in each item; the search of the raw body after it also
    // catches the text under another key.
    for (const auto& item : items)
        EXPECT_FALSE(item.toObject().contains("value"));
    EXPECT_FALSE(listed.body.contains("Hemmelig"));
    EXPECT_FALSE(secretsObject(call("GET", kCase)).value("secrets").toArray().isEmpty());

    const auto shown = reveal("secret-new-1", std::nullopt);
    ASSERT_EQ(shown.status, 200) << shown.body.constData();
    EXPECT_EQ(secretsObject(shown).value("value").toString(), " Hemmelig ord 77 ");
    EXPECT_EQ(secretsObject(reveal(kSeeded, std::nullopt)).value("value").toString(), "Sykkel-2026!");

    // Read after the reveals, so it also covers whatever a reveal causes to be written.
    const QByteArray file = dataFile();
    ASSERT_TRUE(file.contains("secret-new-1"));
    EXPECT_FALSE(file.contains("Hemmelig"));
    EXPECT_FALSE(file.contains("Sykkel-2026!"));
}

TEST_F(StandinCaseSecrets, SecretsComeInPagesOfTheAskedSize)
{
    auto* serviceOrder =
        server->store().table(QStringLiteral("serviceOrders")).find(QStringLiteral("service-case-detail-1"));
    ASSERT_NE(serviceOrder, nullptr);
    // Only descriptions are added, as listing needs no values. With the two seeded ones there are
    // 103, so page one holds 100 and page two the remaining 3.
    for (int i = 0; i < 101; ++i)
        (*serviceOrder)["secrets"].push_back(nlohmann::ordered_json{{"secretUid", "secret-bulk-" + std::to_string(i)},
                                                                    {"serviceOrderUid", "service-case-detail-1"},
                                                                    {"label", "Konto " + std::to_string(i)},
                                                                    {"username", ""},
                                                                    {"serviceFormFieldUid", ""},
                                                                    {"createdAt", "2026-12-20T09:00:00.000Z"},
                                                                    {"createdBy", "Kari Nordmann"}});
    const auto first = secretsObject(call("GET", kCase + "/secrets?pageNumber=1&pageSize=100"));
    const auto second = secretsObject(call("GET", kCase + "/secrets?pageNumber=2&pageSize=100"));
    EXPECT_EQ(first.value("items").toArray().size(), 100);
    EXPECT_EQ(second.value("items").toArray().size(), 3);
    EXPECT_EQ(second.value("paging").toObject().value("totalCount").toInt(), 103);
}

TEST_F(StandinCaseSecrets, ARevealChecksThePinWhenRequiredOrSentAndCountsWrongOnesWithTheSignIn)
{
    struct Case {
        bool required;
        std::optional<QString> pin;
        int status;
        const char* code;
    };
    // A PIN that is sent gets checked even when none is required, as the third row shows. The last
    // row sends the right PIN, which sets the count back to zero, so the three wrong ones after
    // the table start a new row.
    const Case cases[] = {
        {false, std::nullopt, 200, ""},
        {false, QStringLiteral("1234"), 200, ""},
        {false, QStringLiteral("9999"), 401, "ErrWrongCredentials"},
        {true, std::nullopt, 401, "ErrPinRequired"},
        {true, QStringLiteral(""), 401, "ErrWrongCredentials"},
        {true, QStringLiteral("1234"), 200, ""},
    };
    for (const Case& c : cases) {
        requirePin(c.required);
        const auto a = reveal(kSeeded, c.pin);
        SCOPED_TRACE(std::string(c.code) + (c.required ? " required" : " not required"));
        EXPECT_EQ(a.status, c.status) << a.body.constData();
        if (c.status == 401) {
            EXPECT_EQ(secretsObject(a).value("code").toString(), c.code);
            EXPECT_FALSE(secretsObject(a).value("message").toString().isEmpty());
            EXPECT_FALSE(a.body.contains("Sykkel"));
        }
    }

    // Three wrong PINs in a row make the user wait, as at sign-in; the account says until when.
    requirePin(true);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reveal(kSeeded, QStringLiteral("8642")).status, 401);
    // The third wrong PIN came at 10:00:00 and the wait lasts one minute. Even the right PIN is
    // refused until then.
    EXPECT_EQ(account().value("pinLockedUntil").toString(), "2026-12-28T10:01:00.000Z");
    EXPECT_EQ(secretsObject(reveal(kSeeded, QStringLiteral("1234"))).value("code").toString(), "ErrPinWait");
    // Moves to 10:01:01, one second past the end of the wait.
    clock = clock.addSecs(61);
    EXPECT_EQ(reveal(kSeeded, QStringLiteral("1234")).status, 200);
    // isNull() is false for a missing key, so the account has to carry this field with an explicit
    // null.
    EXPECT_TRUE(account().value("pinLockedUntil").isNull());

    // Six wrong in a row lock the PIN.
    for (int i = 0; i < 6; ++i) {
        // The right PIN above ended the earlier row, so these count from one. Moving the clock
        // after each lets the next attempt be checked instead of being held by the wait.
        reveal(kSeeded, QStringLiteral("8642"));
        clock = clock.addSecs(61);
    }
    EXPECT_TRUE(account().value("pinLocked").toBool());
    // The last wait has run out by now, so it is the lock that refuses the right PIN, and time
    // does not lift it as it does a wait.
    EXPECT_EQ(secretsObject(reveal(kSeeded, QStringLiteral("1234"))).value("code").toString(), "ErrPinLocked");
    EXPECT_FALSE(writtenTexts(dataFile()).contains("8642"));
}

TEST_F(StandinCaseSecrets, ADeleteTakesTheSecretAndItsValueAndIsLogged)
{
    const auto deleted = call("DELETE", kCase + "/secrets/" + kSeeded);
    ASSERT_EQ(deleted.status, 200) << deleted.body.constData();
    EXPECT_EQ(call("DELETE", kCase + "/secrets/" + kSeeded).status, 404);
    EXPECT_EQ(reveal(kSeeded, std::nullopt).status, 404);
    const QJsonArray items =
        secretsObject(call("GET", kCase + "/secrets?pageNumber=1&pageSize=100")).value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.at(0).toObject().value("secretUid").toString(), "service-case-detail-1-secret-2");

    // Only entries with this note and the fixture's unmoved time are collected. Comparing with a
    // list of one means the repeated delete, which got 404, must not have logged a second entry.
    QStringList kinds;
    for (const auto& e : secretsObject(call("GET", kCase + "/events?pageSize=100")).value("items").toArray())
        if (e.toObject().value("note").toString() == "Bosch eBike Flow"
            && e.toObject().value("createdAt").toString() == "2026-12-28T10:00:00.000Z")
            kinds.append(e.toObject().value("eventType").toString());
    EXPECT_EQ(kinds, QStringList{"SECRET_DELETED"});
}

TEST_F(StandinCaseSecrets, SecretsOfAnotherStoresCaseAreRefused)
{
    const QString bryggens =
        QStringLiteral("/tenants/tenant-demo/stores/store-demo-1/serviceorders/service-case-detail-4/secrets");
    // Even the descriptions are refused, not just a reveal of the value.
    EXPECT_EQ(call("GET", bryggens + "?pageNumber=1&pageSize=100").status, 403);
}

TEST_F(StandinCaseSecrets, WrongPinsOfRevealsAndSignInsCountTogetherAndOnlyARightPinSetsTheCountBack)
{
    requirePin(true);
    // Signs in with the device token, as SetUp does. The access token in the answer is not kept,
    // so reveals go on with the one from SetUp.
    const auto signIn = [&](const char* pin) {
        return server->answer("POST", "/account", device,
                              secretsBody(QJsonObject{{"userCode", "1001"}, {"password", pin}}));
    };
    const auto code = [](const StandinServer::Answer& a) { return secretsObject(a).value("code").toString(); };
    // Looked up afresh: a write may move the store's users.
    const auto wrongPins = [&] {
        const tallyra::standin::StandinUser* user = server->store().userByCode(QStringLiteral("1001"));
        // -1 stands for a missing user and cannot match an expected count.
        return user ? user->wrongPins : -1;
    };

    // Two wrong at a reveal and one at the sign-in make three in a row.
    EXPECT_EQ(code(reveal(kSeeded, QStringLiteral("8642"))), "ErrWrongCredentials");
    EXPECT_EQ(code(reveal(kSeeded, QStringLiteral("8642"))), "ErrWrongCredentials");
    EXPECT_TRUE(account().value("pinLockedUntil").isNull());
    EXPECT_EQ(code(signIn("8642")), "ErrWrongCredentials");
    EXPECT_EQ(account().value("pinLockedUntil").toString(), "2026-12-28T10:01:00.000Z");

    // While the wait lasts, neither a sign-in (a token renewal) nor a reveal with the right PIN gets
    // through, and neither sets the count back.
    EXPECT_EQ(code(signIn("1234")), "ErrPinWait");
    EXPECT_EQ(code(reveal(kSeeded, QStringLiteral("1234"))), "ErrPinWait");
    EXPECT_EQ(wrongPins(), 3);

    // After it the row goes on: the next wrong one waits again at once.
    clock = clock.addSecs(61);
    EXPECT_EQ(code(reveal(kSeeded, QStringLiteral("8642"))), "ErrWrongCredentials");
    EXPECT_EQ(wrongPins(), 4);
    // The clock stood at 10:01:01 when the fourth wrong PIN came, so one more minute ends at
    // 10:02:01.
    EXPECT_EQ(account().value("pinLockedUntil").toString(), "2026-12-28T10:02:01.000Z");

    // A right PIN, at the sign-in as at a reveal, ends the row.
    clock = clock.addSecs(61);
    EXPECT_EQ(signIn("1234").status, 200);
    EXPECT_EQ(wrongPins(), 0);
    EXPECT_TRUE(account().value("pinLockedUntil").isNull());
    EXPECT_EQ(code(reveal(kSeeded, QStringLiteral("8642"))), "ErrWrongCredentials");
    EXPECT_EQ(reveal(kSeeded, QStringLiteral("1234")).status, 200);
    EXPECT_EQ(wrongPins(), 0);
}

namespace standin_case_secrets_tests {

// A uid or digest that holds the digits by chance does not read as a stored PIN; a text or number does.
TEST(StandinCaseSecretsFile, AStoredPinIsFoundAndRandomBytesAreNot)
{
    // GoogleTest does not allow TEST and TEST_F under one suite name, so this suite has its own.
    // Each text holds 8642: the first three inside a uid, a digest and a salted hash, the others
    // in a sentence, a number, a key and a text that is not JSON.
    const struct {
        const char* file;
        bool found;
    } cases[] = {
        {R"({"uid":"9fa38642-5b7d-4849-adc9-deedf794ad9d"})", false},
        {R"({"refreshTokenDigest":"d5b00ddf553629184649ca32f9caa89f5fff0b1a48f7997b33f5fa16e6c28642"})", false},
        {R"({"pinHash":"pbkdf2-sha256$4096$yUEcxIcNWk8642KLgJkxCg==$o0obfSvETLjbwpNgBPKH"})", false},
        {R"({"events":[{"text":"Feil PIN 8642"}]})", true},
        {R"({"lastPin":8642})", true},
        {R"({"8642":true})", true},
        {R"(not json 8642)", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(writtenTexts(c.file).contains("8642"), c.found) << c.file;
}

} // namespace standin_case_secrets_tests
