/*
 * Runs the product choice of an order filter as one search or two nested ones, using openers
 * passed in, so nothing here knows the search dialog itself. The first search closes at once on a
 * product without variants; otherwise chooseVariant opens a second search limited to that
 * product's variant uids. The outer coroutine completes with whatever the first search is closed
 * with.
 */
#include "features/products/search/order_product_filter.h"

#include <QPointer>
#include <memory>

#include "core/state/spawn.h"
#include "l10n/app_localizations.h"

namespace tallyra {

namespace {

constexpr int kVariantSearchWidth = 1000;
constexpr double kVariantSearchHeightShare = 0.6;

QCoro::Task<void> chooseVariant(QPointer<QWidget> context, OrderProductSearchOpener openSearch,
                                OrderProductInfoOpener showInfo, Product product, OrderProductSearchClose closeFirst)
{
    if (!context)
        co_return;
    OrderProductSearchRequest request;
    request.title = AppLocalizations::current().selectVariant();
    request.filter = ProductSearchFilter::orderSearchFilterVariants(product.variantProductUids);
    request.dialogWidth = kVariantSearchWidth;
    request.dialogHeightShare = kVariantSearchHeightShare;
    // The variant search closes before the first one beneath it, and both get the variant. If the
    // variant search ends without a choice, closeFirst is not called, so the first search stays
    // open for another pick.
    request.onSelect = [closeFirst](const Product& variant, OrderProductSearchClose closeVariants) {
        closeVariants(variant);
        closeFirst(variant);
    };
    request.onShow = [context, showInfo](const Product& variant) {
        if (context && showInfo)
            showInfo(context, variant.productUid);
    };
    auto task = openSearch(context, std::move(request));
    co_await std::move(task);
}

} // namespace

QCoro::Task<std::optional<Product>> onSelectProductFilter(QWidget* context, OrderProductSearchOpener openSearch,
                                                          OrderProductInfoOpener showInfo)
{
    if (!openSearch)
        co_return std::nullopt;
    QPointer<QWidget> view = context;
    OrderProductSearchRequest request;
    request.title = AppLocalizations::current().selectProduct();
    request.filter = ProductSearchFilter::orderSearchFilter();
    request.onSelect = [view, openSearch, showInfo](const Product& product, OrderProductSearchClose close) {
        if (product.variantProductUids.isEmpty()) {
            close(product);
            return;
        }
        // onSelect returns nothing and cannot be awaited, so the second search runs as a task of
        // its own while the first stays open.
        spawn(chooseVariant(view, openSearch, showInfo, product, close), QStringLiteral("order product filter"));
    };
    request.onShow = [view, showInfo](const Product& product) {
        if (view && showInfo)
            showInfo(view, product.productUid);
    };
    auto task = openSearch(context, std::move(request));
    co_return co_await std::move(task);
}

} // namespace tallyra
