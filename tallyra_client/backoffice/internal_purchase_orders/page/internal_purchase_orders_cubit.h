/*
 * Holds the criteria of the transfers list and the controller that pages through it. The filter is
 * a value: a change makes a new one through copyWith, and the controller passes it to its
 * pagination base, which calls fetchQuery for a page. Dates and stores may be unset, while the
 * statuses are a plain list that may be empty.
 */
#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "core/enums/product_enums.h"
#include "core/time/date_utils.h"
#include "data/models/purchasing/internal_purchase_order.h"
#include "data/repository/internal_purchase_repository.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

// The criteria of the transfers list; a fresh one lists every transfer not complete or cancelled.
class InternalPurchaseOrderFilter final : public BaseFilter {
public:
    // No value means no limit on the creation date; a range may also have just one of its ends
    // set.
    NullableFilterValue<DateRange> dateCreatedRange{{}, true};
    NullableFilterValue<QString> receivingStoreUid{{}, true};
    NullableFilterValue<QString> sendingStoreUid{{}, true};
    // The unknown status is left out at first too, besides the two finished ones.
    ListFilterValue<InternalPurchaseOrderStatusENUM> statusFilter{
        {InternalPurchaseOrderStatusENUM::new_, InternalPurchaseOrderStatusENUM::readyForConfirmation,
         InternalPurchaseOrderStatusENUM::preparingForShipment, InternalPurchaseOrderStatusENUM::inTransit,
         InternalPurchaseOrderStatusENUM::arrived},
        true};

    // The pointers lead to this object's own members, so they hold only while this filter lives. A
    // new criterion must be added here and in copyWith.
    QList<const FilterValueBase*> filterValues() const override
    {
        return {&dateCreatedRange, &receivingStoreUid, &sendingStoreUid, &statusFilter};
    }
    InternalPurchaseOrderFilter copyWith(std::optional<Wrapped<DateRange>> dateCreated,
                                         std::optional<Wrapped<QString>> receiving,
                                         std::optional<Wrapped<QString>> sending,
                                         std::optional<QList<InternalPurchaseOrderStatusENUM>> statuses) const;
    // Gives the state of one status checkbox in the filter dialog.
    bool isStatusFilterActive(InternalPurchaseOrderStatusENUM status) const
    {
        return statusFilter.value.contains(status);
    }
};

// The organisation's transfers, newest first, 30 a page.
class InternalPurchaseOrdersCubit final
    : public InfinitePaginationSearchCubit<InternalPurchaseOrder, InternalPurchaseOrderListResponse,
                                           InternalPurchaseOrderFilter> {
public:
    explicit InternalPurchaseOrdersCubit(InternalPurchaseRepository repository);

    // The search text and the abort context are not used: the filter and the page alone decide the
    // request.
    QCoro::Task<InternalPurchaseOrderListResponse> fetchQuery(int page, std::optional<QString> query,
                                                              HttpRequestAbortContext abort) override;

    // A status off when on, else on at the end of the list.
    void onStatusFilterToggled(InternalPurchaseOrderStatusENUM status);
    // Here and in the two store setters, nullopt removes the criterion.
    void onDateCreatedRangeChanged(std::optional<DateRange> range);
    void onReceivingStoreChanged(std::optional<QString> storeUid);
    void onSendingStoreChanged(std::optional<QString> storeUid);

private:
    // Held by value, so the controller needs no repository owned by the page.
    InternalPurchaseRepository m_repository;
};

} // namespace tallyra
