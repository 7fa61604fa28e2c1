/*
 * Declares the paged search over pricelists, where the base class drives the paging and calls
 * fetchQuery for the page it needs.
 */
#pragma once

#include <memory>

#include "data/models/price/pricelist.h"
#include "data/repository/price_repository.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

// The tenant's pricelists by name, 30 a page, sorted by name.
class PricelistInfinitePaginationCubit final
    : public InfinitePaginationSearchCubit<Pricelist, PricelistListResponse, NoFilter> {
public:
    static std::shared_ptr<PricelistInfinitePaginationCubit> create(PriceRepository prices);
    // Public so that std::make_shared can reach it. Use create instead, since fetchQuery takes a
    // shared pointer to its own object and so needs a shared owner.
    explicit PricelistInfinitePaginationCubit(PriceRepository prices);

    QCoro::Task<PricelistListResponse> fetchQuery(int page, std::optional<QString> query,
                                                  HttpRequestAbortContext abort) override;

private:
    PriceRepository m_prices;
};

} // namespace tallyra
