#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/state/async_data.h"
#include "core/state/cubit.h"
#include "core/state/debouncer.h"
#include "data/models/product/store_product.h"
#include "data/models/product_group/product_group.h"

namespace tallyra {

class ProductRepository;
struct StoreProductSearch;

struct ProductGroupBrowserState {
    AsyncData<QList<ProductGroup>> groups;
    // None: the top level.
    std::optional<QString> currentGroupUid;
    QString searchText;
    QList<ProductGroup> searchResults;
    AsyncData<QList<StoreProduct>> products;
    bool hasMoreProducts = false;
    bool isLoadingMoreProducts = false;
    qint64 productsPage = 1;

    bool isSearching() const { return !searchText.trimmed().isEmpty(); }
    std::optional<ProductGroup> currentGroup() const;
    // The children of the current group (of the top level without one), by name.
    QList<ProductGroup> currentChildGroups() const;
    // From the top-level ancestor down to the current group.
    QList<ProductGroup> currentPath() const;
    bool operator==(const ProductGroupBrowserState&) const = default;
};

// The reads of the browser.
struct ProductGroupBrowserBackend {
    std::function<QCoro::Task<QList<ProductGroup>>(QString tenantUid)> listAllProductGroups;
    std::function<QCoro::Task<StoreProductListResponse>(StoreProductSearch search, qint64 pageSize, QString storeUid,
                                                        QString tenantUid, qint64 pageNumber)>
        searchProductsForStore;

    // The repository outlives the browser.
    static ProductGroupBrowserBackend of(const ProductRepository& products);
};

// Walks the tenant's product group tree (read once), searches groups by name and pages through
// the products of a group without children, 40 at a time.
class ProductGroupBrowserCubit final : public Cubit<ProductGroupBrowserState> {
    Q_OBJECT
public:
    static constexpr qint64 kPageSize = 40;

    explicit ProductGroupBrowserCubit(ProductGroupBrowserBackend backend);
    ~ProductGroupBrowserCubit() override;

    QCoro::Task<void> onInit();
    void onGroupSelected(const ProductGroup& group);
    void onNavigateToGroup(std::optional<QString> groupUid);
    void onGoBack();
    void onSearchTextChanged(const QString& text);
    void onSearchCleared();
    void onLoadMoreProducts();
    void close() override;

private:
    void openGroup(std::optional<QString> groupUid);
    void runSearch();
    QCoro::Task<void> fetchProducts(QString groupUid, qint64 page);

    ProductGroupBrowserBackend m_backend;
    SearchDebouncer m_debouncer;
};

} // namespace tallyra
