#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "core/enums/tenant_enums.h"

namespace tallyra::api {
struct AssetUpdateRequestSchema;
}

namespace tallyra {

// A change to an asset: its name or whether the customer sees it.
struct AssetUpdateRequest {
    std::optional<QString> name;
    std::optional<AssetCategoryENUM> category;
    std::optional<QString> description;
    std::optional<bool> isPublic;
    std::optional<bool> customerVisible;
    std::optional<QString> url;
    std::optional<QList<QString>> serviceOrderUids;

    // The name and the customer visibility when set; nothing else is sent.
    api::AssetUpdateRequestSchema toTallyraCore() const;

    bool operator==(const AssetUpdateRequest&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const AssetUpdateRequest& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
