/*
 * Tests how the device record is stored, protected, repaired and recovered, and how unfinished
 * receipts are kept beside it. The record is JSON text held as a string under "data" in
 * local_storage.json, next to keys of other subsystems, with its secrets sealed by a machine key.
 * Most tests put files in place, run a start-up and compare the record in memory with the bytes on
 * disk; a second DeviceStorage on the same folder plays the next start of the program. The clock
 * is virtual, so generated uids and the names of files kept aside are known in advance.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "core/diagnostics/named_log.h"
#include "core/storage/file_system_preferences.h"
#include "core/storage/secret_protection.h"
#include "core/time/clock.h"
#include "data/device/device_storage.h"
#include "data/device/platform_preferences.h"
#include "data/device/unfinished_receipts.h"
#include "support/run_task.h"
#include "support/test_paths.h"

using namespace tallyra;
using tallyra::test::runTask;

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    // The marker tells a path that cannot be opened from an empty file. A folder gives the marker
    // too, which the damage test relies on for a key that is a folder.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Returns void because ASSERT_TRUE needs that. A failed assertion leaves this helper, not the test
// that called it. The bytes reach the disk when the file object closes at the end.
void writeRaw(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray fixture(const QString& name)
{
    return readAll(QString::fromUtf8(tallyra::test::fixturesDir()) + QStringLiteral("/device/") + name);
}

class DeviceStorageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setNamedLogSink([this](const QString& name, const QString& message) { logs << name + ": " + message; });
    }
    void TearDown() override { setNamedLogSink({}); }

    QString filePath() const { return QDir(folder).filePath("local_storage.json"); }

    // Builds a store on the fixture's paths without loading anything, for tests that need to see
    // init fail or act before it.
    std::unique_ptr<DeviceStorage> make()
    {
        DeviceStorage::Options o;
        o.folder = folder;
        o.platformStore = PlatformPreferences::openFile(platformFile);
        o.keyFilePath = keyFile;
        o.appVersion = "2.0.0";
        return std::make_unique<DeviceStorage>(o);
    }

    // One complete start of the program. Calling it again reads what the previous start left on
    // disk.
    std::unique_ptr<DeviceStorage> started()
    {
        auto s = make();
        runTask(s->init());
        return s;
    }

    // The fixture record with each "@secret:VALUE@" protected by this machine's key, as the JSON text of "data".
    QString storedRecord(const QString& name)
    {
        QString text = QString::fromUtf8(fixture(name));
        static const QRegularExpression secret(QStringLiteral("@secret:([^@]*)@"));
        QRegularExpressionMatch m;
        // Takes the first remaining marker each time, since a replacement changes the length of
        // the text and with it the later positions.
        while ((m = secret.match(text)).hasMatch()) {
            // Two markers with the same value are sealed separately, so their stored texts may
            // differ even though they open to the same secret.
            const QString sealedText = protection.protect(m.captured(1));
            sealed << sealedText;
            text.replace(m.capturedStart(), m.capturedLength(), sealedText);
        }
        // Parsing and dumping gives compact text with the keys in their order. The text
        // replacements in the unreadable-record test need that exact spacing.
        return QString::fromStdString(nlohmann::ordered_json::parse(text.toStdString()).dump());
    }

    void writeFileStore(const nlohmann::ordered_json& content)
    {
        writeRaw(filePath(), QByteArray::fromStdString(content.dump()));
    }

    void writeFileData(const QString& recordText, nlohmann::ordered_json others = nlohmann::ordered_json::object())
    {
        // The record goes in as a string, so the file holds JSON inside JSON. A damaged record can
        // therefore sit in a file that still parses.
        others["data"] = recordText.toStdString();
        writeFileStore(others);
    }

    // Throws when the file is missing or is not JSON, which fails the calling test.
    nlohmann::ordered_json fileContent() { return nlohmann::ordered_json::parse(readAll(filePath()).toStdString()); }

    bool logged(const QString& start) const
    {
        return std::any_of(logs.begin(), logs.end(), [&](const QString& l) { return l.startsWith(start); });
    }

    ScopedVirtualClock vc; // now: 2026-01-05 10:00 UTC, uid 1767607200000
    QTemporaryDir dir;
    // The paths are initialised from the temporary folder and the protection from the key path, so
    // the order of these members matters.
    QString folder = dir.filePath("data/Tallyra Beta");
    QString platformFile = dir.filePath("platform.ini");
    QString keyFile = dir.filePath("keys/machine.key");
    // Uses the same key file as the store under test. Secrets sealed here can be read by the
    // store, and the store's secrets can be opened here.
    SecretProtection protection{keyFile};
    QStringList logs;
    // Every protected text storedRecord wrote.
    QStringList sealed;
};

TEST_F(DeviceStorageTest, FirstStartWritesOneEmptyCurrentRegistration)
{
    auto s = started();
    const DeviceData& d = *s->data();
    ASSERT_EQ(d.deviceOnboardingDataList.size(), 1);
    // The uid of a new registration is the current time in milliseconds, which the virtual clock
    // fixes.
    EXPECT_EQ(d.currentOnboardingUid, "1767607200000");
    EXPECT_EQ(d.deviceOnboardingDataList[0].onboardingUid, "1767607200000");
    // There is one registration, but an empty one does not count as onboarding data.
    EXPECT_FALSE(d.hasOnboardingData());

    // The creation time is stored as local time without a zone, so the expected text has to be
    // built in the zone of the machine running the test.
    const QString createdAt = vc->now().toLocalTime().toString("yyyy-MM-ddTHH:mm:ss.zzz");
    const QByteArray expected =
        QByteArray(R"({"data":"{\"currentOnboardingUid\":\"1767607200000\",)"
                   R"(\"deviceOnboardingDataList\":[{\"onboardingUid\":\"1767607200000\",)"
                   R"(\"tenantUid\":\"\",\"tenantName\":\"\",\"storeUid\":\"\",\"storeName\":\"\",)"
                   R"(\"tillUid\":\"\",\"tillName\":\"\",\"tillNumber\":\"\",\"deviceToken\":\"\",)"
                   R"(\"deviceRefreshToken\":\"\",\"deviceName\":\"\",\"deviceIdentifier\":\"\",)"
                   R"(\"environmentUrl\":\"\",\"environmentVersion\":\"\",\"apiVersion\":\"\",)"
                   R"(\"environment\":\"unknown\",\"touchMode\":false,\"createdAt\":\")")
        + createdAt.toLatin1()
        + QByteArray(R"(\",\"lastUsed\":{\"productLabelType\":null,\"downloadDirectoryPath\":null}}],)"
                     R"(\"accessToken\":\"\",\"labFeaturesEnabled\":false,\"appVersion\":\"2.0.0\"}"})");
    // Compares whole bytes, so key order, null values and escaping are all part of the stored
    // format. Adding or moving a field changes this text.
    EXPECT_EQ(readAll(filePath()), expected);
}

TEST_F(DeviceStorageTest, AStoreOpenedToOthersIsForItsOwnerAloneAgainAndLogged)
{
    (void)started();
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    const QFile::Permissions others = QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(filePath(), owner | others));
    // The folder keeps its owner's execute bit, without which the store could not reach the file
    // inside.
    ASSERT_TRUE(QFile::setPermissions(folder, owner | QFile::ExeOwner | others | QFile::ExeGroup | QFile::ExeOther));
    logs.clear();
    auto again = started();
    ASSERT_TRUE(again->data());
    // Qt also reports the rights of the current user in separate flags. They are removed so that
    // only owner, group and others are compared.
    auto mask = [](QFile::Permissions p) { return p & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser); };
    EXPECT_EQ(mask(QFileInfo(filePath()).permissions()), owner) << "600";
    EXPECT_EQ(mask(QFileInfo(folder).permissions()), owner | QFile::ExeOwner) << "700";
    EXPECT_TRUE(logged(QStringLiteral("DeviceStorage: Others could read ") + folder)) << logs.join('\n').toStdString();
    EXPECT_TRUE(logged(QStringLiteral("DeviceStorage: Others could read ") + filePath()));
    // The start before this one tightened the rights, so a further start finds nothing to report.
    logs.clear();
    (void)started();
    EXPECT_FALSE(logged(QStringLiteral("DeviceStorage: Others could read"))) << "nothing to tell the second time";
}

TEST_F(DeviceStorageTest, StoredRecordReadsWithDefaultsAndKeepsSecretsProtected)
{
    writeFileData(storedRecord("record_valid.json"), {{"devtools.unlockedOn", "2026-01-04"}});
    auto s = started();
    const DeviceData& d = *s->data();

    EXPECT_EQ(d.currentOnboardingUid, "1767607200000");
    EXPECT_EQ(d.accessToken, "access-token-1");
    EXPECT_TRUE(d.labFeaturesEnabled);
    EXPECT_EQ(d.appVersion, "2.0.0");
    ASSERT_EQ(d.deviceOnboardingDataList.size(), 2);

    const auto& older = d.deviceOnboardingDataList[0];
    EXPECT_FALSE(older.touchMode);
    EXPECT_EQ(older.deviceRefreshToken, "dev-id-2"); // the identifier stands in for a missing refresh value
    EXPECT_EQ(older.createdAt.value, vc->now());     // the time of reading
    EXPECT_EQ(older.lastUsed, LastUsedData{});
    EXPECT_EQ(older.environment, EnvironmentENUM::stage);

    const auto& current = d.currentOnboardingData();
    EXPECT_EQ(current.storeName, "Oslo");
    EXPECT_EQ(current.deviceToken, "device-token-1");
    EXPECT_EQ(current.deviceRefreshToken, "refresh-1");
    EXPECT_EQ(current.deviceIdentifier, "dev-id-1");
    EXPECT_TRUE(current.touchMode);
    EXPECT_EQ(current.environment, EnvironmentENUM::developer);
    // All six decimals survive reading, although a QDateTime holds just milliseconds.
    EXPECT_EQ(current.createdAt.toIsoText(), "2026-01-02T09:30:00.250123");
    EXPECT_EQ(current.lastUsed.productLabelType, LabelTypeENUM::barcodeNameSkuPrice);
    EXPECT_EQ(current.lastUsed.downloadDirectoryPath, QString("/home/kasse/Downloads"));
    EXPECT_EQ(current.displayName(), "Nordlys Oslo");
    EXPECT_TRUE(d.hasOnboardingData());

    // The other subsystems' keys stay; no secret is in the file or in a text form.
    auto content = fileContent();
    EXPECT_EQ(content["devtools.unlockedOn"], "2026-01-04");
    const QByteArray raw = readAll(filePath());
    // The text form is what could end up in a log, so it must be as free of secrets as the file.
    const QString forms = d.toString();
    for (const char* secret :
         {"access-token-1", "device-token-1", "refresh-1", "dev-id-1", "dev-id-2", "old-device-token"}) {
        EXPECT_FALSE(raw.contains(secret)) << secret;
        EXPECT_FALSE(forms.contains(secret)) << secret;
    }

    // The next start reads the same record.
    auto again = started();
    // The first start has written the filled-in refresh value and creation time. Without that, the
    // later read could give a different record.
    EXPECT_EQ(*again->data(), d);
}

TEST_F(DeviceStorageTest, StartFindingItsVeryRecordOnFileLeavesTheFileAsItIs)
{
    // The first start fills in what the stored form lacks (a refresh value, a creation time).
    writeFileData(storedRecord("record_valid.json"));
    auto first = started();
    // Taken after the first start, because that start still completes the record and so may change
    // the file.
    const QByteArray written = readAll(filePath());
    EXPECT_TRUE(fileContent().contains("data"));

    auto second = started();
    EXPECT_EQ(readAll(filePath()), written) << "the same record is not sealed and written again";
    EXPECT_EQ(*second->data(), *first->data());

    // Another version of the program writes its version into the record.
    DeviceStorage::Options o;
    o.folder = folder;
    o.platformStore = PlatformPreferences::openFile(platformFile);
    o.keyFilePath = keyFile;
    // The version is the one difference between this store and the earlier ones, and it is enough
    // to cause a write.
    o.appVersion = "2.1.0";
    DeviceStorage newer(o);
    runTask(newer.init());
    EXPECT_NE(readAll(filePath()), written);
    // Reads the file with the fixture's own protection, independent of the store that wrote it.
    const DeviceData onFile =
        DeviceData::fromStoredJson(QString::fromStdString(fileContent()["data"].get<std::string>()), protection);
    EXPECT_EQ(onFile.appVersion, "2.1.0");
    EXPECT_EQ(onFile.currentOnboardingData().deviceToken, "device-token-1");
}

TEST_F(DeviceStorageTest, RecordWrittenAgainKeepsTheSealedTextsOfItsUnchangedSecrets)
{
    const QString original = storedRecord("record_valid.json");
    writeFileData(original);
    auto storage = started(); // a newer version and a missing refresh value: written again
    const auto before = nlohmann::ordered_json::parse(original.toStdString());
    const auto after = nlohmann::ordered_json::parse(fileContent()["data"].get<std::string>());
    // Guards the checks below: if the record had not been written again, equal sealed texts would
    // prove nothing.
    ASSERT_NE(after, before);
    EXPECT_EQ(after["accessToken"], before["accessToken"]);
    for (int i = 0; i < 2; ++i)
        for (const char* key : {"deviceToken", "deviceIdentifier"})
            EXPECT_EQ(after["deviceOnboardingDataList"][i][key], before["deviceOnboardingDataList"][i][key])
                << "registration " << i << ", " << key;
    // Only the second registration is compared here, because the first had no refresh value
    // before.
    EXPECT_EQ(after["deviceOnboardingDataList"][1]["deviceRefreshToken"],
              before["deviceOnboardingDataList"][1]["deviceRefreshToken"]);

    // The refresh value filled in from the identifier is sealed on its own, not copied from another place.
    const auto& filled = after["deviceOnboardingDataList"][0];
    // Both texts open to "dev-id-2" and still differ, so equal secrets cannot be recognised in the
    // file.
    EXPECT_NE(filled["deviceRefreshToken"], filled["deviceIdentifier"]);
    EXPECT_EQ(protection.unprotect(QString::fromStdString(filled["deviceRefreshToken"].get<std::string>())),
              "dev-id-2");
    EXPECT_EQ(storage->data()->currentOnboardingData().deviceToken, "device-token-1");
}

TEST_F(DeviceStorageTest, RecordOfThePlatformStoreMovesToTheFile)
{
    {
        // The inner scope ends the QSettings object, which writes its values out before the store
        // opens the same file.
        QSettings platform(platformFile, QSettings::IniFormat);
        platform.setValue("data", storedRecord("record_duplicate_uids.json"));
    }
    auto first = started();
    EXPECT_EQ(first->data()->currentOnboardingUid, "200");
    EXPECT_TRUE(fileContent().contains("data"));
    // The old copy stays through the start that moves it. It is removed once a later start has
    // found the record in the file.
    EXPECT_TRUE(QSettings(platformFile, QSettings::IniFormat).contains("data")); // moved, removed next time

    auto second = started();
    EXPECT_EQ(second->data()->currentOnboardingUid, "200");
    EXPECT_FALSE(QSettings(platformFile, QSettings::IniFormat).contains("data"));
}

TEST_F(DeviceStorageTest, FileRecordWinsOverThePlatformStore)
{
    {
        QSettings platform(platformFile, QSettings::IniFormat);
        platform.setValue("data", storedRecord("record_duplicate_uids.json"));
    }
    writeFileData(storedRecord("record_valid.json"));
    auto s = started();
    EXPECT_EQ(s->data()->currentOnboardingUid, "1767607200000");
    // The file already had a record, so this start treats the move as done and removes the
    // platform copy at once.
    EXPECT_FALSE(QSettings(platformFile, QSettings::IniFormat).contains("data"));
}

// One damaged or inconsistent fixture and the state expected after start-up. The store names also
// fix the order of the registrations, and a null log line means that logging is not checked.
struct RepairCase {
    const char* fixture;
    QString current;
    QStringList storeNames;
    QString accessToken;
    bool labFeatures;
    const char* logLine; // or nullptr
};

// Joins the storage fixture with a parameter, so each repair case gets its own temporary folder
// and key.
class DeviceStorageRepair : public DeviceStorageTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(DeviceStorageRepair, StartUpRepairsTheChoiceOfTheCurrentRegistration)
{
    const RepairCase& c = GetParam();
    writeFileData(storedRecord(c.fixture));
    auto s = started();
    const DeviceData& d = *s->data();
    EXPECT_EQ(d.currentOnboardingUid, c.current);
    QStringList names;
    for (const auto& r : d.deviceOnboardingDataList)
        names << r.storeName;
    EXPECT_EQ(names, c.storeNames);
    EXPECT_EQ(d.accessToken, c.accessToken);
    EXPECT_EQ(d.labFeaturesEnabled, c.labFeatures);
    if (c.logLine) {
        // The collected log is printed on failure, as the expected line lists the uids that were
        // available.
        EXPECT_TRUE(logged(QString::fromUtf8(c.logLine))) << logs.join('\n').toStdString();
    }
    // What is in memory is what the file holds.
    EXPECT_EQ(DeviceData::fromStoredJson(QString::fromStdString(fileContent()["data"].get<std::string>()), protection),
              d);
}

// In the second case the uid 999 matches none of 100, 200 and 300. The first registration lacks a
// token and the second has a blank version, so 300 is chosen while the access token and lab
// features stay. The last case falls back to a new registration whose uid is the clock's time.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeviceStorageRepair,
    ::testing::Values(
        // Same uid twice: one entry, at the first one's place, with the last one's content.
        RepairCase{"record_duplicate_uids.json", "200", {"last 100", "only 200"}, "", false, nullptr},
        // The current uid names nothing: the first valid registration becomes current.
        RepairCase{"record_current_missing.json",
                   "300",
                   {"no token", "blank version", "valid"},
                   "access",
                   true,
                   "DeviceData: Error: Could not find onboarding data for UID: 999\nAvailable UIDs: [100, 200, 300]"},
        // Nothing valid left: a fresh empty record, without access token and lab features.
        RepairCase{"record_no_valid.json", "1767607200000", {""}, "", false, nullptr}),
    [](const auto& info) { return std::to_string(info.index); });

TEST_F(DeviceStorageTest, UnknownEnvironmentCostsNoOtherRegistration)
{
    writeFileData(storedRecord("record_unknown_environment.json"));
    auto s = started();
    const auto& list = s->data()->deviceOnboardingDataList;
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].environment, EnvironmentENUM::production);
    EXPECT_EQ(list[0].deviceToken, "t100");
    EXPECT_EQ(list[1].storeName, "from a later release");
    // A name this program does not know becomes "unknown" for that registration alone, whose token
    // is still read. Rejecting it would have made the whole record unreadable and lost the link of
    // the first one too.
    EXPECT_EQ(list[1].environment, EnvironmentENUM::unknown);
    EXPECT_EQ(list[1].deviceToken, "t200");
    EXPECT_FALSE(logged("DeviceStorage: Error reading onboarding data"));
}

TEST_F(DeviceStorageTest, UnreadableRecordIsLoggedAndTreatedAsAbsent)
{
    const QString valid = storedRecord("record_valid.json");
    // Each text differs from a valid record in one place. A pattern that matched nothing would
    // leave the record valid, and the expectation of a logged error would then fail.
    auto replaced = [&](const QString& from, const QString& to) {
        QString t = valid;
        t.replace(from, to);
        return t;
    };
    const QString plainToken = [&] {
        auto j = nlohmann::ordered_json::parse(valid.toStdString());
        // A token in plain form must be refused as unreadable and not accepted as if it had been
        // sealed.
        j["accessToken"] = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiJ1In0.c2ln";
        return QString::fromStdString(j.dump());
    }();
    const QStringList bad{
        replaced(R"("touchMode":true)", R"("touchMode":"yes")"),               // wrong JSON type
        replaced(R"("2026-01-02T09:30:00.250123")", R"("yesterday")"),         // not a date-time
        replaced(R"("labFeaturesEnabled":true)", R"("labFeaturesEnabled":1)"), // wrong JSON type
        plainToken,                                                            // a secret that was never protected
        "[1,2]",
        "{not json",
    };
    // Every text goes through a full start-up. The outer file is sound each time, so the error
    // comes from the record.
    for (const QString& text : bad) {
        logs.clear();
        writeFileData(text);
        auto s = started();
        EXPECT_TRUE(logged("DeviceStorage: Error reading onboarding data: ")) << text.left(80).toStdString();
        EXPECT_FALSE(s->data()->hasOnboardingData());
        // The result is the same as on a first start: one empty registration, so there is a
        // current one to link into.
        EXPECT_EQ(s->data()->deviceOnboardingDataList.size(), 1);
    }
}

TEST_F(DeviceStorageTest, SecretsUnderAnotherMachineKeyAreUnreadable)
{
    writeFileData(storedRecord("record_valid.json"));
    // The record itself is intact, but its secrets can no longer be opened. One unreadable secret
    // is enough for the record to count as unreadable.
    QFile::remove(keyFile);
    auto s = started();
    EXPECT_TRUE(logged("DeviceStorage: Error reading onboarding data: "));
    EXPECT_FALSE(s->data()->hasOnboardingData());
}

TEST_F(DeviceStorageTest, FlatRecordOfAnEarlierReleaseIsMigratedOnce)
{
    writeRaw(filePath(), fixture("flat_old_release.json"));
    auto s = started();
    const DeviceData& d = *s->data();
    ASSERT_EQ(d.deviceOnboardingDataList.size(), 1);
    const auto& r = d.currentOnboardingData();
    // The flat form knew no registrations, so the migration makes a uid and points the current uid
    // at the same one.
    EXPECT_EQ(r.onboardingUid, d.currentOnboardingUid);
    EXPECT_EQ(r.deviceToken, "old-device-token");
    EXPECT_EQ(r.environmentUrl, "https://core.example.test");
    EXPECT_EQ(r.environmentVersion, "v2");
    EXPECT_EQ(r.environment, EnvironmentENUM::production);
    EXPECT_TRUE(r.touchMode);
    EXPECT_EQ(r.deviceIdentifier, "");
    EXPECT_EQ(r.deviceRefreshToken, "");
    EXPECT_EQ(d.accessToken, "old-access-token");
    EXPECT_TRUE(d.labFeaturesEnabled);
    EXPECT_EQ(d.appVersion, "2.0.0");
    EXPECT_TRUE(d.hasOnboardingData());

    auto content = fileContent();
    // The old flat keys are gone once the record is written. If they stayed, the old token would
    // still lie unprotected in the file.
    EXPECT_EQ(content.size(), 1u);
    EXPECT_TRUE(content.contains("data"));
    EXPECT_FALSE(readAll(filePath()).contains("old-device-token"));
}

TEST_F(DeviceStorageTest, FlatRecordWithoutTokenGivesAnEmptyRecord)
{
    auto flat = nlohmann::ordered_json::parse(fixture("flat_old_release.json").toStdString());
    // A token of nothing but spaces counts as no token, so there is no link worth carrying over.
    flat["device_token"] = "  ";
    writeFileStore(flat);
    auto s = started();
    EXPECT_FALSE(s->data()->hasOnboardingData());
    EXPECT_TRUE(fileContent().contains("device_identifier")); // nothing to migrate: nothing cleared
}

TEST_F(DeviceStorageTest, ChangesAreWrittenBeforeTheyAreHeld)
{
    auto s = make();
    // Saving before init must fail, since there is no record yet and a write would replace the one
    // on disk with an empty one.
    EXPECT_THROW(runTask(s->saveAccessToken("x")), DeviceStorageNotLoadedException);
    runTask(s->init());

    DeviceOnboardingData linked = DeviceOnboardingData::create("555");
    linked.deviceToken = "fresh-token";
    linked.environmentUrl = "https://core.example.test";
    linked.environmentVersion = "v2";
    runTask(s->addOnboardingData(linked));
    // Adding a registration does not select it. It has to be in the list before the current uid is
    // set to it.
    runTask(s->updateCurrentOnboardingUid("555"));
    runTask(s->saveAccessToken("user-access"));
    // The access token is on disk by now, but sealed.
    EXPECT_FALSE(readAll(filePath()).contains("user-access"));

    // A second store on the same folder proves that the changes were written and not just held by
    // the first.
    auto reread = started();
    EXPECT_EQ(reread->data()->currentOnboardingData().deviceToken, "fresh-token");
    EXPECT_EQ(reread->data()->accessToken, "user-access");

    runTask(s->deleteAccessToken());
    EXPECT_EQ(s->data()->accessToken, "");

    // Removing the current registration leaves the uid pointing at nothing.
    runTask(s->removeOnboardingData("555"));
    EXPECT_EQ(s->data()->currentOnboardingUid, "555");
    logs.clear();
    // With no matching registration the record hands out an empty one bearing the uid asked for.
    // Callers get an object they can read, but it is not valid.
    const DeviceOnboardingData fallback = s->data()->currentOnboardingData();
    EXPECT_EQ(fallback.onboardingUid, "555");
    EXPECT_FALSE(fallback.isValid());
    EXPECT_TRUE(logged("DeviceData: Error: Could not find onboarding data for UID: 555"));

    const QByteArray before = readAll(filePath());
    linked.storeName = "changed";
    runTask(s->updateOnboardingData("555", linked));
    EXPECT_TRUE(logged("DeviceStorage: Error: Attempted to update non-existent onboarding data with UID: 555"));
    // An update of an unknown uid is logged and dropped. It neither adds the registration nor
    // writes the file.
    EXPECT_EQ(readAll(filePath()), before);
}

TEST_F(DeviceStorageTest, FailedWriteLeavesTheRecordInMemory)
{
    auto s = started();
    ASSERT_TRUE(QFile::remove(filePath()));
    // A folder in place of the file makes the write fail whatever the rights of the user running
    // the test.
    ASSERT_TRUE(QDir().mkdir(filePath()));
    EXPECT_ANY_THROW(runTask(s->saveAccessToken("new-token")));
    // The value in memory changes after a successful write, so a failed save leaves memory without
    // a token that the next start would not find.
    EXPECT_EQ(s->data()->accessToken, "");
}

TEST_F(DeviceStorageTest, AFileStoreThatCannotBeReadFailsStartUpAndIsLeftAlone)
{
    ASSERT_TRUE(QDir().mkpath(filePath()));
    auto s = make();
    // A path that cannot be read is not the same as damaged content. Start-up stops here instead
    // of beginning with an empty record, since the real one may still be there.
    EXPECT_THROW(runTask(s->init()), PreferencesException);
    EXPECT_TRUE(QFileInfo(filePath()).isDir());
    EXPECT_FALSE(s->data().has_value());
    // The folder holds nothing else: no copy kept aside and no leftover from an attempted write.
    EXPECT_EQ(QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"local_storage.json"});
}

// The permission bits of a path, or -1.
int modeOf(const QString& path)
{
    struct stat st {};
    // Uses lstat, so a symbolic link would report its own bits and not those of its target. The
    // mask keeps the special bits as well, so 0600 means exactly that and nothing more.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// Each way the store is found damaged: start-up keeps the damaged files aside as they were,
// owner-only, tells no secret, starts with an empty record, and a new link is kept again.
TEST_F(DeviceStorageTest, ADamagedStoreIsKeptAsideAndLinkingWorksAgain)
{
    // Moved means that the original path is free afterwards, as for a file that does not parse or
    // an unusable key. Copied means that the file stays in use and just its record is replaced.
    struct DamageCase {
        const char* name;
        std::function<void()> damage;
        // The names kept aside, in order, and whether each was moved (else copied).
        QList<std::pair<QString, bool>> kept;
    };
    const DamageCase cases[] = {
        {"a file cut short",
         [this] {
             // Two thirds of the file end inside its JSON text, so the file as a whole does not
             // parse and is moved.
             const QByteArray whole = readAll(filePath());
             writeRaw(filePath(), whole.left(whole.size() * 2 / 3));
         },
         {{"local_storage.json", true}}},
        {"a file of a JSON list", [this] { writeRaw(filePath(), "[\"data\"]"); }, {{"local_storage.json", true}}},
        {"a damaged record in a sound file",
         [this] {
             // Here the inner text is cut by 40 characters and then stored properly. The file
             // parses, so it is copied and its other keys go on being used.
             QString record = storedRecord("record_valid.json");
             record.chop(40);
             writeFileData(record, {{"devtools.unlockedOn", "2026-01-04"}});
         },
         {{"local_storage.json", false}}},
        {"a machine key cut short",
         [this] { writeRaw(keyFile, "short"); },
         {{"machine.key", true}, {"local_storage.json", false}}},
        {"a machine key others may read",
         [this] { ::chmod(QFile::encodeName(keyFile).constData(), 0644); },
         {{"machine.key", true}, {"local_storage.json", false}}},
        {"a machine key that is a folder",
         [this] {
             QFile::remove(keyFile);
             // A folder cannot be read as a key. It is moved whole, and its mode is expected to be
             // 0700 instead of 0600.
             QDir().mkpath(keyFile);
         },
         {{"machine.key", true}, {"local_storage.json", false}}},
        {"no machine key", [this] { QFile::remove(keyFile); }, {{"local_storage.json", false}}},
    };
    // All cases share one fixture, so each pass has to rebuild the folder, the key and the
    // collected lists itself.
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        SecretProtection fresh(keyFile);
        // Each pass gets a protection object that has sealed nothing yet, since the key file of
        // the previous pass was just deleted.
        std::swap(protection, fresh);
        sealed.clear();
        logs.clear();
        writeFileData(storedRecord("record_valid.json"));
        // The damage is done to a complete store with its key in place. Some cases read or change
        // those files and need them to exist.
        c.damage();
        // What each damaged path held just before the start.
        QMap<QString, QByteArray> before;
        for (const QString& path : {filePath(), keyFile})
            before.insert(QFileInfo(path).fileName(), readAll(path));

        std::unique_ptr<DeviceStorage> s = make();
        ASSERT_NO_THROW(runTask(s->init()));
        EXPECT_FALSE(s->data()->hasOnboardingData());
        // A moved store leaves just the new record behind. A copied one keeps its other keys, so
        // the unlocked key must be present exactly when it was there before.
        if (c.kept.first() == std::pair<QString, bool>{"local_storage.json", true})
            EXPECT_EQ(fileContent().size(), 1u) << "a new file with the empty record";
        else
            EXPECT_EQ(fileContent().contains("devtools.unlockedOn"),
                      before.value("local_storage.json").contains("devtools.unlockedOn"))
                << "the other keys of a sound file stay";

        // A reference into the store, still used at the end of the loop, so the store must live
        // until then.
        const QList<DeviceStorage::KeptAsideFile>& kept = s->keptAside();
        ASSERT_EQ(kept.size(), c.kept.size());
        for (qsizetype i = 0; i < kept.size(); ++i) {
            const auto& [name, moved] = c.kept[i];
            SCOPED_TRACE(name.toStdString());
            EXPECT_EQ(QFileInfo(kept[i].original).fileName(), name);
            // The suffix is the virtual clock's time, 2026-01-05 10:00:00.
            EXPECT_EQ(kept[i].keptAt, kept[i].original + ".damaged-20260105-100000");
            const bool isFolder = QFileInfo(kept[i].keptAt).isDir();
            EXPECT_EQ(modeOf(kept[i].keptAt), isFolder ? 0700 : 0600) << "owner-only";
            if (!isFolder) {
                EXPECT_EQ(readAll(kept[i].keptAt), before.value(name)) << "kept as it was";
            }
            if (moved && name == "machine.key") {
                EXPECT_FALSE(QFileInfo::exists(keyFile)) << "a new key is made at the first secret";
            }
        }
        // No text of the start tells a secret, nor a piece of one, nor other content of the file.
        for (const QString& line : logs) {
            // Looks for each run of 8 characters, so a shortened secret is found too. A sealed
            // text of 20 characters gives 13 such pieces, starting at 0 to 12.
            for (const QString& secret : sealed)
                for (qsizetype at = 0; at + 8 <= secret.size(); ++at)
                    ASSERT_FALSE(line.contains(secret.mid(at, 8))) << line.toStdString();
            EXPECT_FALSE(line.contains("Counter 1") || line.contains("device-token")) << line.toStdString();
        }

        // Linking again: the new tokens are kept under a usable key and read at the next start.
        ASSERT_NO_THROW(s->ensureSecretsCanBeKept());
        DeviceOnboardingData linked = DeviceOnboardingData::create("777");
        linked.deviceToken = "relinked-token";
        linked.deviceRefreshToken = "relinked-refresh";
        linked.environmentUrl = "https://core.example.test";
        linked.environmentVersion = "v2";
        runTask(s->addOnboardingData(linked));
        runTask(s->updateCurrentOnboardingUid("777"));
        // The key in use is readable by its owner alone, also where the damage was a key opened to
        // others.
        EXPECT_EQ(modeOf(keyFile), 0600);
        auto again = started();
        // The damage was dealt with by the first start. Keeping files aside again at each start
        // would pile up copies.
        EXPECT_TRUE(again->keptAside().isEmpty());
        EXPECT_EQ(again->data()->currentOnboardingData().deviceToken, "relinked-token");
        for (const auto& k : kept)
            EXPECT_TRUE(QFileInfo::exists(k.keptAt)) << "still kept after the next start";
    }
}

TEST_F(DeviceStorageTest, ASecondDamageOnTheSameSecondIsKeptBesideTheFirst)
{
    writeRaw(filePath(), "{\"data\": broken");
    auto first = started();
    writeRaw(filePath(), "{\"data\": broken again");
    auto second = started();
    ASSERT_EQ(second->keptAside().size(), 1);
    // The clock has not moved, so both damages ask for the same name. The second gets "-2" and the
    // first copy is not overwritten.
    EXPECT_EQ(second->keptAside().first().keptAt, filePath() + ".damaged-20260105-100000-2");
    EXPECT_EQ(readAll(filePath() + ".damaged-20260105-100000"), "{\"data\": broken");
    EXPECT_EQ(readAll(filePath() + ".damaged-20260105-100000-2"), "{\"data\": broken again");
}

TEST_F(DeviceStorageTest, ClearRemovesEveryKeyAndWritesAnEmptyRecord)
{
    writeFileData(storedRecord("record_valid.json"),
                  {{"devtools.excludedEndpoints", {"{}"}}, {"devtools.unlockedOn", "2026-01-04"}});
    auto s = started();
    EXPECT_FALSE(s->isAutoUpdateDisabled());
    // The file's presence is what counts, as it is empty. It is created after start-up and still
    // noticed, so the check is made at each call.
    writeRaw(QDir(folder).filePath("disable_auto_update"), "");
    EXPECT_TRUE(s->isAutoUpdateDisabled());

    runTask(s->clear());
    auto content = fileContent();
    // Keys of other subsystems are removed as well, and only the new "data" remains.
    EXPECT_EQ(content.size(), 1u);
    EXPECT_FALSE(s->data()->hasOnboardingData());
    EXPECT_EQ(s->data()->appVersion, "2.0.0");
}

TEST(DeviceStorageFolder, NamesFollowTheBuildStage)
{
    const std::vector<std::pair<BuildStageENUM, QString>> cases{
        {BuildStageENUM::production, "Tallyra"},
        {BuildStageENUM::beta, "Tallyra Beta"},
        {BuildStageENUM::developer, "Tallyra Development"},
        {BuildStageENUM::development, "Tallyra Development"},
    };
    // Two stages share "Tallyra Development", so their builds use the same folder.
    for (const auto& [stage, name] : cases)
        EXPECT_EQ(storageFolderName(stage), name);

    setStorageRootOverride("/srv/shop");
    EXPECT_EQ(applicationStoragePath(BuildStageENUM::beta), "/srv/shop/Tallyra Beta");
    // The override is taken back first, so that the environment variable decides the next path.
    setStorageRootOverride({});
    qputenv("TALLYRA_DATA_DIR", "/tmp/override");
    EXPECT_EQ(applicationStoragePath(BuildStageENUM::production), "/tmp/override/Tallyra");
    // Both settings belong to the process and would redirect the storage of tests that run later.
    qunsetenv("TALLYRA_DATA_DIR");

    EXPECT_EQ(BuildStage::fromString("BETA"), BuildStageENUM::beta);
    // Stage names are matched with their case, and an unknown text gives no value instead of a
    // default.
    EXPECT_EQ(BuildStage::fromString("beta"), std::nullopt);
}

} // namespace

namespace {

// A store as an earlier run left it: two receipts of registration "reg-a", one of "reg-b", and an
// entry no run could have written.
constexpr char kLeftByAnEarlierRun[] = R"({"data":"kept as it is","unfinishedReceipts":[
 "{\"onboardingUid\":\"reg-a\",\"receiptUid\":\"receipt-100003-1\",\"storeUid\":\"store-demo-1\",\"orderUid\":\"order-3\",\"orderNumber\":\"100003\"}",
 "not a receipt",
 "{\"onboardingUid\":\"reg-b\",\"receiptUid\":\"receipt-100004-1\",\"storeUid\":\"store-demo-2\",\"orderUid\":\"order-4\",\"orderNumber\":\"100004\"}",
 "{\"onboardingUid\":\"reg-a\",\"receiptUid\":\"receipt-100005-1\",\"storeUid\":\"store-demo-1\",\"orderUid\":\"order-5\",\"orderNumber\":\"100005\"}"
]})";

// Derives the other fields the way the stored entries have them: number "100003" gives
// "receipt-100003-1" and, from its last digit, "order-3". The result can be compared with a whole
// stored receipt.
UnfinishedReceipt receiptOf(const char* registration, const char* number, const char* store)
{
    return {QString::fromLatin1(registration), QStringLiteral("receipt-%1-1").arg(QLatin1String(number)),
            QString::fromLatin1(store), QStringLiteral("order-%1").arg(QLatin1String(number).right(1)),
            QString::fromLatin1(number)};
}

QStringList numbersOf(const QList<UnfinishedReceipt>& receipts)
{
    QStringList out;
    for (const UnfinishedReceipt& r : receipts)
        out << r.orderNumber;
    return out;
}

} // namespace

// Each registration sees its own receipts, oldest first, across a restart; noting one twice keeps
// one; letting one go keeps the others, what cannot be read, and every other key of the store.
TEST(UnfinishedReceipts, EachRegistrationKeepsItsOwnAcrossARestartAndLetsThemGoOneByOne)
{
    QTemporaryDir dir;
    {
        // Written before any FileSystemPreferences opens the folder, and closed by the end of the
        // scope, so the store finds the complete file.
        QFile f(QDir(dir.path()).filePath(FileSystemPreferences::fileName()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLeftByAnEarlierRun);
    }
    FileSystemPreferences store(dir.path());
    EXPECT_EQ(numbersOf(unfinishedReceiptsOf(store, "reg-a")), (QStringList{"100003", "100005"}));
    EXPECT_EQ(unfinishedReceiptsOf(store, "reg-a").first(), receiptOf("reg-a", "100003", "store-demo-1"));
    EXPECT_EQ(numbersOf(unfinishedReceiptsOf(store, "reg-b")), QStringList{"100004"});
    EXPECT_TRUE(unfinishedReceiptsOf(store, "reg-c").isEmpty());

    // This receipt is already in the file. The single "100005" left after the later drop shows
    // that no second entry was made.
    runTask(noteUnfinishedReceipt(store, receiptOf("reg-a", "100003", "store-demo-1")));
    runTask(noteUnfinishedReceipt(store, receiptOf("reg-b", "100006", "store-demo-2")));
    // Another registration's receipt of the same uid is not this one.
    runTask(dropUnfinishedReceipt(store, "reg-b", "receipt-100003-1"));
    // A receipt is identified by registration and uid together, so this call removes it while the
    // one before changed nothing.
    runTask(dropUnfinishedReceipt(store, "reg-a", "receipt-100003-1"));

    // A new object on the same folder has to read the file, so what follows is what reached the
    // disk.
    FileSystemPreferences restarted(dir.path());
    EXPECT_EQ(numbersOf(unfinishedReceiptsOf(restarted, "reg-a")), QStringList{"100005"});
    EXPECT_EQ(numbersOf(unfinishedReceiptsOf(restarted, "reg-b")), (QStringList{"100004", "100006"}));
    EXPECT_EQ(restarted.getString("data"), QStringLiteral("kept as it is"));
    EXPECT_TRUE(restarted.getStringList(unfinishedReceiptsKey())->contains("not a receipt"));

    for (const auto& [registration, uid] :
         {std::pair{"reg-a", "receipt-100005-1"}, {"reg-b", "receipt-100004-1"}, {"reg-b", "receipt-100006-1"}})
        runTask(dropUnfinishedReceipt(restarted, registration, uid));
    // The entry that cannot be read belongs to no registration, so no drop removes it and it stays
    // in the list.
    EXPECT_EQ(restarted.getStringList(unfinishedReceiptsKey()), QStringList{"not a receipt"});
}
