/*
 * Adds products to the purchase order held by a shared cubit, by search, by scan or from pasted
 * spreadsheet rows. A searched or scanned product passes the same check and ends in the add
 * product form, while pasted rows go to the cubit in one call. The steps object is a small value
 * that is copied into coroutines and callbacks, since these may run on after the button or row
 * that started them. Widgets that can go away during a wait are watched through QPointer and
 * tested before the next dialog opens over them. Most dialogs are reached through replaceable
 * slots, so the order of steps here does not depend on the real dialogs.
 */
#include "backoffice/purchase_orders/open/add_product/purchase_order_add_products.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "backoffice/purchase_orders/open/magic_paste/magic_paste_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_dialog.h"
#include "backoffice/purchase_orders/open/purchase_order_open_cubit.h"
#include "core/money/price.h"
#include "core/state/spawn.h"
#include "core/theme/app_theme.h"
#include "core/ui/focus_node.h"
#include "features/openers/feature_dialog_openers.h"
#include "features/products/scan_product/scan_product_dialog.h"
#include "features/products/search/product_search_dialogs.h"
#include "features/products/search/product_search_views.h"
#include "features/products/widgets/list_item_body_product.h"
#include "features/sale/widgets/product_notice_dialogs.h"
#include "l10n/app_localizations.h"
#include "widgets/buttons.h"
#include "widgets/confirm_dialog.h"
#include "widgets/list/list_item.h"
#include "widgets/shortcut_hint.h"
#include "widgets/small_views.h"
#include "widgets/styled_text.h"
#include "widgets/touch/touch_controls.h"

