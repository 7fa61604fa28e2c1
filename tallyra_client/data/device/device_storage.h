#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "core/config/env_variables.h"
#include "data/device/device_data.h"

namespace tallyra {

class FileSystemPreferences;
class KeyValueStore;
class SecretProtection;

// An operation of the device store before init() has loaded it.
class DeviceStorageNotLoadedException : public std::logic_error {
public:
    DeviceStorageNotLoadedException() : std::logic_error("The device store is not loaded") {}
};

// The folder name of a build stage: "Tallyra", and for any stage but production a space and the
// capitalised stage ("Development" for both developer stages).
QString storageFolderName(BuildStageENUM stage);
// The machine-wide data folder that holds the store: the root is the setting given to
// setStorageRootOverride, else the environment variable TALLYRA_DATA_DIR, else /var/lib/Tallyra.
QString applicationStoragePath(BuildStageENUM stage);
void setStorageRootOverride(const QString& root);

// The one keeper of the device's registration record, under the key "data" of the preference
// file. Every change is written first and replaces the record in memory only afterwards.
class DeviceStorage {
public:
    struct Options {
        QString folder;                               // the storage folder
        std::shared_ptr<KeyValueStore> platformStore; // the platform's preference store, or none
        QString keyFilePath;                          // the machine key; default: in the folder
        QString appVersion;                           // the running application's version
    };

    // A damaged file of the store that start-up kept aside before it started afresh.
    struct KeptAsideFile {
        QString original; // the path it had
        QString keptAt;   // the path it is kept at, readable by its owner only
    };

    explicit DeviceStorage(Options options);
    ~DeviceStorage();

    // The process-wide store (made on first use for this build stage), the root's part
    // (core/root/app_root.h): a test gives its own with AppRoot::self().replace<DeviceStorage>,
    // nullptr gives the process's own back.
    static DeviceStorage& instance();

private:
    friend class AppRoot;
    // The process's own, made on first use.
    static DeviceStorage& rootDefault();

public:
    // The process's own store, whatever is installed: the other process-wide objects made on first
    // use keep it, never a store a test installed for a while.
    static DeviceStorage& processInstance();

    static QString dataKey() { return QStringLiteral("data"); }

    // Loads, moves, migrates and repairs the record, then writes it. A damaged file, registration
    // record or machine key is kept aside first (see keptAside), so nothing unreadable is
    // overwritten and linking works again with a new key. Fails when the file store cannot be
    // opened, read or written, or a damaged file cannot be kept aside.
    QCoro::Task<void> init();

    // What the last init() kept aside, in order; empty when nothing was damaged.
    const QList<KeptAsideFile>& keptAside() const { return m_keptAside; }
    // A file put aside before init (a failed start cleared the way): the next init that completes
    // reports it first among what it kept aside.
    void noteKeptAside(KeptAsideFile file) { m_keptBeforeInit.append(std::move(file)); }
    const QString& folder() const { return m_options.folder; }
    // Throws when a secret cannot be protected now, as when the machine key cannot be made.
    void ensureSecretsCanBeKept() const;

    const std::optional<DeviceData>& data() const { return m_data; }
    // The store in use: the platform store until init() opened the file, the file store afterwards.
    KeyValueStore* preferences() const;

    QCoro::Task<DeviceData> updateOnboardingData(const QString& uid, const DeviceOnboardingData& registration);
    QCoro::Task<DeviceData> updateCurrentOnboardingUid(const QString& uid);
    QCoro::Task<DeviceData> addOnboardingData(const DeviceOnboardingData& registration);
    QCoro::Task<DeviceData> removeOnboardingData(const QString& uid);
    QCoro::Task<DeviceData> saveAccessToken(const QString& token);
    QCoro::Task<DeviceData> deleteAccessToken();
    QCoro::Task<DeviceData> updateData(std::function<DeviceData(const DeviceData&)> change);
    // Clears the whole preference file (every key), then writes an empty record.
    QCoro::Task<DeviceData> clear();

    bool isAutoUpdateDisabled() const;

    // Reads a stored "data" entry; none (logged) when it is missing or unreadable. The sealed
    // texts of its secrets go to sealed when given.
    static std::optional<DeviceData> readStoredData(const KeyValueStore& store, const SecretProtection& protection,
                                                    DeviceData::SealedSecrets* sealed = nullptr);
    // The registration of the flat keys of an earlier release; none (logged on failure).
    static std::optional<DeviceData> migrateFlatRecord(const KeyValueStore& store);

private:
    const DeviceData& loaded() const;
    QCoro::Task<DeviceData> commit(DeviceData next);

    Options m_options;
    std::unique_ptr<SecretProtection> m_protection;
    std::unique_ptr<FileSystemPreferences> m_file;
    std::optional<DeviceData> m_data;
    QList<KeptAsideFile> m_keptAside;
    QList<KeptAsideFile> m_keptBeforeInit;
};

} // namespace tallyra
