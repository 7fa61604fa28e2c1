#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace tallyra {

class AppSettingsCubit;

// Applies the settings to the whole app on every new state: the theme of the chosen setting and
// the language of the chosen code; a new language code also goes to the user context.
class AppSettingsBuilder : public QObject {
    Q_OBJECT
public:
    AppSettingsBuilder(std::shared_ptr<AppSettingsCubit> settings, QObject* parent = nullptr);

private:
    void apply();
    std::shared_ptr<AppSettingsCubit> m_settings;
    QString m_languageCode;
};

} // namespace tallyra
