#include "data/repository/category_repository.h"

#include "data/models/category/category.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"

namespace tallyra {

QCoro::Task<Category> CategoryRepository::getCategory(QString categoryUid, QString storeUid, QString tenantUid) const
{
    return callApi<Category>(&api::CoreApi::getCategory, tenantUid, storeUid, categoryUid);
}

} // namespace tallyra
