#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "features/products/search/product_search_views.h"

class QWidget;

namespace tallyra {

struct StoreProductSearchDialogOptions {
    std::optional<StoreProductSearchActions> actions;
    std::optional<int> dialogHeight;
    std::optional<int> dialogWidth;
    QString initialSearchText;
    QList<GlobalShortcutHintTextWidget*> itemShortcutHints;
    std::function<QWidget*(QWidget* context, StoreProductInfinitePaginationSearchCubit& cubit)> listHeaderBuilder;
    std::function<void(QWidget* context)> onFilterPressed;
    std::function<QWidget*(QWidget* context, const InfinitePaginationItemBuilderData<StoreProduct>& data)>
        overrideItemBuilder;
    QList<QString> visibleProductVariantPropertyUids;
};

struct ProductSearchDialogOptions {
    std::function<QList<InfinitePaginationSearchColumn<Product>>(QWidget* context)> additionalColumnsBuilder;
    std::optional<int> dialogHeight;
    std::optional<int> dialogWidth;
};

// One store's products; completes with the product a row action closed the dialog with
// (closeProductSearchDialog), none when closed otherwise.
QCoro::Task<std::optional<StoreProduct>> openStoreProductSearchDialog(
    QWidget* context, const ProductRepository& repository, const QString& title, StoreProductSearchFilter filter,
    std::function<QList<GlobalListItemAction>(QWidget* context, const StoreProduct& product)> itemActionsBuilder,
    StoreProductSearchDialogOptions options = {});

// The same with ticking; completes with the products the selection actions closed it with, never
// one of excludedProductUids.
QCoro::Task<std::optional<QList<StoreProduct>>>
openStoreProductSearchSelectDialog(QWidget* context, const ProductRepository& repository, const QString& title,
                                   QList<QString> excludedProductUids, StoreProductSearchFilter filter,
                                   std::function<void(QWidget* context)> onFilterPressed,
                                   StoreProductSelectionData selectionData);

// The tenant's catalogue; completes with a product or none.
QCoro::Task<std::optional<Product>>
openProductSearchDialog(QWidget* context, const ProductRepository& repository, ProductSearchFilter filter,
                        decltype(ProductSearchViewOptions::itemActionsBuilder) itemActionsBuilder, const QString& title,
                        ProductSearchDialogOptions options = {});

// The catalogue with ticking, always without variants; never completes with an excluded product.
QCoro::Task<std::optional<QList<Product>>>
openProductSearchSelectDialog(QWidget* context, const ProductRepository& repository,
                              decltype(ProductSearchViewOptions::additionalColumnsBuilder) additionalColumnsBuilder,
                              QList<QString> excludedProductUids,
                              decltype(ProductSearchViewOptions::itemActionsBuilder) itemActionsBuilder,
                              ProductSelectionData selectionData, const QString& title);

// A search that picks one store product: each row adds it, which ends the search with it, or shows
// its product card; the options give those hints and the store product filter.
QList<GlobalListItemAction> pickStoreProductRowActions(QWidget* rowContext, const StoreProduct& product);
StoreProductSearchDialogOptions pickStoreProductSearchOptions();

// Ends the product search dialog around context with a result; does nothing outside one or with
// a result of another kind than the dialog completes with. Excluded products are left out.
void closeProductSearchDialog(QWidget* context, const StoreProduct& product);
void closeProductSearchDialog(QWidget* context, const QList<StoreProduct>& products);
void closeProductSearchDialog(QWidget* context, const Product& product);
void closeProductSearchDialog(QWidget* context, const QList<Product>& products);

} // namespace tallyra
