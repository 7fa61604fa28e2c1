#include "tallyra_api/core_api.h"

#include "tallyra_api/core_api/paths.h"
#include "tallyra_api/gen/AssetCreateRequestSchema.h"
#include "tallyra_api/gen/AssetResponseSchema.h"
#include "tallyra_api/gen/AssetUpdateRequestSchema.h"
#include "tallyra_api/gen/Base64EncodedFileContentSchema.h"
#include "tallyra_api/gen/ServiceShipmentCreateRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentDirectionENUM.h"
#include "tallyra_api/gen/ServiceShipmentItemsAddRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentListResponse.h"
#include "tallyra_api/gen/ServiceShipmentReceiveRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentReceiveResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentReceiverKindENUM.h"
#include "tallyra_api/gen/ServiceShipmentResponseSchema.h"
#include "tallyra_api/gen/ServiceShipmentSendRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentStatusENUM.h"
#include "tallyra_api/gen/ServiceShipmentTakeBackRequestSchema.h"
#include "tallyra_api/gen/ServiceShipmentUpdateRequestSchema.h"

namespace tallyra::api {

namespace {

// "…/serviceshipments/{serviceShipmentUid}" followed by the rest.
QString shipment(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                 const char* rest = "")
{
    return paths::serviceShipments(tenantUid, storeUid) + u'/' + serviceShipmentUid + QString::fromUtf8(rest);
}

QString asset(const QString& tenantUid, const QString& assetUid) { return paths::assets(tenantUid) + u'/' + assetUid; }

} // namespace

QCoro::Task<ServiceShipmentListResponse>
CoreApi::listServiceShipments(const QString& tenantUid, const QString& storeUid, ServiceShipmentDirectionENUM direction,
                              const QList<ServiceShipmentStatusENUM>& statuses, qint64 pageNumber, qint64 pageSize,
                              std::optional<ServiceShipmentReceiverKindENUM> receiverKind) const
{
    ApiRequest request = ApiRequest::get(paths::serviceShipments(tenantUid, storeUid));
    request.query.addEnum(QStringLiteral("direction"), direction)
        .addEachEnum(QStringLiteral("statuses"), statuses)
        .addEnumIfSet(QStringLiteral("receiverKind"), receiverKind)
        .add(QStringLiteral("pageNumber"), pageNumber)
        .add(QStringLiteral("pageSize"), pageSize);
    return m_frame.sendForRecord<ServiceShipmentListResponse>(std::move(request));
}

QCoro::Task<ServiceShipmentResponseSchema>
CoreApi::getServiceShipment(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid) const
{
    return m_frame.sendForRecord<ServiceShipmentResponseSchema>(
        ApiRequest::get(shipment(tenantUid, storeUid, serviceShipmentUid)));
}

QCoro::Task<ServiceShipmentResponseSchema>
CoreApi::createServiceShipment(const QString& tenantUid, const QString& storeUid,
                               const ServiceShipmentCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceShipmentResponseSchema>(
        ApiRequest::post(paths::serviceShipments(tenantUid, storeUid), body.toJson()));
}

QCoro::Task<ServiceShipmentResponseSchema>
CoreApi::updateServiceShipment(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                               const ServiceShipmentUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceShipmentResponseSchema>(
        ApiRequest::put(shipment(tenantUid, storeUid, serviceShipmentUid), body.toJson()));
}

QCoro::Task<void> CoreApi::deleteServiceShipment(const QString& tenantUid, const QString& storeUid,
                                                 const QString& serviceShipmentUid) const
{
    return m_frame.sendForNone(ApiRequest::del(shipment(tenantUid, storeUid, serviceShipmentUid)));
}

QCoro::Task<ServiceShipmentResponseSchema>
CoreApi::addServiceShipmentItems(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                                 const ServiceShipmentItemsAddRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceShipmentResponseSchema>(
        ApiRequest::post(shipment(tenantUid, storeUid, serviceShipmentUid, "/items"), body.toJson()));
}

QCoro::Task<ServiceShipmentResponseSchema> CoreApi::removeServiceShipmentItem(const QString& tenantUid,
                                                                              const QString& storeUid,
                                                                              const QString& serviceShipmentUid,
                                                                              const QString& serviceOrderUid) const
{
    return m_frame.sendForRecord<ServiceShipmentResponseSchema>(
        ApiRequest::del(shipment(tenantUid, storeUid, serviceShipmentUid, "/items/") + serviceOrderUid));
}

QCoro::Task<ServiceShipmentResponseSchema>
CoreApi::takeBackServiceShipmentItem(const QString& tenantUid, const QString& storeUid,
                                     const QString& serviceShipmentUid,
                                     const ServiceShipmentTakeBackRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceShipmentResponseSchema>(
        ApiRequest::post(shipment(tenantUid, storeUid, serviceShipmentUid, "/takeback"), body.toJson()));
}

QCoro::Task<ServiceShipmentResponseSchema>
CoreApi::sendServiceShipment(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                             const ServiceShipmentSendRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceShipmentResponseSchema>(
        ApiRequest::post(shipment(tenantUid, storeUid, serviceShipmentUid, "/send"), body.toJson()));
}

QCoro::Task<ServiceShipmentReceiveResponseSchema>
CoreApi::receiveServiceShipment(const QString& tenantUid, const QString& storeUid, const QString& serviceShipmentUid,
                                const ServiceShipmentReceiveRequestSchema& body) const
{
    return m_frame.sendForRecord<ServiceShipmentReceiveResponseSchema>(
        ApiRequest::post(shipment(tenantUid, storeUid, serviceShipmentUid, "/receive"), body.toJson()));
}

QCoro::Task<Base64EncodedFileContentSchema>
CoreApi::getServiceShipmentPackingListAsPdf(const QString& tenantUid, const QString& storeUid,
                                            const QString& serviceShipmentUid) const
{
    return m_frame.sendForRecord<Base64EncodedFileContentSchema>(
        ApiRequest::get(shipment(tenantUid, storeUid, serviceShipmentUid, "/packinglist")));
}

QCoro::Task<AssetResponseSchema> CoreApi::createAsset(const QString& tenantUid,
                                                      const AssetCreateRequestSchema& body) const
{
    return m_frame.sendForRecord<AssetResponseSchema>(ApiRequest::post(paths::assets(tenantUid), body.toJson()));
}

QCoro::Task<AssetResponseSchema> CoreApi::uploadAsset(const QString& tenantUid, const QString& assetUid,
                                                      const QByteArray& content) const
{
    ApiRequest request = ApiRequest::post(asset(tenantUid, assetUid));
    request.bytes = content;
    request.headers = binaryPostHeaders(m_frame.config().getUserAgent(), content.size());
    return m_frame.sendForRecord<AssetResponseSchema>(std::move(request));
}

QCoro::Task<AssetResponseSchema> CoreApi::updateAsset(const QString& tenantUid, const QString& assetUid,
                                                      const AssetUpdateRequestSchema& body) const
{
    return m_frame.sendForRecord<AssetResponseSchema>(ApiRequest::put(asset(tenantUid, assetUid), body.toJson()));
}

QCoro::Task<QByteArray> CoreApi::downloadAsset(const QString& tenantUid, const QString& assetUid) const
{
    ApiRequest request = ApiRequest::get(asset(tenantUid, assetUid) + QStringLiteral("/download"));
    request.headers = defaultPostHeaders(m_frame.config().getUserAgent());
    return m_frame.sendForBytes(std::move(request));
}

QCoro::Task<void> CoreApi::deleteAsset(const QString& tenantUid, const QString& assetUid) const
{
    return m_frame.sendForNone(ApiRequest::del(asset(tenantUid, assetUid)));
}

} // namespace tallyra::api
