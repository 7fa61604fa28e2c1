#include "data/repository/asset_repository.h"

#include "data/models/asset/asset_create_request.h"
#include "data/models/asset/asset_response.h"
#include "data/models/asset/asset_update_request.h"
#include "data/repository/repository_frame.h"
#include "tallyra_api/core_api.h"
#include "tallyra_api/gen/AssetCreateRequestSchema.h"
#include "tallyra_api/gen/AssetResponseSchema.h"
#include "tallyra_api/gen/AssetUpdateRequestSchema.h"

namespace tallyra {

AssetRepository::AssetRepository(std::shared_ptr<const api::CoreApi> api) : m_api(std::move(api)) {}

QCoro::Task<AssetResponse> AssetRepository::createAsset(AssetCreateRequest request, QString tenantUid) const
{
    return guardedConvertedBody<AssetResponse>(
        request, [coreApi = m_api, tenantUid](const auto& body) { return coreApi->createAsset(tenantUid, body); });
}

QCoro::Task<AssetResponse> AssetRepository::uploadAsset(QString assetUid, QByteArray content, QString tenantUid) const
{
    return guardedConverted<AssetResponse>(
        [coreApi = m_api, assetUid, content, tenantUid] { return coreApi->uploadAsset(tenantUid, assetUid, content); });
}

QCoro::Task<AssetResponse> AssetRepository::updateAsset(QString assetUid, AssetUpdateRequest request,
                                                        QString tenantUid) const
{
    return guardedConvertedBody<AssetResponse>(request, [coreApi = m_api, assetUid, tenantUid](const auto& body) {
        return coreApi->updateAsset(tenantUid, assetUid, body);
    });
}

QCoro::Task<void> AssetRepository::deleteAsset(QString assetUid, QString tenantUid) const
{
    return guardedConverted<void>(
        [coreApi = m_api, assetUid, tenantUid] { return coreApi->deleteAsset(tenantUid, assetUid); });
}

QCoro::Task<QByteArray> AssetRepository::downloadAsset(QString assetUid, QString tenantUid) const
{
    return guarded<QByteArray>([coreApi = m_api, assetUid, tenantUid]() -> QCoro::Task<QByteArray> {
        auto call = coreApi->downloadAsset(tenantUid, assetUid);
        QByteArray bytes = co_await std::move(call);
        co_return bytes;
    });
}

} // namespace tallyra
