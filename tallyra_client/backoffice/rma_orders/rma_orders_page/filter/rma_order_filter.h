#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums_x.h"
#include "core/state/wrapped.h"
#include "core/time/date_utils.h"
#include "data/repository/rma_order_repository.h"
#include "features/filter/filter/base_filter.h"

namespace tallyra {

// What the list of returns looks for: statuses (none: all), one supplier, the reason's text and
// the creation period.
class RMAOrderFilter final : public BaseFilter {
public:
    ListFilterValue<RMAOrderStatusResponseENUM> statuses{{}, true};
    NullableFilterValue<QString> supplierUid{Wrapped<QString>{}, true};
    NullableFilterValue<QString> reason{Wrapped<QString>{}, true};
    NullableFilterValue<DateRange> dateRange{Wrapped<DateRange>{}, true};

    RMAOrderFilter() = default;
    RMAOrderFilter(const RMAOrderFilter&) = default;
    RMAOrderFilter& operator=(const RMAOrderFilter&) = default;

    QList<const FilterValueBase*> filterValues() const override;

    RMAOrderFilter copyWith(std::optional<QList<RMAOrderStatusResponseENUM>> statuses = std::nullopt,
                            std::optional<Wrapped<QString>> supplierUid = std::nullopt,
                            std::optional<Wrapped<QString>> reason = std::nullopt,
                            std::optional<Wrapped<DateRange>> dateRange = std::nullopt) const;
    bool isStatusActive(RMAOrderStatusResponseENUM status) const { return statuses.value.contains(status); }

    // The request's filters with the search text (empty: none); the range's ends as local dates.
    RMAOrderListFilter toListFilter(const QString& search) const;
};

// The backend's sort key of a sortable column.
QString rmaOrderSortKey(RMAOrderSortByENUM sortBy);

// The statuses the filter offers, in the order of the flow.
QList<RMAOrderStatusResponseENUM> rmaOrderFilterStatuses();

} // namespace tallyra
