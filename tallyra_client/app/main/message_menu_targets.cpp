/*
 * Opens the message history from a button of the main menu, with the search and the stores taken
 * from the root.
 */
#include "app/main/area_setup.h"

#include "app/root/tallyra_sales_app.h"
#include "core/state/spawn.h"
#include "data/repository/notification_repository.h"
#include "data/repository/store_repository.h"
#include "features/navigation/app_menu_items.h"
#include "features/notifications/search/notification_search_view.h"
#include "l10n/app_localizations.h"

namespace tallyra {

NotificationSearchContext notificationSearchContext(TallyraSalesApp& root)
{
    // The store repository is passed as a plain address that the root still owns, so the context
    // must not be used after the root is gone.
    return {searchNotificationsOf(root.lookup<NotificationRepository>()), &root.lookup<StoreRepository>()};
}

void registerMessageMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    TallyraSalesApp* r = &root;
    // A button handler cannot wait, so spawn starts the dialog's coroutine and the handler
    // returns. Title and context are read at each click, so the title follows the current
    // language.
    targets.buttons.insert(AppMenuAction::messages, [r](QWidget* context) {
        spawn(openNotificationSearchDialog(context, AppLocalizations::current().messages(),
                                           NotificationSearchFilter::general(), notificationSearchContext(*r)),
              QStringLiteral("NotificationSearchDialog"));
    });
}

} // namespace tallyra
