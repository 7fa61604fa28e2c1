#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "data/models/tenant_user.h"

namespace tallyra {

class AppCubit;
class AppSettingsCubit;
class AppSettingsFormCubit;
class GlobalButton;
class GlobalDropDownButtonBase;
class LoadingOverlayHold;

// The language field of the settings: the seven languages by name, searchable.
QWidget* makeLanguageDropdown(const QString& languageCode, std::function<void(const QString&)> onChanged);
// The language codes the field offers, in order.
const QList<QString>& settingsLanguageCodes();

// The settings: the user's language, the logo, this device's name, the version (five taps switch
// the lab features of this PC) and the check for updates.
class AppSettingsView : public QWidget {
    Q_OBJECT
public:
    // The form of the write dialog that open() frames.
    AppSettingsView(std::shared_ptr<AppSettingsFormCubit> form, std::shared_ptr<AppCubit> app,
                    QWidget* parent = nullptr);
    ~AppSettingsView() override;

    GlobalButton* saveButton() const { return m_save; }
    GlobalButton* updatesButton() const { return m_updates; }
    QWidget* languageField() const { return m_language; }
    QWidget* versionView() const { return m_version; }
    int tapCount() const { return m_taps; }
    // One tap on the version.
    void onVersionTapped();
    void submit();

private:
    void onFormState();
    void onAppState();

    std::shared_ptr<AppSettingsFormCubit> m_form;
    std::shared_ptr<AppCubit> m_app;
    QString m_initialLanguage;
    bool m_labFeatures = false;
    int m_taps = 0;
    GlobalButton* m_save = nullptr;
    GlobalButton* m_updates = nullptr;
    QWidget* m_language = nullptr;
    QWidget* m_version = nullptr;
};

class AppSettingsOpenDialog {
public:
    // Completes when the dialog has closed.
    static QCoro::Task<void> open(const QWidget* context);
};

} // namespace tallyra
