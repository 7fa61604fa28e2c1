#include "features/products/search/store_product_search_filter.h"

#include <QSet>
#include <QStringList>

#include "data/device/device_manager.h"
#include "data/models/product/store_product_search.h"

namespace tallyra {

ProductGroupFilterValue::ProductGroupFilterValue(QList<ProductGroup> groups, bool shown)
    : FilterValueBase(shown), value(std::move(groups))
{}

ProductGroupFilterValue ProductGroupFilterValue::copyWith(std::optional<QList<ProductGroup>> groups) const
{
    return ProductGroupFilterValue(groups ? std::move(*groups) : value, show);
}

QList<ProductGroup> ProductGroupFilterValue::topMostGroups() const
{
    QSet<QString> chosen;
    for (const auto& g : value)
        chosen.insert(g.productGroupUid);
    QList<ProductGroup> out;
    for (const auto& g : value)
        if (!chosen.contains(g.parentUid))
            out.append(g);
    return out;
}

int ProductGroupFilterValue::count() const
{
    QSet<QString> parents;
    for (const auto& g : value)
        parents.insert(g.parentUid);
    int n = 0;
    for (const auto& g : value)
        if (!parents.contains(g.productGroupUid))
            ++n;
    return n;
}

bool ProductGroupFilterValue::sameValue(const FilterValueBase& other) const
{
    return value == static_cast<const ProductGroupFilterValue&>(other).value;
}

QString ProductGroupFilterValue::valueText() const
{
    QStringList names;
    for (const auto& g : value)
        names << g.name;
    return QStringLiteral("[") + names.join(QStringLiteral(", ")) + QStringLiteral("]");
}

namespace {

QList<QString> productGroupChildUids(const QList<ProductGroup>& all, const QString& parentUid)
{
    QList<QString> out;
    for (const auto& g : all)
        if (g.parentUid == parentUid)
            out.append(g.productGroupUid);
    return out;
}

void productGroupDescendants(const QList<ProductGroup>& all, const QString& uid, QList<QString>& out, int depth = 0)
{
    // A tree with a loop in it stops somewhere.
    if (depth > 64)
        return;
    const QList<QString> children = productGroupChildUids(all, uid);
    out.append(children);
    for (const auto& child : children)
        productGroupDescendants(all, child, out, depth + 1);
}

} // namespace

QList<ProductGroup> toggleProductGroupSelection(const QList<ProductGroup>& allGroups,
                                                const QList<ProductGroup>& selectedGroups, const ProductGroup& group)
{
    QSet<QString> chosen;
    for (const auto& g : selectedGroups)
        chosen.insert(g.productGroupUid);
    QList<QString> subtree;
    productGroupDescendants(allGroups, group.productGroupUid, subtree);
    const bool remove = chosen.contains(group.productGroupUid);
    subtree.prepend(group.productGroupUid);
    for (const auto& uid : subtree) {
        if (remove)
            chosen.remove(uid);
        else
            chosen.insert(uid);
    }
    QString parent = group.parentUid;
    for (int depth = 0; !parent.isEmpty() && depth < 64; ++depth) {
        const QList<QString> children = productGroupChildUids(allGroups, parent);
        bool all = !children.isEmpty();
        for (const auto& c : children)
            all = all && chosen.contains(c);
        if (all)
            chosen.insert(parent);
        else
            chosen.remove(parent);
        const ProductGroup* found = nullptr;
        for (const auto& g : allGroups)
            if (g.productGroupUid == parent) {
                found = &g;
                break;
            }
        if (!found)
            break;
        parent = found->parentUid;
    }
    QList<ProductGroup> out;
    for (const auto& g : allGroups)
        if (chosen.contains(g.productGroupUid))
            out.append(g);
    return out;
}

QList<const FilterValueBase*> StoreProductSearchFilter::filterValues() const
{
    return {&storeUid,
            &productGroupScopes,
            &onlyInStock,
            &productUids,
            &supplierUid,
            &exactMatch,
            &hideVariants,
            &hideNotAllowPurchase,
            &hasSoaAmounts,
            &productGroups,
            &brandUids,
            &warehouseUids,
            &onlyInStockAllWarehouses,
            &productTypes};
}

StoreProductSearchFilter StoreProductSearchFilter::copyWith(const StoreProductSearchFilterChange& change) const
{
    StoreProductSearchFilter f = *this;
    if (change.brandUids)
        f.brandUids = brandUids.copyWith(*change.brandUids);
    if (change.exactMatch)
        f.exactMatch = exactMatch.copyWith(*change.exactMatch);
    if (change.hasSoaAmounts)
        f.hasSoaAmounts = hasSoaAmounts.copyWith(*change.hasSoaAmounts);
    if (change.hideVariants)
        f.hideVariants = hideVariants.copyWith(*change.hideVariants);
    if (change.onlyInStockAllWarehouses)
        f.onlyInStockAllWarehouses = onlyInStockAllWarehouses.copyWith(*change.onlyInStockAllWarehouses);
    if (change.productGroupScopes)
        f.productGroupScopes = productGroupScopes.copyWith(*change.productGroupScopes);
    if (change.productGroups)
        f.productGroups = productGroups.copyWith(*change.productGroups);
    if (change.supplierUid)
        f.supplierUid = supplierUid.copyWith(*change.supplierUid);
    if (change.warehouseUids)
        f.warehouseUids = warehouseUids.copyWith(*change.warehouseUids);
    return f;
}

StoreProductSearchFilter StoreProductSearchFilter::copyWithFull(ListFilterValue<QString> uids,
                                                                NullableFilterValue<QString> store) const
{
    StoreProductSearchFilter f = *this;
    f.productUids = std::move(uids);
    f.storeUid = std::move(store);
    f.hideVariants = BoolFilterValue(false, false);
    return f;
}

StoreProductSearch StoreProductSearchFilter::toStoreProductSearch(const QString& query) const
{
    StoreProductSearch s;
    s.query = query;
    s.productGroupScopes = productGroupScopes.value;
    s.productUids = productUids.value;
    s.exactMatch = exactMatch.value;
    s.hideVariants = hideVariants.value;
    s.hideNotAllowPurchase = hideNotAllowPurchase.value;
    s.brandUids = brandUids.value;
    s.supplierUid = supplierUid.value.value;
    const bool anyWarehouse = onlyInStockAllWarehouses.value;
    s.onlyInStock = anyWarehouse || !warehouseUids.value.isEmpty() ? true : onlyInStock.value;
    if (!anyWarehouse && !warehouseUids.value.isEmpty())
        s.warehouseUids = warehouseUids.value;
    if (hasSoaAmounts.value)
        s.hasSoaAmounts = true;
    QList<QString> groupUids;
    for (const auto& g : productGroups.value)
        groupUids.append(g.productGroupUid);
    s.productGroupUids = groupUids;
    if (!productTypes.value.isEmpty())
        s.productTypes = productTypes.value;
    return s;
}

namespace {

// Every value empty or false, each shown or hidden as given.
struct StoreFilterShown {
    bool productGroupScopes, onlyInStock, supplierUid, exactMatch, hideVariants, hasSoaAmounts, productGroups,
        brandUids, warehouseUids;
};

StoreProductSearchFilter storeFilterPreset(const QString& storeUid, const StoreFilterShown& shown)
{
    StoreProductSearchFilter f;
    f.storeUid = NullableFilterValue<QString>::of(storeUid, false);
    f.productGroupScopes = ListFilterValue<ProductGroupScopeENUM>({}, shown.productGroupScopes);
    f.onlyInStock = BoolFilterValue(false, shown.onlyInStock);
    f.productUids = ListFilterValue<QString>({}, false);
    f.supplierUid = NullableFilterValue<QString>({}, shown.supplierUid);
    f.exactMatch = BoolFilterValue(false, shown.exactMatch);
    f.hideVariants = BoolFilterValue(false, shown.hideVariants);
    f.hideNotAllowPurchase = BoolFilterValue(false, false);
    f.hasSoaAmounts = BoolFilterValue(false, shown.hasSoaAmounts);
    f.productGroups = ProductGroupFilterValue({}, shown.productGroups);
    f.brandUids = ListFilterValue<QString>({}, shown.brandUids);
    f.warehouseUids = ListFilterValue<QString>({}, shown.warehouseUids);
    f.onlyInStockAllWarehouses = BoolFilterValue(false, true);
    f.productTypes = ListFilterValue<ProductTypeENUM>({}, false);
    return f;
}

} // namespace

StoreProductSearchFilter StoreProductSearchFilter::sale()
{
    auto f = storeFilterPreset(DeviceManager::instance().storeUid(),
                               {true, true, true, false, false, true, true, true, true});
    f.hideVariants = BoolFilterValue(true, false);
    return f;
}

StoreProductSearchFilter StoreProductSearchFilter::productsPage()
{
    return storeFilterPreset(DeviceManager::instance().storeUid(),
                             {true, true, true, true, true, true, true, true, true});
}

StoreProductSearchFilter StoreProductSearchFilter::rma(const QString& storeUid,
                                                       const std::optional<QList<QString>>& productUids)
{
    auto f = storeFilterPreset(storeUid, {false, false, false, false, false, false, false, false, false});
    f.productUids = ListFilterValue<QString>(productUids.value_or(QList<QString>{}), false);
    return f;
}

StoreProductSearchFilter StoreProductSearchFilter::purchase(const QString& storeUid, const QString& supplierUid)
{
    auto f = storeFilterPreset(storeUid, {true, false, false, false, false, true, true, true, false});
    f.supplierUid = NullableFilterValue<QString>::of(supplierUid, false);
    f.hideNotAllowPurchase = BoolFilterValue(true, false);
    return f;
}

StoreProductSearchFilter StoreProductSearchFilter::service(const QString& storeUid)
{
    auto f = storeFilterPreset(storeUid, {true, true, false, false, false, false, true, true, true});
    f.productTypes = ListFilterValue<ProductTypeENUM>(
        {ProductTypeENUM::stock, ProductTypeENUM::noStock, ProductTypeENUM::nonPhysical, ProductTypeENUM::configurable},
        false);
    return f;
}

StoreProductSearchFilter StoreProductSearchFilter::variants(const std::optional<StoreProductSearchFilter>& filter,
                                                            const QList<QString>& productUids, const QString& storeUid)
{
    if (filter)
        return filter->copyWithFull(ListFilterValue<QString>(productUids, false),
                                    NullableFilterValue<QString>::of(storeUid, false));
    auto f = storeFilterPreset(storeUid, {false, true, false, false, false, false, false, false, true});
    f.productUids = ListFilterValue<QString>(productUids, false);
    return f;
}

ProductSearchFilter ProductSearchFilter::orderSearchFilter()
{
    ProductSearchFilter f;
    f.hideVariants = BoolFilterValue(true, false);
    f.productUids = ListFilterValue<QString>({}, false);
    return f;
}

ProductSearchFilter ProductSearchFilter::orderSearchFilterVariants(const QList<QString>& productUids)
{
    ProductSearchFilter f;
    f.hideVariants = BoolFilterValue(false, false);
    f.productUids = ListFilterValue<QString>(productUids, false);
    return f;
}

} // namespace tallyra
