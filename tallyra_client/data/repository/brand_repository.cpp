#include "data/repository/brand_repository.h"

#include "data/models/brand/brand.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/BrandListResponse.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

QCoro::Task<BrandListResponse> BrandRepository::listBrands(std::optional<QString> brandName, qint64 pageNumber,
                                                           QString sortBy, QString tenantUid) const
{
    return guarded<BrandListResponse>(
        [coreApi = m_api, brandName, pageNumber, sortBy, tenantUid]() -> QCoro::Task<BrandListResponse> {
            auto call =
                coreApi->listBrands(tenantUid, brandName, pageNumber, pageSize, sortBy, api::SortDirectionENUM::asc);
            const auto wire = co_await std::move(call);
            co_return BrandListResponse::fromTallyraCore(wire);
        });
}

} // namespace tallyra
