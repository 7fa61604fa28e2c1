#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"

namespace tallyra::api {
struct LabelListResponse;
struct LabelResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// One label format a printer offers.
struct LabelMetadata {
    LabelENUM key = LabelENUM::swaggerGeneratedUnknown;
    QString name;
    LabelSizeENUM size = LabelSizeENUM::swaggerGeneratedUnknown;

    static LabelMetadata fromTallyraCore(const api::LabelResponseSchema& wire);

    bool operator==(const LabelMetadata&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const LabelMetadata& v, std::size_t seed = 0) { return v.hash() ^ seed; }

// The label formats, in the order sent; not paged.
struct LabelMetadataListResponse {
    QList<LabelMetadata> items;

    static LabelMetadataListResponse fromTallyraCore(const api::LabelListResponse& wire);

    bool operator==(const LabelMetadataListResponse&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const LabelMetadataListResponse& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
