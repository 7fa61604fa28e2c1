#pragma once

#include <memory>

#include "data/models/brand/brand.h"
#include "data/repository/brand_repository.h"
#include "features/filter/filter/base_filter.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"

namespace tallyra {

// The tenant's brands by name, 30 a page, sorted by name.
class BrandInfinitePaginationCubit final : public InfinitePaginationSearchCubit<Brand, BrandListResponse, NoFilter> {
public:
    static std::shared_ptr<BrandInfinitePaginationCubit> create(BrandRepository brands);
    explicit BrandInfinitePaginationCubit(BrandRepository brands);

    // An empty text lists every brand; any other goes to the backend as typed.
    QCoro::Task<BrandListResponse> fetchQuery(int page, std::optional<QString> query,
                                              HttpRequestAbortContext abort) override;

private:
    BrandRepository m_brands;
};

} // namespace tallyra
