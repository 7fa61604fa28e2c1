#include "data/repository/category_repository.h"

#include "data/models/category/category.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"

namespace tallyra {

CategoryRepository::CategoryRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<Category> CategoryRepository::getCategory(QString categoryUid, QString storeUid, QString tenantUid) const
{
    return guardedConverted<Category>([coreApi = m_api, categoryUid, storeUid, tenantUid] {
        return coreApi->getCategory(tenantUid, storeUid, categoryUid);
    });
}

} // namespace tallyra
