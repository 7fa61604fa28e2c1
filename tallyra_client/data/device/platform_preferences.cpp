#include "data/device/platform_preferences.h"

#include <QSettings>

namespace tallyra {

PlatformPreferences::PlatformPreferences(std::unique_ptr<QSettings> settings) : m_settings(std::move(settings)) {}

PlatformPreferences::~PlatformPreferences() = default;

std::shared_ptr<PlatformPreferences> PlatformPreferences::openDefault(const QString& folderName)
{
    return std::make_shared<PlatformPreferences>(std::make_unique<QSettings>(
        QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Tallyra"), folderName));
}

std::shared_ptr<PlatformPreferences> PlatformPreferences::openFile(const QString& path)
{
    return std::make_shared<PlatformPreferences>(std::make_unique<QSettings>(path, QSettings::IniFormat));
}

std::optional<QString> PlatformPreferences::getString(const QString& key) const
{
    if (!m_settings->contains(key))
        return std::nullopt;
    const QVariant v = m_settings->value(key);
    if (v.typeId() != QMetaType::QString)
        throw PreferencesException(QStringLiteral("The value of \"%1\" is not a text").arg(key).toStdString());
    return v.toString();
}

std::optional<QStringList> PlatformPreferences::getStringList(const QString& key) const
{
    if (!m_settings->contains(key))
        return std::nullopt;
    const QVariant v = m_settings->value(key);
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList();
    if (v.typeId() == QMetaType::QString)
        return QStringList{v.toString()};
    throw PreferencesException(QStringLiteral("The value of \"%1\" is not a list").arg(key).toStdString());
}

std::optional<bool> PlatformPreferences::getBool(const QString& key) const
{
    if (!m_settings->contains(key))
        return std::nullopt;
    const QVariant v = m_settings->value(key);
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString text = v.toString();
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    throw PreferencesException(QStringLiteral("The value of \"%1\" is not a boolean").arg(key).toStdString());
}

bool PlatformPreferences::containsKey(const QString& key) const { return m_settings->contains(key); }

QSet<QString> PlatformPreferences::getKeys() const
{
    const QStringList keys = m_settings->allKeys();
    return QSet<QString>(keys.begin(), keys.end());
}

void PlatformPreferences::sync()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw PreferencesException("The platform preference store cannot be written");
}

QCoro::Task<bool> PlatformPreferences::setString(const QString& key, const QString& value)
{
    m_settings->setValue(key, value);
    sync();
    co_return true;
}

QCoro::Task<bool> PlatformPreferences::setStringList(const QString& key, const QStringList& value)
{
    m_settings->setValue(key, value);
    sync();
    co_return true;
}

QCoro::Task<bool> PlatformPreferences::remove(const QString& key)
{
    m_settings->remove(key);
    sync();
    co_return true;
}

QCoro::Task<bool> PlatformPreferences::clear()
{
    m_settings->clear();
    sync();
    co_return true;
}

QCoro::Task<bool> PlatformPreferences::reload()
{
    m_settings->sync();
    co_return true;
}

} // namespace tallyra
