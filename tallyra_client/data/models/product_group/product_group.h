#pragma once

#include <QString>
#include <cstddef>

#include "core/enums/product_enums.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct ProductGroupResponseSchema;
}

namespace tallyra {

// One group of the product group tree.
struct ProductGroup {
    api::DateTime createdAt;
    QString externalId;
    bool hasChildren = false;
    api::DateTime lastModifiedAt;
    QString name;
    // Empty for a root group.
    QString parentUid;
    qint64 productCount = 0;
    QString productGroupUid;
    ProductGroupScopeENUM scope = ProductGroupScopeENUM::unknown;

    static ProductGroup fromTallyraCore(const api::ProductGroupResponseSchema& wire);

    bool operator==(const ProductGroup&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ProductGroup& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
