/*
 * Builds products, child categories and parent categories from plain literals, returned by value
 * with just the fields set here and the rest left at their defaults. Uids are read as Latin-1 and
 * names as UTF-8, so a name may hold any letters while a uid should stay plain ASCII.
 */
#pragma once

#include <QString>
#include <initializer_list>

#include "data/models/category/category.h"
#include "data/models/product/store_product.h"

namespace tallyra::test {

inline StoreProduct touchProduct(const char* uid, const char* name, qint64 price = 14900)
{
    StoreProduct p;
    p.productUid = QLatin1String(uid);
    p.name = QString::fromUtf8(name);
    // Derived from the uid: "p1" gives "SKU-p1", so products with distinct uids get distinct SKUs
    // too.
    p.sku = QStringLiteral("SKU-") + QLatin1String(uid);
    p.hasStoreDetails = true;
    p.storeProductDetails.price = price;
    p.productType = ProductTypeENUM::stock;
    return p;
}

inline ChildCategory touchChild(const char* uid, const char* name)
{
    ChildCategory c;
    c.categoryUid = QLatin1String(uid);
    c.name = QString::fromUtf8(name);
    return c;
}

inline Category touchCategory(const char* uid, const char* name, const char* parentUid,
                              std::initializer_list<ChildCategory> children = {},
                              std::initializer_list<StoreProduct> products = {})
{
    Category c;
    c.categoryUid = QLatin1String(uid);
    c.name = QString::fromUtf8(name);
    c.parentUid = QLatin1String(parentUid);
    c.categories = children;
    c.products = products;
    return c;
}

} // namespace tallyra::test
