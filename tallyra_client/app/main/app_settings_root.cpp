#include "app/main/app_settings_root.h"

#include <QPointer>

#include "app/app_bar/app_bar_widget.h"
#include "app/my_page/my_page_cubit.h"
#include "app/my_page/my_page_dialog.h"
#include "app/network_connection/network_connection.h"
#include "app/root/app_routes.h"
#include "app/root/tallyra_sales_app.h"
#include "app/settings/app_settings_cubit.h"
#include "app/settings/app_settings_dialog.h"
#include "core/state/spawn.h"
#include "data/models/tallyra_user.h"
#include "data/network/network_manager.h"
#include "data/repository/reports_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/tenant_repository.h"
#include "data/user/user_manager.h"
#include "features/navigation/app_menu_items.h"

namespace tallyra {

void registerAppSettingsObjects(TallyraSalesApp& root)
{
    root.provide<AppSettingsCubit>([](TallyraSalesApp&) { return AppSettingsCubit::create(); },
                                   [](AppSettingsCubit& cubit) { cubit.close(); });
    root.provide<AppSettingsFormBackend>([](TallyraSalesApp& r) {
        return std::make_shared<AppSettingsFormBackend>(AppSettingsFormBackend::of(r.lookup<TenantRepository>()));
    });
    if (!root.isRegistered<ReportsRepository>())
        root.provide<ReportsRepository>([](TallyraSalesApp& r) {
            return std::shared_ptr<ReportsRepository>(&r.repositories().reportsRepository(), [](ReportsRepository*) {});
        });
    root.provide<MyPageBackend>([](TallyraSalesApp& r) {
        return std::make_shared<MyPageBackend>(MyPageBackend::of(r.lookup<ReportsRepository>()));
    });
    root.provide<AppNetworkConnectionCubit>(
        [](TallyraSalesApp&) {
            NetworkManager& watch = NetworkManager::instance();
            return AppNetworkConnectionCubit::create(watch, NetworkWatchCalls::of(watch));
        },
        [](AppNetworkConnectionCubit& cubit) { cubit.close(); });
    root.provide<AppLanguageSource>([](TallyraSalesApp& r) {
        auto source = std::make_shared<AppLanguageSource>();
        QPointer<TallyraSalesApp> guard(&r);
        source->languageCode = [guard] {
            return guard ? guard->lookup<AppSettingsCubit>().state().languageCode : QStringLiteral("nb");
        };
        return source;
    });

    AuthStatusReactions& reactions = root.lookup<AuthStatusReactions>();
    reactions.onAuthenticated.append([](TallyraSalesApp& r) {
        if (const auto& user = UserManager::instance().user().tenantUser)
            r.lookup<AppSettingsCubit>().onInitSettingsFromUser(*user);
    });
    reactions.onUnauthenticated.append([](TallyraSalesApp& r) {
        AppSettingsCubit& settings = r.lookup<AppSettingsCubit>();
        settings.onInitSettingsFromDevice();
        // Every way out ends here, so a sign-out always leaves the chain's theme.
        settings.changeThemeToTallyraDefault();
    });

    AppIntents& intents = root.lookup<AppIntents>();
    intents.openHelp = [](QWidget* context) { spawn(onOpenHelp(context), QStringLiteral("OpenHelpIntent")); };
    intents.openMyPage = [](QWidget* context) {
        spawn(MyPageDialog::open(context), QStringLiteral("OpenMyPageIntent"));
    };

    AppMenuTargets& targets = root.lookup<AppMenuTargets>();
    QPointer<TallyraSalesApp> guard(&root);
    targets.changeThemeToDefault = [guard] {
        if (guard)
            guard->lookup<AppSettingsCubit>().changeThemeToTallyraDefault();
    };
    targets.buttons.insert(AppMenuAction::myPage, [](QWidget* context) {
        spawn(MyPageDialog::open(context), QStringLiteral("MyPageMenuRow"));
    });
    targets.buttons.insert(AppMenuAction::settings, [](QWidget* context) {
        spawn(AppSettingsOpenDialog::open(context), QStringLiteral("SettingsMenuRow"));
    });
}

} // namespace tallyra
