#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct CoverImageSchema;
}

namespace tallyra {

// The image shown for a product.
struct ProductCoverImage {
    QString productMediaUid;
    QString mainUrl;
    QString thumbnailUrl;

    static ProductCoverImage fromTallyraCore(const api::CoverImageSchema& wire);

    bool operator==(const ProductCoverImage&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductCoverImage& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
