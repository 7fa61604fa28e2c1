#pragma once

#include <memory>
#include <optional>

#include "backoffice/rma_orders/rma_orders_page/filter/rma_order_filter.h"
#include "data/models/purchasing/rma_order.h"
#include "data/repository/rma_order_repository.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

// The list of the device's store's returns to suppliers, 30 a page, newest first at first.
class RMAOrdersCubit final : public InfinitePaginationSearchCubit<RMAOrder, RMAOrderListResponse, RMAOrderFilter> {
public:
    explicit RMAOrdersCubit(RMAOrderRepository rmaOrders);

    // Ascending after descending goes down; none (or the creation column) goes up; descending
    // on the number or the supplier goes back to the newest first.
    void onSortChanged(RMAOrderSortByENUM sortBy);
    void onStatusToggled(RMAOrderStatusResponseENUM status);
    void onSupplierChanged(std::optional<QString> supplierUid);
    void onReasonChanged(std::optional<QString> reason);
    void onDateRangeChanged(std::optional<DateRange> range);

    QCoro::Task<RMAOrderListResponse> fetchQuery(int page, std::optional<QString> query,
                                                 HttpRequestAbortContext abort) override;

private:
    RMAOrderRepository m_rmaOrders;
};

} // namespace tallyra
