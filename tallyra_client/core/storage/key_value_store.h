#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

#include <qcoro/qcorotask.h>

namespace tallyra {

// A failure of a preference store: unreadable file, failed write, or a value of another type.
class PreferencesException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A store file whose content is not a JSON object of keys. Its text names the file and the place
// of the damage, never the content.
class PreferencesDamagedException : public PreferencesException {
public:
    using PreferencesException::PreferencesException;
};

// Text values and lists of text values under text keys. Writes complete with true or throw.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;

    virtual std::optional<QString> getString(const QString& key) const = 0;
    virtual std::optional<QStringList> getStringList(const QString& key) const = 0;
    // A JSON boolean; none when the key is absent.
    virtual std::optional<bool> getBool(const QString& key) const = 0;
    virtual bool containsKey(const QString& key) const = 0;
    virtual QSet<QString> getKeys() const = 0;

    virtual QCoro::Task<bool> setString(const QString& key, const QString& value) = 0;
    virtual QCoro::Task<bool> setStringList(const QString& key, const QStringList& value) = 0;
    virtual QCoro::Task<bool> remove(const QString& key) = 0;
    virtual QCoro::Task<bool> clear() = 0;
    virtual QCoro::Task<bool> reload() = 0;
};

} // namespace tallyra
