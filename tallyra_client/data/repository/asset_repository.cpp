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

QCoro::Task<AssetResponse> AssetRepository::createAsset(AssetCreateRequest request, QString tenantUid) const
{
    return sendWrite<AssetResponse>("createAsset", &api::CoreApi::createAsset, request, tenantUid);
}

QCoro::Task<AssetResponse> AssetRepository::uploadAsset(QString assetUid, QByteArray content, QString tenantUid) const
{
    return writeApi<AssetResponse>("uploadAsset", &api::CoreApi::uploadAsset, tenantUid, assetUid, content);
}

QCoro::Task<AssetResponse> AssetRepository::updateAsset(QString assetUid, AssetUpdateRequest request,
                                                        QString tenantUid) const
{
    return sendWrite<AssetResponse>("updateAsset", &api::CoreApi::updateAsset, request, tenantUid, assetUid);
}

QCoro::Task<void> AssetRepository::deleteAsset(QString assetUid, QString tenantUid) const
{
    return writeApi<void>("deleteAsset", &api::CoreApi::deleteAsset, tenantUid, assetUid);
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
