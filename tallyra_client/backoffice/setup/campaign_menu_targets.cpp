/*
 * Fills two places: the campaign dialog's slot in CampaignDialogOpeners and the campaigns entry of
 * the main menu's pages. Both lambdas ask rootRepositories() when they run instead of capturing a
 * holder, so registering needs no repositories yet and a later call works with the holder of that
 * moment.
 */
#include "backoffice/setup/backoffice_screens.h"

#include "backoffice/campaigns/campaign_openers.h"
#include "backoffice/campaigns/campaigns_page.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/navigation/app_menu_items.h"

namespace tallyra {

void registerCampaignMenuTargets(AppMenuTargets& targets)
{
    // The page opens a campaign, new or found, in its dialog.
    openerSet<CampaignDialogOpeners>().openCampaignDialog = [](QWidget* context,
                                                               QString campaignUid) -> QCoro::Task<void> {
        RepositoryHolder* held = rootRepositories();
        // Without a holder the task ends quietly and no dialog appears.
        if (!held)
            co_return;
        RepositoryHolder& repositories = *held;
        CampaignOpenRepositories open{
            repositories.campaignRepository(),      repositories.productGroupRepository(),
            repositories.storeRepository(),         repositories.brandRepository(),
            repositories.customerGroupRepository(), {repositories.priceRepository(), repositories.productRepository()}};
        // The temporaries of the call end with this statement, before the coroutine suspends on
        // the next one.
        auto opening = CampaignOpenDialog::open(context, std::move(open), std::move(campaignUid));
        co_await std::move(opening);
    };
    // The declared QWidget* return type is what lets nullptr and a CampaignsPage* leave the same
    // lambda.
    targets.pages.insert(AppPageENUM::campaigns, [](QWidget*) -> QWidget* {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            return nullptr;
        RepositoryHolder& repositories = *held;
        return new CampaignsPage({repositories.campaignRepository(), repositories.storeRepository(),
                                  repositories.customerGroupRepository(), repositories.priceRepository()});
    });
}

} // namespace tallyra
