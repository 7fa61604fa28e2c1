#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct ProductGtinResponseSchema;
struct ProductGtinSchema;
} // namespace tallyra::api

namespace tallyra {

// One barcode number of a product.
struct ProductGtin {
    QString gtin;
    bool primary = false;
    QString type;

    static ProductGtin fromTallyraCore(const api::ProductGtinResponseSchema& wire);
    static ProductGtin fromTallyraCoreSchema(const api::ProductGtinSchema& wire);

    bool operator==(const ProductGtin&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductGtin& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
