/*
 * Declares two paged searches built on one base class template, each supplying its item, response
 * and filter types and its own fetchQuery. Views call the public handlers, which change the filter
 * in the shared state, and the base class works from that state. The store search keeps two things
 * outside it: the gross profit switch, which affects display alone, and the product groups, which
 * arrive separately. It is meant to be made through create(), which starts or settles the group
 * read.
 */
#pragma once

#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/completer.h"
#include "core/state/observable_bool.h"
#include "data/models/brand/brand.h"
#include "data/models/product/product.h"
#include "data/models/product/store_product.h"
#include "features/infinite_pagination_search/cubit/infinite_pagination_search_cubit.h"
#include "features/products/search/store_product_search_filter.h"

namespace tallyra {

class ProductRepository;

using ProductGroupsResult = AsyncData<QList<ProductGroup>>;

// The search over one store's products with stock and prices, 30 a page, always by name.
class StoreProductInfinitePaginationSearchCubit final
    : public InfinitePaginationSearchCubit<StoreProduct, StoreProductListResponse, StoreProductSearchFilter> {
public:
    static constexpr int kPageSize = 30;

    // Reads the tenant's product groups once, unless the filter hides them.
    static std::shared_ptr<StoreProductInfinitePaginationSearchCubit>
    create(StoreProductSearchFilter filter, const ProductRepository& repository,
           const QString& initialSearchText = QString(), const QString& sortBy = QStringLiteral("name"));

    // While true the rows show the gross profit; never starts a search.
    ObservableBool& displayCostPrice() { return m_displayCostPrice; }
    void onToggleDisplayCostPrice() { m_displayCostPrice.setValue(!m_displayCostPrice.value()); }

    // The tenant's product groups: completes once with the list or the failure's text.
    const Completer<ProductGroupsResult>& productGroups() const { return m_productGroups; }

    // This and the handlers below each replace the filter as a whole through onFilterChanged; none
    // of them edits the one in the state.
    void onToggleExactMatch();
    void onToggleHideVariants();
    void onToggleHasSoaAmounts();
    void onProductGroupScopeFilterToggled(ProductGroupScopeENUM scope);
    void onSupplierFilterChanged(const std::optional<QString>& supplierUid);
    void onTapBrandFilterCheckbox(const Brand& brand);
    void onTapProductGroupFilterCheckbox(const ProductGroup& group, const QList<ProductGroup>& allGroups);
    void onToggleWarehouseFilter(const QString& warehouseUid);
    // Replaces the whole list, where onToggleWarehouseFilter changes one entry.
    void onWarehouseFilterChanged(const QList<QString>& warehouseUids);
    void onEnableStockOnlyAllWarehouses();
    void onToggleStockOnlyAllWarehouses();
    // Appends without a duplicate check; onTapBrandFilterCheckbox is the entry that checks first.
    void internalBrandAdded(const Brand& brand);
    void internalBrandRemoved(const Brand& brand);

    void close() override;

    // Public because std::make_shared has to reach it. A cubit built directly leaves
    // productGroups() uncompleted, so use create().
    StoreProductInfinitePaginationSearchCubit(StoreProductSearchFilter filter, const ProductRepository& repository,
                                              const QString& initialSearchText, const QString& sortBy);

protected:
    QCoro::Task<StoreProductListResponse> fetchQuery(int page, std::optional<QString> query,
                                                     HttpRequestAbortContext abort) override;

private:
    QCoro::Task<void> readProductGroups();

    // Held by reference, not owned: the repository must outlive the cubit and its running
    // requests.
    const ProductRepository& m_repository;
    // Kept out of the filter, so switching it leaves the filter and the loaded rows alone.
    ObservableBool m_displayCostPrice{false};
    // Completed by create() when the groups are hidden, otherwise by readProductGroups(); these
    // paths exclude each other.
    Completer<ProductGroupsResult> m_productGroups;
};

// The search over the tenant's catalogue, 30 a page.
class ProductInfinitePaginationSearchCubit final
    : public InfinitePaginationSearchCubit<Product, ProductListResponse, ProductSearchFilter> {
public:
    static constexpr int kPageSize = 30;

    // Passes no sort order to the base class, where the store search passes "name" by default.
    ProductInfinitePaginationSearchCubit(ProductSearchFilter filter, const QString& initialSearchText,
                                         const ProductRepository& repository);

protected:
    QCoro::Task<ProductListResponse> fetchQuery(int page, std::optional<QString> query,
                                                HttpRequestAbortContext abort) override;

private:
    // Not owned, and must outlive the cubit.
    const ProductRepository& m_repository;
};

} // namespace tallyra
