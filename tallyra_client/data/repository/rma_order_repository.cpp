/*
 * Sends the operations on returns to suppliers to the user API and gives back the answers as the
 * client's own models. Reads go through callApi, writes with a request model through sendWrite and
 * deletes through writeApi. Finalizing and emailing are put together here from guardedWrite,
 * asWrite and guardedConvertedBody. The writes also pass their operation name as a literal, by
 * which guardedWrite and asWrite look up how a failure with an unknown outcome is reported. The
 * repository changes no state of its own, and each method returns a task that the caller awaits.
 */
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

QCoro::Task<RMAOrderListResponse> RMAOrderRepository::listRMAOrders(qint64 pageNumber, RMAOrderListFilter filter,
                                                                    QString storeUid, QString sortBy,
                                                                    SortDirectionENUM sortDirection,
                                                                    QString tenantUid) const
{
    // The API call takes a plain list of statuses, so when the conversion gives no value an empty
    // list is passed in its place. The other optional filters are handed on as they are.
    const auto statuses = enumListToTallyraCore(filter.statuses).value_or(QList<api::RMAOrderStatusResponseENUM>{});
    return callApi<RMAOrderListResponse>(&api::CoreApi::listRMAOrders, tenantUid, storeUid, pageNumber, sortBy,
                                         toTallyraCoreEnum(sortDirection), filter.fromDate, filter.toDate,
                                         filter.supplierUid, filter.reason, statuses, filter.search);
}

QCoro::Task<RMAOrder> RMAOrderRepository::getRMAOrder(QString rmaOrderUid, QString tenantUid) const
{
    // The API method takes the tenant first and this one takes it last. Both uids are strings, so
    // swapping them would still compile; the same holds for the methods below.
    return callApi<RMAOrder>(&api::CoreApi::getRMAOrder, tenantUid, rmaOrderUid);
}

QCoro::Task<RMAOrder> RMAOrderRepository::createRMAOrder(RMAOrderCreate create, QString tenantUid) const
{
    // The first argument names the write and the second is the call to make; the two have to stay
    // in step when an operation is copied or renamed.
    return sendWrite<RMAOrder>("createRMAOrder", &api::CoreApi::createRMAOrder, create, tenantUid);
}

QCoro::Task<RMAOrder> RMAOrderRepository::updateRMAOrder(RMAOrderUpdate update, QString rmaOrderUid,
                                                         QString tenantUid) const
{
    return sendWrite<RMAOrder>("updateRMAOrder", &api::CoreApi::updateRMAOrder, update, tenantUid, rmaOrderUid);
}

QCoro::Task<void> RMAOrderRepository::deleteRMAOrder(QString rmaOrderUid, QString tenantUid) const
{
    return writeApi<void>("deleteRMAOrder", &api::CoreApi::deleteRMAOrder, tenantUid, rmaOrderUid);
}

QCoro::Task<RMAOrder> RMAOrderRepository::createRMAOrderItem(RMAOrderItemCreate item, QString rmaOrderUid,
                                                             QString tenantUid) const
{
    return sendWrite<RMAOrder>("createRMAOrderItem", &api::CoreApi::createRMAOrderItem, item, tenantUid, rmaOrderUid);
}

QCoro::Task<RMAOrder> RMAOrderRepository::updateRMAOrderItem(RMAOrderItemUpdate update, QString rmaOrderItemUid,
                                                             QString rmaOrderUid, QString tenantUid) const
{
    // The uids run from the outside in: tenant, return, line. This method's own parameters run the
    // other way.
    return sendWrite<RMAOrder>("updateRMAOrderItem", &api::CoreApi::updateRMAOrderItem, update, tenantUid, rmaOrderUid,
                               rmaOrderItemUid);
}

QCoro::Task<void> RMAOrderRepository::deleteRMAOrderItem(QString rmaOrderItemUid, QString rmaOrderUid,
                                                         QString tenantUid) const
{
    return writeApi<void>("deleteRMAOrderItem", &api::CoreApi::deleteRMAOrderItem, tenantUid, rmaOrderUid,
                          rmaOrderItemUid);
}

QCoro::Task<QByteArray> RMAOrderRepository::finalizeRMAOrder(QString rmaOrderUid, QString tenantUid) const
{
    // The answer is raw bytes with no model to convert to, so the body is written out here. The
    // lambda holds copies of the API pointer and the uids, which keeps them alive while the call
    // is suspended.
    return guardedWrite<QByteArray>("finalizeRMAOrder",
                                    [coreApi = m_api, rmaOrderUid, tenantUid]() -> QCoro::Task<QByteArray> {
                                        auto call = coreApi->finalizeRMAOrder(tenantUid, rmaOrderUid);
                                        QByteArray bytes = co_await std::move(call);
                                        co_return bytes;
                                    });
}

QCoro::Task<Base64EncodedFile> RMAOrderRepository::downloadRMAOrderPDF(QList<QString> assetUids, QString rmaOrderUid,
                                                                       QString tenantUid) const
{
    return callApi<Base64EncodedFile>(&api::CoreApi::downloadRMAOrder, tenantUid, rmaOrderUid, assetUids);
}

QCoro::Task<void> RMAOrderRepository::sendRMAOrderToSupplierByEmail(QList<QString> assetUids,
                                                                    EmailNotificationRequest request,
                                                                    QString rmaOrderUid, QString tenantUid) const
{
    // The guard inside converts the request, makes the call and turns failures into the client's
    // exceptions; asWrite outside then sees those and retells an unknown outcome as a lost answer.
    // The answer itself is dropped.
    return asWrite<void>(
        "sendRMAOrderToSupplierByEmail",
        guardedConvertedBody<void>(request, [coreApi = m_api, assetUids, rmaOrderUid, tenantUid](const auto& body) {
            return coreApi->sendRMAOrderToSupplierByEmail(tenantUid, rmaOrderUid, body, assetUids);
        }));
}

} // namespace tallyra
