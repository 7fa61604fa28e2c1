#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums_x.h"
#include "core/state/wrapped.h"
#include "core/time/date_utils.h"
#include "data/models/campaign/campaign_requests.h"
#include "features/filter/filter/base_filter.h"

namespace tallyra {

// What the campaign list looks for: a validity range, discount types, campaign types, statuses.
class CampaignSearchFilter final : public BaseFilter {
public:
    NullableFilterValue<DateRange> validDateRange;
    ListFilterValue<CampaignDiscountTypeENUM> discountTypes;
    ListFilterValue<CampaignTypeENUM> campaignTypes;
    ListFilterValue<CampaignStatusENUM> statuses;

    CampaignSearchFilter() = default;
    CampaignSearchFilter(const CampaignSearchFilter&) = default;
    CampaignSearchFilter& operator=(const CampaignSearchFilter&) = default;

    QList<const FilterValueBase*> filterValues() const override;

    // Active and new campaigns, every criterion offered.
    static CampaignSearchFilter active();

    // A given value replaces that value; the show flags stay.
    CampaignSearchFilter copyWith(std::optional<QList<CampaignTypeENUM>> campaignTypes,
                                  std::optional<QList<CampaignDiscountTypeENUM>> discountTypes = std::nullopt,
                                  std::optional<QList<CampaignStatusENUM>> statuses = std::nullopt,
                                  std::optional<Wrapped<DateRange>> validDateRange = std::nullopt) const;

    // The request of one fetch: the first of each type list, the range's ends in UTC, the
    // statuses (none when empty: every status).
    CampaignSearch toCampaignSearch(const QString& query) const;
};

} // namespace tallyra
