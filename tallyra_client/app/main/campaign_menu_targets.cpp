#include "app/main/campaign_menu_targets.h"

#include "app/main/tallyra_sales_app.h"
#include "backoffice/campaigns/campaigns_page.h"
#include "data/repository/repository_holder.h"
#include "features/navigation/app_menu_items.h"

namespace tallyra {

void registerCampaignMenuTargets(AppMenuTargets& targets, TallyraSalesApp& root)
{
    TallyraSalesApp* r = &root;
    targets.pages.insert(AppPageENUM::campaigns, [r](QWidget*) -> QWidget* {
        RepositoryHolder& repositories = r->repositories();
        return new CampaignsPage({repositories.campaignRepository(), repositories.storeRepository(),
                                  repositories.customerGroupRepository(), repositories.priceRepository()});
    });
}

} // namespace tallyra
