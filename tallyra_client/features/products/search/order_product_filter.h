#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include <qcoro/qcorotask.h>

#include "data/models/product/product.h"
#include "features/products/search/store_product_search_filter.h"

namespace tallyra {

// One row action of a product search: a product and the way to close that search with a value.
using OrderProductSearchClose = std::function<void(std::optional<Product>)>;

// One catalogue product search shown for choosing.
struct OrderProductSearchRequest {
    QString title;
    ProductSearchFilter filter;
    std::optional<int> dialogWidth;
    // Of the screen's height.
    std::optional<double> dialogHeightShare;
    // The row's select action (Enter): given the row's product and the search's close.
    std::function<void(const Product&, OrderProductSearchClose)> onSelect;
    // The row's show action (I).
    std::function<void(const Product&)> onShow;
};

// Shows a catalogue product search and completes with the value it is closed with.
using OrderProductSearchOpener =
    std::function<QCoro::Task<std::optional<Product>>(QWidget* context, OrderProductSearchRequest request)>;
// Shows the product information of a product uid.
using OrderProductInfoOpener = std::function<void(QWidget* context, const QString& productUid)>;

// The product of an order filter: a product without variants is chosen at once; one with variants
// asks for the variant in a second search, whose choice closes both.
QCoro::Task<std::optional<Product>> onSelectProductFilter(QWidget* context, OrderProductSearchOpener openSearch,
                                                          OrderProductInfoOpener showInfo);

} // namespace tallyra
