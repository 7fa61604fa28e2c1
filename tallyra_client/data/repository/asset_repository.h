#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

namespace tallyra::api {
class CoreApi;
}

namespace tallyra {

struct AssetCreateRequest;
struct AssetResponse;
struct AssetUpdateRequest;

// Stored files. The caller makes an asset's uid once and uses it for the create, the upload and
// any repeated create; a repeated create that already landed fails as a duplicate uid
// (isDuplicateUidError).
class AssetRepository {
public:
    explicit AssetRepository(std::shared_ptr<const api::CoreApi> api);

    QCoro::Task<AssetResponse> createAsset(AssetCreateRequest request, QString tenantUid) const;
    // The bytes go as the body, unchanged.
    QCoro::Task<AssetResponse> uploadAsset(QString assetUid, QByteArray content, QString tenantUid) const;
    QCoro::Task<AssetResponse> updateAsset(QString assetUid, AssetUpdateRequest request, QString tenantUid) const;
    QCoro::Task<void> deleteAsset(QString assetUid, QString tenantUid) const;
    // The file's bytes as received; an empty file is no failure.
    QCoro::Task<QByteArray> downloadAsset(QString assetUid, QString tenantUid) const;

private:
    std::shared_ptr<const api::CoreApi> m_api;
};

} // namespace tallyra
