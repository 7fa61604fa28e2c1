/*
 * Connects the campaign screens to the root: one opener shows a single campaign in a dialog, and
 * one page factory builds the campaign list for the main menu. Both fetch the repositories from
 * the root when they are called, not when they are registered.
 */
#include "app/main/area_setup.h"

#include "app/root/tallyra_sales_app.h"
#include "backoffice/campaigns/campaign_openers.h"
#include "backoffice/campaigns/campaigns_page.h"
#include "backoffice/campaigns/open/campaign_open_dialog.h"
#include "data/repository/repository_holder.h"
#include "features/navigation/app_menu_items.h"

namespace tallyra {

void registerCampaignMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    // A plain pointer that neither lambda checks, so both may run only while the root lives.
    TallyraSalesApp* r = &root;
    // The page opens a campaign, new or found, in its dialog.
    openerSet<CampaignDialogOpeners>().openCampaignDialog = [r](QWidget* context, QString campaignUid) {
        RepositoryHolder& repositories = r->repositories();
        // The braces fill the members by position, with the last pair forming a nested group, so
        // the order here must follow the struct.
        CampaignOpenRepositories open{
            repositories.campaignRepository(),      repositories.productGroupRepository(),
            repositories.storeRepository(),         repositories.brandRepository(),
            repositories.customerGroupRepository(), {repositories.priceRepository(), repositories.productRepository()}};
        return CampaignOpenDialog::open(context, std::move(open), std::move(campaignUid));
    };
    targets.pages.insert(AppPageENUM::campaigns, [r](QWidget*) -> QWidget* {
        RepositoryHolder& repositories = r->repositories();
        return new CampaignsPage({repositories.campaignRepository(), repositories.storeRepository(),
                                  repositories.customerGroupRepository(), repositories.priceRepository()});
    });
}

} // namespace tallyra
