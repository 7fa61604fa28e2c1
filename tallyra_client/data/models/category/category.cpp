/*
 * Converts a category with its children and products from the wire, and can return a copy with
 * both lists ordered by name.
 */
#include "data/models/category/category.h"

#include <algorithm>

#include "data/models/model_fields.h"
#include "tallyra_api/gen/CategoryResponseSchema.h"

namespace tallyra {

namespace {

// Sorts in place and needs a QString member called name in T. "Zebra" comes before "apple".
template <class T>
void sortByName(QList<T>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const T& a, const T& b) { return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0; });
}

} // namespace

TALLYRA_MODEL_FROM_WIRE(ChildCategory, api::ChildCategoryResponseSchema, categoryUid, createdAt, externalId,
                        lastModifiedAt, name)

TALLYRA_MODEL_FROM_WIRE(Category, api::CategoryResponseSchema, categories, categoryUid, createdAt, externalId,
                        lastModifiedAt, name, parentUid, products)

Category Category::sortedByName(const Category& category)
{
    // The copy leaves the caller's category in its old order.
    Category sorted = category;
    // One level is enough, since a ChildCategory holds no lists.
    sortByName(sorted.categories);
    sortByName(sorted.products);
    return sorted;
}

} // namespace tallyra
