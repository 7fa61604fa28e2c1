/*
 * Shows product searches as dialogs and brings the chosen product or products back to the awaiting
 * caller. Each open function builds a search view and passes it to runProductSearchDialog, which
 * attaches a result holder to the dialog and waits. A row or selection action calls
 * closeProductSearchDialog with its own widget; the holder is found by walking up the parents,
 * takes the value, and the dialog is popped. The registration at the end wires these dialogs into
 * the application's opener set, where repositories are looked up at the time of each call.
 */
#include "features/products/search/product_search_dialogs.h"

#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSet>
#include <QVBoxLayout>
#include <any>

#include "core/keyboard/callback_shortcuts.h"
#include "core/state/spawn.h"
#include "data/repository/repository_holder.h"
#include "data/repository/root_repositories.h"
#include "features/infinite_pagination_search/view/infinite_pagination_list_view.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/product_package/product_package_slots_dialog.h"
#include "features/products/search/order_product_filter.h"
#include "features/products/search/product_search_openers.h"
#include "features/products/search/store_product_search_filter_dialog.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/global_dialog.h"
#include "widgets/shortcut_hint.h"
#include "widgets/text_field.h"

namespace tallyra {

namespace {

// What a product search dialog completes with: the holder lives on the dialog, the value with
// the one who waits for it.
class ProductSearchDialogResult : public QObject {
public:
    // The parent must be the GlobalDialog itself: closeWith casts the holder's parent to find the
    // dialog to pop.
    ProductSearchDialogResult(QSet<QString> excluded, std::shared_ptr<std::any> out, QObject* parent)
        : QObject(parent), m_excluded(std::move(excluded)), m_out(std::move(out))
    {
        setObjectName(QStringLiteral("productSearchDialogResult"));
    }
    // Walks from context up through its parents and returns the first holder found. As only direct
    // children are looked at, a row inside a nested search reaches its own dialog's holder before
    // that of a dialog further out. Gives null when no ancestor has one.
    static ProductSearchDialogResult* around(QWidget* context)
    {
        for (QWidget* w = context; w; w = w->parentWidget())
            // No meta object of its own: found by name.
            if (auto* r = dynamic_cast<ProductSearchDialogResult*>(
                    w->findChild<QObject*>(QStringLiteral("productSearchDialogResult"), Qt::FindDirectChildrenOnly)))
                return r;
        return nullptr;
    }
    const QSet<QString>& excluded() const { return m_excluded; }
    // Refers to the value shared with the waiting coroutine, so what is stored here outlives this
    // object.
    std::any& out() { return *m_out; }

private:
    QSet<QString> m_excluded;
    // Shared with runProductSearchDialog, which reads it after the dialog has ended and may have
    // been deleted.
    std::shared_ptr<std::any> m_out;
};

// Stores result for the waiting coroutine and closes the dialog around context; does nothing if
// there is no such dialog. A list, recognised by its removeIf, first loses the excluded products:
// with A excluded and A and B ticked, B is returned. If nothing is left the dialog still closes,
// with an empty list and not with nullopt. A single product is not checked against the excluded
// ones.
template <class T>
void closeWith(QWidget* context, T result)
{
    ProductSearchDialogResult* holder = ProductSearchDialogResult::around(context);
    auto* dialog = holder ? qobject_cast<GlobalDialog*>(holder->parent()) : nullptr;
    if (!dialog)
        return;
    // The shared tick-all ticks excluded rows too: they never leave the dialog.
    if constexpr (requires { result.removeIf([](const auto&) { return true; }); })
        result.removeIf([holder](const auto& p) { return holder->excluded().contains(p.productUid); });
    // Stored before the pop, so the value is in place when the waiting coroutine resumes. The
    // holder must not be used after the pop either.
    holder->out() = std::move(result);
    dialog->pop(QVariant(true));
}

// Size and title of the dialog; a width or height left unset means the full extent in that
// direction.
struct ProductSearchDialogFrame {
    QString title;
    std::optional<int> width;
    std::optional<int> height;
    // Uids that closeWith strikes from a list result; empty for the dialogs that choose a single
    // product.
    QList<QString> excluded;
};

// Shows content in a dialog and completes with what a row or selection action closed it with.
template <class T>
QCoro::Task<std::optional<T>> runProductSearchDialog(QWidget* context, ProductSearchDialogFrame frame, QWidget* content,
                                                     QWidget* initialFocus)
{
    GlobalDialogOptions o;
    o.dialogTitle = frame.title;
    o.contentPadding = QMargins(20, 20, 20, 20);
    o.width = frame.width;
    o.height = frame.height;
    // Each direction is decided by itself: with a width of 1000 and no height the dialog is 1000
    // wide and full height.
    o.fullWidth = !frame.width.has_value();
    o.fullHeight = !frame.height.has_value();
    auto* dialog = new GlobalDialog(o, content);
    dialog->setObjectName(QStringLiteral("productSearchDialog"));
    // Owned jointly by this coroutine and the holder, so it can be read after the dialog is gone.
    auto out = std::make_shared<std::any>();
    // Not a leak: the dialog owns the holder as its child. The object name set in its constructor
    // is what makes it findable from the rows.
    new ProductSearchDialogResult(QSet<QString>(frame.excluded.begin(), frame.excluded.end()), out, dialog);
    DialogLayer* layer = dialog->makeLayer();
    if (initialFocus)
        layer->setProperty("tallyraInitialFocus", QVariant::fromValue<QWidget*>(initialFocus));
    auto waiting = openLayer(context, layer);
    const std::optional<QVariant> ended = co_await std::move(waiting);
    // The pointer form of any_cast gives null, without throwing, when out is empty or holds
    // another type. T must therefore be exactly the type closeWith was called with: a list stored
    // for a dialog awaiting a single product would come back as no choice.
    const T* value = std::any_cast<T>(out.get());
    // A dialog dismissed without closeWith leaves out empty and ends here, the same as one that
    // ended without a value.
    if (!ended || !value)
        co_return std::nullopt;
    co_return *value;
}

// The line edit to focus when the dialog opens, or null when the list has no search row or field;
// the dialog then gets no initial focus property.
QWidget* searchFieldOf(InfinitePaginationListFrame* list)
{
    if (!list || !list->searchRow() || !list->searchRow()->searchField())
        return nullptr;
    return list->searchRow()->searchField()->lineEdit();
}

} // namespace

// Single choice: ticking is off, so the dialog returns a product when an action from
// itemActionsBuilder calls closeProductSearchDialog, and nullopt otherwise.
QCoro::Task<std::optional<StoreProduct>> openStoreProductSearchDialog(
    QWidget* context, const ProductRepository& repository, const QString& title, StoreProductSearchFilter filter,
    std::function<QList<GlobalListItemAction>(QWidget* context, const StoreProduct& product)> itemActionsBuilder,
    StoreProductSearchDialogOptions options)
{
    StoreProductSearchViewOptions v;
    // Kept as a pointer by the view options, so the repository must outlive the dialog.
    v.repository = &repository;
    v.filter = std::move(filter);
    v.padding = QMargins();
    v.initialSearchText = options.initialSearchText;
    v.itemShortcutHints = options.itemShortcutHints;
    v.visibleProductVariantPropertyUids = options.visibleProductVariantPropertyUids;
    v.overrideItemBuilder = options.overrideItemBuilder;
    v.actions = options.actions;
    v.onFilterPressed = options.onFilterPressed;
    v.itemActionsBuilder = std::move(itemActionsBuilder);
    v.isSelectable = false;
    v.listHeaderBuilder = options.listHeaderBuilder;
    // Handed to the dialog as its content below; the search field is looked up while the view is
    // already complete.
    auto* view = new StoreProductSearchView(std::move(v));
    auto task = runProductSearchDialog<StoreProduct>(context, {title, options.dialogWidth, options.dialogHeight, {}},
                                                     view, searchFieldOf(view->list()));
    co_return co_await std::move(task);
}

// Multiple choice: rows can be ticked and have no actions of their own, so the selection actions
// in selectionData have to close the dialog with the list. Nullopt means dismissed, an empty list
// means closed with nothing left.
QCoro::Task<std::optional<QList<StoreProduct>>>
openStoreProductSearchSelectDialog(QWidget* context, const ProductRepository& repository, const QString& title,
                                   QList<QString> excludedProductUids, StoreProductSearchFilter filter,
                                   std::function<void(QWidget* context)> onFilterPressed,
                                   StoreProductSelectionData selectionData)
{
    StoreProductSearchViewOptions v;
    v.repository = &repository;
    v.filter = std::move(filter);
    v.padding = QMargins();
    v.onFilterPressed = std::move(onFilterPressed);
    v.selectionData = std::move(selectionData);
    // The uids are given twice: here to the view, and below to the dialog frame, which strikes
    // them from the result. Leaving out the second would let excluded rows through when everything
    // is ticked.
    v.excludedProductUids = excludedProductUids;
    v.itemActionsBuilder = [](QWidget*, const StoreProduct&) { return QList<GlobalListItemAction>{}; };
    v.isSelectable = true;
    auto* view = new StoreProductSearchView(std::move(v));
    auto task = runProductSearchDialog<QList<StoreProduct>>(
        context, {title, std::nullopt, std::nullopt, excludedProductUids}, view, searchFieldOf(view->list()));
    co_return co_await std::move(task);
}

// The catalogue counterpart of the single choice. The row actions must close the dialog with a
// Product, since that is the type awaited here.
QCoro::Task<std::optional<Product>>
openProductSearchDialog(QWidget* context, const ProductRepository& repository, ProductSearchFilter filter,
                        decltype(ProductSearchViewOptions::itemActionsBuilder) itemActionsBuilder, const QString& title,
                        ProductSearchDialogOptions options)
{
    ProductSearchViewOptions v;
    v.repository = &repository;
    v.filter = std::move(filter);
    v.itemActionsBuilder = std::move(itemActionsBuilder);
    v.additionalColumnsBuilder = std::move(options.additionalColumnsBuilder);
    v.isSelectable = false;
    auto* view = new ProductSearchView(std::move(v));
    auto task = runProductSearchDialog<Product>(context, {title, options.dialogWidth, options.dialogHeight, {}}, view,
                                                searchFieldOf(view->list()));
    co_return co_await std::move(task);
}

// The catalogue counterpart of the multiple choice. It takes no filter from the caller and, unlike
// the store version, lets the caller supply row actions and further columns.
QCoro::Task<std::optional<QList<Product>>>
openProductSearchSelectDialog(QWidget* context, const ProductRepository& repository,
                              decltype(ProductSearchViewOptions::additionalColumnsBuilder) additionalColumnsBuilder,
                              QList<QString> excludedProductUids,
                              decltype(ProductSearchViewOptions::itemActionsBuilder) itemActionsBuilder,
                              ProductSelectionData selectionData, const QString& title)
{
    ProductSearchViewOptions v;
    v.repository = &repository;
    // Variants never, and no limit to some products; neither is the user's to change.
    v.filter.hideVariants = BoolFilterValue(true, false);
    v.filter.productUids = ListFilterValue<QString>({}, false);
    v.itemActionsBuilder = std::move(itemActionsBuilder);
    v.additionalColumnsBuilder = std::move(additionalColumnsBuilder);
    v.selectionData = std::move(selectionData);
    v.isSelectable = true;
    v.excludedProductUids = excludedProductUids;
    auto* view = new ProductSearchView(std::move(v));
    auto task = runProductSearchDialog<QList<Product>>(
        context, {title, std::nullopt, std::nullopt, excludedProductUids}, view, searchFieldOf(view->list()));
    co_return co_await std::move(task);
}

// The overload picks the type that is stored, so it has to match the dialog that is open: a single
// product for the search dialogs, a list for the select dialogs. The context can be any widget
// inside the dialog.
void closeProductSearchDialog(QWidget* context, const StoreProduct& product) { closeWith(context, product); }
void closeProductSearchDialog(QWidget* context, const QList<StoreProduct>& products) { closeWith(context, products); }
void closeProductSearchDialog(QWidget* context, const Product& product) { closeWith(context, product); }
void closeProductSearchDialog(QWidget* context, const QList<Product>& products) { closeWith(context, products); }

// Add and show actions for a store product row. The row can be destroyed while an action still
// exists, so the widget is guarded, and the product is captured by value. Add closes the
// surrounding search with the product; show opens its information and leaves the search open.
QList<GlobalListItemAction> pickStoreProductRowActions(QWidget* rowContext, const StoreProduct& product)
{
    QPointer<QWidget> at(rowContext);
    QList<GlobalListItemAction> out;
    out.append(GlobalListItemAction::add([at, product] {
        if (at)
            closeProductSearchDialog(at, product);
    }));
    out.append(GlobalListItemAction::show([at, uid = product.productUid] {
        if (at)
            openerSet<FeatureDialogOpeners>().openProductInfoDialog(at, uid);
    }));
    return out;
}

// The options that go with pickStoreProductRowActions: the hints name the same two actions, add
// and show, so a change to one needs the other changed too.
StoreProductSearchDialogOptions pickStoreProductSearchOptions()
{
    StoreProductSearchDialogOptions options;
    options.itemShortcutHints = {GlobalShortcutHintTextWidget::add(), GlobalShortcutHintTextWidget::showMore()};
    options.onFilterPressed = [](QWidget* at) {
        openerSet<FeatureDialogOpeners>().openStoreProductSearchFilterDialog(at);
    };
    return options;
}

namespace {

// One catalogue search of the order product filter: the rows offer Select (Enter) and View (I).
QCoro::Task<std::optional<Product>> catalogueProductSearch(QWidget* at, const ProductRepository& products,
                                                           OrderProductSearchRequest request)
{
    // The row actions outlive this statement's request, so both callbacks are copied into the
    // lambda.
    auto onSelect = request.onSelect;
    auto onShow = request.onShow;
    auto actions = [onSelect, onShow](QWidget* rowContext, const Product& product,
                                      std::function<void(bool)>) -> std::optional<QList<GlobalListItemAction>> {
        QPointer<QWidget> row(rowContext);
        // Given to the request's onSelect as the way to end this search. With nullopt, or once the
        // row is gone, it does nothing and the dialog stays open.
        OrderProductSearchClose close = [row](std::optional<Product> chosen) {
            if (row && chosen)
                closeProductSearchDialog(row, *chosen);
        };
        return QList<GlobalListItemAction>{GlobalListItemAction::select([onSelect, close, product] {
                                               if (onSelect)
                                                   onSelect(product, close);
                                           }),
                                           GlobalListItemAction::show([onShow, product] {
                                               if (onShow)
                                                   onShow(product);
                                           })};
    };
    ProductSearchDialogOptions options;
    options.dialogWidth = request.dialogWidth;
    // The share is taken of the screen area left free by panels and taskbars and cut to whole
    // pixels: 0.6 of 1079 gives 647.4, so 647. Without a share or a screen the height stays unset
    // and the dialog takes the full height.
    if (request.dialogHeightShare && at && at->screen())
        options.dialogHeight = int(at->screen()->availableGeometry().height() * *request.dialogHeightShare);
    auto task = openProductSearchDialog(at, products, std::move(request.filter), actions, request.title, options);
    co_return co_await std::move(task);
}

} // namespace

// Fills in the product openers. The repositories are asked for inside each opener, not here, so
// registration may come before they exist; an opener called without them completes with its empty
// result and shows no dialog.
void registerProductSearchOpeners(FeatureDialogOpeners& openers)
{
    openers.openStoreProductSearchFilterDialog = [](QWidget* context) {
        if (RepositoryHolder* r = rootRepositories())
            spawn(StoreProductSearchFilterDialog::open(context, *r), QStringLiteral("ProductSearchFilter"));
    };
    openers.openStoreProductSearchDialog =
        [](QWidget* context,
           StoreProductSearchDialogArgs args) -> QCoro::Task<std::optional<StoreProductSearchChoice>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        const ProductRepository* products = &held->productRepository();
        // A shared slot for the filter: the row action writes it and this coroutine reads it after
        // the dialog has ended. It stays null if the row has no search view around it.
        auto chosenFilter = std::make_shared<std::shared_ptr<const StoreProductSearchFilter>>();
        const bool withActions = args.addAndShowActions;
        const bool select = args.selectInsteadOfAdd;
        auto actions = [chosenFilter, withActions, select](QWidget* rowContext, const StoreProduct& product) {
            QList<GlobalListItemAction> out;
            // Without actions the rows offer no way to choose, so the search is for looking and
            // ends in nullopt.
            if (!withActions)
                return out;
            QPointer<QWidget> at(rowContext);
            auto chosen = [at, product, chosenFilter] {
                if (!at)
                    return;
                // The filter is copied before the dialog closes, while the view and its cubit can
                // still be reached through the row.
                if (StoreProductSearchView* view = StoreProductSearchView::of(at))
                    *chosenFilter = std::make_shared<const StoreProductSearchFilter>(view->cubit()->state().filter);
                closeProductSearchDialog(at, product);
            };
            // Both variants do the same thing when triggered; they differ in the action shown to
            // the user.
            out.append(select ? GlobalListItemAction::select(chosen) : GlobalListItemAction::add(chosen));
            out.append(GlobalListItemAction::show([at, uid = product.productUid] {
                if (at)
                    openerSet<FeatureDialogOpeners>().openProductInfoDialog(at, uid);
            }));
            return out;
        };
        StoreProductSearchDialogOptions options;
        options.initialSearchText = args.initialSearchText;
        if (args.filterButton)
            options.onFilterPressed = [](QWidget* at) {
                if (RepositoryHolder* r = rootRepositories())
                    spawn(StoreProductSearchFilterDialog::open(at, *r), QStringLiteral("ProductSearchFilter"));
            };
        // The hints follow the row actions: Enter is announced for select, the add hint otherwise,
        // and no such hints are set when the rows have no actions.
        if (withActions)
            options.itemShortcutHints = {
                select ? GlobalShortcutHintTextWidget::custom(ShortcutConfig(Qt::Key_Return, false),
                                                              AppLocalizations::current().choose())
                       : GlobalShortcutHintTextWidget::add(),
                GlobalShortcutHintTextWidget::showMore()};
        // A preset filter comes first, then the sale filter, and the products page filter is the
        // fallback. With both a preset and saleFilter given, saleFilter has no effect.
        StoreProductSearchFilter filter = args.presetFilter ? *args.presetFilter
            : args.saleFilter                               ? StoreProductSearchFilter::sale()
                                                            : StoreProductSearchFilter::productsPage();
        const QString title = args.title.isEmpty() ? AppLocalizations::current().products() : args.title;
        auto task = openStoreProductSearchDialog(context, *products, title, std::move(filter), actions, options);
        std::optional<StoreProduct> chosen = co_await std::move(task);
        if (!chosen)
            co_return std::nullopt;
        // Returns the product with the filter in force when it was chosen, which may differ from
        // the one the search was opened with.
        co_return StoreProductSearchChoice{*chosen, *chosenFilter};
    };
    // Several products at once (label printing): its submit and Ctrl+Enter close it with those ticked.
    openers.openStoreProductSearchSelectDialog =
        [](QWidget* context, StoreProductSearchSelectDialogArgs args) -> QCoro::Task<QList<StoreProduct>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return QList<StoreProduct>{};
        StoreProductSelectionData selection;
        // The button closes over a copy of the selection as it was when this builder ran, so it
        // has to be built anew for a changed selection to count.
        selection.selectionActionsBuilder = [](QWidget* at, const auto& data) {
            QPointer<QWidget> guard(at);
            const QList<StoreProduct> ticked = data.state.selectedItems;
            auto* submit = GlobalButtonPrimary::submit([guard, ticked] {
                if (guard)
                    closeProductSearchDialog(guard, ticked);
            });
            submit->setObjectName(QStringLiteral("storeProductSelectSubmit"));
            return QList<QWidget*>{submit};
        };
        // Gives the keyboard the same ending as the submit button, again with a copy of the ticked
        // products.
        selection.selectionShortcutsBuilder = [](QWidget* at, auto&, const auto& state) {
            QPointer<QWidget> guard(at);
            const QList<StoreProduct> ticked = state.selectedItems;
            return GlobalFormShortcuts::bindingsFor({.onSubmit = [guard, ticked] {
                if (guard)
                    closeProductSearchDialog(guard, ticked);
            }});
        };
        std::function<void(QWidget*)> onFilter = [](QWidget* at) {
            if (RepositoryHolder* r = rootRepositories())
                spawn(StoreProductSearchFilterDialog::open(at, *r), QStringLiteral("ProductSearchFilter"));
        };
        // There are two starting filters here: the products page one on request, else the sale
        // one.
        StoreProductSearchFilter filter =
            args.productsPageFilter ? StoreProductSearchFilter::productsPage() : StoreProductSearchFilter::sale();
        auto task =
            openStoreProductSearchSelectDialog(context, held->productRepository(), args.title, args.excludedProductUids,
                                               std::move(filter), std::move(onFilter), std::move(selection));
        const std::optional<QList<StoreProduct>> chosen = co_await std::move(task);
        // A dismissed dialog and one submitted with nothing ticked both give an empty list; the
        // caller cannot tell them apart.
        co_return chosen.value_or(QList<StoreProduct>{});
    };
    // A package product's slots before it goes on the order.
    openers.openProductPackageSlotsDialog = [](QWidget* context, StoreProduct product) -> QCoro::Task<bool> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return false;
        auto task = ProductPackageSlotsDialog::open(context, std::move(product), held->productPackageRepository());
        const std::optional<bool> added = co_await std::move(task);
        // Dismissing the slots dialog counts as not added.
        co_return added.value_or(false);
    };
    openers.onSelectProductFilter = [](QWidget* context) -> QCoro::Task<std::optional<Product>> {
        RepositoryHolder* held = rootRepositories();
        if (!held)
            co_return std::nullopt;
        const ProductRepository* products = &held->productRepository();
        // Adapts the catalogue search to the opener type. onSelectProductFilter uses it for the
        // first search and again for the variants, so both look alike apart from title, filter and
        // size. The repository is captured as a pointer and must outlive both searches.
        OrderProductSearchOpener openSearch = [products](QWidget* at, OrderProductSearchRequest request) {
            return catalogueProductSearch(at, *products, std::move(request));
        };
        // The information dialog opens on top through the opener set; the search beneath it is not
        // closed.
        OrderProductInfoOpener showInfo = [](QWidget* at, const QString& productUid) {
            openerSet<FeatureDialogOpeners>().openProductInfoDialog(at, productUid);
        };
        auto task = onSelectProductFilter(context, std::move(openSearch), std::move(showInfo));
        co_return co_await std::move(task);
    };
}

} // namespace tallyra
