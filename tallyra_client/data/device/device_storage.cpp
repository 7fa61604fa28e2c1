/*
 * Keeps the device's whole record as one JSON text under one key of a file in the storage folder,
 * with a copy in memory. init() takes the record from that file, else from the platform store,
 * else from an older set of single keys, puts it in order and publishes it in m_data. After that a
 * change copies the record, alters the copy and passes it to commit(), which writes the file
 * before it replaces the copy in memory. Changes asked for before init() has finished throw
 * DeviceStorageNotLoadedException.
 */
#include "data/device/device_storage.h"

#include "core/root/app_root.h"

#include <QDir>
#include <QFileInfo>

#include "core/diagnostics/named_log.h"
#include "core/storage/atomic_file.h"
#include "core/storage/file_system_preferences.h"
#include "core/storage/secret_protection.h"
#include "data/device/platform_preferences.h"

#include <nlohmann/json.hpp>

namespace tallyra {

namespace {
const QString kDeviceStorageLog = QStringLiteral("DeviceStorage");

QString& rootOverride()
{
    static QString root;
    return root;
}

bool isBlank(const std::optional<QString>& text) { return !text || text->trimmed().isEmpty(); }
} // namespace

// Production, beta and development builds each get their own folder and so their own record;
// developer and development share one.
QString storageFolderName(BuildStageENUM stage)
{
    switch (stage) {
    case BuildStageENUM::production:
        return QStringLiteral("Tallyra");
    case BuildStageENUM::beta:
        return QStringLiteral("Tallyra Beta");
    case BuildStageENUM::developer:
    case BuildStageENUM::development:
        return QStringLiteral("Tallyra Development");
    }
    return QStringLiteral("Tallyra");
}

void setStorageRootOverride(const QString& root) { rootOverride() = root; }

// The override comes first, then the environment variable, then the fixed path; an empty text at
// one step leads to the next. With the root /tmp/t and the beta stage the result is /tmp/t/Tallyra
// Beta.
QString applicationStoragePath(BuildStageENUM stage)
{
    QString root = rootOverride();
    if (root.isEmpty())
        root = qEnvironmentVariable("TALLYRA_DATA_DIR");
    if (root.isEmpty())
        root = QStringLiteral("/var/lib/Tallyra");
    return QDir(root).filePath(storageFolderName(stage));
}

DeviceStorage::DeviceStorage(Options options) : m_options(std::move(options))
{
    if (m_options.keyFilePath.isEmpty())
        m_options.keyFilePath = QDir(m_options.folder).filePath(SecretProtection::defaultKeyFileName());
    m_protection = std::make_unique<SecretProtection>(m_options.keyFilePath);
}

DeviceStorage::~DeviceStorage() { AppRoot::self().release(this); }

DeviceStorage& DeviceStorage::instance() { return AppRoot::self().part<DeviceStorage>(); }

DeviceStorage& DeviceStorage::rootDefault() { return processInstance(); }

// The options are worked out once, at the first call. A root override or environment variable has
// to be in place before that, since a later one no longer moves this instance's folder.
DeviceStorage& DeviceStorage::processInstance()
{
    static DeviceStorage process([] {
        const BuildStageENUM stage = buildStage();
        Options o;
        o.folder = applicationStoragePath(stage);
        o.platformStore = PlatformPreferences::openDefault(storageFolderName(stage));
#ifdef TALLYRA_VERSION
        o.appVersion = QStringLiteral(TALLYRA_VERSION);
#endif
        return o;
    }());
    return process;
}

KeyValueStore* DeviceStorage::preferences() const
{
    if (m_file)
        return m_file.get();
    return m_options.platformStore.get();
}

bool DeviceStorage::isAutoUpdateDisabled() const { return m_file && m_file->isAutoUpdateDisabled(); }

const DeviceData& DeviceStorage::loaded() const
{
    if (!m_data)
        throw DeviceStorageNotLoadedException();
    return *m_data;
}

// Absent and unreadable both come back as none, the second with a log line; init() tells them
// apart with containsKey(). One secret that cannot be unprotected is enough to make the whole
// record unreadable.
std::optional<DeviceData> DeviceStorage::readStoredData(const KeyValueStore& store, const SecretProtection& protection,
                                                        DeviceData::SealedSecrets* sealed)
{
    try {
        const auto text = store.getString(dataKey());
        if (!text)
            return std::nullopt;
        return DeviceData::fromStoredJson(*text, protection, sealed);
    } catch (...) {
        namedLog(lcDevice(), kDeviceStorageLog, QStringLiteral("Error reading onboarding data: "),
                 std::current_exception());
        return std::nullopt;
    }
}

std::optional<DeviceData> DeviceStorage::migrateFlatRecord(const KeyValueStore& store)
{
    try {
        if (store.getKeys().isEmpty())
            return std::nullopt;
        const auto identifier = store.getString(QStringLiteral("device_identifier"));
        const auto url = store.getString(QStringLiteral("environment_url"));
        const auto token = store.getString(QStringLiteral("device_token"));
        // All three are required, and a text of spaces only counts as missing. The values read
        // below may be absent and then get a default.
        if (isBlank(identifier) || isBlank(url) || isBlank(token))
            return std::nullopt;
        const auto version = store.getString(QStringLiteral("environment_version"));
        const auto accessToken = store.getString(QStringLiteral("access_token"));
        const auto environment = store.getString(QStringLiteral("device_environment"));
        const auto labFeatures = store.getBool(QStringLiteral("lab_features_enabled"));
        const auto touchMode = store.getBool(QStringLiteral("touch_mode"));

        DeviceOnboardingData r = DeviceOnboardingData::create(createOnboardingUid());
        r.deviceToken = *token;
        r.environmentUrl = *url;
        r.environmentVersion = version ? *version : QStringLiteral("v2");
        const QString env = environment ? environment->toUpper() : QString();
        if (env == QLatin1String("PRODUCTION"))
            r.environment = EnvironmentENUM::production;
        else if (env == QLatin1String("STAGE"))
            r.environment = EnvironmentENUM::stage;
        else if (env == QLatin1String("DEVELOPER"))
            r.environment = EnvironmentENUM::developer;
        r.touchMode = touchMode.value_or(false);

        DeviceData d;
        d.currentOnboardingUid = r.onboardingUid;
        d.deviceOnboardingDataList = {r};
        d.accessToken = accessToken.value_or(QString());
        d.labFeaturesEnabled = labFeatures.value_or(false);
        // Does not last: init() puts the running version in its place before the record is
        // written.
        d.appVersion = QStringLiteral("1.6.3");
        return d;
    } catch (...) {
        namedLog(lcDevice(), kDeviceStorageLog, QStringLiteral("Error migrating old data to DeviceData: "),
                 std::current_exception());
        return std::nullopt;
    }
}

namespace {
// Registrations sharing a uid become one, at the first one's place, with the last one's content.
QList<DeviceOnboardingData> collapseSameUid(const QList<DeviceOnboardingData>& list)
{
    // With the list A1, B, A2, where A1 and A2 share a uid, the third entry finds A1 and
    // overwrites it, which gives A2, B.
    QList<DeviceOnboardingData> out;
    for (const auto& r : list) {
        auto it = std::find_if(out.begin(), out.end(),
                               [&](const DeviceOnboardingData& o) { return o.onboardingUid == r.onboardingUid; });
        if (it == out.end())
            out.append(r);
        else
            *it = r;
    }
    return out;
}

// Whether two stored texts hold the same JSON.
bool sameStoredText(const QString& stored, const QString& other)
{
    if (stored == other)
        return true;
    try {
        // Parsing leaves differences in white space out of the comparison, but ordered_json still
        // counts the order of keys. Text that does not parse counts as different, which makes
        // init() write the record anew.
        return nlohmann::ordered_json::parse(stored.toStdString())
            == nlohmann::ordered_json::parse(other.toStdString());
    } catch (...) {
        return false;
    }
}
} // namespace

// The steps build on one another: permissions and key first, then the stores are read, the record
// is repaired, written if it differs, and published last. A failure on the way leaves m_data as it
// was.
QCoro::Task<void> DeviceStorage::init()
{
    const QString version = m_options.appVersion;

    QList<KeptAsideFile> kept;
    const auto keepAside = [&](const QString& path, bool move, const QString& why) {
        const QString at = keepDamagedFileAside(path, move);
        namedLog(lcDevice(), kDeviceStorageLog, why + QStringLiteral("; it is kept as ") + at);
        kept.append({path, at});
    };

    // The registrations are for this user alone: their folder or file opened to others is closed
    // again. (A machine key others could read is no secret any more: it goes aside below.)
    for (const QString& path : {m_options.folder, QDir(m_options.folder).filePath(FileSystemPreferences::fileName())})
        if (restrictToOwner(path))
            namedLog(lcDevice(), kDeviceStorageLog,
                     QStringLiteral("Others could read %1; it is for its owner alone again").arg(path));

    // A key that cannot be used goes aside, so the first secret written makes a new one.
    QString keyProblem;
    // This has to come before the reads. Secrets sealed with a key that has gone aside cannot be
    // opened, so a record holding them fails to read below and its file is kept aside too.
    if (m_protection->keyState(&keyProblem) == SecretProtection::KeyState::unusable)
        keepAside(m_options.keyFilePath, true, keyProblem);

    std::optional<DeviceData> candidate;
    if (m_options.platformStore)
        candidate = readStoredData(*m_options.platformStore, *m_protection);

    // An empty file lost the registrations it held: kept aside and told, as a damaged one is
    // (the file store itself starts an empty file afresh).
    const QString storePath = QDir(m_options.folder).filePath(FileSystemPreferences::fileName());
    if (const QFileInfo store(storePath); store.isFile() && store.size() == 0)
        keepAside(storePath, true, QStringLiteral("%1 is empty").arg(storePath));

    std::unique_ptr<FileSystemPreferences> file;
    try {
        file = std::make_unique<FileSystemPreferences>(m_options.folder);
    } catch (const PreferencesDamagedException& e) {
        keepAside(QDir(m_options.folder).filePath(FileSystemPreferences::fileName()), true,
                  QString::fromUtf8(e.what()));
        // The damaged file has been moved away, so this second opening starts without it. If it
        // throws as well, init() ends with that failure.
        file = std::make_unique<FileSystemPreferences>(m_options.folder);
    }
    m_file = std::move(file);
    DeviceData::SealedSecrets onFileSecrets;
    std::optional<DeviceData> fromFile = readStoredData(*m_file, *m_protection, &onFileSecrets);
    // Registrations on file that cannot be read: the whole file is kept before its record is replaced.
    if (!fromFile && m_file->containsKey(dataKey()))
        keepAside(m_file->filePath(), false, QStringLiteral("The registrations on file cannot be read"));
    if (fromFile) {
        // The move out of the platform store takes two starts. The first finds no record in the
        // file and writes the platform one there; the next reads it back from the file and only
        // then removes the platform copy. A failed removal is just logged, since the file's record
        // wins at the next start too.
        if (m_options.platformStore && m_options.platformStore->containsKey(dataKey())) {
            try {
                co_await m_options.platformStore->remove(dataKey());
            } catch (...) {
                namedLog(lcDevice(), kDeviceStorageLog,
                         QStringLiteral("Could not remove the moved record from the platform store"),
                         std::current_exception());
            }
        }
        candidate = std::move(fromFile);
    }

    DeviceData record;
    if (!candidate) {
        co_await m_file->reload();
        if (auto migrated = migrateFlatRecord(*m_file)) {
            migrated->appVersion = version;
            // Leaves no record text in the file, so onFile is none below and the migrated record
            // is written.
            co_await m_file->clear();
            record = *migrated;
        } else {
            record = DeviceData::empty(version);
        }
    } else {
        record = *candidate;
        // A new program version alone makes the text differ from the one on file and so causes one
        // write.
        record.appVersion = version;
        // Presence in the list is tested first, because currentOnboardingData() makes up a fresh
        // registration for a uid it cannot find.
        const bool currentIsValid =
            std::any_of(record.deviceOnboardingDataList.begin(), record.deviceOnboardingDataList.end(),
                        [&](const DeviceOnboardingData& r) { return r.onboardingUid == record.currentOnboardingUid; })
            && record.currentOnboardingData().isValid();
        if (currentIsValid) {
            record.deviceOnboardingDataList = collapseSameUid(record.deviceOnboardingDataList);
        } else {
            // Logs when the current uid names no registration.
            (void)record.currentOnboardingData();
            // Suppose A is current but not valid, B is not valid and C is: A is dropped, B stays
            // in the list and C becomes current. With no valid one left, the whole record gives
            // way to an empty one.
            record.deviceOnboardingDataList.removeIf(
                [&](const DeviceOnboardingData& r) { return r.onboardingUid == record.currentOnboardingUid; });
            auto valid = std::find_if(record.deviceOnboardingDataList.begin(), record.deviceOnboardingDataList.end(),
                                      [](const DeviceOnboardingData& r) { return r.isValid(); });
            if (valid == record.deviceOnboardingDataList.end())
                record = DeviceData::empty(version);
            else
                record.currentOnboardingUid = valid->onboardingUid;
        }
    }

    // A file that holds this very record already is not written again (nor synced to disk). The
    // secrets read from it keep their sealed texts, so the two texts compare as they are.
    const QString stored = record.toStoredJson(*m_protection, &onFileSecrets);
    std::optional<QString> onFile;
    try {
        onFile = m_file->getString(dataKey());
    } catch (const PreferencesException&) {
        // Not a text: it was kept aside above and is replaced.
    }
    if (!onFile || !sameStoredText(*onFile, stored))
        co_await m_file->setString(dataKey(), stored);
    // Published only after the write, so a record that the file failed to take does not show up in
    // memory.
    m_data = std::move(record);
    // Files put aside before this call come first. Clearing the earlier list keeps a second init()
    // from reporting them again.
    m_keptAside = m_keptBeforeInit + kept;
    m_keptBeforeInit.clear();
}

void DeviceStorage::ensureSecretsCanBeKept() const { (void)m_protection->protect(QStringLiteral("check")); }

// The file is written first: if sealing a secret or writing throws, m_data keeps the earlier
// record. The assignment replaces the whole record, so pointers into the old list, such as
// DeviceManager::current() gives, must not be used after it.
QCoro::Task<DeviceData> DeviceStorage::commit(DeviceData next)
{
    if (!m_file)
        throw DeviceStorageNotLoadedException();
    co_await m_file->setString(dataKey(), next.toStoredJson(*m_protection));
    m_data = next;
    co_return next;
}

QCoro::Task<DeviceData> DeviceStorage::updateOnboardingData(const QString& uid,
                                                            const DeviceOnboardingData& registration)
{
    DeviceData next = loaded();
    auto it = std::find_if(next.deviceOnboardingDataList.begin(), next.deviceOnboardingDataList.end(),
                           [&](const DeviceOnboardingData& r) { return r.onboardingUid == uid; });
    // An unknown uid is no failure for the caller: it is logged, nothing is written and the
    // unchanged record comes back.
    if (it == next.deviceOnboardingDataList.end()) {
        namedLog(lcDevice(), kDeviceStorageLog,
                 QStringLiteral("Error: Attempted to update non-existent onboarding data with UID: ") + uid);
        co_return next;
    }
    *it = registration;
    co_return co_await commit(std::move(next));
}

QCoro::Task<DeviceData> DeviceStorage::updateCurrentOnboardingUid(const QString& uid)
{
    DeviceData next = loaded();
    // The uid is not checked against the list. While it names no registration,
    // DeviceManager::current() gives null.
    next.currentOnboardingUid = uid;
    co_return co_await commit(std::move(next));
}

QCoro::Task<DeviceData> DeviceStorage::addOnboardingData(const DeviceOnboardingData& registration)
{
    co_return co_await commit(loaded().copyWithNewOnboardingData(registration));
}

QCoro::Task<DeviceData> DeviceStorage::removeOnboardingData(const QString& uid)
{
    DeviceData next = loaded();
    // Takes out each registration with this uid but leaves currentOnboardingUid alone. If that was
    // the current one, the next init() picks the first valid one left.
    next.deviceOnboardingDataList.removeIf([&](const DeviceOnboardingData& r) { return r.onboardingUid == uid; });
    co_return co_await commit(std::move(next));
}

QCoro::Task<DeviceData> DeviceStorage::saveAccessToken(const QString& token)
{
    DeviceData next = loaded();
    next.accessToken = token;
    co_return co_await commit(std::move(next));
}

QCoro::Task<DeviceData> DeviceStorage::deleteAccessToken() { co_return co_await saveAccessToken(QString()); }

QCoro::Task<DeviceData> DeviceStorage::updateData(std::function<DeviceData(const DeviceData&)> change)
{
    co_return co_await commit(change(loaded()));
}

QCoro::Task<DeviceData> DeviceStorage::clear()
{
    (void)loaded();
    // The loaded() call above throws before the file is touched when init() has not run. The
    // commit then writes an empty record, so the file is not left without one.
    co_await m_file->clear();
    co_return co_await commit(DeviceData::empty(m_options.appVersion));
}

} // namespace tallyra
