#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ProductMediaListResponse;
struct ProductMediaSchema;
} // namespace tallyra::api

namespace tallyra {

// One image of a product.
struct ProductMedia {
    QString productMediaUid;
    QString mainUrl;
    QString thumbnailUrl;
    qint64 position = 0;
    api::DateTime createdAt;
    QString createdBy;
    api::DateTime lastModifiedAt;
    QString lastModifiedBy;

    static ProductMedia fromTallyraCore(const api::ProductMediaSchema& wire);

    bool operator==(const ProductMedia&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductMedia& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct ProductMediaListResponse : BaseListResponse<ProductMedia> {
    static ProductMediaListResponse fromTallyraCore(const api::ProductMediaListResponse& wire);
};

} // namespace tallyra
