#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include "standin/server.h"
#include "tallyra_api/api_config.h"

using namespace tallyra::standin;

namespace standin_credentials_tests {

// A file or body that does not parse gives a discarded value here rather than an exception.
Json credentialsJson(const QByteArray& bytes) { return Json::parse(bytes.toStdString(), nullptr, false); }

// A file that cannot be opened reads as empty, so callers see a missing file as no bytes.
QByteArray credentialsRead(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void so that ASSERT_TRUE can be used. The file is closed when the function ends, which
// puts the bytes on disk before the next server opens it.
void credentialsWrite(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Opening with WriteOnly alone cuts the file to nothing first, so a shorter text leaves no
    // tail of the old one.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Links with user 1001's PIN, not the password. The test of the first format depends on that,
// because it changes this PIN.
QByteArray credentialsLinkBody()
{
    return QByteArray::fromStdString(Json{
        {"appId", tallyra::api::ApiConfig::applicationId().toStdString()},
        {"userCode", "1001"},
        {"password", "1234"},
        {"systemInformation", "Test PC"}}.dump());
}

// Returns only the status. The "password" field takes either secret: the tests send the PIN "1234"
// and the password "demo1001" through it.
int credentialsSignIn(StandinServer& server, const QByteArray& device, const char* pin)
{
    return server
        .answer("POST", "/account", device,
                QByteArray::fromStdString(Json{{"userCode", "1001"}, {"password", pin}}.dump()))
        .status;
}

// Renews a device token without an Authorization value. The "refreshToken" field also accepts the
// device identifier, which is what the last test passes.
int credentialsRenew(StandinServer& server, const QString& refresh)
{
    return server
        .answer("POST", "/device/token", {},
                QByteArray::fromStdString(Json{{"appId", tallyra::api::ApiConfig::applicationId().toStdString()},
                                               {"refreshToken", refresh.toStdString()}}
                                              .dump()))
        .status;
}

} // namespace standin_credentials_tests

using namespace standin_credentials_tests;

TEST(StandinCredentials, TheDataFileHoldsNoSecretInTheClearAndTheKeyFileIsTheOwnersOnly)
{
    QTemporaryDir dir;
    StandinServer::Options o;
    // The folder is temporary but outlives the servers below, which share this path to act as one
    // installation being restarted.
    o.dataFile = dir.filePath("standin.json");
    QByteArray device;
    QString refreshToken;
    {
        // Lives in its own block so that it is gone before the next server opens the same file.
        StandinServer first(o);
        const Json link =
            credentialsJson(first.answer("POST", "/device/DEMO-1234/link", {}, credentialsLinkBody()).body);
        device = "Bearer " + QByteArray::fromStdString(link.value("token", ""));
        refreshToken = QString::fromStdString(link.value("refreshToken", ""));
        // Stops here on an empty token, since the later search of the file would say nothing about
        // a real one.
        ASSERT_FALSE(refreshToken.isEmpty());
        ASSERT_EQ(credentialsSignIn(first, device, "1234"), 200);

        // Read while the server still runs, so the file is expected to be up to date after a
        // request, not only after shutdown.
        const QByteArray bytes = credentialsRead(o.dataFile);
        const Json data = credentialsJson(bytes);
        EXPECT_FALSE(data.contains("signingKey"));
        // With no device stored it looks for "-" instead. The hash prefix "pbkdf2-sha256$"
        // contains that character, so a missing device fails the check instead of passing it.
        EXPECT_FALSE(bytes.contains(first.store().devices.isEmpty() ? QByteArray("-") : refreshToken.toUtf8()));
        // Searched with its JSON quotes, so only a whole string value counts as the password in
        // the clear.
        EXPECT_FALSE(bytes.contains(QByteArray(QByteArray("\"") + "demo1001" + "\"")));
        for (const Json& user : data["store"]["users"]) {
            SCOPED_TRACE(user.value("userCode", ""));
            EXPECT_FALSE(user.contains("password"));
            EXPECT_FALSE(user.contains("pin"));
            // rfind from position 0 is a test for the start of the string. A user without a hash
            // gives an empty string, which fails it.
            EXPECT_EQ(user.value("passwordHash", "").rfind("pbkdf2-sha256$", 0), 0u);
        }
        for (const Json& d : data["store"]["devices"])
            EXPECT_FALSE(d.contains("refreshToken"));

        // The key file sits beside the data file, under the same name with ".key" added.
        QFile key(o.dataFile + ".key");
        ASSERT_TRUE(key.exists());
        // Masks out the owner's bits and expects nothing left: neither group nor others may read
        // or write the key.
        EXPECT_EQ(
            key.permissions()
                & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
            QFileDevice::Permissions());
        // Trimmed, so a line end in the key file cannot hide a match. An empty key would be found
        // in any bytes and so fail here.
        EXPECT_FALSE(bytes.contains(credentialsRead(o.dataFile + ".key").trimmed()));
    }
    {
        // The same folder: the PC's token, the PIN and the refresh token work as before.
        StandinServer again(o);
        // The token was issued by the first server, so this passes only if the second one took up
        // the same key.
        EXPECT_EQ(again.answer("GET", "/device", device, {}).status, 200);
        EXPECT_EQ(credentialsSignIn(again, device, "1234"), 200);
        // The password works beside the PIN, although the file holds only hashes of them.
        EXPECT_EQ(credentialsSignIn(again, device, "demo1001"), 200);
        const auto renewed = again.answer(
            "POST", "/device/token", {},
            QByteArray::fromStdString(Json{{"appId", tallyra::api::ApiConfig::applicationId().toStdString()},
                                           {"refreshToken", refreshToken.toStdString()}}
                                          .dump()));
        EXPECT_EQ(renewed.status, 200) << renewed.body.constData();
    }
    {
        // The data file copied without its key: the PC's token is no longer good.
        QTemporaryDir elsewhere;
        StandinServer::Options copied;
        copied.dataFile = elsewhere.filePath("standin.json");
        // Only the data file is carried over, so this server starts in a folder without the old
        // key.
        credentialsWrite(copied.dataFile, credentialsRead(o.dataFile));
        StandinServer copy(copied);
        EXPECT_EQ(copy.answer("GET", "/device", device, {}).status, 401);
    }
}

TEST(StandinCredentials, AFileOfTheFirstFormatIsReadAndWrittenAgainWithHashes)
{
    QTemporaryDir dir;
    StandinServer::Options o;
    o.dataFile = dir.filePath("standin.json");
    {
        StandinServer made(o);
    }
    // The first format: the secrets and the key in the clear.
    Json data = credentialsJson(credentialsRead(o.dataFile));
    // Turns a file the server has just made back into the first format, so the rest of its content
    // is valid demo data.
    data["format"] = 1;
    data["signingKey"] = QByteArray(32, 'k').toBase64().toStdString();
    // Swaps the hashes for plain values. Each user must lose both, or the server could still sign
    // in with what the old hash held.
    for (Json& user : data["store"]["users"]) {
        const std::string code = user.value("userCode", "");
        user.erase("passwordHash");
        user.erase("pinHash");
        // User 9001 has a password of another form than the rest: "support9001", while 1001 for
        // example gets "demo1001".
        user["password"] = code == "9001" ? "support9001" : "demo" + code;
        // 1001 gets a PIN other than the demo's 1234. If the server fell back to its demo users
        // instead of reading the file, the link with 1234 would succeed and the test fail.
        user["pin"] = code == "1001" ? "7777" : "1111";
    }
    credentialsWrite(o.dataFile, QByteArray::fromStdString(data.dump()));

    StandinServer server(o);
    const Json link = credentialsJson(server.answer("POST", "/device/DEMO-1234/link", {}, credentialsLinkBody()).body);
    // 1234 is no longer Kari's PIN in this file.
    EXPECT_TRUE(link.value("token", "").empty());
    // The same request with the file's own PIN, which shows that the refusal came from the PIN and
    // not from the old format.
    const Json relinked =
        credentialsJson(server
                            .answer("POST", "/device/DEMO-1234/link", {},
                                    QByteArray::fromStdString(Json{
                                        {"appId", tallyra::api::ApiConfig::applicationId().toStdString()},
                                        {"userCode", "1001"},
                                        {"password", "7777"},
                                        {"systemInformation",
                                         "Test PC"}}.dump()))
                            .body);
    const QByteArray device = "Bearer " + QByteArray::fromStdString(relinked.value("token", ""));
    EXPECT_EQ(credentialsSignIn(server, device, "7777"), 200);
    // Read again after the requests, to see that the server has replaced the first format on disk.
    const Json rewritten = credentialsJson(credentialsRead(o.dataFile));
    EXPECT_EQ(rewritten["format"], 2);
    EXPECT_FALSE(rewritten.contains("signingKey"));
    for (const Json& user : rewritten["store"]["users"])
        EXPECT_FALSE(user.contains("pin")) << user.dump();
}

// The PC renews its token with its device identifier, so the file keeps that sealed too.
TEST(StandinCredentials, TheDeviceIdentifierThatRenewsATokenIsSealedInTheFileAndOpensOnlyWithItsKey)
{
    QTemporaryDir dir;
    StandinServer::Options o;
    o.dataFile = dir.filePath("standin.json");
    QString identifier;
    {
        StandinServer first(o);
        const Json link =
            credentialsJson(first.answer("POST", "/device/DEMO-1234/link", {}, credentialsLinkBody()).body);
        const QByteArray device = "Bearer " + QByteArray::fromStdString(link.value("token", ""));
        const Json info = credentialsJson(first.answer("GET", "/device", device, {}).body);
        // The identifier is taken from the device call, as the link answer is used only for its
        // token here.
        identifier = QString::fromStdString(info.value("deviceIdentifier", ""));
        ASSERT_FALSE(identifier.isEmpty());
        // Renewed before the file is read, so the check of the bytes also covers what a renewal
        // writes.
        EXPECT_EQ(credentialsRenew(first, identifier), 200);
        const QByteArray bytes = credentialsRead(o.dataFile);
        EXPECT_FALSE(bytes.contains(identifier.toUtf8()));
        // The parsed file outlives the loop: a member of a temporary would be gone before it.
        Json stored = credentialsJson(bytes);
        const Json& devices = stored["store"]["devices"];
        // Exactly one device must be there, or the loop below could pass without looking at
        // anything.
        ASSERT_EQ(devices.size(), 1u);
        for (const Json& d : devices)
            EXPECT_FALSE(d.contains("deviceIdentifier"));
    }
    {
        // Restarted with its key: the identifier still renews, and the device tells the same one.
        StandinServer again(o);
        EXPECT_EQ(credentialsRenew(again, identifier), 200);
        ASSERT_EQ(again.store().devices.size(), 1);
        // The same value comes back after the restart, so the file holds it in a form the key can
        // open and not only as a hash.
        EXPECT_EQ(again.store().devices.first().deviceIdentifier, identifier);
    }
    {
        // A file written before identifiers were sealed is read and sealed at once.
        Json data = credentialsJson(credentialsRead(o.dataFile));
        // Puts the row back in its older form: the sealed field goes and the plain one returns.
        // The key file stays in place.
        for (Json& d : data["store"]["devices"]) {
            d.erase("sealedDeviceIdentifier");
            d["deviceIdentifier"] = identifier.toStdString();
        }
        credentialsWrite(o.dataFile, QByteArray::fromStdString(data.dump()));
        StandinServer older(o);
        EXPECT_EQ(credentialsRenew(older, identifier), 200);
        // The plain identifier is gone from the file again, so reading an older row also rewrites
        // it.
        EXPECT_FALSE(credentialsRead(o.dataFile).contains(identifier.toUtf8()));
    }
    {
        // Copied without its key: the identifier renews nothing.
        QTemporaryDir elsewhere;
        StandinServer::Options copied;
        copied.dataFile = elsewhere.filePath("standin.json");
        credentialsWrite(copied.dataFile, credentialsRead(o.dataFile));
        StandinServer copy(copied);
        // 401 and not an error at start: without the key the server still runs, but the old
        // identifier fits no device.
        EXPECT_EQ(credentialsRenew(copy, identifier), 401);
        ASSERT_EQ(copy.store().devices.size(), 1);
        // The row itself survives the lost key, and its device still has an identifier that is not
        // empty.
        EXPECT_FALSE(copy.store().devices.first().deviceIdentifier.isEmpty());
    }
}
