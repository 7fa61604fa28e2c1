#pragma once

#include <QString>
#include <cstddef>

namespace tallyra::api {
struct ProductGroupPathSchema;
}

namespace tallyra {

// One step of the chain from the root product group to a product's group; the root step has
// an empty parentUid.
struct ProductGroupPath {
    QString name;
    QString parentUid;
    QString productGroupUid;

    static ProductGroupPath fromTallyraCore(const api::ProductGroupPathSchema& wire);

    bool operator==(const ProductGroupPath&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductGroupPath& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
