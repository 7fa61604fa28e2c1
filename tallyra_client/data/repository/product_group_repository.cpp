#include "data/repository/product_group_repository.h"

#include "data/models/list_from_tallyra_core.h"
#include "data/models/product_group/product_group.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/ProductGroupResponseSchema.h"

namespace tallyra {

// Converts nothing: a failure reaches the caller as the API client raised it.
QCoro::Task<QList<ProductGroup>> ProductGroupRepository::listAllProductGroups(QString tenantUid) const
{
    auto call = m_api->listAllProductGroups(tenantUid);
    const auto wire = co_await std::move(call);
    co_return listFromTallyraCore<ProductGroup>(wire);
}

} // namespace tallyra
