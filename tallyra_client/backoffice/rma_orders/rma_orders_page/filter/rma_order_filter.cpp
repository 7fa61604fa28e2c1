/*
 * Holds the filter of the returns list as four values and turns it into the request's form. The
 * cubit replaces its filter through copyWith on each change, and toListFilter builds the
 * repository's filter from the result when a page is fetched. The page's filter sheet takes its
 * status boxes from here too.
 */
#include "backoffice/rma_orders/rma_orders_page/filter/rma_order_filter.h"

#include "tallyra_api/wire/date_time.h"

namespace tallyra {

QList<const FilterValueBase*> RMAOrderFilter::filterValues() const
{
    // These point into this very object, so they must not be kept longer than it. A new filter
    // field has to be listed here as well.
    return {&statuses, &supplierUid, &reason, &dateRange};
}

RMAOrderFilter RMAOrderFilter::copyWith(std::optional<QList<RMAOrderStatusResponseENUM>> statusesValue,
                                        std::optional<Wrapped<QString>> supplierUidValue,
                                        std::optional<Wrapped<QString>> reasonValue,
                                        std::optional<Wrapped<DateRange>> dateRangeValue) const
{
    RMAOrderFilter f = *this;
    f.statuses = statuses.copyWith(std::move(statusesValue));
    f.supplierUid = supplierUid.copyWith(std::move(supplierUidValue));
    f.reason = reason.copyWith(std::move(reasonValue));
    f.dateRange = dateRange.copyWith(std::move(dateRangeValue));
    return f;
}

RMAOrderListFilter RMAOrderFilter::toListFilter(const QString& search) const
{
    RMAOrderListFilter f;
    if (const auto& range = dateRange.value.value) {
        // Each end is tested alone, so a range with only a start sets fromDate and leaves toDate
        // unset.
        if (range->start)
            f.fromDate = api::DateTime::fromQDateTime(range->start->toLocalTime());
        if (range->end)
            f.toDate = api::DateTime::fromQDateTime(range->end->toLocalTime());
    }
    f.reason = reason.value.value;
    if (!search.isEmpty())
        f.search = search;
    if (!statuses.value.isEmpty())
        f.statuses = statuses.value;
    f.supplierUid = supplierUid.value.value;
    return f;
}

QString rmaOrderSortKey(RMAOrderSortByENUM sortBy) { return sortKey(sortBy).value_or(QStringLiteral("createdAt")); }

QList<RMAOrderStatusResponseENUM> rmaOrderFilterStatuses()
{
    using S = RMAOrderStatusResponseENUM;
    return {S::new_, S::waitingForApproval, S::declinedBySupplier, S::sentToSupplier, S::complete};
}

} // namespace tallyra
