#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include <qcoro/qcorotask.h>

#include "data/repository/core_api_repository.h"

namespace tallyra {

struct AssetCreateRequest;
struct AssetResponse;
struct AssetUpdateRequest;

// Stored files. The caller makes an asset's uid once and uses it for the create, the upload and
// any repeated create; a repeated create that already landed fails as a duplicate uid
// (isDuplicateUidError).
class AssetRepository : public CoreApiRepository {
public:
    using CoreApiRepository::CoreApiRepository;

    QCoro::Task<AssetResponse> createAsset(AssetCreateRequest request, QString tenantUid) const;
    // The bytes go as the body, unchanged.
    QCoro::Task<AssetResponse> uploadAsset(QString assetUid, QByteArray content, QString tenantUid) const;
    QCoro::Task<AssetResponse> updateAsset(QString assetUid, AssetUpdateRequest request, QString tenantUid) const;
    QCoro::Task<void> deleteAsset(QString assetUid, QString tenantUid) const;
    // The file's bytes as received; an empty file is no failure.
    QCoro::Task<QByteArray> downloadAsset(QString assetUid, QString tenantUid) const;
};

} // namespace tallyra
