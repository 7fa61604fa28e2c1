#pragma once

#include <memory>

#include "core/storage/key_value_store.h"

class QSettings;

namespace tallyra {

// The platform's own key-value preference store (QSettings). The device store reads it at start-up
// only to move an older registration record out of it.
class PlatformPreferences final : public KeyValueStore {
public:
    explicit PlatformPreferences(std::unique_ptr<QSettings> settings);
    ~PlatformPreferences() override;

    // The user's settings of the application with this storage folder name.
    static std::shared_ptr<PlatformPreferences> openDefault(const QString& folderName);
    // Settings kept in the given INI file (tests).
    static std::shared_ptr<PlatformPreferences> openFile(const QString& path);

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

private:
    void sync();

    std::unique_ptr<QSettings> m_settings;
};

} // namespace tallyra
