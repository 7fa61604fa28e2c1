/*
 * Holds the campaign list's criteria and maps them to a search request. active() gives the
 * starting filter, copyWith() derives changed ones from it, and toCampaignSearch() leaves a
 * request field unset when its criterion is empty.
 */
#include "backoffice/campaigns/search/campaign_search_filter.h"

namespace tallyra {

namespace {

std::optional<api::DateTime> campaignSearchInstant(const std::optional<QDateTime>& at)
{
    if (!at)
        return std::nullopt;
    return api::DateTime::fromQDateTime(at->toUTC());
}

} // namespace

QList<const FilterValueBase*> CampaignSearchFilter::filterValues() const
{
    // The pointers lead into this very object, so they must not outlive it, and a copied filter
    // has to be asked for its own.
    return {&validDateRange, &discountTypes, &campaignTypes, &statuses};
}

CampaignSearchFilter CampaignSearchFilter::active()
{
    CampaignSearchFilter f;
    // The second argument is the show flag, which decides whether the filter dialog builds a
    // section for the criterion.
    f.validDateRange = NullableFilterValue<DateRange>(Wrapped<DateRange>{}, true);
    f.discountTypes = ListFilterValue<CampaignDiscountTypeENUM>({}, true);
    f.campaignTypes = ListFilterValue<CampaignTypeENUM>({}, true);
    f.statuses = ListFilterValue<CampaignStatusENUM>({CampaignStatusENUM::active, CampaignStatusENUM::new_}, true);
    return f;
}

CampaignSearchFilter CampaignSearchFilter::copyWith(std::optional<QList<CampaignTypeENUM>> campaignTypesValue,
                                                    std::optional<QList<CampaignDiscountTypeENUM>> discountTypesValue,
                                                    std::optional<QList<CampaignStatusENUM>> statusesValue,
                                                    std::optional<Wrapped<DateRange>> validDateRangeValue) const
{
    CampaignSearchFilter f = *this;
    // The parameters put campaign types before discount types, the reverse of the member order, so
    // check the position when passing several.
    f.campaignTypes = campaignTypes.copyWith(std::move(campaignTypesValue));
    f.discountTypes = discountTypes.copyWith(std::move(discountTypesValue));
    f.statuses = statuses.copyWith(std::move(statusesValue));
    f.validDateRange = validDateRange.copyWith(std::move(validDateRangeValue));
    return f;
}

CampaignSearch CampaignSearchFilter::toCampaignSearch(const QString& query) const
{
    CampaignSearch s;
    s.query = query;
    // The request takes one discount type, so only the first is sent; the cubit's toggle leaves at
    // most one in the list.
    if (!discountTypes.value.isEmpty())
        s.discountType = discountTypes.value.first();
    if (!campaignTypes.value.isEmpty())
        s.type = campaignTypes.value.first();
    if (const auto& range = validDateRange.value.value) {
        // Each end is converted on its own, so a range with only a start sets validFrom to that
        // instant and validTo to nullopt.
        s.validFrom = campaignSearchInstant(range->start);
        s.validTo = campaignSearchInstant(range->end);
    }
    if (!statuses.value.isEmpty())
        s.statuses = statuses.value;
    return s;
}

} // namespace tallyra
