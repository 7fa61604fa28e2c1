#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/enums/product_enums.h"
#include "core/state/wrapped.h"
#include "data/models/product_group/product_group.h"
#include "features/filter/filter/base_filter.h"

namespace tallyra {

struct StoreProductSearch;

// The chosen product groups of a search.
class ProductGroupFilterValue final : public FilterValueBase {
public:
    QList<ProductGroup> value;

    explicit ProductGroupFilterValue(QList<ProductGroup> groups = {}, bool shown = false);

    // The same show flag with the given groups; none keeps the chosen ones.
    ProductGroupFilterValue copyWith(std::optional<QList<ProductGroup>> groups = std::nullopt) const;
    // The chosen groups whose parent is not chosen, in the value's order.
    QList<ProductGroup> topMostGroups() const;
    // The chosen groups that are no chosen group's parent: the deepest ones.
    int count() const override;

protected:
    bool sameValue(const FilterValueBase& other) const override;
    QString valueText() const override;
};

// The new choice after the user toggles one group of the tree: a group brings its whole subtree
// along, and an ancestor is chosen exactly when all its children are. In allGroups' order.
QList<ProductGroup> toggleProductGroupSelection(const QList<ProductGroup>& allGroups,
                                                const QList<ProductGroup>& selectedGroups, const ProductGroup& group);

// The values that StoreProductSearchFilter::copyWith may replace; an absent one is kept.
struct StoreProductSearchFilterChange {
    std::optional<QList<QString>> brandUids{};
    std::optional<bool> exactMatch{};
    std::optional<bool> hasSoaAmounts{};
    std::optional<bool> hideVariants{};
    std::optional<bool> onlyInStockAllWarehouses{};
    std::optional<QList<ProductGroupScopeENUM>> productGroupScopes{};
    std::optional<QList<ProductGroup>> productGroups{};
    std::optional<Wrapped<QString>> supplierUid{};
    std::optional<QList<QString>> warehouseUids{};
};

// What a search over one store's products looks for, and which of it the user may change. Each
// feature starts from one of the named presets; hidden values are sent like shown ones.
class StoreProductSearchFilter final : public BaseFilter {
public:
    NullableFilterValue<QString> storeUid;
    ListFilterValue<ProductGroupScopeENUM> productGroupScopes;
    BoolFilterValue onlyInStock;
    ListFilterValue<QString> productUids;
    NullableFilterValue<QString> supplierUid;
    BoolFilterValue exactMatch;
    BoolFilterValue hideVariants;
    BoolFilterValue hideNotAllowPurchase;
    BoolFilterValue hasSoaAmounts;
    ProductGroupFilterValue productGroups;
    ListFilterValue<QString> brandUids;
    ListFilterValue<QString> warehouseUids;
    BoolFilterValue onlyInStockAllWarehouses;
    ListFilterValue<ProductTypeENUM> productTypes;

    StoreProductSearchFilter() = default;
    StoreProductSearchFilter(const StoreProductSearchFilter&) = default;
    StoreProductSearchFilter& operator=(const StoreProductSearchFilter&) = default;

    QList<const FilterValueBase*> filterValues() const override;

    StoreProductSearchFilter copyWith(const StoreProductSearchFilterChange& change) const;
    // Those two values replaced, and variants shown (a hidden false).
    StoreProductSearchFilter copyWithFull(ListFilterValue<QString> productUids,
                                          NullableFilterValue<QString> storeUid) const;
    // The backend's request for the search text.
    StoreProductSearch toStoreProductSearch(const QString& query) const;

    // The presets; the device's store is read when one is built.
    static StoreProductSearchFilter sale();
    static StoreProductSearchFilter productsPage();
    static StoreProductSearchFilter rma(const QString& storeUid,
                                        const std::optional<QList<QString>>& productUids = std::nullopt);
    static StoreProductSearchFilter purchase(const QString& storeUid, const QString& supplierUid);
    static StoreProductSearchFilter service(const QString& storeUid);
    // The caller's filter (or a bare one) limited to the variants, for the store, variants shown.
    static StoreProductSearchFilter variants(const std::optional<StoreProductSearchFilter>& filter,
                                             const QList<QString>& productUids, const QString& storeUid);
};

// The catalogue search's two criteria.
class ProductSearchFilter final : public BaseFilter {
public:
    BoolFilterValue hideVariants;
    ListFilterValue<QString> productUids;

    ProductSearchFilter() = default;
    ProductSearchFilter(const ProductSearchFilter&) = default;
    ProductSearchFilter& operator=(const ProductSearchFilter&) = default;

    QList<const FilterValueBase*> filterValues() const override { return {&hideVariants, &productUids}; }

    static ProductSearchFilter orderSearchFilter();
    static ProductSearchFilter orderSearchFilterVariants(const QList<QString>& productUids);
};

} // namespace tallyra
