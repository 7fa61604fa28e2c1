/*
 * Provides the products page and the actions and hints its rows share with the variants dialog.
 * ProductsPage configures a StoreProductSearchView and hands it buildProductActions() as the
 * builder for row actions. Those actions open dialogs, some through coroutines started with
 * spawn(): adjusting stock reloads the list afterwards, and showing variants opens a search whose
 * rows are built by buildProductActions() again. Device settings decide whether label printing is
 * offered.
 */
#include "features/products/products_page/products_page.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/enums/product_enums.h"
#include "core/keyboard/shortcuts.h"
#include "core/state/spawn.h"
#include "data/device/device_manager.h"
#include "data/models/device_info.h"
#include "data/models/product/product.h"
#include "data/models/product/store_product.h"
#include "data/repository/repository_holder.h"
#include "data/user/user_manager.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/navigation/app_page_widget.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/label_print/label_print_product.h"
#include "features/products/label_print/product_label_print_dialog.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/product_search_views.h"
#include "features/products/search/store_product_search_filter_dialog.h"
#include "features/products/stock_adjustment/product_stock_adjustment_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/dropdown_button.h"
#include "widgets/shortcut_hint.h"

namespace tallyra {

namespace {

bool deviceHasProductLabelPrinter()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() && device.deviceInfo().hasProductLabelPrinter();
}

// Empty when the device has no device information yet.
QString deviceStoreUid()
{
    const DeviceManager& device = DeviceManager::instance();
    return device.hasDeviceInfo() ? device.deviceInfo().storeInfo.storeUid : QString();
}

QCoro::Task<void> adjustStockThenReload(QWidget* context, Product product, RepositoryHolder* repositories)
{
    // The list is looked up before the dialog opens, because the row behind context may be gone
    // when it closes. The QPointer turns null if the list itself is destroyed during the wait, and
    // the reload is then skipped.
    QPointer<InfinitePaginationListFrame> list(InfinitePaginationListFrame::of(context));
    ProductStockAdjustmentDialogArgs args{std::move(product), repositories->stockRepository(),
                                          repositories->warehouseRepository(), repositories->storeRepository(),
                                          UserManager::instance().user()};
    auto dialog = ProductStockAdjustmentlDialog::open(context, std::move(args));
    co_await std::move(dialog);
    // Closed with or without an adjustment: the figures may have changed either way.
    if (list)
        list->refreshResults();
}

QCoro::Task<void> showVariants(QWidget* context, StoreProduct product, RepositoryHolder* repositories)
{
    // When the row sits in a product search view, that view's current filter is copied and passed
    // on as the base for the variants filter. Outside such a view it stays empty, and the filter
    // is built from the variant uids and the device's store alone.
    std::optional<StoreProductSearchFilter> current;
    if (StoreProductSearchView* view = StoreProductSearchView::of(context))
        current = view->cubit()->state().filter;
    StoreProductSearchFilter filter =
        StoreProductSearchFilter::variants(current, product.variantProductUids, deviceStoreUid());
    StoreProductSearchDialogOptions options;
    options.itemShortcutHints = productRowShortcutHints();
    options.visibleProductVariantPropertyUids = product.requiredVariantPropertyUids;
    // The callback keeps the plain pointer for as long as the variants dialog uses it, so the
    // repositories must outlive the dialog.
    auto actions = [repositories](QWidget* rowContext, const StoreProduct& variant) {
        return buildProductActions(rowContext, variant, *repositories);
    };
    auto dialog =
        openStoreProductSearchDialog(context, repositories->productRepository(), AppLocalizations::current().variants(),
                                     std::move(filter), actions, std::move(options));
    co_await std::move(dialog);
}

GlobalListItemAction productRowAction(QString name, QString label, QString icon, Qt::Key key, bool disabled,
                                      std::optional<QString> tooltip, std::function<void()> onPressed)
{
    GlobalListItemAction a;
    a.key = std::move(name);
    a.label = std::move(label);
    a.icon = std::move(icon);
    a.keyboardKey = key;
    a.disabled = disabled;
    // The tooltip explains why an action is unavailable, so it is dropped for an enabled one.
    // Callers can therefore pass the reason every time, as the stock action does with its text for
    // products without stock.
    a.tooltipMessage = disabled ? std::move(tooltip) : std::nullopt;
    a.onPressed = std::move(onPressed);
    return a;
}

} // namespace

