#include "data/repository/rma_order_repository.h"

#include "core/files/base64_encoded_file.h"
#include "data/models/enum_list_to_tallyra_core.h"
#include "data/models/notification/email_notification_request.h"
#include "data/models/purchasing/rma_order.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/EmailNotificationRequestSchema.h"
#include "tallyra_api/gen/RMAOrderCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemCreateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderItemUpdateRequestSchema.h"
#include "tallyra_api/gen/RMAOrderListResponse.h"
#include "tallyra_api/gen/RMAOrderUpdateRequestSchema.h"
#include "tallyra_api/gen/SortDirectionENUM.h"

namespace tallyra {

RMAOrderRepository::RMAOrderRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<RMAOrderListResponse> RMAOrderRepository::listRMAOrders(qint64 pageNumber, RMAOrderListFilter filter,
                                                                    QString storeUid, QString sortBy,
                                                                    SortDirectionENUM sortDirection,
                                                                    QString tenantUid) const
{
    return guarded<RMAOrderListResponse>([coreApi = m_api, pageNumber, filter, storeUid, sortBy, sortDirection,
                                          tenantUid]() -> QCoro::Task<RMAOrderListResponse> {
        const auto statuses = enumListToTallyraCore(filter.statuses).value_or(QList<api::RMAOrderStatusResponseENUM>{});
        auto call = coreApi->listRMAOrders(tenantUid, storeUid, pageNumber, sortBy, toTallyraCoreEnum(sortDirection),
                                           filter.fromDate, filter.toDate, filter.supplierUid, filter.reason, statuses,
                                           filter.search);
        const auto wire = co_await std::move(call);
        co_return RMAOrderListResponse::fromTallyraCore(wire);
    });
}

QCoro::Task<RMAOrder> RMAOrderRepository::getRMAOrder(QString rmaOrderUid, QString tenantUid) const
{
    return guarded<RMAOrder>([coreApi = m_api, rmaOrderUid, tenantUid]() -> QCoro::Task<RMAOrder> {
        auto call = coreApi->getRMAOrder(tenantUid, rmaOrderUid);
        const auto wire = co_await std::move(call);
        co_return RMAOrder::fromTallyraCore(wire);
    });
}

QCoro::Task<RMAOrder> RMAOrderRepository::createRMAOrder(RMAOrderCreate create, QString tenantUid) const
{
    return guarded<RMAOrder>([coreApi = m_api, create, tenantUid]() -> QCoro::Task<RMAOrder> {
        const auto body = create.toTallyraCore();
        auto call = coreApi->createRMAOrder(tenantUid, body);
        const auto wire = co_await std::move(call);
        co_return RMAOrder::fromTallyraCore(wire);
    });
}

QCoro::Task<RMAOrder> RMAOrderRepository::updateRMAOrder(RMAOrderUpdate update, QString rmaOrderUid,
                                                         QString tenantUid) const
{
    return guarded<RMAOrder>([coreApi = m_api, update, rmaOrderUid, tenantUid]() -> QCoro::Task<RMAOrder> {
        const auto body = update.toTallyraCore();
        auto call = coreApi->updateRMAOrder(tenantUid, rmaOrderUid, body);
        const auto wire = co_await std::move(call);
        co_return RMAOrder::fromTallyraCore(wire);
    });
}

QCoro::Task<void> RMAOrderRepository::deleteRMAOrder(QString rmaOrderUid, QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, rmaOrderUid, tenantUid]() -> QCoro::Task<void> {
        auto call = coreApi->deleteRMAOrder(tenantUid, rmaOrderUid);
        co_await std::move(call);
    });
}

QCoro::Task<RMAOrder> RMAOrderRepository::createRMAOrderItem(RMAOrderItemCreate item, QString rmaOrderUid,
                                                             QString tenantUid) const
{
    return guarded<RMAOrder>([coreApi = m_api, item, rmaOrderUid, tenantUid]() -> QCoro::Task<RMAOrder> {
        const auto body = item.toTallyraCore();
        auto call = coreApi->createRMAOrderItem(tenantUid, rmaOrderUid, body);
        const auto wire = co_await std::move(call);
        co_return RMAOrder::fromTallyraCore(wire);
    });
}

QCoro::Task<RMAOrder> RMAOrderRepository::updateRMAOrderItem(RMAOrderItemUpdate update, QString rmaOrderItemUid,
                                                             QString rmaOrderUid, QString tenantUid) const
{
    return guarded<RMAOrder>(
        [coreApi = m_api, update, rmaOrderItemUid, rmaOrderUid, tenantUid]() -> QCoro::Task<RMAOrder> {
            const auto body = update.toTallyraCore();
            auto call = coreApi->updateRMAOrderItem(tenantUid, rmaOrderUid, rmaOrderItemUid, body);
            const auto wire = co_await std::move(call);
            co_return RMAOrder::fromTallyraCore(wire);
        });
}

QCoro::Task<void> RMAOrderRepository::deleteRMAOrderItem(QString rmaOrderItemUid, QString rmaOrderUid,
                                                         QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, rmaOrderItemUid, rmaOrderUid, tenantUid]() -> QCoro::Task<void> {
        auto call = coreApi->deleteRMAOrderItem(tenantUid, rmaOrderUid, rmaOrderItemUid);
        co_await std::move(call);
    });
}

QCoro::Task<QByteArray> RMAOrderRepository::finalizeRMAOrder(QString rmaOrderUid, QString tenantUid) const
{
    return guarded<QByteArray>([coreApi = m_api, rmaOrderUid, tenantUid]() -> QCoro::Task<QByteArray> {
        auto call = coreApi->finalizeRMAOrder(tenantUid, rmaOrderUid);
        QByteArray bytes = co_await std::move(call);
        co_return bytes;
    });
}

QCoro::Task<Base64EncodedFile> RMAOrderRepository::downloadRMAOrderPDF(QList<QString> assetUids, QString rmaOrderUid,
                                                                       QString tenantUid) const
{
    return guarded<Base64EncodedFile>(
        [coreApi = m_api, assetUids, rmaOrderUid, tenantUid]() -> QCoro::Task<Base64EncodedFile> {
            auto call = coreApi->downloadRMAOrder(tenantUid, rmaOrderUid, assetUids);
            const auto wire = co_await std::move(call);
            co_return Base64EncodedFile::fromTallyraCore(wire);
        });
}

QCoro::Task<void> RMAOrderRepository::sendRMAOrderToSupplierByEmail(QList<QString> assetUids,
                                                                    EmailNotificationRequest request,
                                                                    QString rmaOrderUid, QString tenantUid) const
{
    return guarded<void>([coreApi = m_api, assetUids, request, rmaOrderUid, tenantUid]() -> QCoro::Task<void> {
        const auto body = request.toTallyraCore();
        auto call = coreApi->sendRMAOrderToSupplierByEmail(tenantUid, rmaOrderUid, body, assetUids);
        co_await std::move(call);
    });
}

} // namespace tallyra