namespace tallyra {

namespace {

const QString kAddProductsLog = QStringLiteral("PurchaseOrderAddProducts");
constexpr char32_t kAddProductsGlyph = 0xE145;

QList<GlobalShortcutHintTextWidget*> addProductsRowHints()
{
    return {GlobalShortcutHintTextWidget::add(), GlobalShortcutHintTextWidget::showMore()};
}

// The search of the purchase order's products with this row layout; the caller's extra action-bar
// control and visible variant properties.
QCoro::Task<std::optional<StoreProduct>> addProductsSearch(QWidget* context, const PurchaseOrderAddProducts& steps,
                                                           const ProductRepository& products, QString title,
                                                           StoreProductSearchFilter filter, bool withSupplierSwitch,
                                                           QList<QString> visibleVariantPropertyUids,
                                                           std::optional<int> width, std::optional<int> height)
{
    StoreProductSearchDialogOptions options;
    options.itemShortcutHints = addProductsRowHints();
    options.onFilterPressed = [](QWidget* at) {
        openerSet<FeatureDialogOpeners>().openStoreProductSearchFilterDialog(at);
    };
    options.visibleProductVariantPropertyUids = std::move(visibleVariantPropertyUids);
    options.dialogWidth = width;
    options.dialogHeight = height;
    // The row builder and the switch keep this plain pointer for as long as the dialog is open, so
    // the steps must outlive the search. Both callers hold them in their own coroutine frame until
    // the wait is over.
    const PurchaseOrderAddProducts* s = &steps;
    // What add does in a row follows from the kind of search. With the supplier switch it is the
    // main search and add starts the add steps; without it, it is the variant search and add
    // closes the dialog with the variant. Only the row at index 0 is told to focus its primary
    // action.
    options.overrideItemBuilder = [s, withSupplierSwitch](QWidget* at,
                                                          const InfinitePaginationItemBuilderData<StoreProduct>& data) {
        return s->searchRow(at, data.item, data.index == 0, !withSupplierSwitch);
    };
    // The variant search gets no switch: its filter is already narrowed to the variants of one
    // product.
    if (withSupplierSwitch)
        options.actions =
            StoreProductSearchActions{[s](QWidget* at, const StoreProductSearchState& state) -> QList<QWidget*> {
                // Built from the filter in the state handed in, so the position of the switch
                // follows the search and no second copy of it has to be kept in step.
                return {s->supplierSwitch(at, state.filter)};
            }};
    // The list of row actions is empty because the rows come from the item builder above, which
    // sets their actions itself. The call is a statement of its own, so its temporaries end here
    // and only the task is kept across the wait; the other dialog calls are written the same way.
    auto searching = openStoreProductSearchDialog(
        context, products, title, std::move(filter),
        [](QWidget*, const StoreProduct&) { return QList<GlobalListItemAction>{}; }, options);
    co_return co_await std::move(searching);
}

// The lambdas capture nothing: all they need arrives as arguments, the order's cubit and the
// repositories included. A replacement for a slot therefore sees the same values as the real
// dialog.
PurchaseOrderAddProductsDialogs realAddProductsDialogs()
{
    PurchaseOrderAddProductsDialogs d;
    d.internalInfoNotice = [](QWidget* context, StoreProduct product) {
        return ProductInternalInfoNoticeDialog::open(context, std::move(product));
    };
    d.noVariantsNotice = [](QWidget* context, StoreProduct product) {
        return ProductNoVariantsNoticeDialog::open(context, std::move(product));
    };
    // A dialog of the edit type with an extra add option, so one question covers both ways on.
    // addFromSearchRow edits the existing line only on true; false and no answer both lead to a
    // new line.
    d.askEditExisting = [](QWidget* context, QString productName) {
        GlobalConfirmDialogOptions options;
        options.bodyText = AppLocalizations::current().purchaseOrderItemAddAlreadyExistsConfirmDialogText(productName);
        options.extraOption = GlobalConfirmDialogExtraOption::add;
        options.popOnExtraOptionPressed = true;
        return GlobalConfirmDialog::open(context, GlobalConfirmDialogType::edit, options);
    };
    d.addProductForm = [](QWidget* context, AddProductFormDialogArgs args) {
        return AddProductFormDialog::open(context, std::move(args));
    };
    d.selectVariant = [](QWidget* context, const PurchaseOrderAddProductsRepositories& repositories,
                         std::shared_ptr<PurchaseOrderOpenCubit> cubit, StoreProductSearchFilter filter,
                         StoreProduct product) -> QCoro::Task<std::optional<StoreProduct>> {
        // The rows of the variant search add through steps of their own, over the same order.
        auto steps = std::make_shared<PurchaseOrderAddProducts>(repositories, cubit);
        // 60 % of the usable screen height in whole pixels: 1040 gives 624. With no primary screen
        // the height is 600.
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int height = screen ? int(screen->availableGeometry().height() * 0.6) : 600;
        // The false leaves out the supplier switch and with it turns the rows' add into choosing
        // the variant. The required variant properties are passed on as the ones to show.
        auto searching =
            addProductsSearch(context, *steps, repositories.products, AppLocalizations::current().selectVariant(),
                              std::move(filter), false, product.requiredVariantPropertyUids, 1000, height);
        // This frame holds the shared steps until the dialog answers; returning the task without
        // waiting would leave the rows with a pointer to steps already gone.
        co_return co_await std::move(searching);
    };
    d.magicPaste = [](QWidget* context, const PurchaseOrderAddProductsRepositories& repositories, QString storeUid,
                      QString supplierUid) {
        return MagicPasteDialog::open(context, repositories.products, repositories.form.suppliers, std::move(storeUid),
                                      std::move(supplierUid));
    };
    d.scan = [](QWidget* context, const PurchaseOrderAddProductsRepositories& repositories,
                std::function<void(QWidget*, const StoreProduct&)> onScanned) {
        return ScanProductDialog::open(context, repositories.products, std::move(onScanned));
    };
    return d;
}

} // namespace

PurchaseOrderAddProductsDialogs PurchaseOrderAddProductsDialogs::defaults() { return realAddProductsDialogs(); }

// Copies of this object share the one cubit, so a step running on a copy still reads and changes
// the same order.
PurchaseOrderAddProducts::PurchaseOrderAddProducts(PurchaseOrderAddProductsRepositories repositories,
                                                   std::shared_ptr<PurchaseOrderOpenCubit> cubit)
    : m_repositories(std::move(repositories)), m_cubit(std::move(cubit))
{}

// Runs the notices one after the other and gives true only if the product may go on to the form.
// The internal information comes first, so a configurable product without variants can show both
// notices before it is turned down.
QCoro::Task<bool> PurchaseOrderAddProducts::confirmProductForAddition(QWidget* context, StoreProduct product) const
{
    // The widget can be destroyed while a notice is open. The QPointer then turns null, which a
    // plain pointer would not show.
    QPointer<QWidget> at(context);
    if (!product.internalInfo.isEmpty()) {
        auto asking = openerSet<PurchaseOrderAddProductsDialogs>().internalInfoNotice(at, product);
        const std::optional<bool> accepted = co_await std::move(asking);
        // No answer counts as a refusal, and so does a widget that went away during the wait.
        if (!accepted.value_or(false) || !at)
            co_return false;
    }
    // What is ordered of a configurable product is one of its variants. With none to choose from,
    // the notice is shown and the product is rejected whatever the answer to the first notice was.
    if (product.productType == ProductTypeENUM::configurable && product.variantProductUids.isEmpty()) {
        auto telling = openerSet<PurchaseOrderAddProductsDialogs>().noVariantsNotice(at, product);
        co_await std::move(telling);
        co_return false;
    }
    co_return true;
}

// The line decides what the form does: with a line it edits that line, without one it adds a new
// one. The form gets the shared cubit, and its own answer is not passed on to the caller.
QCoro::Task<void> PurchaseOrderAddProducts::openForm(QWidget* context, StoreProduct product,
                                                     std::optional<PurchaseOrderItem> line) const
{
    AddProductFormDialogArgs args{m_cubit, m_repositories.form, std::move(product), std::move(line)};
    auto opening = openerSet<PurchaseOrderAddProductsDialogs>().addProductForm(context, std::move(args));
    co_await std::move(opening);
}

// The steps run in a fixed order: note the existing line, check the product, choose a variant for
// a configurable product, ask about the existing line, open the form. A refusal, a closed variant
// search or a vanished widget ends the run before the form, and nothing has been changed by then.
QCoro::Task<void> PurchaseOrderAddProducts::addFromSearchRow(QWidget* context, StoreProduct product,
                                                             StoreProductSearchFilter filter) const
{
    // Steps may outlive the row and the search; hold what they need.
    const PurchaseOrderAddProducts self = *this;
    QPointer<QWidget> at(context);
    // Used only before the first wait. It refers to the cubit's current state, which may be
    // replaced while a dialog is open, so the line and the store are copied out of it now.
    const PurchaseOrderOpenState& s = m_cubit->state();
    // The line of the row's own product, as the order held it when the row was chosen.
    std::optional<PurchaseOrderItem> existing;
    QString storeUid;
    if (s.purchaseOrder.data) {
        existing = s.purchaseOrder.data->getItem(product.productUid);
        storeUid = s.purchaseOrder.data->storeUid;
    }
    auto confirming = self.confirmProductForAddition(at, product);
    if (!co_await std::move(confirming) || !at)
        co_return;
    if (product.productType == ProductTypeENUM::configurable) {
        // The variant search starts from the filter of the search the row stood in, limited to
        // this product's variants and the order's store.
        auto choosing = openerSet<PurchaseOrderAddProductsDialogs>().selectVariant(
            at, self.m_repositories, self.m_cubit,
            StoreProductSearchFilter::variants(filter, product.variantProductUids, storeUid), product);
        const std::optional<StoreProduct> variant = co_await std::move(choosing);
        if (!variant || !at)
            co_return;
        // From here on the variant takes the place of the configurable product, and it is what the
        // form opens with.
        product = *variant;
    }
    std::optional<PurchaseOrderItem> edited;
    // Only a line without a note is offered for editing. If the order has no such line, edited
    // stays empty and the form opens for a new line without a question.
    if (existing && existing->note.isEmpty()) {
        auto asking = openerSet<PurchaseOrderAddProductsDialogs>().askEditExisting(at, existing->productName);
        const std::optional<bool> answer = co_await std::move(asking);
        if (!at)
            co_return;
        if (answer.value_or(false))
            edited = existing;
    }
    co_await self.openForm(at, std::move(product), std::move(edited));
}

// Takes the same check as a search row and then goes straight to the form with no line. It is
// started once per scanned product, and each run holds its own copy of the steps.
QCoro::Task<void> PurchaseOrderAddProducts::addScanned(QWidget* context, StoreProduct product) const
{
    const PurchaseOrderAddProducts self = *this;
    QPointer<QWidget> at(context);
    auto confirming = self.confirmProductForAddition(at, product);
    if (!co_await std::move(confirming) || !at)
        co_return;
    co_await self.openForm(at, std::move(product), std::nullopt);
}

// Builds one search result. The quantity on order is read once, when the row is made, and copied
// into the body builder, so the chip shows the order as it stood then.
QWidget* PurchaseOrderAddProducts::searchRow(QWidget* context, const StoreProduct& product, bool first,
                                             bool picksVariant) const
{
    const AppLocalizations& l = AppLocalizations::current();
    const PurchaseOrderOpenState& s = m_cubit->state();
    const qint64 onOrder =
        s.purchaseOrder.data ? s.purchaseOrder.data->getQuantityOrderedOfItem(product.productUid) : 0;
    const PurchaseOrderAddProducts steps = *this;
    QPointer<QWidget> at(context);

    GlobalListItemOptions item;
    // Captures by value, because the list item keeps this builder and the arguments of searchRow
    // are references that end with the call.
    item.makeBody = [product, onOrder](QWidget* row) {
        auto* body = new QWidget(row);
        auto* line = new QHBoxLayout(body);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        auto* productBody = new GlobalListItemBodyProduct(product, {}, false);
        productBody->setObjectName(QStringLiteral("storeProductRowBody"));
        line->addWidget(productBody, 1);
        const AppLocalizations& texts = AppLocalizations::current();
        const ColorTheme& c = ThemeManager::instance().palette();
        // Only whole pieces are shown: 250 hundredths become 250 / 100 * 100 = 200, which is two
        // pieces. Below 100, less than one piece, there is no chip.
        if (onOrder >= 100) {
            auto* chip = new GlobalChipWidget(
                GlobalChipOptions{true, c.infoBackground, std::nullopt, c.textHigh},
                styledLabel(displayableQuantity(onOrder / 100 * 100) + QStringLiteral("x ") + texts.onOrder().toLower(),
                            [](const TextTheme& t, const ColorTheme&) { return t.bodySmall.withWeight(700); }));
            chip->setObjectName(QStringLiteral("purchaseOrderSearchOnOrderChip"));
            line->addWidget(chip, 0, Qt::AlignVCenter);
        }
        // The same flag is handed to the add action below, so the chip tells why that action
        // differs on this row.
        if (!product.allowPurchase) {
            auto* chip = new GlobalChipWidget(
                GlobalChipOptions{true, c.errorBackground, std::nullopt, c.error},
                styledLabel(texts.purchaseOrderAddProductDialogPurchaseNotAllowedChip(),
                            [](const TextTheme& t, const ColorTheme&) { return t.bodySmall.withWeight(700); }));
            chip->setObjectName(QStringLiteral("purchaseOrderSearchNotAllowedChip"));
            line->addWidget(chip, 0, Qt::AlignVCenter);
        }
        return body;
    };
    item.copyText = product.sku;
    item.copyLabel = l.sku();
    GlobalListItemAction add = GlobalListItemAction::add(
        [steps, at, product, picksVariant] {
            if (!at)
                return;
            // Closing the search with the product is the answer the waiting addFromSearchRow of
            // the first search goes on with. Starting the add steps here instead would open a form
            // from inside the variant search.
            if (picksVariant) {
                closeProductSearchDialog(at, product);
                return;
            }
            // Read when add is pressed and not when the row was made, so the variant search takes
            // over the filter as it stands then. Outside a search view the default filter is used.
            StoreProductSearchFilter filter;
            if (StoreProductSearchView* view = StoreProductSearchView::of(at))
                filter = view->cubit()->state().filter;
            // A click handler cannot wait, so the task is handed to spawn. It works on its own
            // copy of the steps and no longer needs this lambda.
            spawn(steps.addFromSearchRow(at, product, std::move(filter)), kAddProductsLog);
        },
        !product.allowPurchase);
    add.key = QStringLiteral("purchaseOrderSearchAdd");
    GlobalListItemAction show = GlobalListItemAction::show([at, uid = product.productUid] {
        if (at)
            openerSet<FeatureDialogOpeners>().openProductInfoDialog(at, uid);
    });
    show.key = QStringLiteral("purchaseOrderSearchShow");
    item.actions = QList<GlobalListItemAction>{add, show};
    item.focusPrimaryAction = first;
    auto* row = new GlobalListItem(std::move(item));
    row->setObjectName(product.productUid);
    return row;
}

QWidget* PurchaseOrderAddProducts::supplierSwitch(QWidget* context, const StoreProductSearchFilter& filter) const
{
    const PurchaseOrderOpenState& s = m_cubit->state();
    const QString supplierUid = s.purchaseOrder.data ? s.purchaseOrder.data->supplierUid : QString();
    const QString supplierName = s.purchaseOrder.data ? s.purchaseOrder.data->supplierName : QString();
    // On only if the search is filtered by this order's supplier. A filter without a supplier, or
    // with another one, shows the switch as off.
    const bool on = filter.supplierUid.value.value == std::optional<QString>(supplierUid);
    QPointer<QWidget> at(context);
    QLabel* label = styledLabel(AppLocalizations::current().purchaseOrderAddProductOnlyFromSupplier(supplierName),
                                [](const TextTheme& t, const ColorTheme&) { return t.bodyMedium; });
    // The label holds a supplier's name, which is data. Left to detect the format itself, QLabel
    // could read characters in it as markup.
    label->setTextFormat(Qt::PlainText);
    auto* widget = new GlobalTouchSwitchWidget(
        on,
        [at, supplierUid](bool value) {
            if (!at)
                return;
            // The switch only changes the filter of the search around it, looked up at the moment
            // of the change. On sets the order's supplier, off clears the supplier; the order
            // itself is not touched.
            if (StoreProductSearchView* view = StoreProductSearchView::of(at))
                view->cubit()->onSupplierFilterChanged(value ? std::optional<QString>(supplierUid) : std::nullopt);
        },
        label);
    widget->setObjectName(QStringLiteral("purchaseOrderSearchOnlyFromSupplier"));
    return widget;
}

// Needs a loaded order, since the filter is made from its store and supplier; without one nothing
// opens.
QCoro::Task<void> PurchaseOrderAddProducts::openSearch(QWidget* context) const
{
    // Lives in the coroutine frame until the dialog is closed. The rows and the switch hold a
    // pointer to this copy, so the call cannot be made on the caller's object, which may end
    // earlier.
    const PurchaseOrderAddProducts self = *this;
    const PurchaseOrderOpenState& s = m_cubit->state();
    if (!s.purchaseOrder.data)
        co_return;
    StoreProductSearchFilter filter =
        StoreProductSearchFilter::purchase(s.purchaseOrder.data->storeUid, s.purchaseOrder.data->supplierUid);
    auto searching =
        addProductsSearch(context, self, self.m_repositories.products, AppLocalizations::current().addProduct(),
                          std::move(filter), true, {}, std::nullopt, std::nullopt);
    co_await std::move(searching);
}

// The callback owns a copy of the steps and spawns one task per scan, so the scan dialog does not
// wait for the check and the form of one product before it can report the next.
QCoro::Task<void> PurchaseOrderAddProducts::openScan(QWidget* context) const
{
    const PurchaseOrderAddProducts self = *this;
    auto scanning = openerSet<PurchaseOrderAddProductsDialogs>().scan(
        context, self.m_repositories,
        [self](QWidget* at, const StoreProduct& product) { spawn(self.addScanned(at, product), kAddProductsLog); });
    co_await std::move(scanning);
}

QCoro::Task<void> PurchaseOrderAddProducts::openMagicPaste(QWidget* context) const
{
    const PurchaseOrderAddProducts self = *this;
    const PurchaseOrderOpenState& s = m_cubit->state();
    if (!s.purchaseOrder.data)
        co_return;
    auto pasting = openerSet<PurchaseOrderAddProductsDialogs>().magicPaste(
        context, self.m_repositories, s.purchaseOrder.data->storeUid, s.purchaseOrder.data->supplierUid);
    const std::optional<QList<ParsedPurchaseOrderItemTableData>> rows = co_await std::move(pasting);
    // None means that the dialog gave no rows, and the order is left as it is.
    if (!rows)
        co_return;
    // All accepted rows go to the cubit in one call; the product check and the form are not run
    // for them.
    co_await self.m_cubit->onNewAddPastedTableItems(*rows);
}

GlobalButtonOptions* purchaseOrderAddProductButton(PurchaseOrderAddProductsRepositories repositories,
                                                   FocusNode* mainAction)
{
    // The menu entries need the button, but they are made before it. They share this holder, which
    // is filled once the button exists. While it is empty, or after the button has been destroyed,
    // data() is null and an entry does nothing.
    auto holder = std::make_shared<QPointer<QWidget>>();
    // Turns a member function of the steps into a menu handler, so search, scan and paste find the
    // dialog and start their task in one and the same way.
    auto run = [holder, repositories](auto step) {
        return [holder, repositories, step] {
            QWidget* button = holder->data();
            PurchaseOrderDialog* dialog = button ? PurchaseOrderDialog::of(button) : nullptr;
            if (!dialog)
                return;
            // A local that ends with this handler while the task may still run. That works because
            // each of the three steps copies the object into its own frame before its first wait;
            // a new step used here has to do the same.
            const PurchaseOrderAddProducts steps(repositories, dialog->cubit());
            spawn((steps.*step)(button), kAddProductsLog);
        };
    };
    const AppLocalizations& l = AppLocalizations::current();
    // The order's first build gives it the focus; a rebuild finds the main action bound already.
    const bool first = mainAction && !mainAction->isAttached();
    auto* button = new GlobalButtonOptions(
        l.addProducts(),
        {GlobalButtonOptionsItem::search(run(&PurchaseOrderAddProducts::openSearch)),
         GlobalButtonOptionsItem::scan(run(&PurchaseOrderAddProducts::openScan)),
         GlobalButtonOptionsItem{l.purchaseOrderAddProductOptionPasteFromSpreadheet(),
                                 run(&PurchaseOrderAddProducts::openMagicPaste)}},
        Qt::BottomEdge, {.autofocus = first, .symbol = kAddProductsGlyph, .focusNode = mainAction});
    button->setObjectName(QStringLiteral("purchaseOrderAddProducts"));
    *holder = button;
    return button;
}

} // namespace tallyra
