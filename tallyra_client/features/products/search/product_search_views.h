#pragma once

#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "features/infinite_pagination_search/models/infinite_pagination_list_data.h"
#include "features/products/search/product_search_cubits.h"
#include "widgets/list/list_item.h"

namespace tallyra {

class GlobalShortcutHintTextWidget;
class InfinitePaginationListFrame;
class ProductRepository;

using StoreProductSearchState = StoreProductInfinitePaginationSearchCubit::State;
using StoreProductSelectionData =
    InfinitePaginationItemSelectionData<StoreProduct, StoreProductSearchFilter, StoreProductListResponse,
                                        StoreProductInfinitePaginationSearchCubit>;
using StoreProductSearchActions =
    InfinitePaginationListViewActions<StoreProductInfinitePaginationSearchCubit, StoreProductSearchState>;
using ProductSearchState = ProductInfinitePaginationSearchCubit::State;
using ProductSelectionData = InfinitePaginationItemSelectionData<Product, ProductSearchFilter, ProductListResponse,
                                                                 ProductInfinitePaginationSearchCubit>;

struct StoreProductSearchViewOptions {
    // Searches with it; required.
    const ProductRepository* repository = nullptr;
    QString initialSearchText;
    // None: "name".
    std::optional<QString> sortBy;
    // None: 20 on every side.
    std::optional<QMargins> padding;
    // Taken over by the view.
    QList<GlobalShortcutHintTextWidget*> itemShortcutHints;
    // Not empty: every row shows the values of these properties, variant or not.
    QList<QString> visibleProductVariantPropertyUids;
    std::function<QWidget*(QWidget* context, const InfinitePaginationItemBuilderData<StoreProduct>& data)>
        overrideItemBuilder;
    // None: the cost-price switch, and Ctrl+D toggles the cost.
    std::optional<StoreProductSearchActions> actions;
    std::optional<StoreProductSelectionData> selectionData;
    StoreProductSearchFilter filter;
    // None: no filter button.
    std::function<void(QWidget* context)> onFilterPressed;
    // These rows can never be ticked.
    QList<QString> excludedProductUids;
    std::function<QList<GlobalListItemAction>(QWidget* context, const StoreProduct& product)> itemActionsBuilder;
    bool isSelectable = false;
    std::function<QWidget*(QWidget* context, StoreProductInfinitePaginationSearchCubit& cubit)> listHeaderBuilder;
    // A search the caller owns and closes; none: the view makes its own.
    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> search;
    // The caller has the search field elsewhere.
    bool hideSearchField = false;
    std::optional<QString> noResultsText;
};

// The search over one store's products with stock and prices: search field, filter button, the
// cost-price switch (or the caller's actions), the found count and the product rows.
class StoreProductSearchView : public QWidget {
    Q_OBJECT
public:
    explicit StoreProductSearchView(StoreProductSearchViewOptions options, QWidget* parent = nullptr);
    ~StoreProductSearchView() override;

    // The nearest view at or above context, or null.
    static StoreProductSearchView* of(QWidget* context);

    const std::shared_ptr<StoreProductInfinitePaginationSearchCubit>& cubit() const { return m_cubit; }
    InfinitePaginationListFrame* list() const { return m_list; }

    // The properties whose values a product's row shows as chips.
    static QList<ProductProperty> visibleProperties(const StoreProduct& product,
                                                    const QList<QString>& visibleProductVariantPropertyUids);

private:
    QWidget* makeRow(QWidget* context, const InfinitePaginationItemBuilderData<StoreProduct>& data);
    void showCostPrice(bool shown);

    StoreProductSearchViewOptions m_options;
    std::shared_ptr<StoreProductInfinitePaginationSearchCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
    unsigned long long m_costListener = 0;
    bool m_ownsSearch = true;
};

struct ProductSearchViewOptions {
    // Searches with it; required.
    const ProductRepository* repository = nullptr;
    ProductSearchFilter filter;
    QString initialSearchText;
    std::function<std::optional<QList<GlobalListItemAction>>(QWidget* context, const Product& product,
                                                             std::function<void(bool)> refresh)>
        itemActionsBuilder;
    // Extra columns after the price.
    std::function<QList<InfinitePaginationSearchColumn<Product>>(QWidget* context)> additionalColumnsBuilder;
    std::optional<ProductSelectionData> selectionData;
    bool isSelectable = false;
    QList<QString> excludedProductUids;
};

// The search over the tenant's catalogue, as columns: image, product, item code, product group,
// price and the caller's columns.
class ProductSearchView : public QWidget {
    Q_OBJECT
public:
    explicit ProductSearchView(ProductSearchViewOptions options, QWidget* parent = nullptr);
    ~ProductSearchView() override;

    static ProductSearchView* of(QWidget* context);

    const std::shared_ptr<ProductInfinitePaginationSearchCubit>& cubit() const { return m_cubit; }
    InfinitePaginationListFrame* list() const { return m_list; }

private:
    QWidget* makeRow(QWidget* context, const InfinitePaginationItemBuilderData<Product>& data);
    QWidget* makeHeader();
    QList<std::pair<ListColumnConfig, QWidget*>> cells(QWidget* context,
                                                       const InfinitePaginationItemBuilderData<Product>* data);

    ProductSearchViewOptions m_options;
    QList<InfinitePaginationSearchColumn<Product>> m_extraColumns;
    std::shared_ptr<ProductInfinitePaginationSearchCubit> m_cubit;
    InfinitePaginationListFrame* m_list = nullptr;
};

} // namespace tallyra
