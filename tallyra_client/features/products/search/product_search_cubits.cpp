/*
 * Feeds two paged product searches: one over a store's products, with a rich filter, and one over
 * the tenant's catalogue. Filter handlers copy the current filter with the changed fields replaced
 * and pass it to onFilterChanged of the shared base class; fetchQuery then translates the filter
 * and search text in the state into a repository call for one page. The store search also loads
 * the product groups on the side, through a completer, independently of the result pages.
 */
#include "features/products/search/product_search_cubits.h"

#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/product/store_product_search.h"
#include "data/repository/product_repository.h"

namespace tallyra {

namespace {

QString productSearchTenantUid() { return DeviceManager::instance().deviceInfo().tenantInfo.tenantUid; }

} // namespace

// Hands the base class the row's identity (productUid) and a full comparison separately, so two
// rows can be the same product and yet differ in content.
StoreProductInfinitePaginationSearchCubit::StoreProductInfinitePaginationSearchCubit(
    StoreProductSearchFilter filter, const ProductRepository& repository, const QString& initialSearchText,
    const QString& sortBy)
    : InfinitePaginationSearchCubit([](const StoreProduct& p) { return p.productUid; }, std::move(filter),
                                    [](const StoreProduct& a, const StoreProduct& b) { return a == b; }, sortBy,
                                    std::nullopt, initialSearchText),
      m_repository(repository)
{}

std::shared_ptr<StoreProductInfinitePaginationSearchCubit>
StoreProductInfinitePaginationSearchCubit::create(StoreProductSearchFilter filter, const ProductRepository& repository,
                                                  const QString& initialSearchText, const QString& sortBy)
{
    // Read before the filter is moved into the cubit; afterwards its content can no longer be
    // relied on.
    const bool groupsShown = filter.productGroups.show;
    auto cubit = std::make_shared<StoreProductInfinitePaginationSearchCubit>(std::move(filter), repository,
                                                                             initialSearchText, sortBy);
    // The completer is served on both branches: with groups hidden it completes at once with an
    // empty list, so whoever waits for the groups is not left waiting.
    if (groupsShown)
        spawn(cubit->readProductGroups(), QStringLiteral("StoreProductInfinitePaginationSearchCubit"));
    else
        cubit->m_productGroups.complete(ProductGroupsResult::complete({}));
    return cubit;
}

// Loads the groups and completes m_productGroups with the guarded result, so a failed read also
// ends the wait. It must run once per cubit, which create() sees to.
QCoro::Task<void> StoreProductInfinitePaginationSearchCubit::readProductGroups()
{
    // Holds the cubit until the coroutine ends, even if its other owners let go during the
    // request.
    auto self = selfPtr(this);
    // A coroutine lambda reaches its captures through the lambda object, so read must outlive the
    // await; as a local it stays in this coroutine's frame.
    auto read = [self]() -> QCoro::Task<QList<ProductGroup>> {
        auto task = self->m_repository.listAllProductGroups(productSearchTenantUid());
        co_return co_await std::move(task);
    };
    auto guarded = ProductGroupsResult::guard(read);
    m_productGroups.complete(co_await std::move(guarded));
}

// Fetches one page for the current filter. A query passed in wins over the search text in the
// state, even when it is an empty string; the state's text is used for nullopt alone.
QCoro::Task<StoreProductListResponse>
StoreProductInfinitePaginationSearchCubit::fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    const StoreProductSearchFilter& filter = state().filter;
    const StoreProductSearch search = filter.toStoreProductSearch(query.value_or(state().searchText));
    // A store set in the filter wins; without one the search runs in the device's own store.
    const QString storeUid = filter.storeUid.value.value.value_or(DeviceManager::instance().storeUid());
    auto task = m_repository.searchProductsForStore(search, kPageSize, storeUid, productSearchTenantUid(), page);
    co_return co_await std::move(task);
}

void StoreProductInfinitePaginationSearchCubit::onToggleExactMatch()
{
    onFilterChanged(state().filter.copyWith({.exactMatch = !state().filter.exactMatch.value}));
}

void StoreProductInfinitePaginationSearchCubit::onToggleHideVariants()
{
    onFilterChanged(state().filter.copyWith({.hideVariants = !state().filter.hideVariants.value}));
}

void StoreProductInfinitePaginationSearchCubit::onToggleHasSoaAmounts()
{
    onFilterChanged(state().filter.copyWith({.hasSoaAmounts = !state().filter.hasSoaAmounts.value}));
}

// Removes the scope if it is selected, else appends it. From {a, b}, toggling a gives {b}, and
// toggling it again gives {b, a}: membership returns, the order need not.
void StoreProductInfinitePaginationSearchCubit::onProductGroupScopeFilterToggled(ProductGroupScopeENUM scope)
{
    QList<ProductGroupScopeENUM> scopes = state().filter.productGroupScopes.value;
    if (scopes.contains(scope))
        scopes.removeAll(scope);
    else
        scopes.append(scope);
    onFilterChanged(state().filter.copyWith({.productGroupScopes = scopes}));
}

