#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"

namespace tallyra::api {
struct ProductLinkResponseSchema;
}

namespace tallyra {

// A link from one product to another (insurance, accessory, spare part, ...).
struct ProductLink {
    ProductLinkTypeENUM productLinkType = ProductLinkTypeENUM::unknown;
    QString productUid;

    static ProductLink fromTallyraCore(const api::ProductLinkResponseSchema& wire);

    bool operator==(const ProductLink&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductLink& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
