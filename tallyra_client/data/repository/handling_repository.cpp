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
    return guarded<HandlingListResponse>([coreApi = m_api, tenantUid]() -> QCoro::Task<HandlingListResponse> {
        auto call = coreApi->listHandlings(tenantUid);
        const auto wire = co_await std::move(call);
        co_return HandlingListResponse::fromTallyraCore(wire);
    });
}

OrderHandlingRepository::OrderHandlingRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<OrderHandling> OrderHandlingRepository::createOrderHandling(OrderHandlingCreate create, QString orderUid,
                                                                        QString storeUid, QString tenantUid) const
{
    const api::OrderHandlingCreateRequestSchema body = create.toTallyraCore();
    return guarded<OrderHandling>(
        [coreApi = m_api, body, orderUid, storeUid, tenantUid]() -> QCoro::Task<OrderHandling> {
            auto call = coreApi->createOrderHandling(tenantUid, storeUid, orderUid, body);
            const auto wire = co_await std::move(call);
            co_return OrderHandling::fromTallyraCore(wire);
        });
}

QCoro::Task<OrderHandling> OrderHandlingRepository::updateOrderHandling(OrderHandlingUpdateRequest update,
                                                                        QString orderHandlingUid, QString orderUid,
                                                                        QString storeUid, QString tenantUid) const
{
    const api::OrderHandlingUpdateRequestSchema body = update.toTallyraCore();
    return guarded<OrderHandling>(
        [coreApi = m_api, body, orderHandlingUid, orderUid, storeUid, tenantUid]() -> QCoro::Task<OrderHandling> {
            auto call = coreApi->updateOrderHandling(tenantUid, storeUid, orderUid, orderHandlingUid, body);
            const auto wire = co_await std::move(call);
            co_return OrderHandling::fromTallyraCore(wire);
        });
}

QCoro::Task<void> OrderHandlingRepository::deleteOrderHandling(QString orderHandlingUid, QString orderUid,
                                                               QString storeUid, QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, orderHandlingUid, orderUid, storeUid, tenantUid]() -> QCoro::Task<void> {
        auto call = coreApi->deleteOrderHandling(tenantUid, storeUid, orderUid, orderHandlingUid);
        co_await std::move(call);
    });
}

} // namespace tallyra
