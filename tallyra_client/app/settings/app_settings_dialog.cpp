#include "app/settings/app_settings_dialog.h"

#include <QPointer>
#include <QVBoxLayout>

#include "app/life_cycle/app_cubit.h"
#include "app/root/tallyra_sales_app.h"
#include "app/settings/app_settings_cubit.h"
#include "app/updater/auto_updater.h"
#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/tallyra_user.h"
#include "data/user/user_manager.h"
#include "l10n/app_localizations.h"
#include "l10n/l10n.h"
#include "widgets/banner.h"
#include "widgets/buttons.h"
#include "widgets/create_dialog.h"
#include "widgets/dialog_host.h"
#include "widgets/dropdown_button.h"
#include "widgets/global_dialog.h"
#include "widgets/info_views.h"

namespace tallyra {

const QList<QString>& settingsLanguageCodes()
{
    static const QList<QString> codes = {QStringLiteral("da"), QStringLiteral("de"), QStringLiteral("en"),
                                         QStringLiteral("fi"), QStringLiteral("nb"), QStringLiteral("nn"),
                                         QStringLiteral("sv")};
    return codes;
}

QWidget* makeLanguageDropdown(const QString& languageCode, std::function<void(const QString&)> onChanged)
{
    const AppLocalizations& l = AppLocalizations::current();
    GlobalDropDownButtonOptions<QString> o;
    o.label = l.language();
    o.searchHintText = l.languageSearchHintText();
    o.variant = DropdownVariant::outlined;
    // A language is always chosen: the menu offers no blank choice.
    o.isRequired = true;
    o.items = settingsLanguageCodes();
    o.itemLabel = [](const QString& code) { return languageCodeToDisplayable(code); };
    for (const QString& code : settingsLanguageCodes())
        if (code.compare(languageCode, Qt::CaseInsensitive) == 0) {
            o.value = code;
            break;
        }
    o.onChanged = [onChanged = std::move(onChanged)](const std::optional<QString>& code) {
        if (code && onChanged)
            onChanged(*code);
    };
    auto* field = new GlobalDropDownButtonWidget<QString>(o);
    field->setObjectName(QStringLiteral("settingsLanguageField"));
    return field;
}

AppSettingsView::AppSettingsView(std::shared_ptr<AppSettingsFormCubit> form, std::shared_ptr<AppCubit> app,
                                 QWidget* parent)
    : QWidget(parent), m_form(std::move(form)), m_app(std::move(app))
{
    setObjectName(QStringLiteral("appSettingsView"));
    const AppLocalizations& l = AppLocalizations::current();
    m_initialLanguage = m_form->state().languageCode;
    m_labFeatures = m_app->state().isLabFeaturesEnabled;

    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    std::weak_ptr<AppSettingsFormCubit> weakForm = m_form;
    m_language = makeLanguageDropdown(m_initialLanguage, [weakForm](const QString& code) {
        if (auto f = weakForm.lock())
            f->onLanguageCodeChanged(code);
    });
    column->addWidget(m_language);

    QPointer<AppSettingsView> self(this);
    ButtonOptions saveOptions;
    saveOptions.expandWidth = true;
    m_save = GlobalButtonPrimary::submit(
        [self] {
            if (self)
                self->submit();
        },
        saveOptions, l.save());
    m_save->setObjectName(QStringLiteral("settingsSave"));
    column->addWidget(m_save);

    column->addWidget(new GlobalTallyraLogoHorizontalWidget, 0, Qt::AlignHCenter);
    column->addWidget(new GlobalDeviceInfoWidget, 0, Qt::AlignHCenter);
    m_version = new GlobalVersionWidget(
        std::nullopt,
        [self] {
            if (self)
                self->onVersionTapped();
        },
        true);
    m_version->setObjectName(QStringLiteral("settingsVersion"));
    column->addWidget(m_version, 0, Qt::AlignHCenter);

    if (!DeviceManager::instance().isAutoUpdateDisabled()) {
        ButtonOptions updateOptions;
        updateOptions.expandWidth = true;
        m_updates = new GlobalButton(
            GlobalButtonKind::secondary, l.appSettingsCheckForUpdatesButtonText(),
            [] { spawn(AutoUpdater::instance().checkForUpdates(), QStringLiteral("Settings.checkForUpdates")); },
            updateOptions);
        m_updates->setObjectName(QStringLiteral("settingsCheckForUpdates"));
        column->addWidget(m_updates);
    }

    FormShortcutCallbacks keys;
    keys.onSubmit = [self] {
        if (self)
            self->submit();
    };
    auto* shortcuts = new GlobalFormShortcuts(keys, inner);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shortcuts);

    connect(m_form.get(), &CubitBase::changed, this, &AppSettingsView::onFormState);
    connect(m_app.get(), &CubitBase::changed, this, &AppSettingsView::onAppState);
    onFormState();
}

AppSettingsView::~AppSettingsView() = default;

void AppSettingsView::submit() { spawn(m_form->onSubmitted(), QStringLiteral("Settings.submit")); }

void AppSettingsView::onVersionTapped()
{
    if (m_taps == 4) {
        m_taps = 0;
        spawn(m_app->onToggleLabFeatures(), QStringLiteral("Settings.labFeatures"));
    } else {
        ++m_taps;
    }
}

void AppSettingsView::onFormState()
{
    const AppSettingsFormState& s = m_form->state();
    const AppSettingsFormState initial{m_initialLanguage, std::nullopt, {}};
    m_save->setButtonDisabled(s == initial);
}

void AppSettingsView::onAppState()
{
    const bool on = m_app->state().isLabFeaturesEnabled;
    if (on == m_labFeatures)
        return;
    m_labFeatures = on;
    GlobalBanner::showInfoBanner(on ? QStringLiteral("Lab Features enabled") : QStringLiteral("Lab Features disabled"),
                                 10);
}

QCoro::Task<void> AppSettingsOpenDialog::open(const QWidget* context)
{
    TallyraSalesApp* root = TallyraSalesApp::of(context);
    if (!root)
        co_return;
    auto form = AppSettingsFormCubit::create(root->lookup<AppSettingsFormBackend>(), UserManager::instance().user());
    auto settings = std::static_pointer_cast<AppSettingsCubit>(root->lookup<AppSettingsCubit>().shared_from_this());
    auto app = std::static_pointer_cast<AppCubit>(root->lookup<AppCubit>().shared_from_this());

    auto* view = new AppSettingsView(form, app);
    WriteDialogOptions write;
    write.frame.dialogTitle = AppLocalizations::current().settings();
    write.frame.width = 500;
    write.initialFocus = view->languageField();
    write.closeCubit = false;
    auto saving = openWriteDialog(context, form, view, &AppSettingsFormState::saveSettingsState, std::move(write));
    const std::optional<TenantUser> saved = co_await std::move(saving);
    form->close();
    // The saved user's settings (the language) take effect once the dialog has gone.
    if (saved)
        settings->onInitSettingsFromUser(*saved);
}

} // namespace tallyra