// Passing nullopt clears the supplier: the Wrapped around it makes "no supplier" a value to set,
// as opposed to a field left out of copyWith.
void StoreProductInfinitePaginationSearchCubit::onSupplierFilterChanged(const std::optional<QString>& supplierUid)
{
    onFilterChanged(state().filter.copyWith({.supplierUid = Wrapped<QString>{supplierUid}}));
}

// The check for the uid here is what keeps it from entering the list twice, as internalBrandAdded
// appends without looking.
void StoreProductInfinitePaginationSearchCubit::onTapBrandFilterCheckbox(const Brand& brand)
{
    if (state().filter.brandUids.value.contains(brand.brandUid))
        internalBrandRemoved(brand);
    else
        internalBrandAdded(brand);
}

void StoreProductInfinitePaginationSearchCubit::internalBrandAdded(const Brand& brand)
{
    QList<QString> uids = state().filter.brandUids.value;
    uids.append(brand.brandUid);
    onFilterChanged(state().filter.copyWith({.brandUids = uids}));
}

void StoreProductInfinitePaginationSearchCubit::internalBrandRemoved(const Brand& brand)
{
    QList<QString> uids = state().filter.brandUids.value;
    uids.removeAll(brand.brandUid);
    onFilterChanged(state().filter.copyWith({.brandUids = uids}));
}

// The new selection is worked out from the full group list together with the current selection, so
// allGroups must be the complete list and not just the rows in view.
void StoreProductInfinitePaginationSearchCubit::onTapProductGroupFilterCheckbox(const ProductGroup& group,
                                                                                const QList<ProductGroup>& allGroups)
{
    onFilterChanged(state().filter.copyWith(
        {.productGroups = toggleProductGroupSelection(allGroups, state().filter.productGroups.value, group)}));
}

// Ends in onWarehouseFilterChanged, so ticking or unticking a single warehouse also switches the
// all-warehouses stock filter off.
void StoreProductInfinitePaginationSearchCubit::onToggleWarehouseFilter(const QString& warehouseUid)
{
    QList<QString> uids = state().filter.warehouseUids.value;
    if (uids.contains(warehouseUid))
        uids.removeAll(warehouseUid);
    else
        uids.append(warehouseUid);
    onWarehouseFilterChanged(uids);
}

// Named warehouses and "in stock in all warehouses" exclude each other: setting a list, even an
// empty one, turns the flag off in the same filter change.
void StoreProductInfinitePaginationSearchCubit::onWarehouseFilterChanged(const QList<QString>& warehouseUids)
{
    onFilterChanged(state().filter.copyWith({.onlyInStockAllWarehouses = false, .warehouseUids = warehouseUids}));
}

// The counterpart: turning the flag on empties the warehouse list in one change, so no state in
// between holds both.
void StoreProductInfinitePaginationSearchCubit::onEnableStockOnlyAllWarehouses()
{
    onFilterChanged(state().filter.copyWith({.onlyInStockAllWarehouses = true, .warehouseUids = QList<QString>{}}));
}

// Switching off leaves the warehouse list as it is. Since switching on emptied it, warehouses
// chosen earlier do not come back.
void StoreProductInfinitePaginationSearchCubit::onToggleStockOnlyAllWarehouses()
{
    if (!state().filter.onlyInStockAllWarehouses.value)
        onEnableStockOnlyAllWarehouses();
    else
        onFilterChanged(state().filter.copyWith({.onlyInStockAllWarehouses = false}));
}

// The listeners of the gross profit switch are dropped first, then the base class closes the
// search itself.
void StoreProductInfinitePaginationSearchCubit::close()
{
    m_displayCostPrice.removeAllListeners();
    InfinitePaginationSearchCubit::close();
}

ProductInfinitePaginationSearchCubit::ProductInfinitePaginationSearchCubit(ProductSearchFilter filter,
                                                                           const QString& initialSearchText,
                                                                           const ProductRepository& repository)
    : InfinitePaginationSearchCubit([](const Product& p) { return p.productUid; }, std::move(filter),
                                    [](const Product& a, const Product& b) { return a == b; }, std::nullopt,
                                    std::nullopt, initialSearchText),
      m_repository(repository)
{}

// Fetches one catalogue page. Unlike the store search, it takes the product uid limit from the
// filter and the sort order from the state, and has no store to choose.
QCoro::Task<ProductListResponse>
ProductInfinitePaginationSearchCubit::fetchQuery(int page, std::optional<QString> query, HttpRequestAbortContext)
{
    auto self = selfPtr(this);
    ProductSearchOptions options;
    options.hideVariants = state().filter.hideVariants.value;
    options.searchString = query.value_or(state().searchText);
    options.sortBy = state().sortBy;
    auto task = m_repository.searchProduct(false, page, kPageSize, state().filter.productUids.value,
                                           productSearchTenantUid(), options);
    co_return co_await std::move(task);
}

} // namespace tallyra
