#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/tenant_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct AssetResponseSchema;
}

namespace tallyra {

// A stored file of the tenant, such as an image of a service order.
struct AssetResponse {
    QString assetUid;
    QString name;
    QString description;
    AssetCategoryENUM category = AssetCategoryENUM::unknown;
    bool isPublic = false;
    bool customerVisible = false;
    QString publicUrl;
    QString mimeType;
    // As text, the way the backend sends it.
    QString size;
    QList<QString> serviceOrderUids;
    QString createdBy;
    api::DateTime createdAt;
    QString lastModifiedBy;
    api::DateTime lastModifiedAt;

    static AssetResponse fromTallyraCore(const api::AssetResponseSchema& wire);

    bool operator==(const AssetResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const AssetResponse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
