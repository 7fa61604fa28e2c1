/*
 * Opens the notification search from the menu's messages button. The repositories are looked up at
 * the click, and the dialog runs on as a spawned task because the button's handler returns nothing
 * to wait on.
 */
#include "core/state/spawn.h"
#include "data/repository/notification_repository.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "data/repository/store_repository.h"
#include "features/navigation/app_menu_items.h"
#include "features/notifications/search/notification_search_view.h"
#include "features/setup/counter_screens.h"
#include "l10n/app_localizations.h"

namespace tallyra {

NotificationSearchContext notificationSearchContext(RepositoryHolder& repositories)
{
    // The stores go in by address, so the holder must outlive the search's use of them.
    return {searchNotificationsOf(repositories.notificationRepository()), &repositories.storeRepository()};
}

void registerMessageMenuTargets(AppMenuTargets& targets)
{
    targets.buttons.insert(AppMenuAction::messages, [](QWidget* context) {
        RepositoryHolder* held = rootRepositories();
        // Without a run the click does nothing.
        if (!held)
            return;
        spawn(openNotificationSearchDialog(context, AppLocalizations::current().messages(),
                                           NotificationSearchFilter::general(), notificationSearchContext(*held)),
              QStringLiteral("NotificationSearchDialog"));
    });
}

} // namespace tallyra