QList<GlobalListItemAction> buildProductActions(QWidget* context, const StoreProduct& product,
                                                RepositoryHolder& repositories)
{
    const AppLocalizations& l = AppLocalizations::current();
    // An action can be triggered after its row was destroyed, for instance by a list reload, so
    // the callbacks hold the row through a QPointer and do nothing once it is null. For the same
    // reason they copy the product or its uid, and don't keep the reference passed in.
    QPointer<QWidget> at(context);
    RepositoryHolder* held = &repositories;
    QList<GlobalListItemAction> actions;

    GlobalListItemAction view = GlobalListItemAction::show([at, uid = product.productUid] {
        if (at)
            openerSet<FeatureDialogOpeners>().openProductInfoDialog(at, uid);
    });
    view.key = QStringLiteral("productViewAction");
    actions.append(std::move(view));

    // The two branches exclude each other, which lets both actions use the U key. An action that
    // doesn't apply stays in the list but is disabled: a configurable product without variants
    // still shows the variants action, with the tooltip saying there are none.
    if (!product.isConfigurable()) {
        actions.append(productRowAction(
            QStringLiteral("productStockAction"), label(ProductActionENUM::stockAdjustment), QStringLiteral("▤"),
            Qt::Key_U, !product.isStock(), l.productTypeNoStock(), [at, product, held] {
                if (at)
                    spawn(adjustStockThenReload(at, Product::fromStoreProduct(product), held),
                          QStringLiteral("ProductStockAdjustment"));
            }));
    } else {
        actions.append(
            productRowAction(QStringLiteral("productVariantsAction"), l.showVariants(), QStringLiteral("☰"), Qt::Key_U,
                             !product.hasVariants(), l.noVariantsAvailableDialogText(), [at, product, held] {
                                 if (at)
                                     spawn(showVariants(at, product, held), QStringLiteral("ProductVariants"));
                             }));
    }

    const bool hasPrinter = deviceHasProductLabelPrinter();
    actions.append(productRowAction(
        QStringLiteral("productLabelAction"), label(ProductActionENUM::printLabel), QStringLiteral("▦"), Qt::Key_P,
        !hasPrinter, l.noPrintersSupportingAction(label(AvailablePrintActionENUM::product)), [at, product, held] {
            if (!at)
                return;
            // Just one of productUids and labelPrintProducts is filled below. A configurable
            // product with three variants passes those three uids; anything else, including a
            // configurable product without variants, passes itself as a list of one.
            ProductLabelPrintDialogArgs args{
                {held->configRepository(), held->printerRepository(), held->productRepository()},
                std::nullopt,
                std::nullopt};
            // A configurable product prints its variants.
            if (product.isConfigurable() && product.hasVariants())
                args.productUids = product.variantProductUids;
            else
                args.labelPrintProducts =
                    QList<LabelPrintProduct>{LabelPrintProduct::fromProduct(Product::fromStoreProduct(product))};
            spawn(ProductLabelPrintDialog::open(at, std::move(args)), QStringLiteral("ProductLabelPrint"));
        }));
    return actions;
}

// The printer is checked at the time of the call. Without one the print hint is left out
// altogether, whereas buildProductActions() keeps its label action and disables it.
QList<GlobalShortcutHintTextWidget*> productRowShortcutHints()
{
    const AppLocalizations& l = AppLocalizations::current();
    QList<GlobalShortcutHintTextWidget*> hints{
        GlobalShortcutHintTextWidget::showMore(),
        GlobalShortcutHintTextWidget::custom(ShortcutConfig(Qt::Key_U, true), l.stockAdjustment())};
    if (deviceHasProductLabelPrinter())
        hints.append(GlobalShortcutHintTextWidget::custom(ShortcutConfig(Qt::Key_P, true), l.printLabel()));
    return hints;
}

ProductsPage::ProductsPage(RepositoryHolder& repositories, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("productsPage"));
    RepositoryHolder* held = &repositories;
    StoreProductSearchViewOptions o;
    o.repository = &repositories.productRepository();
    o.filter = StoreProductSearchFilter::productsPage();
    o.sortBy = QStringLiteral("name");
    // The view supplies the row's widget as context, which the actions then use as the place to
    // open their dialogs from.
    o.itemActionsBuilder = [held](QWidget* context, const StoreProduct& product) {
        return buildProductActions(context, product, *held);
    };
    o.onFilterPressed = [held](QWidget* context) {
        spawn(StoreProductSearchFilterDialog::open(context, *held), QStringLiteral("ProductSearchFilter"));
    };
    o.itemShortcutHints = productRowShortcutHints();
    m_view = new StoreProductSearchView(std::move(o));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->addWidget(new AppPageWidget(m_view));
}

} // namespace tallyra
