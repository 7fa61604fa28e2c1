#include "core/storage/file_system_preferences.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/storage/atomic_file.h"

namespace tallyra {

namespace {
std::string keyOf(const QString& key) { return key.toStdString(); }

[[noreturn]] void wrongType(const QString& key, const char* expected)
{
    throw PreferencesException(
        QStringLiteral("The value of \"%1\" is not %2").arg(key, QString::fromLatin1(expected)).toStdString());
}
} // namespace

FileSystemPreferences::FileSystemPreferences(QString folder)
    : m_folder(std::move(folder)), m_filePath(QDir(m_folder).filePath(fileName()))
{
    ensureOwnerFolder(m_folder);
    QFileInfo info(m_filePath);
    if (!info.exists() || info.size() == 0)
        writeFileAtomically(m_filePath, QByteArrayLiteral("{}"));
    load();
}

void FileSystemPreferences::load()
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        throw PreferencesException(
            QStringLiteral("Cannot read %1: %2").arg(m_filePath, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PreferencesException(
            QStringLiteral("Cannot read %1: %2").arg(m_filePath, file.errorString()).toStdString());
    // A damaged store is reported, never replaced here. The parser's own text quotes the content
    // (tokens among it): only the place of the damage is told.
    nlohmann::ordered_json decoded;
    try {
        decoded = nlohmann::ordered_json::parse(bytes.constBegin(), bytes.constEnd());
    } catch (const nlohmann::ordered_json::parse_error& e) {
        throw PreferencesDamagedException(QStringLiteral("%1 is not readable JSON (at byte %2)")
                                              .arg(m_filePath)
                                              .arg(qulonglong(e.byte))
                                              .toStdString());
    }
    if (!decoded.is_object())
        throw PreferencesDamagedException(
            QStringLiteral("%1 does not hold a JSON object").arg(m_filePath).toStdString());
    m_map = std::move(decoded);
}

void FileSystemPreferences::write() const
{
    const std::string text = m_map.dump();
    writeFileAtomically(m_filePath, QByteArray(text.data(), qsizetype(text.size())));
}

std::optional<QString> FileSystemPreferences::getString(const QString& key) const
{
    auto it = m_map.find(keyOf(key));
    if (it == m_map.end())
        return std::nullopt;
    if (!it->is_string())
        wrongType(key, "a text");
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QStringList> FileSystemPreferences::getStringList(const QString& key) const
{
    auto it = m_map.find(keyOf(key));
    if (it == m_map.end())
        return std::nullopt;
    if (!it->is_array())
        wrongType(key, "a list");
    QStringList out;
    out.reserve(qsizetype(it->size()));
    for (const auto& element : *it) {
        if (!element.is_string())
            wrongType(key, "a list of texts");
        out.append(QString::fromStdString(element.get<std::string>()));
    }
    return out;
}

std::optional<bool> FileSystemPreferences::getBool(const QString& key) const
{
    auto it = m_map.find(keyOf(key));
    if (it == m_map.end())
        return std::nullopt;
    if (!it->is_boolean())
        wrongType(key, "a boolean");
    return it->get<bool>();
}

bool FileSystemPreferences::containsKey(const QString& key) const { return m_map.contains(keyOf(key)); }

QSet<QString> FileSystemPreferences::getKeys() const
{
    QSet<QString> keys;
    for (auto it = m_map.begin(); it != m_map.end(); ++it)
        keys.insert(QString::fromStdString(it.key()));
    return keys;
}

QCoro::Task<bool> FileSystemPreferences::setString(const QString& key, const QString& value)
{
    m_map[keyOf(key)] = value.toStdString();
    write();
    co_return true;
}

QCoro::Task<bool> FileSystemPreferences::setStringList(const QString& key, const QStringList& value)
{
    auto list = nlohmann::ordered_json::array();
    for (const QString& text : value)
        list.push_back(text.toStdString());
    m_map[keyOf(key)] = std::move(list);
    write();
    co_return true;
}

QCoro::Task<bool> FileSystemPreferences::remove(const QString& key)
{
    m_map.erase(keyOf(key));
    write();
    co_return true;
}

QCoro::Task<bool> FileSystemPreferences::clear()
{
    m_map = nlohmann::ordered_json::object();
    // Replacing the content at once leaves no moment without a file.
    writeFileAtomically(m_filePath, QByteArrayLiteral("{}"));
    load();
    co_return true;
}

QCoro::Task<bool> FileSystemPreferences::reload()
{
    load();
    co_return true;
}

bool FileSystemPreferences::isAutoUpdateDisabled() const
{
    return QFileInfo::exists(QDir(m_folder).filePath(autoUpdateMarkerName()));
}

} // namespace tallyra
