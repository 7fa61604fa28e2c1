/*
 * Feeds the campaign list from its search text and filter. Each toggle reads the current filter
 * from the state, builds a changed copy and hands it to onFilterChanged(), leaving the state's own
 * filter untouched. fetchQuery() then turns the filter and text into one request for the tenant
 * and returns the whole answer as a single page.
 */
#include "backoffice/campaigns/search/campaign_search_cubit.h"

#include "data/device/device_manager.h"

namespace tallyra {

namespace {

// With A chosen, tapping A gives an empty list and tapping B gives just B, so the result never
// holds more than one value.
template <class E>
QList<E> campaignSingleChoice(const QList<E>& current, E tapped)
{
    if (current.contains(tapped))
        return {};
    return {tapped};
}

} // namespace

// Both callbacks go by campaignUid alone, so an edited campaign still compares equal to its
// earlier copy.
CampaignInfinitePaginationCubit::CampaignInfinitePaginationCubit(CampaignRepository campaigns,
                                                                 CampaignSearchFilter filter)
    : InfinitePaginationSearchCubit([](const Campaign& c) { return c.campaignUid; }, std::move(filter),
                                    [](const Campaign& a, const Campaign& b) { return a.campaignUid == b.campaignUid; },
                                    QStringLiteral("createdAt")),
      m_campaigns(std::move(campaigns))
{}

std::shared_ptr<CampaignInfinitePaginationCubit> CampaignInfinitePaginationCubit::create(CampaignRepository campaigns,
                                                                                         CampaignSearchFilter filter)
{
    return std::make_shared<CampaignInfinitePaginationCubit>(std::move(campaigns), std::move(filter));
}

void CampaignInfinitePaginationCubit::onToggleCampaignDiscountTypeFilter(CampaignDiscountTypeENUM discountType)
{
    const CampaignSearchFilter& f = state().filter;
    // The nullopt in first place keeps the campaign types, while an empty list in second place
    // clears the discount type.
    onFilterChanged(f.copyWith(std::nullopt, campaignSingleChoice(f.discountTypes.value, discountType)));
}

void CampaignInfinitePaginationCubit::onToggleCampaignTypeFilter(CampaignTypeENUM campaignType)
{
    const CampaignSearchFilter& f = state().filter;
    onFilterChanged(f.copyWith(campaignSingleChoice(f.campaignTypes.value, campaignType)));
}

void CampaignInfinitePaginationCubit::onToggleCampaignStatusFilter(CampaignStatusENUM status)
{
    const CampaignSearchFilter& f = state().filter;
    // Works on a copy. From active and new_, tapping active leaves new_; tapping it again gives
    // new_, active.
    QList<CampaignStatusENUM> statuses = f.statuses.value;
    if (statuses.contains(status))
        statuses.removeAll(status);
    else
        statuses.append(status);
    onFilterChanged(f.copyWith(std::nullopt, std::nullopt, std::move(statuses)));
}

void CampaignInfinitePaginationCubit::onValidDateRangeFilterChanged(const std::optional<DateRange>& range)
{
    // The wrapper tells "no range" from "unchanged": a Wrapped holding nullopt clears the period,
    // a bare nullopt would keep it.
    onFilterChanged(state().filter.copyWith(std::nullopt, std::nullopt, std::nullopt, Wrapped<DateRange>{range}));
}

QCoro::Task<CampaignListResponse> CampaignInfinitePaginationCubit::fetchQuery(int, std::optional<QString> query,
                                                                              HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    const DeviceManager& device = DeviceManager::instance();
    // Without device info the tenant uid is an empty string and the search is still sent.
    const QString tenantUid = device.hasDeviceInfo() ? device.deviceInfo().tenantInfo.tenantUid : QString();
    // A query that is present wins even when empty; the state's text stands in only for an absent
    // one. The request is fixed before the wait, so later filter changes do not alter it.
    const CampaignSearch search = state().filter.toCampaignSearch(query.value_or(state().searchText));
    auto call = m_campaigns.searchForCampaigns(search, tenantUid);
    CampaignListResponse answer = co_await std::move(call);
    // Asking for a further page would send the same search and append the same rows again.
    answer.paging.totalCount = answer.items.size();
    co_return answer;
}

} // namespace tallyra
