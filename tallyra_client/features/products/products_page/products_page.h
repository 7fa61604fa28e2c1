#pragma once

#include <QList>
#include <QWidget>

#include "widgets/list/list_item.h"

namespace tallyra {

class GlobalShortcutHintTextWidget;
class RepositoryHolder;
class StoreProductSearchView;
struct StoreProduct;

// A product row's actions: view, then inventory (not for configurable products) or show variants
// (configurable ones), then label. The variants dialog gives its rows the same actions.
QList<GlobalListItemAction> buildProductActions(QWidget* context, const StoreProduct& product,
                                                RepositoryHolder& repositories);

// The hints under the product rows: show more, inventory and, with a product label printer on the
// device, print label.
QList<GlobalShortcutHintTextWidget*> productRowShortcutHints();

// The products page of the main menu: the store's products with stock and prices.
class ProductsPage : public QWidget {
    Q_OBJECT
public:
    // The repositories outlive the page.
    explicit ProductsPage(RepositoryHolder& repositories, QWidget* parent = nullptr);
    StoreProductSearchView* searchView() const { return m_view; }

private:
    StoreProductSearchView* m_view = nullptr;
};

} // namespace tallyra
