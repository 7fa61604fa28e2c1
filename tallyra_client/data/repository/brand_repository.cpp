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
    return callApi<BrandListResponse>(&api::CoreApi::listBrands, tenantUid, brandName, pageNumber, pageSize, sortBy,
                                      api::SortDirectionENUM::asc);
}

} // namespace tallyra
