#pragma once

#include <nlohmann/json.hpp>

#include "core/storage/key_value_store.h"

namespace tallyra {

// The key-value store kept as one JSON object in "local_storage.json" in a folder. The map in
// memory is the truth between reloads; every change rewrites the whole file at once, keys in
// insertion order, compact.
class FileSystemPreferences final : public KeyValueStore {
public:
    // Creates the folder and the file when missing, writes "{}" into an empty file, then loads it.
    // Throws PreferencesException; PreferencesDamagedException when the content is not a JSON object.
    explicit FileSystemPreferences(QString folder);

    static QString fileName() { return QStringLiteral("local_storage.json"); }
    static QString autoUpdateMarkerName() { return QStringLiteral("disable_auto_update"); }

    const QString& folder() const { return m_folder; }
    const QString& filePath() const { return m_filePath; }

    std::optional<QString> getString(const QString& key) const override;
    std::optional<QStringList> getStringList(const QString& key) const override;
    std::optional<bool> getBool(const QString& key) const override;
    bool containsKey(const QString& key) const override;
    QSet<QString> getKeys() const override;

    QCoro::Task<bool> setString(const QString& key, const QString& value) override;
    QCoro::Task<bool> setStringList(const QString& key, const QStringList& value) override;
    QCoro::Task<bool> remove(const QString& key) override;
    QCoro::Task<bool> clear() override;
    QCoro::Task<bool> reload() override;

    bool isAutoUpdateDisabled() const;

private:
    void load();
    void write() const;

    QString m_folder;
    QString m_filePath;
    nlohmann::ordered_json m_map = nlohmann::ordered_json::object();
};

} // namespace tallyra
