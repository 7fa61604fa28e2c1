/*
 * Holds a brand as read from the backend and the page type that lists brands, both built by
 * fromTallyraCore from schemas that are only forward declared here.
 */
#pragma once

#include <QString>
#include <cstddef>

#include "data/base_list_response.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct BrandListResponse;
struct BrandResponseSchema;
} // namespace tallyra::api

namespace tallyra {

struct Brand {
    QString brandUid;
    api::DateTime createdAt;
    QString externalId;
    api::DateTime lastModifiedAt;
    QString name;

    static Brand fromTallyraCore(const api::BrandResponseSchema& wire);

    bool operator==(const Brand&) const = default;
    std::size_t hash() const;
};

// Together with operator==, lets a Brand be a key in QHash or QSet.
inline std::size_t qHash(const Brand& v, std::size_t seed = 0) { return v.hash() ^ seed; }

struct BrandListResponse : BaseListResponse<Brand> {
    static BrandListResponse fromTallyraCore(const api::BrandListResponse& wire);
};

} // namespace tallyra
