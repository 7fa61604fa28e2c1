#include "data/models/category/category.h"

#include <algorithm>

#include "data/models/list_from_tallyra_core.h"
#include "data/models/model_hash.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"

namespace tallyra {

namespace {

template <class T>
void sortByName(QList<T>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const T& a, const T& b) { return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0; });
}

} // namespace

ChildCategory ChildCategory::fromTallyraCore(const api::ChildCategoryResponseSchema& wire)
{
    return {wire.categoryUid, wire.createdAt, wire.externalId, wire.lastModifiedAt, wire.name};
}

std::size_t ChildCategory::hash() const
{
    return model_hash::fields("ChildCategory", categoryUid, createdAt, externalId, lastModifiedAt, name);
}

Category Category::fromTallyraCore(const api::CategoryResponseSchema& wire)
{
    Category c;
    c.categories = listFromTallyraCore<ChildCategory>(wire.categories);
    c.categoryUid = wire.categoryUid;
    c.createdAt = wire.createdAt;
    c.externalId = wire.externalId;
    c.lastModifiedAt = wire.lastModifiedAt;
    c.name = wire.name;
    c.parentUid = wire.parentUid;
    c.products = listFromTallyraCore<StoreProduct>(wire.products);
    return c;
}

Category Category::sortedByName(const Category& category)
{
    Category sorted = category;
    sortByName(sorted.categories);
    sortByName(sorted.products);
    return sorted;
}

std::size_t Category::hash() const
{
    return model_hash::fields("Category", categories, categoryUid, createdAt, externalId, lastModifiedAt, name,
                              parentUid, products);
}

} // namespace tallyra
