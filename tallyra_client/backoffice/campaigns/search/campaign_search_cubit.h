#pragma once

#include <memory>
#include <optional>

#include "backoffice/campaigns/search/campaign_search_filter.h"
#include "data/models/campaign/campaign.h"
#include "data/repository/campaign_repository.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

// The campaigns page's list: one search per text and filter, sorted by creation. The search
// has no paging, so its one answer is the whole result.
class CampaignInfinitePaginationCubit final
    : public InfinitePaginationSearchCubit<Campaign, CampaignListResponse, CampaignSearchFilter> {
public:
    static std::shared_ptr<CampaignInfinitePaginationCubit> create(CampaignRepository campaigns,
                                                                   CampaignSearchFilter filter);
    CampaignInfinitePaginationCubit(CampaignRepository campaigns, CampaignSearchFilter filter);

    // Discount type and campaign type are single choices: the chosen one again clears it.
    void onToggleCampaignDiscountTypeFilter(CampaignDiscountTypeENUM discountType);
    void onToggleCampaignTypeFilter(CampaignTypeENUM campaignType);
    // Statuses are several, in the order ticked.
    void onToggleCampaignStatusFilter(CampaignStatusENUM status);
    void onValidDateRangeFilterChanged(const std::optional<DateRange>& range);

    QCoro::Task<CampaignListResponse> fetchQuery(int page, std::optional<QString> query,
                                                 HttpRequestAbortContext abort) override;

private:
    CampaignRepository m_campaigns;
};

} // namespace tallyra
