#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/tenant_enums.h"

namespace tallyra::api {
struct AssetCreateRequestSchema;
}

namespace tallyra {

// Announces a new asset before its bytes are uploaded.
struct AssetCreateRequest {
    QString name;
    AssetCategoryENUM category = AssetCategoryENUM::unknown;
    std::optional<QString> description;
    std::optional<bool> isPublic;
    std::optional<bool> customerVisible;
    std::optional<QString> url;
    // Made by the client; the upload and a repeated create use the same uid.
    QString assetUid;
    QList<QString> serviceOrderUids;

    // A file of one service order.
    static AssetCreateRequest forServiceOrder(QString fileName, QString assetUid, QString serviceOrderUid)
    {
        AssetCreateRequest r;
        r.name = std::move(fileName);
        r.category = AssetCategoryENUM::service;
        r.assetUid = std::move(assetUid);
        r.serviceOrderUids = {std::move(serviceOrderUid)};
        return r;
    }

    // The name, category, uid and service orders; nothing else is sent.
    api::AssetCreateRequestSchema toTallyraCore() const;

    bool operator==(const AssetCreateRequest&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const AssetCreateRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
