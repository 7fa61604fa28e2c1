#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"

namespace tallyra::api {
struct ProductPropertyResponseSchema;
}

namespace tallyra {

// One option or text property of a product. The property's name and uid take no part in
// equality: two values that differ only in them are equal.
struct ProductProperty {
    QString propertyName;
    QString propertyUid;
    PropertyTypeENUM propertyType = PropertyTypeENUM::unknown;
    QString propertyText;
    QString propertyOptionName;
    QString productPropertyUid;
    QString propertyOptionUid;
    bool required = false;

    static ProductProperty fromTallyraCore(const api::ProductPropertyResponseSchema& wire);

    bool operator==(const ProductProperty& other) const;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductProperty& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
