#pragma once

#include <QList>
#include <QString>
#include <cstddef>

#include "data/models/product/store_product.h"
#include "tallyra_api/wire/date_time.h"

namespace tallyra::api {
struct CategoryResponseSchema;
struct ChildCategoryResponseSchema;
} // namespace tallyra::api

namespace tallyra {

// The fields of a category, and of each category below it.
#define TALLYRA_CATEGORY_FIELDS                                                                                        \
    QString categoryUid;                                                                                               \
    api::DateTime createdAt;                                                                                           \
    QString externalId;                                                                                                \
    api::DateTime lastModifiedAt;                                                                                      \
    QString name;

// A category below another one.
struct ChildCategory {
    TALLYRA_CATEGORY_FIELDS

    static ChildCategory fromTallyraCore(const api::ChildCategoryResponseSchema& wire);

    bool operator==(const ChildCategory&) const = default;
    std::size_t hash() const;
};

// A quick-sale category of a store with its child categories and products.
struct Category {
    TALLYRA_CATEGORY_FIELDS
    QList<ChildCategory> categories;
    QString parentUid;
    QList<StoreProduct> products;

    static Category fromTallyraCore(const api::CategoryResponseSchema& wire);
    // The category with its child categories and its products each ordered by name (character
    // codes, upper case before lower case); equal names keep their order.
    static Category sortedByName(const Category& category);

    bool operator==(const Category&) const = default;
    std::size_t hash() const;
};

inline std::size_t qHash(const ChildCategory& v, std::size_t seed = 0) { return v.hash() ^ seed; }
inline std::size_t qHash(const Category& v, std::size_t seed = 0) { return v.hash() ^ seed; }

} // namespace tallyra
