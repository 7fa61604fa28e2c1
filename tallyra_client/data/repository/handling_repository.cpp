#include "data/repository/handling_repository.h"

#include "data/models/handling/handling.h"
#include "data/models/order_handling/order_handling.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/HandlingListResponse.h"
#include "tallyra_api/gen/OrderHandlingCreateRequestSchema.h"
#include "tallyra_api/gen/OrderHandlingResponseSchema.h"
#include "tallyra_api/gen/OrderHandlingUpdateRequestSchema.h"

namespace tallyra {

HandlingRepository::HandlingRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<HandlingListResponse> HandlingRepository::listHandlings(QString tenantUid) const
{
    return guardedConverted<HandlingListResponse>(
        [coreApi = m_api, tenantUid] { return coreApi->listHandlings(tenantUid); });
}

OrderHandlingRepository::OrderHandlingRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<OrderHandling> OrderHandlingRepository::createOrderHandling(OrderHandlingCreate create, QString orderUid,
                                                                        QString storeUid, QString tenantUid) const
{
    const api::OrderHandlingCreateRequestSchema body = create.toTallyraCore();
    return guardedConverted<OrderHandling>([coreApi = m_api, body, orderUid, storeUid, tenantUid] {
        return coreApi->createOrderHandling(tenantUid, storeUid, orderUid, body);
    });
}

QCoro::Task<OrderHandling> OrderHandlingRepository::updateOrderHandling(OrderHandlingUpdateRequest update,
                                                                        QString orderHandlingUid, QString orderUid,
                                                                        QString storeUid, QString tenantUid) const
{
    const api::OrderHandlingUpdateRequestSchema body = update.toTallyraCore();
    return guardedConverted<OrderHandling>([coreApi = m_api, body, orderHandlingUid, orderUid, storeUid, tenantUid] {
        return coreApi->updateOrderHandling(tenantUid, storeUid, orderUid, orderHandlingUid, body);
    });
}

QCoro::Task<void> OrderHandlingRepository::deleteOrderHandling(QString orderHandlingUid, QString orderUid,
                                                               QString storeUid, QString tenantUid) const
{
    return guardedConverted<void>([coreApi = m_api, orderHandlingUid, orderUid, storeUid, tenantUid] {
        return coreApi->deleteOrderHandling(tenantUid, storeUid, orderUid, orderHandlingUid);
    });
}

} // namespace tallyra
