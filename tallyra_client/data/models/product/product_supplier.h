#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct ProductSupplierResponseSchema;
}

namespace tallyra {

// A supplier the product can be bought from.
struct ProductSupplier {
    QString name;
    QString supplierUid;

    static ProductSupplier fromTallyraCore(const api::ProductSupplierResponseSchema& wire);

    bool operator==(const ProductSupplier&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductSupplier& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
