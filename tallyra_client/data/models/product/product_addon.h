#pragma once

#include <QList>
#include <QString>
#include <cstddef>
#include <optional>

#include "data/base_list_response.h"
#include "data/models/product/product_fields.h"

namespace tallyra::api {
struct ProductAddonListResponse;
struct ProductAddonResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// A product linked to another as insurance, accessory, spare part, service or alternative. It
// carries no link type of its own: the caller knows which type it asked for.
struct ProductAddon {
    TALLYRA_PRODUCT_ADDON_FIELDS

    static ProductAddon fromTallyraCore(const api::ProductAddonResponseSchema& wire);

    bool operator==(const ProductAddon&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductAddon& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ProductAddonListResponse : BaseListResponse<ProductAddon> {
    static ProductAddonListResponse fromTallyraCore(const api::ProductAddonListResponse& wire);
};

} // namespace tallyra
